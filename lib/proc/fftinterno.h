// What the transform's files share: the one-line transform, the passes over an image's lines,
// and their small helpers. Not for callers of the library: fft.h is its interface.
#pragma once

#include "../core/imagens.h"
#include "../core/tipos.h"
#include "fftbloco.h"

namespace fftinterno {

inline bool potenciade2(int n) { return (n & (n - 1)) == 0; }

// x mod n in 0 .. n-1, for negative x too.
inline int modulo(int x, int n) { return (x % n + n) % n; }

// Multiplication by i, exact.
inline CPXD vezesi(const CPXD& a) { return CPXD(-a.imag(), a.real()); }

// One line of n values: x (overwritten) into y. The inverse scales the result by 1/n. The
// twiddle table must be built for a multiple of n.
void transforma(CPXD* x, int n, CPXD* y, bool direta);

// Whether the n values are all zero.
bool nula(const CPXD* x, int n);

constexpr int BLOCO = LARGURA;  // lines gathered per pass
constexpr int GRUPO = 4;        // blocks of columns copied to a tile together

// Transforms in place nlinhas lines of n pixels: line i starts at pixel i*passolinha and its
// pixels are passoelem apart (fftpassada.cpp).
void passada(IMGCPX& img, int nlinhas, int n, int passolinha, int passoelem, bool direta);

}  // namespace fftinterno
