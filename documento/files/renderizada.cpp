/*
 * Renders through lepdf at the grid density, dpi times the page's user unit.
 */
#include "files/renderizada.h"

#include "io/pdf.h"

void renderizanagrade(IMGGRY& img, const std::string& arquivo, int k, const VISTA& v, int dpi) {
  lepdf(img, arquivo.c_str(), k, densidadedagrade(v, dpi));
}
