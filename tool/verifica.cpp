/*
 * Runs the three alignment phases in order, each consuming the previous one's output, and ends
 * with bit extraction. verifica and verificagrupos share alinha and differ only in the extraction
 * called and in whether the phase counter and GEOMETRIA are passed.
 */
#include "verifica.h"

#include <cstdio>

#include "escala.h"
#include "extracao.h"
#include "pontosisolados.h"
#include "sincronizacao.h"

// Both the auto-correlation and the cross-correlation checks compare their coefficients against
// this threshold.
const double mincorr = 0.08;

namespace {

const char* const BANNERS[4] = {
    "<<Extraindo pontos isolados e redimensionando para tamanho canonico...>>",
    "<<Fazendo auto-correlacao e corrigindo rotacao pequena e escala...>>",
    "<<Fazendo correlacao-cruzada e corrigindo translacao e rotacao>45graus...>>",
    "<<Extraindo bits...>>"};

// Phases one to three: the aligned dots, the drawn positions and the tiling offset.
IMGFLT alinha(IMGGRY& scan, int semente, VETOR<PONTOI2>& posicoes, SINCRONIA& s, int* fase,
              GEOMETRIA* geo) {
  int nenhuma = 0;
  // f aliases the caller's counter, or a local one when fase is null, so the phase steps below
  // need no null test.
  int& f = fase ? *fase : nenhuma;
  IMGBIN mascara;
  IMGFLT canonflt;
  // Each phase number is set before that phase runs, so a run that stops leaves fase naming the
  // phase it was in.
  f = 1;
  std::puts(BANNERS[0]);
  extraipontos(scan, mascara, canonflt, geo);
  // Releasing the image here frees its memory for the correlations that follow.
  scan = IMGGRY();  // the later phases work on the dots alone
  f = 2;
  std::puts(BANNERS[1]);
  IMGFLT alinhada = corrigeescala(canonflt, mascara, geo);
  canonflt = IMGFLT();  // not needed past here: room for the correlations
  f = 3;
  std::puts(BANNERS[2]);
  s = sincroniza(alinhada, semente, posicoes, geo);
  // Phase 4, extraction, is run by the caller on the aligned image returned here.
  f = 4;
  std::puts(BANNERS[3]);
  return alinhada;
}

}  // namespace

VETORBIT verifica(IMGGRY scan, int semente) {
  VETOR<PONTOI2> posicoes;
  SINCRONIA s;
  const IMGFLT alinhada = alinha(scan, semente, posicoes, s, nullptr, nullptr);
  // Extraction uses the turned alinhada together with the positions and offset from
  // synchronisation.
  return extraibits(alinhada, posicoes, s);
}

std::vector<LEITURAGRUPO> verificagrupos(IMGGRY scan, int semente, int n, int* fase,
                                         GEOMETRIA* geo) {
  VETOR<PONTOI2> posicoes;
  SINCRONIA s;
  const IMGFLT alinhada = alinha(scan, semente, posicoes, s, fase, geo);
  // n is passed straight to extraigrupos, and fase and geo keep whatever the phases recorded.
  return extraigrupos(alinhada, posicoes, s, n);
}
