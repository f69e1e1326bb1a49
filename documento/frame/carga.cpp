/*
 * Builds payloads from user text, decimal numbers or hex, shows them back, and turns one into the
 * bits to embed. Each parser checks its whole input; on a failure it sets erro and returns false,
 * otherwise it sets especie and bytes. mostracarga reverses the chosen encoding for display.
 * embutidodacarga passes a payload through codificaquadro, bitsdoquadro and vetorembutido.
 */
#include "frame/carga.h"

#include <cstdint>

#include "assinatura.h"
#include "text/utf8.h"

namespace {

int valorhex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool cargadetexto(const std::string& s, CARGA& c, std::string& erro) {
  if (s.empty()) return erro = "the text is empty", false;
  for (size_t i = 0; i < s.size();) {
    // sequenciautf8 gives the length of the sequence at i, or 0 when it is invalid. The bytes are
    // then stored exactly as given.
    const int n = sequenciautf8(s, i);
    if (n == 0) return erro = "the text is not valid UTF-8", false;
    i += n;
  }
  c.especie = ESPECIE::TEXTO;
  c.bytes.assign(s.begin(), s.end());
  return true;
}

bool cargadenumero(const std::string& s, CARGA& c, std::string& erro) {
  if (s.empty()) return erro = "the number is empty", false;
  uint64_t v = 0;
  for (char d : s) {
    if (d < '0' || d > '9') return erro = "the number must be decimal digits only", false;
    const uint64_t k = static_cast<uint64_t>(d - '0');
    // The check comes before the multiply: v * 10 + k fits only when v <= (UINT64_MAX - k) / 10.
    // "18446744073709551615" passes, and "18446744073709551616" is refused.
    if (v > (UINT64_MAX - k) / 10) return erro = "the number must be below 2^64", false;
    v = v * 10 + k;
  }
  c.especie = ESPECIE::NUMERO;
  c.bytes.clear();
  // The value is stored big-endian in as few bytes as it needs. The do-while gives zero one byte:
  // 258 gives 01 02, and 0 gives 00.
  do {
    c.bytes.insert(c.bytes.begin(), static_cast<uint8_t>(v & 0xFF));
    v >>= 8;
  } while (v);
  return true;
}

bool cargadehex(const std::string& s, CARGA& c, std::string& erro) {
  if (s.empty()) return erro = "the hex payload is empty", false;
  if (s.size() % 2) return erro = "the hex payload must have an even number of digits", false;
  c.especie = ESPECIE::HEX;
  c.bytes.clear();
  // Two digits make one byte, high nibble first, in either case: "0aFf" gives 0x0a 0xff.
  for (size_t i = 0; i < s.size(); i += 2) {
    const int a = valorhex(s[i]), b = valorhex(s[i + 1]);
    if (a < 0 || b < 0) return erro = "the hex payload must be hex digits only", false;
    c.bytes.push_back(static_cast<uint8_t>(a << 4 | b));
  }
  return true;
}

std::string hexde(const std::vector<uint8_t>& b) {
  static const char D[] = "0123456789abcdef";
  std::string s;
  for (uint8_t x : b) {
    s += D[x >> 4];
    s += D[x & 15];
  }
  return s;
}

ESPECIE especiemostrada(const CARGA& c) {
  // Text bytes that are not valid UTF-8 are shown as hex instead.
  if (c.especie == ESPECIE::TEXTO && !ehutf8(std::string(c.bytes.begin(), c.bytes.end())))
    return ESPECIE::HEX;
  return c.especie;
}

std::string mostracarga(const CARGA& c) {
  switch (especiemostrada(c)) {
    case ESPECIE::TEXTO:
      return std::string(c.bytes.begin(), c.bytes.end());
    case ESPECIE::NUMERO: {
      // A verified frame holds at most 8 bytes of number; a longer one cannot have been signed.
      if (c.bytes.size() > 8) return "0x" + hexde(c.bytes);
      uint64_t v = 0;
      // Reassembled big-endian: 01 02 gives 258.
      for (uint8_t x : c.bytes) v = v << 8 | x;
      return std::to_string(v);
    }
    default:
      return hexde(c.bytes);
  }
}

const char* nomedaespecie(ESPECIE e) {
  switch (e) {
    case ESPECIE::TEXTO:
      return "text";
    case ESPECIE::NUMERO:
      return "number";
    case ESPECIE::HEX:
      return "hex";
    default:
      // Any other especie is named "bits".
      return "bits";
  }
}

VETORBIT embutidodacarga(const CARGA& c, int n, const SELO& s) {
  // The frame's bits are copied one by one into a VETORBIT of the same length before
  // vetorembutido.
  const std::vector<bool> bits = bitsdoquadro(codificaquadro(c, n, s));
  VETORBIT v(static_cast<int>(bits.size()));
  for (size_t i = 0; i < bits.size(); i++) v(static_cast<int>(i)) = bits[i];
  return vetorembutido(v);
}
