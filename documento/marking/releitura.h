// Reading a freshly marked page back, as verify would read a perfect scan of it: nothing is
// called marked that does not read back, and a page that already carries a mark is found
// before a second one ruins both. The reads are verify's own (reading/escada.h): the page as it
// is, then through the ladder's rung that paints the page's own dots over. The ladder's other
// rungs mend what scanning does (a photographed sheet, uneven light, noise, blur), which a
// rendering does not have.
#pragma once

#include <string>
#include <vector>

#include "core/imagens.h"
#include "core/vetorbit.h"
#include "reading/resultado.h"
#include "frame/selo.h"

struct RELEITURA {
  RESULTADO r;           // the verdict verify would give
  int erros = 0;         // frame bytes read wrong (against what was embedded, when known)
  int corrigiveis = 0;   // the most the frame's code corrects
  double coefmedio = 0;  // mean correlation of the groups with their expected pattern
  double coefminimo = 0; // the weakest group's
};

// Reads the page's frame (a page at the document's density) with the layout of semente at the
// profile of dpi, each read in a child process of its own. embutido is what was embedded
// (16-bit header then the frame or the plain bits), or empty to read a frame of the profile's
// size; plain bits are verified when they read back exactly. desde CONTEUDO skips the read of
// the page as it is.
RELEITURA relepagina(const IMGGRY& pagina, int dpi, int semente, const SELO& selo,
                     const VETORBIT& embutido, bool bitsplanos,
                     CONDICIONAMENTO desde = CONDICIONAMENTO::NENHUM);
