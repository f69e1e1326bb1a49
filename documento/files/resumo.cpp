/*
 * Hashes the file in 64 KiB blocks with libsodium's streaming SHA-256, then writes the 32-byte
 * digest with hexde.
 */
#include "files/resumo.h"

#include <sodium.h>

#include <cstdio>

#include "frame/carga.h"

std::string sha256doarquivo(const std::string& nome) {
  if (sodium_init() < 0) return "";
  FILE* f = std::fopen(nome.c_str(), "rb");
  if (!f) return "";
  crypto_hash_sha256_state s;
  crypto_hash_sha256_init(&s);
  unsigned char b[65536];
  size_t k;
  while ((k = std::fread(b, 1, sizeof b, f)) > 0) crypto_hash_sha256_update(&s, b, k);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  // A failed library start, open or read gives "" rather than a partial digest.
  if (!ok) return "";
  std::vector<uint8_t> h(crypto_hash_sha256_BYTES);
  crypto_hash_sha256_final(&s, h.data());
  return hexde(h);
}
