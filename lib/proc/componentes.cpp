/*
 * Connected-component filters on binary images and byte masks. removepequenos joins row runs by
 * union-find; centrocomp and maiorregiao flood-fill with an explicit stack instead of recursion.
 * maiorregiao also fills holes by flooding from the mask border through everything outside the
 * chosen region.
 */
#include "proc/componentes.h"

#include <algorithm>
#include <vector>

#include "core/tipos.h"

namespace {

// Black pixels c0 .. c1 of one row.
struct CORRIDA {
  int c0, c1;
};

// The runs of every row in reading order; row l's are inicio[l] .. inicio[l + 1] - 1.
void corridas(const IMGBIN& img, std::vector<CORRIDA>& r, std::vector<int>& inicio) {
  // One entry more than there are rows, so inicio[l + 1] bounds the last row's runs.
  inicio.assign(static_cast<size_t>(img.nl()) + 1, 0);
  int linha = -1;
  cadapreto(img, [&](int l, int c) {
    // Relies on black pixels arriving row by row, left to right: a pixel extends the last run only
    // on the same row and right after its end.
    if (l == linha && r.back().c1 == c - 1) {
      r.back().c1 = c;
      return;
    }
    // Every row passed since the last run, including empty ones, gets its start, so empty rows
    // have empty ranges.
    for (; linha < l; linha++) inicio[linha + 1] = static_cast<int>(r.size());
    r.push_back({c, c});
  });
  for (; linha < img.nl(); linha++) inicio[linha + 1] = static_cast<int>(r.size());
}

int raiz(std::vector<int>& pai, int x) {
  while (pai[x] != x) x = pai[x] = pai[pai[x]];
  return x;
}

}  // namespace

// Runs joined across rows by union-find: two runs of neighbouring rows are 8-connected when
// their column ranges, one widened by a pixel each side, overlap.
IMGBIN removepequenos(const IMGBIN& img, int minpix) {
  std::vector<CORRIDA> r;
  std::vector<int> inicio;
  corridas(img, r, inicio);
  std::vector<int> pai(r.size());
  for (size_t i = 0; i < pai.size(); i++) pai[i] = static_cast<int>(i);
  for (int l = 1; l < img.nl(); l++) {
    int i = inicio[l - 1], j = inicio[l];
    while (i < inicio[l] && j < inicio[l + 1]) {
      // Diagonal contact counts: runs (2, 4) and (5, 7) pass both tests (4 + 1 >= 5, 7 + 1 >= 2)
      // and are joined.
      if (r[i].c1 + 1 >= r[j].c0 && r[j].c1 + 1 >= r[i].c0) pai[raiz(pai, i)] = raiz(pai, j);
      // Both rows' runs are sorted, so advancing whichever ends first visits every overlapping
      // pair in a single merge-like pass.
      if (r[i].c1 < r[j].c1)
        i++;
      else
        j++;
    }
  }
  // Sizes are summed at each root.
  std::vector<long long> tamanho(r.size(), 0);
  for (size_t i = 0; i < r.size(); i++)
    tamanho[raiz(pai, static_cast<int>(i))] += r[i].c1 - r[i].c0 + 1;
  // Starts all white; runs of components of at least minpix pixels are painted black.
  IMGBIN sai(img.nl(), img.nc(), true);
  for (int l = 0; l < img.nl(); l++)
    for (int i = inicio[l]; i < inicio[l + 1]; i++)
      if (tamanho[raiz(pai, i)] >= minpix)
        for (int c = r[i].c0; c <= r[i].c1; c++) sai.poe(l, c, false);
  return sai;
}

IMGBIN centrocomp(const IMGBIN& img) {
  const int nl = img.nl(), nc = img.nc();
  IMGBIN m = img;  // a pixel turns white once its component is taken
  IMGBIN sai(nl, nc, true);
  std::vector<PONTOI2> pilha;
  cadapreto(img, [&](int l0, int c0) {
    if (m.pega(l0, c0)) return;
    int rmin = l0, rmax = l0, cmin = c0, cmax = c0;
    // Pixels are marked when pushed, so none is pushed twice.
    m.poe(l0, c0, true);
    pilha.assign(1, PONTOI2(l0, c0));
    auto junta = [&](int l, int c) {
      if (m.pega(l, c)) return;
      m.poe(l, c, true);
      pilha.emplace_back(l, c);
    };
    while (!pilha.empty()) {
      const PONTOI2 p = pilha.back();
      pilha.pop_back();
      rmin = std::min(rmin, p.l);
      rmax = std::max(rmax, p.l);
      cmin = std::min(cmin, p.c);
      cmax = std::max(cmax, p.c);
      if (p.l > 0) junta(p.l - 1, p.c);
      if (p.l < nl - 1) junta(p.l + 1, p.c);
      if (p.c > 0) junta(p.l, p.c - 1);
      if (p.c < nc - 1) junta(p.l, p.c + 1);
    }
    // Integer centre of the bounding box, e.g. rows 3 to 6 give row 4. It need not be one of the
    // component's pixels, as in a ring.
    sai.poe((rmin + rmax) / 2, (cmin + cmax) / 2, false);
  });
  return sai;
}

std::vector<uint8_t> maiorregiao(const std::vector<uint8_t>& claro, int nl, int nc, long& area) {
  // -1 marks an unlabelled pixel.
  std::vector<int> rotulo(claro.size(), -1), pilha;
  int melhor = -1;
  long maior = 0;
  auto vizinhos = [&](int p, auto&& visita) {
    const int l = p / nc, c = p % nc;
    if (l > 0) visita(p - nc);
    if (l + 1 < nl) visita(p + nc);
    if (c > 0) visita(p - 1);
    if (c + 1 < nc) visita(p + 1);
  };
  for (int s = 0, r = 0; s < nl * nc; s++) {
    if (!claro[s] || rotulo[s] >= 0) continue;
    long n = 0;
    rotulo[s] = r, pilha.push_back(s);
    while (!pilha.empty()) {
      const int p = pilha.back();
      pilha.pop_back(), n++;
      vizinhos(p, [&](int q) {
        if (claro[q] && rotulo[q] < 0) rotulo[q] = r, pilha.push_back(q);
      });
    }
    // Strict comparison keeps the earliest region on ties.
    if (n > maior) maior = n, melhor = r;
    r++;
  }
  // Everything the outside reaches without crossing the region stays outside.
  std::vector<uint8_t> fora(claro.size(), 0);
  for (int p = 0; p < nl * nc; p++) {
    const int l = p / nc, c = p % nc;
    if ((l == 0 || c == 0 || l == nl - 1 || c == nc - 1) && rotulo[p] != melhor && !fora[p])
      fora[p] = 1, pilha.push_back(p);
  }
  while (!pilha.empty()) {
    const int p = pilha.back();
    pilha.pop_back();
    vizinhos(p, [&](int q) {
      // The flood passes through other light regions too, but cannot enter holes enclosed by the
      // chosen region.
      if (rotulo[q] != melhor && !fora[q]) fora[q] = 1, pilha.push_back(q);
    });
  }
  area = 0;
  // Inverting leaves the chosen region together with its holes.
  for (auto& f : fora) f = !f, area += f;
  return fora;
}
