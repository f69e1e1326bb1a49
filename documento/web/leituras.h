// The pages read, as serve shows them: a table of the reads from verify's JSON Lines, each
// page's attribution and the copy its file is in the words of the ledger's table
// (ledger/palavrasdaatribuicao.h), never a bare "verified" for a mark the ledger refuses.
#pragma once

#include <string>
#include <vector>

// An attribution's code as a person reads it: "attributed", "not attributed (mark on a foreign
// page)"; the code itself when this program has no words for it (a newer one's), "" for none.
// Plain text: the caller escapes it.
std::string atribuicaoemcelula(const std::string& codigo);

// The table of the reads (id "pages"), a row per JSON line; lines that are not objects are
// skipped.
std::string tabeladeleituras(const std::vector<std::string>& linhas);
