// morvia-doc serve: the web front end. Pages rendered on the server (web/html.h); reads and
// issues run as this program's own verify and issue commands in the background (web/tarefas.h);
// accounts, sessions and the record of actions in the ledger (web/contas.h).
#pragma once

#include <cstddef>
#include <string>

struct CONFIGSERVIDOR {
  std::string livro;                 // --ledger
  std::string chave;                 // --key, passed to the jobs; "" for the ledger's own
  std::string endereco = "127.0.0.1";
  int porta = 8470;                  // 0: any free port (the one taken is said on start)
  size_t maximo = 50u << 20;         // the largest request body, in bytes; larger gets 413
  bool cookiesseguros = false;       // Secure cookies even without a proxy saying https
  long duracao = 8 * 3600;           // a session's life, in seconds
  std::string programa;              // this program, run for the jobs
};

// Serves until SIGTERM, SIGINT or SIGHUP: says its address (and its private folder) on standard
// output first. Returns the exit status; a port that cannot be taken is said on standard error.
int servir(const CONFIGSERVIDOR& c);
