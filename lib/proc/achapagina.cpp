/*
 * Finds the four corners of a light page on a darker background. A copy reduced to at most
 * LADOMAXIMO pixels on its long side is thresholded by Otsu's method, and the largest filled light
 * region gives rough corners at its diagonal extremes. Each edge between consecutive rough corners
 * is then searched on the full image for the mid-level crossing, fitted as a line, and intersected
 * with its neighbours. An edge with too few crossings is taken to lie on the frame, and the page
 * then counts as cut unless its sides match a known sheet ratio.
 */
#include "achapagina.h"
#include "folhas.h"
#include "componentes.h"
#include "estatistica.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "interpolacao.h"
#include "limiar.h"
#include "reamostragem.h"

namespace {

constexpr int LADOMAXIMO = 1000;  // long side of the reduced copy
constexpr int AMOSTRAS = 48;      // points sought along each edge

// Shoelace formula, with fabs so corner order does not matter: corners (0,0), (0,2), (2,2), (2,0)
// give terms 0, 4, 4, 0, so the area is 8 / 2 = 4.
double areaquad(const PONTO2 q[4]) {
  double a = 0;
  for (int k = 0; k < 4; k++) a += q[k].c * q[(k + 1) % 4].l - q[(k + 1) % 4].c * q[k].l;
  return std::fabs(a) / 2;
}

struct RETA {
  PONTO2 p, d;  // a point and a unit direction
};

// Where the edge from a to b really is: along the outward normal of each sample point, the
// first crossing of the level meio from paper to desk, within raio pixels.
std::vector<PONTO2> pontosdaborda(const IMGGRY& g, PONTO2 a, PONTO2 b, PONTO2 centro, double raio,
                                  double meio) {
  const double dl = b.l - a.l, dc = b.c - a.c, n = std::hypot(dl, dc);
  // Unit normal to the edge, flipped below when it points toward centro, so each search runs from
  // the paper outward to the desk.
  PONTO2 nor(-dc / n, dl / n);
  const PONTO2 m((a.l + b.l) / 2, (a.c + b.c) / 2);
  if ((m.l - centro.l) * nor.l + (m.c - centro.c) * nor.c < 0) nor = PONTO2(-nor.l, -nor.c);
  std::vector<PONTO2> pts;
  for (int k = 0; k < AMOSTRAS; k++) {
    // Samples cover t from 0.1 (k = 0) to 0.9 (k = 47), leaving out the tenth of the edge next to
    // each corner.
    const double t = 0.1 + 0.8 * k / (AMOSTRAS - 1);
    const PONTO2 p(a.l + t * dl, a.c + t * dc);
    double antes = bilinear(g, p.l - raio * nor.l, p.c - raio * nor.c);
    for (double s = -raio + 0.5; s <= raio; s += 0.5) {
      const double y = p.l + s * nor.l, x = p.c + s * nor.c;
      // Leaving the image ends this sample with no point.
      if (y < 0 || x < 0 || y > g.nl() || x > g.nc()) break;  // the frame, not the page's edge
      const double v = bilinear(g, y, x);
      if (antes >= meio && v < meio) {
        // Linear interpolation between the previous half-pixel step and this one; antes = 200, v =
        // 100, meio = 150 give f = s - 0.25. antes - v is positive here because antes >= meio > v.
        const double f = s - 0.5 + 0.5 * (antes - meio) / (antes - v);
        pts.emplace_back(p.l + f * nor.l, p.c + f * nor.c);
        break;
      }
      antes = v;
    }
  }
  return pts;
}

// Centroid plus principal axis of the points' covariance; the direction is (sin, cos) of an angle
// measured from the column axis. Points on one row give slc = 0 and sll = 0, so the angle is 0 and
// d = (0, 1). pts must not be empty.
RETA ajusta(const std::vector<PONTO2>& pts) {
  double ml = 0, mc = 0;
  for (const PONTO2& p : pts) ml += p.l, mc += p.c;
  ml /= pts.size(), mc /= pts.size();
  double sll = 0, scc = 0, slc = 0;
  for (const PONTO2& p : pts)
    sll += (p.l - ml) * (p.l - ml), scc += (p.c - mc) * (p.c - mc), slc += (p.l - ml) * (p.c - mc);
  const double ang = 0.5 * std::atan2(2 * slc, scc - sll);  // principal direction
  return {PONTO2(ml, mc), PONTO2(std::sin(ang), std::cos(ang))};
}

bool cruza(const RETA& r, const RETA& s, PONTO2& x) {
  // Solves r.p + t r.d = s.p + u s.d by Cramer's rule; nearly parallel lines give no intersection.
  const double det = r.d.c * s.d.l - r.d.l * s.d.c;
  if (std::fabs(det) < 1e-9) return false;
  const double t = ((s.p.c - r.p.c) * s.d.l - (s.p.l - r.p.l) * s.d.c) / det;
  x = PONTO2(r.p.l + t * r.d.l, r.p.c + t * r.d.c);
  return true;
}

bool folhaconhecida(const PONTO2 q[4]) {
  double a, l;
  ladosmedios(q, a, l);
  // Ratio of the long mean side to the short one; the 1e-9 floor avoids division by zero for a
  // degenerate quadrilateral.
  const double r = std::max(a, l) / std::max(std::min(a, l), 1e-9);
  for (const FOLHAPAPEL& f : FOLHAS)
    if (std::fabs(r / (f.longo / f.curto) - 1) < TOLERANCIAFOLHA) return true;
  return false;
}

// First corners on the reduced copy: the region's extreme pixels along the two diagonals.
void cantosextremos(const std::vector<uint8_t>& m, int nl, int nc, double fator, PONTO2 q[4]) {
  // Corners in order top-left, top-right, bottom-right, bottom-left. The comparisons are strict,
  // so on ties the first pixel in raster order is kept.
  double best[4] = {1e18, -1e18, -1e18, 1e18};  // l+c min, c-l max, l+c max, c-l min
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) {
      if (!m[l * nc + c]) continue;
      const double s = l + c, d = c - l;
      // Pixel centres scaled by fator, so areaquad can be compared with area * fator * fator.
      const PONTO2 p((l + 0.5) * fator, (c + 0.5) * fator);
      if (s < best[0]) best[0] = s, q[0] = p;
      if (d > best[1]) best[1] = d, q[1] = p;
      if (s > best[2]) best[2] = s, q[2] = p;
      if (d < best[3]) best[3] = d, q[3] = p;
    }
}

}  // namespace

