/*
 * Squares a capture to its sheet. achapagina finds the page's corners, and their side lengths pick
 * a sheet from FOLHAS, by name or by proportion. retifica then warps the corners onto that sheet's
 * size at dpidoc. Without a page, only achado is set.
 */
#include "reading/quadratura.h"

#include <cmath>

#include "files/paginas.h"
#include "proc/achapagina.h"
#include "proc/homografia.h"

namespace {

const FOLHAPAPEL& folhada(const std::string& nome, double proporcao) {
  const FOLHAPAPEL* melhor = &FOLHAS[0];
  double erro = 1e9;
  for (const FOLHAPAPEL& f : FOLHAS) {
    if (!nome.empty()) {
      // A name not in FOLHAS matches nothing and falls back to FOLHAS[0].
      if (nome == f.nome) return f;
      continue;
    }
    const double e = std::fabs(proporcao / (f.longo / f.curto) - 1);
    if (e < erro) erro = e, melhor = &f;
  }
  return *melhor;
}

}  // namespace

QUADRATURA quadra(const IMGGRY& captura, int dpidoc, const std::string& folha) {
  QUADRATURA q;
  PONTO2 cantos[4];
  q.achado = achapagina(captura, cantos);
  if (q.achado != ACHADO::PAGINA) return q;
  double altura, largura;
  ladosmedios(cantos, altura, largura);
  const double longo = std::max(altura, largura), curto = std::min(altura, largura);
  const FOLHAPAPEL& f = folhada(folha, longo / curto);
  const int pl = static_cast<int>(std::lround(f.longo * dpidoc));
  const int pc = static_cast<int>(std::lround(f.curto * dpidoc));
  const bool retrato = altura >= largura;
  q.pagina = retifica(captura, cantos, retrato ? pl : pc, retrato ? pc : pl);
  // Geometric mean of the scales along each side: 2200 by 1700 pixels on an 11 by 8.5 inch sheet
  // gives 200 dpi.
  q.dpi = std::sqrt(longo / f.longo * (curto / f.curto));
  return q;
}
