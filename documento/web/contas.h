// serve's accounts, sessions and record of actions, kept in the ledger (ledger/usuarios.h) so
// that several serve processes on one PostgreSQL ledger share them: any process answers any
// request. A password is kept only as its Argon2id hash (crypto_pwhash_str); a session token only
// as its SHA-256, so that a copy of the ledger opens no session.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/livro.h"

class CONTAS {
 public:
  explicit CONTAS(LIVRO& livro) : l_(livro) {}
  // Adds an account (false when the name is taken); the password hashed with Argon2id.
  bool adiciona(const std::string& nome, const std::string& senha);
  // Removes an account and its sessions (false when there was none).
  bool remove(const std::string& nome);
  // Whether the password is the account's; the hash is checked even for an unknown name, so
  // the time taken does not tell which names exist.
  bool confere(const std::string& nome, const std::string& senha);
  // confere in two halves, so that the slow hash holds no lock the pages need: the hash to
  // check against (for an unknown name one of no account's; existe says which) needs the
  // ledger, senhabate below does not.
  std::string hashpara(const std::string& nome, bool& existe);
  // A new session for nome, valid for segundos: its token (random, 32 bytes in hex).
  std::string abre(const std::string& nome, long segundos, SESSAO& s);
  // The session of a token, when it exists and has not expired.
  bool busca(const std::string& token, SESSAO& s);
  void fecha(const std::string& token);
  // Records an action (sign-in, issue, read, export) with the user's name.
  void registra(const std::string& usuario, const std::string& acao, const std::string& detalhe);

 private:
  LIVRO& l_;
};

// Whether the password is the one hashed (Argon2id, slow on purpose).
bool senhabate(const std::string& hash, const std::string& senha);

// A random token: n bytes in lower-case hex.
std::string fichaaleatoria(size_t n = 32);
// Whether two tokens are equal, in time that does not depend on where they differ.
bool fichasiguais(const std::string& a, const std::string& b);
