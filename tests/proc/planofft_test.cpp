#include "proc/planofft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "proc/fft.h"

namespace {

std::vector<CPXD> aleatorio(int n, unsigned semente) {
  std::mt19937 g(semente);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<CPXD> v(n);
  for (CPXD& x : v) x = CPXD(u(g), u(g));
  return v;
}

// The definition, summed in long double, exponents reduced modulo n.
std::vector<CPXD> dft(const std::vector<CPXD>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<CPXD> r(n);
  for (int k = 0; k < n; k++) {
    long double re = 0, im = 0;
    for (int t = 0; t < n; t++) {
      const long double a = -2 * 3.14159265358979323846L * ((1LL * t * k) % n) / n;
      re += x[t].real() * std::cos(a) - x[t].imag() * std::sin(a);
      im += x[t].real() * std::sin(a) + x[t].imag() * std::cos(a);
    }
    r[k] = CPXD(static_cast<double>(re), static_cast<double>(im));
  }
  return r;
}

double maiordiferenca(const std::vector<CPXD>& a, const std::vector<CPXD>& b) {
  double m = 0;
  for (size_t i = 0; i < a.size(); i++) m = std::max(m, std::abs(a[i] - b[i]));
  return m;
}

// Powers of two, smooth lengths, primes small and large, and a length the work pads far.
TEST(PlanoFft, CadaComprimentoContraADefinicao) {
  for (int n : {1, 2, 3, 5, 7, 8, 12, 97, 100, 101, 509, 1000, 1009, 1024, 1025, 2039}) {
    SCOPED_TRACE(n);
    const std::vector<CPXD> x = aleatorio(n, n);
    const PLANOFFT p(n);
    std::vector<CPXD> y(n), z(n);
    p.direta(x.data(), y.data());
    // Errors grow as sqrt(n) log n times the values' size (about sqrt(n) here).
    EXPECT_LT(maiordiferenca(y, dft(x)), 1e-12 * n);
    p.inversa(y.data(), z.data());
    EXPECT_LT(maiordiferenca(z, x), 1e-12 * std::log2(n + 1));
  }
}

// The same values as the library's own transform (its inverse's sign, unscaled), and one plan
// serving many calls, in place too.
TEST(PlanoFft, ConcordaComOTransformadoDaBiblioteca) {
  for (int n : {60, 127, 256, 1009}) {
    SCOPED_TRACE(n);
    const PLANOFFT p(n);
    for (unsigned s = 0; s < 3; s++) {
      std::vector<CPXD> x = aleatorio(n, 100 + s), y(n);
      std::vector<CPXD> c = x;
      W_init(n);
      FFT(c.data(), n, y.data());  // positive exponent, unscaled
      p.inversa(x.data(), x.data());
      for (CPXD& v : x) v *= n;
      EXPECT_LT(maiordiferenca(x, y), 1e-11 * n);
    }
  }
  W_init(0);
}

}  // namespace
