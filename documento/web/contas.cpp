#include "web/contas.h"

#include <sodium.h>

#include <ctime>

#include "text/relogio.h"

namespace {

std::string hex(const unsigned char* b, size_t n) {
  std::string s(n * 2 + 1, '\0');
  sodium_bin2hex(&s[0], s.size(), b, n);
  s.pop_back();
  return s;
}

// How a token is kept: its SHA-256 in hex.
std::string resumodaficha(const std::string& ficha) {
  unsigned char h[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(ficha.data()), ficha.size());
  return hex(h, sizeof h);
}

// A hash of no account's password, checked for unknown names; made once.
const std::string& hashvazio() {
  static const std::string h = [] {
    char s[crypto_pwhash_STRBYTES];
    const std::string senha = fichaaleatoria();
    if (crypto_pwhash_str(s, senha.c_str(), senha.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
      return std::string();
    return std::string(s);
  }();
  return h;
}

}  // namespace

std::string fichaaleatoria(size_t n) {
  std::string b(n, '\0');
  randombytes_buf(&b[0], n);
  return hex(reinterpret_cast<const unsigned char*>(b.data()), n);
}

bool fichasiguais(const std::string& a, const std::string& b) {
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool CONTAS::adiciona(const std::string& nome, const std::string& senha) {
  char h[crypto_pwhash_STRBYTES];
  // Interactive limits: a sign-in takes a fraction of a second and 64 MB.
  if (crypto_pwhash_str(h, senha.c_str(), senha.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw ERROLIVRO("out of memory hashing the password");
  CONEXAO& c = l_.conexao();
  if (!c.consulta("SELECT 1 FROM morvia_users WHERE name = $1", {nome}).empty()) return false;
  c.consulta("INSERT INTO morvia_users (name, hash, created) VALUES ($1, $2, $3)",
             {nome, h, agorautc()});
  return true;
}

bool CONTAS::remove(const std::string& nome) {
  CONEXAO& c = l_.conexao();
  c.consulta("DELETE FROM morvia_users WHERE name = $1", {nome});
  const bool havia = c.alteradas() > 0;
  c.consulta("DELETE FROM morvia_sessions WHERE name = $1", {nome});
  return havia;
}

bool CONTAS::confere(const std::string& nome, const std::string& senha) {
  const LINHAS v = l_.conexao().consulta("SELECT hash FROM morvia_users WHERE name = $1", {nome});
  const std::string h = v.empty() ? hashvazio() : v[0][0];
  const bool bate = !h.empty() && crypto_pwhash_str_verify(h.c_str(), senha.c_str(), senha.size()) == 0;
  return bate && !v.empty();
}

std::string CONTAS::abre(const std::string& nome, long segundos, SESSAO& s) {
  const std::string ficha = fichaaleatoria();
  s.usuario = nome;
  s.formulario = fichaaleatoria();
  CONEXAO& c = l_.conexao();
  const long long agora = static_cast<long long>(std::time(nullptr));
  // Expired sessions go as new ones come, so the table stays small.
  c.consulta("DELETE FROM morvia_sessions WHERE expires < $1", {std::to_string(agora)});
  c.consulta("INSERT INTO morvia_sessions (token, name, form, expires) VALUES ($1, $2, $3, $4)",
             {resumodaficha(ficha), nome, s.formulario, std::to_string(agora + segundos)});
  return ficha;
}

bool CONTAS::busca(const std::string& token, SESSAO& s) {
  if (token.size() != 64) return false;
  const LINHAS v = l_.conexao().consulta(
      "SELECT s.name, s.form FROM morvia_sessions s JOIN morvia_users u ON u.name = s.name "
      "WHERE s.token = $1 AND s.expires >= $2",
      {resumodaficha(token), std::to_string(static_cast<long long>(std::time(nullptr)))});
  if (v.empty()) return false;
  s.usuario = v[0][0];
  s.formulario = v[0][1];
  return true;
}

void CONTAS::fecha(const std::string& token) {
  l_.conexao().consulta("DELETE FROM morvia_sessions WHERE token = $1", {resumodaficha(token)});
}

void CONTAS::registra(const std::string& usuario, const std::string& acao,
                      const std::string& detalhe) {
  l_.conexao().consulta(
      "INSERT INTO morvia_actions (time, name, action, detail) VALUES ($1, $2, $3, $4)",
      {agorautc(), usuario, acao, detalhe});
}
