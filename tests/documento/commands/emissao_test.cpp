/*
 * Tests the recipients parser and the issue command from end to end. Destinatarios checks
 * ledestinatarios on CSV and plain-list input, including the line numbers its refusals name. The
 * Emissao fixture runs each issue test twice: once against a SQLite ledger file in a temporary
 * folder, and once against a PostgreSQL ledger from bancopostgres, which is skipped when none is
 * reachable. For PostgreSQL it first runs keygen, and com appends that --key to every run that
 * reads or writes the ledger. The tests issue copies, print and scan one through ghostscript and
 * printscan, then verify it and export and check the ledger.
 */
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/linhasjson.h"
#include "documento/paginasdificeis.h"
#include "ledger/destinatarios.h"
#include "ledger/livro.h"
#include "pares.h"
#include "documento/postgres_teste.h"

namespace {

// The PostScript sample that ghostscript turns into pack.pdf inside each test's folder.
const std::string PS = std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps";

// Recipients as people keep them: a CSV with quoted fields, commas, quotes and a line break
// inside, a byte-order mark, CRLF; or a plain list. Each bad input is refused naming its line.
TEST(Destinatarios, CsvOuListaERecusasComALinha) {
  std::vector<DESTINATARIO> ds;
  std::string erro;
  ASSERT_TRUE(ledestinatarios(
      "\xEF\xBB\xBFid,Name,email\r\n7,\"Silva, Ana\",a@x\r\n\r\n8,\"Bruno \"\"B\"\"\",\"b@x\nsecond\"\r\n", ds,
      erro))
      << erro;
  ASSERT_EQ(ds.size(), 2u);
  EXPECT_EQ(ds[0].nome, "Silva, Ana");
  EXPECT_EQ(ds[0].linha, 2);
  // The name column, found here as "Name", is taken out of colunas. The other columns keep their
  // header order and header text.
  EXPECT_EQ(ds[0].colunas, (std::vector<std::pair<std::string, std::string>>{{"id", "7"}, {"email", "a@x"}}));
  EXPECT_EQ(ds[1].nome, "Bruno \"B\"");
  EXPECT_EQ(ds[1].linha, 4);
  EXPECT_EQ(ds[1].colunas[1].second, "b@x\nsecond");
  ASSERT_TRUE(ledestinatarios("José Ü\n\n  Smith, John  \n", ds, erro)) << erro;
  ASSERT_EQ(ds.size(), 2u);
  EXPECT_EQ(ds[1].nome, "Smith, John");
  EXPECT_EQ(ds[1].linha, 3);
  struct CASO {
    const char* texto;
    const char* erro;
  };
  const CASO casos[] = {
      {"name,email\nAna,a@x\nBruno\n", "line 3: 1 fields where the header has 2"},
      {"name,email\nAna,\"a@x\n", "line 2: a quote is never closed"},
      {"name,email\nAna,\"a\"x\n", "line 2: text after a closing quote"},
      {"name,email\n,a@x\n", "line 2: the name is empty"},
      {"name,\nAna,a\n", "line 1: column 2 of the header has no name"},
      {"Ana\nBr\xff\n", "line 2: not UTF-8 text"},
      {"Ana\nB\x1b[2Jx\n", "line 2: not UTF-8 text, or a control character"},
      {"name\n\"A\nB\"\n", "line 2: a name runs over two lines"},
      {"", "no recipient"},
      {"\n  \n", "no recipient"},
      {"name,email\n", "no recipient"},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_FALSE(ledestinatarios(c.texto, ds, erro));
    // A substring match, so the message may carry a prefix such as the file name.
    EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
  }
}

// Parameterised by the ledger kind, "sqlite" or "postgres"; see the instantiation at the end of
// the file.
class Emissao : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "sqlite") {
      // The first issue run creates this file, and its key beside it as ledger.sqlite.key, so
      // chave_ stays empty.
      livro_ = d_ / "ledger.sqlite";
    } else {
      std::string porque;
      // An empty result means no server is available; porque says why.
      livro_ = bancopostgres(porque);
      if (livro_.empty()) GTEST_SKIP() << porque;
      // A server keeps no key file: the issuer holds the key.
      ASSERT_EQ(doc({"keygen", d_ / "issuer.key"}).status, 0);
      chave_ = {"--key", d_ / "issuer.key"};
    }
  }
  // The run's arguments, and the key when the ledger keeps none.
  std::vector<std::string> com(std::vector<std::string> a) const {
    // For SQLite chave_ is empty and the arguments pass through unchanged.
    a.insert(a.end(), chave_.begin(), chave_.end());
    return a;
  }
  DIRTEMP d_;
  std::string livro_;
  std::vector<std::string> chave_;
};

