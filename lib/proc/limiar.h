// Two-level pages: the threshold that splits a grey histogram best (Otsu's), and a page brought
// to black and white at a threshold, for scans whose dots the toner smeared grey.
#pragma once

#include <vector>

#include "../core/imagens.h"

// Otsu's threshold of a 256-level histogram: the level v that maximises the between-class
// variance of the levels up to v (dark) and above it (light), with their means in escuro and
// claro; -1 (both left as they were) when the histogram has a single level.
int otsu(const std::vector<long>& h, double& escuro, double& claro);

// 0 where img is at or below limiar, 255 above it; backg likewise.
IMGGRY binariza(const IMGGRY& img, int limiar);
