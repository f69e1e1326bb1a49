// Filters on the connected components of black pixels of a black-and-white image.
#pragma once

#include <cstdint>
#include <vector>

#include "../core/imgbin.h"

// Keeps exactly the black 8-connected components of at least minpix pixels.
IMGBIN removepequenos(const IMGBIN& img, int minpix);

// The largest 4-connected region of the marked (non-zero) pixels of an nl x nc mask, row by row,
// with its holes filled (everything the mask's edges reach without crossing it stays out); area
// gets its pixel count. Of regions of equal size, the first in reading order.
std::vector<uint8_t> maiorregiao(const std::vector<uint8_t>& marcado, int nl, int nc, long& area);

// One black pixel per black 4-connected component, at the centre of its bounding box
// ((rmin + rmax) / 2, (cmin + cmax) / 2).
IMGBIN centrocomp(const IMGBIN& img);
