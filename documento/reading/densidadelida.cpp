#include "reading/densidadelida.h"

#include <algorithm>
#include <cmath>

#include "proc/folhas.h"

namespace {

constexpr double MAIORFOLHA = 17;  // inches: no scanner's platen is longer (A3 is 16.5)

bool proximo(double a, double b, double tolerancia) {
  return std::fabs(a - b) <= tolerancia * std::max(a, b);
}

// Whether a recorded density fits an image of nl x nc pixels.
bool concorda(double dpi, int nl, int nc) {
  const double longo = std::max(nl, nc) / dpi;
  return dpi > 0 && longo <= MAIORFOLHA;
}

// The density that a page of nl x nc pixels has as a letter or A4 sheet, in either orientation,
// when one of them fits within 3 %; 0 otherwise.
double pelotamanho(int nl, int nc) {
  const double longo = std::max(nl, nc), curto = std::min(nl, nc);
  for (const FOLHAPAPEL& f : FOLHAS) {
    const double a = longo / f.longo, b = curto / f.curto;
    if (proximo(a, b, TOLERANCIAFOLHA)) return (a + b) / 2;
  }
  return 0;
}

// What phones, viewers and editors record whatever the image holds.
bool marcadordelugar(double registrada) { return registrada == 72 || registrada == 96; }

}  // namespace

DENSIDADELIDA densidadelida(double dada, double registrada, const IMGGRY& g, bool renderizada,
                            int perfil) {
  DENSIDADELIDA d;
  const bool gravada = concorda(registrada, g.nl(), g.nc());
  d.camera = registrada > 0 && !gravada;
  if (dada > 0) {
    d.dpi = dada;
    d.origem = ORIGEMDPI::DADA;
  } else if (gravada) {
    d.dpi = registrada;
    d.origem = ORIGEMDPI::ARQUIVO;
  } else {
    d.dpi = pelotamanho(g.nl(), g.nc());
    d.origem = d.dpi > 0 ? ORIGEMDPI::FOLHA : ORIGEMDPI::NENHUMA;
  }
  d.parte = dada > 0 || gravada ? d.dpi : renderizada ? perfil : 0;
  d.origemdaparte = dada > 0 ? ORIGEMDPI::DADA : ORIGEMDPI::ARQUIVO;
  if (renderizada) d.origem = ORIGEMDPI::ARQUIVO;
  d.sabida = dada > 0 || (d.origem == ORIGEMDPI::ARQUIVO && !marcadordelugar(registrada));
  return d;
}
