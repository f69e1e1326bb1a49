// A part photographed under perspective: the homography fit to the lattice's gradients in
// windows recovers known homographies, and a synthetic lattice warped by one (turned, keystoned,
// scaled) comes out regular: the layout's cell pitch, unturned, in every corner.
#include "reading/homografia.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "reading/malha.h"

namespace {

// u = (a . x) / (g . x + 1), v = (b . x) / (g . x + 1), x in thousands of pixels.
struct HOMO {
  double a[2], b[2], g[2];
  void gradiente(double l, double c, PONTO2& fl, PONTO2& fc) const {
    const double x = l / 1000, y = c / 1000, w = g[0] * x + g[1] * y + 1;
    const double u = (a[0] * x + a[1] * y) / w, v = (b[0] * x + b[1] * y) / w;
    fl = PONTO2((a[0] - u * g[0]) / w / 1000, (a[1] - u * g[1]) / w / 1000);
    fc = PONTO2((b[0] - v * g[0]) / w / 1000, (b[1] - v * g[1]) / w / 1000);
  }
};

// A turn of t degrees at s pixels per cell (4 x 3 pitch), with perspective g.
HOMO homografia(double t, double s, double g0, double g1) {
  const double ct = std::cos(t * M_PI / 180), st = std::sin(t * M_PI / 180);
  return HOMO{{1000 * ct / (4 * s), 1000 * st / (4 * s)},
              {-1000 * st / (3 * s), 1000 * ct / (3 * s)},
              {g0, g1}};
}

TEST(Perspectiva, AjusteRecuperaAHomografia) {
  const HOMO casos[] = {homografia(0, 1, 0, 0), homografia(3, 1.45, 0.02, 0),
                        homografia(-2, 1.2, 0, -0.03), homografia(1, 2, 0.03, 0.02)};
  std::mt19937 r(3);
  std::normal_distribution<double> ruido(0, 0.002);
  for (const HOMO& h : casos) {
    std::vector<GRADIENTE> gs;
    for (double l = -1200; l <= 1200; l += 600)
      for (double c = -900; c <= 900; c += 600) {
        GRADIENTE x;
        x.x = PONTO2(l, c);
        h.gradiente(l, c, x.fl, x.fc);
        // Measured gradients carry a small relative error.
        x.fl = PONTO2(x.fl.l * (1 + ruido(r)), x.fl.c + ruido(r) * x.fl.l);
        x.fc = PONTO2(x.fc.l + ruido(r) * x.fc.c, x.fc.c * (1 + ruido(r)));
        gs.push_back(x);
      }
    double a[2], b[2], g[2];
    ASSERT_TRUE(ajustahomografia(gs, a, b, g));
    for (int k = 0; k < 2; k++) {
      EXPECT_NEAR(a[k], h.a[k], 0.01 * std::hypot(h.a[0], h.a[1]));
      EXPECT_NEAR(b[k], h.b[k], 0.01 * std::hypot(h.b[0], h.b[1]));
      EXPECT_NEAR(g[k], h.g[k], 0.005);
    }
  }
}

// Gradients no homography fits (each window turned at random) are refused.
TEST(Perspectiva, SemHomografiaRecusa) {
  std::mt19937 r(5);
  std::uniform_real_distribution<double> giro(-30, 30);
  std::vector<GRADIENTE> gs;
  for (double l = -1200; l <= 1200; l += 600)
    for (double c = -900; c <= 900; c += 600) {
      GRADIENTE x;
      x.x = PONTO2(l, c);
      homografia(giro(r), 1.4, 0, 0).gradiente(l, c, x.fl, x.fc);
      gs.push_back(x);
    }
  double a[2], b[2], g[2];
  EXPECT_FALSE(ajustahomografia(gs, a, b, g));
}

// A lattice of dots on the layout's pitch (2 x 2 dots in 4 x 3 cells, a random half of them),
// photographed through h: the capture, at its size.
IMGGRY fotografada(const HOMO& h, int nl, int nc) {
  std::mt19937 r(9);
  std::vector<bool> cheia(100000);
  for (size_t k = 0; k < cheia.size(); k++) cheia[k] = r() % 2;
  IMGGRY g(nl, nc, 240);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) {
      const double x = (l - nl / 2.0) / 1000, y = (c - nc / 2.0) / 1000;
      const double w = h.g[0] * x + h.g[1] * y + 1;
      const double u = (h.a[0] * x + h.a[1] * y) / w + 500, v = (h.b[0] * x + h.b[1] * y) / w + 500;
      const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
      const double fu = (u - i) * 4, fv = (v - j) * 3;
      if (cheia[(i * 313 + j) % cheia.size()] && fu >= 1 && fu < 3 && fv >= 0.5 && fv < 2.5)
        g.lin[l][c] = 30;
    }
  return g;
}

