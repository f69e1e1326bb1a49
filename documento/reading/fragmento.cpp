#include "reading/fragmento.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "detectafuros.h"
#include "isolation/fita.h"
#include "isolation/isolamento.h"
#include "files/paginas.h"
#include "perfil.h"
#include "frame/perfis.h"
#include "proc/componentes.h"
#include "proc/folhas.h"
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

// The fragment's dots at the profile's density, turned back onto the layout's pitch: found once
// for all the reads of a part, in a child of their own (the detector is library code that may
// stop the process). False when the child handed nothing back.
struct PONTOSFRAGMENTO {
  std::vector<PONTO2> pontos;
  int nl = 0, nc = 0;  // the part's size at the profile's density
};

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
        const double giro = estimagiro(v, ml, mc, passol, passoc);
        FITA f;
        f.poe(static_cast<int32_t>(g.nl())).poe(static_cast<int32_t>(g.nc()));
        f.poe(static_cast<uint64_t>(v.size()));
        const GIRO gira(giro, ml, mc);
        for (const PONTO2& p : v) f.poe(gira(p));
        return f.bytes();
      },
      [&](int, const TAREFAFEITA& t) {
        if (!t.ok) return;
        FITA f(t.dados);
        int32_t nl = 0, nc = 0;
        uint64_t n = 0;
        if (!f.tira(nl) || !f.tira(nc) || !f.tira(n) || n > t.dados.size() / sizeof(PONTO2))
          return;
        saida.nl = nl;
        saida.nc = nc;
        saida.pontos.resize(n);
        for (PONTO2& p : saida.pontos) f.tira(p);
        ok = f.ok() && f.acabou();
      },
      1, LIMITES{600, 900, LIMITES().memoria});
  return ok;
}

// A page of two tiles each way with the dots folded into it, the fold starting at (dl, dc):
// each dot drawn as a 2 x 2 black square on paper, in all four tiles.
IMGGRY dobrada(const std::vector<PONTO2>& pontos, int tl, int tc, int dl, int dc) {
  IMGGRY s(2 * tl, 2 * tc, 245);
  for (const PONTO2& p : pontos) {
    const int l = ((static_cast<int>(std::lround(p.l)) - dl) % tl + tl) % tl;
    const int c = ((static_cast<int>(std::lround(p.c)) - dc) % tc + tc) % tc;
    for (int k = 0; k < 4; k++)
      for (int u = 0; u < 2; u++)
        for (int v = 0; v < 2; v++)
          s.lin[(l + (k / 2) * tl + u) % (2 * tl)][(c + (k % 2) * tc + v) % (2 * tc)] = 25;
  }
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

namespace {

int modulo(long x, int n) { return static_cast<int>((x % n + n) % n); }

// One read of the fold started at (dl, dc). When the read ended, the part's place on the
// layout's tile, from where the fold put its corner; when the tiling was found, its offset
// from where a whole page has it, in pixels of the fold (desvl, desvc).
struct LEITURAFRAGMENTO {
  RESULTADO r;
  bool sincronizada = false;
  int desvl = 0, desvc = 0;
};

LEITURAFRAGMENTO leuma(const PONTOSFRAGMENTO& pf, int dl, int dc, const PEDIDOLEITURA& p,
                       const RESULTADO& base) {
  int tl = 0, tc = 0;
  ladrilhoem(base.dpi, tl, tc);
  const LEITURA l = leumavez(p, base, [&](RESULTADO&) {
    return IMAGEMLIDA{dobrada(pf.pontos, tl, tc, dl, dc), static_cast<double>(base.dpi)};
  });
  LEITURAFRAGMENTO feito;
  feito.r = l.r;
  if (l.sincronizada) {
    feito.sincronizada = true;
    feito.desvl = static_cast<int>(std::lround(l.origem.l - l.alvo.l));
    feito.desvc = static_cast<int>(std::lround(l.origem.c - l.alvo.c));
  }
  if (l.r.fase == FASE::FIM) {
    PARTE& parte = feito.r.parte;
    parte.lida = true;
    parte.linhas = pf.nl;
    parte.colunas = pf.nc;
    parte.topo = modulo(-dl - std::lround(l.origem.l), tl);
    parte.esquerda = modulo(-dc - std::lround(l.origem.c), tc);
    parte.copias = std::min(16.0, 4.0 * pf.nl * pf.nc / (static_cast<double>(tl) * tc));
  }
  return feito;
}

}  // namespace

RESULTADO lefragmento(const IMGGRY& fragmento, double dpiscan, int semente, const SELO& selo,
                      const RESULTADO& base) {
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
  // than one roll).
  for (int inicio = 0; inicio < 2; inicio++) {
    int dl = inicio * tl / 2, dc = inicio * tc / 2;
    for (int rolagem = 0; rolagem < LEITURASFRAGMENTO / 2; rolagem++) {
      const LEITURAFRAGMENTO l = leuma(pf, dl, dc, pedido, b);
      if (l.r.veredito == VEREDITO::VERIFICADO) return l.r;
      if (l.r.fase > melhor.fase) melhor = l.r;
      if (!l.sincronizada || (rolagem > 0 && std::abs(l.desvl) <= 8 && std::abs(l.desvc) <= 8))
        break;
      dl += l.desvl;
      dc += l.desvc;
    }
  }
  return melhor;
}
