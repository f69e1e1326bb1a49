// Parts of a page: a generated page signed with a number, printed and scanned at 300 dpi with a
// small turn, and cut by printscan as leaks are cut. Each part is verified from the copies of
// the layout it holds; parts of an unmarked page, or of a page marked with another seed, never.
#include "reading/fragmento.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/linhasjson.h"

namespace {

struct CORTE {
  const char* nome;
  double topo, base, esquerda, direita, rasgo;
  double giro = 0.5;  // the page's turn on the scanner, degrees
};

const CORTE CORTES[] = {
    {"metade_de_cima", 0, 0.5, 0, 1, 0},      {"metade_de_baixo", 0.5, 1, 0, 1, 0},
    {"metade_esquerda", 0, 1, 0, 0.5, 0},     {"metade_direita", 0, 1, 0.5, 1, 0},
    {"meio_60", 0.2, 0.8, 0.2, 0.8, 0},       {"canto", 0, 0.5, 0, 0.5, 0},
    {"rasgada", 0, 0.6, 0, 1, 40},         {"metade_girada_3_graus", 0.5, 1, 0, 1, 0, 3},
    {"quarto_do_meio", 0.25, 0.75, 0.25, 0.75, 0},
    // Smaller than a tile: the fold's empty cells are told from cells with no dot.
    {"terco_de_cima", 0, 0.3, 0, 1, 0},       {"quadrado_40", 0.3, 0.7, 0.3, 0.7, 0},
};

// The sheet of a part is where the mark's dots are: a page's dots on the layout's pitch
// (4 x 3 px, every few cells), turned as a photograph turns them, with specks on the desk
// around it. The sheet covers the page's rectangle, bar a pitch at its edges, and no speck;
// a part with too few dots draws none.
TEST(FolhaDaParte, CascoDosPontosSemOsCiscos) {
  constexpr int nl = 900, nc = 1200, l0 = 150, c0 = 200, l1 = 900, c1 = 1000;
  for (double giro : {0.0, 2.5, -3.0}) {
    SCOPED_TRACE(giro);
    // The dots as the reader hands them: turned back by giro about the part's centre, so that
    // the page lies at [l0, l1) x [c0, c1) once turned.
    std::vector<PONTO2> pontos;
    for (int l = l0 + 2; l < l1; l += 4 * 5)
      for (int c = c0 + 1; c < c1; c += 3 * 7) pontos.emplace_back(l, c);
    for (const PONTO2& cisco : {PONTO2(40, 60), PONTO2(60, 1150), PONTO2(700, 80)})
      pontos.push_back(cisco);
    const IMGGRY f = folhadaparte(pontos, nl, nc, giro, 200);
    ASSERT_EQ(f.nl(), nl);
    ASSERT_EQ(f.nc(), nc);
    // The part's pixel (l, c) turned as its dots were: inside the page or not.
    const double ca = std::cos(giro * M_PI / 180), sa = std::sin(giro * M_PI / 180);
    int dentro = 0, fora = 0, nafolha = 0, naofolha = 0;
    for (int l = 0; l < nl; l++)
      for (int c = 0; c < nc; c++) {
        const double ql = nl / 2.0 + (l - nl / 2.0) * ca - (c - nc / 2.0) * sa;
        const double qc = nc / 2.0 + (l - nl / 2.0) * sa + (c - nc / 2.0) * ca;
        const bool pagina = ql >= l0 + 25 && ql < l1 - 25 && qc >= c0 + 25 && qc < c1 - 25;
        const bool mesa = ql < l0 - 5 || ql >= l1 + 5 || qc < c0 - 5 || qc >= c1 + 5;
        if (pagina) dentro++, nafolha += f.lin[l][c] != 0;
        if (mesa) fora++, naofolha += f.lin[l][c] == 0;
      }
    EXPECT_EQ(nafolha, dentro);
    EXPECT_EQ(naofolha, fora);
  }
  EXPECT_EQ(folhadaparte({PONTO2(10, 10), PONTO2(12, 14)}, 100, 100, 0, 200).n(), 0);
  EXPECT_EQ(folhadaparte({PONTO2(10, 10), PONTO2(12, 14), PONTO2(90, 90)}, 100, 100, 0, 200).n(),
            0);
}

// Most sides of a part hold no dot (half hold no hole, and content keeps some holes off), so
// the middle of the sides seen was 0 and a group seen on its side 0 alone, with no dot there,
// was read as 0 every time: over a top strip a third of the groups, and the frame never
// corrected. Each side alone tells the bit; the groups seen on both sides fix the levels.
TEST(FragmentoCobertura, UmLadoSoDecideOBit) {
  const LADOGRUPO furos{3, 3}, vazio{0, 3}, oculto{0, 0};
  struct CASO {
    const char* nome;
    LADOGRUPO lado0, lado1;
    bool bit;
  };
  const CASO casos[] = {
      {"ambos, furos no 1", vazio, furos, true},  {"ambos, furos no 0", furos, vazio, false},
      {"so o 0, vazio", vazio, oculto, true},     {"so o 0, com furos", furos, oculto, false},
      {"so o 1, vazio", oculto, vazio, false},    {"so o 1, com furos", oculto, furos, true},
  };
  std::vector<std::array<LADOGRUPO, 2>> lados;
  // The levels: ten groups seen on both sides, and many sides with no dot around them.
  for (int k = 0; k < 10; k++) lados.push_back({vazio, furos});
  for (int k = 0; k < 20; k++) lados.push_back({vazio, oculto});
  for (const CASO& c : casos) lados.push_back({c.lado0, c.lado1});
  lados.push_back({oculto, oculto});
  lados.push_back({vazio, vazio});
  lados.push_back({LADOGRUPO{0, 12.3}, oculto});  // side 0 seen whole, with no dot
  std::vector<LEITURAGRUPO> grupos(lados.size());
  for (LEITURAGRUPO& g : grupos) g.bit = false, g.coef = 0.5;
  decidepelacobertura(lados, grupos);
  const size_t c0 = 30;
  for (size_t i = 0; i < std::size(casos); i++)
    EXPECT_EQ(grupos[c0 + i].bit, casos[i].bit) << casos[i].nome;
  // How sure: both sides, then one side with holes, one without, and neither (or no dot on
  // either) last, so that the code erases the bytes that rest on what the part did not show.
  const double ambos = std::min(grupos[c0].coef, grupos[c0 + 1].coef);
  const double comfuros = grupos[c0 + 3].coef, semfuros = grupos[c0 + 2].coef;
  EXPECT_EQ(grupos[c0 + 5].coef, comfuros);
  EXPECT_EQ(grupos[c0 + 4].coef, semfuros);
  EXPECT_GT(ambos, comfuros);
  EXPECT_GT(comfuros, semfuros);
  EXPECT_GT(semfuros, grupos[c0 + 6].coef);
  EXPECT_GT(semfuros, grupos[c0 + 7].coef);
  // A side with no dot seen whole is surer than one seen in part: both holes lost is rarer.
  EXPECT_TRUE(grupos[c0 + 8].bit);
  EXPECT_GT(grupos[c0 + 8].coef, semfuros);
  EXPECT_GT(comfuros, grupos[c0 + 8].coef);
}

// The page and its scans are made once: the signed page, an unmarked one, one of another seed.
class Fragmento : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    d = new DIRTEMP;
    for (const char* a : {"p", "u"})
      ASSERT_EQ(executa(programa("geradoc"),
                        {*d / (std::string(a) + ".bmp"), "200", a[0] == 'p' ? "7" : "8"})
                    .status,
                0);
    ASSERT_EQ(doc({"sign", *d / "p.bmp", *d / "m.bmp", "--number", "4242"}).status, 0);
    ASSERT_EQ(doc({"sign", *d / "p.bmp", *d / "m11.bmp", "--number", "4242", "--seed", "11"})
                  .status,
              0);
  }
  static void TearDownTestSuite() { delete d; }

  // printscan of page at 300 dpi (toner, blur, noise, turned) cut as c.
  static std::string corta(const std::string& pagina, const CORTE& c) {
    const std::string s = *d / (pagina + "-" + c.nome + ".png");
    const SAIDA r = executa(
        programa("printscan"),
        {*d / (pagina + ".bmp"), s, "--dpi-scan", "300", "--toner", "1", "--borrao", "0.7",
         "--ruido", "3", "--rot", std::to_string(c.giro), "--parte-topo", std::to_string(c.topo), "--parte-base",
         std::to_string(c.base), "--parte-esquerda", std::to_string(c.esquerda),
         "--parte-direita", std::to_string(c.direita), "--rasgo", std::to_string(c.rasgo)});
    EXPECT_EQ(r.status, 0) << r.err;
    return s;
  }
  static DIRTEMP* d;
};
DIRTEMP* Fragmento::d = nullptr;

