// A capture squared to its sheet: the page of a photograph, or of a scan under a lifted lid,
// found by its edges, its sheet told by its proportions (or named), and warped to that sheet at
// the document's density.
#pragma once

#include <string>

#include "core/imagens.h"
#include "proc/achapagina.h"

struct QUADRATURA {
  IMGGRY pagina;       // the sheet at the document's density; empty when no page was found
  double dpi = 0;      // the capture's pixels per inch on the page
  ACHADO achado = ACHADO::NENHUMA;  // PAGINA, or why there is no page
};

// folha: a name in FOLHAS (proc/folhas.h), or empty to take the sheet whose proportions are
// closest to the page's.
QUADRATURA quadra(const IMGGRY& captura, int dpidoc, const std::string& folha);
