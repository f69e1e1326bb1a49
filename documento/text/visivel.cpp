#include "text/visivel.h"

#include <cstdio>

#include "text/utf8.h"

std::string visivel(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  char b[8];
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    const int n = sequenciautf8(s, i);
    if (n == 0) {
      std::snprintf(b, sizeof b, "\\x%02x", c);
      r += b;
      i++;
      continue;
    }
    if (n == 1) {
      if (c == '\n') r += "\\n";
      else if (c == '\r') r += "\\r";
      else if (c == '\t') r += "\\t";
      else if (c < 0x20 || c == 0x7f) std::snprintf(b, sizeof b, "\\x%02x", c), r += b;
      else r += static_cast<char>(c);
    } else if (const unsigned v = pontodecodigo(s, i, n); escondido(v)) {
      std::snprintf(b, sizeof b, "\\u%04x", v);
      r += b;
    } else {
      r.append(s, i, n);
    }
    i += n;
  }
  return r;
}
