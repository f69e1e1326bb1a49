// The evidence report and the overlays: what they say is escaped and true, the record that
// carries a picture crosses between processes whole or not at all, and a real browser shows each
// page's verdict and picture.
#include "report/relatorio.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "apoio.h"
#include "report/coincidencia.h"
#include "io/png.h"
#include "documento/linhasjson.h"
#include "pares.h"

namespace {

// The bound for one read: the proof's 32 bits and the header's 14 at most, less what the
// decoder's reach and the lengths tried give away; a signature is out of reach.
TEST(Relatorio, LimiteDeCoincidencia) {
  SELO crc, assinatura;
  assinatura.prova = PROVA::ASSINATURA;
  for (int n : {33, 171}) {
    SCOPED_TRACE(n);
    const double b = log2coincidencia(n, crc);
    EXPECT_LT(b, -32);
    EXPECT_GT(b, -32 - 14 - 1);
    EXPECT_LT(log2coincidencia(n, assinatura), -100);
  }
  // The page's bound adds the ladder's reads of both profiles, so it is weaker than one read's.
  const int dpis[] = {200, 400};
  const double pagina = log2coincidenciadapagina(dpis, 2, crc);
  EXPECT_GT(pagina, log2coincidencia(171, crc));
  EXPECT_LT(pagina, -32);
}

EVIDENCIA exemplo() {
  EVIDENCIA e;
  e.nl = 2200;
  e.nc = 1700;
  e.fundonl = 1100;
  e.fundonc = 850;
  e.fundo = std::string("\xff\xd8 jpeg bytes", 13);
  e.marcas = {{10, 20, TRACO::PONTO}, {30.5f, 40.25f, TRACO::CORRIGIDO}};
  e.grade = {{0, 0, 100, 0}};
  e.fase = 4;
  e.coefauto[2] = 0.4;
  e.corrigidos = {3, 7};
  e.paridade = 14;
  e.diagnosticada = true;
  e.diagnostico.borrao = 1.5;
  return e;
}

TEST(Relatorio, EvidenciaIdaEVolta) {
  FITA f;
  poe(f, exemplo());
  EVIDENCIA e;
  FITA g(f.bytes());
  ASSERT_TRUE(tira(g, e));
  EXPECT_TRUE(g.acabou());
  EXPECT_EQ(e.fundo, exemplo().fundo);
  ASSERT_EQ(e.marcas.size(), 2u);
  EXPECT_EQ(e.marcas[1].traco, TRACO::CORRIGIDO);
  EXPECT_FLOAT_EQ(e.marcas[1].c, 40.25f);
  EXPECT_EQ(e.corrigidos, (std::vector<int>{3, 7}));
  EXPECT_DOUBLE_EQ(e.diagnostico.borrao, 1.5);
  // Every shorter record is refused, never read past its end.
  for (size_t n = 0; n < f.bytes().size(); n += 7) {
    FITA h(f.bytes().substr(0, n));
    EVIDENCIA x;
    EXPECT_FALSE(tira(h, x)) << n;
  }
}

TEST(Relatorio, EvidenciaComTracoInvalidoRecusada) {
  EVIDENCIA e = exemplo();
  e.marcas[0].traco = static_cast<TRACO>(NTRACOS);
  FITA f;
  poe(f, e);
  EVIDENCIA x;
  FITA g(f.bytes());
  EXPECT_FALSE(tira(g, x));
}

// The picture as SVG: the page's pixels as its coordinates, the JPEG embedded, one path per
// kind of mark.
TEST(Relatorio, SvgNasCoordenadasDaPagina) {
  const std::string s = svgda(exemplo());
  EXPECT_NE(s.find("viewBox=\"0 0 1700 2200\""), std::string::npos) << s;
  EXPECT_NE(s.find("data:image/jpeg;base64,/9g"), std::string::npos) << s;
  EXPECT_NE(s.find("M20 10h0"), std::string::npos) << s;
  EXPECT_NE(s.find("M40 31h0"), std::string::npos) << s;
  EXPECT_NE(s.find("M0.0 0.0L0.0 100.0"), std::string::npos) << s;
}

// Bluish pixels: the dots the reader found, drawn over the page.
int azuis(const IMGCOR& img) {
  int n = 0;
  for (int l = 0; l < img.nl(); l++)
    for (int c = 0; c < img.nc(); c++) {
      const COR& p = img.lin[l][c];
      n += p.b > p.r + 60 && p.b > p.g + 60;
    }
  return n;
}

// The user's road: a Debian manual signed with a payload that is markup, a page printed by
// ghostscript at 600 dpi and scanned at 300 through printscan; beside it a page of the unmarked
// manual and a broken file. The report and the overlays are written, every record still comes
// out, and Chromium shows each page's verdict and the scan with the dots over it.
TEST(Relatorio, RelatorioNoNavegador) {
  EXIGE("gs", "ghostscript");
  EXIGE("chromium", "chromium");
  EXIGE("pdftotext", "poppler-utils");
  const std::string manual = manualem("/usr/share/doc/shared-mime-info");
  if (manual.empty()) GTEST_SKIP() << "the shared-mime-info manual is missing: install shared-mime-info";
  DIRTEMP d;
  const std::string carga = "<script>A&B";
  SAIDA s = doc({"sign", manual, d / "marcado.pdf", "--text", carga, "--pages", "5"});
  ASSERT_EQ(s.status, 0) << s.err;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -dFirstPage=5 -dLastPage=5 "
       "-sOutputFile=impressa.png marcado.pdf && gs -q -dSAFER -dBATCH -dNOPAUSE "
       "-sDEVICE=pnggray -r300 -dFirstPage=5 -dLastPage=5 -sOutputFile=original.png " + manual,
       d);
  s = executa(programa("printscan"),
              {d / "impressa.png", d / "scan.png", "--dpi-doc", "600", "--dpi-scan", "300",
               "--toner", "3", "--ganho", "0.05", "--borrao", "0.7", "--ruido", "3", "--rot",
               "0.5"});
  ASSERT_EQ(s.status, 0) << s.err;
  escrevearquivo(d / "quebrado.png", learquivo(d / "scan.png").substr(0, 3000));

