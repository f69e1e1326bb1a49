// A ledger of the first schema, as the first morvia-doc laid it out, made by hand so that tests
// can fill it as an old ledger on disk would be filled, and open it with today's.
#pragma once

#include <memory>
#include <string>

#include "ledger/conexao.h"

// A connection to the ledger at onde: a PostgreSQL URI, or a SQLite file (made when criar).
std::unique_ptr<CONEXAO> conexaode(const std::string& onde, bool criar);

// The tables of schema 1 and its version, laid out through c.
void esquemaum(CONEXAO& c);