void ladosmedios(const PONTO2 q[4], double& altura, double& largura) {
  auto d = [&](int a, int b) { return std::hypot(q[a].l - q[b].l, q[a].c - q[b].c); };
  altura = (d(0, 3) + d(1, 2)) / 2;
  largura = (d(0, 1) + d(3, 2)) / 2;
}

ACHADO achapagina(const IMGGRY& img, PONTO2 cantos[4]) {
  if (img.nl() < 8 || img.nc() < 8) return ACHADO::NENHUMA;
  const double fator =
      std::max(1.0, static_cast<double>(std::max(img.nl(), img.nc())) / LADOMAXIMO);
  const IMGGRY r = fator > 1 ? reamostra(img, 1 / fator) : img;
  const int nl = r.nl(), nc = r.nc();
  double escuro = 0, claro = 255;
  const int t = otsu(histograma(r), escuro, claro);
  if (t < 0 || claro - escuro < 20) return ACHADO::NENHUMA;
  std::vector<uint8_t> luz(r.n());
  for (int i = 0; i < r.n(); i++) luz[i] = r.data[i] > t;
  long area = 0;
  const std::vector<uint8_t> m = maiorregiao(luz, nl, nc, area);
  if (area < 0.1 * nl * nc) return ACHADO::NENHUMA;
  PONTO2 q[4];
  cantosextremos(m, nl, nc, fator, q);
  // If the rough quadrilateral's area differs by more than 10 % from the region's area, the region
  // is not shaped as a quadrilateral.
  if (std::fabs(areaquad(q) / (area * fator * fator) - 1) > 0.1) return ACHADO::NENHUMA;
  // Uses the real size ratios of the reduced copy rather than fator, because its size need not be
  // exactly the image's size divided by fator.
  const double fl = static_cast<double>(img.nl()) / nl, fc = static_cast<double>(img.nc()) / nc;
  for (PONTO2& p : q) p = PONTO2(p.l / fator * fl, p.c / fator * fc);
  const PONTO2 centro((q[0].l + q[2].l) / 2, (q[0].c + q[2].c) / 2);
  // Search half-width: three reduced pixels plus three, e.g. 15 pixels when fl = 4. meio lies
  // midway between the two class levels from otsu.
  const double raio = 3 * std::max(fl, fc) + 3, meio = (escuro + claro) / 2;
  RETA lados[4];
  bool nomoldura = false;
  for (int k = 0; k < 4; k++) {
    const std::vector<PONTO2> pts = pontosdaborda(img, q[k], q[(k + 1) % 4], centro, raio, meio);
    // At least a quarter of the samples, 12 of 48, must have found the edge.
    if (pts.size() >= AMOSTRAS / 4) {
      lados[k] = ajusta(pts);
      continue;
    }
    // No edge to see: the page runs to the frame there, so the frame is its edge.
    nomoldura = true;
    const PONTO2 a = q[k], b = q[(k + 1) % 4];
    const double n = std::hypot(b.l - a.l, b.c - a.c);
    // The line through the two rough corners stands in for the frame edge.
    lados[k] = {a, PONTO2((b.l - a.l) / n, (b.c - a.c) / n)};
  }
  for (int k = 0; k < 4; k++)
    if (!cruza(lados[(k + 3) % 4], lados[k], cantos[k])) return ACHADO::NENHUMA;
  for (int k = 0; k < 4; k++)
    if (cantos[k].l < -1 || cantos[k].c < -1 || cantos[k].l > img.nl() + 1 ||
        cantos[k].c > img.nc() + 1)
      return ACHADO::CORTADA;
  if (nomoldura && !folhaconhecida(cantos)) return ACHADO::CORTADA;
  return ACHADO::PAGINA;
}
