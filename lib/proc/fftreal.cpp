#include "proc/fft.h"

#include <algorithm>
#include <vector>

#include "core/paralelo.h"
#include "proc/fftbloco.h"
#include "proc/fftinterno.h"

// The inverse transforms whose results are real, and windows of them.
using namespace fftinterno;

namespace {

// Inverse transforms of rows that are conjugate-symmetric, whose results are real: two rows
// share one complex transform, one in its real part and the other in its imaginary part. Only
// columns 0 .. nc/2 are read; the others are the conjugates of their mirrors. poe(v, x) places
// element v of the pair's line.
template <class POE>
void carregapar(const IMGCPX& img, int nc, int l, POE poe) {
  const CPXF* a = img.lin[l];
  const CPXF* b = l + 1 < img.nl() ? img.lin[l + 1] : nullptr;
  for (int v = 0; v <= nc / 2; v++) {
    const CPXD p(a[v]), q = b ? CPXD(b[v]) : CPXD();
    poe(v, p + vezesi(q));
    if (v > 0 && nc - v != v) poe(nc - v, std::conj(p) + vezesi(std::conj(q)));
  }
}

// Where the real result goes: row l, column c of the nl x nc result lands at
// ((l - l0) mod nl, (c - c0) mod nc) of r, when that is inside r.
struct JANELA {
  int nl, nc, l0, c0;
  int linha(int l) const { return modulo(l - l0, nl); }
  // Whether row l or its pair l + 1 lands inside r.
  bool usa(int l, const IMGFLT& r) const {
    return linha(l) < r.nl() || (l + 1 < nl && linha(l + 1) < r.nl());
  }
};

void guardalinha(IMGFLT& r, const JANELA& j, int l, const CPXD* y, bool imag) {
  const int i = j.linha(l);
  if (i >= r.nl()) return;
  FLT* o = r.lin[i];
  int c = modulo(j.c0, j.nc);
  for (int k = 0; k < r.nc(); k++) {
    o[k] = static_cast<FLT>(imag ? y[c].imag() : y[c].real());
    if (++c == j.nc) c = 0;
  }
}

void guardapar(IMGFLT& r, const JANELA& j, int l, const CPXD* y) {
  guardalinha(r, j, l, y, false);
  if (l + 1 < j.nl) guardalinha(r, j, l + 1, y, true);
}

void linhasreais(const IMGCPX& img, const JANELA& j, IMGFLT& r) {
  const int nl = img.nl(), nc = j.nc;
  W_init(nc);
  if (!potenciade2(nc)) {
    emparalelo(nl, 2, [&img, &r, &j, nc](int ini, int fim) {
      VETOR<CPXD> x(nc), y(nc);
      for (int l = ini; l < fim; l += 2) {
        if (!j.usa(l, r)) continue;
        carregapar(img, nc, l, [&x](int v, const CPXD& z) { x.data[v] = z; });
        transforma(x.data, nc, y.data, false);
        guardapar(r, j, l, y.data);
      }
    });
    return;
  }
  emparalelo(nl, 2 * BLOCO, [&img, &r, &j, nc](int ini, int fim) {
    BLOCOFFT bloco(nc);
    VETOR<CPXD> y(nc);
    const double escala = 1.0 / nc;
    for (int l0 = ini; l0 < fim; l0 += 2 * BLOCO) {
      const int nb = std::min(BLOCO, (fim - l0 + 1) / 2);
      bool algum = false;
      for (int b = 0; b < nb; b++) {
        if (!j.usa(l0 + 2 * b, r)) continue;
        algum = true;
        carregapar(img, nc, l0 + 2 * b, [&bloco, b](int v, const CPXD& z) { bloco.poe(v, b, z); });
      }
      if (!algum) continue;
      bloco.zera(nb);
      bloco.transforma(false);
      for (int b = 0; b < nb; b++) {
        if (!j.usa(l0 + 2 * b, r)) continue;
        for (int c = 0; c < nc; c++) y.data[c] = bloco.pega(c, b) * escala;
        guardapar(r, j, l0 + 2 * b, y.data);
      }
    }
  });
}

// The inverse column pass of a spectrum handed over a block of columns at a time, kept in the
// rows of q: row i of q is row (l0 + i) mod nl of the pass's result. A column of zeros stays
// zeros, as in the pass in place.
void colunasinversas(int nl, const COLUNAS& colunas, int l0, IMGCPX& q) {
  W_init(nl);
  emparalelo(q.nc(), BLOCO, [nl, &colunas, l0, &q](int ini, int fim) {
    std::vector<CPXF> bloco(static_cast<size_t>(nl) * GRUPO * BLOCO);
    std::vector<CPXD> x(potenciade2(nl) ? 0 : nl), y(x.size());
    BLOCOFFT fft(potenciade2(nl) ? nl : 1);
    const double escala = 1.0 / nl;
    // Column v of q from the values of the pass's rows t.
    auto guarda = [&q, nl, l0](int v, auto valor) {
      for (int i = 0, t = l0; i < q.nl(); i++, t = t + 1 == nl ? 0 : t + 1) q.lin[i][v] = valor(t);
    };
    // GRUPO blocks are asked for at once, so that the source is read in longer runs.
    for (int i0 = ini; i0 < fim; i0 += GRUPO * BLOCO) {
      const int ng = std::min(GRUPO * BLOCO, fim - i0);
      colunas(i0, ng, bloco.data());
      for (int g0 = 0; g0 < ng; g0 += BLOCO) {
        const int nb = std::min(BLOCO, ng - g0), v0 = i0 + g0;
        const CPXF* origem = bloco.data() + g0;
        if (potenciade2(nl)) {
          bool cheia[BLOCO] = {};
          fft.carrega(origem, nb, 1, ng, cheia);
          fft.zera(nb);
          fft.transforma(false);
          for (int b = 0; b < nb; b++)
            guarda(v0 + b, [&fft, &cheia, b, escala](int t) {
              return cheia[b] ? CPXF(fft.pega(t, b) * escala) : CPXF();
            });
          continue;
        }
        for (int b = 0; b < nb; b++) {
          for (int t = 0; t < nl; t++) x[t] = CPXD(origem[static_cast<size_t>(t) * ng + b]);
          if (nula(x.data(), nl)) {
            guarda(v0 + b, [](int) { return CPXF(); });
            continue;
          }
          transforma(x.data(), nl, y.data(), false);
          guarda(v0 + b, [&y](int t) { return CPXF(y[t]); });
        }
      }
    }
  });
}

}  // namespace

