// A bilevel mask of a page's grid kept compressed: a page's layer is two of them, mostly blank,
// and a document's layers are held together until its file is written, so each costs tens of
// kilobytes instead of a page's bits.
#pragma once

#include <string>

#include "core/imgbin.h"

class MASCARA {
 public:
  MASCARA() = default;
  explicit MASCARA(const IMGBIN& m);
  // The mask as it was given.
  IMGBIN imagem() const;
  int nl() const { return nl_; }
  int nc() const { return nc_; }
  // As bytes and back, for a child's record: false for bytes that are not a mask.
  std::string bytes() const;
  bool debytes(const std::string& s);

 private:
  int nl_ = 0, nc_ = 0;
  std::string z_;  // its rows' words, Flate-compressed
};
