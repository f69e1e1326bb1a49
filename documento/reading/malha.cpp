#include "reading/malha.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "detectafuros.h"
#include "frame/perfis.h"
#include "isolation/campos.h"
#include "isolation/isolamento.h"
#include "perfil.h"
#include "proc/componentes.h"
#include "proc/fft.h"
#include "reading/fragmento.h"

namespace {

constexpr int JANELAMAXIMA = 512, JANELAMINIMA = 96;
constexpr int JANELASPOREIXO = 4;
// Pitches measured: from 2.2 pixels (a 200 dpi mark scanned at 150 dpi has 2.25 across) to
// 48 (one scanned at 2400 dpi).
constexpr double PASSOMINIMO = 2.2, PASSOMAXIMO = 48;
constexpr double RAZAO = 4.0 / 3;
constexpr double PICOMINIMO = 4;  // a peak's power over the bins around it
constexpr size_t CANDIDATOS = 60;      // peaks tried as one of the lattice's two
constexpr double FRACAOMETADE = 0.25;  // of the lattice's strength, for one of twice the pitch

// The centres of the dots found in g by the mark's detector with a ring at distance dist, as
// an image of 1 at each centre and 0 elsewhere: the content's strokes, which the ring does not
// single out, are gone from it.
IMGFLT centros(const IMGGRY& g, int dist) {
  IMGFLT x(g.nl(), g.nc(), 0.0f);
  for (const PONTO2& p : pontosdamalha(g, dist)) x.lin[static_cast<int>(p.l)][static_cast<int>(p.c)] = 1;
  return x;
}

// Power spectrum summed over up to 4 x 4 windows of side n spread over x, each its mean taken
// away and tapered (Hann) so the window's edges put no lines in the spectrum.
std::vector<double> espectro(const IMGFLT& g, int n) {
  std::vector<double> p(static_cast<size_t>(n) * n, 0.0), hann(n);
  for (int i = 0; i < n; i++) hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / n);
  const auto inicios = [&](int tamanho) {
    const int k = std::clamp(tamanho / n, 1, JANELASPOREIXO);
    std::vector<int> v;
    for (int i = 0; i < k; i++) v.push_back(k == 1 ? (tamanho - n) / 2 : i * (tamanho - n) / (k - 1));
    return v;
  };
  for (int l0 : inicios(g.nl()))
    for (int c0 : inicios(g.nc())) {
      double media = 0;
      for (int l = 0; l < n; l++)
        for (int c = 0; c < n; c++) media += g.lin[l0 + l][c0 + c];
      media /= static_cast<double>(n) * n;
      IMGCPX j(n, n);
      for (int l = 0; l < n; l++)
        for (int c = 0; c < n; c++)
          j.lin[l][c] = CPXF(static_cast<float>((g.lin[l0 + l][c0 + c] - media) * hann[l] * hann[c]), 0);
      const IMGCPX f = fft2direta(j, 0, 0);
      for (int l = 0; l < n; l++)
        for (int c = 0; c < n; c++) p[static_cast<size_t>(l) * n + c] += std::norm(f.lin[l][c]);
    }
  return p;
}

// A bin of the spectrum by signed frequency index (u down, v across), taken circularly.
struct ESPECTRO {
  int n;
  std::vector<double> p, r;  // power, and power over the mean of the bins around it
  double pega(const std::vector<double>& x, int u, int v) const {
    return x[static_cast<size_t>((u % n + n) % n) * n + (v % n + n) % n];
  }
};