IMGFLT fft2inversareal(IMGCPX img) {
  const int nc = img.nc();
  return fft2inversareal(std::move(img), nc);
}

IMGFLT fft2inversareal(IMGCPX meia, int nc) {
  const int nl = meia.nl();
  return fft2inversareal(std::move(meia), nc, 0, 0, nl, nc);
}

IMGFLT fft2inversareal(int nl, int nc, const COLUNAS& colunas, int l0, int c0, int nljan,
                       int ncjan) {
  if (nljan > nl || ncjan > nc) aborta("Erro fft2inversareal: janela maior que a imagem");
  IMGFLT r(nljan, ncjan);
  if (r.n() == 0) return r;
  l0 = modulo(l0, nl);
  // Rows go through the row pass two by two, (0, 1), (2, 3) ...; the rows kept start on an
  // even row and are even in number, so that each row keeps its partner and its bits.
  int l0par = 0, nq = nl;
  if (nl % 2 == 0) {
    l0par = l0 & ~1;
    nq = std::min(nl, (l0 - l0par + nljan + 1) & ~1);
  }
  IMGCPX q(nq, nc / 2 + 1);
  colunasinversas(nl, colunas, l0par, q);
  linhasreais(q, JANELA{nq, nc, l0 - l0par, c0}, r);
  return r;
}

IMGFLT fft2inversareal(IMGCPX meia, int nc, int l0, int c0, int nljan, int ncjan) {
  if (meia.n() > 0 && meia.nc() < nc / 2 + 1) aborta("Erro fft2inversareal: meia.nc()<nc/2+1");
  if (nljan > meia.nl() || ncjan > nc) aborta("Erro fft2inversareal: janela maior que a imagem");
  IMGFLT r(nljan, ncjan);
  if (r.n() == 0) return r;
  passada(meia, nc / 2 + 1, meia.nl(), 1, meia.nc(), false);
  linhasreais(meia, JANELA{meia.nl(), nc, l0, c0}, r);
  return r;
}
