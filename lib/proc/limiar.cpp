/*
 * Chooses a two-class threshold from a grey histogram and applies a threshold to an image.
 */
#include "limiar.h"

int otsu(const std::vector<long>& contagem, double& escuro, double& claro) {
  const std::vector<double> h(contagem.begin(), contagem.end());
  double total = 0, soma = 0;
  for (int v = 0; v < 256; v++) total += h[v], soma += v * h[v];
  double n0 = 0, s0 = 0, melhor = -1;
  int t = -1;
  for (int v = 0; v < 255; v++) {
    n0 += h[v], s0 += v * h[v];
    const double n1 = total - n0;
    if (n0 == 0 || n1 == 0) continue;
    const double m0 = s0 / n0, m1 = (soma - s0) / n1, var = n0 * n1 * (m0 - m1) * (m0 - m1);
    // Strict > keeps the lowest of tied levels. With 10 pixels at 50 and 30 at 200, every v in 50
    // .. 199 ties, so t is 50, escuro 50 and claro 200.
    if (var > melhor) melhor = var, t = v, escuro = m0, claro = m1;
  }
  return t;
}

IMGGRY binariza(const IMGGRY& img, int limiar) {
  IMGGRY r(img.nl(), img.nc());
  for (int i = 0; i < img.n(); i++) r.data[i] = img.data[i] > limiar ? 255 : 0;
  r.backg = img.backg > limiar ? 255 : 0;
  return r;
}
