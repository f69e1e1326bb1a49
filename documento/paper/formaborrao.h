// Blurs of other shapes than the Gaussian, so that what reads a blurred scan is tried against
// optics it was not fitted to. Each has the width sigma as the standard deviation of its
// kernel along a row (so sigma means the same spread in every shape):
//   gauss   the separable Gaussian of sigma (borra);
//   disco   a uniform disc of radius 2 sigma (a defocused lens);
//   cauda   0.75 of a Gaussian of 0.75 sigma plus 0.25 of one of 2 sigma, renormalised to
//           the row deviation sigma: a sharp core with heavy tails (glare, a cheap lens);
//   rastro  a horizontal box of width sigma sqrt(12) (a hand moving along the rows).
#pragma once

#include "core/imagens.h"

enum class FORMABORRAO { GAUSS, DISCO, CAUDA, RASTRO };

// The shape named nome; false when there is none.
bool formadonome(const char* nome, FORMABORRAO& f);
const char* nomedaforma(FORMABORRAO f);

void borracomforma(IMGFLT& img, double sigma, FORMABORRAO f);