TEST_F(Fragmento, CadaCorteVerificado) {
  std::vector<std::string> a = {"verify"};
  for (const CORTE& c : CORTES) a.push_back(corta("m", c));
  a.push_back("--json");
  const SAIDA s = doc(a);
  EXPECT_EQ(s.status, 0) << s.out << s.err;
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), std::size(CORTES));
  for (size_t i = 0; i < js.size(); i++) {
    const CORTE& c = CORTES[i];
    const nlohmann::json& j = js[i];
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(j["verdict"], "verified") << j;
    EXPECT_EQ(j["payload"], "4242") << j;
    EXPECT_EQ(j["conditioning"], "fragment") << j;
    ASSERT_TRUE(j.contains("part")) << j;
    // Its size at 200 dpi, and the copies of each bit: 4 positions, area / tile area each.
    EXPECT_NEAR(j["part"]["rows"].get<double>(), 2200 * (c.base - c.topo), 2) << j;
    EXPECT_NEAR(j["part"]["cols"].get<double>(), 1700 * (c.direita - c.esquerda), 2) << j;
    const double copias = 4.0 * 2200 * (c.base - c.topo) * 1700 * (c.direita - c.esquerda) /
                          (1024.0 * 768);
    EXPECT_NEAR(j["part"]["copies"].get<double>(), copias, 0.2) << j;
  }
}

