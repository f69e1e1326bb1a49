// A layer's mask kept compressed: the same bits back, at a small share of a page's bits, and
// a record that is not a mask refused.
#include "marking/mascara.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Mascara, MesmosBitsEmPoucoEspaco) {
  IMGBIN m(2339, 1653, true);  // an A4 page at 200 dpi, a width that ends inside a word
  std::mt19937 g(7);
  for (int k = 0; k < 3000; k++) m.poe(g() % m.nl(), g() % m.nc(), false);
  m.poe(0, 0, false);
  m.poe(m.nl() - 1, m.nc() - 1, false);
  const MASCARA z(m);
  const IMGBIN b = z.imagem();
  ASSERT_EQ(b.nl(), m.nl());
  ASSERT_EQ(b.nc(), m.nc());
  for (int l = 0; l < m.nl(); l++)
    for (int c = 0; c < m.nc(); c++) ASSERT_EQ(b.pega(l, c), m.pega(l, c)) << l << "," << c;
  const std::string s = empacota(z);
  EXPECT_LT(s.size(), static_cast<size_t>(m.nl()) * m.nwl() * 4 / 10);
  MASCARA de;
  ASSERT_TRUE(desempacota(s, de));
  EXPECT_EQ(de.imagem().pega(m.nl() - 1, m.nc() - 1), false);
  EXPECT_FALSE(desempacota(s.substr(0, s.size() - 1), de));
  EXPECT_EQ(MASCARA().imagem().n(), 0);
  // A mask with rows and no columns is no mask: refused, the one read before kept.
  EXPECT_FALSE(desempacota(FITA().poe(5).poe(0).poe(std::string()).bytes(), de));
  EXPECT_EQ(de.nl(), m.nl());
}

}  // namespace
