/*
 * Folds text so that case and Latin accents do not matter when matching. parapesquisa walks the
 * string one UTF-8 sequence at a time. A Latin letter of U+00C0–U+017F is replaced by its base
 * letters from the table below, and a combining accent is dropped. ASCII and stray bytes are
 * lowered one byte at a time. achanapesquisa folds both sides and then looks for a substring.
 */
#include "text/pesquisa.h"

#include <cctype>

#include "text/utf8.h"

namespace {

// The Latin letters a search folds, by runs of code points that share a base.
struct DOBRA {
  unsigned primeiro, ultimo;
  const char* base;
};
// Ranges are inclusive and tried in order. A code point outside every range keeps its own bytes.
constexpr DOBRA DOBRAS[] = {
    {0xC0, 0xC5, "a"},   {0xC6, 0xC6, "ae"},  {0xC7, 0xC7, "c"},   {0xC8, 0xCB, "e"},
    {0xCC, 0xCF, "i"},   {0xD0, 0xD0, "d"},   {0xD1, 0xD1, "n"},   {0xD2, 0xD6, "o"},
    {0xD8, 0xD8, "o"},   {0xD9, 0xDC, "u"},   {0xDD, 0xDD, "y"},   {0xDE, 0xDE, "th"},
    {0xDF, 0xDF, "ss"},  {0xE0, 0xE5, "a"},   {0xE6, 0xE6, "ae"},  {0xE7, 0xE7, "c"},
    {0xE8, 0xEB, "e"},   {0xEC, 0xEF, "i"},   {0xF0, 0xF0, "d"},   {0xF1, 0xF1, "n"},
    {0xF2, 0xF6, "o"},   {0xF8, 0xF8, "o"},   {0xF9, 0xFC, "u"},   {0xFD, 0xFD, "y"},
    {0xFE, 0xFE, "th"},  {0xFF, 0xFF, "y"},   {0x100, 0x105, "a"}, {0x106, 0x10D, "c"},
    {0x10E, 0x111, "d"}, {0x112, 0x11B, "e"}, {0x11C, 0x123, "g"}, {0x124, 0x127, "h"},
    {0x128, 0x131, "i"}, {0x132, 0x133, "ij"}, {0x134, 0x135, "j"}, {0x136, 0x138, "k"},
    {0x139, 0x142, "l"}, {0x143, 0x14B, "n"}, {0x14C, 0x151, "o"}, {0x152, 0x153, "oe"},
    {0x154, 0x159, "r"}, {0x15A, 0x161, "s"}, {0x162, 0x167, "t"}, {0x168, 0x173, "u"},
    {0x174, 0x175, "w"}, {0x176, 0x178, "y"}, {0x179, 0x17E, "z"}, {0x17F, 0x17F, "s"},
};

const char* base(unsigned v) {
  for (const DOBRA& d : DOBRAS)
    if (v >= d.primeiro && v <= d.ultimo) return d.base;
  return nullptr;
}

}  // namespace

std::string parapesquisa(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const int n = sequenciautf8(s, i);
    // n is 0 for a byte that starts no well-formed sequence, so that byte is copied alone through
    // tolower, and the scan goes on at the next byte, which may start a valid sequence.
    if (n <= 1) {
      r += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
      i++;
      continue;
    }
    const unsigned v = pontodecodigo(s, i, n);
    // Example: "Ê" is C3 8A, so n is 2 and v is 0xCA, which falls in 0xC8–0xCB and writes "e". A
    // combining acute, U+0301, matches no range and lies in 0x300–0x36F, so nothing is written for
    // it.
    if (const char* b = base(v))
      r += b;
    else if (v < 0x300 || v > 0x36F)
      r.append(s, i, static_cast<size_t>(n));
    i += static_cast<size_t>(n);
  }
  return r;
}

bool achanapesquisa(const std::string& texto, const std::string& busca) {
  // Both sides fold the same way, so "Inês" is found by "INES", since both become "ines". An empty
  // busca folds to "", which find locates at 0.
  return parapesquisa(texto).find(parapesquisa(busca)) != std::string::npos;
}
