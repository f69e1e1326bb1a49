// Who makes and who checks the marks: the layout seed and the frame's proof, from a key or else
// from a seed with the plain CRC; and, for a key that makes marks, its fingerprint as the ledger
// records it (16 hex digits that reveal nothing of the key).
#pragma once

#include <string>

#include "frame/chave.h"
#include "frame/selo.h"

// The layout seed when none is given.
constexpr int SEMENTEPADRAO = 7;

struct AUTORIA {
  SELO selo;
  int semente = SEMENTEPADRAO;
  std::string impressao;  // "" without a key, or with a public one
};

// Who a key says makes the marks: its seed, its proof, its fingerprint.
AUTORIA autoriadachave(const CHAVE& k);
