#include "meiotom.h"

#include <algorithm>
#include <cstdlib>

#include "core/conversao.h"

namespace {

// Grey levels within which a neighbourhood is flat, and the ends kept as black and white.
constexpr int PLANO = 6, PRETO = 16, BRANCO = 240;

// The 4 x 4 Bayer order: a pixel of grey v prints black when v is below its cell's threshold.
const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

bool plano(const IMGGRY& g, int l, int c) {
  const int v = g.lin[l][c];
  for (int a = std::max(l - 1, 0); a <= std::min(l + 1, g.nl() - 1); a++)
    for (int b = std::max(c - 1, 0); b <= std::min(c + 1, g.nc() - 1); b++)
      if (std::abs(g.lin[a][b] - v) > PLANO) return false;
  return true;
}

}  // namespace

IMGBIN meiotom(const IMGGRY& g) {
  IMGBIN b(g.nl(), g.nc());
  converte(b, g);
  for (int l = 0; l < g.nl(); l++)
    for (int c = 0; c < g.nc(); c++) {
      const int v = g.lin[l][c];
      if (v < PRETO || v >= BRANCO || !plano(g, l, c)) continue;
      b.poe(l, c, v >= (BAYER[l & 3][c & 3] * 16 + 8));
    }
  return b;
}
