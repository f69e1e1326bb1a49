// Attribution: a mark names a copy of the ledger only when it was made as that copy was issued
// (with its key, or its layout) and sits on a page of the document issued with it. Each case is
// printed and scanned as a leak would be.
#include <sys/stat.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/linhasjson.h"
#include "documento/postgres_teste.h"
#include "ledger/livro.h"
#include "pares.h"

namespace {

const std::string PS = std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps";

// A page of f printed at 600 dpi and scanned at 300 dpi, as an office would.
void imprime(const std::string& f, int pagina, const std::string& scan) {
  SAIDA ps = executa(programa("printscan"),
                     {f, scan, "--pagina", std::to_string(pagina), "--dpi-scan", "300", "--toner",
                      "1", "--borrao", "0.7", "--ruido", "3", "--rot", "0.5"});
  ASSERT_EQ(ps.status, 0) << ps.err;
}

// A 1-bit page as poppler renders it at 200 dpi (the layout's grid): its width, height and rows.
struct PBM {
  int nc = 0, nl = 0;
  std::string bits;
};

PBM renderiza(const DIRTEMP& d, const std::string& pdf, int pagina, const std::string& nome) {
  roda("pdftoppm -mono -r 200 -singlefile -f " + std::to_string(pagina) + " -l " +
           std::to_string(pagina) + " " + pdf + " " + nome,
       d);
  const std::string s = learquivo(d / (nome + ".pbm"));
  PBM p;
  size_t i = s.find('\n');
  sscanf(s.c_str() + i + 1, "%d %d", &p.nc, &p.nl);
  p.bits = s.substr(s.find('\n', i + 1) + 1);
  return p;
}

class Atribuicao : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    EXIGE("gs", "ghostscript");
    EXIGE("pdftoppm", "poppler-utils");
    // One key for every run, so that what a pasted or printed mark gives does not depend on a
    // key drawn at random: for SQLite as the ledger's own, for PostgreSQL given.
    std::string chave;
    if (std::string(GetParam()) == "sqlite") {
      livro_ = d_ / "ledger.sqlite";
      chave = livro_ + ".key";
    } else {
      std::string porque;
      livro_ = bancopostgres(porque);
      if (livro_.empty()) GTEST_SKIP() << porque;
      chave = d_ / "issuer.key";
      chave_ = {"--key", chave};
    }
    std::string bytes = "MVDOCMAC";
    for (int i = 0; i < 32; i++) bytes += static_cast<char>(0x31 + i);
    escrevearquivo(chave, bytes);
    chmod(chave.c_str(), 0600);
    roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=pack.pdf " + PS, d_);
    escrevearquivo(d_ / "to.csv", "name,email\nAna,ana@x.org\nBruno,b@x.org\n");
  }
  std::vector<std::string> com(std::vector<std::string> a) const {
    a.insert(a.end(), chave_.begin(), chave_.end());
    return a;
  }
  // Issues the pack to both recipients; their copies' serials and files.
  std::vector<nlohmann::json> emite(const std::vector<std::string>& mais = {}) {
    std::vector<std::string> a = {"issue", d_ / "pack.pdf", "--to", d_ / "to.csv", "--out",
                                  d_ / "out", "--ledger", livro_, "--json"};
    a.insert(a.end(), mais.begin(), mais.end());
    SAIDA s = doc(mais.empty() ? com(a) : a);
    EXPECT_EQ(s.status, 0) << s.err;
    return linhasjson(s.out);
  }
  nlohmann::json verifica(const std::string& scan, int status) {
    SAIDA v = doc(com({"verify", scan, "--ledger", livro_, "--json", "--record"}));
    EXPECT_EQ(v.status, status) << v.out << v.err;
    const std::vector<nlohmann::json> ls = linhasjson(v.out);
    return ls.empty() ? nlohmann::json() : ls[0];
  }
  DIRTEMP d_;
  std::string livro_;
  std::vector<std::string> chave_;
};

