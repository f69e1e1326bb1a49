/*
 * Evens out the paper brightness of a greyscale page. nivelpapel reduces each janela x janela
 * block to the 0.9 quantile of its grey levels, extends that grid by three cells on every side,
 * runs a 5 x 5 maximum then minimum and a 3 x 3 mean over it, and crops it back. normalizafundo
 * interpolates the grid bilinearly at every pixel and scales the pixel so that the local paper
 * level becomes alvo.
 */
#include "fundo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "estatistica.h"

namespace {

// The 90 % level of every block.
IMGFLT quantisdosblocos(const IMGGRY& img, int janela) {
  // Blocks on the last row and column are cut short: with 100 rows and janela 32, bl is 4 and the
  // fourth block holds rows 96 .. 99.
  const int bl = (img.nl() + janela - 1) / janela, bc = (img.nc() + janela - 1) / janela;
  IMGFLT q(bl, bc);
  std::vector<std::vector<long>> h(bc, std::vector<long>(256));
  for (int i = 0; i < bl; i++) {
    for (auto& v : h) std::fill(v.begin(), v.end(), 0);
    const int fim = std::min(img.nl(), (i + 1) * janela);
    for (int l = i * janela; l < fim; l++) {
      const BYTE* linha = img.lin[l];
      for (int j = 0; j < bc; j++) {
        long* hj = h[j].data();
        for (int c = j * janela, f = std::min(img.nc(), c + janela); c < f; c++) hj[linha[c]]++;
      }
    }
    for (int j = 0; j < bc; j++) {
      // n counts only the pixels of this block, fewer at the right and bottom edges, so the
      // quantile matches its histogram.
      const int n = (fim - i * janela) * (std::min(img.nc(), (j + 1) * janela) - j * janela);
      q.lin[i][j] = static_cast<FLT>(quantil(h[j], n, 0.9));
    }
  }
  return q;
}

enum OPERACAO { MAXIMO, MINIMO, MEDIA };

// Max, min or mean over the (2r + 1) x (2r + 1) cells around each cell, edges repeated.
IMGFLT vizinhanca(const IMGFLT& a, OPERACAO op, int r) {
  IMGFLT o(a.nl(), a.nc());
  for (int i = 0; i < a.nl(); i++)
    for (int j = 0; j < a.nc(); j++) {
      double ma = 0, mi = 255, s = 0;
      for (int di = -r; di <= r; di++)
        for (int dj = -r; dj <= r; dj++) {
          const FLT v = a.lin[std::clamp(i + di, 0, a.nl() - 1)][std::clamp(j + dj, 0, a.nc() - 1)];
          ma = std::max(ma, static_cast<double>(v));
          mi = std::min(mi, static_cast<double>(v));
          s += v;
        }
      // The divisor is always the full window, because clamped reads repeat edge cells rather than
      // dropping them.
      const double n = (2 * r + 1) * (2 * r + 1);
      o.lin[i][j] = static_cast<FLT>(op == MAXIMO ? ma : op == MINIMO ? mi : s / n);
    }
  return o;
}

// Linear extrapolation at index x of v[0..n-1] (n >= 1), clamped to grey levels.
double prolonga(const std::vector<double>& v, int x) {
  const int n = static_cast<int>(v.size());
  if (x >= 0 && x < n) return v[x];
  if (n == 1) return v[0];
  // Example: with v = {10, 20, 30}, x = 4 gives 30 + 2*10 = 50, and x = -2 gives 10 - 20 = -10,
  // which is clamped to 0.
  const double e =
      x < 0 ? v[0] + x * (v[1] - v[0]) : v[n - 1] + (x - n + 1) * (v[n - 1] - v[n - 2]);
  return std::clamp(e, 0.0, 255.0);
}

// The grid with r more cells on every side, each row then each column continued linearly.
IMGFLT estende(const IMGFLT& q, int r) {
  const int nl = q.nl(), nc = q.nc();
  IMGFLT e(nl + 2 * r, nc + 2 * r);
  for (int i = 0; i < nl; i++) {
    const std::vector<double> linha(q.lin[i], q.lin[i] + nc);
    for (int j = 0; j < nc + 2 * r; j++) e.lin[i + r][j] = static_cast<FLT>(prolonga(linha, j - r));
  }
  // Columns are continued from rows already extended, so the corner cells are extrapolations of
  // extrapolated values.
  for (int j = 0; j < nc + 2 * r; j++) {
    std::vector<double> coluna(nl);
    for (int i = 0; i < nl; i++) coluna[i] = e.lin[i + r][j];
    for (int i = 0; i < nl + 2 * r; i++) e.lin[i][j] = static_cast<FLT>(prolonga(coluna, i - r));
  }
  return e;
}

IMGFLT corta(const IMGFLT& e, int r) {
  IMGFLT q(e.nl() - 2 * r, e.nc() - 2 * r);
  for (int i = 0; i < q.nl(); i++)
    for (int j = 0; j < q.nc(); j++) q.lin[i][j] = e.lin[i + r][j + r];
  return q;
}

// Bilinear weights of a pixel's position on one axis of the grid.
struct PESO {
  int a, b;
  double t;
};

std::vector<PESO> pesos(int n, int janela, int celulas) {
  std::vector<PESO> p(n);
  for (int k = 0; k < n; k++) {
    // Maps the pixel centre to cell-centre coordinates. With janela 32, k = 48 gives 48.5/32 - 0.5
    // = 1.016, so a = 1, b = 2 and t = 0.016. Pixels outside the first or last cell centre clamp
    // to it, and with a single cell b stays 0.
    const double x = std::clamp((k + 0.5) / janela - 0.5, 0.0, celulas - 1.0);
    const int a = static_cast<int>(x);
    p[k] = {a, std::min(a + 1, celulas - 1), x - a};
  }
  return p;
}

}  // namespace

IMGFLT nivelpapel(const IMGGRY& img, int janela) {
  if (img.n() == 0) return IMGFLT();
  janela = std::max(janela, 1);
  const IMGFLT q = estende(quantisdosblocos(img, janela), 3);
  const IMGFLT fechado = vizinhanca(vizinhanca(q, MAXIMO, 2), MINIMO, 2);
  return corta(vizinhanca(fechado, MEDIA, 1), 3);
}

IMGGRY normalizafundo(const IMGGRY& img, int janela, int alvo) {
  if (img.n() == 0) return img;
  janela = std::max(janela, 1);
  const IMGFLT s = nivelpapel(img, janela);
  const std::vector<PESO> pl = pesos(img.nl(), janela, s.nl()),
                          pc = pesos(img.nc(), janela, s.nc());
  IMGGRY out(img);
  std::vector<double> ganho(img.nc());
  for (int l = 0; l < img.nl(); l++) {
    const PESO& y = pl[l];
    for (int c = 0; c < img.nc(); c++) {
      const PESO& x = pc[c];
      const double f = (1 - y.t) * ((1 - x.t) * s.lin[y.a][x.a] + x.t * s.lin[y.a][x.b]) +
                       y.t * ((1 - x.t) * s.lin[y.b][x.a] + x.t * s.lin[y.b][x.b]);
      // The floor of 1 keeps a zero level from dividing by zero. With alvo 230 and f 200, a pixel
      // of 100 becomes 115; products above 255 are capped.
      ganho[c] = alvo / std::max(f, 1.0);
    }
    for (int c = 0; c < img.nc(); c++)
      out.lin[l][c] = static_cast<BYTE>(std::min(std::lround(img.lin[l][c] * ganho[c]), 255L));
  }
  return out;
}
