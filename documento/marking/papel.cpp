#include "marking/papel.h"

#include "paper/impressao.h"

namespace {

// The office print the model stands for: a laser whose toner spreads a pixel of its 600 dpi grid
// and grows black a little, a flatbed's blur at 300 dpi, its noise in grey levels, and a sheet
// laid half a degree askew. The toner is laid on the page's own grid, its spread scaled to it:
// at 600 dpi the model costs three times the read it predicts, and the spread of one 600 dpi
// pixel hardly moves an edge at either grid.
struct IMPRESSAO {
  int dpi;
  double espalhamento, ganho, borrao, ruido, giro;
};
constexpr IMPRESSAO TIPICA = {600, 1, 0.05, 0.7, 3, 0.5};

}  // namespace

IMGGRY impressaesimulada(const IMGBIN& marcada, int dpi, unsigned semente) {
  PARAMSCAN p;
  p.dpidoc = dpi;
  p.dpiimpressora = dpi;
  p.toner = TIPICA.espalhamento * dpi / TIPICA.dpi;
  p.ganho = TIPICA.ganho;
  p.dpiscan = dpi;
  p.borrao = TIPICA.borrao * dpi / 300.0;  // measured at a 300 dpi scan
  p.ruido = TIPICA.ruido;
  p.rot = TIPICA.giro;
  p.semente = semente;
  return printscan(marcada, p);
}

RELEITURA releituraimpressa(const IMGBIN& marcada, const VETORBIT& embutido, const ESQUEMA& e,
                            bool bitsplanos, unsigned semente, CONDICIONAMENTO lida) {
  return releitura(impressaesimulada(marcada, e.dpi, semente), embutido, e, bitsplanos, lida);
}
