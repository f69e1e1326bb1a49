// A failed page's halves and quarters (reading/metades.h): which parts are read, in what order,
// and that only verified reads are kept.
#include "reading/metades.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The parts read, by index into METADES, each answered from the table verifica: the payload a
// part verifies as ("" for a read that does not verify).
struct LEITOR {
  std::vector<std::string> verifica;
  std::vector<int> lidas;
  std::vector<std::pair<int, int>> tamanhos;  // rows and columns of each part read
  RESULTADO operator()(const IMGGRY& g, double, int, const SELO&, const RESULTADO& base) {
    const int k = static_cast<int>(lidas.size());
    lidas.push_back(k);
    tamanhos.push_back({g.nl(), g.nc()});
    RESULTADO r = base;
    if (k < static_cast<int>(verifica.size()) && !verifica[k].empty()) {
      r.veredito = VEREDITO::VERIFICADO;
      r.carga = verifica[k];
    } else {
      r.veredito = VEREDITO::NAOVERIFICADO;
    }
    return r;
  }
};

TEST(Metades, LidasEmOrdemSoAsVerificadasFicam) {
  const struct {
    const char* nome;
    std::vector<std::string> verifica;
    int lidas;                  // parts read
    std::vector<int> ficam;     // the parts kept
  } casos[] = {
      {"mixed all over: no half verifies, no quarter read", {}, NMETADES, {}},
      {"left and right halves of two copies: no quarter read", {"A", "B"}, NMETADES, {0, 1}},
      {"one half only: the quarters too", {"A"}, NPARTESDAPAGINA, {0}},
      {"one half, then a quarter of another", {"", "", "A", "", "", "", "", "B"},
       NPARTESDAPAGINA, {2, 7}},
      {"the same mark twice is one mark", {"A", "", "A"}, NPARTESDAPAGINA, {0, 2}},
  };
  IMGGRY pagina(2200, 1700, 245);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    LEITOR le{c.verifica, {}, {}};
    const std::vector<PARTELIDA> r = lemetades(pagina, 200, 7, SELO(), RESULTADO(), std::ref(le));
    EXPECT_EQ(static_cast<int>(le.lidas.size()), c.lidas);
    std::vector<int> ficam;
    for (const PARTELIDA& p : r) {
      ficam.push_back(p.qual);
      EXPECT_EQ(p.r.veredito, VEREDITO::VERIFICADO);
    }
    EXPECT_EQ(ficam, c.ficam);
  }
}

// Each part is the page's fraction it names: halves of half the page, quarters a quarter.
TEST(Metades, CadaParteDoTamanhoQueDiz) {
  IMGGRY pagina(2201, 1701, 245);
  LEITOR le{{"A"}, {}, {}};
  lemetades(pagina, 200, 7, SELO(), RESULTADO(), std::ref(le));
  ASSERT_EQ(static_cast<int>(le.tamanhos.size()), NPARTESDAPAGINA);
  for (int k = 0; k < NPARTESDAPAGINA; k++) {
    EXPECT_NEAR(le.tamanhos[k].first, METADES[k].altura * 2201, 1) << k;
    EXPECT_NEAR(le.tamanhos[k].second, METADES[k].largura * 1701, 1) << k;
  }
  EXPECT_EQ(LEITURASMETADES, NPARTESDAPAGINA * LEITURASFRAGMENTO);
}

}  // namespace
