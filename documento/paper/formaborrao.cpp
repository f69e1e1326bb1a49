#include "paper/formaborrao.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "paper/gauss.h"

namespace {

const char* const NOMES[] = {"gauss", "disco", "cauda", "rastro"};

// The disc: each output is the mean of the input over the pixels whose centres lie within
// raio, from running sums along the rows (edges repeat, as in borra).
void disco(IMGFLT& img, double raio) {
  const int R = static_cast<int>(std::floor(raio)), nl = img.nl(), nc = img.nc();
  if (R < 1) return;
  std::vector<int> meia(2 * R + 1);
  int taps = 0;
  for (int d = -R; d <= R; d++) {
    meia[d + R] = static_cast<int>(std::floor(std::sqrt(raio * raio - d * d)));
    taps += 2 * meia[d + R] + 1;
  }
  // Prefix sums of each row with R columns of edge repeated on each side.
  std::vector<std::vector<double>> soma(nl, std::vector<double>(nc + 2 * R + 1, 0.0));
  for (int l = 0; l < nl; l++)
    for (int c = -R; c < nc + R; c++)
      soma[l][c + R + 1] = soma[l][c + R] + img.lin[l][std::clamp(c, 0, nc - 1)];
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) {
      double s = 0;
      for (int d = -R; d <= R; d++) {
        const std::vector<double>& q = soma[std::clamp(l + d, 0, nl - 1)];
        const int w = meia[d + R];
        s += q[c + w + R + 1] - q[c - w + R];
      }
      img.lin[l][c] = static_cast<float>(s / taps);
    }
}

// A horizontal box of width largura (its end taps fractional), along every row.
void rastro(IMGFLT& img, double largura) {
  const int R = static_cast<int>(std::ceil(largura / 2 - 0.5));
  std::vector<float> k(2 * R + 1);
  double total = 0;
  for (int t = -R; t <= R; t++) {
    const double a = std::max(t - 0.5, -largura / 2), b = std::min(t + 0.5, largura / 2);
    k[t + R] = static_cast<float>(std::max(0.0, b - a));
    total += k[t + R];
  }
  for (float& x : k) x = static_cast<float>(x / total);
  std::vector<float> tmp(img.nc());
  for (int l = 0; l < img.nl(); l++) {
    convolve(img.lin[l], tmp.data(), img.nc(), k);
    std::copy(tmp.begin(), tmp.end(), img.lin[l]);
  }
}

}  // namespace

bool formadonome(const char* nome, FORMABORRAO& f) {
  for (int i = 0; i < 4; i++)
    if (std::strcmp(nome, NOMES[i]) == 0) {
      f = static_cast<FORMABORRAO>(i);
      return true;
    }
  return false;
}

const char* nomedaforma(FORMABORRAO f) { return NOMES[static_cast<int>(f)]; }

void borracomforma(IMGFLT& img, double sigma, FORMABORRAO f) {
  if (sigma <= 0 || img.n() == 0) return;
  switch (f) {
    case FORMABORRAO::GAUSS: borra(img, sigma); break;
    case FORMABORRAO::DISCO: disco(img, 2 * sigma); break;
    case FORMABORRAO::CAUDA: {
      // 0.75 (0.75 s)^2 + 0.25 (2 s)^2 = 1.42 s^2: scaled so the mixture's deviation is sigma.
      const double s = sigma / std::sqrt(0.75 * 0.5625 + 0.25 * 4);
      IMGFLT largo = img;
      borra(img, 0.75 * s);
      borra(largo, 2 * s);
      for (int i = 0; i < img.n(); i++) img.data[i] = 0.75f * img.data[i] + 0.25f * largo.data[i];
      break;
    }
    case FORMABORRAO::RASTRO: rastro(img, sigma * std::sqrt(12.0)); break;
  }
}
