// A transform planned for one length, owned by the caller and reused: fast for any length, and
// independent of the shared twiddle table of fft.h (plans of different lengths live side by
// side, and a plan may be used from several threads at once).
//   a power of two:  radix 2, iterative, with the plan's own twiddles;
//   any other n:     Bluestein's chirp: with w_k = exp(-i pi k^2 / n),
//                    X_k = w_k sum_t (x_t w_t) conj(w_(k-t)), a convolution done circularly at
//                    the power of two M >= 2n - 1, whose transform of the chirp the plan keeps.
// So a prime length costs about what a power of two of 4n does, where the mixed-radix core of
// fft.h takes n^2. Results agree with that core to rounding, not bit for bit.
#pragma once

#include <vector>

#include "../core/tipos.h"

class PLANOFFT {
 public:
  explicit PLANOFFT(int n);
  int n() const { return n_; }

  // out[k] = sum_t in[t] exp(-2 pi i t k / n); in and out hold n values and may be the same.
  void direta(const CPXD* in, CPXD* out) const;
  // out[k] = (1 / n) sum_t in[t] exp(+2 pi i t k / n).
  void inversa(const CPXD* in, CPXD* out) const;

 private:
  int n_, m_;                  // the length, and the power of two the work is done at
  std::vector<CPXD> giros_;    // exp(-2 pi i k / m_), k < m_ / 2
  std::vector<CPXD> chirp_;    // w_k, k < n_ (Bluestein only)
  std::vector<CPXD> nucleo_;   // the transform at m_ of the conjugate chirp (Bluestein only)
  void potencia(CPXD* x, bool inversa) const;  // in place at m_, unscaled
};
