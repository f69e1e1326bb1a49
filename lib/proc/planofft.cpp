/*
 * Builds and runs a Fourier transform plan for one length. A power-of-two length goes straight
 * through potencia. Any other length becomes a circular convolution at the power of two m_, using
 * the chirp and its conjugate's transform computed once in the constructor. inversa reuses direta
 * through conjugation.
 */
#include "proc/planofft.h"

#include <algorithm>
#include <cmath>

#include "core/aborta.h"

namespace {

constexpr double PI = 3.141592653589793;

bool potenciade2(int n) { return n > 0 && (n & (n - 1)) == 0; }

CPXD mult(const CPXD& a, const CPXD& b) {
  return CPXD(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}

}  // namespace

PLANOFFT::PLANOFFT(int n) : n_(n), m_(1) {
  if (n < 1 || n > (1 << 28)) aborta("Erro: Comprimento de FFT invalido");
  if (potenciade2(n)) {
    m_ = n;
  } else {
    while (m_ < 2 * n - 1) m_ *= 2;
  }
  giros_.resize(m_ / 2);
  for (int k = 0; k < m_ / 2; k++)
    giros_[k] = CPXD(std::cos(2 * PI * k / m_), -std::sin(2 * PI * k / m_));
  if (m_ == n_) return;
  // k^2 taken modulo 2n keeps the angle exact for large k.
  chirp_.resize(n_);
  for (long long k = 0; k < n_; k++) {
    const double a = PI * static_cast<double>((k * k) % (2LL * n_)) / n_;
    chirp_[k] = CPXD(std::cos(a), -std::sin(a));
  }
  nucleo_.assign(m_, CPXD(0, 0));
  nucleo_[0] = std::conj(chirp_[0]);
  // Placing the conjugate chirp at both k and m_ - k lets the circular convolution at m_ cover
  // offsets -(n-1) .. n-1 without overlap.
  for (int k = 1; k < n_; k++) nucleo_[k] = nucleo_[m_ - k] = std::conj(chirp_[k]);
  potencia(nucleo_.data(), false);
}

void PLANOFFT::potencia(CPXD* x, bool inversa) const {
  const int m = m_;
  for (int i = 1, j = 0; i < m; i++) {
    int bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (int h = 1; h < m; h *= 2) {
    // At span h, the twiddle for k is exp(-2 pi i k / 2h), which is giros_[k * m / (2h)].
    const int passo = m / (2 * h);
    for (int i = 0; i < m; i += 2 * h)
      for (int k = 0; k < h; k++) {
        const CPXD w = inversa ? std::conj(giros_[k * passo]) : giros_[k * passo];
        const CPXD u = x[i + k], v = mult(x[i + k + h], w);
        x[i + k] = u + v;
        x[i + k + h] = u - v;
      }
  }
}

void PLANOFFT::direta(const CPXD* in, CPXD* out) const {
  if (m_ == n_) {
    std::copy_n(in, n_, out);
    potencia(out, false);
    return;
  }
  std::vector<CPXD> a(m_, CPXD(0, 0));
  for (int k = 0; k < n_; k++) a[k] = mult(in[k], chirp_[k]);
  potencia(a.data(), false);
  for (int k = 0; k < m_; k++) a[k] = mult(a[k], nucleo_[k]);
  potencia(a.data(), true);
  // potencia is unscaled, so the forward and inverse pair at m_ leaves a factor m_, divided out
  // here.
  const double escala = 1.0 / m_;
  for (int k = 0; k < n_; k++) out[k] = mult(a[k], chirp_[k]) * escala;
}

void PLANOFFT::inversa(const CPXD* in, CPXD* out) const {
  // conj(DFT(conj(x))) / n: the inverse through the forward plan.
  std::vector<CPXD> c(in, in + n_);
  for (CPXD& v : c) v = std::conj(v);
  direta(c.data(), out);
  const double escala = 1.0 / n_;
  for (int k = 0; k < n_; k++) out[k] = std::conj(out[k]) * escala;
}
