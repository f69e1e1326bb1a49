/*
 * Builds the whole archive in memory. Each file's local header, name and bytes go onto z, while a
 * matching central directory entry grows in a separate string. After the last file, that directory
 * and the end record (entry counts, directory size and offset) are appended. Every field is
 * little-endian, and files are stored, so the compressed and uncompressed sizes are equal.
 */
#include "web/zip.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace {

// Low byte first: 0x0314 becomes the bytes 0x14, 0x03.
void poe16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}

void poe32(std::string& s, uint32_t v) {
  poe16(s, static_cast<uint16_t>(v & 0xffff));
  poe16(s, static_cast<uint16_t>(v >> 16));
}

// The fields a local header and its central entry share, from "version needed" to the name's
// length: flags (bit 11, UTF-8 names), stored, a fixed date (1 Jan 2026), CRC, sizes.
void comuns(std::string& s, uint32_t crc, uint32_t tamanho, uint16_t nome) {
  poe16(s, 20);
  poe16(s, 1u << 11);
  poe16(s, 0);
  poe16(s, 0);
  poe16(s, ((2026 - 1980) << 9) | (1 << 5) | 1);
  poe32(s, crc);
  poe32(s, tamanho);
  poe32(s, tamanho);
  poe16(s, nome);
}

}  // namespace

std::string zipguardado(const std::vector<std::pair<std::string, std::string>>& arquivos) {
  std::string z, central;
  for (const auto& a : arquivos) {
    // z.size() here is this entry's offset, which the central entry keeps in 32 bits.
    if (a.first.size() > 0xffff || a.second.size() >= 0xffffffffu || z.size() >= 0xffffffffu)
      throw std::length_error("too large for a ZIP archive without ZIP64");
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(a.second.data()), static_cast<uInt>(a.second.size())));
    const uint32_t inicio = static_cast<uint32_t>(z.size());
    const uint32_t tam = static_cast<uint32_t>(a.second.size());
    const uint16_t nome = static_cast<uint16_t>(a.first.size());
    poe32(z, 0x04034b50);
    comuns(z, crc, tam, nome);
    poe16(z, 0);  // extra field
    z += a.first;
    z += a.second;
    poe32(central, 0x02014b50);
    poe16(central, 0x0314);  // made by: Unix, 2.0
    comuns(central, crc, tam, nome);
    poe16(central, 0);  // extra
    poe16(central, 0);  // comment
    poe16(central, 0);  // disk
    poe16(central, 0);  // internal attributes
    // External attributes: with "made by" set to Unix, the upper 16 bits carry the file mode, here
    // rw-r--r--.
    poe32(central, 0644u << 16);
    poe32(central, inicio);
    central += a.first;
  }
  const uint32_t dir = static_cast<uint32_t>(z.size());
  z += central;
  poe32(z, 0x06054b50);
  poe16(z, 0);
  poe16(z, 0);
  poe16(z, static_cast<uint16_t>(arquivos.size()));
  poe16(z, static_cast<uint16_t>(arquivos.size()));
  poe32(z, static_cast<uint32_t>(central.size()));
  poe32(z, dir);
  poe16(z, 0);
  return z;
}
