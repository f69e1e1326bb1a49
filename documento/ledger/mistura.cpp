/*
 * Weighs the soft values read from a page's groups against the frame bits of the ledger's issued
 * copies, to tell one copy's mark from two copies' marks combined or from more. ajusta is a small
 * least-squares fit on up to three candidates' bits. pesamistura uses it to choose the strongest
 * single copy, then the best second copy beside it, then tests for any third. MISTURADOR reads the
 * ledger's issued copies once and frames each copy once per seed, proof and frame size. pesa
 * weighs a read against that cache, and julga turns the evident marks into the consultation's
 * attribution.
 */
#include "ledger/mistura.h"

#include <algorithm>
#include <cmath>

#include "frame/carga.h"
#include "frame/perfis.h"
#include "frame/quadro.h"

namespace {

// The least-squares fit of the soft values on up to three candidates' bits (+1 / -1): each
// coefficient and its t, the noise pooled over what the fit leaves.
struct AJUSTE {
  double coef[3] = {0, 0, 0}, t[3] = {0, 0, 0};
  bool feito = false;
};

AJUSTE ajusta(const std::vector<double>& y, const std::vector<const std::vector<bool>*>& xs) {
  const int k = static_cast<int>(xs.size());
  const size_t n = y.size();
  AJUSTE r;
  // At least k + 2 groups are needed so the noise estimate has two or more degrees of freedom;
  // with fewer, feito stays false (k = 2 with n = 3 fits nothing).
  if (n <= static_cast<size_t>(k) + 1) return r;
  const auto x = [&](int j, size_t g) { return (*xs[j])[g] ? 1.0 : -1.0; };
  double m[3][3] = {}, v[3] = {};
  // Builds X'y in v and X'X in m; with bits of ±1 each diagonal entry of m is exactly n.
  for (size_t g = 0; g < n; g++)
    for (int i = 0; i < k; i++) {
      v[i] += x(i, g) * y[g];
      for (int j = 0; j < k; j++) m[i][j] += x(i, g) * x(j, g);
    }
  // The inverse of X'X by Gauss-Jordan; a singular one (two candidates' frames the same) fits
  // nothing.
  double inv[3][3] = {};
  for (int i = 0; i < k; i++) inv[i][i] = 1;
  // Partial pivoting, with the singularity floor scaled by n because X'X grows with n. Two
  // identical frames give m = [[n, n], [n, n]], whose second pivot is 0 after elimination, so the
  // fit is abandoned.
  for (int c = 0; c < k; c++) {
    int p = c;
    for (int i = c + 1; i < k; i++)
      if (std::fabs(m[i][c]) > std::fabs(m[p][c])) p = i;
    if (std::fabs(m[p][c]) < 1e-9 * static_cast<double>(n)) return r;
    // Row swaps and scalings are applied to inv in step with m, so inv ends as the inverse of X'X.
    for (int j = 0; j < k; j++) std::swap(m[c][j], m[p][j]), std::swap(inv[c][j], inv[p][j]);
    const double d = m[c][c];
    for (int j = 0; j < k; j++) m[c][j] /= d, inv[c][j] /= d;
    for (int i = 0; i < k; i++) {
      if (i == c) continue;
      const double f = m[i][c];
      for (int j = 0; j < k; j++) m[i][j] -= f * m[c][j], inv[i][j] -= f * inv[c][j];
    }
  }
  for (int i = 0; i < k; i++)
    for (int j = 0; j < k; j++) r.coef[i] += inv[i][j] * v[j];
  double resto = 0;
  for (size_t g = 0; g < n; g++) {
    double e = y[g];
    for (int i = 0; i < k; i++) e -= r.coef[i] * x(i, g);
    resto += e * e;
  }
  // A floor on the noise: a synthetic read with none would give infinite t's.
  const double s2 = std::max(resto / static_cast<double>(n - k), 1e-12);
  // t is the coefficient over its standard error sqrt(s2 (X'X)^-1_ii); for one candidate inv[0][0]
  // = 1/n, so t = coef sqrt(n) / s.
  for (int i = 0; i < k; i++) r.t[i] = r.coef[i] / std::sqrt(s2 * inv[i][i]);
  r.feito = true;
  return r;
}

}  // namespace

