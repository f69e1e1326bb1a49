// A part of the scan, as leaks often are: a rectangle of it kept (fractions of its height and
// width), and optionally its bottom edge torn: below a jagged line that wanders up to rasgo
// pixels above the cut, the platen shows (paper grey) instead of the page.
#pragma once

#include "core/imagens.h"
#include "paper/impressao.h"

// The scan unchanged when the whole of it is kept and nothing is torn.
IMGGRY parte(const IMGGRY& scan, const PARAMSCAN& p);
