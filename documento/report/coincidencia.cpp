#include "report/coincidencia.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "reading/escada.h"
#include "frame/perfis.h"
#include "frame/quadro.h"

namespace {

// log2 of a sum from its terms' log2.
double log2soma(double a, double b) {
  if (a < b) std::swap(a, b);
  if (a == -INFINITY) return a;
  return a + std::log2(1 + std::exp2(b - a));
}

// S[m][t] = log2 of sum_{i <= t} C(m, i) 255^i, for m, t <= n: the volume of the decoder's
// reach, built once by the ratio of consecutive terms.
std::vector<std::vector<double>> volumes(int n) {
  std::vector<std::vector<double>> S(n + 1, std::vector<double>(n + 1));
  for (int m = 0; m <= n; m++) {
    double termo = 0;  // log2 of C(m, 0) 255^0
    S[m][0] = 0;
    for (int t = 1; t <= n; t++) {
      if (t <= m) {
        termo += std::log2(static_cast<double>(m - t + 1) / t) + std::log2(255.0);
        S[m][t] = log2soma(S[m][t - 1], termo);
      } else {
        S[m][t] = S[m][t - 1];
      }
    }
  }
  return S;
}

double log2alcance(const std::vector<std::vector<double>>& S, int n, int r) {
  double pior = -INFINITY;
  for (int e = 0; e <= std::max(r - 2, 0); e++)
    pior = std::max(pior, std::min(0.0, S[n - e][(r - e) / 2] - 8.0 * (r - e)));
  return pior;
}

}  // namespace

double log2coincidencia(int n, const SELO& s) {
  const double prova = s.prova == PROVA::ASSINATURA ? -128 : -32;
  const double cabecalho = std::log2(3.0 / 65536);
  const std::vector<std::vector<double>> S = volumes(n);
  double total = -INFINITY;
  for (int l = 1; l <= cargamaxima(n, s); l++)
    total = log2soma(total, log2alcance(S, n, paridade(n, l, s)) + cabecalho + prova);
  return total;
}

double log2coincidenciadapagina(const int* dpis, int ndpis, const SELO& s) {
  double total = -INFINITY;
  for (int i = 0; i < ndpis; i++)
    total = log2soma(total, std::log2(static_cast<double>(leiturasporperfil())) +
                                log2coincidencia(perfildoc(dpis[i]).bytes, s));
  return total;
}

namespace {

// n with a comma between each group of three digits.
std::string milhares(unsigned long long n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
  return s;
}

}  // namespace

std::string umaem(double bits) {
  if (!(bits > 0)) return "one in 1";
  // From 2^70 (about 10^21) no word for the scale is in common use: its power of ten instead.
  if (bits >= 70) {
    const int zeros = static_cast<int>(std::floor(bits * std::log10(2.0)));
    return "one in 10^" + std::to_string(zeros) + " (a 1 followed by " + std::to_string(zeros) +
           " zeros)";
  }
  const long double n = std::exp2l(bits);
  if (n < 1e6L) return "one in " + milhares(static_cast<unsigned long long>(std::floor(n)));
  static const struct {
    long double escala;
    const char* nome;
  } ESCALAS[] = {{1e18L, "quintillion"}, {1e15L, "quadrillion"}, {1e12L, "trillion"},
                 {1e9L, "billion"},      {1e6L, "million"}};
  for (const auto& e : ESCALAS) {
    if (n < e.escala) continue;
    const long double v = n / e.escala;
    // Three significant digits, cut rather than rounded: 137.4 is 137, 1.0995 is 1.09.
    const int casas = v >= 100 ? 0 : v >= 10 ? 1 : 2;
    const long double passo = casas == 0 ? 1 : casas == 1 ? 10 : 100;
    char b[64];
    std::snprintf(b, sizeof b, "%.*Lf", casas, std::floor(v * passo) / passo);
    std::string s = b;
    if (casas > 0) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    return "one in " + s + " " + e.nome;
  }
  return "one in " + milhares(static_cast<unsigned long long>(std::floor(n)));
}
