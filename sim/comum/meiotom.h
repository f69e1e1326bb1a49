// A grey page as a monochrome laser printer prints it: black and white stay as they are, and
// flat greys and colours (filled areas, the inside of coloured strokes) come out as a screen of
// dots whose share of black is the grey's darkness, so a coloured heading prints grey instead of
// vanishing or turning solid black. Everything else, anti-aliased edges included, is thresholded
// at mid-grey, as a 1-bit page always was: a black-and-white page prints exactly as before.
#pragma once

#include "core/imagens.h"

// The page at its own grid: ordered dither (4 x 4 Bayer) on pixels whose 3 x 3 neighbourhood is
// flat (within PLANO grey levels) and lies strictly between black and white.
IMGBIN meiotom(const IMGGRY& g);
