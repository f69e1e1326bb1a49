/*
 * Writes JSON by hand and reads a restricted form of it. aspasjson quotes a string, escaping
 * control characters, hidden code points and stray bytes; OBJETOJSON::numero writes a double.
 * objetodetextos parses a flat object of string values with nlohmann's callback parser, which
 * reports each key as it comes, so repeated keys and nesting can be rejected.
 */
#include "text/json.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "text/utf8.h"

namespace {

std::string escape(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "\\u%04x", v);
  return b;
}

}  // namespace

std::string aspasjson(const std::string& s) {
  std::string o = "\"";
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    if (c == '"' || c == '\\')
      o += '\\', o += static_cast<char>(c);
    else if (c == '\n')
      o += "\\n";
    else if (c == '\t')
      o += "\\t";
    else if (c == '\r')
      o += "\\r";
    else if (c < 0x20 || c == 0x7F)
      o += escape(c);
    else if (c < 0x80)
      o += static_cast<char>(c);
    else if (int n = sequenciautf8(s, i)) {
      // sequenciautf8 gives the length of a well-formed sequence at i, or 0; a code point that
      // escondido picks is escaped, any other is copied as its bytes.
      const unsigned v = pontodecodigo(s, i, n);
      if (escondido(v))
        o += escape(v);
      else
        o.append(s, i, n);
      i += n;
      continue;
    } else {
      char b[8];
      // The doubled backslash makes the JSON decode to the four characters \xff, not to a byte.
      std::snprintf(b, sizeof b, "\\\\x%02x", c);  // a stray byte as the text \xff
      o += b;
    }
    i++;
  }
  return o + "\"";
}

OBJETOJSON& OBJETOJSON::numero(const char* chave, double v) {
  // NaN and infinities have no JSON form, so they are written as null.
  if (!std::isfinite(v)) return campo(chave, "null");
  char b[32];
  // Examples: 0.1 gives "0.1"; 1e20 gives "1e+20".
  std::snprintf(b, sizeof b, "%.15g", v);
  return campo(chave, b);
}

bool objetodetextos(const std::string& json,
                    std::vector<std::pair<std::string, std::string>>& campos) {
  campos.clear();
  // Parsed member by member, so that a key given twice is seen rather than merged.
  std::set<std::string> chaves;
  bool ok = true;
  std::string chave;
  const nlohmann::json::parser_callback_t cb = [&](int nivel, nlohmann::json::parse_event_t e,
                                                   nlohmann::json& v) {
    using E = nlohmann::json::parse_event_t;
    if (e == E::key) {
      chave = v.get<std::string>();
      if (!chaves.insert(chave).second) ok = false;
    } else if (e == E::value && nivel == 1) {
      if (!v.is_string()) ok = false;
      else campos.emplace_back(chave, v.get<std::string>());
    } else if ((e == E::object_start || e == E::array_start) && nivel > 0) {
      ok = false;
    }
    // Each value is kept and parsing goes on; rejection is carried by ok.
    return true;
  };
  // With exceptions off, malformed JSON yields a discarded value instead of throwing.
  const nlohmann::json j = nlohmann::json::parse(json, cb, false);
  if (!ok || j.is_discarded() || !j.is_object()) {
    // Members gathered before a rejection are dropped, so a false result always leaves campos
    // empty.
    campos.clear();
    return false;
  }
  return true;
}
