// A page that did not verify whole, read again as parts: its halves (left, right, top, bottom),
// then, when they gave one mark only, its quarters, each as a part of a page
// (reading/fragmento.h) at the density the page was read at. A page joined from two copies
// (the left half of one beside the right half of another) verifies as neither whole, but each of
// its halves carries a whole tile of one copy's layout and reads alone. Only verified reads are
// kept: each names the part it was read from (RESULTADO::parte, and METADE below).
#pragma once

#include <functional>
#include <vector>

#include "core/imagens.h"
#include "frame/selo.h"
#include "reading/fragmento.h"
#include "reading/resultado.h"

// The parts, as fractions of the page: top, left, height, width.
struct METADE {
  double topo, esquerda, altura, largura;
};
constexpr METADE METADES[] = {
    {0, 0, 1, 0.5},     {0, 0.5, 1, 0.5},     {0, 0, 0.5, 1},     {0.5, 0, 0.5, 1},
    {0, 0, 0.5, 0.5},   {0, 0.5, 0.5, 0.5},   {0.5, 0, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5},
};
constexpr int NMETADES = 4;  // the first four are the halves
constexpr int NPARTESDAPAGINA = static_cast<int>(sizeof(METADES) / sizeof(METADES[0]));
// The most frame checks the parts of one page make, which the false-match bound counts.
constexpr int LEITURASMETADES = NPARTESDAPAGINA * LEITURASFRAGMENTO;

// A part read: which (an index into METADES) and its verified read.
struct PARTELIDA {
  int qual = 0;
  RESULTADO r;
};
template <class F, class R>
CAMPOSDE<R, PARTELIDA> campos(F& f, R& p) {
  f(p.qual, p.r);
}

using LEPARTE = std::function<RESULTADO(const IMGGRY&, double, int, const SELO&, const RESULTADO&)>;

// The verified reads of pagina's parts (at its density dpiscan), the profile base.dpi; le reads
// one part (lefragmento, unless a test counts them).
std::vector<PARTELIDA> lemetades(const IMGGRY& pagina, double dpiscan, int semente,
                                 const SELO& selo, const RESULTADO& base,
                                 const LEPARTE& le = LEPARTE());
