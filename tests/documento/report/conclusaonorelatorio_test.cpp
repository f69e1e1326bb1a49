// The report as a reader meets it: its first paragraph is the conclusion (id "conclusion"),
// then the copies the pages identify with their recipients' columns, and the chain of custody;
// the digest fecha gives is the report's own. A real browser, driven headless, reads that first
// sentence from the rendered page, of a report made from records and of one made on the user's
// road (issue, print, scan, verify).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/linhasjson.h"
#include "files/resumo.h"
#include "pares.h"
#include "report/conclusao.h"
#include "report/relatorio.h"

namespace {

PAGINALIDA lida(const std::string& arquivo, int pagina, ATRIBUICAO a) {
  PAGINALIDA p;
  p.r.arquivo = arquivo;
  p.r.pagina = pagina;
  p.r.veredito = VEREDITO::VERIFICADO;
  p.r.especie = ESPECIE::NUMERO;
  p.r.carga = "4230352540";
  p.r.prova = PROVA::MAC;
  p.r.dpiscan = 300;
  p.livro.feita = p.livro.achada = true;
  p.livro.atribuicao = a;
  COPIALIVRO& c = p.livro.copia;
  c.serial = 4230352540;
  c.nomedocumento = "board-pack.pdf";
  c.sha256documento = std::string(64, 'd');
  c.destinatario = "Ana <b>Silva</b>";
  c.colunas = R"({"department":"Board","email":"ana@example.org"})";
  c.emitida = "2026-12-13T10:00:00Z";
  c.estado = ESTADOCOPIA::EMITIDA;
  c.arquivo = "/srv/copies/board-pack-4230352540-Ana.pdf";
  p.livro.comparada = true;
  p.livro.paginadoc = a == ATRIBUICAO::PAGINAALHEIA ? 0 : pagina + 4;
  p.livro.semelhanca = a == ATRIBUICAO::PAGINAALHEIA ? 0.12 : 0.93;
  return p;
}

// A report of three pages of one scan: two attributed, one a foreign page; and a file that
// could not be read. Its digest as fecha gave it.
std::string relatoriode(const std::string& destino, std::string& sha256) {
  CABECALHORELATORIO c;
  c.versao = "morvia-doc 9.99";
  c.quando = "2026-12-13 23:00:00 UTC";
  c.livro = "SQLite ledger /srv/ledger.sqlite";
  c.selo.prova = PROVA::MAC;
  c.dpis = {200, 400};
  c.dpiscan = 300;
  c.impressao = "0123456789abcdef";
  c.registra = true;
  RELATORIO r;
  std::string erro;
  EXPECT_TRUE(r.abre(destino, c, erro)) << erro;
  const std::string sha = std::string(64, 'a');
  r.pagina(lida("leak.pdf", 1, ATRIBUICAO::ATRIBUIDA), sha, 123456);
  r.pagina(lida("leak.pdf", 2, ATRIBUICAO::ATRIBUIDA), sha, 123456);
  r.pagina(lida("leak.pdf", 3, ATRIBUICAO::PAGINAALHEIA), sha, 123456);
  PAGINALIDA erro3;
  erro3.r.arquivo = "broken.png";
  erro3.r.pagina = 0;
  erro3.r.veredito = VEREDITO::ERRO;
  erro3.r.motivo = MOTIVO::ARQUIVO;
  r.pagina(erro3, "", 17);
  EXPECT_TRUE(r.fecha(erro, &sha256)) << erro;
  return learquivo(destino);
}

TEST(ConclusaoNoRelatorio, AberturaCopiasECustodia) {
  DIRTEMP d;
  std::string sha256;
  const std::string h = relatoriode(d / "r.html", sha256);
  EXPECT_EQ(sha256, sha256doarquivo(d / "r.html"));
  EXPECT_EQ(sha256.size(), 64u);
  // The first paragraph after the title is the conclusion, escaped.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(h, m, std::regex("</h1>\\n<p id=\"conclusion\"[^>]*>([^<]*)</p>")))
      << h.substr(0, 3000);
  EXPECT_EQ(m[1].str().find("3 of 4 pages identify copy 4230352540 of board-pack.pdf, issued to "
                            "Ana &lt;b&gt;Silva&lt;/b&gt; (Board, ana@example.org) on 2026-12-13: "
                            "2 attributed and 1 not attributed (mark on a foreign page)."),
            0u)
      << m[1];
  EXPECT_EQ(h.find("<b>Silva"), std::string::npos);
  // Each mark once, with the recipient's columns by name, and the foreign page said as such.
  for (const std::string& k : std::vector<std::string>{
           "What the pages identify", "<dt>department</dt><dd>Board</dd>",
        "<dt>email</dt><dd>ana@example.org</dd>", "mark on a foreign page", "not attributed",
        "page 5 of board-pack.pdf", "looks like no page of board-pack.pdf",
        // The chain of custody: each file, its digest and size, the program, ledger, settings.
        "Chain of custody", std::string(64, 'a'), "123456 bytes", "17 bytes",
        "morvia-doc 9.99", "SQLite ledger /srv/ledger.sqlite", "each read recorded in it",
        "Marks keyed with a MAC key", "0123456789abcdef", "300 dpi (given)",
        "200 dpi, then 400 dpi", "Conditioning",
        // Figures with their glosses.
        "below 1 in 2<sup>", "the chance that a page without this mark"})
    EXPECT_NE(h.find(k), std::string::npos) << k;
  EXPECT_LT(h.find("id=\"conclusion\""), h.find("What the pages identify"));
  EXPECT_LT(h.find("What the pages identify"), h.find("Chain of custody"));
  EXPECT_LT(h.find("Chain of custody"), h.find("<section id=\"p1\""));
}

// The rendered page's first paragraph after the title, as a browser shows it: its id and its
// text. Skips the test (empty) when the browser or its driver is missing.
std::string conclusaonavegador(const std::string& html, const DIRTEMP& d) {
  const std::vector<PARAGRAFO> ps = primeirosparagrafos({html}, d.dir());
  if (ps.size() != 1) return "";
  return ps[0].id + (ps[0].visivel ? "" : " hidden") + "\n" + ps[0].texto + "\n";
}

#define EXIGENAVEGADOR()                                                                       \
  if (!temnavegador())                                                                         \
  GTEST_SKIP() << "chromium, chromedriver or selenium ausente: instale os pacotes Debian "     \
                  "chromium chromium-driver python3-selenium (make test os instala)"

TEST(ConclusaoNoRelatorio, NavegadorLeAPrimeiraFrase) {
  EXIGENAVEGADOR();
  DIRTEMP d;
  std::string sha256;
  relatoriode(d / "r.html", sha256);
  const std::string s = conclusaonavegador(d / "r.html", d);
  EXPECT_EQ(s.rfind("conclusion\n3 of 4 pages identify copy 4230352540 of board-pack.pdf, issued "
                    "to Ana <b>Silva</b> (Board, ana@example.org) on 2026-12-13: 2 attributed and "
                    "1 not attributed (mark on a foreign page).",
                    0),
            0u)
      << s;
}

// The user's road: a Debian manual issued with a key to two people, one copy's page printed by
// ghostscript at 600 dpi and scanned at 300 through printscan, verified against the ledger with
// a report and the read recorded. The browser reads the copy, its recipient and columns in the
// report's first sentence; the ledger lists the read with the scan's SHA-256.
TEST(ConclusaoNoRelatorio, CopiaImpressaNaPrimeiraFrase) {
  EXIGE("gs", "ghostscript");
  EXIGENAVEGADOR();
  const std::string manual = manualem("/usr/share/doc/shared-mime-info");
  if (manual.empty()) GTEST_SKIP() << "the shared-mime-info manual is missing: install shared-mime-info";
  DIRTEMP d;
  escrevearquivo(d / "to.csv", "name,department,email\nAna Silva,Board,ana@example.org\nBo,Audit,bo@x\n");
  SAIDA s = doc({"issue", manual, "--to", d / "to.csv", "--out", d / "out", "--ledger",
                 d / "l.sqlite", "--pages", "5", "--json"});
  ASSERT_EQ(s.status, 0) << s.err;
  const std::vector<nlohmann::json> cs = linhasjson(s.out);
  ASSERT_EQ(cs.size(), 2u) << s.out;
  const std::string serial = std::to_string(cs[0]["serial"].get<uint64_t>());
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -dFirstPage=5 -dLastPage=5 "
       "-sOutputFile=gs.pgm '" + cs[0]["file"].get<std::string>() + "'", d);
  s = executa(programa("printscan"),
              {d / "gs.pgm", d / "scan.png", "--dpi-doc", "600", "--dpi-scan", "300", "--toner",
               "3", "--ganho", "0.05", "--borrao", "0.7", "--ruido", "3", "--rot", "0.5"});
  ASSERT_EQ(s.status, 0) << s.err;
  // The ledger gives the layout and its own key.
  s = doc({"verify", d / "scan.png", "--ledger", d / "l.sqlite", "--record",
           "--report", d / "r.html"});
  ASSERT_EQ(s.status, 0) << s.out << s.err;

