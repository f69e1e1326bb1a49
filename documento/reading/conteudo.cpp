#include "reading/conteudo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "detectafuros.h"
#include "proc/componentes.h"

namespace {

// Half the side of the square painted over a dot: the detector's ring distance, which bounds
// the dots it finds.
constexpr int MEIOLADO = 2;

// The median of the ring just outside the square around (l, c): the paper there.
BYTE papelemvolta(const IMGGRY& g, int l, int c) {
  std::vector<BYTE> v;
  const int d = MEIOLADO + 1;
  for (int k = -d; k <= d; k++) {
    v.push_back(g(l - d, c + k));
    v.push_back(g(l + d, c + k));
    v.push_back(g(l + k, c - d));
    v.push_back(g(l + k, c + d));
  }
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

}  // namespace

CONTEUDO semconteudo(const IMGGRY& g, double raio) {
  CONTEUDO r;
  r.pagina = g;
  std::vector<PONTOI2> pontos;
  cadapreto(centrocomp(detectafuros(g, 2, 18, 0, 0, 192, 128)),
            [&](int l, int c) { pontos.emplace_back(l, c); });
  r.pontos = static_cast<int>(pontos.size());
  if (pontos.empty() || raio <= 0) return r;
  // Buckets of side raio: a neighbour within raio lies in the 3 x 3 buckets around.
  const int lado = std::max(1, static_cast<int>(std::ceil(raio)));
  const int bl = g.nl() / lado + 1, bc = g.nc() / lado + 1;
  std::vector<std::vector<int>> baldes(static_cast<size_t>(bl) * bc);
  for (int i = 0; i < static_cast<int>(pontos.size()); i++)
    baldes[static_cast<size_t>(pontos[i].l / lado) * bc + pontos[i].c / lado].push_back(i);
  const double r2 = raio * raio;
  std::vector<PONTOI2> apagar;
  for (const PONTOI2& p : pontos) {
    const int a = p.l / lado, b = p.c / lado;
    bool vizinho = false;
    for (int i = std::max(a - 1, 0); i <= std::min(a + 1, bl - 1) && !vizinho; i++)
      for (int j = std::max(b - 1, 0); j <= std::min(b + 1, bc - 1) && !vizinho; j++)
        for (int k : baldes[static_cast<size_t>(i) * bc + j]) {
          const PONTOI2& q = pontos[k];
          const double dl = q.l - p.l, dc = q.c - p.c;
          if ((dl != 0 || dc != 0) && dl * dl + dc * dc <= r2) {
            vizinho = true;
            break;
          }
        }
    if (vizinho) apagar.push_back(p);
  }
  r.conteudo = static_cast<int>(apagar.size());
  // Painted from the original's paper, so one erased dot does not darken the next one's.
  for (const PONTOI2& p : apagar) {
    const BYTE papel = papelemvolta(g, p.l, p.c);
    for (int l = p.l - MEIOLADO; l <= p.l + MEIOLADO; l++)
      for (int c = p.c - MEIOLADO; c <= p.c + MEIOLADO; c++)
        if (r.pagina.dentro(l, c)) r.pagina.lin[l][c] = papel;
  }
  return r;
}
