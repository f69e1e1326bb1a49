// The dot lattice of a capture, measured from its own pixels: what gives the density of a file
// that records none (a crop saved from a viewer, a phone's 72 dpi) and shows no sheet edge.
//
// Sign puts the layout's cells at a fixed pitch (reading/fragmento.h): 4 pixels down the page
// by 3 across at the profile's density. The dots therefore put peaks in the power spectrum at
// the two frequencies 1 / pitch, at right angles and 4 : 3 in length, and at their sum and
// difference; text lines put theirs along one axis only. The spectrum is that of the dots'
// centres as the mark's detector finds them (rings 2 to 4 pixels out), so the content's strokes
// are gone before it; it is summed over windows of the capture, each bin divided by the mean of
// the bins around it, and the lattice whose four peaks' weakest stands out most is taken. A
// peak's place is refined between bins by a parabola through the logarithms of its power and
// its neighbours'.
#pragma once

#include <vector>

#include "core/imagens.h"

struct MALHA {
  bool achada = false;
  double passol = 0;  // pixels between cells down the layout's rows (the longer pitch)
  double passoc = 0;  // and across its columns
  double giro = 0;    // degrees the lattice is turned clockwise from the image's axes, in [-45, 45)
  int quartos = 0;    // 1 when the longer pitch runs across the image (a part turned a quarter)
  double forca = 0;   // the weaker peak over the bins around it
  // The two frequencies themselves, in cycles per pixel (down, across): the gradients of the
  // layout's row and column coordinates, in cells. Right-handed (fl x fc > 0, as an unturned
  // page's); both may point the other way (a part upside down).
  PONTO2 fl, fc;
};

// The lattice of g; achada false when no pair of peaks stands out.
MALHA medemalha(const IMGGRY& g);

// The capture's density as read at profile dpi (200 or 400): where the profile's cell pitch
// fits the lattice. 0 when the lattice was not found.
double densidadedamalha(const MALHA& m, int dpi);

// The centres of the dots the mark's detector finds in g with a ring dist pixels out (2 to 4),
// the pixel's centre each: the points the lattice is measured from.
std::vector<PONTO2> pontosdamalha(const IMGGRY& g, int dist);

// The same measure made in a child process of its own (the transforms are library code, which
// may end the process): achada false when the child handed nothing back.
MALHA medemalhaisolada(const IMGGRY& g);
