// The embedded vector the marker lays out: the payload's length in 16 bits, least significant
// first, then the payload's bits.
#pragma once

#include <vector>

#include "core/vetorbit.h"

inline VETORBIT embutido(const std::vector<int>& carga) {
  int n = static_cast<int>(carga.size());
  VETORBIT E(16 + n);
  for (int i = 0; i < 16; i++) E(i) = (n >> i) & 1;
  for (int i = 0; i < n; i++) E(16 + i) = carga[i] != 0;
  return E;
}