double limiardamistura(double testes) {
  // Tests below one are counted as one. Three candidates give 3 + 3 = 6 tests and sqrt(2 ln(6e6))
  // ≈ 5.59.
  return std::sqrt(2 * std::log(std::max(testes, 1.0) / ALFAMISTURA));
}

PESOMISTURA pesamistura(const std::vector<LEITURAGRUPO>& grupos,
                        const std::vector<std::vector<bool>>& quadros, int dada) {
  PESOMISTURA p;
  std::vector<double> y;
  for (const LEITURAGRUPO& g : grupos)
    y.push_back(std::isfinite(g.coef) ? (g.bit ? g.coef : -g.coef) : 0.0);
  std::vector<int> cands;
  for (int i = 0; i < static_cast<int>(quadros.size()); i++)
    if (quadros[i].size() == y.size() && !y.empty()) cands.push_back(i);
  const double n = static_cast<double>(cands.size());
  // The bound is set before the empty check so a page with no candidates still reports one; with n
  // = 0 it is sqrt(2 ln 1e6) ≈ 5.26.
  p.limiar = limiardamistura(n * (n - 1) / 2 + n);
  if (cands.empty()) return p;
  // The mark present: the one named, or the best alone.
  if (dada >= 0 && (dada >= static_cast<int>(quadros.size()) || quadros[dada].size() != y.size()))
    dada = -1;
  for (int c : cands) {
    const AJUSTE f = ajusta(y, {&quadros[c]});
    // With a valid dada only that candidate can become A, whatever the others' t's.
    if ((dada < 0 || c == dada) && f.feito && (p.a < 0 || f.t[0] > p.ta)) p.a = c, p.ta = f.t[0];
  }
  if (p.a < 0 || p.ta < p.limiar) {
    p.a = -1;
    return p;
  }
  p.mistura = MISTURA::UMA;
  // The second mark: the copy whose share of a pair with A is surest.
  AJUSTE par;
  for (int c : cands) {
    if (c == p.a) continue;
    const AJUSTE f = ajusta(y, {&quadros[p.a], &quadros[c]});
    // par keeps the chosen pair's fit, whose A coefficient and t are needed below.
    if (f.feito && (p.b < 0 || f.t[1] > p.tb)) p.b = c, p.tb = f.t[1], par = f;
  }
  // A must also pass within the pair fit, so a second copy that only takes over A's signal is not
  // a pair.
  if (p.b < 0 || p.tb < p.limiar || par.t[0] < p.limiar) {
    p.b = -1;
    return p;
  }
  p.mistura = MISTURA::PAR;
  // Coefficients 0.7 for A and 0.3 for B give parteb 0.3.
  p.parteb = par.coef[1] / (par.coef[0] + par.coef[1]);
  // A third mark beside the pair's.
  for (int c : cands) {
    if (c == p.a || c == p.b) continue;
    const AJUSTE f = ajusta(y, {&quadros[p.a], &quadros[p.b], &quadros[c]});
    // tc starts at 0, so only a positive third share is recorded.
    if (f.feito && f.t[2] > p.tc) p.tc = f.t[2];
  }
  if (p.tc >= p.limiar) p.mistura = MISTURA::VARIAS;
  return p;
}

// Gives an empty frame when the serial cannot be made a payload or the payload exceeds the frame's
// capacity; pesa passes such copies over.
std::vector<bool> quadrodacopia(uint64_t serial, int bytes, const SELO& selo) {
  CARGA c;
  std::string erro;
  if (!cargadenumero(std::to_string(serial), c, erro) ||
      static_cast<int>(c.bytes.size()) > cargamaxima(bytes, selo))
    return {};
  return bitsdoquadro(codificaquadro(c, bytes, selo));
}

// Who made a copy's marks, among those at hand: its layout and proof, and for a signature the
// secret that makes one (a public key alone cannot frame a copy's serial).
const AUTORIA* MISTURADOR::autoriadacopia(const COPIALIVRO& c) const {
  for (const AUTORIA& a : autorias_) {
    // A seeded copy needs the same seed and proof name, and for a proof other than CRC also its
    // key layout. An unseeded "seed N" layout matches only a CRC authorship with seed N; any other
    // layout must be the key layout.
    const bool faz =
        c.semente > 0 ? a.semente == c.semente && nomedaprova(a.selo.prova) == c.prova &&
                            (a.selo.prova == PROVA::CRC || c.leiaute == "key " + a.impressao)
        : c.leiaute.rfind("seed ", 0) == 0
            ? a.selo.prova == PROVA::CRC && c.leiaute == "seed " + std::to_string(a.semente)
            : c.leiaute == "key " + a.impressao;
    // A signature authorship without its secret cannot frame a serial, so it names no copy.
    if (faz && (a.selo.prova != PROVA::ASSINATURA || !a.selo.secreta.empty())) return &a;
  }
  return nullptr;
}

