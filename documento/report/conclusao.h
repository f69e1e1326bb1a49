// What a run's pages prove, in words a manager or a lawyer takes in at once. The verified pages
// are grouped by the mark they carry, never by what the ledger says of each (one leak scanned as
// many pages or files, whole or in parts, is one group, counted); the conclusion then names each
// copy, its recipient and how strong the proof is, how many of its pages are attributed and why
// the others are not, or says plainly why a mark proves nothing of its recipient. The words of
// each attribution are the ledger's table's (ledger/palavrasdaatribuicao.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "report/paginalida.h"

// How a page stands with the ledger: its attribution; NAOEMITIDA for a verified page the ledger
// looked up and does not hold; NENHUMA for a page not verified or a run without a ledger (and
// for a copy found whose attribution the caller did not assess).
ATRIBUICAO atribuicaoda(const PAGINALIDA& p);

// Verified pages (indices into the run's records, in order) that carry one payload: one copy,
// however each page stands with the ledger.
struct GRUPO {
  std::vector<size_t> paginas;
};

// The verified pages grouped by payload (and kind), in the order of each group's first page.
std::vector<GRUPO> agrupa(const std::vector<PAGINALIDA>& ps);

// Where the pages are, as text: "scan.pdf pages 1-3 and 5, leak.png page 1".
std::string paginasemtexto(const std::vector<PAGINALIDA>& ps, const std::vector<size_t>& quais);

// The values of the copy's other columns (email, department...), in order, non-empty ones only;
// none when the ledger's columns are not a JSON object of strings.
std::vector<std::string> valoresdascolunas(const COPIALIVRO& c);

// The conclusion as plain text, a few sentences; the first says what the pages identify.
// bits(p) is -log2 of the false-match bound of a page checked with proof p.
std::string conclusao(const std::vector<PAGINALIDA>& ps, const std::function<double(PROVA)>& bits);
