// The JSON Lines a command printed, one object per line.
#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<nlohmann::json> linhasjson(const std::string& out) {
  std::vector<nlohmann::json> v;
  std::istringstream s(out);
  std::string l;
  while (std::getline(s, l)) v.push_back(nlohmann::json::parse(l));
  return v;
}
