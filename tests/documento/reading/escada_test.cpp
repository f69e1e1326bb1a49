// verify's ladder on what surfaces after a leak: crops saved with no density or a phone's
// placeholder read by the dots' own lattice and say so; a part turned a quarter reads; a 400 dpi
// mark whose dots matched the usual layout by chance is read at its own profile without --dpi;
// parts of unmarked pages stay "no mark"; a failure's advice fits what was read; and the reads
// the false-match bound counts are every read the ladder makes.
#include "reading/escada.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/linhasjson.h"
#include "files/paginas.h"
#include "pares.h"
#include "proc/reamostragem.h"
#include "reading/feicao.h"

namespace {

class Escada : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    d = new DIRTEMP;
    ASSERT_EQ(executa(programa("geradoc"), {*d / "p.bmp", "200", "7"}).status, 0);
    ASSERT_EQ(executa(programa("geradoc"), {*d / "u.bmp", "200", "8"}).status, 0);
    ASSERT_EQ(executa(programa("geradoc"), {*d / "q.bmp", "400", "303"}).status, 0);
    ASSERT_EQ(doc({"sign", *d / "p.bmp", *d / "m.bmp", "--number", "4242"}).status, 0);
    ASSERT_EQ(doc({"sign", *d / "q.bmp", *d / "m4.bmp", "--number", "2003", "--dpi", "400"}).status,
              0);
  }
  static void TearDownTestSuite() { delete d; }

  // printscan of page (toner, blur, noise) with the options given, to nome.png.
  static std::string captura(const std::string& pagina, const std::string& nome,
                             const std::vector<std::string>& opcoes) {
    const std::string s = *d / (nome + ".png");
    std::vector<std::string> a = {*d / (pagina + ".bmp"), s, "--toner", "1", "--borrao", "0.7",
                                  "--ruido", "3"};
    a.insert(a.end(), opcoes.begin(), opcoes.end());
    const SAIDA r = executa(programa("printscan"), a);
    EXPECT_EQ(r.status, 0) << r.err;
    return s;
  }
  static DIRTEMP* d;
};
DIRTEMP* Escada::d = nullptr;

struct CASO {
  const char* nome;
  std::vector<std::string> opcoes;
  const char* origem;  // density_from of the verified read
};

// Crops with no density, or a viewer's or phone's, read as they do with the density given; a
// part turned a quarter; a phone's photo of half a page.
TEST_F(Escada, DensidadePelosPontos) {
  const std::vector<CASO> casos = {
      {"metade_sem_densidade", {"--dpi-scan", "300", "--rot", "0.5", "--parte-base", "0.5", "--dpi-gravado", "0"}, "dots"},
      {"meio_60_a_72",
       {"--dpi-scan", "300", "--rot", "0.4", "--parte-topo", "0.2", "--parte-base", "0.8",
        "--parte-esquerda", "0.2", "--parte-direita", "0.8", "--dpi-gravado", "72"},
       "dots"},
      {"metade_a_600_sem_densidade", {"--dpi-scan", "600", "--rot", "0.3", "--parte-topo", "0.5", "--dpi-gravado", "0"}, "dots"},
      {"metade_girada_um_quarto", {"--dpi-scan", "300", "--rot", "0.5", "--parte-base", "0.5", "--giro", "1"}, "file"},
      {"metade_girada_tres_quartos", {"--dpi-scan", "300", "--rot", "0.5", "--parte-base", "0.5", "--giro", "3", "--dpi-gravado", "0"}, "dots"},
      // A phone's photo of the top half of the page on a desk: keystone, a turn, light falling
      // off, 72 dpi recorded; no page corners to square it by.
      {"foto_da_metade", {"--captura", "celular", "--parte-base", "0.5"}, "dots"},
  };
  std::vector<std::string> a = {"verify"};
  for (const CASO& c : casos) a.push_back(captura("m", c.nome, c.opcoes));
  a.push_back("--json");
  const SAIDA s = doc(a);
  EXPECT_EQ(s.status, 0) << s.out << s.err;
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), casos.size());
  for (size_t i = 0; i < js.size(); i++) {
    SCOPED_TRACE(casos[i].nome);
    EXPECT_EQ(js[i]["verdict"], "verified") << js[i];
    EXPECT_EQ(js[i]["payload"], "4242") << js[i];
    EXPECT_EQ(js[i]["density_from"], casos[i].origem) << js[i];
    EXPECT_EQ(js[i]["conditioning"], "fragment") << js[i];
  }
}

