// A part of a page photographed under perspective: no page corners to square it by, so the dot
// lattice itself is made regular. The lattice is measured in windows across the capture
// (reading/malha.h): in each, its two frequencies are the gradients of the layout's row and
// column coordinates there. The homography from the capture to those coordinates,
//     u = (a . x) / (g . x + 1),  v = (b . x) / (g . x + 1)   (x from the capture's centre),
// whose gradients best match the windows' (least squares, by Gauss-Newton from the mean
// gradients with g = 0), is inverted to resample the part at the profile's cell pitch, so that
// the reader of a part of a page (reading/fragmento.h) reads it at the profile's density.
#pragma once

#include <vector>

#include "core/imagens.h"

// The capture unwarped onto the layout's cells at profile dpi (its cell pitch, rows down the
// layout; a part upside down stays so), measured and resampled in a child process of its own
// (the transforms are library code); empty when fewer than four windows show the lattice, or
// the fit fails.
IMGGRY desentorta(const IMGGRY& captura, int dpi);
// The same in this process, for the tests.
IMGGRY desentortaaqui(const IMGGRY& captura, int dpi);

// The homography's fit alone, for its test: the windows' centres (pixels from the capture's
// centre) and the gradients measured there (cells per pixel); a, b, g as above with x in
// thousands of pixels. False when it does not converge or fits the windows badly.
struct GRADIENTE {
  PONTO2 x, fl, fc;
};
bool ajustahomografia(const std::vector<GRADIENTE>& gs, double a[2], double b[2], double g[2]);
