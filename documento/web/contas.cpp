/*
 * Hashes passwords and session tokens with libsodium and hands the results to the ledger's user
 * store, which keeps accounts, sessions and the record of actions. abre creates a random token,
 * and the ledger keys the session by that token's SHA-256. busca and fecha hash the token the
 * client presents in the same way. hashpara and senhabate split a sign-in check so that the slow
 * Argon2id verify can run apart from the ledger lookup.
 */
#include "web/contas.h"

#include <sodium.h>

#include <ctime>

namespace {

std::string hex(const unsigned char* b, size_t n) {
  // sodium_bin2hex writes 2n digits plus a terminating NUL, so the string is sized n*2+1 and the
  // NUL is popped off afterwards.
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
  // Built on the first call from a random password that is never kept. If hashing fails, h stays
  // empty, and senhabate refuses an empty hash.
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
  // Two empty tokens count as different, so an absent value never matches an empty one.
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool CONTAS::adiciona(const std::string& nome, const std::string& senha) {
  char h[crypto_pwhash_STRBYTES];
  // Interactive limits: a sign-in takes a fraction of a second and 64 MB.
  if (crypto_pwhash_str(h, senha.c_str(), senha.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw ERROLIVRO("out of memory hashing the password");
  return l_.usuarios().adiciona(nome, h);
}

bool CONTAS::remove(const std::string& nome) { return l_.usuarios().remove(nome); }

std::string CONTAS::hashpara(const std::string& nome, bool& existe) {
  std::string h;
  existe = l_.usuarios().hash(nome, h);
  return existe ? h : hashvazio();
}

bool senhabate(const std::string& hash, const std::string& senha) {
  return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), senha.c_str(), senha.size()) == 0;
}

bool CONTAS::confere(const std::string& nome, const std::string& senha) {
  bool existe;
  const std::string h = hashpara(nome, existe);
  // The hash is verified before existe is looked at, so an unknown name costs the same Argon2id
  // work as a known one.
  return senhabate(h, senha) && existe;
}

std::string CONTAS::abre(const std::string& nome, long segundos, SESSAO& s) {
  const std::string ficha = fichaaleatoria();
  s.usuario = nome;
  s.formulario = fichaaleatoria();
  const long long agora = static_cast<long long>(std::time(nullptr));
  l_.usuarios().abre(resumodaficha(ficha), s, agora + segundos, agora);
  return ficha;
}

bool CONTAS::busca(const std::string& token, SESSAO& s) {
  // A token from fichaaleatoria is 32 bytes in hex, 64 characters. Any other length is refused
  // before hashing.
  if (token.size() != 64) return false;
  return l_.usuarios().busca(resumodaficha(token),
                             static_cast<long long>(std::time(nullptr)), s);
}

void CONTAS::fecha(const std::string& token) { l_.usuarios().fecha(resumodaficha(token)); }

void CONTAS::registra(const std::string& usuario, const std::string& acao,
                      const std::string& detalhe) {
  l_.usuarios().registra(usuario, acao, detalhe);
}
