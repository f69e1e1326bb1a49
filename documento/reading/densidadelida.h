// The density a page is read at, and where it came from: the one place its rules are. Given
// (--scan-dpi) it is taken as it is; recorded by the file, when it fits the image (a phone or an
// app records 72 or 96 dpi whatever it captured, which would make a photo a sheet several feet
// long); else guessed from a letter or A4 sheet the image's size fits; else none. A page rendered
// from a PDF says "file" whatever it is read at. Known for sure is a density given, or recorded
// and no placeholder (72 or 96): only then does it overrule the dots' own lattice
// (reading/malha.h). A part of a page shows no sheet to guess from: it is read at a density
// given or recorded, or at the profile it was rendered at.
#pragma once

#include "core/imagens.h"
#include "reading/resultado.h"

struct DENSIDADELIDA {
  double dpi = 0;  // the density the page is read at; 0 when none is known
  ORIGEMDPI origem = ORIGEMDPI::NENHUMA;
  bool sabida = false;  // known for sure
  bool camera = false;  // the file records a density that does not fit the image (a phone's)
  double parte = 0;     // the density a part of a page is read at; 0 when none
  ORIGEMDPI origemdaparte = ORIGEMDPI::NENHUMA;
};

// The density of the image g: given (0 when not), recorded by its file (0 for none), or rendered
// from a PDF at the profile perfil.
DENSIDADELIDA densidadelida(double dada, double registrada, const IMGGRY& g, bool renderizada,
                            int perfil);