  const std::string base = manual.substr(manual.rfind('/') + 1);
  const std::string frase = conclusaonavegador(d / "r.html", d);
  const SAIDA mostra = doc({"ledger", "show", serial, "--ledger", d / "l.sqlite"});
  const std::string data =
      nlohmann::json::parse(mostra.out)["issued"].get<std::string>().substr(0, 10);
  EXPECT_TRUE(std::regex_search(
      frase, std::regex("^conclusion\nThe page read identifies copy " +
                        serial + " of " + std::regex_replace(base, std::regex("[.]"), "[.]") +
                        ", issued to Ana Silva \\(Board, ana@example.org\\) on " + data + "\\.")))
      << frase;
  EXPECT_NE(frase.find("a random page would match with a probability below one in "),
            std::string::npos)
      << frase;
  const std::string sha = saida("sha256sum scan.png | cut -c1-64", d).substr(0, 64);
  const std::string html = learquivo(d / "r.html");
  EXPECT_NE(html.find(sha), std::string::npos);
  s = doc({"ledger", "reads", serial, "--ledger", d / "l.sqlite"});
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.out.find(sha), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("scan.png"), std::string::npos) << s.out;
}

// One copy read twice, a whole page and the top half of it, in one run of verify --report: the
// browser reads one copy in the first sentence, its pages counted, never two marks; a page that
// is not attributed is counted as such, in that same sentence.
TEST(ConclusaoNoRelatorio, InteiraEParteDeUmaCopia) {
  EXIGE("gs", "ghostscript");
  EXIGENAVEGADOR();
  DIRTEMP d;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=pack.pdf '" +
           std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps'", d);
  escrevearquivo(d / "to.csv", "name,email\nAna,ana@x.org\nBruno,b@x.org\n");
  SAIDA s = doc({"issue", d / "pack.pdf", "--to", d / "to.csv", "--out", d / "out", "--ledger",
                 d / "l.sqlite", "--json"});
  ASSERT_EQ(s.status, 0) << s.err;
  const std::vector<nlohmann::json> cs = linhasjson(s.out);
  ASSERT_EQ(cs.size(), 2u) << s.out;
  const std::string serial = std::to_string(cs[0]["serial"].get<uint64_t>());
  for (const auto& [nome, base] : {std::pair<std::string, std::string>{"whole.png", "1"}, {"part.png", "0.5"}}) {
    s = executa(programa("printscan"),
                {cs[0]["file"].get<std::string>(), d / nome, "--pagina", "1", "--dpi-scan", "300",
                 "--toner", "1", "--borrao", "0.7", "--ruido", "3", "--rot", "0.5", "--parte-topo",
                 "0", "--parte-base", base});
    ASSERT_EQ(s.status, 0) << s.err;
  }
  s = doc({"verify", d / "whole.png", d / "part.png", "--ledger", d / "l.sqlite", "--report",
           d / "r.html"});
  ASSERT_NE(s.status, 1) << s.out << s.err;
  const std::string frase = conclusaonavegador(d / "r.html", d);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      frase, m,
      std::regex("^conclusion\nAll 2 pages read identify copy " + serial +
                 " of pack[.]pdf, issued to Ana \\(ana@x[.]org\\) on [0-9-]{10}([:.])")))
      << frase;
  EXPECT_EQ(frase.find("different"), std::string::npos) << frase;
  // Both pages attributed (a part compared with its page), or the one that is not, counted.
  if (s.status == 0)
    EXPECT_EQ(m[1], ".") << frase;
  else
    EXPECT_NE(frase.find(": 1 attributed and 1 not attributed ("), std::string::npos) << frase;
}

}  // namespace
