// Where a page's dots may go when annotations are drawn over it. A form field, a comment box or
// a stamp is drawn after the page's content, so a dot the layer adds under it does not show
// (the dots-show check refuses the page) and a field filled later hides it. The page that
// marking sees has what each annotation covers sealed: a fine checkerboard, on which the
// marking finds neither a white nor a black area to put a hole in, nor near it. Its holes go
// around the annotations; the read back and the dots-show check render the page as it prints,
// annotations included, and the frame's error correction absorbs the cells an annotation takes.
#pragma once

#include <functional>
#include <vector>

#include "core/imagens.h"
#include "marking/abertura.h"

// Page k of pdf rendered in grey at profile dpi (on the grid its dots are placed on), 1-bit as
// marking takes it: docdacamada, with the pixels its annotations cover (and one around them)
// sealed.
IMGBIN docdapagina(const PDFAMARCAR& pdf, int k, int dpi, const IMGGRY& cinza);

// doc with the zones (in the frame of a page shown as v) sealed on its grid at profile dpi.
void selazonas(IMGBIN& doc, const std::vector<ZONA>& zonas, const VISTA& v, int dpi);

// For the print model, which prints the 1-bit page and not the rendering: the marked page as it
// renders (vista, thresholded as docdapagina thresholds), its annotations as they are. Empty
// for a page without annotations, whose marked page is that already.
std::function<IMGBIN(const IMGBIN& feita)> modelodapagina(
    const PDFAMARCAR& pdf, int k, const std::function<IMGGRY(const IMGBIN& feita)>& vista);
