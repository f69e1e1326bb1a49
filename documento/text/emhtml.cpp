#include "text/emhtml.h"

#include "text/visivel.h"

std::string emhtml(const std::string& entrada) {
  // visivel leaves only well-formed UTF-8 with nothing hidden: what is left is the markup.
  const std::string s = visivel(entrada);
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r += c;
    }
  }
  return r;
}
