// The user's road for a phone photo as hard as real ones: a page of a Debian manual issued to
// two people, Ana's copy printed by ghostscript at 600 dpi and photographed through printscan on
// a dark desk, with the printer's toner and the sensor's noise, the top 55 % of the page in
// frame, JPEG recording the phones' 72 dpi; then verified with the ledger. The same photo of the
// page unmarked never verifies. The road is made once and kept under the build dir, named by the
// programs' digests (as the ledger's road is).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/estradafeita.h"
#include "documento/linhasjson.h"
#include "pares.h"

namespace {

const int PAGINA = 3;
// The photo: a phone over a dark desk, the page printed with toner spread and shot with noise.
const std::vector<std::string> FOTO = {"--dpi-doc",     "600", "--captura", "celular",
                                       "--refl-mesa",   "0.1", "--ruido",   "3",
                                       "--toner",       "1",   "--parte-base", "0.55",
                                       "--dpi-gravado", "72"};

// Made once for every process that runs these tests (documento/estradafeita.h).
class FotoDura : public ESTRADATESTE<FotoDura> {
 protected:
  static void SetUpTestSuite() {
    d = new DIRTEMP;
    if (!tem("gs")) return falta("gs missing: install the Debian package ghostscript");
    manual = manualem("/usr/share/doc/shared-mime-info");
    if (manual.empty())
      return falta("the shared-mime-info manual is missing: install shared-mime-info");
    std::string porque;
    e = estradafeita("fotodura", [](const std::string& pasta) { e = pasta, faz(); }, porque);
    if (e.empty()) return quebra(porque);
    ana = nlohmann::json::parse(learquivo(e + "/pronta.json"))["ana"];
  }

  // The page issued to Ana and Bo; Ana's and the manual's photographed the same way.
  static void faz() {
    escrevearquivo(em("to.csv"), "name\nAna Silva\nBo Chen\n");
    const SAIDA s = doc({"issue", manual, "--to", em("to.csv"), "--out", em("out"), "--ledger",
                         em("l.sqlite"), "--pages", std::to_string(PAGINA), "--json"});
    ASSERT_EQ(s.status, 0) << s.err;
    const std::vector<nlohmann::json> cs = linhasjson(s.out);
    ASSERT_EQ(cs.size(), 2u);
    fotografa(cs[0]["file"], em("foto.jpg85"));
    fotografa(manual, em("limpa.jpg85"));
    if (!::testing::Test::HasFailure())
      escrevearquivo(em("pronta.json"), nlohmann::json{{"ana", cs[0]["serial"]}}.dump());
  }
  static void fotografa(const std::string& pdf, const std::string& foto) {
    const std::string pgm = *d / "gs.pgm";
    roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -dFirstPage=" +
             std::to_string(PAGINA) + " -dLastPage=" + std::to_string(PAGINA) +
             " -sOutputFile=" + pgm + " '" + pdf + "'",
         *d);
    std::vector<std::string> a = {pgm, foto};
    a.insert(a.end(), FOTO.begin(), FOTO.end());
    const SAIDA s = executa(programa("printscan"), a);
    ASSERT_EQ(s.status, 0) << s.err;
    std::filesystem::remove(pgm);
  }
  static nlohmann::json verifica(const std::string& arquivo, int& status) {
    const SAIDA s = doc({"verify", em(arquivo), "--ledger", em("l.sqlite"), "--json"});
    status = s.status;
    const std::vector<nlohmann::json> rs = linhasjson(s.out);
    return rs.size() == 1 ? rs[0] : nlohmann::json();
  }

  static inline std::string manual;
  static inline uint64_t ana = 0;
};

TEST_F(FotoDura, AtribuidaAAnaComSuaPagina) {
  int status = 0;
  const nlohmann::json r = verifica("foto.jpg", status);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(status, 0) << r;
  EXPECT_EQ(r.value("verdict", ""), "verified") << r;
  EXPECT_EQ(r.value("payload", ""), std::to_string(ana)) << r;
  EXPECT_EQ(r.value("attribution", ""), "attributed") << r;
  EXPECT_EQ(r.value("document_page", 0), PAGINA) << r;
  const nlohmann::json c = r.value("copy", nlohmann::json());
  ASSERT_TRUE(c.is_object()) << r;
  EXPECT_EQ(c.value("recipient", ""), "Ana Silva") << r;
}

TEST_F(FotoDura, PaginaSemMarcaNuncaVerifica) {
  int status = 0;
  const nlohmann::json r = verifica("limpa.jpg", status);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(status, 2) << r;
  EXPECT_NE(r.value("verdict", ""), "verified") << r;
}

}  // namespace
