// The exit statuses of every morvia-doc command.
#pragma once

enum class STATUS {
  SUCESSO = 0,        // every page verified, marked, issued
  FALHA = 1,          // a usage or file error, a page that could not be read or marked
  NAOVERIFICADO = 2,  // some page not verified (or not a copy of the ledger); a copy not found
};
