/*
 * Pools pages' soft group values by frame length and judges the sums as one frame. For each
 * profile, juntapaginas scales each page's values with valores, sums them all into one POOL and
 * judges it with julgado. If that fails and there are three pages or more, separa regroups them
 * greedily by sign agreement, and only the verified subpools are kept.
 */
#include "reading/juntas.h"

#include <algorithm>
#include <cmath>

#include "frame/perfis.h"
#include "reading/julgamento.h"

namespace {

// A page's soft values, scaled so that their median magnitude is 1; empty when it has none.
std::vector<double> valores(const std::vector<LEITURAGRUPO>& grupos) {
  std::vector<double> v, m;
  for (const LEITURAGRUPO& g : grupos) {
    // Non-finite or negative coefs count as 0, so such a group adds nothing to the sums or the
    // weight.
    const double c = std::isfinite(g.coef) ? std::max(g.coef, 0.0) : 0;
    v.push_back(g.bit ? c : -c);
    m.push_back(c);
  }
  if (m.empty()) return {};
  std::nth_element(m.begin(), m.begin() + m.size() / 2, m.end());
  const double mediana = m[m.size() / 2];
  // A median of 0 leaves the page out rather than dividing by zero.
  if (!(mediana > 0)) return {};
  for (double& x : v) x /= mediana;
  return v;
}

// The share of v's weight whose sign the pool's sums share.
double concordancia(const std::vector<double>& v, const std::vector<double>& soma) {
  double sim = 0, total = 0;
  for (size_t k = 0; k < v.size(); k++) {
    total += std::abs(v[k]);
    // A zero sum agrees with nothing: v = {2, -1, 1} against sums {3, 4, 0} gives 2 / 4 = 0.5.
    if ((v[k] > 0) == (soma[k] > 0) && soma[k] != 0) sim += std::abs(v[k]);
  }
  return total > 0 ? sim / total : 0;
}

// The profile whose frame has n groups; 0 for none.
int perfilcom(size_t n) {
  for (int dpi : {200, 400})
    if (static_cast<size_t>(8 * perfildoc(dpi).bytes) == n) return dpi;
  return 0;
}

struct POOL {
  std::vector<int> paginas;
  std::vector<std::vector<uint8_t>> feicoes;
  std::vector<double> soma;
};

void junta(POOL& q, int indice, const std::vector<uint8_t>& feicao, const std::vector<double>& v) {
  // The first page sets the pool's length; callers join only pages with the same group count.
  if (q.soma.empty()) q.soma.assign(v.size(), 0.0);
  q.paginas.push_back(indice);
  q.feicoes.push_back(feicao);
  for (size_t k = 0; k < v.size(); k++) q.soma[k] += v[k];
}

JUNTAS julgado(const POOL& q, const SELO& s) {
  JUNTAS j;
  j.paginas = q.paginas;
  j.feicoes = q.feicoes;
  j.r.dpi = perfilcom(q.soma.size());
  std::vector<LEITURAGRUPO> grupos(q.soma.size());
  for (size_t k = 0; k < grupos.size(); k++) {
    // The sum's sign is the bit and its size the confidence: pages at +1, +1 and -0.5 give a 1
    // with coef 1.5.
    grupos[k].bit = q.soma[k] > 0;
    grupos[k].coef = std::abs(q.soma[k]);
  }
  julgagrupos(j.r, grupos, perfildoc(j.r.dpi).bytes, s);
  return j;
}

// Pages of one frame length (values v, the pages p) split greedily by agreement.
std::vector<POOL> separa(const std::vector<std::vector<double>>& v,
                         const std::vector<const PAGINAJUNTAVEL*>& p) {
  std::vector<POOL> pools;
  for (size_t k = 0; k < v.size(); k++) {
    POOL* q = nullptr;
    for (POOL& p : pools)
      if (concordancia(v[k], p.soma) >= CONCORDANCIAJUNTAS) {
        q = &p;
        break;
      }
    if (!q) {
      pools.emplace_back();
      q = &pools.back();
    }
    junta(*q, p[k]->indice, p[k]->feicao, v[k]);
  }
  return pools;
}

}  // namespace

std::vector<JUNTAS> juntapaginas(const std::vector<PAGINAJUNTAVEL>& paginas, const SELO& s) {
  std::vector<JUNTAS> feitas;
  for (int dpi : {200, 400}) {
    std::vector<std::vector<double>> v;
    std::vector<const PAGINAJUNTAVEL*> estas;
    POOL todas;
    for (const PAGINAJUNTAVEL& p : paginas) {
      std::vector<double> x = valores(p.grupos);
      if (x.empty() || perfilcom(x.size()) != dpi) continue;
      junta(todas, p.indice, p.feicao, x);
      v.push_back(std::move(x));
      estas.push_back(&p);
    }
    if (todas.paginas.size() < 2) continue;
    // All of them first: pages each too weak alone agree too little to be told apart.
    JUNTAS j = julgado(todas, s);
    // With two pages, a split could only leave pools of one, so the joint verdict stands.
    if (j.r.veredito == VEREDITO::VERIFICADO || todas.paginas.size() == 2) {
      feitas.push_back(std::move(j));
      continue;
    }
    bool alguma = false;
    for (const POOL& q : separa(v, estas))
      if (q.paginas.size() >= 2 && q.paginas.size() < todas.paginas.size()) {
        JUNTAS k = julgado(q, s);
        if (k.r.veredito != VEREDITO::VERIFICADO) continue;
        feitas.push_back(std::move(k));
        alguma = true;
      }
    // When no subpool verifies, the unverified pool of all the pages is reported.
    if (!alguma) feitas.push_back(std::move(j));
  }
  return feitas;
}
