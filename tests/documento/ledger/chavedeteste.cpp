/*
 * Builds a test key of one repeated byte, keeps it beside a non-Postgres ledger with mode 0600,
 * and opens a ledger that seals its rows with it.
 */
#include "documento/ledger/chavedeteste.h"

#include <sys/stat.h>

#include "apoio.h"
#include "frame/chave.h"
#include "ledger/livro.h"

SELO chavedolivroteste(const std::string& onde, char b) {
  CHAVE k;
  k.bytes.assign(BYTESCHAVE, static_cast<uint8_t>(b));
  if (!ehpostgres(onde)) {
    // The file holds the same bytes as k, after an "MVDOCMAC" prefix.
    escrevearquivo(onde + ".key", "MVDOCMAC" + std::string(BYTESCHAVE, b));
    chmod((onde + ".key").c_str(), 0600);
  }
  return selodachave(k);
}

std::unique_ptr<LIVRO> livrolacrado(const std::string& onde, bool criar, char b) {
  std::unique_ptr<LIVRO> l = abrelivro(onde, criar);
  l->lacracom(chavedolivroteste(onde, b));
  return l;
}
