// Names compared without regard to case (CSV columns, template fields, file suffixes): ASCII
// letters lowered, every other byte as it is.
#pragma once

#include <cctype>
#include <string>

inline std::string minusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