// A whole scan with its density recorded says so, and reads as it did.
TEST_F(Escada, PaginaInteiraDizDeOndeVeioADensidade) {
  const SAIDA s = doc({"verify", captura("m", "inteira", {"--dpi-scan", "300", "--rot", "0.4"}),
                       "--json"});
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), 1u);
  EXPECT_EQ(js[0]["verdict"], "verified") << js[0];
  EXPECT_EQ(js[0]["conditioning"], "none") << js[0];
  EXPECT_EQ(js[0]["density_from"], "file") << js[0];
}

// A 400 dpi mark printed and scanned at 600 dpi whose dots match the usual layout by chance
// (bits read, check failed at 200): its own profile is tried, without --dpi.
TEST_F(Escada, MarcaDe400SemDpi) {
  const std::string s =
      captura("m4", "m4", {"--dpi-doc", "400", "--dpi-scan", "600", "--rot", "0.56", "--semente", "3"});
  const SAIDA v = doc({"verify", s, "--json"});
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  const std::vector<nlohmann::json> js = linhasjson(v.out);
  ASSERT_EQ(js.size(), 1u);
  EXPECT_EQ(js[0]["payload"], "2003") << js[0];
  EXPECT_EQ(js[0]["dpi"], 400) << js[0];
}

// Parts of an unmarked page, with no density or a phone's, and a phone's photo of half of one:
// never verified, and each says "no mark".
TEST_F(Escada, SemMarcaContinuaSemMarca) {
  const SAIDA s = doc(
      {"verify",
       captura("u", "u_metade", {"--dpi-scan", "300", "--parte-base", "0.5", "--dpi-gravado", "0"}),
       captura("u", "u_meio", {"--dpi-scan", "300", "--parte-topo", "0.2", "--parte-base", "0.8",
                               "--parte-esquerda", "0.2", "--parte-direita", "0.8", "--dpi-gravado", "72"}),
       captura("u", "u_foto", {"--captura", "celular", "--parte-base", "0.5"}), "--json"});
  EXPECT_EQ(s.status, 2) << s.out << s.err;
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), 3u);
  for (const nlohmann::json& j : js) EXPECT_EQ(j["verdict"], "no mark") << j;
}

// The advice of a read that failed fits it: a part too small, with no density, asks for
// --scan-dpi or a larger piece and not for a key; with the density given or recorded, a larger
// piece.
TEST_F(Escada, ConselhoQueCabe) {
  const std::string pedaco = captura(
      "m", "pedaco", {"--dpi-scan", "300", "--parte-topo", "0.45", "--parte-base", "0.55",
                      "--parte-esquerda", "0.45", "--parte-direita", "0.55", "--dpi-gravado", "0"});
  const std::string gravada = captura(
      "m", "pedaco300", {"--dpi-scan", "300", "--parte-topo", "0.45", "--parte-base", "0.55",
                         "--parte-esquerda", "0.45", "--parte-direita", "0.55"});
  const SAIDA s = doc({"verify", pedaco, "--json"});
  const SAIDA dada = doc({"verify", pedaco, "--scan-dpi", "300", "--json"});
  const SAIDA registrada = doc({"verify", gravada, "--json"});
  for (const SAIDA* x : {&s, &dada, &registrada}) {
    const std::vector<nlohmann::json> js = linhasjson(x->out);
    ASSERT_EQ(js.size(), 1u);
    EXPECT_NE(js[0]["verdict"], "verified") << js[0];
    const std::string motivo = js[0]["reason"];
    EXPECT_EQ(motivo.find("--key"), std::string::npos) << motivo;
    EXPECT_NE(motivo.find("a larger piece"), std::string::npos) << motivo;
    EXPECT_EQ(motivo.find("--scan-dpi") != std::string::npos, x == &s) << motivo;
  }
}

// What a read that never verifies gives back: how far it got, by the profile it read at, and
// whether it read the page as scanned, conditioned or as a part.
using DESFECHO = FASE (*)(int dpi, CONDICIONAMENTO c);

