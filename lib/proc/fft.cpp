#include "proc/fft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "core/aborta.h"
#include "core/paralelo.h"
#include "proc/fftbloco.h"
#include "proc/fftinterno.h"

CPXD* tabW = nullptr;
int nW = 0;

using namespace fftinterno;

namespace {

constexpr double DOISPI = 6.283185307179586;

// The table stays from the first transform to program end. Released directly: a fatal report
// from here would run during exit.
struct LIBERATABELA {
  ~LIBERATABELA() {
    delete[] tabW;
    tabW = nullptr;
    nW = 0;
  }
} liberatabela;

// Plain product: std::complex's operator* goes through a slow library call for inf/NaN rules.
inline CPXD mult(const CPXD& a, const CPXD& b) {
  return CPXD(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}

// 2 for even n, else the smallest odd divisor, n itself when n is prime.
int menorfator(int n) {
  if (n % 2 == 0) return 2;
  for (int p = 3; p <= n / p; p += 2)
    if (n % p == 0) return p;
  return n;
}


// The core runs in either direction: N (negative exponent) takes the conjugate twiddles and -i
// for i. Conjugation is exact, so this gives bit for bit conj(FFT(conj(x))) without its two
// passes over the data.
template <bool N>
inline CPXD giro(const CPXD& a) {
  return N ? CPXD(a.imag(), -a.real()) : vezesi(a);
}
template <bool N>
inline CPXD fator(long long k) {
  return N ? std::conj(tabW[k]) : tabW[k];
}

// The first two butterfly stages of a power-of-two transform: their twiddles are 1 and i.
template <bool N>
void estagios12(CPXD* x, int n) {
  if (n == 2) {
    const CPXD t = x[1];
    x[1] = x[0] - t;
    x[0] += t;
    return;
  }
  for (int b = 0; b < n; b += 4) {
    const CPXD b0 = x[b] + x[b + 1], b1 = x[b] - x[b + 1];
    const CPXD b2 = x[b + 2] + x[b + 3], b3 = giro<N>(x[b + 2] - x[b + 3]);
    x[b] = b0 + b2;
    x[b + 2] = b0 - b2;
    x[b + 1] = b1 + b3;
    x[b + 3] = b1 - b3;
  }
}

// The butterfly stage of half-size h; st is the table stride of its twiddles.
template <bool N>
void estagio(CPXD* x, int n, int h, long long st) {
  for (int b = 0; b < n; b += 2 * h) {
    CPXD* y = x + b;
    for (int k = 0; k < h; k++) {
      const CPXD t = mult(y[k + h], fator<N>(k * st));
      y[k + h] = y[k] - t;
      y[k] += t;
    }
  }
}

// The stages of half-sizes h and 2h in one pass over the data (st: stride of the second),
// regrouped as a radix-4 step: three twiddle products for four values instead of four.
template <bool N>
void estagiosduplos(CPXD* x, int n, int h, long long st) {
  for (int b = 0; b < n; b += 4 * h) {
    CPXD* y = x + b;
    for (int k = 0; k < h; k++) {
      const CPXD t1 = mult(y[k + h], fator<N>(2 * k * st));
      const CPXD a = mult(y[k + 2 * h], fator<N>(k * st));
      const CPXD c = mult(y[k + 3 * h], fator<N>(3 * k * st));
      const CPXD b0 = y[k] + t1, b1 = y[k] - t1, u2 = a + c, u3 = giro<N>(a - c);
      y[k] = b0 + u2;
      y[k + 2 * h] = b0 - u2;
      y[k + h] = b1 + u3;
      y[k + 3 * h] = b1 - u3;
    }
  }
}

// Powers of two: bit-reversed copy into out, then the butterfly stages in place, two at a
// time. Gives the values of the recursive splitting by 2 without its reordering passes.
template <bool N>
void radix2(const CPXD* in, int n, CPXD* out) {
  int bits = 0;
  while ((1 << bits) < n) bits++;
  for (int i = 0; i < n; i++) out[reverte(static_cast<uint32_t>(i)) >> (32 - bits)] = in[i];
  estagios12<N>(out, n);
  const long long passo = nW / n;
  int h = 4;
  for (; 4 * h <= n; h *= 4) estagiosduplos<N>(out, n, h, passo * (n / (4 * h)));
  if (h < n) estagio<N>(out, n, h, passo * (n / (2 * h)));
}

// Joins the p transforms of length m held in blocks of in into the transform of length n.
// The table index advances by s and is reduced as it goes, so it never overflows.
template <bool N>
void combina(const CPXD* in, int n, int p, int m, CPXD* out) {
  const long long s0 = nW / n;
  for (int j = 0; j < m; j++) {
    for (int i = j; i < n; i += m) {
      const long long s = i * s0;
      CPXD soma = in[j];
      long long idx = 0;
      for (int r = 1; r < p; r++) {
        idx += s;
        if (idx >= nW) idx -= nW;
        soma += mult(in[j + r * m], fator<N>(idx));
      }
      out[i] = soma;
    }
  }
}

// The transform of n values in (overwritten) into out, exponent negative when N.
template <bool N>
void nucleo(CPXD* in, int n, CPXD* out) {
  if (n <= 1) {
    if (n == 1) out[0] = in[0];
    return;
  }
  if (potenciade2(n)) return radix2<N>(in, n, out);
  const int p = menorfator(n), m = n / p;
  if (p < n) {
    for (int r = 0; r < p; r++)
      for (int k = 0; k < m; k++) out[r * m + k] = in[k * p + r];
    for (int r = 0; r < p; r++) nucleo<N>(out + r * m, m, in + r * m);
  }
  combina<N>(in, n, p, m, out);
}

}  // namespace

namespace fftinterno {

// One line of n values: x (overwritten) into y. The inverse scales the result by 1/n.
void transforma(CPXD* x, int n, CPXD* y, bool direta) {
  if (direta) return nucleo<true>(x, n, y);
  nucleo<false>(x, n, y);
  const double escala = 1.0 / n;
  for (int i = 0; i < n; i++) y[i] *= escala;
}

bool nula(const CPXD* x, int n) {
  for (int i = 0; i < n; i++)
    if (x[i] != 0.0) return false;
  return true;
}

}  // namespace fftinterno

void W_init(int n) {
  n = std::max(n, 0);
  if (n == nW) return;
  if ((nW != 0) != (tabW != nullptr)) aborta("Erro inesperado");
  delete[] tabW;
  tabW = nullptr;
  nW = n;
  if (n == 0) return;
  tabW = new (std::nothrow) CPXD[static_cast<size_t>(n)];
  if (!tabW) aborta("Erro: malloc do FFT - W_init");
  for (int k = 0; k < n; k++) tabW[k] = CPXD(std::cos(DOISPI * k / n), std::sin(DOISPI * k / n));
}

void FFT(CPXD* in, int n, CPXD* out) { nucleo<false>(in, n, out); }

VETOR<CPXD> fftdireta(VETOR<CPXD> v, int N) {
  if (N < 1) {
    N = v.n();
  } else if (N != v.n()) {
    VETOR<CPXD> w(N);
    std::copy_n(v.data, std::max(std::min(v.n(), N), 0), w.data);
    v = std::move(w);
  }
  VETOR<CPXD> r(N);
  W_init(N);
  transforma(v.data, N, r.data, true);
  return r;
}

VETOR<CPXD> fftinversa(VETOR<CPXD> v) {
  VETOR<CPXD> r(v.n());
  W_init(v.n());
  transforma(v.data, v.n(), r.data, false);
  return r;
}
