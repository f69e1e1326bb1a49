#include "geometria.h"

#include <cmath>

#include "geraperm.h"
#include "perfil.h"

PONTO2 GEOMETRIA::noscan(double l, double c) const {
  // Undo the quarter turns: one turn takes storage (l, c) of a side-n image to (n-1-c, l).
  const int lado = tamperm + tamperm / 16, h = tamperm / 32;
  for (int k = 0; k < giros; k++) {
    const double l0 = c, c0 = lado - 1 - l;
    l = l0;
    c = c0;
  }
  // The aligned grid's (u, v) sampled the canonical quadrilateral bilinearly.
  const double t = 1.0 / (tamperm - 1), u = (l - h) * t, v = (c - h) * t;
  const PONTO2 &ul = cantos[0], &ur = cantos[1], &dl = cantos[2], &dr = cantos[3];
  const double el = ul.l + u * (dl.l - ul.l), ec = ul.c + u * (dl.c - ul.c);
  const double fl = ur.l + u * (dr.l - ur.l), fc = ur.c + u * (dr.c - ur.c);
  const double ql = el + v * (fl - el), qc = ec + v * (fc - ec);
  // The canonical square scaled the scan's rows and columns independently.
  return PONTO2(ql * nl / tamperm, qc * nc / tamperm);
}

PONTO2 GEOMETRIA::posicao(int i, int k) const {
  const PONTOI2& p = posicoes(i);
  return noscan(p.l + s.linic + (k / 2) * tamgrade, p.c + s.cinic + (k % 2) * tamgrade);
}

void anotapontos(GEOMETRIA& g, const IMGBIN& pontos, const IMGBIN& mascara) {
  g.nl = pontos.nl();
  g.nc = pontos.nc();
  g.tamperm = mascara.nl();
  g.tamgrade = g.tamperm / 2;
  g.pontos.clear();
  g.fora.clear();
  // The same rounding that scattered each dot into the canonical square.
  const double fl = static_cast<double>(mascara.nl()) / pontos.nl();
  const double fc = static_cast<double>(mascara.nc()) / pontos.nc();
  cadapreto(pontos, [&](int r, int c) {
    const int a = static_cast<int>(std::floor(fl * r + 0.5)),
              b = static_cast<int>(std::floor(fc * c + 0.5));
    g.pontos.emplace_back(r, c);
    g.fora.push_back(!mascara.dentro(a, b) || mascara.pega(a, b));
  });
}

std::vector<bool> bitsdesincronia(int semente) {
  VETOR<PONTOI2> posicoes;
  geraperm(posicoes, semente);
  std::vector<bool> bits;
  for (int g = 0; g < ngrupos; g++) {
    const bool b = bitgrupo();
    if (g >= ngrdados) bits.push_back(b);
  }
  return bits;
}
