// A bilevel mask of a page's grid kept compressed: a page's layer is two of them, mostly blank,
// and a document's layers are held together until its file is written, so each costs tens of
// kilobytes instead of a page's bits.
#pragma once

#include <string>

#include "core/imgbin.h"
#include "isolation/campos.h"

class MASCARA {
 public:
  MASCARA() = default;
  explicit MASCARA(const IMGBIN& m);
  // The mask as it was given.
  IMGBIN imagem() const;
  int nl() const { return nl_; }
  int nc() const { return nc_; }
  // Its fields in a child's record (isolation/campos.h): a mask read back has both sides or
  // neither.
  template <class F, class R>
  friend CAMPOSDE<R, MASCARA> campos(F& f, R& m) {
    f(m.nl_, m.nc_, m.z_);
    f.exige(m.nl_ >= 0 && m.nc_ >= 0 && (m.nl_ == 0) == (m.nc_ == 0));
  }

 private:
  int nl_ = 0, nc_ = 0;
  std::string z_;  // its rows' words, Flate-compressed
};
