// What a search of the ledger finds: the copies whose recipient, recipient columns, serial,
// document or file hold the text, and the reads of those copies or whose file, verdict or
// attribution hold it; case and Latin accents aside (text/pesquisa.h). The same for the
// command line's list and exports and for the web page's table and exports.
#pragma once

#include <string>
#include <vector>

#include "ledger/livro.h"

// The copies a search for busca finds, in their order; all of them for an empty busca.
std::vector<COPIALIVRO> copiasprocuradas(const std::vector<COPIALIVRO>& copias,
                                         const std::string& busca);

// The reads a search for busca finds, in their order: those whose copy (by serial, among
// copias) it finds, and those whose own file, verdict or attribution hold it.
std::vector<LEITURALIVRO> leiturasprocuradas(const std::vector<LEITURALIVRO>& leituras,
                                             const std::vector<COPIALIVRO>& copias,
                                             const std::string& busca);
