/*
 * Keeps serve's accounts, sessions and action log in the ledger's tables through one shared
 * connection. Each method runs one or two parameterized SQL statements, with times passed as text.
 * Sessions are stored by token digest and, when looked up, must still belong to an existing
 * account.
 */
#include "ledger/usuarios.h"

#include "text/relogio.h"

bool USUARIOS::adiciona(const std::string& nome, const std::string& hash) {
  // A taken name is caught by this SELECT first, so false comes back without any INSERT.
  if (!c_.consulta("SELECT 1 FROM morvia_users WHERE name = $1", {nome}).empty()) return false;
  c_.consulta("INSERT INTO morvia_users (name, hash, created) VALUES ($1, $2, $3)",
              {nome, hash, agorautc()});
  return true;
}

bool USUARIOS::remove(const std::string& nome) {
  c_.consulta("DELETE FROM morvia_users WHERE name = $1", {nome});
  // Read straight after the account's DELETE, before the session DELETE changes the count.
  const bool havia = c_.alteradas() > 0;
  c_.consulta("DELETE FROM morvia_sessions WHERE name = $1", {nome});
  return havia;
}

bool USUARIOS::hash(const std::string& nome, std::string& hash) {
  const LINHAS v = c_.consulta("SELECT hash FROM morvia_users WHERE name = $1", {nome});
  if (v.empty()) return false;
  hash = v[0].coluna("hash");
  return true;
}

void USUARIOS::abre(const std::string& resumo, const SESSAO& s, long long expira,
                    long long agora) {
  // Each open also prunes expired sessions: one expiring exactly at agora is kept.
  c_.consulta("DELETE FROM morvia_sessions WHERE expires < $1", {std::to_string(agora)});
  c_.consulta("INSERT INTO morvia_sessions (token, name, form, expires) VALUES ($1, $2, $3, $4)",
              {resumo, s.usuario, s.formulario, std::to_string(expira)});
}

bool USUARIOS::busca(const std::string& resumo, long long agora, SESSAO& s) {
  // The join hides sessions of removed accounts, and expires >= agora keeps a session valid
  // through its last second.
  const LINHAS v = c_.consulta(
      "SELECT s.name, s.form FROM morvia_sessions s JOIN morvia_users u ON u.name = s.name "
      "WHERE s.token = $1 AND s.expires >= $2",
      {resumo, std::to_string(agora)});
  if (v.empty()) return false;
  s.usuario = v[0].coluna("name");
  s.formulario = v[0].coluna("form");
  return true;
}

void USUARIOS::fecha(const std::string& resumo) {
  c_.consulta("DELETE FROM morvia_sessions WHERE token = $1", {resumo});
}

void USUARIOS::registra(const std::string& usuario, const std::string& acao,
                        const std::string& detalhe) {
  c_.consulta("INSERT INTO morvia_actions (time, name, action, detail) VALUES ($1, $2, $3, $4)",
              {agorautc(), usuario, acao, detalhe});
}