  s = doc({"verify", d / "scan.png", d / "original.png", d / "quebrado.png", "--json", "--report",
           d / "relatorio.html", "--overlay", d / "sobre"});
  EXPECT_EQ(s.status, 1) << s.err;  // the broken file is an error
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), 3u) << s.out;
  EXPECT_EQ(js[0]["verdict"], "verified");
  EXPECT_EQ(js[0]["payload"], carga);
  EXPECT_EQ(js[1]["verdict"], "no mark");
  EXPECT_EQ(js[2]["verdict"], "error");

  const std::string html = learquivo(d / "relatorio.html");
  EXPECT_LT(html.size(), 5u << 20);
  EXPECT_EQ(html.find("<script"), std::string::npos);  // the payload is text, not markup
  EXPECT_NE(html.find("&lt;script&gt;A&amp;B"), std::string::npos);
  for (const char* rede : {"http:", "https:", "//www"})  // nothing to fetch
    EXPECT_EQ(html.find(rede), std::string::npos) << rede;
  EXPECT_NE(html.find("SHA-256 <span class=\"mono\">" + saida("sha256sum scan.png | cut -c1-64", d)
                          .substr(0, 64)),
            std::string::npos);
  EXPECT_TRUE(std::regex_search(html, std::regex("below 1 in 2<sup>[0-9]+</sup>")));

  // The overlays: one per page read, at the reduced size, with the dots drawn.
  EXPECT_EQ(conteudo(d / "sobre"), (std::set<std::string>{"scan-page1.png", "original-page1.png"}));
  IMGCOR sobre;
  lepng(sobre, (d / "sobre/scan-page1.png").c_str());
  EXPECT_EQ(sobre.nl(), 1100);
  EXPECT_EQ(sobre.nc(), 850);
  EXPECT_GT(azuis(sobre), 1000);

  // In the browser: the text a reader sees, printed to PDF, and a screenshot of the first page.
  const std::string cromo =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage "
      "--no-first-run "
      "--user-data-dir=perfil --hide-scrollbars ";
  roda(cromo + "--print-to-pdf=impresso.pdf --no-pdf-header-footer file://" + d.dir() +
           "/relatorio.html 2>/dev/null",
       d);
  const std::string texto = saida("pdftotext impresso.pdf -", d);
  for (const char* k : {"verified", "no mark", "error", "<script>A&B", "scan.png, page 1",
                        "original.png, page 1", "quebrado.png", "False match", "What to try"})
    EXPECT_NE(texto.find(k), std::string::npos) << k << "\n" << texto;
  roda(cromo + "--window-size=1200,2400 --screenshot=tela.png file://" + d.dir() +
           "/relatorio.html 2>/dev/null",
       d);
  IMGCOR tela;
  lepng(tela, (d / "tela.png").c_str());
  int verdes = 0;  // the verified badge
  for (int l = 0; l < tela.nl(); l++)
    for (int c = 0; c < tela.nc(); c++) {
      const COR& p = tela.lin[l][c];
      verdes += std::abs(p.r - 0x1a) < 8 && std::abs(p.g - 0x7f) < 8 && std::abs(p.b - 0x37) < 8;
    }
  EXPECT_GT(verdes, 200);
  EXPECT_GT(azuis(tela), 300);  // the scan's picture, with its dots
}

// An unwritable report is refused before any page is read.
TEST(Relatorio, RelatorioImpossivelRecusadoAntes) {
  DIRTEMP d;
  escrevearquivo(d / "x.png", "not read");
  SAIDA s = doc({"verify", d / "x.png", "--report", d / "nao/existe/r.html"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.err.find("r.html: cannot be written"), std::string::npos) << s.err;
  EXPECT_EQ(s.out, "");
  escrevearquivo(d / "arquivo", "");
  s = doc({"verify", d / "x.png", "--overlay", d / "arquivo"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.err.find("cannot take the overlays: it is not a folder"), std::string::npos) << s.err;
}

}  // namespace
