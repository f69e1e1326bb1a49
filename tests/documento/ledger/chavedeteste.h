// The ledger's key for tests that write a ledger as issue does: a MAC key of fixed bytes, kept
// beside a SQLite ledger (mode 0600) so that the commands find it, and the proof to seal with.
#pragma once

#include <memory>
#include <string>

#include "frame/selo.h"
#include "ledger/livro.h"

// The key of byte b: written as onde + ".key" when onde is a SQLite file.
SELO chavedolivroteste(const std::string& onde, char b = 'L');

// The ledger at onde (laid out when new and criar), sealing its rows with that key, as issue
// opens it.
std::unique_ptr<LIVRO> livrolacrado(const std::string& onde, bool criar, char b = 'L');
