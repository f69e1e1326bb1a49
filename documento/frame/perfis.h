// The two profiles of a document, as values of its dpi: what a page carries is asked of these,
// and the library's process-wide profile is set only where a page is marked or read.
#pragma once

#include <array>

struct PERFILDOC {
  int dpi;         // 200 or 400
  char pics;       // the library's name for it
  int bitslivres;  // payload bits beside the 16-bit header
  int bytes;       // the frame's size in bytes
};

// The holes drawn when --holes is not given: tamegpos, tamegneg, tamfuropos, tamfuroneg.
constexpr std::array<int, 4> FUROSPADRAO = {9, 12, 3, 2};

// The profile of a document of dpi (200 or 400).
PERFILDOC perfildoc(int dpi);

// Sets the library's profile to that of dpi, for the marking or reading that follows.
void usaperfil(int dpi);