// r: each bin over the mean of a 13 x 13 neighbourhood less its own 5 x 5.
void branqueia(ESPECTRO& e) {
  const int n = e.n, R = 6, r = 2;
  // Circular summed-area table over a (n + 2R)^2 unrolled copy.
  const int m = n + 2 * R + 1;
  std::vector<double> s(static_cast<size_t>(m) * m, 0.0);
  for (int i = 1; i < m; i++)
    for (int j = 1; j < m; j++)
      s[static_cast<size_t>(i) * m + j] = e.pega(e.p, i - 1 - R, j - 1 - R) +
                                          s[static_cast<size_t>(i - 1) * m + j] +
                                          s[static_cast<size_t>(i) * m + j - 1] -
                                          s[static_cast<size_t>(i - 1) * m + j - 1];
  // Sum over rows u-a .. u+a, columns v-a .. v+a (u, v from 0), in the unrolled copy.
  const auto caixa = [&](int u, int v, int a) {
    const int i0 = u + R - a, i1 = u + R + a + 1, j0 = v + R - a, j1 = v + R + a + 1;
    return s[static_cast<size_t>(i1) * m + j1] - s[static_cast<size_t>(i0) * m + j1] -
           s[static_cast<size_t>(i1) * m + j0] + s[static_cast<size_t>(i0) * m + j0];
  };
  e.r.assign(e.p.size(), 0.0);
  const double area = (2 * R + 1) * (2 * R + 1) - (2 * r + 1) * (2 * r + 1);
  for (int u = 0; u < n; u++)
    for (int v = 0; v < n; v++) {
      const double fundo = (caixa(u, v, R) - caixa(u, v, r)) / area;
      e.r[static_cast<size_t>(u) * n + v] = fundo > 0 ? e.p[static_cast<size_t>(u) * n + v] / fundo : 0;
    }
}

struct PICO {
  double u, v;  // frequency, in bins, refined
  double forca;
  double f(int n) const { return std::hypot(u, v) / n; }  // cycles per pixel
};

// The vertex of the parabola through (-1, a), (0, b), (1, c): its offset from 0.
double vertice(double a, double b, double c) {
  const double d = a - 2 * b + c;
  return d < 0 ? std::clamp(0.5 * (a - c) / d, -0.5, 0.5) : 0;
}

PICO refina(const ESPECTRO& e, int u, int v, double forca) {
  const auto ln = [&](int a, int b) { return std::log(e.pega(e.p, a, b) + 1e-30); };
  return PICO{u + vertice(ln(u - 1, v), ln(u, v), ln(u + 1, v)),
              v + vertice(ln(u, v - 1), ln(u, v), ln(u, v + 1)), forca};
}

// The strongest local maxima of r in the half plane, within the pitches measured.
std::vector<PICO> picos(const ESPECTRO& e) {
  const int n = e.n, h = n / 2;
  std::vector<PICO> v;
  for (int u = 0; u < h; u++)
    for (int c = -h + 1; c < h; c++) {
      if (u == 0 && c <= 0) continue;
      const double x = e.pega(e.r, u, c), f = std::hypot(u, c) / n;
      if (x < PICOMINIMO || f < 1 / PASSOMAXIMO || f > 1 / PASSOMINIMO) continue;
      bool maximo = true;
      for (int a = -1; a <= 1 && maximo; a++)
        for (int b = -1; b <= 1 && maximo; b++)
          if ((a || b) && e.pega(e.r, u + a, c + b) > x) maximo = false;
      if (maximo) v.push_back(refina(e, u, c, x));
    }
  std::sort(v.begin(), v.end(), [](const PICO& a, const PICO& b) { return a.forca > b.forca; });
  if (v.size() > CANDIDATOS) v.resize(CANDIDATOS);
  return v;
}

// The peak nearest (u, v): the strongest bin within one of it, refined; forca 0 when that
// frequency lies outside the spectrum.
PICO perto(const ESPECTRO& e, double u, double v) {
  const int u0 = static_cast<int>(std::lround(u)), v0 = static_cast<int>(std::lround(v));
  int bu = u0, bv = v0;
  for (int a = -1; a <= 1; a++)
    for (int b = -1; b <= 1; b++)
      if (e.pega(e.r, u0 + a, v0 + b) > e.pega(e.r, bu, bv)) bu = u0 + a, bv = v0 + b;
  return refina(e, bu, bv, e.pega(e.r, bu, bv));
}

