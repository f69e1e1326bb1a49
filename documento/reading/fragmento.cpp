#include "reading/fragmento.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "detectafuros.h"
#include "isolation/campos.h"
#include "isolation/isolamento.h"
#include "files/paginas.h"
#include "perfil.h"
#include "frame/perfis.h"
#include "proc/componentes.h"
#include "proc/folhas.h"
#include "geometria.h"
#include "reading/feicao.h"
#include "reading/leitura.h"

namespace {

// A turn by angulo degrees about (ml, mc).
struct GIRO {
  double ca, sa, ml, mc;
  GIRO(double angulo, double ml_, double mc_)
      : ca(std::cos(angulo * M_PI / 180)), sa(std::sin(angulo * M_PI / 180)), ml(ml_), mc(mc_) {}
  PONTO2 operator()(const PONTO2& p) const {
    return PONTO2(ml + (p.l - ml) * ca - (p.c - mc) * sa, mc + (p.l - ml) * sa + (p.c - mc) * ca);
  }
};

// The turn that puts the dots back on the layout's cell pitch (passol rows by passoc columns):
// over turns of -GIROMAXIMO to GIROMAXIMO degrees, the one whose turned dots agree best in
// phase with the pitch along both axes, |sum exp(2 pi i l / passol)|^2 + |sum exp(2 pi i c /
// passoc)|^2. Sign places most holes at one spot of their cell, so the mark's dots agree; the
// content's fall at random and add little.
constexpr double GIROMAXIMO = 3.5, PASSOGIRO = 0.05;
double estimagiro(const std::vector<PONTO2>& pontos, double ml, double mc, int passol,
                  int passoc) {
  double melhor = 0, giro = 0;
  for (double a = -GIROMAXIMO; a <= GIROMAXIMO + 1e-9; a += PASSOGIRO) {
    double rl = 0, il = 0, rc = 0, ic = 0;
    const GIRO gira(a, ml, mc);
    for (const PONTO2& p : pontos) {
      const PONTO2 q = gira(p);
      rl += std::cos(2 * M_PI * q.l / passol), il += std::sin(2 * M_PI * q.l / passol);
      rc += std::cos(2 * M_PI * q.c / passoc), ic += std::sin(2 * M_PI * q.c / passoc);
    }
    const double v = rl * rl + il * il + rc * rc + ic * ic;
    if (v > melhor) melhor = v, giro = a;
  }
  return giro;
}

// What the turn leaves: the print, the scan and the density measured or given each stretch a
// part a little, and a turn found to PASSOGIRO is off by up to half of it. Over a strip a page
// wide, a stretch of 0.3 % already moves the far dots most of a cell, and the fold then lays
// the copies of a cell over one another out of step: the phases find the tiling in some
// places and not in others. So each axis of the layout is measured on the turned dots itself:
// the frequency, near one cycle per pitch along it, with which the dots agree best in phase
// (|sum exp(2 pi i f . p)|^2, searched coarse then fine over a small turn and stretch). The
// map that takes those frequencies to exactly one cycle per pitch puts the dots back at the
// layout's scale and square, each axis on its own.
struct AJUSTE {
  double ll = 1, lc = 0, cl = 0, cc = 1;  // the linear map about the part's centre (ml, mc)
  PONTO2 operator()(const PONTO2& p, double ml, double mc) const {
    return PONTO2(ml + ll * (p.l - ml) + lc * (p.c - mc), mc + cl * (p.l - ml) + cc * (p.c - mc));
  }
};
constexpr double ESTIRAMAXIMO = 0.015, GIRORESIDUAL = 0.15;  // a fraction; degrees
void frequenciade(const std::vector<PONTO2>& pontos, double ml, double mc, int passo, bool aolongo,
                  double& fl, double& fc) {
  const auto coerencia = [&](double a, double s) {
    const double r = (1 + s) / passo, ang = a * M_PI / 180;
    const double gl = aolongo ? r * std::cos(ang) : -r * std::sin(ang);
    const double gc = aolongo ? r * std::sin(ang) : r * std::cos(ang);
    double re = 0, im = 0;
    for (const PONTO2& p : pontos) {
      const double x = 2 * M_PI * (gl * (p.l - ml) + gc * (p.c - mc));
      re += std::cos(x), im += std::sin(x);
    }
    return re * re + im * im;
  };
  double ma = 0, ms = 0, melhor = coerencia(0, 0);
  // Coarse, then fine about the coarse best.
  for (int nivel = 0; nivel < 2; nivel++) {
    const double pa = nivel ? 0.005 : 0.03, ps = nivel ? 0.0002 : 0.002;
    const double ra = nivel ? 0.03 : GIRORESIDUAL, rs = nivel ? 0.002 : ESTIRAMAXIMO;
    const double ca = ma, cs = ms;
    for (double a = ca - ra; a <= ca + ra + 1e-9; a += pa)
      for (double s = cs - rs; s <= cs + rs + 1e-9; s += ps) {
        const double v = coerencia(a, s);
        if (v > melhor) melhor = v, ma = a, ms = s;
      }
  }
  const double r = (1 + ms) / passo, ang = ma * M_PI / 180;
  fl = aolongo ? r * std::cos(ang) : -r * std::sin(ang);
  fc = aolongo ? r * std::sin(ang) : r * std::cos(ang);
}
AJUSTE ajustamalha(const std::vector<PONTO2>& pontos, double ml, double mc, int passol,
                   int passoc) {
  AJUSTE a;
  if (pontos.size() < 64) return a;  // too few to measure a stretch by: as turned
  double fl = 0, fc = 0;
  frequenciade(pontos, ml, mc, passol, true, fl, fc);
  a.ll = passol * fl, a.lc = passol * fc;
  frequenciade(pontos, ml, mc, passoc, false, fl, fc);
  a.cl = passoc * fl, a.cc = passoc * fc;
  return a;
}

// The fragment's dots at the profile's density, turned back onto the layout's pitch: found once
// for all the reads of a part, in a child of their own (the detector is library code that may
// stop the process). False when the child handed nothing back.
struct PONTOSFRAGMENTO {
  std::vector<PONTO2> pontos;
  int nl = 0, nc = 0;  // the part's size at the profile's density
  double giro = 0;     // the turn the dots were put back by, about the part's centre
  AJUSTE ajuste;       // and the map that then put them at the layout's scale (ajustamalha)
  // A pixel of the part where the fold has it: turned, then mapped as the dots were.
  PONTO2 nafolha(const PONTO2& p) const {
    return ajuste(GIRO(giro, nl / 2.0, nc / 2.0)(p), nl / 2.0, nc / 2.0);
  }
};

template <class F, class R>
CAMPOSDE<R, AJUSTE> campos(F& f, R& a) {
  f(a.ll, a.lc, a.cl, a.cc);
}

template <class F, class R>
CAMPOSDE<R, PONTOSFRAGMENTO> campos(F& f, R& p) {
  f(p.nl, p.nc, p.giro, p.ajuste, p.pontos);
}

bool achapontos(const IMGGRY& fragmento, double dpiscan, int dpi, int passol, int passoc,
                PONTOSFRAGMENTO& saida) {
  bool ok = false;
  isola(
      1,
      [&](int) {
        const IMGGRY g = nadensidade(fragmento, dpiscan, dpi);
        std::vector<PONTO2> v;
        cadapreto(centrocomp(detectafuros(g, 2, 18, 0, 0, 192, 128)),
                  [&](int l, int c) { v.emplace_back(l, c); });
        const double ml = g.nl() / 2.0, mc = g.nc() / 2.0;
        PONTOSFRAGMENTO r;
        r.nl = g.nl();
        r.nc = g.nc();
        r.giro = estimagiro(v, ml, mc, passol, passoc);
        const GIRO gira(r.giro, ml, mc);
        for (PONTO2& p : v) p = gira(p);
        r.ajuste = ajustamalha(v, ml, mc, passol, passoc);
        for (PONTO2& p : v) p = r.ajuste(p, ml, mc);
        r.pontos = std::move(v);
        return empacota(r);
      },
      [&](int, const TAREFAFEITA& t) { ok = t.ok && desempacota(t.dados, saida); },
      1, LIMITESPONTOSDAPARTE);
  return ok;
}

// The part's dots turned delta degrees more, about its centre.
PONTOSFRAGMENTO girado(const PONTOSFRAGMENTO& pf, double delta) {
  PONTOSFRAGMENTO r = pf;
  if (delta == 0) return r;
  const GIRO gira(delta, pf.nl / 2.0, pf.nc / 2.0);
  for (PONTO2& p : r.pontos) p = gira(p);
  r.giro += delta;
  return r;
}

// The fold of a part: its dots, folded into one tile from (dl, dc), and, when worked out
// (dobra), which of the tile's cells the part covers at all (cobertas, tamgrade x tamgrade,
// row by row) and the dots in each.
struct DOBRA {
  int tl = 0, tc = 0, dl = 0, dc = 0, grade = 0;
  std::vector<bool> cobertas;
  std::vector<float> pontos;  // the dots that fall in each cell
  int tile(double x, int d, int t) const {
    return ((static_cast<int>(std::lround(x)) - d) % t + t) % t;
  }
};

// Each tile cell the part's area falls on once turned as its dots were, sampled every pixel.
DOBRA dobra(const PONTOSFRAGMENTO& pf, int tl, int tc, int dl, int dc, int grade) {
  DOBRA d{tl, tc, dl, dc, grade, std::vector<bool>(static_cast<size_t>(grade) * grade, false), {}};
  const int pl = tl / grade, pc = tc / grade;
  const double ml = pf.nl / 2.0, mc = pf.nc / 2.0;
  const GIRO gira(pf.giro, ml, mc);
  for (int l = 0; l < pf.nl; l++)
    for (int c = 0; c < pf.nc; c++) {
      const PONTO2 q = pf.ajuste(gira(PONTO2(l, c)), ml, mc);
      d.cobertas[static_cast<size_t>(d.tile(q.l, dl, tl) / pl) * grade + d.tile(q.c, dc, tc) / pc] =
          true;
    }
  d.pontos.assign(d.cobertas.size(), 0);
  for (const PONTO2& p : pf.pontos)
    d.pontos[static_cast<size_t>(d.tile(p.l, dl, tl) / pl) * grade + d.tile(p.c, dc, tc) / pc]++;
  return d;
}

// A page of two tiles each way with the dots folded into it, the fold starting at (dl, dc):
// each dot drawn as a 2 x 2 black square on paper, in all four tiles.
IMGGRY dobrada(const std::vector<PONTO2>& pontos, const DOBRA& d) {
  const int tl = d.tl, tc = d.tc;
  IMGGRY s(2 * tl, 2 * tc, 245);
  const auto ponto = [&](int l, int c) {
    for (int k = 0; k < 4; k++)
      for (int u = 0; u < 2; u++)
        for (int v = 0; v < 2; v++)
          s.lin[(l + (k / 2) * tl + u) % (2 * tl)][(c + (k % 2) * tc + v) % (2 * tc)] = 25;
  };
  for (const PONTO2& p : pontos) ponto(d.tile(p.l, d.dl, tl), d.tile(p.c, d.dc, tc));
  return s;
}

}  // namespace

