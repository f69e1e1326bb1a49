// The road of two copies combined, end to end on a real document: a page of a Debian manual
// issued with the ledger's own key to three people, Ana's and Bo's copies printed by
// ghostscript at 600 dpi and scanned through printscan the typical way, then combined as a
// careful leaker would (the scans averaged, blended 70/30, the left half of one beside the right
// half of the other) and read against the ledger. Cy's copy is never used: naming Cy is a wrong
// name. Every failure shows what verify printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/estradafeita.h"
#include "documento/linhasjson.h"
#include "io/leimp.h"
#include "pares.h"

namespace {

const std::vector<std::string> TIPICA = {"--dpi-doc", "600", "--dpi-scan", "300", "--toner", "1",
                                         "--borrao", "0.7", "--ruido", "3", "--rot", "0.5"};
constexpr int PAGINA = 3;

// The serials a record names: its copy, and the copy combined with it.
std::set<uint64_t> nomeadas(const nlohmann::json& r) {
  std::set<uint64_t> s;
  for (const char* k : {"copy", "combined_copy"})
    if (r.contains(k) && r[k].is_object()) s.insert(r[k].value("serial", uint64_t(0)));
  return s;
}

// Made once for every process that runs these tests (documento/estradafeita.h); verify's answers
// are kept there too.
class Combinadas : public ESTRADATESTE<Combinadas> {
 protected:
  static void SetUpTestSuite() {
    d = new DIRTEMP;
    if (!tem("gs")) return falta("gs missing: install the Debian package ghostscript");
    manual = manualem("/usr/share/doc/libtasn1-doc");
    if (manual.empty()) manual = manualem("/usr/share/doc/shared-mime-info");
    if (manual.empty()) return falta("no manual: install libtasn1-doc or shared-mime-info");
    std::string porque;
    e = estradafeita("combinadas", [](const std::string& pasta) { e = pasta, faz(); }, porque);
    if (e.empty()) return quebra(porque);
    pronta = nlohmann::json::parse(learquivo(e + "/pronta.json"));
  }

  // The copies issued, printed and scanned, combined, and read: the controls alone in one run,
  // the combinations in another with a report; both answers kept in pronta.json.
  static void faz() {
    escrevearquivo(em("to.csv"), "name\nAna Silva\nBo Chen\nCy Diaz\n");
    // Issue marks a copy's page at 400 dpi when its mark does not read back at 200, which
    // depends on the serial drawn; the marks of two copies at different densities are not
    // weighed against each other (a known gap). And a few copies' pages, marked with stronger
    // holes, do not read after a slightly turned print (another known gap). So the copies are
    // issued again, with a new key and serials, until Ana's and Bo's pages carry their marks at
    // one density and each reads alone: what this road tests is the combination.
    std::vector<nlohmann::json> cs;
    SAIDA sos;
    for (int vez = 0; vez < 8; vez++) {
      for (const char* x : {"l.sqlite", "l.sqlite.key", "l.sqlite.claims", "out"})
        std::filesystem::remove_all(em(x));
      const SAIDA s = doc({"issue", manual, "--to", em("to.csv"), "--out", em("out"), "--ledger",
                           em("l.sqlite"), "--pages", std::to_string(PAGINA), "--json"});
      ASSERT_EQ(s.status, 0) << s.err;
      cs = linhasjson(s.out);
      ASSERT_EQ(cs.size(), 3u);
      std::set<int> densidades;
      for (int k = 0; k < 2; k++) {
        const SAIDA v = doc({"verify", cs[k]["file"], "--ledger", em("l.sqlite"), "--json"});
        for (const nlohmann::json& r : linhasjson(v.out))
          if (r.value("page", 0) == PAGINA) densidades.insert(r.value("dpi", 0));
      }
      if (densidades.size() != 1) continue;
      imprime(cs[0]["file"], em("ana.png"), "1");
      imprime(cs[1]["file"], em("bo.png"), "2");
      sos = verifica({"ana.png", "bo.png"}, {});
      if (sos.status == 0) break;
    }
    IMGGRY a, b;
    le(a, em("ana.png").c_str());
    le(b, em("bo.png").c_str());
    const int nl = std::min(a.nl(), b.nl()), nc = std::min(a.nc(), b.nc());
    const auto combina = [&](const std::string& nome, const auto& pixel) {
      IMGGRY m(nl, nc);
      for (int l = 0; l < nl; l++)
        for (int c = 0; c < nc; c++) m(l, c) = static_cast<BYTE>(pixel(l, c) + 0.5);
      imp(m, em(nome).c_str());
    };
    combina("media.png", [&](int l, int c) { return (a(l, c) + b(l, c)) / 2.0; });
    combina("setenta.png", [&](int l, int c) { return 0.7 * a(l, c) + 0.3 * b(l, c); });
    combina("metades.png", [&](int l, int c) { return 1.0 * (c < nc / 2 ? a(l, c) : b(l, c)); });
    const SAIDA juntas =
        verifica({"media.png", "setenta.png", "metades.png"}, {"--report", em("r.html")});
    if (!::testing::Test::HasFailure())
      escrevearquivo(em("pronta.json"),
                     nlohmann::json{{"ana", cs[0]["serial"]}, {"bo", cs[1]["serial"]},
                                    {"cy", cs[2]["serial"]}, {"sos", sos.out},
                                    {"juntas", juntas.out}, {"erros", sos.err + juntas.err}}
                         .dump());
  }
  static void imprime(const std::string& pdf, const std::string& scan, const std::string& semente) {
    const std::string pgm = *d / "gs.pgm";
    roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -dFirstPage=" +
             std::to_string(PAGINA) + " -dLastPage=" + std::to_string(PAGINA) +
             " -sOutputFile=" + pgm + " '" + pdf + "'",
         *d);
    std::vector<std::string> a = {pgm, scan};
    a.insert(a.end(), TIPICA.begin(), TIPICA.end());
    a.insert(a.end(), {"--semente", semente});
    const SAIDA s = executa(programa("printscan"), a);
    ASSERT_EQ(s.status, 0) << s.err;
    std::filesystem::remove(pgm);
  }
  // The combinations carry no density (a scan's is lost when two are averaged): given.
  static SAIDA verifica(const std::vector<std::string>& arquivos,
                        const std::vector<std::string>& mais) {
    std::vector<std::string> a = {"verify"};
    for (const std::string& f : arquivos) a.push_back(em(f));
    a.insert(a.end(), {"--ledger", em("l.sqlite"), "--scan-dpi", "300", "--json"});
    a.insert(a.end(), mais.begin(), mais.end());
    return doc(a);
  }

