// The rungs of the conditioning ladder (reading/escada.h): a page not verified as scanned is read
// again conditioned, and the first verified read is kept. Only a verified frame is ever reported, so a rung cannot turn a
// wrong payload into a reported one. Past the read as scanned, the page is diagnosed and the
// rungs whose symptom it shows are tried first, then the rung tried on every page (its own
// dots painted over), then the others, each in table order. The
// diagnosis is left out of the first read, which most pages pass. A rung that squares works on
// the capture as it came, before it is brought to the document's density. Each symptom also has
// the words a report uses for it: what the scan shows, and what to do about it.
#pragma once

#include <vector>

#include "core/imagens.h"
#include "proc/diagnostico.h"
#include "reading/resultado.h"

struct DEGRAU {
  CONDICIONAMENTO condicionamento;  // its name in records (nomedocondicionamento)
  bool quadra;
  IMGGRY (*condiciona)(const IMGGRY&, int dpidoc, const DIAGNOSTICO&);
  bool (*sintoma)(const DIAGNOSTICO&);
  const char* queixa;   // the symptom in words: "the light is uneven"
  const char* remedio;  // what to try: "scan with the lid closed ..."
  bool geral = false;   // its symptom is no measure: tried after the rungs of a measured one
  bool binaria = false; // reads the page in black and white: the shades of a second, fainter
                        // mark laid over the first are gone from its groups
};

extern const DEGRAU DEGRAUS[];
extern const int NDEGRAUS;

// The rung that conditions the page as c does.
int degraude(CONDICIONAMENTO c);

// The rungs after the first: those with a symptom measured in d, the general one, the rest.
std::vector<int> ordemdaescada(const DIAGNOSTICO& d);

// Toner smeared grey around the marks: a worn printer's heavy toner.
bool manchada(const DIAGNOSTICO& d);

// A desk or a lid: the image's frame well darker than its paper.
bool moldurada(const DIAGNOSTICO& d);
