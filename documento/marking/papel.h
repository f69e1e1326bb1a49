// Whether a marked page is expected to survive paper: the page goes through the print-and-scan
// model (paper/impressao.h) at a typical office setting, and the scan is read back as
// releitura reads a rendering. The model prints on a 600 dpi laser with some toner spread and
// scans at the profile's own density, blurred, noisy and turned half a degree, which is the
// image verify makes of a 300 dpi scan once it has brought it to that density.
// sign's figures on 246 pages of six Debian manuals: every page the model passed read after
// ghostscript's 600 dpi print and printscan's typical setting (bench/manuais_bench.sh). A page that
// reads on its rendering but not through the model is one an ordinary print is likely to lose.
#pragma once

#include "core/imagens.h"
#include "core/vetorbit.h"
#include "marking/marcacao.h"
#include "marking/releitura.h"

// The marked page (1-bit, at the profile's density) printed and scanned by the model with its
// own noise seed (the page's, so that runs repeat), read back against embutido as releitura
// reads it; lida: how its rendering read back (a page that needed its own dots painted over
// needs it printed too).
RELEITURA releituraimpressa(const IMGBIN& marcada, const VETORBIT& embutido, const ESQUEMA& e,
                            bool bitsplanos, unsigned semente, CONDICIONAMENTO lida);

// The model's scan of the page alone, for tests and the benchmark.
IMGGRY impressaesimulada(const IMGBIN& marcada, int dpi, unsigned semente);