// Where two parts' corners fall in the tile differ by where they were cut, modulo the tile.
TEST_F(Fragmento, CantoNoLadrilhoSegueOCorte) {
  const CORTE a = {"a", 0, 0.5, 0, 0.7, 0}, b = {"b", 0.3, 0.8, 0.25, 0.95, 0};
  const SAIDA s = doc({"verify", corta("m", a), corta("m", b), "--json"});
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), 2u);
  for (const nlohmann::json& j : js) ASSERT_TRUE(j.contains("part")) << j;
  int tl = 0, tc = 0;
  ladrilhoem(200, tl, tc);
  const auto dif = [](int x, int y, int n) {
    const int resto = ((x - y) % n + n) % n;
    return std::min(resto, n - resto);
  };
  const int topo = static_cast<int>(std::lround(0.3 * 2200)),
            esquerda = static_cast<int>(std::lround(0.25 * 1700));
  EXPECT_LE(dif(js[1]["part"]["tile_top"].get<int>(),
                js[0]["part"]["tile_top"].get<int>() + topo, tl),
            4)
      << js[0] << js[1];
  EXPECT_LE(dif(js[1]["part"]["tile_left"].get<int>(),
                js[0]["part"]["tile_left"].get<int>() + esquerda, tc),
            4)
      << js[0] << js[1];
}

// A density given a little off (a scanner's nominal one, or a lattice measured on a small part)
// stretches a part: over a top strip a page wide, 1.7 % moves the far dots several cells, and a
// fold made at that scale lays its copies out of step, so the phases never synchronised on it.
// The dots themselves put each axis back on the layout's pitch; the same strip of an unmarked
// page still never verifies.
TEST_F(Fragmento, FaixaLidaEmDensidadeErradaSincroniza) {
  const CORTE faixa = {"faixa_de_cima", 0, 0.3, 0, 1, 0};
  const std::string m = corta("m", faixa), u = corta("u", faixa);
  for (const char* dpi : {"295", "305"}) {
    SCOPED_TRACE(dpi);
    const SAIDA s = doc({"verify", m, u, "--scan-dpi", dpi, "--json"});
    const std::vector<nlohmann::json> js = linhasjson(s.out);
    ASSERT_EQ(js.size(), 2u) << s.out << s.err;
    EXPECT_EQ(js[0]["verdict"], "verified") << js[0];
    EXPECT_EQ(js[0]["payload"], "4242") << js[0];
    EXPECT_NE(js[1]["verdict"], "verified") << js[1];
  }
}

// Parts of an unmarked page and of a page marked with another seed: never verified.
TEST_F(Fragmento, NuncaUmaCargaDeOutraPagina) {
  std::vector<std::string> a = {"verify"};
  for (const char* pagina : {"u", "m11"})
    for (const CORTE& c : {CORTES[0], CORTES[2], CORTES[5]}) a.push_back(corta(pagina, c));
  a.push_back("--json");
  const SAIDA s = doc(a);
  EXPECT_EQ(s.status, 2) << s.out << s.err;
  for (const nlohmann::json& j : linhasjson(s.out)) EXPECT_NE(j["verdict"], "verified") << j;
}

}  // namespace
