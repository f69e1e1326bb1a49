/*
 * Packs the mask's rows into one contiguous buffer and Flate-compresses it at zlib's fastest
 * level; imagem inflates it and copies the rows back, so only nl_, nc_ and z_ are kept.
 */
#include "marking/mascara.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>


MASCARA::MASCARA(const IMGBIN& m) : nl_(m.nl()), nc_(m.nc()) {
  const size_t linha = static_cast<size_t>(m.nwl()) * sizeof(uint32_t);
  std::string s(linha * static_cast<size_t>(nl_), '\0');
  // Each row is copied through its own pointer, since the rows of an IMGBIN need not sit next to
  // each other.
  for (int l = 0; l < nl_; l++) std::memcpy(&s[l * linha], m.lin[l], linha);
  uLongf n = compressBound(static_cast<uLong>(s.size()));
  z_.assign(n, '\0');
  // The quickest level: a blank mask shrinks a thousandfold at any.
  if (compress2(reinterpret_cast<Bytef*>(&z_[0]), &n, reinterpret_cast<const Bytef*>(s.data()),
                static_cast<uLong>(s.size()), 1) != Z_OK)
    throw std::runtime_error("cannot compress a layer");
  z_.resize(n);
}

IMGBIN MASCARA::imagem() const {
  // A default-built mask has nothing compressed, so it gives an empty image without inflating.
  if (nl_ == 0 || nc_ == 0) return IMGBIN();
  IMGBIN m(nl_, nc_);
  const size_t linha = static_cast<size_t>(m.nwl()) * sizeof(uint32_t);
  std::string s(linha * static_cast<size_t>(nl_), '\0');
  uLongf n = static_cast<uLongf>(s.size());
  // The inflated size must equal exactly nl_ rows of nwl words; anything shorter throws.
  if (uncompress(reinterpret_cast<Bytef*>(&s[0]), &n, reinterpret_cast<const Bytef*>(z_.data()),
                 static_cast<uLong>(z_.size())) != Z_OK ||
      n != s.size())
    throw std::runtime_error("a layer does not decompress");
  for (int l = 0; l < nl_; l++) std::memcpy(m.lin[l], &s[l * linha], linha);
  return m;
}

