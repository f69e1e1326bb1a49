// The user's road for parts of pages: a Debian manual issued with the ledger's own key to two
// recipients, a page of one copy printed by ghostscript at 600 dpi and scanned at 300 dpi
// through printscan, then cut as a leak is; each part read names its recipient and its page.
// The same dots moved onto another document's page, and cut the same way, are not attributed.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/linhasjson.h"
#include "pares.h"

namespace {

// The page of the manual the parts are cut from: prose, with a heading, from top to bottom.
constexpr int PAGINA = 3;

// A page of a PDF as poppler renders it in 1 bit at 200 dpi (the layout's grid), at a size
// given (0: its own): its width, height and rows.
struct PBM {
  int nc = 0, nl = 0;
  std::string bits;
};
PBM renderiza(const DIRTEMP& d, const std::string& pdf, int pagina, const std::string& nome,
              int nc = 0, int nl = 0) {
  const std::string tamanho =
      nc > 0 ? " -scale-to-x " + std::to_string(nc) + " -scale-to-y " + std::to_string(nl) : "";
  roda("pdftoppm -mono -r 200" + tamanho + " -singlefile -f " + std::to_string(pagina) + " -l " +
           std::to_string(pagina) + " '" + pdf + "' " + nome,
       d);
  const std::string s = learquivo(d / (nome + ".pbm"));
  PBM p;
  const size_t i = s.find('\n');
  sscanf(s.c_str() + i + 1, "%d %d", &p.nc, &p.nl);
  p.bits = s.substr(s.find('\n', i + 1) + 1);
  return p;
}

// Printed and scanned at 300 dpi as an office would, then cut (printscan's options).
void imprime(const std::string& origem, const std::string& scan, int semente,
             const std::vector<std::string>& corte, const std::vector<std::string>& mais = {}) {
  std::vector<std::string> a = {origem, scan, "--dpi-scan", "300", "--toner", "1", "--borrao",
                                "0.7", "--ruido", "3", "--rot", "0.5", "--semente",
                                std::to_string(semente)};
  a.insert(a.end(), mais.begin(), mais.end());
  a.insert(a.end(), corte.begin(), corte.end());
  SAIDA s = executa(programa("printscan"), a);
  ASSERT_EQ(s.status, 0) << s.err;
}

TEST(PartesNoCaminho, CadaParteAtribuidaASuaCopiaEPagina) {
  EXIGE("gs", "ghostscript");
  EXIGE("pdftoppm", "poppler-utils");
  const std::string manual = manualem("/usr/share/doc/shared-mime-info");
  if (manual.empty())
    GTEST_SKIP() << "the shared-mime-info manual is missing: install shared-mime-info";
  DIRTEMP d;
  escrevearquivo(d / "to.csv", "name,email\nAna,ana@x.org\nBruno,b@x.org\n");
  SAIDA s = doc({"issue", manual, "--to", d / "to.csv", "--out", d / "out", "--ledger",
                 d / "ledger.sqlite", "--json"});
  ASSERT_EQ(s.status, 0) << s.err;
  const std::vector<nlohmann::json> cs = linhasjson(s.out);
  ASSERT_EQ(cs.size(), 2u);
  const std::string copia = cs[1]["file"];
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -dFirstPage=" +
           std::to_string(PAGINA) + " -dLastPage=" + std::to_string(PAGINA) +
           " -sOutputFile=i.png '" + copia + "'",
       d);
  // Whether a part reads at all is the reader's (a band with no density reads for most serials,
  // not all: the serial is drawn at random); that every part read names its copy and page is
  // what is asked here.
  struct CORTE {
    const char* nome;
    std::vector<std::string> opcoes;
    // Always reads. Whether a smaller part reads at all depends on the serial drawn (the
    // reader's limit, not attribution's): it is held only to being attributed when it does.
    bool lida;
  };
  const std::vector<CORTE> cortes = {
      {"top half, no density", {"--parte-base", "0.5", "--dpi-gravado", "0"}, true},
      {"middle band, no density",
       {"--parte-topo", "0.35", "--parte-base", "0.65", "--dpi-gravado", "0"}, false},
      // A third of the page or so, its density recorded.
      {"a square of 35 % of the page",
       {"--parte-topo", "0.2", "--parte-base", "0.79", "--parte-esquerda", "0.2",
        "--parte-direita", "0.79"},
       false},
  };
  std::vector<std::string> a = {"verify"};
  for (size_t k = 0; k < cortes.size(); k++) {
    a.push_back(d / ("parte" + std::to_string(k) + ".png"));
    imprime(d / "i.png", a.back(), static_cast<int>(k) + 1, cortes[k].opcoes, {"--dpi-doc", "600"});
  }

  // The same dots moved: the copy's page less the manual's, laid on a page of another
  // document, printed, scanned and cut as the first part was.
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=alheio.pdf "
       "-c '/Helvetica 11 selectfont 1 1 40 { /i exch def 60 740 i 17 mul sub moveto "
       "(Minutes of another firm, line after line of them, and nothing else.) show } for "
       "showpage'",
       d);
  const PBM original = renderiza(d, manual, PAGINA, "o");
  const PBM marcada = renderiza(d, copia, PAGINA, "c");
  const PBM alheia = renderiza(d, d / "alheio.pdf", 1, "a", original.nc, original.nl);
  ASSERT_EQ(original.bits.size(), marcada.bits.size());
  ASSERT_EQ(original.bits.size(), alheia.bits.size());
  std::string movida = alheia.bits;
  for (size_t i = 0; i < movida.size(); i++) movida[i] ^= original.bits[i] ^ marcada.bits[i];
  escrevearquivo(d / "movida.pbm", "P4\n" + std::to_string(original.nc) + " " +
                                       std::to_string(original.nl) + "\n" + movida);
  a.push_back(d / "movida.png");
  imprime(d / "movida.pbm", a.back(), 7, cortes[0].opcoes);

  a.insert(a.end(), {"--ledger", d / "ledger.sqlite", "--json"});
  s = doc(a);
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), cortes.size() + 1) << s.out << s.err;
  for (size_t k = 0; k < cortes.size(); k++) {
    SCOPED_TRACE(cortes[k].nome);
    const nlohmann::json& j = js[k];
    if (!cortes[k].lida && j["verdict"] != "verified") {
      RecordProperty(cortes[k].nome, "not read");
      continue;
    }
    EXPECT_EQ(j["verdict"], "verified") << j;
    EXPECT_TRUE(j.contains("part")) << j;
    EXPECT_EQ(j["attribution"], "attributed") << j;
    EXPECT_EQ(j["document_page"], PAGINA) << j;
    EXPECT_EQ(j.value("copy", nlohmann::json::object()).value("recipient", ""), "Bruno") << j;
  }
  // Read (the dots are the copy's), never attributed: no page of the manual looks like it.
  const nlohmann::json& m = js.back();
  EXPECT_EQ(m["verdict"], "verified") << m;
  EXPECT_EQ(m["attribution"], "foreign_page") << m;
  EXPECT_EQ(m["document_page"], 0) << m;
  EXPECT_EQ(s.status, 2) << s.out;
}

}  // namespace