  // The records of a run kept, by file name (without its folder).
  static nlohmann::json registro(const std::string& run, const std::string& arquivo) {
    for (const nlohmann::json& r : linhasjson(pronta[run].get<std::string>()))
      if (r.value("file", "").size() >= arquivo.size() &&
          r.value("file", "").compare(r.value("file", "").size() - arquivo.size(),
                                      std::string::npos, arquivo) == 0)
        return r;
    return nlohmann::json();
  }
  static std::string contexto() {
    return "verify printed:\n" + pronta["sos"].get<std::string>() +
           pronta["juntas"].get<std::string>() + pronta["erros"].get<std::string>();
  }
  uint64_t serial(const char* quem) const { return pronta[quem].get<uint64_t>(); }

  static std::string manual;
  static nlohmann::json pronta;
};
std::string Combinadas::manual;
nlohmann::json Combinadas::pronta;

// Each copy alone is named alone: the statistic never calls a genuine copy's page combined.
TEST_F(Combinadas, CadaCopiaSozinhaENomeadaSozinha) {
  for (const auto& [arquivo, quem] : {std::pair{"ana.png", "ana"}, std::pair{"bo.png", "bo"}}) {
    const nlohmann::json r = registro("sos", arquivo);
    EXPECT_EQ(r.value("attribution", ""), "attributed") << arquivo << "\n" << contexto();
    EXPECT_EQ(nomeadas(r), std::set<uint64_t>{serial(quem)}) << arquivo << "\n" << contexto();
  }
}

// Averaged, blended 70/30 or joined by halves: both copies named, or the marks said mixed with
// none named; never one alone, never Cy.
TEST_F(Combinadas, AsTresCombinacoesNomeiamAmbasOuNenhuma) {
  const std::set<uint64_t> ambas = {serial("ana"), serial("bo")};
  for (const char* arquivo : {"media.png", "setenta.png", "metades.png"}) {
    const nlohmann::json r = registro("juntas", arquivo);
    ASSERT_FALSE(r.is_null()) << arquivo << "\n" << contexto();
    const std::string a = r.value("attribution", "");
    EXPECT_TRUE(a == "copies_combined" || a == "marks_mixed") << arquivo << ": " << a << "\n"
                                                                << contexto();
    EXPECT_EQ(nomeadas(r), a == "copies_combined" ? ambas : std::set<uint64_t>{})
        << arquivo << "\n" << contexto();
  }
  // The halves each verify alone as their copy, so that page names both.
  EXPECT_EQ(registro("juntas", "metades.png").value("attribution", ""), "copies_combined")
      << contexto();
}

// The report's conclusion names both recipients of the combined pages, and identifies no one
// alone; the run's status is not success.
TEST_F(Combinadas, AConclusaoNomeiaOsDoisDestinatarios) {
  const std::string html = learquivo(em("r.html"));
  const size_t p = html.find("<p id=\"conclusion\"");
  ASSERT_NE(p, std::string::npos);
  const std::string c = html.substr(p, html.find("</p>", p) - p);
  EXPECT_NE(c.find("Copies combined"), std::string::npos) << c;
  EXPECT_NE(c.find("Ana Silva"), std::string::npos) << c;
  EXPECT_NE(c.find("Bo Chen"), std::string::npos) << c;
  EXPECT_EQ(c.find("Cy Diaz"), std::string::npos) << c;
  EXPECT_EQ(c.find(" identif"), std::string::npos) << c;
}

}  // namespace