// A keyed copy printed and scanned is its recipient's, on the page it was made for; the key
// was made beside a SQLite ledger, readable by its owner only, and the read is on record with
// the scan's digest.
TEST_P(Atribuicao, CopiaComChaveAtribuidaASuaPagina) {
  if (chave_.empty()) {
    // A new ledger's own key, made with it.
    SAIDA s = doc({"issue", d_ / "pack.pdf", "--to", d_ / "to.csv", "--out", d_ / "novas",
                   "--ledger", d_ / "novo.sqlite"});
    ASSERT_EQ(s.status, 0) << s.err;
    struct stat st;
    ASSERT_EQ(stat((d_ / "novo.sqlite.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 40);
  }
  const std::vector<nlohmann::json> cs = emite();
  ASSERT_EQ(cs.size(), 2u);
  imprime(cs[1]["file"], 2, d_ / "scan.png");
  const nlohmann::json r = verifica(d_ / "scan.png", 0);
  EXPECT_EQ(r["verdict"], "verified");
  EXPECT_EQ(r["keyed"], "mac");
  EXPECT_EQ(r["attribution"], "attributed");
  EXPECT_EQ(r["document_page"], 2);
  EXPECT_EQ(r["copy"]["recipient"], "Bruno");
  EXPECT_EQ(r["copy"]["file"].get<std::string>()[0], '/');  // kept from the root
  const std::vector<LEITURALIVRO> ls =
      abrelivro(livro_, false)->leituras(cs[1]["serial"].get<uint64_t>());
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(ls[0].atribuicao, "attributed");
  EXPECT_EQ(ls[0].sha256scan.size(), 64u);
  EXPECT_GT(ls[0].tamanho, 0);
}

// Anyone who knows a serial can sign another document with it: printed and scanned, the mark
// verifies, but it was not made with the ledger's key and is not attributed.
TEST_P(Atribuicao, MarcaForjadaSemChaveNaoAtribuida) {
  const std::vector<nlohmann::json> cs = emite();
  ASSERT_EQ(cs.size(), 2u);
  const std::string serial = std::to_string(cs[0]["serial"].get<uint64_t>());
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=outro.pdf "
       "-c '/Times-Roman 14 selectfont 72 700 moveto (Another document altogether.) show "
       "72 660 moveto (Its second line, and a third below it.) show showpage'",
       d_);
  ASSERT_EQ(doc({"sign", d_ / "outro.pdf", d_ / "forjado.pdf", "--number", serial}).status, 0);
  imprime(d_ / "forjado.pdf", 1, d_ / "forjado.png");
  const nlohmann::json r = verifica(d_ / "forjado.png", 2);
  EXPECT_EQ(r["verdict"], "verified");
  EXPECT_EQ(r["attribution"], "other_key");
  SAIDA v = doc(com({"verify", d_ / "forjado.png", "--ledger", livro_}));
  EXPECT_NE(v.out.find("not made with this ledger's key: not attributed"), std::string::npos)
      << v.out;
}

// A keyed copy's dots cut from its page and pasted onto a page of another document, printed
// and scanned: the mark checks, but the page is none of its document's.
TEST_P(Atribuicao, PontosTransplantadosNaoAtribuidos) {
  const std::vector<nlohmann::json> cs = emite();
  ASSERT_EQ(cs.size(), 2u);
  const PBM original = renderiza(d_, d_ / "pack.pdf", 1, "o");
  const PBM copia = renderiza(d_, cs[0]["file"], 1, "c");
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=letter -dFIXEDMEDIA "
       "-sOutputFile=alheio.pdf "
       "-c '/Helvetica 11 selectfont 1 1 30 { /i exch def 60 740 i 22 mul sub moveto "
       "(A different page: minutes of a meeting, line after line of them.) show } for showpage'",
       d_);
  const PBM alheia = renderiza(d_, d_ / "alheio.pdf", 1, "a");
  ASSERT_EQ(original.bits.size(), copia.bits.size());
  ASSERT_EQ(original.bits.size(), alheia.bits.size());
  std::string colada = alheia.bits;
  for (size_t i = 0; i < colada.size(); i++) colada[i] ^= original.bits[i] ^ copia.bits[i];
  escrevearquivo(d_ / "colada.pbm", "P4\n" + std::to_string(original.nc) + " " +
                                        std::to_string(original.nl) + "\n" + colada);
  SAIDA ps = executa(programa("printscan"),
                     {d_ / "colada.pbm", d_ / "colada.png", "--dpi-scan", "300", "--toner", "1",
                      "--borrao", "0.7", "--ruido", "3", "--rot", "0.5"});
  ASSERT_EQ(ps.status, 0) << ps.err;
  const nlohmann::json r = verifica(d_ / "colada.png", 2);
  EXPECT_EQ(r["verdict"], "verified");
  EXPECT_EQ(r["document_page"], 0);
  // Pasted dots may read as a whole page, compared and found foreign, or only as a part, which
  // is not compared: never attributed either way.
  const bool parte = r.contains("part");
  EXPECT_EQ(r["attribution"], parte ? "page_not_compared" : "foreign_page") << r;
  SAIDA v = doc(com({"verify", d_ / "colada.png", "--ledger", livro_}));
  EXPECT_NE(v.out.find(parte ? "a mark can be moved: not attributed"
                             : "mark on a foreign page: not attributed"),
            std::string::npos)
      << v.out;
}

// A keyed copy's layer (its last content stream, the dots) laid over another document's page
// with qpdf --overlay: neither the PDF nor its print is attributed.
TEST_P(Atribuicao, CamadaSobrepostaNaoAtribuida) {
  EXIGE("qpdf", "qpdf");
  const std::vector<nlohmann::json> cs = emite();
  ASSERT_EQ(cs.size(), 2u);
  {
    QPDF q;
    q.processFile(cs[0]["file"].get<std::string>().c_str());
    for (QPDFPageObjectHelper pg : QPDFPageDocumentHelper(q).getAllPages()) {
      QPDFObjectHandle c = pg.getObjectHandle().getKey("/Contents");
      ASSERT_TRUE(c.isArray());
      // The first stream opens the layer's saved state, the last draws the dots.
      pg.getObjectHandle().replaceKey(
          "/Contents", QPDFObjectHandle::newArray(
                           {c.getArrayItem(0), c.getArrayItem(c.getArrayNItems() - 1)}));
    }
    // qpdf keeps the name it is given, not a copy: it must outlive the writer.
    const std::string nome = d_ / "camada.pdf";
    QPDFWriter w(q, nome.c_str());
    w.write();
  }
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sPAPERSIZE=letter -dFIXEDMEDIA "
       "-sOutputFile=alheio.pdf -c '/Times-Roman 12 selectfont 1 1 25 { /i exch def 72 720 i "
       "24 mul sub moveto (Quarterly figures of another firm, in rows of their own.) show } for "
       "showpage'",
       d_);
  roda("qpdf alheio.pdf --overlay camada.pdf --from=1 --to=1 -- movida.pdf", d_);
  imprime(d_ / "movida.pdf", 1, d_ / "movida.png");
  for (const std::string& f : {d_ / "movida.pdf", d_ / "movida.png"}) {
    SCOPED_TRACE(f);
    SAIDA v = doc(com({"verify", f, "--ledger", livro_, "--json"}));
    EXPECT_EQ(v.status, 2) << v.out << v.err;
    for (const nlohmann::json& r : linhasjson(v.out)) {
      EXPECT_NE(r.value("attribution", ""), "attributed") << r;
      if (f == d_ / "movida.pdf") {
        EXPECT_EQ(r["verdict"], "verified") << r;  // the dots as laid
      }
      if (r["verdict"] == "verified" && !r.contains("part")) {
        EXPECT_EQ(r["attribution"], "foreign_page") << r;
      }
    }
  }
}

