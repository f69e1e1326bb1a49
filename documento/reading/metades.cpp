#include "reading/metades.h"

#include <algorithm>
#include <cmath>

namespace {

IMGGRY recorta(const IMGGRY& g, const METADE& m) {
  const int l0 = static_cast<int>(std::lround(m.topo * g.nl()));
  const int c0 = static_cast<int>(std::lround(m.esquerda * g.nc()));
  const int nl = std::max(static_cast<int>(std::lround(m.altura * g.nl())), 1);
  const int nc = std::max(static_cast<int>(std::lround(m.largura * g.nc())), 1);
  IMGGRY r(std::min(nl, g.nl() - l0), std::min(nc, g.nc() - c0));
  r.backg = g.backg;
  for (int l = 0; l < r.nl(); l++)
    for (int c = 0; c < r.nc(); c++) r.lin[l][c] = g(l + l0, c + c0);
  return r;
}

}  // namespace

std::vector<PARTELIDA> lemetades(const IMGGRY& pagina, double dpiscan, int semente,
                                 const SELO& selo, const RESULTADO& base, const LEPARTE& le) {
  std::vector<PARTELIDA> r;
  const auto marcas = [&] {
    std::vector<std::string> cs;
    for (const PARTELIDA& p : r)
      if (std::find(cs.begin(), cs.end(), p.r.carga) == cs.end()) cs.push_back(p.r.carga);
    return cs.size();
  };
  for (int k = 0; k < NPARTESDAPAGINA; k++) {
    // Quarters when a half verified alone and its fellow did not: a join off the middle. A page
    // no half of which verifies is mixed all over (the ledger weighs its groups whole).
    if (k == NMETADES && (r.empty() || marcas() >= 2)) break;
    const IMGGRY parte = recorta(pagina, METADES[k]);
    if (parte.nl() < 2 || parte.nc() < 2) continue;
    const RESULTADO x = le ? le(parte, dpiscan, semente, selo, base)
                           : lefragmento(parte, dpiscan, semente, selo, base);
    if (x.veredito == VEREDITO::VERIFICADO) r.push_back(PARTELIDA{k, x});
  }
  return r;
}
