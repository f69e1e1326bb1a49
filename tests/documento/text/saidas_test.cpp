// Forged and hidden text through the commands, as a user meets it: a payload or a file name
// that holds line breaks, terminal commands, C1 controls or a right-to-left override is shown
// escaped in verify's line, its JSON and its report, and in sign's word on a page already
// marked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apoio.h"
#include "pares.h"
#include "documento/linhasjson.h"
#include "text/visivel.h"

namespace {

void semescondidos(const std::string& out) {
  for (const char* x : {"\x1b", "\r", "\xe2\x80\xae", "\xc2\x9b", "\xc2\x85"})
    EXPECT_EQ(out.find(x), std::string::npos) << out;
}

struct CASO {
  std::string carga, vista;
};

TEST(SaidasTexto, CargaEscondidaMostradaEscapadaEmTodaSaida) {
  const std::vector<CASO> casos = {
      {"A\npage 1: marked\x1b[2J", "A\\npage 1: marked\\x1b[2J"},
      {"abc\xe2\x80\xae" "fdp.exe", "abc\\u202efdp.exe"},
      {"\xc2\x9b" "2J\xc2\x85x", "\\u009b2J\\u0085x"},
  };
  DIRTEMP d;
  ASSERT_EQ(executa(programa("geradoc"), {d / "g.bmp", "200", "5"}).status, 0);
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.vista);
    ASSERT_EQ(doc({"sign", d / "g.bmp", d / "m.png", "--text", c.carga}).status, 0);
    SAIDA v = doc({"verify", d / "m.png", "--report", d / "r.html"});
    EXPECT_EQ(v.status, 0) << v.err;
    EXPECT_EQ(v.out, d / "m.png" + ", page 1: verified (0 corrected), text: " + c.vista + "\n");
    const std::string r = learquivo(d / "r.html");
    semescondidos(r);
    EXPECT_NE(r.find("<code>" + c.vista + "</code>"), std::string::npos);

    SAIDA j = doc({"verify", d / "m.png", "--json"});
    semescondidos(j.out);
    const std::vector<nlohmann::json> js = linhasjson(j.out);
    ASSERT_EQ(js.size(), 1u);
    EXPECT_EQ(js[0]["payload"], c.carga);  // JSON gives the text back as it is
    EXPECT_EQ(js[0]["kind"], "text");

    // Signing the marked page again: the payload found is named, escaped, on its one line.
    SAIDA s = doc({"sign", d / "m.png", d / "n.png", "--text", "B"});
    EXPECT_NE(s.status, 0);
    semescondidos(s.out + s.err);
    EXPECT_NE((s.out + s.err).find("already carries a mark (text: " + c.vista + ")"),
              std::string::npos)
        << s.out << s.err;
  }
}

// A scan whose name hides a line break and an override: one line, escaped, on standard output
// and on standard error, and in the report.
TEST(SaidasTexto, NomeDeArquivoEscondidoEscapado) {
  DIRTEMP d;
  ASSERT_EQ(executa(programa("geradoc"), {d / "g.bmp", "200", "6"}).status, 0);
  const std::string nome = d / "scan\n\xe2\x80\xae" "gnp.png";
  SAIDA s = doc({"sign", d / "g.bmp", nome, "--number", "5"});
  ASSERT_EQ(s.status, 0) << s.err;
  semescondidos(s.out);
  EXPECT_NE(s.out.find("written: " + visivel(nome) + " (1 page"), std::string::npos) << s.out;
  SAIDA v = doc({"verify", nome, d / "nada.png", "--report", d / "r.html"});
  EXPECT_EQ(v.status, 1);
  semescondidos(v.out + v.err);
  EXPECT_EQ(std::count(v.out.begin(), v.out.end(), '\n'), 2) << v.out;
  EXPECT_NE(v.out.find(visivel(nome) + ", page 1: verified"), std::string::npos) << v.out;
  semescondidos(learquivo(d / "r.html"));
  // A file name that cannot be read is named escaped too.
  SAIDA e = doc({"verify", d / "x\x1b[2J\xc2\x9b.png"});
  EXPECT_EQ(e.status, 1);
  semescondidos(e.out + e.err);
  EXPECT_NE(e.err.find("x\\x1b[2J\\u009b.png"), std::string::npos) << e.err;
}

// issue names each recipient on the copy's line: a name that hides an override is shown
// escaped, one line per copy.
TEST(SaidasTexto, EmissaoEscapaNomes) {
  EXIGE("gs", "ghostscript");
  DIRTEMP d;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=pack.pdf " +
           std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps",
       d);
  // (The recipients' file refuses control characters; an override it takes.)
  escrevearquivo(d / "to.csv", "name\nEve\xe2\x80\xae" "fdp\xe2\x81\xa6\n");
  mkdir((d / "out").c_str(), 0755);
  SAIDA s = doc({"issue", d / "pack.pdf", "--to", d / "to.csv", "--out", d / "out", "--ledger",
                 d / "ledger.sqlite"});
  ASSERT_EQ(s.status, 0) << s.err;
  semescondidos(s.out + s.err);
  EXPECT_EQ(std::count(s.out.begin(), s.out.end(), '\n'), 2) << s.out;
  EXPECT_EQ(s.out.rfind("Eve\\u202efdp\\u2066: copy ", 0), 0u) << s.out;
  for (const std::string& f : conteudo(d / "out")) semescondidos(f);
}

}  // namespace
