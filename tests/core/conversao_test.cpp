/*
 * Checks the pixel conversions between image types. A table of cases built by caso sets one pixel
 * and the background of a source, converts it by construction and by assignment, and compares the
 * result with an expected value. Further tests check that every pixel lands in its own place
 * across the bit image's word boundaries, that assignment takes the source's size, and that
 * conversion into IMGBIN a word at a time matches the per-pixel rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/imagens.h"

namespace {

// The name is shown through SCOPED_TRACE when confere fails.
struct CASO {
  std::string nome;
  std::function<void()> confere;
};

// One conversion case: a 2 x 3 source whose pixel (1, 2) and backg hold v; the target, both
// constructed from it and assigned to a target of the same size, must hold esperado there.
template <class D, class S>
CASO caso(typename S::PIXEL v, typename D::PIXEL esperado) {
  std::string nome = std::string(S::NOME) + " -> " + D::NOME;
  // The closure holds v and esperado by value, so it can run long after caso has returned.
  return {nome, [=] {
            typedef typename D::PIXEL P;
            S s(2, 3);
            s(1, 2) = v;
            // backg also holds v, so the conversion is checked on the background as well as on
            // pixels.
            s.backg = v;
            D construida(s);
            D atribuida(2, 3);
            atribuida = s;
            for (const D* d : {&construida, &atribuida}) {
              // The cast turns whatever operator() returns into the target's PIXEL type, so one
              // comparison serves every target type.
              EXPECT_EQ(static_cast<P>((*d)(1, 2)), esperado);
              EXPECT_EQ(d->backg, esperado);
            }
          }};
}

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();
const COR BRANCO(255, 255, 255), PRETO(0, 0, 0);

}  // namespace

// These cases fix the rules with worked numbers. A float into gray is scaled by 255 and truncated
// (0.999 * 255 = 254.7 gives 254, and 0.5 gives 127), and values out of range are clamped. NaN
// becomes 0 in gray but true in binary. Gray into binary needs at least 128. A complex value's
// magnitude is compared with 0.5: (0.3, 0.4) has magnitude 0.5 and gives true, while (0.3, 0.39)
// is about 0.492 and gives false.
TEST(Conversao, Regras) {
  const std::vector<CASO> casos = {
      caso<IMGGRY, IMGFLT>(0.999f, 254),
      caso<IMGGRY, IMGFLT>(1.0f, 255),
      caso<IMGGRY, IMGFLT>(1.5f, 255),
      caso<IMGGRY, IMGFLT>(-0.1f, 0),
      caso<IMGGRY, IMGFLT>(0.5f, 127),
      caso<IMGGRY, IMGFLT>(NaN, 0),
      caso<IMGGRY, IMGDBL>(0.999, 254),
      caso<IMGGRY, IMGDBL>(2.0, 255),
      caso<IMGGRY, IMGDBL>(-1.0, 0),
      caso<IMGGRY, IMGSHT>(-5, 0),
      caso<IMGGRY, IMGSHT>(300, 255),
      caso<IMGGRY, IMGSHT>(255, 255),
      caso<IMGGRY, IMGSHT>(77, 77),
      caso<IMGGRY, IMGCOR>(COR(1, 1, 0), 1),
      caso<IMGGRY, IMGCOR>(COR(255, 255, 254), 255),
      caso<IMGGRY, IMGCOR>(COR(1, 0, 0), 0),
      caso<IMGGRY, IMGCOR>(COR(10, 20, 31), 20),
      caso<IMGGRY, IMGBIN>(true, 255),
      caso<IMGGRY, IMGBIN>(false, 0),
      caso<IMGBIN, IMGGRY>(128, true),
      caso<IMGBIN, IMGGRY>(127, false),
      caso<IMGBIN, IMGCOR>(COR(128, 127, 128), true),
      caso<IMGBIN, IMGCOR>(COR(127, 128, 127), false),
      caso<IMGBIN, IMGFLT>(0.5f, true),
      caso<IMGBIN, IMGFLT>(0.49f, false),
      caso<IMGBIN, IMGFLT>(NaN, true),
      caso<IMGBIN, IMGFLT>(-INF, false),
      caso<IMGBIN, IMGCPX>(CPXF(0.3f, 0.4f), true),
      caso<IMGBIN, IMGCPX>(CPXF(-0.5f, 0.0f), true),
      caso<IMGBIN, IMGCPX>(CPXF(0.3f, 0.39f), false),
      caso<IMGCOR, IMGBIN>(true, BRANCO),
      caso<IMGCOR, IMGBIN>(false, PRETO),
      caso<IMGCOR, IMGGRY>(9, COR(9, 9, 9)),
      caso<IMGCOR, IMGFLT>(0.999f, COR(254, 254, 254)),
      caso<IMGCOR, IMGFLT>(1.5f, BRANCO),
      caso<IMGCOR, IMGFLT>(-0.1f, PRETO),
      caso<IMGSHT, IMGGRY>(200, 200),
      caso<IMGFLT, IMGBIN>(true, 1.0f),
      caso<IMGFLT, IMGBIN>(false, 0.0f),
      caso<IMGFLT, IMGGRY>(51, 0.2f),
      caso<IMGFLT, IMGCOR>(COR(51, 51, 51), 0.2f),
      caso<IMGFLT, IMGCOR>(BRANCO, 1.0f),
      caso<IMGFLT, IMGDBL>(0.1, 0.1f),
      caso<IMGDBL, IMGBIN>(true, 1.0),
      caso<IMGDBL, IMGGRY>(51, 0.2),
      caso<IMGDBL, IMGCOR>(COR(255, 0, 0), 1.0 / 3),
      caso<IMGDBL, IMGFLT>(0.1f, static_cast<double>(0.1f)),
      caso<IMGCPX, IMGBIN>(true, CPXF(1, 0)),
      caso<IMGCPX, IMGBIN>(false, CPXF(0, 0)),
      caso<IMGCPX, IMGGRY>(51, CPXF(0.2f, 0)),
      caso<IMGCPX, IMGCOR>(COR(51, 51, 51), CPXF(0.2f, 0)),
      caso<IMGCPX, IMGFLT>(0.25f, CPXF(0.25f, 0)),
  };
  for (const CASO& k : casos) {
    // Every failure reported inside confere carries this case's name.
    SCOPED_TRACE(k.nome);
    k.confere();
  }
}

TEST(Conversao, CadaPixelNoSeuLugar) {
  // 37 columns: the bit image's rows span two words.
  IMGGRY g(3, 37);
  // The values (i * 37) % 256 spread over both sides of the 128 threshold and over both words of
  // each row.
  for (int i = 0; i < g.n(); i++) g.data[i] = static_cast<BYTE>((i * 37) % 256);
  IMGBIN b(g);
  // Converting back to gray must give 255 or 0, according to the threshold.
  IMGGRY volta(b);
  for (int l = 0; l < g.nl(); l++)
    for (int c = 0; c < g.nc(); c++) {
      EXPECT_EQ(static_cast<bool>(b(l, c)), g(l, c) >= 128) << l << "," << c;
      EXPECT_EQ(volta(l, c), g(l, c) >= 128 ? 255 : 0) << l << "," << c;
    }
}

TEST(Conversao, AlvoDeOutroTamanhoTomaOTamanhoDaFonte) {
  IMGFLT f(2, 5, 1.0f);
  IMGGRY g(7, 7, 3);
  // The 7 x 7 target takes the source's 2 x 5 size, and 1.0f becomes 255.
  g = f;
  EXPECT_EQ(g.nl(), 2);
  EXPECT_EQ(g.nc(), 5);
  EXPECT_EQ(g(1, 4), 255);
  IMGBIN vazia;
  vazia = IMGGRY(0, 4);
  EXPECT_EQ(vazia.n(), 0);
  EXPECT_EQ(vazia.nc(), 0);  // an image without pixels is 0 x 0
}

// Into IMGBIN a word at a time: the same pixels as the rule applied one by one, for widths that
// end inside a word and on its edge, and the bits past the last column left as they were.
TEST(Conversao, ParaBinarioPalavraAPalavraComoPixelAPixel) {
  unsigned x = 2024;
  // The widths end inside a word or exactly on its edge. For example, 33 is one full word plus 1
  // bit, and 1700 is 53 full words plus 4 bits.
  for (int nc : {1, 31, 32, 33, 64, 95, 1700}) {
    SCOPED_TRACE(nc);
    IMGGRY g(3, nc);
    for (int i = 0; i < g.n(); i++) g.data[i] = static_cast<BYTE>((x = x * 1103515245 + 12345) >> 24);
    IMGBIN b(3, nc);
    // The last word of each row is preset to a pattern, so that any change to its unused bits can
    // be seen.
    for (int l = 0; l < 3; l++) b.lin[l][b.nwl() - 1] = 0x5A5A5A5Au;
    // fora masks the bits past the last column. For nc = 33 it is ~0u >> 1 = 0x7FFFFFFF, the 31
    // low bits; when nc is a multiple of 32 there are no such bits and the mask is 0.
    const uint32_t fora = nc % 32 ? ~0u >> (nc % 32) : 0;
    b = g;
    for (int l = 0; l < 3; l++) {
      for (int c = 0; c < nc; c++) EXPECT_EQ(b.pega(l, c), g.lin[l][c] >= 128);
      EXPECT_EQ(b.lin[l][b.nwl() - 1] & fora, 0x5A5A5A5Au & fora);
    }
  }
}
