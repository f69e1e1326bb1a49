// Input checked before anything is made, and outputs that never replace an input or a special
// file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apoio.h"
#include "imagens_teste.h"
#include "io/leimp.h"
#include "io/pdf.h"

namespace {

// A generated letter page at 200 dpi, as a 1-bit image.
IMGBIN pagina(const DIRTEMP& d) {
  const std::string nome = d / "g.bmp";
  EXPECT_EQ(executa(programa("geradoc"), {nome, "200", "4"}).status, 0);
  return lido<IMGBIN>(nome);
}

// The names and bytes of every file under dir (one level of folders), to see that nothing was
// made, replaced or removed.
std::map<std::string, std::string> retrato(const std::string& dir) {
  std::map<std::string, std::string> r;
  for (const std::string& n : conteudo(dir)) {
    struct stat st;
    const std::string c = dir + "/" + n;
    if (lstat(c.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      r[n + "/"] = "";
      for (const std::string& m : conteudo(c)) r[n + "/" + m] = learquivo(c + "/" + m);
    } else if (S_ISREG(st.st_mode)) {
      r[n] = learquivo(c);
    } else {
      r[n] = "(special, mode " + std::to_string(st.st_mode) + ")";
    }
  }
  return r;
}

// Bad input through the built morvia-doc: one line on standard error naming the problem,
// status 1, nothing on standard output, nothing made, replaced or removed.
TEST(Entradas, RecusadasAntesDeQualquerTrabalho) {
  DIRTEMP d;
  const IMGBIN g = pagina(d);
  imppdf(g, (d / "pack.pdf").c_str(), 200);
  ASSERT_EQ(doc({"sign", d / "g.bmp", d / "s.png", "--text", "a"}).status, 0);
  escrevearquivo(d / "s-page1.png", learquivo(d / "s.png"));
  escrevearquivo(d / "scan.png", learquivo(d / "s.png"));
  escrevearquivo(d / "ok.csv", "name,email\nAna,a@x\n");
  escrevearquivo(d / "semnome.csv", "full_name,email\nAna,a@x\nBo,b@x\n");
  escrevearquivo(d / "duas.csv", "name,name\nAna,Bea\n");
  escrevearquivo(d / "serial.csv", "name,serial\nAna,1\n");
  escrevearquivo(d / "stem.csv", "name,Stem\nAna,1\n");
  mkdir((d / "pasta").c_str(), 0755);
  mkdir((d / "o").c_str(), 0755);
  escrevearquivo(d / "o/scan-page1.png", "an overlay of another run");
  ASSERT_EQ(mkfifo((d / "fifo.html").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((d / "fifo.pdf").c_str(), 0644), 0);
  ASSERT_EQ(symlink("s.png", (d / "ligacao.png").c_str()), 0);
  ASSERT_EQ(doc({"keygen", d / "k.key"}).status, 0);
  ASSERT_EQ(symlink("nada.sqlite", (d / "livro.sqlite").c_str()), 0);
  const std::string s = d / "s.png", pack = d / "pack.pdf", l = d / "l.sqlite";
  const auto issue = [&](const std::string& to, std::vector<std::string> extra) {
    std::vector<std::string> a = {"issue", pack, "--to", d / to, "--out", d / "copias", "--ledger", l};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };
  struct CASO {
    std::vector<std::string> args;
    std::string mensagem;
  };
  const CASO casos[] = {
      {{"verify", s, "--report", s}, "s.png: cannot be written: it is an input of this run"},
      {{"verify", s, "--report", d / "ligacao.png"}, "it is an input of this run"},
      {{"verify", s, "--report", d / "pasta"}, "pasta: cannot be written: it is a folder"},
      {{"verify", s, "--report", d / "k.key", "--key", d / "k.key"}, "k.key: cannot be written: it is an input"},
      {{"verify", s, "--report", d / "fifo.html"}, "fifo.html: cannot be written: it is not a regular file"},
      {{"verify", s, d / "s-page1.png", "--overlay", d.dir()}, "s-page1.png: the overlay would replace a file"},
      {{"verify", d / "scan.png", "--overlay", d / "o"}, "o/scan-page1.png: the overlay would replace a file"},
      {{"verify", s, "--overlay", d / "ok.csv"}, "cannot take the overlays: it is not a folder"},
      {{"verify", s, "--overlay", d / "nada/o"}, "cannot take the overlays: it is missing"},
      {{"sign", d / "g.bmp", d / "fifo.pdf", "--text", "a"}, "fifo.pdf: cannot be written: it is not a regular file"},
      {{"sign", s, d / "ligacao.png", "--text", "a"}, "is the input itself"},
      {issue("semnome.csv", {}), "semnome.csv: line 1: the header has no name column (it has full_name, email)"},
      {issue("semnome.csv", {"--name-column", "nome"}), "the header has no nome column"},
      {issue("duas.csv", {}), "duas.csv: line 1: the column name is in the header twice"},
      {issue("serial.csv", {}), "the column serial would hide the copy's {serial}"},
      {issue("stem.csv", {}), "the column Stem would hide the copy's {stem}"},
      {issue("ok.csv", {"--names", "{x{serial}.pdf"}), "its braces do not pair up"},
      {issue("ok.csv", {"--names", "{{serial}}.pdf"}), "its braces do not pair up"},
      {issue("ok.csv", {"--names", "{serial}}.pdf"}), "its braces do not pair up"},
      {issue("ok.csv", {"--names", "{serial}-{}.pdf"}), "{} names no field"},
      {issue("ok.csv", {"--names", "serial-{name}.pdf"}), "it must hold {serial}"},
      {issue("ok.csv", {"--names", "{serial}-{nosuch}.pdf"}), "{nosuch} is not a column of"},
      {issue("ok.csv", {"--names", "{serial}-{name}"}), "it must end in .pdf"},
      {issue("ok.csv", {"--names", "{serial}.pdf.txt"}), "it must end in .pdf"},
      {{"issue", pack, "--to", d / "ok.csv", "--out", d / "nada/copias", "--ledger", l}, "it is missing, and cannot be made"},
      {{"issue", pack, "--to", d / "ok.csv", "--out", d / "copias", "--ledger", d / "livro.sqlite"}, "livro.sqlite: the ledger is a symbolic link"},
  };
  const auto antes = retrato(d.dir());
  for (const CASO& c : casos) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const SAIDA r = doc(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The problem on the first line; a usage error adds only the hint to --help.
    const std::string primeira = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(primeira.find(c.mensagem), std::string::npos) << r.err;
    const std::string resto = r.err.substr(std::min(r.err.size(), primeira.size() + 1));
    EXPECT_TRUE(resto.empty() || resto == "Try 'morvia-doc --help'.\n") << r.err;
    EXPECT_EQ(retrato(d.dir()), antes);
  }
}

// The overlays of two inputs that share a name go to two files; --out is made when its parent
// exists; the names template takes the column --name-column names.
TEST(Entradas, SobreposicoesPastaECampos) {
  DIRTEMP d;
  const IMGBIN g = pagina(d);
  ASSERT_EQ(doc({"sign", d / "g.bmp", d / "s.png", "--text", "a"}).status, 0);
  mkdir((d / "b").c_str(), 0755);
  escrevearquivo(d / "b/s.png", learquivo(d / "s.png"));
  SAIDA v = doc({"verify", d / "s.png", d / "b/s.png", "--overlay", d / "o"});
  ASSERT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(conteudo(d / "o"), (std::set<std::string>{"s-page1.png", "s-2-page1.png"}));
  // The same again would replace them: refused, and they stay.
  const std::string antes = learquivo(d / "o/s-page1.png");
  v = doc({"verify", d / "b/s.png", "--overlay", d / "o"});
  EXPECT_EQ(v.status, 1);
  EXPECT_EQ(learquivo(d / "o/s-page1.png"), antes);

  imppdf(g, (d / "pack.pdf").c_str(), 200);
  escrevearquivo(d / "to.csv", "full_name,email\nAna Silva,a@x\n");
  SAIDA e = doc({"issue", d / "pack.pdf", "--to", d / "to.csv", "--out", d / "novas", "--ledger",
                 d / "l.sqlite", "--name-column", "full_name", "--names", "{serial}-{full_name}.pdf"});
  ASSERT_EQ(e.status, 0) << e.err;
  const std::set<std::string> copias = conteudo(d / "novas");
  ASSERT_EQ(copias.size(), 1u);
  const std::string c = *copias.begin();
  EXPECT_EQ(c.substr(c.find('-')), "-Ana_Silva.pdf");
  struct stat st;
  ASSERT_EQ(stat((d / "l.sqlite").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// --force does what its help says: a signed PDF is marked, and a page already marked with
// another payload is still refused, since the second mark would not read back.
TEST(Entradas, ForcaNaoMarcaPorCimaDeOutraMarca) {
  DIRTEMP d;
  pagina(d);
  ASSERT_EQ(doc({"sign", d / "g.bmp", d / "m.png", "--text", "first"}).status, 0);
  SAIDA s = doc({"sign", d / "m.png", d / "m2.png", "--text", "second"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.out.find("already carries a mark (text: first): sign the unmarked original"),
            std::string::npos)
      << s.out;
  s = doc({"sign", d / "m.png", d / "m2.png", "--text", "second", "--force"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.out.find("does not read back"), std::string::npos) << s.out;
  EXPECT_FALSE(existe(d / "m2.png"));
  EXPECT_NE(doc({"sign", "--help"}).out.find("different payload never does"), std::string::npos);
}

}  // namespace

namespace {

// An image whose decoded size passes the limit is refused before it is decoded, in English,
// naming the limit and how to move it: a 13000 x 13000 PNG of a few hundred kilobytes that
// decoded would be 169 megapixels. The limit is moved only to a number of megapixels.
TEST(Entradas, ImagemAlemDoLimiteRecusadaAntesDeDecodificar) {
  if (!tem("pbmmake") || !tem("pnmtopng")) GTEST_SKIP() << "needs netpbm";
  DIRTEMP d;
  ASSERT_EQ(executa("/bin/sh", {"-c", "pbmmake -white 13000 13000 | pnmtopng > big.png"}, d.dir())
                .status,
            0);
  const std::vector<std::string> comandos[] = {
      {"verify", d / "big.png"},
      {"sign", d / "big.png", d / "m.png", "--number", "1"},
  };
  for (const std::vector<std::string>& c : comandos) {
    SAIDA s = doc(c);
    EXPECT_EQ(s.status, 1) << s.out << s.err;
    EXPECT_NE((s.out + s.err).find("larger than the limit on decoded pixels (150 megapixels "
                                   "unless MORVIA_MAX_MEGAPIXELS sets another"),
              std::string::npos)
        << s.out << s.err;
  }
  for (const char* v : {"0", "401", "12x", ""}) {
    SAIDA s = executa("/bin/sh", {"-c", std::string("MORVIA_MAX_MEGAPIXELS='") + v + "' " +
                                           programa("morvia-doc") + " verify big.png"},
                      d.dir());
    EXPECT_EQ(s.status, 1) << v;
    EXPECT_NE(s.err.find("MORVIA_MAX_MEGAPIXELS must be a whole number of megapixels from 1 to "
                         "400"),
              std::string::npos)
        << s.err;
  }
}

}  // namespace
