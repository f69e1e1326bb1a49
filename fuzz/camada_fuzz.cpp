// The layer of dots added to a PDF's own pages: arbitrary PDF bytes are opened, every page (up to
// four) gets a few dots drawn on its grid at a low resolution, and the output is written and
// read back. A crash, a hang, or an output that qpdf cannot read with its every page is a
// finding; a file that qpdf refuses, or cannot write, is an ordinary outcome. The first byte
// places the dots.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <string>
#include <vector>

#include "marking/camada.h"
#include "entrada.h"

namespace {

constexpr int DPI = 9;
constexpr int MAIORLADO = 300;

// A mask of the page's grid at DPI with a dot wherever the pattern's bit says, one in eight.
IMGBIN mascara(const VISTA& v, unsigned semente) {
  const bool deitada = v.giro % 180 != 0;
  const double w = (v.x1 - v.x0) * v.unidade * DPI / 72, h = (v.y1 - v.y0) * v.unidade * DPI / 72;
  const int nc = static_cast<int>(std::min<double>(MAIORLADO, std::max(1.0, deitada ? h : w)));
  const int nl = static_cast<int>(std::min<double>(MAIORLADO, std::max(1.0, deitada ? w : h)));
  IMGBIN m(nl, nc, true);
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++)
      if (((l * 31 + c * 17 + semente) & 7) == 0) m.poe(l, c, false);
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  if (n < 1) return 0;
  const std::string entrada = fuzz::arquivo(dados + 1, n - 1);
  const std::string saida = entrada + ".saida.pdf";
  std::vector<CAMADA> camadas;
  std::vector<VISTA> vistas;
  try {
    vistas = abrepdf(entrada, "").vistas;
    for (int k = 0; k < static_cast<int>(vistas.size()) && k < 4; k++)
      camadas.push_back(CAMADA{k, DPI, MASCARA(mascara(vistas[k], dados[0])),
                               MASCARA(mascara(vistas[k], dados[0] + 3))});
    escrevecamadas(entrada, "", camadas, saida);
  } catch (const std::exception&) {
    std::remove(saida.c_str());
    return 0;
  }
  try {
    QPDF lido;
    lido.setSuppressWarnings(true);
    lido.processFile(saida.c_str());
    if (QPDFPageDocumentHelper(lido).getAllPages().size() != vistas.size()) std::abort();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the output does not read: %s\n", e.what());
    std::abort();
  }
  std::remove(saida.c_str());
  return 0;
}
