// Pages read together: pages of one copy, each too weak to verify alone, verify as a pool; pages
// of two copies are told apart; pages of no mark never make a pool verify. Then the user's road:
// five small pieces of one printed page, each "no mark" alone, verify together and say which
// pages were pooled, and pieces of an unmarked page do not.
#include "reading/juntas.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/linhasjson.h"
#include "frame/carga.h"
#include "frame/perfis.h"
#include "frame/quadro.h"

namespace {

// The frame's bits of number s at 200 dpi.
std::vector<bool> quadrode(const std::string& s) {
  CARGA c;
  std::string erro;
  EXPECT_TRUE(cargadenumero(s, c, erro));
  return bitsdoquadro(codificaquadro(c, perfildoc(200).bytes, SELO()));
}

// A read of those bits, each wrong with chance erro, with confidences that say little.
PAGINAJUNTAVEL lida(int indice, const std::vector<bool>& bits, double erro, std::mt19937& g) {
  std::uniform_real_distribution<double> u(0, 1);
  PAGINAJUNTAVEL p;
  p.indice = indice;
  for (bool b : bits) {
    LEITURAGRUPO x;
    x.bit = u(g) < erro ? !b : b;
    x.coef = 0.2 + 0.1 * u(g);
    p.grupos.push_back(x);
  }
  return p;
}

TEST(Juntas, FracasSozinhasVerificamJuntas) {
  std::mt19937 g(5);
  const std::vector<bool> bits = quadrode("4242");
  std::vector<PAGINAJUNTAVEL> ps;
  for (int i = 0; i < 5; i++) {
    ps.push_back(lida(i, bits, 0.15, g));
    // Alone, each is too weak.
    const std::vector<LEITURAGRUPO>& x = ps.back().grupos;
    const std::vector<uint8_t> bytes = bytesdosbits([&] {
      std::vector<bool> v;
      for (const LEITURAGRUPO& k : x) v.push_back(k.bit);
      return v;
    }());
    EXPECT_FALSE(decodificaquadro(bytes, std::vector<double>(bytes.size(), 1), SELO()).verificado);
  }
  const std::vector<JUNTAS> js = juntapaginas(ps, SELO());
  ASSERT_EQ(js.size(), 1u);
  EXPECT_EQ(js[0].r.veredito, VEREDITO::VERIFICADO);
  EXPECT_EQ(js[0].r.carga, "4242");
  EXPECT_EQ(js[0].paginas, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(js[0].r.dpi, 200);
}

// Two copies in one leak: all together fail, and each copy's pages verify as their own pool.
TEST(Juntas, DuasCopiasSeparadas) {
  std::mt19937 g(7);
  const std::vector<bool> a = quadrode("1001"), b = quadrode("977");
  std::vector<PAGINAJUNTAVEL> ps;
  for (int i = 0; i < 8; i++) {
    ps.push_back(lida(i, i % 2 ? b : a, 0.12, g));
    ps.back().feicao = {static_cast<uint8_t>(i)};  // each page's look stays with its page
  }
  const std::vector<JUNTAS> js = juntapaginas(ps, SELO());
  ASSERT_EQ(js.size(), 2u);
  for (const JUNTAS& j : js) {
    EXPECT_EQ(j.r.veredito, VEREDITO::VERIFICADO);
    const int primeira = j.paginas[0] % 2;
    for (int i : j.paginas) EXPECT_EQ(i % 2, primeira);
    ASSERT_EQ(j.feicoes.size(), j.paginas.size());
    for (size_t k = 0; k < j.paginas.size(); k++)
      EXPECT_EQ(j.feicoes[k], std::vector<uint8_t>{static_cast<uint8_t>(j.paginas[k])});
    EXPECT_EQ(j.r.carga, primeira ? "977" : "1001");
  }
}

// Reads of no mark: random bits and confidences never make a pool verify.
TEST(Juntas, SemMarcaNuncaVerifica) {
  std::mt19937 g(11);
  std::uniform_real_distribution<double> u(0, 1);
  for (int k = 0; k < 20; k++) {
    std::vector<PAGINAJUNTAVEL> ps(4);
    for (int i = 0; i < 4; i++) {
      ps[i].indice = i;
      for (int j = 0; j < 8 * perfildoc(200).bytes; j++)
        ps[i].grupos.push_back(LEITURAGRUPO{u(g) < 0.5, u(g), 0});
    }
    for (const JUNTAS& j : juntapaginas(ps, SELO())) EXPECT_NE(j.r.veredito, VEREDITO::VERIFICADO);
  }
}

// Five pieces of about a fifteenth of a printed page each (26 % a side: of 35 %, most read
// alone), none read alone, read together.
TEST(JuntasNoCaminho, PedacosDeUmaPaginaJuntos) {
  DIRTEMP d;
  for (const char* a : {"p", "u"})
    ASSERT_EQ(executa(programa("geradoc"),
                      {d / (std::string(a) + ".bmp"), "200", a[0] == 'p' ? "7" : "8"})
                  .status,
              0);
  ASSERT_EQ(doc({"sign", d / "p.bmp", d / "m.bmp", "--number", "4242"}).status, 0);
  const char* pedacos[][4] = {{"0.05", "0.31", "0.05", "0.31"}, {"0.05", "0.31", "0.55", "0.81"},
                              {"0.55", "0.81", "0.05", "0.31"}, {"0.55", "0.81", "0.55", "0.81"},
                              {"0.30", "0.56", "0.30", "0.56"}};
  for (const char* pagina : {"m", "u"}) {
    SCOPED_TRACE(pagina);
    std::vector<std::string> a = {"verify"};
    for (int i = 0; i < 5; i++) {
      const std::string s = d / (std::string(pagina) + std::to_string(i) + ".png");
      ASSERT_EQ(executa(programa("printscan"),
                        {d / (std::string(pagina) + ".bmp"), s, "--dpi-scan", "300", "--toner", "1",
                         "--borrao", "0.7", "--ruido", "3", "--rot", "0.4", "--semente",
                         std::to_string(i + 1), "--parte-topo", pedacos[i][0], "--parte-base",
                         pedacos[i][1], "--parte-esquerda", pedacos[i][2], "--parte-direita",
                         pedacos[i][3]})
                    .status,
                0);
      a.push_back(s);
    }
    const std::string relatorio = d / (std::string(pagina) + ".html");
    a.insert(a.end(), {"--json", "--together", "--report", relatorio});
    const SAIDA s = doc(a);
    const std::vector<nlohmann::json> js = linhasjson(s.out);
    ASSERT_GE(js.size(), 5u) << s.out << s.err;
    for (size_t i = 0; i < 5; i++) EXPECT_NE(js[i]["verdict"], "verified") << js[i];
    if (std::string(pagina) == "u") {
      EXPECT_EQ(s.status, 2) << s.out;
      for (const nlohmann::json& j : js) EXPECT_NE(j["verdict"], "verified") << j;
      continue;
    }
    EXPECT_EQ(s.status, 0) << s.out << s.err;
    ASSERT_EQ(js.size(), 6u) << s.out;
    const nlohmann::json& j = js[5];
    EXPECT_EQ(j["verdict"], "verified") << j;
    EXPECT_EQ(j["payload"], "4242") << j;
    EXPECT_FALSE(j.contains("file")) << j;
    ASSERT_EQ(j["together"].size(), 5u) << j;
    for (size_t i = 0; i < 5; i++) EXPECT_EQ(j["together"][i]["file"], a[1 + i]) << j;
    // The report gives the pool a section naming its pages, and asks no one to scan a piece
    // again: the pieces are what surfaced.
    const std::string html = learquivo(relatorio);
    EXPECT_NE(html.find("pages read together (5)"), std::string::npos);
    EXPECT_NE(html.find("This is the pool's read, not any one page's"), std::string::npos);
    EXPECT_EQ(html.find("scan it again"), std::string::npos);
    EXPECT_EQ(html.find("scan the page again"), std::string::npos);
    EXPECT_NE(html.find("a larger piece"), std::string::npos);
  }
}

}  // namespace