void ladrilhoem(int dpi, int& linhas, int& colunas) {
  const PERFILDOC p = perfildoc(dpi);
  const PERFIL* q = achaperfil(p.pics);
  // Letter and A4 give the same pitch at both densities; the first sheet stands for both.
  const FOLHAPAPEL& f = FOLHAS[0];
  linhas = q->tamgrade * static_cast<int>(std::lround(f.longo * dpi) / q->tamperm);
  colunas = q->tamgrade * static_cast<int>(std::lround(f.curto * dpi) / q->tamperm);
}

IMGGRY folhadaparte(const std::vector<PONTO2>& pontos, int nl, int nc, double giro, int dpi) {
  const double raio = VIZINHANCAFOLHA * dpi / 25.4;
  // The dots by buckets of raio, to count each one's neighbours among its 3 x 3 buckets only.
  const int bl = static_cast<int>(nl / raio) + 1, bc = static_cast<int>(nc / raio) + 1;
  const auto balde = [&](const PONTO2& p) {
    return PONTO2(std::clamp(std::floor(p.l / raio), 0.0, bl - 1.0),
                  std::clamp(std::floor(p.c / raio), 0.0, bc - 1.0));
  };
  std::vector<std::vector<PONTO2>> baldes(static_cast<size_t>(bl) * bc);
  for (const PONTO2& p : pontos) {
    const PONTO2 b = balde(p);
    baldes[static_cast<size_t>(b.l) * bc + static_cast<size_t>(b.c)].push_back(p);
  }
  std::vector<PONTO2> marca;
  for (const PONTO2& p : pontos) {
    const PONTO2 b = balde(p);
    int vizinhos = -1;  // itself
    for (int i = static_cast<int>(b.l) - 1; i <= b.l + 1; i++)
      for (int j = static_cast<int>(b.c) - 1; j <= b.c + 1; j++)
        if (i >= 0 && j >= 0 && i < bl && j < bc)
          for (const PONTO2& q : baldes[static_cast<size_t>(i) * bc + j])
            vizinhos += (q.l - p.l) * (q.l - p.l) + (q.c - p.c) * (q.c - p.c) <= raio * raio;
    if (vizinhos >= 2) marca.push_back(p);
  }
  if (marca.size() < 3) return IMGGRY();
  // The hull, by the monotone chain, its corners turned back to where the part has them.
  std::sort(marca.begin(), marca.end(), [](const PONTO2& a, const PONTO2& b) {
    return a.l < b.l || (a.l == b.l && a.c < b.c);
  });
  const auto volta = [](const PONTO2& o, const PONTO2& a, const PONTO2& b) {
    return (a.l - o.l) * (b.c - o.c) - (a.c - o.c) * (b.l - o.l);
  };
  std::vector<PONTO2> casco(2 * marca.size());
  size_t k = 0;
  for (size_t i = 0; i < marca.size(); i++) {
    while (k >= 2 && volta(casco[k - 2], casco[k - 1], marca[i]) <= 0) k--;
    casco[k++] = marca[i];
  }
  for (size_t i = marca.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && volta(casco[k - 2], casco[k - 1], marca[i]) <= 0) k--;
    casco[k++] = marca[i];
  }
  casco.resize(k - 1);
  if (casco.size() < 3) return IMGGRY();
  const GIRO desgira(-giro, nl / 2.0, nc / 2.0);
  for (PONTO2& p : casco) p = desgira(p);
  // Each row: the columns between the hull's edges that cross it.
  IMGGRY folha(nl, nc, 0);
  for (int l = 0; l < nl; l++) {
    double c0 = 1e300, c1 = -1e300;
    for (size_t i = 0; i < casco.size(); i++) {
      const PONTO2& a = casco[i];
      const PONTO2& b = casco[(i + 1) % casco.size()];
      if ((a.l > l) == (b.l > l) && a.l != l) continue;
      const double c = a.l == b.l ? a.c : a.c + (l - a.l) * (b.c - a.c) / (b.l - a.l);
      c0 = std::min({c0, c, a.l == b.l ? b.c : c}), c1 = std::max({c1, c, a.l == b.l ? b.c : c});
    }
    for (int c = std::max(0, static_cast<int>(std::ceil(c0)));
         c <= std::min(nc - 1, static_cast<int>(std::floor(c1))); c++)
      folha.lin[l][c] = 1;
  }
  return folha;
}

