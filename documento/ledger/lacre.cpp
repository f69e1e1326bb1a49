#include "ledger/lacre.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace {

// The KDF's context (8 bytes) and subkey number: the ledger's seals, nothing else.
const char CONTEXTO[crypto_kdf_CONTEXTBYTES + 1] = "MVLEDGER";
constexpr uint64_t SUBCHAVE = 1;
const char ROTULOID[] = "morvia-doc ledger seal key id v1";
const char ROTULOSELO[] = "morvia-doc ledger seal v1";
constexpr size_t BYTESID = 8;

std::string hex(const uint8_t* b, size_t n) {
  std::string s(2 * n + 1, '\0');
  sodium_bin2hex(&s[0], s.size(), b, n);
  s.pop_back();
  return s;
}

// Each piece as its length (8 bytes, little-endian) and its bytes: no two rows read alike.
void poe(crypto_generichash_state& h, const std::string& s) {
  uint8_t n[8];
  for (int i = 0; i < 8; i++) n[i] = static_cast<uint8_t>(static_cast<uint64_t>(s.size()) >> (8 * i));
  crypto_generichash_update(&h, n, sizeof n);
  crypto_generichash_update(&h, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

std::vector<uint8_t> mac(const CHAVELACRE& k, const LINHALACRADA& l) {
  crypto_generichash_state h;
  crypto_generichash_init(&h, k.bytes.data(), k.bytes.size(), crypto_generichash_BYTES);
  poe(h, ROTULOSELO);
  poe(h, l.tipo);
  poe(h, l.livro);
  poe(h, std::to_string(l.campos.size()));
  for (const std::string& c : l.campos) poe(h, c);
  std::vector<uint8_t> r(crypto_generichash_BYTES);
  crypto_generichash_final(&h, r.data(), r.size());
  return r;
}

}  // namespace

SELAGEM pior(SELAGEM a, SELAGEM b) {
  const auto grau = [](SELAGEM s) {
    return s == SELAGEM::ALTERADA ? 3 : s == SELAGEM::SEMCHAVE ? 2 : s == SELAGEM::SEMSELO ? 1 : 0;
  };
  return grau(a) >= grau(b) ? a : b;
}

bool chavedelacre(const SELO& s, CHAVELACRE& k) {
  // A MAC key's secret as the frame uses it, or a signing pair's seed (the first half of
  // libsodium's secret key): each is known only to the key's holder.
  const std::vector<uint8_t>& segredo = s.prova == PROVA::MAC ? s.chave : s.secreta;
  if (s.prova == PROVA::CRC || segredo.size() < crypto_kdf_KEYBYTES) return false;
  iniciasodio();
  k.bytes.assign(32, 0);
  crypto_kdf_derive_from_key(k.bytes.data(), k.bytes.size(), SUBCHAVE, CONTEXTO, segredo.data());
  uint8_t id[BYTESID];
  crypto_generichash(id, sizeof id, reinterpret_cast<const uint8_t*>(ROTULOID),
                     std::strlen(ROTULOID), k.bytes.data(), k.bytes.size());
  k.id = hex(id, sizeof id);
  return true;
}

std::string lacra(const CHAVELACRE& k, const LINHALACRADA& l) {
  const std::vector<uint8_t> m = mac(k, l);
  return k.id + ":" + hex(m.data(), m.size());
}

std::string chavedoselo(const std::string& selo) { return selo.substr(0, selo.find(':')); }

SELAGEM conferelacre(const std::vector<CHAVELACRE>& chaves, const std::string& selo,
                     const LINHALACRADA& l) {
  if (selo.empty()) return SELAGEM::SEMSELO;
  const std::string id = chavedoselo(selo);
  const auto k = std::find_if(chaves.begin(), chaves.end(),
                              [&](const CHAVELACRE& c) { return c.id == id; });
  // A seal that does not even read as one was written by no issuer: the row was altered.
  if (id.size() != 2 * BYTESID || selo.size() != id.size() + 1 + 2 * crypto_generichash_BYTES)
    return SELAGEM::ALTERADA;
  if (k == chaves.end()) return SELAGEM::SEMCHAVE;
  const std::string esperado = lacra(*k, l);
  return sodium_memcmp(esperado.data(), selo.data(), selo.size()) == 0 ? SELAGEM::SELADA
                                                                      : SELAGEM::ALTERADA;
}

std::string resumodetextos(const std::vector<std::string>& textos) {
  crypto_generichash_state h;
  iniciasodio();
  crypto_generichash_init(&h, nullptr, 0, crypto_generichash_BYTES);
  poe(h, std::to_string(textos.size()));
  for (const std::string& t : textos) poe(h, t);
  uint8_t r[crypto_generichash_BYTES];
  crypto_generichash_final(&h, r, sizeof r);
  return hex(r, sizeof r);
}