// Copies for three people, one printed at 600 dpi by ghostscript and scanned at 300 dpi:
// verify names its recipient from the ledger, and records the read.
TEST_P(Emissao, CopiasImpressasNomeiamODestinatario) {
  EXIGE("gs", "ghostscript");
  const DIRTEMP& d = d_;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dPDFSETTINGS=/prepress "
       "-sOutputFile=pack.pdf " + PS, d);
  // "Carla/C" holds a path separator; the copy's file name shows it as an underscore.
  escrevearquivo(d / "to.csv", "name,email\n\"Silva, Ana\",ana@example.org\nBruno,b@example.org\nCarla/C,c@x\n");
  mkdir((d / "out").c_str(), 0755);
  // Kept so the test can check afterwards that issue left its input byte-for-byte as it was.
  const std::string antes = learquivo(d / "pack.pdf");
  SAIDA s = doc(com({"issue", d / "pack.pdf", "--to", d / "to.csv", "--out", d / "out", "--ledger", livro_, "--json"}));
  ASSERT_EQ(s.status, 0) << s.out << s.err;
  // Only the SQLite ledger's own key, made by this first run, is announced.
  EXPECT_EQ(s.err, chave_.empty() ? "morvia-doc: the ledger's key was created as " + livro_ +
                                        ".key: back it up with the ledger; without it no copy "
                                        "issued with it can be attributed\n"
                                  : "");
  EXPECT_EQ(learquivo(d / "pack.pdf"), antes);
  const std::vector<nlohmann::json> cs = linhasjson(s.out);
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(cs[0]["recipient"], "Silva, Ana");
  // Copies are named folder/pack-<serial>-<name>.pdf. For serial 17 this gives
  // out/pack-17-Carla_C.pdf.
  EXPECT_EQ(cs[2]["file"], d / "out" + "/pack-" + std::to_string(cs[2]["serial"].get<uint64_t>()) + "-Carla_C.pdf");
  EXPECT_EQ(conteudo(d / "out").size(), 3u);
  const std::string copia = cs[1]["file"];
  // Only page 2 of Bruno's copy is rendered, as 600 dpi grayscale. printscan then fakes a 300 dpi
  // scan of it with toner, gain, blur, noise and a 0.5 degree rotation.
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -dFirstPage=2 -dLastPage=2 "
       "-sOutputFile=gs.pgm " + copia, d);
  SAIDA ps = executa(programa("printscan"),
                     {d / "gs.pgm", d / "scan.png", "--dpi-doc", "600", "--dpi-scan", "300", "--toner",
                      "3", "--ganho", "0.05", "--borrao", "0.7", "--ruido", "3", "--rot", "0.5"});
  ASSERT_EQ(ps.status, 0) << ps.err;
  // --record writes this read into the ledger; the plain output names the serial, source file and
  // recipient.
  SAIDA v = doc(com({"verify", d / "scan.png", "--ledger", livro_, "--record"}));
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  EXPECT_NE(v.out.find("; copy " + std::to_string(cs[1]["serial"].get<uint64_t>()) +
                       " of pack.pdf, issued to Bruno on "),
            std::string::npos)
      << v.out;
  // The JSON verdict also carries the recipient's other CSV columns and the copy's file path.
  SAIDA j = doc(com({"verify", d / "scan.png", "--ledger", livro_, "--json"}));
  const nlohmann::json r = linhasjson(j.out).at(0);
  EXPECT_EQ(r["copy"]["recipient"], "Bruno");
  EXPECT_EQ(r["copy"]["columns"]["email"], "b@example.org");
  EXPECT_EQ(r["copy"]["file"], copia);
  // A verified mark this ledger did not issue is said plainly, with status 2.
  SAIDA sign = doc({"sign", d / "pack.pdf", d / "outra.pdf", "--number", "12345", "--pages", "1"});
  ASSERT_EQ(sign.status, 0) << sign.err;
  SAIDA o = doc(com({"verify", d / "outra.pdf", "--ledger", livro_}));
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.out.find("number: 12345; not issued by this ledger"), std::string::npos) << o.out;
  SAIDA l = doc({"ledger", "export", "--json", "--ledger", livro_});
  ASSERT_EQ(l.status, 0) << l.err;
  // The three issued copies are the ledger's rows.
  EXPECT_EQ(linhasjson(l.out).size(), 3u);
  EXPECT_EQ(doc(com({"ledger", "check", "--ledger", livro_})).status, 0);  // its seals, with the key
}