// The lattice whose rows' frequency is l: its columns' is l turned a right angle and 4 / 3 as
// long. Text lines put peaks along one axis only; a lattice puts them at l, c, l + c and l - c,
// so the weakest of the four is its strength.
MALHA hipotese(const ESPECTRO& e, const PICO& l) {
  const PICO c = perto(e, -l.v * RAZAO, l.u * RAZAO);
  const PICO s = perto(e, l.u + c.u, l.v + c.v), d = perto(e, l.u - c.u, l.v - c.v);
  MALHA m;
  m.forca = std::min({l.forca, c.forca, s.forca, d.forca});
  if (m.forca < PICOMINIMO) return MALHA();
  const int n = e.n;
  m.achada = true;
  // The diagonals may lie past the highest frequency, folded back: the pitches are the
  // fundamentals' alone.
  m.passol = 1 / l.f(n);
  m.passoc = 1 / c.f(n);
  m.fl = PONTO2(l.u / n, l.v / n);
  m.fc = PONTO2(c.u / n, c.v / n);
  if (m.fl.l * m.fc.c - m.fl.c * m.fc.l < 0) m.fc = PONTO2(-m.fc.l, -m.fc.c);
  // The rows' frequency points down the image when upright, across it when turned a quarter.
  double a = std::atan2(l.v, l.u) * 180 / M_PI;
  while (a > 90) a -= 180;
  while (a <= -90) a += 180;
  m.quartos = std::abs(a) > 45;
  m.giro = -(m.quartos ? (a > 0 ? a - 90 : a + 90) : a);  // clockwise, as printscan turns
  return m;
}

// The strongest lattice of x's dot centres. Detected centres may split a dot in two, which
// favours the harmonics: a lattice of twice the pitch that stands out as well is the one.
MALHA malhadoscentros(const IMGFLT& x, int n) {
  ESPECTRO e{n, espectro(x, n), {}};
  branqueia(e);
  MALHA melhor;
  PICO linhas{};
  for (const PICO& p : picos(e)) {
    // p as the rows' frequency, or as the columns' (the rows' is then 3 / 4 of it, turned back).
    for (const PICO& l : {p, PICO{p.v / RAZAO, -p.u / RAZAO, 0}}) {
      PICO y = l.forca > 0 ? l : perto(e, l.u, l.v);
      if (y.u < 0 || (y.u == 0 && y.v < 0)) y.u = -y.u, y.v = -y.v;
      const MALHA m = hipotese(e, y);
      if (m.achada && (!melhor.achada || m.forca > melhor.forca)) melhor = m, linhas = y;
    }
  }
  while (melhor.achada) {
    const MALHA metade = hipotese(e, perto(e, linhas.u / 2, linhas.v / 2));
    if (!metade.achada || metade.forca < FRACAOMETADE * melhor.forca) break;
    melhor = metade;
    linhas = perto(e, linhas.u / 2, linhas.v / 2);
  }
  return melhor;
}

}  // namespace

MALHA medemalha(const IMGGRY& g) {
  const int n = std::min({JANELAMAXIMA, g.nl(), g.nc()}) & ~1;
  if (n < JANELAMINIMA) return MALHA();
  // Rings from 2 to 4 pixels out find the dots of densities from 150 to 600 dpi.
  MALHA melhor;
  for (int dist : {2, 3, 4}) {
    const MALHA m = malhadoscentros(centros(g, dist), n);
    if (m.achada && (!melhor.achada || m.forca > melhor.forca)) melhor = m;
  }
  return melhor;
}

std::vector<PONTO2> pontosdamalha(const IMGGRY& g, int dist) {
  std::vector<PONTO2> v;
  cadapreto(centrocomp(detectafuros(g, dist, 18, 0, 0, 192, 128)),
            [&](int l, int c) { v.push_back(PONTO2(l + 0.5, c + 0.5)); });
  return v;
}

double densidadedamalha(const MALHA& m, int dpi) {
  if (!m.achada) return 0;
  int tl = 0, tc = 0;
  ladrilhoem(dpi, tl, tc);
  const PERFIL* q = achaperfil(perfildoc(dpi).pics);
  const double pl = static_cast<double>(tl) / q->tamgrade, pc = static_cast<double>(tc) / q->tamgrade;
  // Both pitches measure the density; their mean halves the error of either.
  return dpi * (m.passol / pl + m.passoc / pc) / 2;
}

template <class F, class R>
static CAMPOSDE<R, MALHA> campos(F& f, R& m) {
  f(m.achada, m.passol, m.passoc, m.giro, m.quartos, m.forca, m.fl, m.fc);
}

MALHA medemalhaisolada(const IMGGRY& g) {
  MALHA m;
  isola(
      1,
      [&](int) { return empacota(medemalha(g)); },
      [&](int, const TAREFAFEITA& t) {
        if (t.ok) desempacota(t.dados, m);
      },
      1, LIMITESMALHA);
  return m;
}
