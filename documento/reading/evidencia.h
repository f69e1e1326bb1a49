// The picture of one read, for the report and the overlays: the page as it was read, reduced,
// and what the read found there, in the page's own pixels. The child that reads the page makes
// it and hands it back with the page's record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/imagens.h"
#include "extracao.h"
#include "isolation/fita.h"
#include "geometria.h"
#include "proc/diagnostico.h"

// What a mark in the picture is. Each has one style (estilodo), drawn the same in both renderings.
enum class TRACO : uint8_t {
  PONTO,      // a dot the read found and used
  FORA,       // a stray dot, outside the regions where dots are dense, which the read left out
  SINCRONIA,  // where a synchronisation group should have a hole
  FORTE,      // where a payload group should have a hole; the group read surely (coef >= 0.5)
  MEDIO,      // ... less surely (0.25 to 0.5)
  FRACO,      // ... weakly (below 0.25: the decoder treats its byte as an erasure)
  CORRIGIDO,  // ... in a byte the code corrected
  QUANTOS,    // none: the bound (isolation/enumeracao.h)
};
constexpr int NTRACOS = static_cast<int>(TRACO::QUANTOS);

struct ESTILO {
  TRACO traco;
  uint8_t r, g, b;
  double raio;        // in pixels of a 200 dpi page; scaled with the page
  double opacidade;   // 0 to 1
  const char* legenda;
};
const ESTILO& estilodo(TRACO t);

struct MARCA {
  float l, c;
  TRACO traco;
};

struct SEGMENTO {
  float l0, c0, l1, c1;
};

struct EVIDENCIA {
  int nl = 0, nc = 0;     // the page as read, in pixels
  double dpi = 200;       // its density
  IMGGRY reduzida;        // the page reduced, until finaliza encodes it
  std::string fundo;      // the page reduced, as a JPEG
  int fundonl = 0, fundonc = 0;
  std::string sobreposicao;  // the picture with the marks drawn, as a PNG, when asked for
  std::vector<MARCA> marcas;   // dots first, then the layout's positions
  std::vector<SEGMENTO> grade;  // the edges of the 2 x 2 tiles as aligned
  int fase = 0;                 // last phase reached, 1 to 4
  double coefauto[4] = {0, 0, 0, 0}, coefcruz[4] = {0, 0, 0, 0};
  bool alinhada = false, sincronizada = false;
  int pontos = 0, fora = 0;        // dots found, and of them those left out
  double coefmedio = 0, coefminimo = 0;  // over the payload groups read
  int grupos = 0;
  int paridade = 0;                     // parity bytes of the frame decoded (0 when none)
  std::vector<int> corrigidos;          // bytes the code corrected
  bool diagnosticada = false;
  DIAGNOSTICO diagnostico;
};

// Starts the picture of a read of pagina (at dpi): its size and its reduced copy.
EVIDENCIA comecaevidencia(const IMGGRY& pagina, double dpi);

// Adds what the read found: the dots and coefficients in geo, and, when the groups were read,
// the positions of every hole the layout asks for (the payload groups' by their reading, the
// synchronisation groups' from the seed), marked by how surely each group read and whether the
// code corrected its byte (corrigidos, byte indices of the frame).
void anota(EVIDENCIA& e, const GEOMETRIA& geo, const std::vector<LEITURAGRUPO>& grupos,
           const std::vector<int>& corrigidos, int semente);

// Encodes the reduced page as a JPEG, and the picture as a PNG when sobrepoe; may stop the
// process when an image cannot be written, so the caller must hold its record by then.
void finaliza(EVIDENCIA& e, bool sobrepoe);

// The picture at the reduced size (before finaliza): the page in grey and the marks in colour.
IMGCOR pinta(const EVIDENCIA& e);

// The picture as a field of a child's record (isolation/campos.h): tira refuses one whose sizes or
// marks no read makes.
void poe(FITA& f, const EVIDENCIA& e);
bool tira(FITA& f, EVIDENCIA& e);
