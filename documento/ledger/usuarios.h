// serve's accounts, their sessions and the record of what each did, as the ledger keeps them
// (morvia_users, morvia_sessions, morvia_actions), so that several serve processes on one
// PostgreSQL ledger share them. What is stored is given already made safe to keep: a password
// as its hash, a session token as its digest (web/contas.h makes both).
#pragma once

#include <string>

#include "ledger/conexao.h"

// What a session gives a request: whose it is, and the form token its pages carry.
struct SESSAO {
  std::string usuario, formulario;
};

class USUARIOS {
 public:
  explicit USUARIOS(CONEXAO& c) : c_(c) {}
  // Adds an account with its password's hash; false when the name is taken.
  bool adiciona(const std::string& nome, const std::string& hash);
  // Removes an account and its sessions; false when there was no such account.
  bool remove(const std::string& nome);
  // The account's password hash; false when there is no such account.
  bool hash(const std::string& nome, std::string& hash);
  // Opens a session, kept by its token's digest until expira (Unix time); sessions that
  // expired before agora go first, so that the table stays small.
  void abre(const std::string& resumo, const SESSAO& s, long long expira, long long agora);
  // The session whose token has this digest, when it has not expired at agora and its account
  // still exists.
  bool busca(const std::string& resumo, long long agora, SESSAO& s);
  void fecha(const std::string& resumo);
  // Records an action (sign-in, issue, read, export) with the user's name.
  void registra(const std::string& usuario, const std::string& acao, const std::string& detalhe);

 private:
  CONEXAO& c_;
};
