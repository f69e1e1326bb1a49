// A page of a PDF rendered on the grid its dots are placed on: the profile's dpi pixels per inch
// of the page as shown. A page's /UserUnit makes its user unit unidade / 72 inch (files/
// estruturapdf.h), so the renderer, which counts pixels per 72 user units, is asked for
// dpi * unidade: marking a page, issuing copies of it and checking a written copy's dots all
// render through here, so that they agree on the grid to the pixel.
#pragma once

#include <string>

#include "core/imagens.h"
#include "files/estruturapdf.h"

// The renderer's density for a page shown as v at profile dpi.
inline double densidadedagrade(const VISTA& v, int dpi) { return dpi * v.unidade; }

// Page k (from 0) of the PDF arquivo, shown as v, rendered in grey at profile dpi.
void renderizanagrade(IMGGRY& img, const std::string& arquivo, int k, const VISTA& v, int dpi);
