// Pages read together as one leak (verify --together): pages that carry the same copy pool
// their evidence, so that pages each too weak to verify may verify as a pool.
//
// A page not verified whose read got as far as its frame's groups hands them back (LEITURA::
// grupos; for a part of a page, as decided from the dots it covers). Each group is a soft value,
// +coef for a 1 and -coef for a 0, scaled so that a page's median |value| is 1 (reads of
// different kinds measure their confidence differently). The pages of one frame length are
// pooled all together first (pages each too weak alone agree too little to be told apart);
// when that pool fails, they are split greedily, in order: a page joins the first pool whose
// summed values' signs agree with its own on at least CONCORDANCIAJUNTAS of the weight of its
// groups, else it starts one (a leak may hold pages of several copies). Each pool of
// two pages or more is judged on the sums (reading/julgamento.h): the frame check decides, as
// for one page. A pool is its own record, naming its pages; it is never one page's read.
#pragma once

#include <string>
#include <vector>

#include "extracao.h"
#include "frame/selo.h"
#include "reading/resultado.h"

// A page offered for pooling: its index in the run, and its frame's groups as read (none when
// the read did not get that far, or the page verified alone); for a part of a page, its look
// where the read of those groups placed it (reading/feicao.h; empty when not taken).
struct PAGINAJUNTAVEL {
  int indice = 0;
  std::vector<LEITURAGRUPO> grupos;
  std::vector<uint8_t> feicao;
};

// A page by its file (as given) and number (from 1).
struct PAGINANOMEADA {
  std::string arquivo;
  int pagina = 1;
};

// A pool: the pages in it (indices, in order; their names for the caller to fill; their looks,
// which a verified pool's attribution compares with the copy's pages) and its
// verdict; r.arquivo and r.pagina are not used, r.dpi is the profile whose frame length the
// groups have.
struct JUNTAS {
  std::vector<int> paginas;
  std::vector<std::vector<uint8_t>> feicoes;  // each page's look (PAGINAJUNTAVEL::feicao)
  std::vector<PAGINANOMEADA> nomes;
  RESULTADO r;
};

constexpr double CONCORDANCIAJUNTAS = 0.6;

// The pools of two pages or more among paginas, each judged with s: for each frame length,
// the verified pools, or else the pool of all its pages, unverified. At most 1 + pages / 2
// frame checks for each length.
std::vector<JUNTAS> juntapaginas(const std::vector<PAGINAJUNTAVEL>& paginas, const SELO& s);
