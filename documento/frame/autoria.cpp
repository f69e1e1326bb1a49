#include "frame/autoria.h"

#include <sodium.h>

#include <vector>

#include "frame/carga.h"

namespace {

// A keyed hash of the key under a label of its own: the ledger can tell two keys apart, and
// learns nothing of either.
std::string impressaodachave(const CHAVE& k) {
  unsigned char h[8];
  const std::string rotulo = "morvia-doc ledger fingerprint v1";
  crypto_generichash(h, sizeof h, k.bytes.data(), k.bytes.size(),
                     reinterpret_cast<const unsigned char*>(rotulo.data()), rotulo.size());
  return hexde(std::vector<uint8_t>(h, h + sizeof h));
}

}  // namespace

AUTORIA autoriadachave(const CHAVE& k) {
  AUTORIA r;
  r.semente = sementedachave(k);
  r.selo = selodachave(k);
  if (k.tipo != TIPOCHAVE::PUBLICA) r.impressao = impressaodachave(k);
  return r;
}
