// Otsu's threshold splits two clusters of levels between them, and a page brought to two
// levels keeps what is at or below the threshold black.
#include "proc/limiar.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Limiar, OtsuEntreDoisGrupos) {
  struct CASO {
    int escuro, claro;
    long nescuro, nclaro;
  };
  // Balanced, and a page's: a little toner on much paper.
  for (const CASO& c : {CASO{30, 220, 500, 500}, CASO{25, 248, 60, 940}, CASO{140, 150, 1, 9}}) {
    std::vector<long> h(256);
    h[c.escuro] = c.nescuro, h[c.claro] = c.nclaro;
    double escuro = -1, claro = -1;
    const int t = otsu(h, escuro, claro);
    EXPECT_GE(t, c.escuro) << c.escuro << " " << c.claro;
    EXPECT_LT(t, c.claro) << c.escuro << " " << c.claro;
    EXPECT_DOUBLE_EQ(escuro, c.escuro);
    EXPECT_DOUBLE_EQ(claro, c.claro);
  }
}

TEST(Limiar, OtsuDeUmNivelSo) {
  std::vector<long> h(256);
  h[200] = 10;
  double escuro = -1, claro = -1;
  EXPECT_EQ(otsu(h, escuro, claro), -1);
  EXPECT_EQ(escuro, -1);
  EXPECT_EQ(otsu(std::vector<long>(256), escuro, claro), -1);
}

TEST(Limiar, BinarizaNoLimiar) {
  IMGGRY g(1, 5);
  const BYTE v[] = {0, 127, 128, 129, 255};
  for (int c = 0; c < 5; c++) g.lin[0][c] = v[c];
  g.backg = 200;
  const IMGGRY b = binariza(g, 128);
  const BYTE esperado[] = {0, 0, 0, 255, 255};
  for (int c = 0; c < 5; c++) EXPECT_EQ(b.lin[0][c], esperado[c]) << c;
  EXPECT_EQ(b.backg, 255);
  EXPECT_EQ(binariza(IMGGRY(), 128).n(), 0);
}
