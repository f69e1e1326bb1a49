#include "reading/feicao.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// A page's look with blocks of text at rows and columns of its own.
std::vector<uint8_t> pagina(unsigned semente) {
  std::srand(semente);
  std::vector<uint8_t> f(LADOFEICAO * LADOFEICAO, 0);
  for (int a = 4; a < LADOFEICAO - 4; a++)
    if (std::rand() % 3)
      for (int b = 4; b < LADOFEICAO - 4; b++) f[a * LADOFEICAO + b] = std::rand() % 120;
  return f;
}

// The look a read takes of a page whose layout sat da tiles down and db across from where the
// read's tiling put it: unknown off the page.
std::vector<uint8_t> lida(const std::vector<uint8_t>& p, int da, int db) {
  const int lado = 3 * LADOFEICAO, tile = LADOFEICAO / 2;
  std::vector<uint8_t> l(lado * lado, FORADAFEICAO);
  for (int a = 0; a < LADOFEICAO; a++)
    for (int b = 0; b < LADOFEICAO; b++)
      l[(a + LADOFEICAO + da * tile) * lado + b + LADOFEICAO + db * tile] =
          static_cast<uint8_t>(p[a * LADOFEICAO + b] / 2 + 20);  // paler, on grey paper
  return l;
}

// The same page is found at whatever tile the read's tiling landed on, through a change of
// contrast; another page of text, and a blank page against a written one, are not.
TEST(Feicao, MesmaPaginaEmQualquerLadrilhoOutraNao) {
  const std::vector<uint8_t> p = pagina(1), q = pagina(2);
  for (int da : {-1, 0, 1})
    for (int db : {-1, 0, 1}) {
      SCOPED_TRACE(std::to_string(da) + "," + std::to_string(db));
      const SEMELHANCA s = compara(p, lida(p, da, db));
      EXPECT_TRUE(s.comparavel);
      EXPECT_GT(s.r, 0.99);
      EXPECT_LT(compara(q, lida(p, da, db)).r, MESMAPAGINA);
    }
  const std::vector<uint8_t> branca(LADOFEICAO * LADOFEICAO, 0);
  EXPECT_DOUBLE_EQ(compara(branca, lida(branca, 0, 0)).r, 1.0);
  EXPECT_DOUBLE_EQ(compara(branca, lida(p, 0, 0)).r, 0.0);
  EXPECT_DOUBLE_EQ(compara(p, lida(branca, 0, 0)).r, 0.0);
}

// A read that saw too little of the page cannot be compared, and looks of the wrong size are
// not compared at all.
TEST(Feicao, PoucoOuMalFormadoNaoSeCompara) {
  const std::vector<uint8_t> p = pagina(3);
  std::vector<uint8_t> l = lida(p, 0, 0);
  const int lado = 3 * LADOFEICAO;
  for (int a = 0; a < lado; a++)
    for (int b = 0; b < lado; b++)
      if (a > LADOFEICAO + 5 || b > LADOFEICAO + 5) l[a * lado + b] = FORADAFEICAO;
  EXPECT_FALSE(compara(p, l).comparavel);
  EXPECT_FALSE(compara(p, p).comparavel);
  EXPECT_FALSE(compara({}, lida(p, 0, 0)).comparavel);
}

// The ledger's text gives the look back, and refuses text that is not one.
TEST(Feicao, TextoDaFeicao) {
  const std::vector<uint8_t> p = pagina(4);
  std::vector<uint8_t> f;
  ASSERT_TRUE(feicaodotexto(textodafeicao(p), f));
  EXPECT_EQ(f, p);
  std::string t = textodafeicao(p);
  t[7] = 'g';
  EXPECT_FALSE(feicaodotexto(t, f));
  EXPECT_FALSE(feicaodotexto("00", f));
}

}  // namespace
