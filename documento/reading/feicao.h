// A page's look: how dark it is in a coarse grid laid over the layout's cells, so that the page a
// mark was read from can be compared with the page it was made for. The grid is the marker's own
// (the permutation's cells stretched over the page), so the read's geometry places the scan on it
// whatever the scan's density, turn or margin; its cells (about 4 mm) are coarse enough for print
// and scan to leave the look as it was, and fine enough to tell one page of text from another.
//
// The layout repeats every tile, so a read knows where it is on the page only up to a tile: the
// look read is sampled over three layouts each way, and the comparison tries each tile's offset.
// A part of a page is laid on the same grid at the place within the tile its read found, so it
// is compared at each place on the page it may have come from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/imagens.h"
#include "geometria.h"

// Cells a side of a page's look, over the whole layout.
constexpr int LADOFEICAO = 64;
// A cell of a look read that fell outside the image.
constexpr uint8_t FORADAFEICAO = 255;

// The look of a page rendered in grey at the profile's density (0 = black), as the marker's grid
// lies on it: LADOFEICAO² darknesses from 0 (white) to 254 (black), row by row. Grey, not the
// 1-bit rendering the dots are placed on: a light fill that rendering drops still prints as a
// screen of toner. Needs the profile in use (usaperfil).
std::vector<uint8_t> feicaodapagina(const IMGGRY& pagina);

// The look of the image a read worked on, through its geometry once synchronised (0 = black in g):
// (3 LADOFEICAO)² cells, the layout's own at the middle, FORADAFEICAO off the image. Empty when
// the read was not synchronised.
std::vector<uint8_t> feicaolida(const IMGGRY& g, const GEOMETRIA& geo);

// The look of a part of a page (0 = black in parte), in feicaolida's form: the tile's corner at
// the grid's middle third. Pixel (l, c) of the part lies at origem + l porlinha + c porcoluna on
// the layout, in pixels from the corner of the tile the part's read found (so a part turned back
// onto the layout's pitch, and placed, is one affine map); a look cell spans celula (rows,
// columns) of those pixels, the page's cell of feicaodapagina. Only the pixels folha marks
// (non-zero; folha the part's size, or empty for all) are of the page: a photograph shows the
// desk around the sheet. A cell less than half covered by the page's pixels is FORADAFEICAO.
std::vector<uint8_t> feicaodaparte(const IMGGRY& parte, const PONTO2& origem,
                                   const PONTO2& porlinha, const PONTO2& porcoluna,
                                   const PONTO2& celula, const IMGGRY& folha = IMGGRY());

// What a look read holds: the cells read (not FORADAFEICAO), whether they are too plain to tell
// one page from another (blank, or nearly), and their bounds in its grid, [a0, a1) x [b0, b1).
struct LIDA {
  int celulas = 0;
  bool lisa = true;
  int a0 = 0, b0 = 0, a1 = 0, b1 = 0;
};
LIDA examina(const std::vector<uint8_t>& lida);

// How a look read compares with a page's: whether there was enough of both to tell, and the
// correlation of their darknesses at the tile offset that fits best (1 for the same page): the
// cells compared there, and the offset in tiles at which they were (the page's cell a is the
// look's cell a + LADOFEICAO + dl LADOFEICAO / 2, and so across). An offset is weighed
// only when it compares at least cobertura of the cells read (a part must lie on the page, not
// half off it), and never fewer than a tenth of a page's, or POUCASPARTE for a part (cobertura
// above 0).
struct SEMELHANCA {
  bool comparavel = false;
  double r = 0;
  int celulas = 0;
  int dl = 0, dc = 0;
};
SEMELHANCA compara(const std::vector<uint8_t>& dapagina, const std::vector<uint8_t>& lida,
                   double cobertura = 0);

// The least correlation at which a look read is the page's (measured: the same page through
// print and scan at 0.9 and above, other pages of one manual at 0.4 and below).
constexpr double MESMAPAGINA = 0.7;
// The fewest cells of a part's look that tell its page (about a twentieth of a page).
constexpr int POUCASPARTE = 200;

// A look as text for the ledger (hex), and back (false for text that is not one).
std::string textodafeicao(const std::vector<uint8_t>& f);
bool feicaodotexto(const std::string& s, std::vector<uint8_t>& f);
