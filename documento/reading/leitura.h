// One read of one page image: the only place a page is read. The image is made and read in a
// child process of its own (the library's phases end the process on a fatal report, and a page
// may take all the memory or time it is given), by the unchanged phases at the profile's
// layout, and its frame judged with the layout's proof (reading/julgamento.h). How the child
// ended is mapped to the record here and nowhere else: a phase that stopped gives "no mark"
// with the phase reached; a kill, a limit or a lost record gives "error".
//
// verify's ladder, the reader of a part of a page and sign's read-back all call leumavez.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/imagens.h"
#include "extracao.h"
#include "frame/selo.h"
#include "isolation/isolamento.h"
#include "reading/evidencia.h"
#include "reading/metades.h"
#include "reading/resultado.h"

// What a read is asked.
struct GEOMETRIA;

struct PEDIDOLEITURA {
  int semente = 7;
  SELO selo;
  int grupos = 0;     // groups to read: 0 for the profile's whole frame, judged in the child;
                      // any other count is read and handed back unjudged (plain bits)
  bool foto = false;  // make the picture of the read (reading/evidencia.h)
  bool onde = false;  // find where the tiling lies (LEITURA::origem and alvo)
  bool feicao = false;  // a verified read: take the page's look (reading/feicao.h)
  // When given, and a judged frame's check failed: decides the frame's groups again (bits and
  // how sure each is, in order) from where the read found them, and the frame is judged once
  // more with those; how sure each is chooses the bytes the code erases. Called in the child.
  std::function<void(const GEOMETRIA&, std::vector<LEITURAGRUPO>&)> pondera;
};

// The image a read works on, made in the child from what the caller holds: the page as it came,
// conditioned, squared or folded. An empty image ends the read before any phase with the
// record as the maker left it (its reason set).
struct IMAGEMLIDA {
  IMGGRY g;
  double dpi = 0;  // its density, for the picture
  IMGGRY vista;    // when asked for the page's look: g before conditioning (its size), if kept
};
using FAZIMAGEM = std::function<IMAGEMLIDA(RESULTADO&)>;

// What one read found.
struct LEITURA {
  RESULTADO r;                       // the verdict
  std::vector<LEITURAGRUPO> grupos;  // the groups as read, when the read got that far (as
                                     // decided again, when they were: PEDIDOLEITURA::pondera;
                                     // a page the ladder verified in black and white: as
                                     // scanned, reading/escada.h)
  // When asked, where the layout's tiling was found: the origin of its 2 x 2 tiling in the image
  // read, and where a whole page's read finds it (the aligned grid's margin) mapped into the
  // same image.
  // Also the image's step along each of the layout's axes, a cell down (eixol) and a cell
  // across (eixoc): which way the layout lies in it (a read may find it turned).
  bool sincronizada = false;
  PONTO2 origem, alvo, eixol, eixoc;
  std::shared_ptr<EVIDENCIA> foto;  // when asked, and the read got as far as the image
  std::vector<uint8_t> feicao;      // when asked, of a verified read: the page's look read (of a
                                    // part not verified: where its groups' read placed it)
  std::vector<PARTELIDA> partes;    // a page whose check failed: its parts that verified
                                    // (reading/metades.h)
};

// Reads the image imagem(r) makes, r starting as base at the profile base.dpi, in a child with
// the page limits. Up to two frame checks: the groups as read, then decided again (pondera).
LEITURA leumavez(const PEDIDOLEITURA& p, const RESULTADO& base, const FAZIMAGEM& imagem);

// A read as the bytes a child hands back, and the only receiver of them: the read the child
// handed back (its hook's, when a phase stopped it: the gist of the library's report, in
// English, is then its detail), or base as an error saying how the child ended.
std::string registro(const LEITURA& l);
LEITURA recebe(const TAREFAFEITA& d, const RESULTADO& base);

// How a child that did not end well ended, in English: for a fatal report, its gist
// (relatoemingles), never the library's own words.
std::string detalhedofim(const TAREFAFEITA& d);
