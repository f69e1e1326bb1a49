/*
 * Reads, writes and derives the three kinds of key file, each an 8-byte marker from TIPOS followed
 * by 32 key bytes. New keys are drawn at random until the caller's LEGIVEL accepts their layout
 * seed. escreve then writes the file under a temporary name and links it into place. A key yields
 * two values through HMAC-SHA-256 under separate labels: its layout seed and the key of its SELO.
 * A SECRETA key is first expanded to its Ed25519 pair, so the seed follows the public key.
 */
#include "frame/chave.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>


namespace {

// One row per kind of key file: marca is matched byte for byte against a file's first MARCA bytes,
// and secreta makes lechave demand a mode closed to group and others.
struct TIPO {
  TIPOCHAVE tipo;
  const char* marca;  // 8 bytes
  const char* nome;
  bool secreta;
};
// clang-format off
const TIPO TIPOS[] = {
    {TIPOCHAVE::MAC,     "MVDOCMAC", "a MAC key",             true},
    {TIPOCHAVE::SECRETA, "MVDOCSEC", "a secret signing key",  true},
    {TIPOCHAVE::PUBLICA, "MVDOCPUB", "a public key",          false},
};
// clang-format on
constexpr size_t MARCA = 8;

// Both labels are HMAC messages under the same key bytes; being different, they give the layout
// seed and the MAC key as two distinct derivations.
const char ROTULOLEIAUTE[] = "morvia-doc layout v1";
const char ROTULOMAC[] = "morvia-doc mac v1";

const TIPO& tipode(TIPOCHAVE t) {
  for (const TIPO& x : TIPOS)
    if (x.tipo == t) return x;
  return TIPOS[0];
}

// The label is hashed without its terminating NUL, as strlen does not count it.
std::vector<uint8_t> hmac(const std::vector<uint8_t>& chave, const char* rotulo) {
  return hmacsha256(chave, reinterpret_cast<const uint8_t*>(rotulo), std::strlen(rotulo));
}

// The Ed25519 pair of a 32-byte seed.
void par(const std::vector<uint8_t>& semente, std::vector<uint8_t>& publica,
         std::vector<uint8_t>& secreta) {
  iniciasodio();
  publica.resize(crypto_sign_PUBLICKEYBYTES);
  secreta.resize(crypto_sign_SECRETKEYBYTES);
  // The pair depends only on the seed, so gerapar, sementedachave and selodachave all reach the
  // same public key from the same 32 bytes.
  crypto_sign_seed_keypair(publica.data(), secreta.data(), semente.data());
}

// Reads errno, so it must come before any other call that may change it.
std::string motivo(const std::string& nome) { return nome + ": " + std::strerror(errno); }

// Creates nome, which must not exist, with the marked 32 bytes, whole or not at all: written
// and synced under a temporary name beside it, then linked into place, so that a run that loses
// the race to create it reads the winner's whole key, never part of it. existia: nome was there.
bool escreve(const std::string& nome, const TIPO& t, const uint8_t* b, mode_t modo,
             std::string& erro, bool* existia = nullptr) {
  // mkstemp fills in the Xs and creates the file exclusively; it lies beside nome so that link
  // stays within one file system.
  std::string tmp = nome + ".XXXXXX";
  const int fd = mkstemp(&tmp[0]);
  if (fd < 0) return erro = motivo(nome), false;
  uint8_t dados[MARCA + BYTESCHAVE];
  std::memcpy(dados, t.marca, MARCA);
  std::memcpy(dados + MARCA, b, BYTESCHAVE);
  // The mode is set before any key byte is written, and fsync before link keeps nome from naming a
  // file whose bytes are not yet stored.
  bool ok = fchmod(fd, modo) == 0 &&
            write(fd, dados, sizeof dados) == static_cast<ssize_t>(sizeof dados) && fsync(fd) == 0;
  if (!ok) erro = motivo(nome);
  // close runs even after a failure, and its own failure also fails the write.
  ok = close(fd) == 0 && ok;
  sodium_memzero(dados, sizeof dados);
  // link fails with EEXIST instead of replacing nome; this keeps an existing key from being
  // overwritten and tells the loser of a race.
  if (ok && link(tmp.c_str(), nome.c_str()) != 0) {
    ok = false;
    if (existia) *existia = errno == EEXIST;
    erro = errno == EEXIST ? nome + ": exists; a key is never overwritten" : motivo(nome);
  }
  // A failed close alone leaves erro empty above; it is filled here.
  if (!ok && erro.empty()) erro = motivo(nome);
  // The temporary name goes in every case; after a successful link the file stays under nome.
  unlink(tmp.c_str());
  return ok;
}

}  // namespace

// Reads one byte more than a key file holds, so a longer file gives n = 41 and is refused like a
// shorter one.
bool lechave(const std::string& nome, CHAVE& k, std::string& erro) {
  const int fd = open(nome.c_str(), O_RDONLY);
  if (fd < 0) return erro = motivo(nome), false;
  struct stat st;
  uint8_t dados[MARCA + BYTESCHAVE + 1];
  const bool lido = fstat(fd, &st) == 0;
  // Anything but a regular file is not read, so it gives n = -1 and is refused.
  const ssize_t n = lido && S_ISREG(st.st_mode) ? read(fd, dados, sizeof dados) : -1;
  close(fd);
  if (n != static_cast<ssize_t>(MARCA + BYTESCHAVE))
    return erro = nome + ": not a key file of morvia-doc (it must be 40 bytes)", false;
  const TIPO* t = nullptr;
  for (const TIPO& x : TIPOS)
    if (std::memcmp(dados, x.marca, MARCA) == 0) t = &x;
  if (!t) return erro = nome + ": not a key file of morvia-doc", false;
  // A secret that others can read is no longer a secret; ssh refuses such keys for the same
  // reason.
  if (t->secreta && (st.st_mode & 077))
    return erro = nome + ": " + t->nome + " readable by others; run chmod 600 " + nome, false;
  k.tipo = t->tipo;
  k.bytes.assign(dados + MARCA, dados + MARCA + BYTESCHAVE);
  // The buffer is wiped once the key bytes are copied out.
  sodium_memzero(dados, sizeof dados);
  return true;
}

