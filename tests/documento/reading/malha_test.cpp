// The dot lattice measured from a capture's own pixels: a signed page printed and scanned at a
// known density, saved with none recorded and cut as leaks are, gives that density within 2 %
// at the page's profile, and says when the part lies turned a quarter. A page with no mark has
// no lattice of the layout's shape to speak of, or one that reads nothing (the ladder's test).
#include "reading/malha.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio.h"
#include "files/paginas.h"

namespace {

class Malha : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    d = new DIRTEMP;
    ASSERT_EQ(executa(programa("geradoc"), {*d / "p.bmp", "200", "7"}).status, 0);
    ASSERT_EQ(executa(programa("geradoc"), {*d / "q.bmp", "400", "7"}).status, 0);
    ASSERT_EQ(doc({"sign", *d / "p.bmp", *d / "m.bmp", "--number", "4242"}).status, 0);
    ASSERT_EQ(doc({"sign", *d / "q.bmp", *d / "m4.bmp", "--number", "4242", "--dpi", "400"}).status, 0);
  }
  static void TearDownTestSuite() { delete d; }

  // The page printed and scanned at dpi, turned rot degrees and quartos quarter turns, the part
  // from the fractions given kept, no density recorded.
  static IMGGRY captura(const std::string& pagina, int dpidoc, int dpi, double topo, double base,
                        double esquerda, double direita, double rot = 0.5, int quartos = 0) {
    const std::string s = *d / "c.png";
    const SAIDA r = executa(
        programa("printscan"),
        {*d / (pagina + ".bmp"), s, "--dpi-doc", std::to_string(dpidoc), "--dpi-scan",
         std::to_string(dpi), "--toner", "1", "--borrao", "0.7", "--ruido", "3", "--rot",
         std::to_string(rot), "--giro", std::to_string(quartos), "--dpi-gravado", "0",
         "--parte-topo", std::to_string(topo), "--parte-base", std::to_string(base),
         "--parte-esquerda", std::to_string(esquerda), "--parte-direita", std::to_string(direita)});
    EXPECT_EQ(r.status, 0) << r.err;
    double registrada = -1;
    IMGGRY g = paginascan(s.c_str(), 0, 200, registrada);
    EXPECT_EQ(registrada, 0);
    return g;
  }
  static DIRTEMP* d;
};
DIRTEMP* Malha::d = nullptr;

struct CASO {
  int dpi;
  double topo, base, esquerda, direita;
};

TEST_F(Malha, DensidadeDentroDeDoisPorCento) {
  const CASO casos[] = {
      {200, 0.2, 0.8, 0.2, 0.8}, {150, 0, 0.5, 0, 1},     {300, 0, 0.5, 0, 1},
      {300, 0.2, 0.8, 0.2, 0.8}, {300, 0, 0.3, 0, 1},     {300, 0.3, 0.7, 0.3, 0.7},
      {400, 0.5, 1, 0, 0.5},   {600, 0.3, 0.7, 0.3, 0.7}, {600, 0, 1, 0, 1},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, part " + std::to_string(c.topo) + "-" +
                 std::to_string(c.base) + " x " + std::to_string(c.esquerda) + "-" +
                 std::to_string(c.direita));
    const MALHA m = medemalha(captura("m", 200, c.dpi, c.topo, c.base, c.esquerda, c.direita));
    ASSERT_TRUE(m.achada);
    EXPECT_NEAR(densidadedamalha(m, 200), c.dpi, 0.02 * c.dpi);
    EXPECT_EQ(m.quartos, 0);
    EXPECT_NEAR(m.giro, 0.5, 1) << m.giro;
  }
}

// A 400 dpi mark: its pitch is half the usual one's, so the density at its own profile is right.
TEST_F(Malha, MarcaDe400) {
  const MALHA m = medemalha(captura("m4", 400, 600, 0, 0.5, 0, 1));
  ASSERT_TRUE(m.achada);
  EXPECT_NEAR(densidadedamalha(m, 400), 600, 12);
}

// A part turned a quarter either way, or upside down: the density holds, and the quarter is
// told (upside down is not: the lattice is the same).
TEST_F(Malha, ParteGirada) {
  for (int quartos : {1, 2, 3}) {
    SCOPED_TRACE(quartos);
    const MALHA m = medemalha(captura("m", 200, 300, 0, 0.5, 0, 1, 0.5, quartos));
    ASSERT_TRUE(m.achada);
    EXPECT_NEAR(densidadedamalha(m, 200), 300, 6);
    EXPECT_EQ(m.quartos, quartos % 2);
  }
}

TEST(MalhaVazia, PequenaOuLisaNaoTemMalha) {
  EXPECT_FALSE(medemalha(IMGGRY(50, 400, 200)).achada);
  EXPECT_FALSE(medemalha(IMGGRY(600, 600, 245)).achada);
}

}  // namespace