// A table of contents whose dotted leaders hide the 200 dpi layout: each copy marks it at
// 400 dpi, printed and scanned it names its recipient and is attributed to its page.
TEST_P(Emissao, SumarioMarcadoA400NomeiaODestinatario) {
  EXIGE("gs", "ghostscript");
  const DIRTEMP& d = d_;
  // paginadificil writes a table-of-contents page into d and returns its path.
  const std::string pdf = paginadificil(d, "toc");
  escrevearquivo(d / "to.csv", "name\nAna\nBruno\n");
  SAIDA s = doc(com({"issue", pdf, "--to", d / "to.csv", "--out", d / "out", "--ledger", livro_,
                     "--json"}));
  ASSERT_EQ(s.status, 0) << s.out << s.err;
  const std::vector<nlohmann::json> cs = linhasjson(s.out);
  ASSERT_EQ(cs.size(), 2u);
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r600 -sOutputFile=gs.pgm " +
           cs[1]["file"].get<std::string>(),
       d);
  ASSERT_EQ(executa(programa("printscan"),
                    {d / "gs.pgm", d / "scan.png", "--dpi-doc", "600", "--dpi-scan", "300",
                     "--toner", "1", "--ganho", "0.05", "--borrao", "0.7", "--ruido", "3", "--rot",
                     "0.5"})
                .status,
            0);
  const nlohmann::json r =
      linhasjson(doc(com({"verify", d / "scan.png", "--ledger", livro_, "--json"})).out).at(0);
  EXPECT_EQ(r["verdict"], "verified") << r;
  // The scan is read at the 400 dpi the copy was marked at, not the 200 dpi layout the dotted
  // leaders hide.
  EXPECT_EQ(r["dpi"], 400) << r;
  EXPECT_EQ(r["copy"]["recipient"], "Bruno") << r;
  EXPECT_EQ(r["attribution"], "attributed") << r;
}

// Bad input stops the run before any copy: nothing in the folder, the ledger as it was.
TEST_P(Emissao, EntradaRuimNadaEmitido) {
  EXIGE("gs", "ghostscript");
  const DIRTEMP& d = d_;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=pack.pdf " + PS, d);
  mkdir((d / "out").c_str(), 0755);
  escrevearquivo(d / "bom.csv", "name\nAna\n");
  escrevearquivo(d / "ruim.csv", "name,email\nAna,a\nBruno\n");
  escrevearquivo(d / "vazio.csv", "name,email\n");
  escrevearquivo(d / "naolivro.sqlite", "not a database at all, just some text in a file....");
  // One good run first, so the ledger and the folder hold something to compare against after each
  // refusal.
  ASSERT_EQ(doc(com({"issue", d / "pack.pdf", "--to", d / "bom.csv", "--out", d / "out", "--ledger", livro_})).status, 0);
  const std::string antes = doc({"ledger", "export", "--csv", "--ledger", livro_}).out;
  const std::set<std::string> copias = conteudo(d / "out");
  struct CASO {
    std::vector<std::string> args;
    std::string mensagem;
  };
  const std::string to = "--to", out = "--out", ledger = "--ledger";
  // Each case is a way to refuse: a short row, a header with no rows, a missing CSV, an output
  // folder that does not exist, a file that is not a ledger, no --ledger at all, and a --names
  // template without {serial}.
  const CASO casos[] = {
      {{to, d / "ruim.csv", out, d / "out", ledger, livro_}, "ruim.csv: line 3: 1 fields where the header has 2"},
      {{to, d / "vazio.csv", out, d / "out", ledger, livro_}, "vazio.csv: no recipient"},
      {{to, d / "nada.csv", out, d / "out", ledger, livro_}, "nada.csv: the file cannot be read"},
      {{to, d / "bom.csv", out, d / "nenhuma/sub", ledger, livro_}, "cannot be written there"},
      {{to, d / "bom.csv", out, d / "out", ledger, d / "naolivro.sqlite"}, "not a ledger"},
      {{to, d / "bom.csv", out, d / "out"}, "give the ledger with --ledger"},
      {{to, d / "bom.csv", out, d / "out", ledger, livro_, "--names", "{name}.pdf"}, "{serial}"},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> a = {"issue", d / "pack.pdf"};
    a.insert(a.end(), c.args.begin(), c.args.end());
    // Without a ledger the key would name one (beside it): the case is of no ledger at all.
    const bool comlivro = std::find(a.begin(), a.end(), "--ledger") != a.end();
    SAIDA s = doc(comlivro ? com(a) : a);
    // Every refusal exits with status 1, prints nothing on standard output and leaves the copies
    // folder as it was.
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.err.find(c.mensagem), std::string::npos) << s.err;
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(conteudo(d / "out"), copias);
  }
  // The rejected ledger file must not have been written to or replaced.
  EXPECT_EQ(learquivo(d / "naolivro.sqlite"), "not a database at all, just some text in a file....");
  EXPECT_EQ(doc({"ledger", "export", "--csv", "--ledger", livro_}).out, antes);
}

// Returning the parameter makes the test names end in /sqlite or /postgres.
INSTANTIATE_TEST_SUITE_P(Bases, Emissao, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

}  // namespace