// leiturasporperfil, which the false-match bound relies on, is the most frame checks the ladder
// makes at a profile. Every read is counted here through reads that never verify, so that the
// whole ladder is climbed: captures that take each step (a whole scan; parts with no density
// and with a viewer's placeholder that fits them, which take steps 6 to 8; a page rendered from
// a PDF), each way of asking, and reads that stop early, match a profile's layout (which sets
// the other aside) or reach the pattern. No count may pass the bound, and some page must need
// all of it: a step added without its reads, or a count kept that no step makes, fails here.
TEST_F(Escada, LeiturasContadasSaoAsFeitas) {
  struct ENTRADA {
    const char* nome;
    CAPTURA captura;
  };
  std::vector<ENTRADA> entradas;
  for (const auto& [nome, opcoes] : std::vector<std::pair<const char*, std::vector<std::string>>>{
           {"inteira150", {"--dpi-scan", "150", "--rot", "0.4"}},
           {"metade_sem", {"--dpi-scan", "150", "--rot", "0.5", "--parte-base", "0.5",
                           "--dpi-gravado", "0"}},
           {"meio_96", {"--dpi-scan", "150", "--rot", "0.4", "--parte-topo", "0.1",
                        "--parte-base", "0.9", "--parte-esquerda", "0.1", "--parte-direita", "0.9",
                        "--dpi-gravado", "96"}},
       }) {
    ENTRADA e{nome, {}};
    const std::string s = captura("m", nome, opcoes);
    e.captura.bruta = paginascan(s.c_str(), 0, 200, e.captura.registrada, &e.captura.renderizada);
    entradas.push_back(std::move(e));
  }
  {
    // A page rendered from a PDF at the first profile, and again at any other.
    double registrada = 0;
    const IMGGRY g = paginascan((*d / "m.bmp").c_str(), 0, 200, registrada);
    ENTRADA e{"renderizada", {}};
    e.captura.bruta = g;
    e.captura.registrada = 200;
    e.captura.renderizada = true;
    e.captura.renderiza = [g](int dpi) { return reamostra(g, dpi / 200.0); };
    entradas.push_back(std::move(e));
  }
  struct MODO {
    const char* nome;
    COMOLER c;
  };
  std::vector<MODO> modos(5);
  modos[0].nome = "both profiles";
  modos[1].nome = "--dpi 200", modos[1].c.dpi = 200;
  modos[2].nome = "--dpi 400", modos[2].c.dpi = 400;
  modos[3].nome = "--scan-dpi 150", modos[3].c.dpiscan = 150;
  modos[4].nome = "no conditioning", modos[4].c.condiciona = false;
  // How far each read gets, by its profile and conditioning. The first is tried on every
  // capture and way of asking; the others, which change the whole-page steps' path, on every
  // capture with both profiles.
  const std::vector<std::pair<const char*, DESFECHO>> desfechos = {
      {"no pattern", [](int, CONDICIONAMENTO) { return FASE::PONTOS; }},
      {"layout at 200",
       [](int dpi, CONDICIONAMENTO c) {
         return dpi == 200 && c == CONDICIONAMENTO::NENHUM ? FASE::BITS : FASE::ESCALA;
       }},
      {"layout at 400",
       [](int dpi, CONDICIONAMENTO c) {
         return dpi == 400 && c == CONDICIONAMENTO::NENHUM ? FASE::BITS : FASE::PONTOS;
       }},
      {"pattern", [](int, CONDICIONAMENTO) { return FASE::SINCRONIA; }},
  };

  int maior = 0;
  for (const ENTRADA& e : entradas)
    for (const MODO& m : modos)
      for (const auto& [nomedesfecho, desfecho] : desfechos) {
        if (&m != &modos[0] && desfecho != desfechos[0].second) continue;
        SCOPED_TRACE(std::string(e.nome) + ", " + m.nome + ", " + nomedesfecho);
        std::map<int, int> feitas;  // frame checks by profile
        LEITORES le;
        le.umavez = [&, desfecho = desfecho](const PEDIDOLEITURA& p, const RESULTADO& base,
                                             const FAZIMAGEM&) {
          feitas[base.dpi] += p.pondera ? 2 : 1;
          LEITURA l;
          l.r = base;
          l.r.fase = desfecho(base.dpi, base.condicionamento);
          l.r.veredito = l.r.fase >= FASE::BITS ? VEREDITO::NAOVERIFICADO : VEREDITO::SEMMARCA;
          l.r.motivo = l.r.fase >= FASE::BITS ? MOTIVO::CHECAGEM : MOTIVO::SEMPADRAO;
          return l;
        };
        le.parte = [&](const IMGGRY&, double, int, const SELO&, const RESULTADO& base,
                       std::vector<LEITURAGRUPO>*, std::vector<uint8_t>*) {
          feitas[base.dpi] += LEITURASFRAGMENTO;
          RESULTADO r = base;
          r.condicionamento = CONDICIONAMENTO::FRAGMENTO;
          r.motivo = MOTIVO::SEMSINCRONIA;
          return r;
        };
        RESULTADO base;
        base.dpi = m.c.perfis()[0];
        const LEITURA l = lepagina(m.c, e.captura, base, le);
        EXPECT_NE(l.r.veredito, VEREDITO::VERIFICADO);
        for (const auto& [dpi, n] : feitas) {
          EXPECT_LE(n, leiturasporperfil()) << dpi << " dpi";
          maior = std::max(maior, n);
        }
      }
  // Beyond the ladder, a page whose check failed is read as halves and quarters.
  EXPECT_EQ(maior + LEITURASMETADES, leiturasporperfil());
}

