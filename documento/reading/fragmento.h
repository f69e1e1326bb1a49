// Reading a part of a page. The layout repeats: the page holds the grid of groups twice in each
// direction (the 2 x 2 tiling of the permutation image), and sign places cell (i, j) at a fixed
// pitch of floor(side / tamperm) pixels (4 rows by 3 columns at both profiles' densities, on
// letter and A4 alike). So the dots of any part of a page, taken modulo one tile (tamgrade
// cells: 1024 x 768 pixels at 200 dpi), fall where a whole page's do, up to a circular shift:
//
//   the fragment is brought to the profile's density (from the density given or recorded, since
//   a part shows no sheet to guess it from), its dots detected, turned back by the angle that
//   best puts them on the layout's cell pitch (up to 3.5 degrees), each axis then stretched
//   and squared to that pitch as the dots show it (the print, the scan and a density a little
//   off stretch a part), and folded into one tile; the tile is laid 2 x 2 as a page of exactly
//   two tiles each way and
//   read by the unchanged phases; the tiling offset that read finds is then rolled to where a
//   whole page has it, and the page is read again.
//
// Each position is read from every copy the fragment holds: area / tile area copies of each,
// four positions to a bit. A part smaller than a tile leaves cells of the fold empty, which
// read as cells with no dot: a frame whose check fails is judged again with each group only as
// sure as the share of its positions the part covers, so the code erases the bytes that rest
// on empty cells first. Only a frame whose check passes is verified, as everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/imagens.h"
#include "extracao.h"
#include "reading/resultado.h"
#include "frame/selo.h"

// The tile, in pixels at dpi (profile 200 or 400; portrait).
void ladrilhoem(int dpi, int& linhas, int& colunas);

// The reads of fragmento (at its density dpiscan) as a part of a page of the profile of base.dpi,
// each in a child process of its own: ROLAGENSFRAGMENTO reads from each of the fold's two
// starts (at up to GIROSFRAGMENTO turns, until one synchronises), each judged as read and, when
// that fails, weighed by what the part covers: at most LEITURASFRAGMENTO frame checks. The record says "fragment" as its conditioning, and what part
// was read.
// When grupos is given, it gets the frame's groups of the last read whose bits were read (for
// pages read together, reading/juntas.h). When feicao is given, it gets the part's look at the
// place the read found (reading/feicao.h, feicaodaparte): the verified read's, or else that of
// the read whose groups grupos got (a pool that verifies compares it with the page); taken
// here, not in a read's child: plain arithmetic on the image, and no frame check.
// The sheet in a part, pontos its dots at the profile's density dpi turned by giro degrees
// about the part's centre (nl x nc pixels): the mark's dots run over the whole page, margins and
// all, so the page is what their convex hull covers, and a photograph's desk around it is not.
// A dot with fewer than two others within VIZINHANCAFOLHA mm is a speck off the page, not the
// mark's. The part's pixels as it lies (the hull turned back), 1 on the sheet and 0 off it;
// empty for a part with too few dots to draw one.
constexpr double VIZINHANCAFOLHA = 8;
IMGGRY folhadaparte(const std::vector<PONTO2>& pontos, int nl, int nc, double giro, int dpi);

RESULTADO lefragmento(const IMGGRY& fragmento, double dpiscan, int semente, const SELO& selo,
                      const RESULTADO& base, std::vector<LEITURAGRUPO>* grupos = nullptr,
                      std::vector<uint8_t>* feicao = nullptr);
constexpr int ROLAGENSFRAGMENTO = 4;
// The turns a fold is made at when none synchronises: the estimate's, then a step either side.
constexpr int GIROSFRAGMENTO = 3;
constexpr int LEITURASFRAGMENTO = 2 * 2 * ROLAGENSFRAGMENTO;

// What a part shows of one side of a group (its positions 0 and 2, or 1 and 3): the dots around
// them over the cells the part covers, and the covered weight they are a mean over.
struct LADOGRUPO {
  double pontos = 0, peso = 0;
};
// A fold's groups decided again from what the part shows of each side (lados, one pair a group,
// in the groups' order): the phases read a cell the part never covered as one with no dot. A
// group's bit is whether side 1 has more dots around it than side 0 (the layout's pattern), and
// its confidence grows with the difference and the cells covered. A group with one side seen
// is decided by whether that side holds holes, less surely than any seen on both, a side with
// dots more surely than one without, and one without the more surely the more of it the part
// covers; a group seen on neither side, or with the same dots on both (content kept the holes
// off), keeps the phases' guess, least surely of all.
void decidepelacobertura(const std::vector<std::array<LADOGRUPO, 2>>& lados,
                         std::vector<LEITURAGRUPO>& grupos);
