// The page's own dots: dots the detector finds that belong to the content (the remnants of thin
// strokes after printing, dotted leaders and rules, halftone screens), told from the mark's by
// their spacing. The layout never puts two holes closer than 5 cells apart (the exclusion square
// drawn around each position), about 16 pixels at the profile's density on a letter or A4 page;
// content dots come in rows and clusters much closer than that. So:
//
//   a dot is content when another dot lies within raio pixels of it (raio below the layout's
//   least spacing);
//
// and each content dot is painted over with the paper around it, so that the unchanged reader
// sees only the isolated dots.
#pragma once

#include "core/imagens.h"

struct CONTEUDO {
  IMGGRY pagina;     // the page with the content dots painted over
  int pontos = 0;    // dots found
  int conteudo = 0;  // of them, with a neighbour within raio
};

CONTEUDO semconteudo(const IMGGRY& g, double raio);

// The radius the ladder and sign's read-back use: below the least spacing of the layout's holes
// (5 cells, 16.5 pixels across a letter page), at the spacing of dotted leaders (12 pixels in the
// manuals measured, 4.4 points), above that of stroke remnants (3 to 8). Over five Debian
// manuals (bench/manuais_bench.sh), 12 and 12.5 mark and read the most pages; 10 misses leaders
// on the rendered file, and 13 loses a printed page whose mark dots crowd.
constexpr double RAIOCONTEUDO = 12;
