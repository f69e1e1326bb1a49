// Pages whose own content hides a mark's layout (samples/paginasdificeis.ps), as one-page PDFs
// that ghostscript draws: toc, index, dense, lines, and small on a sheet of a given size.
#pragma once

#include <string>

#include "apoio.h"
#include "pares.h"

// The page nome as d/nome.pdf; a small sheet's size in points (0: the page's own, A4).
inline std::string paginadificil(const DIRTEMP& d, const std::string& nome, int largura = 0,
                                 int altura = 0) {
  const std::string pdf = d / (nome + ".pdf");
  std::string folha;
  if (largura > 0)
    folha = " -dDEVICEWIDTHPOINTS=" + std::to_string(largura) +
            " -dDEVICEHEIGHTPOINTS=" + std::to_string(altura) + " -dFIXEDMEDIA";
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPagina=" + nome + folha +
           " -sOutputFile=" + pdf + " " + MORVIA_SOURCE_DIR + "/samples/paginasdificeis.ps",
       d);
  return pdf;
}
