#include "diagnostico.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "condicionamento.h"
#include "estatistica.h"
#include "fundo.h"

namespace {

int ruidodopapel(const IMGGRY& img, int limiar) {
  const IMGGRY m = mediana3(img);
  std::vector<long> h(256);
  long n = 0;
  for (int i = 0; i < img.n(); i++)
    if (m.data[i] >= limiar) {
      h[std::abs(img.data[i] - m.data[i])]++;
      n++;
    }
  return n ? quantil(h, n, 0.5) : 0;
}

// Gradient magnitudes in half grey levels per pixel (|(dx, dy)| with central differences, not
// yet halved), rounded, up to 2 * 255 * sqrt(2). The rounded root of every |dx|, |dy| pair is
// looked up: a square root per pixel cost more than the rest of the diagnosis.
double gradientealto(const IMGGRY& img) {
  static const std::vector<uint16_t> raiz = [] {
    std::vector<uint16_t> t(256 * 256);
    for (int x = 0; x < 256; x++)
      for (int y = 0; y < 256; y++)
        t[x * 256 + y] =
            static_cast<uint16_t>(std::lround(std::sqrt(static_cast<double>(x * x + y * y))));
    return t;
  }();
  std::vector<long> h(722);
  long n = 0;
  for (int l = 1; l + 1 < img.nl(); l++) {
    const BYTE *a = img.lin[l - 1], *b = img.lin[l], *c = img.lin[l + 1];
    for (int k = 1; k + 1 < img.nc(); k++) {
      const int dx = std::abs(b[k + 1] - b[k - 1]), dy = std::abs(c[k] - a[k]);
      h[raiz[dx * 256 + dy]]++;
    }
    n += std::max(img.nc() - 2, 0);
  }
  return n ? quantil(h, n, 0.995) / 2.0 : 0;
}

// Over the page's paper levels, the 10 % quantile against the 90 % one: a dark heading or a
// picture covering a few blocks does not count as light falling off.
double desniveldo(const IMGGRY& img) {
  const IMGFLT s = nivelpapel(img, std::max(8, std::min(img.nl(), img.nc()) / 40));
  std::vector<FLT> v(s.data, s.data + s.n());
  std::sort(v.begin(), v.end());
  const double baixo = v[v.size() / 10], alto = v[v.size() * 9 / 10];
  return alto > 0 ? 1 - baixo / alto : 0;
}

int moldurade(const IMGGRY& img) {
  const int w = std::max(1, std::min(img.nl(), img.nc()) / 100);
  std::vector<long> h(256);
  long n = 0;
  for (int l = 0; l < img.nl(); l++) {
    const BYTE* linha = img.lin[l];
    if (l < w || l >= img.nl() - w) {
      for (int c = 0; c < img.nc(); c++) h[linha[c]]++;
      n += img.nc();
      continue;
    }
    // The side strips only, each pixel once even where they meet on a narrow image.
    for (int c = 0; c < img.nc(); c++) {
      if (c == w && img.nc() - w > w) c = img.nc() - w;
      h[linha[c]]++, n++;
    }
  }
  return quantil(h, n, 0.5);
}

// Mid-grey pixels against dark ones: from the histogram alone, so it costs nothing.
double manchade(const std::vector<long>& h, int meio, int claro) {
  long escuros = 0, cinzas = 0;
  for (int v = 0; v <= meio; v++) escuros += h[v];
  for (int v = meio + 1; v < claro; v++) cinzas += h[v];
  return escuros ? static_cast<double>(cinzas) / escuros : 0;
}

}  // namespace

DIAGNOSTICO diagnostica(const IMGGRY& img) {
  DIAGNOSTICO d;
  if (img.n() == 0) return d;
  const std::vector<long> h = histograma(img);
  d.papel = quantil(h, img.n(), 0.90);
  d.toner = quantil(h, img.n(), 0.01);
  d.moldura = moldurade(img);
  const int contraste = d.papel - d.toner;
  if (contraste < 16) return d;
  d.desnivel = desniveldo(img);
  d.mancha = manchade(h, d.toner + contraste / 2, d.papel - contraste / 4);
  d.ruido = ruidodopapel(img, d.papel - contraste / 10);
  const double g = gradientealto(img);
  if (g > 0) d.borrao = contraste / (std::sqrt(2 * 3.14159265358979323846) * g);
  return d;
}

int ruidodaimagem(const IMGGRY& img) {
  if (img.n() == 0) return 0;
  const std::vector<long> h = histograma(img);
  const int papel = quantil(h, img.n(), 0.90), toner = quantil(h, img.n(), 0.01);
  const int contraste = papel - toner;
  return contraste < 16 ? 0 : ruidodopapel(img, papel - contraste / 10);
}