TEST(Perspectiva, ReticuladoDesentortado) {
  // 290 pixels per inch of a 200 dpi page, turned 3 degrees, keystoned about 5 %.
  const HOMO h = homografia(3, 1.45, 0.025, 0.01);
  const IMGGRY g = fotografada(h, 1600, 1900);
  const IMGGRY plana = desentorta(g, 200);
  ASSERT_GT(plana.n(), 0);
  // Each corner of the result: the profile's pitch, unturned.
  const int n = 400;
  int medidos = 0;
  for (int l0 : {0, plana.nl() - n})
    for (int c0 : {0, plana.nc() - n}) {
      SCOPED_TRACE(std::to_string(l0) + ", " + std::to_string(c0));
      IMGGRY j(n, n);
      for (int l = 0; l < n; l++)
        for (int c = 0; c < n; c++) j.lin[l][c] = plana.lin[l0 + l][c0 + c];
      const MALHA m = medemalha(j);
      if (!m.achada) continue;  // a corner outside the capture holds no dots
      medidos++;
      EXPECT_NEAR(m.passol, 4, 0.08);
      EXPECT_NEAR(m.passoc, 3, 0.06);
      EXPECT_NEAR(m.giro, 0, 0.5);
    }
  EXPECT_GE(medidos, 3);
}

// The reader of a part folds each dot into the cell its pixel falls in: a dot on a cell's edge
// would fall to either. Unwarped, the dots (centred mid-cell in the photographed layout) sit on
// the first pixel of their cells, all over the part, whatever phase the windows' fit left them at.
TEST(Perspectiva, PontosNoInicioDaCelula) {
  for (const HOMO& h : {homografia(3, 1.45, 0.025, 0.01), homografia(-4, 1.3, 0, -0.03)}) {
    const IMGGRY plana = desentortaaqui(fotografada(h, 1600, 1900), 200);
    ASSERT_GT(plana.n(), 0);
    const std::vector<PONTO2> pontos = pontosdamalha(plana, 2);
    ASSERT_GT(pontos.size(), 1000u);
    // The circular mean of the dots' places in their cells, 4 x 3 pixels.
    double sl[2] = {0, 0}, sc[2] = {0, 0};
    for (const PONTO2& p : pontos) {
      const double u = 2 * M_PI * (p.l - 0.5) / 4, v = 2 * M_PI * (p.c - 0.5) / 3;
      sl[0] += std::cos(u), sl[1] += std::sin(u), sc[0] += std::cos(v), sc[1] += std::sin(v);
    }
    const double n = static_cast<double>(pontos.size());
    EXPECT_GT(std::hypot(sl[0], sl[1]) / n, 0.7);
    // A dot two pixels across a three-pixel column has its centre on either pixel.
    EXPECT_GT(std::hypot(sc[0], sc[1]) / n, 0.45);
    // Within a pixel of the cell's start (the synthetic dots are two pixels across).
    EXPECT_LT(std::fabs(std::atan2(sl[1], sl[0])) * 4 / (2 * M_PI), 1.0);
    EXPECT_LT(std::fabs(std::atan2(sc[1], sc[0])) * 3 / (2 * M_PI), 1.0);
  }
}

}  // namespace