void decidepelacobertura(const std::vector<std::array<LADOGRUPO, 2>>& lados,
                         std::vector<LEITURAGRUPO>& grupos) {
  constexpr double MINIMO = 0.5;  // covered weight for a side to count: half a cell
  // Below any group both of whose sides were seen: one side seen, then none (the phases' guess).
  constexpr double UMLADO = 1e-3, NENHUM = 1e-6;
  // The covered weight of a side whose two positions the part covers whole (emtorno): a side
  // with no dot is surer the more of it was seen, as both holes lost is rarer than one.
  constexpr double PLENO = 12.3;
  const auto visto = [](const LADOGRUPO& x) { return x.peso >= MINIMO; };
  const auto media = [](const LADOGRUPO& x) { return x.pontos / x.peso; };
  // The two levels, from the groups seen on both sides that differ: the side with the holes,
  // and the side without. Most sides of a part hold no dot at all, so the middle of the sides
  // seen (the median) is often 0 itself, and a side with no dot is no lower than it; the middle
  // of the two levels lies between them.
  double alto = 0, baixo = 0;
  int n = 0;
  std::vector<double> vistos;
  for (size_t j = 0; j < grupos.size() && j < lados.size(); j++) {
    const LADOGRUPO* l = lados[j].data();
    for (int s = 0; s < 2; s++)
      if (visto(l[s])) vistos.push_back(media(l[s]));
    if (!visto(l[0]) || !visto(l[1]) || media(l[0]) == media(l[1])) continue;
    alto += std::max(media(l[0]), media(l[1]));
    baixo += std::min(media(l[0]), media(l[1]));
    n++;
  }
  if (vistos.empty()) return;
  double meio;
  if (n > 0) {
    meio = (alto + baixo) / (2 * n);
  } else {
    std::nth_element(vistos.begin(), vistos.begin() + vistos.size() / 2, vistos.end());
    meio = vistos[vistos.size() / 2];
  }
  for (size_t j = 0; j < grupos.size() && j < lados.size(); j++) {
    const LADOGRUPO* l = lados[j].data();
    const bool v0 = visto(l[0]), v1 = visto(l[1]);
    const double a = v0 ? media(l[0]) : 0, b = v1 ? media(l[1]) : 0;
    LEITURAGRUPO& g = grupos[j];
    if (v0 && v1 && a != b) {
      g.bit = b > a;
      g.coef = std::abs(b - a) / std::sqrt((a + b) / std::min(l[0].peso, l[1].peso) + 1e-3);
    } else if (v0 != v1) {
      // One side: holes there (above the middle) give the bit; none there, its opposite (a
      // side at the middle holds none). Dots seen are surer than dots missing: a hole under
      // the content is lost, a hole is not made up.
      const double x = v1 ? b : a;
      g.bit = v1 == (x > meio);
      g.coef = x > meio ? 2 * UMLADO : UMLADO * std::min(1.0, (v1 ? l[1] : l[0]).peso / PLENO);
    } else {
      g.coef *= NENHUM;
    }
  }
}

