/*
 * Marks on a page's 1-bit rendering the pixels its annotations cover with a checkerboard, so
 * marking places no holes there. docdapagina thresholds with docdacamada, then seals those zones;
 * modelodapagina gives the print model the page's rendering thresholded the same way.
 */
#include "marking/cobertura.h"

#include <algorithm>
#include <cmath>

#include "files/renderizada.h"
#include "marking/camada.h"

void selazonas(IMGBIN& doc, const std::vector<ZONA>& zonas, const VISTA& v, int dpi) {
  const double k = densidadedagrade(v, dpi) / 72;  // pixels per user unit
  for (const ZONA& z : zonas) {
    // A pixel more each way: a renderer's edge may fall in the next pixel.
    const int l0 = std::max(0, static_cast<int>(std::floor(z.y0 * k)) - 1);
    const int c0 = std::max(0, static_cast<int>(std::floor(z.x0 * k)) - 1);
    const int l1 = std::min(doc.nl(), static_cast<int>(std::ceil(z.y1 * k)) + 1);
    const int c1 = std::min(doc.nc(), static_cast<int>(std::ceil(z.x1 * k)) + 1);
    // Pixels alternate on (l + c) parity, leaving no run of one colour.
    for (int l = l0; l < l1; l++)
      for (int c = c0; c < c1; c++) doc.poe(l, c, (l + c) % 2 == 0);
  }
}

IMGBIN docdapagina(const PDFAMARCAR& pdf, int k, int dpi, const IMGGRY& cinza) {
  IMGBIN doc = docdacamada(cinza);
  // A page with no annotation entry keeps the plain threshold.
  if (k >= 0 && k < static_cast<int>(pdf.anotacoes.size()))
    selazonas(doc, pdf.anotacoes[k].zonas, pdf.vistas[k], dpi);
  return doc;
}

std::function<IMGBIN(const IMGBIN& feita)> modelodapagina(
    const PDFAMARCAR& pdf, int k, const std::function<IMGGRY(const IMGBIN& feita)>& vista) {
  // Empty means the print model takes feita itself.
  if (k < 0 || k >= static_cast<int>(pdf.anotacoes.size()) || pdf.anotacoes[k].zonas.empty())
    return {};
  return [vista](const IMGBIN& feita) { return docdacamada(vista(feita)); };
}