// A part's verified read hands its look up the ladder to verify when the page's look is asked
// (a ledger to compare it with), and is not asked for it otherwise.
TEST_F(Escada, ParteVerificadaTrazSuaFeicao) {
  CAPTURA cap;
  const std::string s = captura(
      "m", "metade_feicao", {"--dpi-scan", "150", "--parte-base", "0.5", "--dpi-gravado", "0"});
  cap.bruta = paginascan(s.c_str(), 0, 200, cap.registrada, &cap.renderizada);
  const std::vector<uint8_t> dela(9 * LADOFEICAO * LADOFEICAO, 7);
  for (bool pedida : {true, false}) {
    SCOPED_TRACE(pedida ? "asked" : "not asked");
    LEITORES le;
    le.umavez = [](const PEDIDOLEITURA&, const RESULTADO& base, const FAZIMAGEM&) {
      LEITURA l;
      l.r = base;
      l.r.motivo = MOTIVO::SEMPADRAO;
      return l;
    };
    bool pediu = false;
    le.parte = [&](const IMGGRY&, double, int, const SELO&, const RESULTADO& base,
                   std::vector<LEITURAGRUPO>*, std::vector<uint8_t>* feicao) {
      pediu = pediu || feicao;
      if (feicao) *feicao = dela;
      RESULTADO r = base;
      r.veredito = VEREDITO::VERIFICADO;
      r.condicionamento = CONDICIONAMENTO::FRAGMENTO;
      r.parte.lida = true;
      return r;
    };
    COMOLER c;
    c.feicao = pedida;
    RESULTADO base;
    base.dpi = 200;
    const LEITURA l = lepagina(c, cap, base, le);
    EXPECT_EQ(l.r.veredito, VEREDITO::VERIFICADO);
    EXPECT_EQ(pediu, pedida);
    EXPECT_EQ(l.feicao, pedida ? dela : std::vector<uint8_t>());
  }
}

// The user's road: a prose page of a Debian manual, signed, printed by ghostscript at 600 dpi,
// scanned at 300 dpi through printscan, and what surfaces of it: the top half saved with no
// density, and the middle 60 % with a viewer's 72 dpi. (A phone's photo of this print, heavy
// toner, does not read even whole.)
TEST(EscadaManual, PedacosDeUmaPaginaImpressa) {
  EXIGE("gs", "ghostscript");
  const std::string manual = manualem("/usr/share/doc/shared-mime-info");
  if (manual.empty()) GTEST_SKIP() << "the shared-mime-info manual is missing: install shared-mime-info";
  DIRTEMP d;
  SAIDA s = doc({"sign", manual, d / "marcado.pdf", "--number", "5150", "--pages", "4"});
  ASSERT_EQ(s.status, 0) << s.err;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -dFirstPage=4 -dLastPage=4 "
       "-sOutputFile=i.png marcado.pdf",
       d);
  const std::vector<std::vector<std::string>> cortes = {
      {"--parte-base", "0.5", "--dpi-gravado", "0"},
      {"--parte-topo", "0.2", "--parte-base", "0.8", "--parte-esquerda", "0.2", "--parte-direita",
       "0.8", "--dpi-gravado", "72"},
  };
  std::vector<std::string> a = {"verify"};
  for (size_t k = 0; k < cortes.size(); k++) {
    a.push_back(d / ("s" + std::to_string(k) + ".png"));
    std::vector<std::string> o = {d / "i.png", a.back(), "--dpi-doc", "600", "--dpi-scan", "300",
                                  "--toner", "3", "--ganho", "0.05", "--borrao", "0.7", "--ruido",
                                  "3", "--rot", "0.5", "--semente", std::to_string(k + 1)};
    o.insert(o.end(), cortes[k].begin(), cortes[k].end());
    s = executa(programa("printscan"), o);
    ASSERT_EQ(s.status, 0) << s.err;
  }
  a.push_back("--json");
  s = doc(a);
  EXPECT_EQ(s.status, 0) << s.out << s.err;
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), cortes.size());
  for (const nlohmann::json& j : js) {
    EXPECT_EQ(j["verdict"], "verified") << j;
    EXPECT_EQ(j["payload"], "5150") << j;
    EXPECT_EQ(j["density_from"], "dots") << j;
  }
}

}  // namespace