// Unkeyed copies, with a seed of their own: the ledger remembers the seed, and a read names the
// copy while saying plainly that anyone could have made its mark.
TEST_P(Atribuicao, SemChaveSementeLembradaEDita) {
  // A PostgreSQL ledger's rows are sealed with the key MORVIA_KEY names, the marks unkeyed.
  if (!chave_.empty()) setenv("MORVIA_KEY", chave_[1].c_str(), 1);
  const std::vector<nlohmann::json> cs = emite({"--no-key", "--seed", "9"});
  unsetenv("MORVIA_KEY");
  ASSERT_EQ(cs.size(), 2u);
  imprime(cs[0]["file"], 1, d_ / "scan.png");
  const nlohmann::json r = verifica(d_ / "scan.png", 0);
  EXPECT_EQ(r["attribution"], "unkeyed");
  EXPECT_EQ(r["copy"]["recipient"], "Ana");
  SAIDA v = doc(com({"verify", d_ / "scan.png", "--ledger", livro_}));
  EXPECT_NE(v.out.find("issued to Ana on "), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("(unkeyed: anyone with this program could have made this mark)"),
            std::string::npos)
      << v.out;
}

// A copy's PDF leaked as a file: named as that copy, byte for byte; with its dots taken out
// (the layer's content stream dropped from each page), the document ID issue gave it still
// names the copy, but only as a hint: an ID can be copied into any file.
TEST_P(Atribuicao, CopiaEmPdfReconhecidaSemOsPontos) {
  const std::vector<nlohmann::json> cs = emite();
  ASSERT_EQ(cs.size(), 2u);
  const std::string copia = cs[1]["file"];
  const std::string serial = std::to_string(cs[1]["serial"].get<uint64_t>());
  SAIDA v = doc(com({"verify", copia, "--ledger", livro_}));
  EXPECT_EQ(v.status, 0) << v.out << v.err;
  EXPECT_NE(v.out.find("; the file is copy " + serial + " of pack.pdf, issued to Bruno, as issued"),
            std::string::npos)
      << v.out;
  {
    QPDF q;
    q.processFile(copia.c_str());
    for (QPDFPageObjectHelper pg : QPDFPageDocumentHelper(q).getAllPages()) {
      QPDFObjectHandle c = pg.getObjectHandle().getKey("/Contents");
      ASSERT_TRUE(c.isArray());
      c.eraseItem(c.getArrayNItems() - 1);  // the layer: the last stream of each page
    }
    const std::string nome = d_ / "sem.pdf";  // kept by qpdf as given
    QPDFWriter w(q, nome.c_str());
    w.write();
  }
  SAIDA s = doc(com({"verify", d_ / "sem.pdf", "--ledger", livro_, "--json"}));
  EXPECT_EQ(s.status, 2) << s.out << s.err;
  for (const nlohmann::json& r : linhasjson(s.out)) {
    EXPECT_EQ(r["verdict"], "no mark") << r;
    EXPECT_EQ(r["file_copy"]["serial"].get<uint64_t>(), cs[1]["serial"].get<uint64_t>()) << r;
    EXPECT_EQ(r["file_copy"]["match"], "document_id");
    EXPECT_EQ(r["file_copy"]["recipient"], "Bruno");
  }
  s = doc(com({"verify", d_ / "sem.pdf", "--ledger", livro_}));
  EXPECT_NE(s.out.find("the file carries the document ID issued with copy " + serial +
                       " of pack.pdf, issued to Bruno (an ID can be copied: this alone does not "
                       "show the file came from that copy)"),
            std::string::npos)
      << s.out;
}

