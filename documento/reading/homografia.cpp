#include "reading/homografia.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/perfis.h"
#include "isolation/campos.h"
#include "isolation/fitaimagem.h"
#include "isolation/isolamento.h"
#include "perfil.h"
#include "reading/fragmento.h"
#include "reading/malha.h"

namespace {

constexpr double ESCALA = 1000;  // pixels per unit of the fit, for its conditioning
constexpr int JANELA = 384, MINIMODEJANELAS = 4;
constexpr double DESVIO = 0.1;  // a window's frequencies this far from the median's are not the lattice's

// The gradients of u and v at x (in units of ESCALA pixels) under p = (a, b, g).
void gradientes(const double p[6], const PONTO2& x, double gu[2], double gv[2]) {
  const double w = p[4] * x.l + p[5] * x.c + 1;
  const double u = (p[0] * x.l + p[1] * x.c) / w, v = (p[2] * x.l + p[3] * x.c) / w;
  for (int k = 0; k < 2; k++) {
    gu[k] = (p[k] - u * p[4 + k]) / w;
    gv[k] = (p[2 + k] - v * p[4 + k]) / w;
  }
}

// The residuals of p against the windows, gradients per unit.
std::vector<double> residuos(const std::vector<GRADIENTE>& gs, const double p[6]) {
  std::vector<double> r;
  for (const GRADIENTE& g : gs) {
    double gu[2], gv[2];
    gradientes(p, PONTO2(g.x.l / ESCALA, g.x.c / ESCALA), gu, gv);
    r.push_back(gu[0] - g.fl.l * ESCALA);
    r.push_back(gu[1] - g.fl.c * ESCALA);
    r.push_back(gv[0] - g.fc.l * ESCALA);
    r.push_back(gv[1] - g.fc.c * ESCALA);
  }
  return r;
}

// Solves the 6 x 6 system A d = y in place by Gaussian elimination; false when singular.
bool resolve(double A[6][6], double y[6], double d[6]) {
  for (int i = 0; i < 6; i++) {
    int m = i;
    for (int k = i + 1; k < 6; k++)
      if (std::abs(A[k][i]) > std::abs(A[m][i])) m = k;
    if (std::abs(A[m][i]) < 1e-300) return false;
    std::swap(A[i], A[m]);
    std::swap(y[i], y[m]);
    for (int k = i + 1; k < 6; k++) {
      const double f = A[k][i] / A[i][i];
      for (int j = i; j < 6; j++) A[k][j] -= f * A[i][j];
      y[k] -= f * y[i];
    }
  }
  for (int i = 5; i >= 0; i--) {
    double s = y[i];
    for (int j = i + 1; j < 6; j++) s -= A[i][j] * d[j];
    d[i] = s / A[i][i];
  }
  return true;
}

// The lattice in windows over g: each window's centre (from g's centre) and gradients, their
// directions made to agree with the strongest window's, windows off the median left out.
std::vector<GRADIENTE> janelas(const IMGGRY& g) {
  const int n = std::min({JANELA, g.nl(), g.nc()});
  const auto inicios = [&](int tamanho) {
    const int k = std::max(2, (tamanho + n - 1) / n);
    std::vector<int> v;
    for (int i = 0; i < k; i++) v.push_back(i * (tamanho - n) / (k - 1));
    return v;
  };
  std::vector<GRADIENTE> gs;
  std::vector<double> forcas;
  for (int l0 : inicios(g.nl()))
    for (int c0 : inicios(g.nc())) {
      IMGGRY j(n, n);
      for (int l = 0; l < n; l++)
        for (int c = 0; c < n; c++) j.lin[l][c] = g.lin[l0 + l][c0 + c];
      const MALHA m = medemalha(j);
      if (!m.achada) continue;
      gs.push_back(GRADIENTE{PONTO2(l0 + n / 2.0 - g.nl() / 2.0, c0 + n / 2.0 - g.nc() / 2.0),
                             m.fl, m.fc});
      forcas.push_back(m.forca);
    }
  if (gs.size() < MINIMODEJANELAS) return {};
  const GRADIENTE ref = gs[std::max_element(forcas.begin(), forcas.end()) - forcas.begin()];
  for (GRADIENTE& x : gs)
    if (x.fl.l * ref.fl.l + x.fl.c * ref.fl.c < 0)
      x.fl = PONTO2(-x.fl.l, -x.fl.c), x.fc = PONTO2(-x.fc.l, -x.fc.c);
  // The median of each component: a window whose frequencies lie far from it took a diagonal
  // or a harmonic for the lattice.
  const auto mediana = [&](double PONTO2::*k, PONTO2 GRADIENTE::*f) {
    std::vector<double> v;
    for (const GRADIENTE& x : gs) v.push_back(x.*f.*k);
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  const PONTO2 ml(mediana(&PONTO2::l, &GRADIENTE::fl), mediana(&PONTO2::c, &GRADIENTE::fl));
  const PONTO2 mc(mediana(&PONTO2::l, &GRADIENTE::fc), mediana(&PONTO2::c, &GRADIENTE::fc));
  const auto longe = [](const PONTO2& x, const PONTO2& m) {
    return std::hypot(x.l - m.l, x.c - m.c) > DESVIO * std::hypot(m.l, m.c);
  };
  std::vector<GRADIENTE> bons;
  for (const GRADIENTE& x : gs)
    if (!longe(x.fl, ml) && !longe(x.fc, mc)) bons.push_back(x);
  return bons.size() < MINIMODEJANELAS ? std::vector<GRADIENTE>() : bons;
}

// The phase of the dots under the fit p: the circular mean of the fractional parts of their
// cell coordinates (u, v), which the windows' fit leaves anywhere in a cell. Text strokes the
// detector takes for dots fall anywhere and only weaken the mean. (0, 0) with no dots.
PONTO2 fase(const std::vector<PONTO2>& pontos, const double p[6], const IMGGRY& g) {
  double su[2] = {0, 0}, sv[2] = {0, 0};
  for (const PONTO2& q : pontos) {
    const double x = (q.l - g.nl() / 2.0) / ESCALA, y = (q.c - g.nc() / 2.0) / ESCALA;
    const double w = p[4] * x + p[5] * y + 1;
    const double u = (p[0] * x + p[1] * y) / w, v = (p[2] * x + p[3] * y) / w;
    su[0] += std::cos(2 * M_PI * u), su[1] += std::sin(2 * M_PI * u);
    sv[0] += std::cos(2 * M_PI * v), sv[1] += std::sin(2 * M_PI * v);
  }
  return PONTO2(std::atan2(su[1], su[0]) / (2 * M_PI), std::atan2(sv[1], sv[0]) / (2 * M_PI));
}

// The capture resampled at the cells (u, v) of the fit p: pitch pl x pc pixels per cell, the
// dots (at phase f of the cells) on the first pixel of their cell, where sign draws them and the
// reader of a part folds them: a dot on a cell's edge would fall to either cell. Each output
// pixel averages 2 x 2 bilinear samples over its footprint, so that a capture finer than the
// output is not merely decimated (its noise averaged, as a scanner's pixels average the page).
IMGGRY reamostra(const IMGGRY& g, const double p[6], double pl, double pc, const PONTO2& f) {
  // M maps (x, y, 1) to (u, v, w); its inverse, by cofactors, maps cells back.
  const double M[3][3] = {{p[0], p[1], 0}, {p[2], p[3], 0}, {p[4], p[5], 1}};
  double I[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
      I[i][j] = M[a][c] * M[b][d] - M[a][d] * M[b][c];
    }
  double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
  for (double l : {-g.nl() / 2.0, g.nl() / 2.0})
    for (double c : {-g.nc() / 2.0, g.nc() / 2.0}) {
      const double x = l / ESCALA, y = c / ESCALA, w = p[4] * x + p[5] * y + 1;
      const double u = (p[0] * x + p[1] * y) / w, v = (p[2] * x + p[3] * y) / w;
      umin = std::min(umin, u), umax = std::max(umax, u);
      vmin = std::min(vmin, v), vmax = std::max(vmax, v);
    }
  // Output pixel r's centre at u = umin + (r + 0.5) / pl: a dot (u = f.l + whole) on pixel 0 of
  // its cell.
  umin = f.l + std::floor(umin - f.l) - 0.5 / pl, vmin = f.c + std::floor(vmin - f.c) - 0.5 / pc;
  const int nl = static_cast<int>((umax - umin) * pl), nc = static_cast<int>((vmax - vmin) * pc);
  if (nl <= 0 || nc <= 0 || nl > 3 * g.nl() + 4000 || nc > 3 * g.nc() + 4000) return IMGGRY();
  IMGGRY s(nl, nc, 245);
  for (int r = 0; r < nl; r++)
    for (int k = 0; k < nc; k++) {
      double soma = 0;
      int n = 0;
      for (double dr : {0.25, 0.75})
        for (double dk : {0.25, 0.75}) {
          const double u = umin + (r + dr) / pl, v = vmin + (k + dk) / pc;
          const double h = I[2][0] * u + I[2][1] * v + I[2][2];
          const double l = (I[0][0] * u + I[0][1] * v + I[0][2]) / h * ESCALA + g.nl() / 2.0 - 0.5;
          const double c = (I[1][0] * u + I[1][1] * v + I[1][2]) / h * ESCALA + g.nc() / 2.0 - 0.5;
          const int l0 = static_cast<int>(std::floor(l)), c0 = static_cast<int>(std::floor(c));
          if (l0 < 0 || c0 < 0 || l0 + 1 >= g.nl() || c0 + 1 >= g.nc()) continue;
          const double fl = l - l0, fc = c - c0;
          soma += (1 - fl) * ((1 - fc) * g.lin[l0][c0] + fc * g.lin[l0][c0 + 1]) +
                  fl * ((1 - fc) * g.lin[l0 + 1][c0] + fc * g.lin[l0 + 1][c0 + 1]);
          n++;
        }
      if (n) s.lin[r][k] = static_cast<BYTE>(std::lround(soma / n));
    }
  return s;
}

}  // namespace

bool ajustahomografia(const std::vector<GRADIENTE>& gs, double a[2], double b[2], double g[2]) {
  if (gs.size() < 2) return false;
  double p[6] = {0, 0, 0, 0, 0, 0};
  for (const GRADIENTE& x : gs) {
    p[0] += x.fl.l * ESCALA / gs.size(), p[1] += x.fl.c * ESCALA / gs.size();
    p[2] += x.fc.l * ESCALA / gs.size(), p[3] += x.fc.c * ESCALA / gs.size();
  }
  for (int it = 0; it < 30; it++) {
    const std::vector<double> r = residuos(gs, p);
    std::vector<std::vector<double>> J(6);
    for (int k = 0; k < 6; k++) {
      double q[6];
      std::copy(p, p + 6, q);
      const double h = 1e-6 * std::max(1.0, std::abs(p[k]));
      q[k] += h;
      const std::vector<double> rq = residuos(gs, q);
      for (size_t i = 0; i < r.size(); i++) J[k].push_back((rq[i] - r[i]) / h);
    }
    double A[6][6] = {}, y[6] = {}, d[6] = {};
    for (int i = 0; i < 6; i++) {
      for (int j = 0; j < 6; j++)
        for (size_t k = 0; k < r.size(); k++) A[i][j] += J[i][k] * J[j][k];
      for (size_t k = 0; k < r.size(); k++) y[i] -= J[i][k] * r[k];
      A[i][i] *= 1 + 1e-9;
    }
    if (!resolve(A, y, d)) return false;
    double passo = 0;
    for (int k = 0; k < 6; k++) p[k] += d[k], passo = std::max(passo, std::abs(d[k]));
    if (passo < 1e-10) break;
  }
  double erro = 0, escala = 0;
  const std::vector<double> r = residuos(gs, p);
  for (size_t k = 0; k < r.size(); k++) erro += r[k] * r[k];
  for (const GRADIENTE& x : gs) escala += (x.fl.l * x.fl.l + x.fl.c * x.fl.c) * ESCALA * ESCALA;
  if (!(erro <= 0.01 * escala)) return false;  // 10 % of a gradient, rms: not a homography
  a[0] = p[0], a[1] = p[1], b[0] = p[2], b[1] = p[3], g[0] = p[4], g[1] = p[5];
  return true;
}

IMGGRY desentortaaqui(const IMGGRY& captura, int dpi) {
  const std::vector<GRADIENTE> gs = janelas(captura);
  double a[2], b[2], g[2];
  if (gs.empty() || !ajustahomografia(gs, a, b, g)) return IMGGRY();
  int tl = 0, tc = 0;
  ladrilhoem(dpi, tl, tc);
  const int grade = achaperfil(perfildoc(dpi).pics)->tamgrade;
  const double p[6] = {a[0], a[1], b[0], b[1], g[0], g[1]};
  // The dots' ring by the capture's density: 2 pixels out at 200 dpi, 3 at 300, 4 at 400.
  const double celulas = std::hypot(a[0], a[1]) / ESCALA;  // rows of cells a pixel
  const double densidade = dpi / (celulas * tl / grade);
  const int dist = static_cast<int>(std::clamp(std::lround(densidade / 100), 2L, 4L));
  return reamostra(captura, p, static_cast<double>(tl) / grade, static_cast<double>(tc) / grade,
                   fase(pontosdamalha(captura, dist), p, captura));
}

IMGGRY desentorta(const IMGGRY& captura, int dpi) {
  IMGGRY saida;
  isola(
      1, [&](int) { return empacota(desentortaaqui(captura, dpi)); },
      [&](int, const TAREFAFEITA& t) {
        if (t.ok) desempacota(t.dados, saida);
      },
      1, LIMITESDESENTORTA);
  return saida;
}
