#include "text/visivel.h"

#include <cstdio>

std::string visivel(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); i++) {
    const unsigned char c = s[i];
    char b[8];
    if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else if (c == '\t') r += "\\t";
    else if (c < 0x20 || c == 0x7f) std::snprintf(b, sizeof b, "\\x%02x", c), r += b;
    else if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
             static_cast<unsigned char>(s[i + 1]) <= 0x9f)
      std::snprintf(b, sizeof b, "\\u%04x", static_cast<unsigned char>(s[++i])), r += b;
    else r += static_cast<char>(c);
  }
  return r;
}
