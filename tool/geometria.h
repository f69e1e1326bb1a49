// Where a read found things, for a picture of it: the scan's dots, how the aligned grid was
// resampled from them and turned, and the coefficients the phases measured. The phases fill it
// as they run, so a read that stops keeps what it had reached.
#pragma once

#include <vector>

#include "core/imagens.h"
#include "core/tipos.h"
#include "core/vetor.h"
#include "sincronizacao.h"

struct GEOMETRIA {
  int nl = 0, nc = 0;  // the scan's size
  int tamperm = 0, tamgrade = 0;
  // Phase 1: the dots detected (one pixel each), and whether each fell outside the regions where
  // dots are dense, which the later phases leave out (stray dots: punctuation, specks).
  std::vector<PONTOI2> pontos;
  std::vector<bool> fora;
  // Phase 2: the canonical quadrilateral the aligned grid was resampled from (upper-left,
  // upper-right, lower-left, lower-right), and the auto-correlation coefficients.
  bool alinhada = false;
  PONTO2 cantos[4];
  double coefauto[4] = {0, 0, 0, 0};
  // Phase 3: quarter turns (anticlockwise) the aligned image took to synchronise, the tiling
  // offset, the drawn positions, and the cross-correlation coefficients of that orientation.
  bool sincronizada = false;
  int giros = 0;
  SINCRONIA s;
  VETOR<PONTOI2> posicoes;
  double coefcruz[4] = {0, 0, 0, 0};

  // The scan position of storage position (l, c) of the aligned image as synchronised.
  PONTO2 noscan(double l, double c) const;
  // The scan position of copy k (0 to 3, quadrant order) of position i of the layout.
  PONTO2 posicao(int i, int k) const;
};

// Records the dots of phase 1 and which of them the mask of dense regions left out.
void anotapontos(GEOMETRIA& g, const IMGBIN& pontos, const IMGBIN& mascara);

// Whether position k (0 to 3) of a group whose bit is b holds a hole: sign leaves the pattern
// b, 1-b, b, 1-b of "no hole" marks.
inline bool temfuro(bool b, int k) { return (k % 2 == 1) == b; }

// The bits of the synchronisation groups the seed draws, in group order (ngrsinc of them).
std::vector<bool> bitsdesincronia(int semente);
