// Pages whose own content hides the layout asked for, each marked another way in one sign
// without options, and read after a print and a scan: a built table of contents and an index
// with dotted leaders, a dense page, 45 identical lines, an A5 sheet; an A6 sheet refused in
// English. The pages called marked are the fixed set the print model's prediction is held to:
// one that does not read after the print is a failure of the prediction.
#include "marking/escolha.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/linhasjson.h"
#include "documento/paginasdificeis.h"
#include "pares.h"

namespace {

// Page k of pdf printed by ghostscript at 600 dpi and scanned at 300 through the print model at
// its typical setting.
std::string impressa(const DIRTEMP& d, const std::string& pdf, int k, const std::string& nome) {
  const std::string i = d / (nome + ".png"), s = d / (nome + "-scan.png");
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -dFirstPage=" +
           std::to_string(k) + " -dLastPage=" + std::to_string(k) + " -sOutputFile=" + i + " " +
           pdf,
       d);
  const SAIDA r = executa(programa("printscan"),
                          {i, s, "--dpi-doc", "600", "--dpi-scan", "300", "--toner", "1", "--ganho",
                           "0.05", "--borrao", "0.7", "--ruido", "3", "--rot", "0.5", "--semente",
                           std::to_string(k)});
  EXPECT_EQ(r.status, 0) << r.err;
  return s;
}

// Every page of pdf (named nome) signed without options is marked, expected to survive the
// print, and read with its payload after a print and a scan; what way each took is returned.
std::vector<std::string> marcaeimprime(const DIRTEMP& d, const std::string& pdf,
                                       const std::string& nome, const std::string& paginas = "") {
  const std::string m = d / (nome + "-marcado.pdf");
  std::vector<std::string> a = {"sign", pdf, m, "--number", "77", "--json"};
  if (!paginas.empty()) a.insert(a.end(), {"--pages", paginas});
  const SAIDA s = doc(a);
  EXPECT_EQ(s.status, 0) << s.out << s.err;
  std::vector<std::string> maneiras, scans = {"verify"};
  for (const nlohmann::json& j : linhasjson(s.out)) {
    if (j.contains("summary") || j["status"] == "not selected") continue;
    EXPECT_EQ(j["status"], "marked") << nome << " " << j;
    EXPECT_EQ(j["survives_print"], true) << nome << " " << j;
    maneiras.push_back(j.value("way", ""));
    scans.push_back(impressa(d, m, j["page"], nome + std::to_string(j["page"].get<int>())));
  }
  scans.push_back("--json");
  for (const nlohmann::json& j : linhasjson(doc(scans).out)) {
    EXPECT_EQ(j["verdict"], "verified") << nome << ": marked, but not read after the print: " << j;
    EXPECT_EQ(j["payload"], "77") << j;
  }
  return maneiras;
}

TEST(Escolha, PaginasDificeisMarcadasEImpressas) {
  EXIGE("gs", "ghostscript");
  struct CASO {
    const char* pagina;
    int largura, altura;  // a sheet of its own, in points
    const char* maneira;  // the way the page needs
  };
  const CASO casos[] = {
      {"toc", 0, 0, "at 400 dpi"},
      {"index", 0, 0, "at 400 dpi"},
      {"dense", 0, 0, "at 400 dpi with close-set holes"},
      {"lines", 0, 0, "asked"},
      {"small", 420, 595, "asked"},  // A5
  };
  DIRTEMP d;
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.pagina);
    const std::string pdf = paginadificil(d, c.pagina, c.largura, c.altura);
    EXPECT_EQ(marcaeimprime(d, pdf, c.pagina), std::vector<std::string>{c.maneira});
  }
}

// Pages of real manuals that the layout asked for does not mark or does not carry through a
// print: tables of contents and dense listings.
TEST(Escolha, PaginasDeManuaisImpressas) {
  EXIGE("gs", "ghostscript");
  const std::string mime = manualem("/usr/share/doc/shared-mime-info");
  const std::string tasn = manualem("/usr/share/doc/libtasn1-doc");
  if (mime.empty() || tasn.empty())
    GTEST_SKIP() << "a manual is missing: install shared-mime-info and libtasn1-doc";
  DIRTEMP d;
  marcaeimprime(d, mime, "mime", "2,6");
  marcaeimprime(d, tasn, "tasn", "3,4");
}

// A sheet smaller than the layout is refused in English with what would work, whatever way is
// tried; a rasterized document keeps one density, so a page that needs the other is refused with
// the profile that would mark it.
TEST(Escolha, RecusasComOQueFunciona) {
  EXIGE("gs", "ghostscript");
  DIRTEMP d;
  SAIDA s = doc({"sign", paginadificil(d, "small", 298, 420), d / "m.pdf", "--number", "77"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.out.find("too small for the mark (105 x 148 mm)"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("print it on a larger sheet"), std::string::npos) << s.out;
  EXPECT_EQ(s.err.find("--dpi 400"), std::string::npos) << s.err;
  s = doc({"sign", paginadificil(d, "toc"), d / "m.pdf", "--number", "77", "--rasterize"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.out.find("sign it with --dpi 400"), std::string::npos) << s.out;
}

// The ways tried: only what the user left free changes, the asked way first.
TEST(Escolha, Maneiras) {
  ESQUEMA e;
  const auto nomes = [&](bool furos, bool perfil) {
    std::vector<std::string> v;
    for (const MANEIRA& m : maneirasde(e, furos, perfil)) v.push_back(m.nome);
    return v;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(nomes(false, false),
            (V{"asked", "stronger holes", "at 400 dpi", "at 400 dpi with close-set holes"}));
  EXPECT_EQ(nomes(true, false), (V{"asked", "at 400 dpi"}));
  EXPECT_EQ(nomes(false, true), (V{"asked", "stronger holes"}));
  EXPECT_EQ(nomes(true, true), (V{"asked"}));
  e.dpi = 400;  // asked at 400 dpi: the holes change, the profile stays
  EXPECT_EQ(nomes(false, true), (V{"asked", "stronger holes", "at 400 dpi with close-set holes"}));
  const std::vector<MANEIRA> ms = maneirasde(e, false, true);
  for (const MANEIRA& m : ms) EXPECT_EQ(m.esquema.dpi, 400) << m.nome;
}

}  // namespace
