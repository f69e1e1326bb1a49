// Images as fields of a FITA record (isolation/campos.h): a page handed from the child that
// rendered or marked it. Each is its size, then its bytes as one string; it is read back only
// when the bytes are exactly its pixels, and left as it was otherwise.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "core/imagens.h"
#include "isolation/fita.h"
#include "io/linhabits.h"

// A bilevel image, its rows packed eight pixels to a byte.
inline void poe(FITA& f, const IMGBIN& b) {
  f.poe(b.nl()).poe(b.nc()).poe(bytesdaimagem(b));
}

inline bool tira(FITA& f, IMGBIN& b) {
  int nl = 0, nc = 0;
  std::string s;
  if (!f.tira(nl) || !f.tira(nc) || !f.tira(s) || nl < 0 || nc < 0) return false;
  const size_t nb = (static_cast<size_t>(nc) + 7) / 8;
  if (s.size() != nb * static_cast<size_t>(nl)) return false;
  b = IMGBIN(nl, nc);
  for (int l = 0; l < nl; l++)
    linhadosbytes(b, l, reinterpret_cast<const BYTE*>(s.data() + l * nb), nb);
  return true;
}

// Grey or colour pixels, as they lie in memory.
template <class I>
void poepixels(FITA& f, const I& g) {
  f.poe(g.nl()).poe(g.nc());
  f.poe(std::string(reinterpret_cast<const char*>(g.data), sizeof *g.data * g.n()));
}

// The image is made only when the bytes are exactly its pixels: a record that claims a larger
// image allocates nothing.
template <class I>
bool tirapixels(FITA& f, I& g) {
  int nl = 0, nc = 0;
  std::string s;
  if (!f.tira(nl) || !f.tira(nc) || !f.tira(s) || nl < 0 || nc < 0) return false;
  const size_t pixel = sizeof *I().data;
  if (nl > 0 && (static_cast<size_t>(nc) > s.size() / pixel / static_cast<size_t>(nl) ||
                 s.size() != pixel * static_cast<size_t>(nl) * static_cast<size_t>(nc)))
    return false;
  if (nl == 0 && !s.empty()) return false;
  I h(nl, nc);
  if (s.size() != sizeof *h.data * h.n()) return false;
  if (h.n() > 0) std::memcpy(static_cast<void*>(h.data), s.data(), s.size());
  g = std::move(h);
  return true;
}

inline void poe(FITA& f, const IMGGRY& g) { poepixels(f, g); }
inline bool tira(FITA& f, IMGGRY& g) { return tirapixels(f, g); }
inline void poe(FITA& f, const IMGCOR& g) { poepixels(f, g); }
inline bool tira(FITA& f, IMGCOR& g) { return tirapixels(f, g); }