namespace {

int modulo(long x, int n) { return static_cast<int>((x % n + n) % n); }

// The groups of the length header the phases read before the frame's (reading/leitura.h reads
// the frame's groups only).
constexpr int GRUPOSCABECALHO = 16;

// One read of the fold d. When the read ended, the part's place on the layout's tile, from
// where the fold put its corner, and its groups; when the tiling was found, where, and its
// offset from where a whole page has it, in pixels of the fold (desvl, desvc).
struct LEITURAFRAGMENTO {
  RESULTADO r;
  std::vector<LEITURAGRUPO> grupos;
  bool sincronizada = false;
  PONTO2 origem, eixol, eixoc;  // as LEITURA has them
  int desvl = 0, desvc = 0;
};

LEITURAFRAGMENTO leuma(const PONTOSFRAGMENTO& pf, const DOBRA& d, const PEDIDOLEITURA& p,
                       const RESULTADO& base) {
  const LEITURA l = leumavez(p, base, [&](RESULTADO&) {
    return IMAGEMLIDA{dobrada(pf.pontos, d), static_cast<double>(base.dpi)};
  });
  LEITURAFRAGMENTO feito;
  feito.r = l.r;
  feito.grupos = l.grupos;
  if (l.sincronizada) {
    feito.sincronizada = true;
    feito.origem = l.origem;
    feito.eixol = l.eixol;
    feito.eixoc = l.eixoc;
    feito.desvl = static_cast<int>(std::lround(l.origem.l - l.alvo.l));
    feito.desvc = static_cast<int>(std::lround(l.origem.c - l.alvo.c));
  }
  if (l.r.fase == FASE::FIM) {
    PARTE& parte = feito.r.parte;
    parte.lida = true;
    parte.linhas = pf.nl;
    parte.colunas = pf.nc;
    parte.topo = modulo(-d.dl - std::lround(l.origem.l), d.tl);
    parte.esquerda = modulo(-d.dc - std::lround(l.origem.c), d.tc);
    parte.copias = std::min(16.0, 4.0 * pf.nl * pf.nc / (static_cast<double>(d.tl) * d.tc));
  }
  return feito;
}

// The dots around a layout position at fold pixel p, over the cells the part covers alone: a
// Gaussian mean of one cell within two (as the phases smooth their signal), and the weight of
// the covered cells in it (0 when none is).
LADOGRUPO emtorno(const DOBRA& d, const PONTO2& p) {
  const int g = d.grade, pl = d.tl / g, pc = d.tc / g;
  const int i = std::min(modulo(std::lround(p.l), d.tl) / pl, g - 1);
  const int j = std::min(modulo(std::lround(p.c), d.tc) / pc, g - 1);
  LADOGRUPO x;
  for (int a = -2; a <= 2; a++)
    for (int b = -2; b <= 2; b++) {
      const size_t k = static_cast<size_t>(modulo(i + a, g)) * g + modulo(j + b, g);
      if (!d.cobertas[k]) continue;
      const double w = std::exp(-(a * a + b * b) / 2.0);
      x.pontos += w * d.pontos[k];
      x.peso += w;
    }
  return x;
}

// A fold's groups decided again from its dots over the cells the part covers alone
// (decidepelacobertura): the phases read an empty cell as one with no dot.
void pelacobertura(const DOBRA& d, const GEOMETRIA& geo, std::vector<LEITURAGRUPO>& grupos) {
  if (!geo.sincronizada) return;
  std::vector<std::array<LADOGRUPO, 2>> lados(grupos.size());
  for (size_t j = 0; j < grupos.size(); j++)
    for (int i = 0; i < 4; i++) {
      const LADOGRUPO x =
          emtorno(d, geo.posicao(4 * (GRUPOSCABECALHO + static_cast<int>(j)) + i, 0));
      lados[j][i % 2].pontos += x.pontos;
      lados[j][i % 2].peso += x.peso;
    }
  decidepelacobertura(lados, grupos);
}

// The part's look as a verified read placed it: each pixel at the profile's density turned as
// its dots were (about the part's centre), into the fold, and through the read's geometry onto
// the layout (which the read may have found turned a half turn), as pixels from the corner of a
// tile; the tile chosen so that the part's centre lies within the look's middle third. Only the
// sheet (folhadaparte) is looked at.
std::vector<uint8_t> feicaoda(const IMGGRY& fragmento, double dpiscan, int dpi,
                              const PONTOSFRAGMENTO& pf, const DOBRA& d,
                              const LEITURAFRAGMENTO& l, int tamperm) {
  const IMGGRY g = nadensidade(fragmento, dpiscan, dpi);
  const double det = l.eixol.l * l.eixoc.c - l.eixoc.l * l.eixol.c;
  if (g.nl() != pf.nl || g.nc() != pf.nc || !(std::fabs(det) > 1e-6)) return {};
  const int passol = d.tl / d.grade, passoc = d.tc / d.grade;
  const auto noleiaute = [&](double pl, double pc) {
    const PONTO2 q = pf.nafolha(PONTO2(pl, pc));
    const double fl = q.l - d.dl - l.origem.l, fc = q.c - d.dc - l.origem.c;
    // The layout's cell at fold offset (fl, fc): the geometry's steps inverted.
    const double i = (fl * l.eixoc.c - fc * l.eixoc.l) / det;
    const double j = (fc * l.eixol.l - fl * l.eixol.c) / det;
    return PONTO2(i * passol, j * passoc);
  };
  const PONTO2 meio = noleiaute(pf.nl / 2.0, pf.nc / 2.0);
  const double kl = std::floor(meio.l / d.tl - 0.5), kc = std::floor(meio.c / d.tc - 0.5);
  const PONTO2 zero = noleiaute(0, 0), l1 = noleiaute(1, 0), c1 = noleiaute(0, 1);
  const double celula = static_cast<double>(tamperm) / LADOFEICAO;
  return feicaodaparte(g, PONTO2(zero.l - kl * d.tl, zero.c - kc * d.tc),
                       PONTO2(l1.l - zero.l, l1.c - zero.c), PONTO2(c1.l - zero.l, c1.c - zero.c),
                       PONTO2(celula * passol, celula * passoc),
                       folhadaparte(pf.pontos, pf.nl, pf.nc, pf.giro, dpi));
}

}  // namespace

