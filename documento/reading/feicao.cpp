#include "reading/feicao.h"

#include <algorithm>
#include <cmath>

#include "perfil.h"

namespace {

// Sums over the rectangle of rows [l0, l1) and columns [c0, c1) of an image, from its
// summed-area table (one row and column more than the image).
class SOMAS {
 public:
  template <typename F>
  SOMAS(int nl, int nc, F valor) : nl_(nl), nc_(nc), s_(static_cast<size_t>(nl + 1) * (nc + 1)) {
    for (int l = 0; l < nl; l++) {
      int64_t linha = 0;
      for (int c = 0; c < nc; c++) {
        linha += valor(l, c);
        at(l + 1, c + 1) = at(l, c + 1) + linha;
      }
    }
  }
  // The mean over the rectangle clipped to the image, or -1 when less than half of it is inside.
  double media(int l0, int c0, int l1, int c1) const {
    const int area = (l1 - l0) * (c1 - c0);
    l0 = std::max(l0, 0), c0 = std::max(c0, 0), l1 = std::min(l1, nl_), c1 = std::min(c1, nc_);
    if (l1 <= l0 || c1 <= c0 || 2 * (l1 - l0) * (c1 - c0) < area) return -1;
    const int64_t s = at(l1, c1) - at(l0, c1) - at(l1, c0) + at(l0, c0);
    return static_cast<double>(s) / ((l1 - l0) * (c1 - c0));
  }

 private:
  int64_t& at(int l, int c) { return s_[static_cast<size_t>(l) * (nc_ + 1) + c]; }
  int64_t at(int l, int c) const { return s_[static_cast<size_t>(l) * (nc_ + 1) + c]; }
  int nl_, nc_;
  std::vector<int64_t> s_;
};

// The sums of how dark each pixel is (255 for black).
SOMAS escuras(const IMGGRY& g) {
  return SOMAS(g.nl(), g.nc(), [&](int l, int c) { return 255 - g(l, c); });
}

uint8_t escuridao(double fracao) {
  return static_cast<uint8_t>(std::lround(std::clamp(fracao, 0.0, 1.0) * 254));
}

}  // namespace

std::vector<uint8_t> feicaodapagina(const IMGGRY& doc) {
  // The marker's grid: each permutation cell covers a block of document pixels, centred.
  const int bl = doc.nl() / tamperm, bc = doc.nc() / tamperm;
  const int l0 = (doc.nl() - bl * tamperm) / 2, c0 = (doc.nc() - bc * tamperm) / 2;
  const int celula = tamperm / LADOFEICAO;
  const SOMAS somas = escuras(doc);
  std::vector<uint8_t> f(LADOFEICAO * LADOFEICAO);
  for (int a = 0; a < LADOFEICAO; a++)
    for (int b = 0; b < LADOFEICAO; b++) {
      const int l = l0 + a * celula * bl, c = c0 + b * celula * bc;
      const double m = somas.media(l, c, l + celula * bl, c + celula * bc);
      f[a * LADOFEICAO + b] = escuridao(std::max(m, 0.0) / 255);
    }
  return f;
}

std::vector<uint8_t> feicaolida(const IMGGRY& g, const GEOMETRIA& geo) {
  if (!geo.sincronizada || geo.tamperm <= 0 || g.nl() != geo.nl || g.nc() != geo.nc) return {};
  const int lado = 3 * LADOFEICAO;
  const double celula = static_cast<double>(geo.tamperm) / LADOFEICAO;
  const SOMAS somas = escuras(g);
  // Storage position of the layout's cell (i, j); the middle third is the layout itself.
  const auto noscan = [&](double i, double j) {
    return geo.noscan(geo.s.linic + i, geo.s.cinic + j);
  };
  std::vector<uint8_t> f(static_cast<size_t>(lado) * lado, FORADAFEICAO);
  for (int a = 0; a < lado; a++)
    for (int b = 0; b < lado; b++) {
      const double i = (a - LADOFEICAO + 0.5) * celula, j = (b - LADOFEICAO + 0.5) * celula;
      const PONTO2 p = noscan(i, j);
      // The cell's extent on the scan, from its neighbours along both axes.
      const PONTO2 pl = noscan(i + celula, j), pc = noscan(i, j + celula);
      const double hl = (std::fabs(pl.l - p.l) + std::fabs(pc.l - p.l)) / 2;
      const double hc = (std::fabs(pl.c - p.c) + std::fabs(pc.c - p.c)) / 2;
      if (!(hl >= 1 && hc >= 1)) continue;
      const double m = somas.media(static_cast<int>(std::lround(p.l - hl)),
                                   static_cast<int>(std::lround(p.c - hc)),
                                   static_cast<int>(std::lround(p.l + hl)),
                                   static_cast<int>(std::lround(p.c + hc)));
      if (m >= 0) f[static_cast<size_t>(a) * lado + b] = escuridao(m / 255);
    }
  return f;
}