INSTANTIATE_TEST_SUITE_P(Bases, Atribuicao, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

// A run refused before any copy (a page too small for the layout) leaves nothing behind: no
// ledger, no key, no folder.
TEST(AtribuicaoSqlite, EmissaoRecusadaNaoDeixaLivro) {
  EXIGE("gs", "ghostscript");
  DIRTEMP d;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dDEVICEWIDTHPOINTS=250 "
       "-dDEVICEHEIGHTPOINTS=350 -dFIXEDMEDIA -sOutputFile=a7.pdf -c '/Helvetica 9 selectfont 20 "
       "300 moveto (A small card.) show showpage'",
       d);
  escrevearquivo(d / "to.csv", "name\nAna\n");
  SAIDA s = doc({"issue", d / "a7.pdf", "--to", d / "to.csv", "--out", d / "out", "--ledger",
                 d / "l.sqlite"});
  EXPECT_EQ(s.status, 1) << s.out;
  EXPECT_FALSE(existe(d / "l.sqlite"));
  EXPECT_FALSE(existe(d / "l.sqlite.key"));
  EXPECT_FALSE(existe(d / "out"));
}

// Options that cannot go together, and a server ledger without a key, are refused by name.
TEST(AtribuicaoSqlite, OpcoesDaChaveRecusadas) {
  DIRTEMP d;
  escrevearquivo(d / "to.csv", "name\nAna\n");
  struct CASO {
    std::vector<std::string> mais;
    const char* erro;
  };
  const CASO casos[] = {
      {{"--ledger", d / "l.sqlite", "--seed", "9"}, "give --no-key with it"},
      {{"--ledger", d / "l.sqlite", "--no-key", "--key", d / "k"}, "--key or --no-key, not both"},
      {{"--ledger", "postgresql://nobody@127.0.0.1:1/x"}, "give --key KEYFILE"},
  };
  for (const CASO& c : casos) {
    std::vector<std::string> a = {"issue", d / "x.pdf", "--to", d / "to.csv", "--out", d / "out"};
    a.insert(a.end(), c.mais.begin(), c.mais.end());
    SAIDA s = doc(a);
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.err.find(c.erro), std::string::npos) << s.err;
    EXPECT_FALSE(existe(d / "l.sqlite"));
  }
}

}  // namespace