RESULTADO lefragmento(const IMGGRY& fragmento, double dpiscan, int semente, const SELO& selo,
                      const RESULTADO& base, std::vector<LEITURAGRUPO>* grupos,
                      std::vector<uint8_t>* feicao) {
  RESULTADO b = base;
  b.condicionamento = CONDICIONAMENTO::FRAGMENTO;
  b.dpiscan = dpiscan;
  b.fase = FASE::PONTOS;
  int tl = 0, tc = 0;
  ladrilhoem(b.dpi, tl, tc);
  RESULTADO melhor = b;
  const PERFIL* q = achaperfil(perfildoc(b.dpi).pics);
  PEDIDOLEITURA pedido;
  pedido.semente = semente;
  pedido.selo = selo;
  pedido.onde = true;
  PONTOSFRAGMENTO pf;
  if (!achapontos(fragmento, dpiscan, b.dpi, tl / q->tamgrade, tc / q->tamgrade, pf)) return melhor;
  // Two starts of the fold, half a tile apart: where the tiling falls in the fold can put it
  // where the phases do not find it. From each, the offset found is rolled into place until a
  // read finds it there (the alignment of each read differs a little, so it may take more
  // than one roll). When no read synchronised, the fold is made again at the turns a step of
  // the estimate's either side (GIROSFRAGMENTO): whether the phases synchronise a part's fold
  // turns on less than the estimate can tell (a top half turned 0.5 degrees synchronised at
  // 0.45 and 0.55, not at 0.5). A read that does not synchronise makes no frame check; the
  // reads that do are held to LEITURASFRAGMENTO checks in all, two each.
  int verificacoes = 0;
  bool sincronizou = false;
  const PONTOSFRAGMENTO estimado = pf;
  for (int passo = 0; passo < GIROSFRAGMENTO && !sincronizou; passo++) {
    pf = girado(estimado, (passo + 1) / 2 * (passo % 2 ? -PASSOGIRO : PASSOGIRO));
    for (int inicio = 0; inicio < 2; inicio++) {
      int dl = inicio * tl / 2, dc = inicio * tc / 2;
      for (int rolagem = 0; rolagem < ROLAGENSFRAGMENTO; rolagem++) {
        if (verificacoes + 2 > LEITURASFRAGMENTO) return melhor;
        const DOBRA d{tl, tc, dl, dc, q->tamgrade, {}, {}};
        // What the part covers is worked out in the read's child, and only when its check
        // fails: a part that reads as it did costs what it did.
        pedido.pondera = [&pf, d](const GEOMETRIA& geo, std::vector<LEITURAGRUPO>& g) {
          pelacobertura(dobra(pf, d.tl, d.tc, d.dl, d.dc, d.grade), geo, g);
        };
        const LEITURAFRAGMENTO l = leuma(pf, d, pedido, b);
        if (l.r.veredito == VEREDITO::VERIFICADO) {
          if (feicao) *feicao = feicaoda(fragmento, dpiscan, b.dpi, pf, d, l, q->tamperm);
          return l.r;
        }
        if (l.r.fase > melhor.fase) melhor = l.r;
        if (grupos && !l.grupos.empty()) {
          *grupos = l.grupos;
          // The look where this read placed the part, for a pool that verifies to compare.
          if (feicao) *feicao = feicaoda(fragmento, dpiscan, b.dpi, pf, d, l, q->tamperm);
        }
        if (!l.sincronizada) break;
        sincronizou = true;
        verificacoes += 2;
        if (rolagem > 0 && std::abs(l.desvl) <= 8 && std::abs(l.desvc) <= 8) break;
        dl += l.desvl;
        dc += l.desvc;
      }
    }
  }
  return melhor;
}