std::vector<uint8_t> feicaodaparte(const IMGGRY& parte, const PONTO2& origem,
                                   const PONTO2& porlinha, const PONTO2& porcoluna,
                                   const PONTO2& celula, const IMGGRY& folha) {
  const int lado = 3 * LADOFEICAO;
  std::vector<uint8_t> f(static_cast<size_t>(lado) * lado, FORADAFEICAO);
  if (parte.n() == 0 || !(celula.l >= 1 && celula.c >= 1)) return f;
  const bool toda = folha.n() == 0;
  if (!toda && (folha.nl() != parte.nl() || folha.nc() != parte.nc())) return f;
  // Each pixel into the cell its centre falls in: sums of darkness, and pixels, per cell.
  std::vector<int64_t> soma(f.size(), 0);
  std::vector<int> n(f.size(), 0);
  for (int l = 0; l < parte.nl(); l++) {
    PONTO2 p(origem.l + (l + 0.5) * porlinha.l + 0.5 * porcoluna.l,
             origem.c + (l + 0.5) * porlinha.c + 0.5 * porcoluna.c);
    for (int c = 0; c < parte.nc(); c++, p.l += porcoluna.l, p.c += porcoluna.c) {
      if (!toda && folha.lin[l][c] == 0) continue;
      const int a = LADOFEICAO + static_cast<int>(std::floor(p.l / celula.l));
      const int b = LADOFEICAO + static_cast<int>(std::floor(p.c / celula.c));
      if (a < 0 || b < 0 || a >= lado || b >= lado) continue;
      const size_t k = static_cast<size_t>(a) * lado + b;
      soma[k] += 255 - parte(l, c);
      n[k]++;
    }
  }
  // As feicaolida: a cell less than half on the page's pixels is not read.
  const double meia = celula.l * celula.c / 2;
  for (size_t k = 0; k < f.size(); k++)
    if (n[k] > 0 && n[k] >= meia) f[k] = escuridao(static_cast<double>(soma[k]) / n[k] / 255);
  return f;
}

namespace {

// A standard deviation, in darkness units, below which cells are one shade: a blank page.
constexpr double DESVIOLISA = 2.0;

bool lisa(double n, double s, double ss) {
  return n <= 0 || ss / n - (s / n) * (s / n) < DESVIOLISA * DESVIOLISA;
}

}  // namespace

LIDA examina(const std::vector<uint8_t>& lida) {
  const int lado = 3 * LADOFEICAO;
  LIDA x;
  if (lida.size() != static_cast<size_t>(lado) * lado) return x;
  double s = 0, ss = 0;
  x.a0 = x.b0 = lado;
  for (int a = 0; a < lado; a++)
    for (int b = 0; b < lado; b++) {
      const double y = lida[static_cast<size_t>(a) * lado + b];
      if (y == FORADAFEICAO) continue;
      x.celulas++;
      s += y, ss += y * y;
      x.a0 = std::min(x.a0, a), x.b0 = std::min(x.b0, b);
      x.a1 = std::max(x.a1, a + 1), x.b1 = std::max(x.b1, b + 1);
    }
  if (x.celulas == 0) x.a0 = x.b0 = 0;
  x.lisa = lisa(x.celulas, s, ss);
  return x;
}

SEMELHANCA compara(const std::vector<uint8_t>& dapagina, const std::vector<uint8_t>& lida,
                   double cobertura) {
  const int lado = 3 * LADOFEICAO, tile = LADOFEICAO / 2;
  SEMELHANCA melhor;
  if (dapagina.size() != static_cast<size_t>(LADOFEICAO) * LADOFEICAO ||
      lida.size() != static_cast<size_t>(lado) * lado)
    return melhor;
  // Too little of a page to tell: fewer cells than a tenth of it (a part: than POUCASPARTE, or
  // than cobertura of the cells it read).
  const int lidas = cobertura > 0 ? examina(lida).celulas : 0;
  const int poucas = cobertura > 0 ? std::max(POUCASPARTE, static_cast<int>(std::ceil(
                                                               cobertura * lidas)))
                                   : LADOFEICAO * LADOFEICAO / 10;
  for (int da = -2; da <= 2; da++)
    for (int db = -2; db <= 2; db++) {
      double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
      int n = 0;
      for (int a = 0; a < LADOFEICAO; a++)
        for (int b = 0; b < LADOFEICAO; b++) {
          const int la = a + LADOFEICAO + da * tile, lb = b + LADOFEICAO + db * tile;
          if (la < 0 || lb < 0 || la >= lado || lb >= lado) continue;
          const uint8_t y = lida[static_cast<size_t>(la) * lado + lb];
          if (y == FORADAFEICAO) continue;
          const double x = dapagina[a * LADOFEICAO + b];
          sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
          n++;
        }
      if (n < poucas) continue;
      const bool lisax = lisa(n, sx, sxx), lisay = lisa(n, sy, syy);
      SEMELHANCA s;
      s.comparavel = true;
      // Two blank pages look alike; a blank and a written one do not.
      s.r = lisax && lisay ? 1.0
            : lisax || lisay
                ? 0.0
                : (sxy / n - (sx / n) * (sy / n)) /
                      std::sqrt((sxx / n - (sx / n) * (sx / n)) * (syy / n - (sy / n) * (sy / n)));
      s.celulas = n;
      s.dl = da, s.dc = db;
      if (!melhor.comparavel || s.r > melhor.r) melhor = s;
    }
  return melhor;
}

std::string textodafeicao(const std::vector<uint8_t>& f) {
  static const char H[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * f.size());
  for (uint8_t b : f) s += H[b >> 4], s += H[b & 15];
  return s;
}

bool feicaodotexto(const std::string& s, std::vector<uint8_t>& f) {
  if (s.size() != 2u * LADOFEICAO * LADOFEICAO) return false;
  const auto digito = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  f.assign(s.size() / 2, 0);
  for (size_t i = 0; i < f.size(); i++) {
    const int a = digito(s[2 * i]), b = digito(s[2 * i + 1]);
    if (a < 0 || b < 0) return false;
    f[i] = static_cast<uint8_t>(a << 4 | b);
  }
  return true;
}
