// The rungs for heavy toner: a page whose toner a worn printer smeared grey around every dot puts
// its black-and-white rungs first, a page that shows no smear leaves them last; and on the
// user's road, a Debian manual's page signed, printed with heavy stray toner and scanned in grey
// does not read as scanned, reads in black and white, and the same page unmarked never
// verifies.
#include "reading/degraus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/estradafeita.h"
#include "documento/linhasjson.h"
#include "pares.h"

namespace {

int posicao(const std::vector<int>& ordem, CONDICIONAMENTO c) {
  return static_cast<int>(std::find(ordem.begin(), ordem.end(), degraude(c)) - ordem.begin());
}

TEST(Degraus, TonerManchadoPoeOsLimiaresPrimeiro) {
  DIAGNOSTICO limpa;
  limpa.papel = 247, limpa.toner = 26, limpa.mancha = 0.2, limpa.borrao = 0.9;
  DIAGNOSTICO manchada = limpa;
  manchada.mancha = 0.7;
  ASSERT_TRUE(::manchada(manchada));
  ASSERT_FALSE(::manchada(limpa));
  const std::vector<int> m = ordemdaescada(manchada), l = ordemdaescada(limpa);
  // The symptom's rungs first, the smear's threshold before the middle one.
  EXPECT_EQ(posicao(m, CONDICIONAMENTO::LIMIAR), 0);
  EXPECT_EQ(posicao(m, CONDICIONAMENTO::LIMIARMEIO), 1);
  // Without it they follow every rung a symptom or every page calls for.
  EXPECT_GT(posicao(l, CONDICIONAMENTO::LIMIAR), posicao(l, CONDICIONAMENTO::CONTEUDO));
  EXPECT_LT(posicao(l, CONDICIONAMENTO::LIMIARMEIO), static_cast<int>(l.size()));
  // Its words, for the report of a page not verified.
  EXPECT_STREQ(DEGRAUS[degraude(CONDICIONAMENTO::LIMIAR)].queixa,
               "the toner is heavy: the dots are smeared");
}

// A worn printer with heavy toner: spread 2.5, dot gain 0.3, stray toner around every mark;
// a 300 dpi flatbed scan in grey.
const std::vector<std::string> PESADO = {
    "--dpi-doc", "600", "--dpi-scan", "300", "--toner", "2.5", "--ganho", "0.3", "--borrao",
    "0.7",       "--ruido", "3", "--halo", "4", "--halo-tom", "0.45"};

// The scans are made once for every process that runs these tests, under a lock, in a folder
// of the build named by the programs that make them.
// Made once for every process that runs these tests (documento/estradafeita.h).
class TonerPesado : public ESTRADATESTE<TonerPesado> {
 protected:
  static void SetUpTestSuite() {
    if (!tem("gs")) return falta("gs missing: install the Debian package ghostscript");
    manual = manualem("/usr/share/doc/shared-mime-info");
    if (manual.empty())
      return falta("the shared-mime-info manual is missing: install shared-mime-info");
    std::string porque;
    pasta = estradafeita("toner", [](const std::string& e) { pasta = e, faz(); }, porque);
    if (pasta.empty()) quebra(porque);
  }

  // Page 3 signed, and the page as the manual has it, each printed and scanned.
  static void faz() {
    const SAIDA s = doc({"sign", manual, pasta + "/marcado.pdf", "--number", "7350", "--pages",
                         "3"});
    ASSERT_EQ(s.status, 0) << s.err;
    imprime(pasta + "/marcado.pdf", pasta + "/marcada.png");
    imprime(manual, pasta + "/limpa.png");
    if (!::testing::Test::HasFailure()) escrevearquivo(pasta + "/pronta.json", "{}");
  }
  static void imprime(const std::string& pdf, const std::string& scan) {
    const std::string pgm = pasta + "/gs.pgm";
    const SAIDA g = executa("/bin/sh", {"-c", "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw "
                                              "-r600 -dFirstPage=3 -dLastPage=3 -sOutputFile='" +
                                                  pgm + "' '" + pdf + "'"});
    ASSERT_EQ(g.status, 0) << g.err;
    std::vector<std::string> a = {pgm, scan};
    a.insert(a.end(), PESADO.begin(), PESADO.end());
    const SAIDA s = executa(programa("printscan"), a);
    ASSERT_EQ(s.status, 0) << s.err;
    std::filesystem::remove(pgm);
  }
  static nlohmann::json verifica(const std::string& scan, std::vector<std::string> mais = {}) {
    std::vector<std::string> a = {"verify", pasta + "/" + scan, "--json"};
    a.insert(a.end(), mais.begin(), mais.end());
    const SAIDA s = doc(a);
    const std::vector<nlohmann::json> js = linhasjson(s.out);
    EXPECT_EQ(js.size(), 1u) << s.out << s.err;
    return js.empty() ? nlohmann::json() : js[0];
  }

  static inline std::string manual, pasta;
};

TEST_F(TonerPesado, MarcadaLeEmPretoEBranco) {
  const nlohmann::json comoveio = verifica("marcada.png", {"--no-conditioning"});
  EXPECT_NE(comoveio.value("verdict", ""), "verified") << comoveio;
  const nlohmann::json j = verifica("marcada.png");
  EXPECT_EQ(j.value("verdict", ""), "verified") << j;
  EXPECT_EQ(j.value("payload", ""), "7350") << j;
  EXPECT_EQ(j.value("conditioning", "").rfind("threshold", 0), 0u) << j;
}

TEST_F(TonerPesado, SemMarcaNuncaVerifica) {
  const nlohmann::json j = verifica("limpa.png");
  EXPECT_NE(j.value("verdict", ""), "verified") << j;
  EXPECT_EQ(j.value("payload", ""), "") << j;
}

}  // namespace
