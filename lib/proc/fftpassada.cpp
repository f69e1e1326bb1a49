#include "proc/fft.h"

#include <algorithm>
#include <vector>

#include "core/paralelo.h"
#include "proc/fftbloco.h"
#include "proc/fftinterno.h"

// The passes of the 2-D transforms over an image's rows and columns.
using namespace fftinterno;

namespace {

// Transforms in place nlinhas lines of n pixels: line i starts at pixel i*passolinha and its
// pixels are passoelem apart. Lines are gathered in blocks so that a column pass reads whole
// cache lines and visits each page few times; a line of zeros (the padding) is left as it is.
// The blocks are shared out over the cores; each line is transformed alone, so the result does
// not depend on how.

// The lines of one block, one at a time: any length.
void blocoporlinha(CPXF* base, int nb, int n, int passolinha, int passoelem, bool direta,
                   VETOR<CPXD>& bloco, VETOR<CPXD>& saida) {
  for (int t = 0; t < n; t++) {
    const CPXF* e = base + static_cast<size_t>(t) * passoelem;
    for (int b = 0; b < nb; b++) bloco.data[b * n + t] = CPXD(e[b * passolinha]);
  }
  for (int b = 0; b < nb; b++) {
    CPXD* x = bloco.data + b * n;
    if (nula(x, n)) continue;
    transforma(x, n, saida.data, direta);
    std::copy_n(saida.data, n, x);
  }
  for (int t = 0; t < n; t++) {
    CPXF* e = base + static_cast<size_t>(t) * passoelem;
    for (int b = 0; b < nb; b++) e[b * passolinha] = CPXF(bloco.data[b * n + t]);
  }
}

// Whether n complex values are all zero (either sign), without a branch per value.
bool zerada(const CPXF* x, int n) {
  const float* f = reinterpret_cast<const float*>(x);
  int nz = 0;
  for (int i = 0; i < 2 * n; i++) nz |= f[i] != 0.0f;
  return nz == 0;
}

// The lines of one block side by side: powers of two. Lines that are rows are checked for zeros
// before they are gathered, since the padding rows are many.
void blocojunto(CPXF* base, int nb, int n, int passolinha, int passoelem, bool direta,
                BLOCOFFT& bloco) {
  if (passoelem == 1) {
    bool alguma = false;
    for (int b = 0; b < nb; b++) alguma |= !zerada(base + static_cast<size_t>(b) * passolinha, n);
    if (!alguma) return;
  }
  bool cheia[BLOCO] = {};
  bloco.carrega(base, nb, passolinha, passoelem, cheia);
  bool alguma = false;
  for (int b = 0; b < nb; b++) alguma |= cheia[b];
  if (!alguma) return;
  bloco.zera(nb);
  bloco.transforma(direta);
  bloco.guarda(base, nb, passolinha, passoelem, cheia, direta ? 1.0 : 1.0 / n);
}

// Columns ini .. fim-1 of an image whose rows are passoelem pixels apart. GRUPO blocks of
// columns are copied to a tile first: each row then gives several whole cache lines in one
// stream, and the blocks are gathered from the tile, which stays in cache.

void colunasjuntas(CPXF* data, int ini, int fim, int n, int passoelem, bool direta) {
  BLOCOFFT bloco(n);
  std::vector<CPXF> tile(static_cast<size_t>(n) * GRUPO * BLOCO);
  for (int i0 = ini; i0 < fim; i0 += GRUPO * BLOCO) {
    const int ng = std::min(GRUPO * BLOCO, fim - i0);
    for (int t = 0; t < n; t++)
      std::copy_n(data + static_cast<size_t>(t) * passoelem + i0, ng, &tile[t * ng]);
    for (int g0 = 0; g0 < ng; g0 += BLOCO)
      blocojunto(&tile[g0], std::min(BLOCO, ng - g0), n, 1, ng, direta, bloco);
    for (int t = 0; t < n; t++)
      std::copy_n(&tile[t * ng], ng, data + static_cast<size_t>(t) * passoelem + i0);
  }
}

// Rows, then columns; each pass rounds to float.
void transforma2(IMGCPX& img, bool direta) {
  if (img.n() == 0) return;  // the forward one is fftcolunas(fftlinhas(img))
  passada(img, img.nl(), img.nc(), img.nc(), 1, direta);
  passada(img, img.nc(), img.nl(), 1, img.nc(), direta);
}

}  // namespace

namespace fftinterno {

void passada(IMGCPX& img, int nlinhas, int n, int passolinha, int passoelem, bool direta) {
  W_init(n);
  // Sizes by value: captured by reference they would be reloaded at every store.
  emparalelo(nlinhas, BLOCO, [&img, n, passolinha, passoelem, direta](int ini, int fim) {
    if (potenciade2(n) && passolinha == 1)
      return colunasjuntas(img.data, ini, fim, n, passoelem, direta);
    if (potenciade2(n)) {
      BLOCOFFT bloco(n);
      for (int i0 = ini; i0 < fim; i0 += BLOCO)
        blocojunto(img.data + static_cast<size_t>(i0) * passolinha, std::min(BLOCO, fim - i0), n,
                   passolinha, passoelem, direta, bloco);
      return;
    }
    VETOR<CPXD> bloco(BLOCO * n), saida(n);
    for (int i0 = ini; i0 < fim; i0 += BLOCO)
      blocoporlinha(img.data + static_cast<size_t>(i0) * passolinha, std::min(BLOCO, fim - i0), n,
                    passolinha, passoelem, direta, bloco, saida);
  });
}

}  // namespace fftinterno

IMGCPX fft2direta(IMGCPX img, int nl, int nc) {
  if (nl >= 1 && nc >= 1 && !img.mesmotamanho(nl, nc)) {
    IMGCPX r(nl, nc);
    for (int l = 0; l < std::min(nl, img.nl()); l++)
      std::copy_n(img.lin[l], std::min(nc, img.nc()), r.lin[l]);
    img = std::move(r);
  }
  transforma2(img, true);
  return img;
}

IMGCPX fftlinhas(IMGCPX img) {
  if (img.n() > 0) passada(img, img.nl(), img.nc(), img.nc(), 1, true);
  return img;
}

IMGCPX fftcolunas(IMGCPX img) {
  if (img.n() > 0) passada(img, img.nc(), img.nl(), 1, img.nc(), true);
  return img;
}

IMGCPX fft2inversa(IMGCPX img) {
  transforma2(img, false);
  return img;
}
