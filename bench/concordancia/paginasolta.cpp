// Whether a page written alone with its dots, as sign checks it (PAGINASSOLTAS), renders as
// that page of the whole document written with every page's dots: each page of the PDFs given
// is rendered at 200 dpi, marked, and the two renderings compared pixel for pixel.
// Usage: concorda_paginasolta FILE.pdf...
// Prints, per file, the pages identical, those that differ (named), and those checked in the
// whole document (a page with form fields); exits 1 when a page differs.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/estruturapdf.h"
#include "frame/carga.h"
#include "frame/perfis.h"
#include "io/pdf.h"
#include "marking/camada.h"
#include "marking/marcacao.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: concorda_paginasolta FILE.pdf...\n");
    return 2;
  }
  // The library's phases print as they go: the counts go to the saved standard output.
  const int saida = dup(1);
  if (!std::freopen("/dev/null", "w", stdout)) return 2;
  ESQUEMA e;
  e.semente = 7;
  CARGA c;
  c.especie = ESPECIE::NUMERO;
  c.bytes = {7};
  const VETORBIT emb = embutidodacarga(c, perfildoc(e.dpi).bytes, e.selo);
  const std::string so = "/tmp/concorda_paginasolta_" + std::to_string(getpid()) + ".pdf";
  const std::string todo = "/tmp/concorda_paginasolta_todo_" + std::to_string(getpid()) + ".pdf";
  int diferentes = 0;
  for (int a = 1; a < argc; a++) {
    const PDFABERTO aberto = abrepdf(argv[a], "");
    std::vector<CAMADA> camadas;
    std::vector<int> pagina;  // the page of each layer
    for (int k = 0; k < static_cast<int>(aberto.vistas.size()); k++) {
      IMGGRY g;
      lepdf(g, argv[a], k, e.dpi * aberto.vistas[k].unidade);
      const IMGBIN doc(g);
      if (!naocabe(doc, e).empty()) continue;
      camadas.push_back(camadade(k, e.dpi, doc, marcada(doc, emb, e)));
      pagina.push_back(k);
    }
    escrevecamadas(argv[a], "", camadas, todo, false);
    PAGINASSOLTAS soltas(argv[a], "");
    int iguais = 0, difere = 0, inteiro = 0;
    for (size_t i = 0; i < camadas.size(); i++) {
      const int k = pagina[i];
      const double dpi = e.dpi * aberto.vistas[k].unidade;
      const int indice = soltas.escreve(aberto.vistas[k], camadas[i], so);
      inteiro += indice != 0 || npaginaspdf(so.c_str()) != 1;
      IMGGRY x, y;
      lepdf(x, so.c_str(), indice, dpi);
      lepdf(y, todo.c_str(), k, dpi);
      if (x.nl() == y.nl() && x.nc() == y.nc() && std::memcmp(x.data, y.data, x.n()) == 0) {
        iguais++;
      } else {
        difere++;
        dprintf(saida, "%s page %d: differs\n", argv[a], k + 1);
      }
    }
    dprintf(saida, "%s: %d pages identical, %d differ, %d checked in the whole document\n",
            argv[a], iguais, difere, inteiro);
    diferentes += difere;
  }
  std::remove(so.c_str());
  std::remove(todo.c_str());
  return diferentes ? 1 : 0;
}
