/*
 * Grey-level conditioning: a 3 x 3 median with edges repeated, a sharpening from the difference of
 * two Gaussian blurs, and a contrast stretch between two histogram quantiles. Each returns a new
 * image and leaves the input unchanged.
 */
#include "condicionamento.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "estatistica.h"
#include "suavizacao.h"

// Each column's three rows are sorted once into (lo, me, hi); the median of the window is then
// med(max of the three lo, med of the three me, min of the three hi). Branch-free, so the
// compiler vectorises the row loops.
IMGGRY mediana3(const IMGGRY& img) {
  IMGGRY out(img);
  // An empty image gets zero rows, so no row pointer is read.
  const int nl = img.n() > 0 ? img.nl() : 0, nc = img.nc();
  std::vector<BYTE> lo(nc + 2), me(nc + 2), hi(nc + 2);
  for (int l = 0; l < nl; l++) {
    // Rows above and below are clamped at the image edges.
    const BYTE* a = img.lin[std::max(l - 1, 0)];
    const BYTE* b = img.lin[l];
    const BYTE* c = img.lin[std::min(l + 1, nl - 1)];
    for (int k = 0; k < nc; k++) {
      // Sorts the column's three values: 5, 9, 7 give lo 5, me 7, hi 9.
      const BYTE x = std::min(a[k], b[k]), y = std::max(a[k], b[k]);
      lo[k + 1] = std::min(x, c[k]);
      hi[k + 1] = std::max(y, c[k]);
      me[k + 1] = std::max(x, std::min(y, c[k]));
    }
    lo[0] = lo[1], me[0] = me[1], hi[0] = hi[1];  // edge columns repeated
    lo[nc + 1] = lo[nc], me[nc + 1] = me[nc], hi[nc + 1] = hi[nc];
    BYTE* o = out.lin[l];
    for (int k = 0; k < nc; k++) {
      const BYTE p = std::max(std::max(lo[k], lo[k + 1]), lo[k + 2]);
      const BYTE r = std::min(std::min(hi[k], hi[k + 1]), hi[k + 2]);
      const BYTE x = std::min(me[k], me[k + 1]), y = std::max(me[k], me[k + 1]);
      const BYTE q = std::max(x, std::min(y, me[k + 2]));
      // Median of p, q and r by the same min and max pattern.
      o[k] = std::max(std::min(p, q), std::min(std::max(p, q), r));
    }
  }
  return out;
}

IMGGRY realca(const IMGGRY& img, double quantidade, double sigma1, double sigma2) {
  IMGGRY out(img);
  if (img.n() == 0) return out;
  const std::vector<float> perto = suavizaemfloat(img, kernelgauss(sigma1));
  const std::vector<float> longe = suavizaemfloat(img, kernelgauss(sigma2));
  // Gives (1 + quantidade) times the narrow blur less quantidade times the wide one; with
  // quantidade 1, values 120 and 100 give 140.
  const float a = static_cast<float>(1 + quantidade), b = static_cast<float>(quantidade);
  for (int i = 0; i < out.n(); i++) {
    const float v = a * perto[i] - b * longe[i];
    out.data[i] = static_cast<BYTE>(std::clamp(std::lround(v), 0L, 255L));
  }
  return out;
}

IMGGRY normalizatons(const IMGGRY& img, double escuro, double claro) {
  if (img.n() == 0) return img;
  const std::vector<long> h = histograma(img);
  const int t = quantil(h, img.n(), escuro), p = quantil(h, img.n(), claro);
  // Quantiles fewer than 16 levels apart leave the image as it is.
  if (p - t < 16) return img;
  BYTE tabela[256];
  for (int v = 0; v < 256; v++)
    tabela[v] = static_cast<BYTE>(std::clamp(std::lround(255.0 * (v - t) / (p - t)), 0L, 255L));
  IMGGRY out(img);
  for (int i = 0; i < out.n(); i++) out.data[i] = tabela[out.data[i]];
  return out;
}