MISTURALIDA MISTURADOR::pesa(const RESULTADO& r, const std::vector<LEITURAGRUPO>& grupos) {
  MISTURALIDA m;
  // Issued copies are taken from the ledger on the first call only; later pages reuse copias_.
  if (!lidas_) {
    for (COPIALIVRO& c : livro_.copias())
      if (c.estado == ESTADOCOPIA::EMITIDA) copias_.push_back(std::move(c));
    lidas_ = true;
  }
  // The frame of the profile read (groups of another count are weighed against none).
  const int bytes = perfildoc(r.dpi).bytes;
  const auto chave = std::make_tuple(r.semente, r.prova, bytes);
  // Candidates are framed once per (seed, proof, frame bytes) and reused for every later page read
  // that way.
  auto k = candidatos_.find(chave);
  if (k == candidatos_.end()) {
    CANDIDATOS novos;
    for (size_t i = 0; i < copias_.size(); i++) {
      const AUTORIA* a = autoriadacopia(copias_[i]);
      if (!a || a->semente != r.semente || a->selo.prova != r.prova) continue;
      std::vector<bool> q = quadrodacopia(copias_[i].serial, bytes, a->selo);
      if (q.empty()) continue;
      novos.copias.push_back(i);
      novos.quadros.push_back(std::move(q));
    }
    k = candidatos_.emplace(chave, std::move(novos)).first;
  }
  const CANDIDATOS& cs = k->second;
  int dada = -1;
  for (size_t j = 0; j < cs.copias.size(); j++) {
    const COPIALIVRO& c = copias_[cs.copias[j]];
    if (r.veredito == VEREDITO::VERIFICADO && r.carga == std::to_string(c.serial))
      dada = static_cast<int>(j);
    // m.copias stands parallel to cs.quadros, so the peso's a and b index it directly.
    m.copias.push_back(c);
  }
  m.peso = pesamistura(grupos, cs.quadros, dada);
  return m;
}

void MISTURADOR::julga(CONSULTA& c, const RESULTADO& r, const std::vector<LEITURAGRUPO>& grupos,
                       const std::vector<std::string>& partes) {
  // Only reads that gave a payload, verified or not, are weighed.
  if (r.veredito != VEREDITO::VERIFICADO && r.veredito != VEREDITO::NAOVERIFICADO) return;
  const MISTURALIDA m = pesa(r, grupos);
  std::vector<std::string> marcas;  // each payload once, the surest first
  const auto poe = [&](const std::string& x) {
    if (std::find(marcas.begin(), marcas.end(), x) == marcas.end()) marcas.push_back(x);
  };
  // Order gives the verified payload first, then A and B, then the parts; poe drops repeats.
  if (r.veredito == VEREDITO::VERIFICADO) poe(r.carga);
  if (m.peso.mistura >= MISTURA::PAR) {
    poe(std::to_string(m.copias[m.peso.a].serial));
    poe(std::to_string(m.copias[m.peso.b].serial));
  }
  for (const std::string& x : partes) poe(x);
  // With fewer than two distinct marks c is left as ATRIBUIDOR set it.
  if (marcas.size() < 2) return;
  c.feita = c.achada = true;
  c.atribuicao = ATRIBUICAO::MISTURADAS;
  if (marcas.size() > 2 || m.peso.mistura == MISTURA::VARIAS) return;
  const COPIALIVRO* qual[2] = {nullptr, nullptr};
  // A mark from a part that is no candidate leaves its slot null, which keeps MISTURADAS.
  for (int k = 0; k < 2; k++)
    for (const COPIALIVRO& x : m.copias)
      if (std::to_string(x.serial) == marcas[k]) qual[k] = &x;
  for (const COPIALIVRO* x : qual)
    if (!x || x->selagem != SELAGEM::SELADA) return;
  // copia is the first mark: the verified payload when there is one, otherwise A.
  c.copia = *qual[0];
  c.outra = *qual[1];
  c.atribuicao = ATRIBUICAO::COMBINADAS;
}
