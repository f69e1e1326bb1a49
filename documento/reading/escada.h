// The ladder: how verify reads one page, as one table of named steps (ESCALADA::PASSOS in
// escada.cpp), each row with when it runs, what it does and the frame checks it may make at a
// profile. Each step runs while no read has verified; each read is made by leumavez
// (reading/leitura.h) in a grandchild of its own, so that a read's fatal report ends only that
// read. Only a verified frame is ever reported, so no step can turn a wrong payload into a
// reported one.
//
//   1. as scanned, at the usual profile (200 dpi, or the one given);
//   2. without --dpi, the rungs (reading/degraus.h) that profile's diagnosis calls for, until a
//      read verifies or the layout matches (bits read: the mark is of this profile);
//   3. the other profile as scanned;
//   4. the rest of the ladder, on the profiles whose dots formed a pattern (else the one whose
//      read got furthest), rungs in the order of their diagnosis;
//   5. a profile set aside when the other's layout matched (bits read) is read as scanned and
//      up its ladder: a layout can match by chance, as a 400 dpi mark's does the usual one;
//   6. as a part of a page (reading/fragmento.h), when a density is known;
//   7. by the dots' own lattice (reading/malha.h): a density not known for sure (none, a phone's
//      or a viewer's placeholder, a sheet guessed from the image's size) is the lattice's, and
//      the page is read as scanned at it; then as a part of a page at each profile the lattice
//      fits, the way the lattice lies (a part turned a quarter) and upside down;
//   8. a part photographed under perspective, when the density is not known for sure: the
//      lattice made regular (reading/homografia.h) and read as a part at each profile;
//   9. the conclusion: the first verified read, or the read that tells most of why none is (a
//      photograph with no page in it says so), with what would have helped (RESULTADO's hints).
//
// Without conditioning, steps 2, 4, 6, 7 and 8 are left out, and step 5 reads as scanned only;
// a page rendered from a PDF leaves out 7 and 8. The density, its source and whether it is
// known for sure are reading/densidadelida.h's. Steps 5 to 8 come after every read a page had
// before them, so a page that read then costs what it did. The diagnosis is made only past
// step 1, which most pages pass.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/imagens.h"
#include "frame/selo.h"
#include "reading/fragmento.h"
#include "reading/leitura.h"

// How pages are to be read.
struct COMOLER {
  int dpi = 0;             // the profile given; 0 to try both, the usual one first
  int semente = 7;
  SELO selo;
  bool chave = false;      // a key was given (else a failure a key would explain says so)
  double dpiscan = 0;      // the scan's density, given; 0 when not
  std::string folha;       // the sheet of a photographed page; empty to tell by its proportions
  bool condiciona = true;  // climb the ladder past the read as scanned
  bool foto = false;       // make the picture of the read that is kept
  bool feicao = false;     // take the look of the page (or part) a read verifies
  bool metades = false;    // a page whose check failed: read its halves and quarters too
                           // (reading/metades.h), for a ledger to tell copies combined

  // The profiles a page is read with: the one given, or both, the usual one first.
  std::vector<int> perfis() const;
};

// A page as it came from its file.
struct CAPTURA {
  IMGGRY bruta;             // as decoded (a PDF page that is not one stored scan: rendered)
  double registrada = 0;    // the density its file records; 0 for none
  bool renderizada = false; // rendered from a PDF, at the first profile
  std::function<IMGGRY(int dpi)> renderiza;  // when renderizada: the page rendered again at dpi
};

// The ladder's two kinds of read: a whole page's (one frame check, the request having no
// pondera) and a part's (at most LEITURASFRAGMENTO). The real ones, unless a test counts them.
struct LEITORES {
  std::function<LEITURA(const PEDIDOLEITURA&, const RESULTADO&, const FAZIMAGEM&)> umavez =
      leumavez;
  std::function<RESULTADO(const IMGGRY&, double dpiscan, int semente, const SELO&,
                          const RESULTADO&, std::vector<LEITURAGRUPO>*, std::vector<uint8_t>*)>
      parte = lefragmento;
};

// The page's read: the first verified read, or the account that tells most of why none is.
// base names the page (file, page, first profile); its picture, when asked, carries the
// diagnosis of a page not verified and is left for the caller to finish (finaliza). Called in a
// child: once a picture is in hand, a fatal report hands back the record without it.
LEITURA lepagina(const COMOLER& c, const CAPTURA& captura, const RESULTADO& base,
                 const LEITORES& le = LEITORES());

// The most frame checks the reading of one page makes at one profile: the sum over the
// ladder's steps, the rungs (reading/degraus.h) counted once for the steps that share them,
// and the halves and quarters a page whose check failed is read as (reading/metades.h). What
// the false-match bound counts.
int leiturasporperfil();

// One read of pagina, already at the profile base.dpi, through the rung degrau (one that does
// not square a photograph), conditioned in the read's own child.
LEITURA lenodegrau(const PEDIDOLEITURA& p, const RESULTADO& base, const IMGGRY& pagina,
                   int degrau);