namespace {

// Draws a key of type t whose layout reads back (a handful of draws at most: few seeds fail).
bool sorteiachave(TIPOCHAVE t, const LEGIVEL& legivel, CHAVE& k, std::string& erro) {
  // sodium_init returns 1 when already initialised, which passes this check.
  if (sodium_init() < 0) return erro = "the random generator is unavailable", false;
  k.tipo = t;
  k.bytes.resize(BYTESCHAVE);
  // At most 32 draws, each of fresh random bytes; the first whose seed legivel accepts is kept.
  for (int tentativa = 0; tentativa < 32; tentativa++) {
    randombytes_buf(k.bytes.data(), k.bytes.size());
    if (legivel(sementedachave(k))) return true;
  }
  return erro = "no key with a readable layout was found", false;
}

}  // namespace

bool novamac(const LEGIVEL& legivel, CHAVE& k, std::string& erro) {
  return sorteiachave(TIPOCHAVE::MAC, legivel, k, erro);
}

bool gravachave(const std::string& nome, const CHAVE& k, std::string& erro, bool* existia) {
  if (existia) *existia = false;
  return k.bytes.size() == BYTESCHAVE && k.tipo != TIPOCHAVE::PUBLICA &&
         escreve(nome, tipode(k.tipo), k.bytes.data(), 0600, erro, existia);
}

bool geramac(const std::string& nome, const LEGIVEL& legivel, std::string& erro) {
  CHAVE k;
  // The key is zeroed whether or not it was drawn and written.
  const bool ok = novamac(legivel, k, erro) && gravachave(nome, k, erro);
  sodium_memzero(k.bytes.data(), k.bytes.size());
  return ok;
}

// Only the 32-byte seed is stored as the secret key; par rebuilds the 64-byte secret key and the
// public key from it.
bool gerapar(const std::string& nome, const LEGIVEL& legivel, std::string& erro) {
  CHAVE k;
  if (!sorteiachave(TIPOCHAVE::SECRETA, legivel, k, erro)) return false;
  std::vector<uint8_t> semente = k.bytes, publica, secreta;
  sodium_memzero(k.bytes.data(), k.bytes.size());
  par(semente, publica, secreta);
  const std::string pub = nome + ".pub";
  // The secret file goes first; if the public one then fails, the secret is unlinked so that the
  // pair appears whole or not at all.
  bool ok = escreve(nome, tipode(TIPOCHAVE::SECRETA), semente.data(), 0600, erro);
  if (ok && !escreve(pub, tipode(TIPOCHAVE::PUBLICA), publica.data(), 0644, erro)) {
    unlink(nome.c_str());
    ok = false;
  }
  sodium_memzero(semente.data(), semente.size());
  sodium_memzero(secreta.data(), secreta.size());
  return ok;
}

// For a signing key the seed is taken from the public key of its pair, so a SECRETA key and its
// PUBLICA file give the same layout.
int sementedachave(const CHAVE& k) {
  std::vector<uint8_t> base = k.bytes, secreta;
  if (k.tipo == TIPOCHAVE::SECRETA) par(k.bytes, base, secreta);
  const std::vector<uint8_t> h = hmac(base, ROTULOLEIAUTE);
  // The first four bytes of the HMAC, read big-endian.
  const uint32_t v = uint32_t(h[0]) << 24 | uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3];
  // v % 2147483646 lies in 0 .. 2147483645, so the result is 1 .. 2147483646; e.g. v = 4294967295
  // gives 1 + 3 = 4.
  return static_cast<int>(1 + v % 2147483646u);
}

// A MAC key's SELO carries its HMAC under ROTULOMAC, not the key itself. A PUBLICA key gives no
// secreta, so its SELO can only check.
SELO selodachave(const CHAVE& k) {
  SELO s;
  if (k.tipo == TIPOCHAVE::MAC) {
    s.prova = PROVA::MAC;
    s.chave = hmac(k.bytes, ROTULOMAC);
    return s;
  }
  s.prova = PROVA::ASSINATURA;
  if (k.tipo == TIPOCHAVE::PUBLICA)
    s.chave = k.bytes;
  else
    par(k.bytes, s.chave, s.secreta);
  return s;
}

const char* nomedotipo(TIPOCHAVE t) { return tipode(t).nome; }

// Matches the marker only; a file shorter than MARCA gives n below MARCA and is not a key. Length
// and mode are left to lechave.
bool ehchave(const char* nome) {
  char marca[MARCA] = {0};
  FILE* f = std::fopen(nome, "rb");
  if (!f) return false;
  const size_t n = std::fread(marca, 1, MARCA, f);
  std::fclose(f);
  for (const TIPO& t : TIPOS)
    if (n == MARCA && std::memcmp(marca, t.marca, MARCA) == 0) return true;
  return false;
}
