// Input checked before anything is made, outputs that never replace an input or a special file,
// and help that agrees with the options each command takes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apoio.h"
#include "imagens_teste.h"
#include "commands/opcoes.h"
#include "io/leimp.h"
#include "io/pdf.h"
#include "ledger/destinatarios.h"
#include "reading/resultado.h"
#include "report/sobreposicoes.h"

namespace {

std::string fonte(const std::string& nome) {
  return learquivo(std::string(MORVIA_SOURCE_DIR) + "/" + nome);
}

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

// Each command's --help: its usage and every option of its row, on standard output, status 0,
// and no option of another command that it does not take.
TEST(Ajuda, CadaComandoMostraAsSuasOpcoes) {
  std::set<std::string> todas;
  for (const COMANDODOC& c : comandosdoc())
    for (const OPCAO& o : c.opcoes) todas.insert(o.nome);
  for (const COMANDODOC& c : comandosdoc()) {
    SCOPED_TRACE(c.nome);
    for (const char* pedido : {"--help", "-h"}) {
      const SAIDA s = doc({c.nome, pedido});
      EXPECT_EQ(s.status, 0);
      EXPECT_EQ(s.err, "");
      EXPECT_EQ(s.out.rfind(std::string("Usage:\n  morvia-doc ") + c.nome, 0), 0u) << s.out;
      std::set<std::string> suas;
      for (const OPCAO& o : c.opcoes) {
        suas.insert(o.nome);
        EXPECT_NE(s.out.find(std::string("\n  ") + o.nome + (o.valor ? " " : "")),
                  std::string::npos)
            << o.nome << "\n"
            << s.out;
      }
      // Another command's option shows only as a prefix of one of this command's.
      for (const std::string& o : todas)
        if (!suas.count(o) && s.out.find(o + " ") != std::string::npos)
          ADD_FAILURE() << o << " in the help of " << c.nome;
    }
  }
  const SAIDA g = doc({"--help"});
  EXPECT_EQ(g.status, 0);
  for (const COMANDODOC& c : comandosdoc())
    EXPECT_NE(g.out.find(std::string("morvia-doc ") + c.nome), std::string::npos) << c.nome;
}

// The lines of texto from the first that starts with inicio up to (not including) the next that
// starts with fim.
std::string trecho(const std::string& texto, const std::string& inicio, const std::string& fim) {
  const size_t a = texto.find(inicio);
  if (a == std::string::npos) return "";
  const size_t b = texto.find(fim, a + inicio.size());
  return texto.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

std::string semescape(std::string s) {
  for (size_t i; (i = s.find("\\-")) != std::string::npos;) s.erase(i, 1);
  return s;
}

// The options named in texto: every "--word".
std::set<std::string> opcoesnomeadas(const std::string& texto) {
  std::set<std::string> r;
  const std::regex opcao("--[a-z][a-z-]*");
  for (std::sregex_iterator i(texto.begin(), texto.end(), opcao), fim; i != fim; ++i)
    r.insert(i->str());
  return r;
}

// The man page's synopsis and the user's guide's usage block list every option of each
// command's row under that command, and none it does not take; the man page's options describe
// every option of the table and no other; the guide names every reason code.
TEST(Ajuda, ManualEGuiaConcordamComATabela) {
  const std::string man = semescape(fonte("man/morvia-doc.1"));
  const std::string guia = fonte("docs/user-guide.md");
  const std::string sinopse = trecho(man, ".SH SYNOPSIS", ".SH DESCRIPTION");
  const std::string opcoesman = trecho(man, ".SH OPTIONS", ".SH ENVIRONMENT");
  const std::string uso = trecho(guia, "morvia-doc sign INPUT OUTPUT", "```");
  ASSERT_FALSE(sinopse.empty());
  ASSERT_FALSE(opcoesman.empty());
  ASSERT_FALSE(uso.empty());
  std::set<std::string> todas;
  for (const COMANDODOC& c : comandosdoc()) {
    SCOPED_TRACE(c.nome);
    const std::string nome = std::string("morvia-doc ") + c.nome;
    const std::string noman = trecho(sinopse, ".B " + nome, ".br");
    const std::string noguia = trecho(uso, nome, "morvia-doc ");
    ASSERT_FALSE(noman.empty());
    ASSERT_FALSE(noguia.empty());
    std::set<std::string> suas;
    for (const OPCAO& o : c.opcoes) {
      suas.insert(o.nome);
      EXPECT_NE(noman.find(o.nome), std::string::npos) << o.nome << " not in the synopsis";
      EXPECT_NE(noguia.find(o.nome), std::string::npos) << o.nome << " not in the user's guide";
      EXPECT_TRUE(opcoesman.find(std::string("\n.B ") + o.nome) != std::string::npos ||
                  opcoesman.find(std::string("\n.BI ") + o.nome + " ") != std::string::npos)
          << o.nome << " not among the man page's options";
    }
    for (const std::string& o : opcoesnomeadas(noman))
      EXPECT_TRUE(suas.count(o)) << o << " in the synopsis, not an option of " << c.nome;
    for (const std::string& o : opcoesnomeadas(noguia))
      EXPECT_TRUE(suas.count(o)) << o << " in the user's guide, not an option of " << c.nome;
    todas.insert(suas.begin(), suas.end());
  }
  // Each entry of the man page's options is an option some command takes, or the program's own.
  todas.insert({"--help", "--version"});
  const std::regex entrada(R"(\n\.TP\n\.BI? (--[a-z][a-z-]*))");
  for (std::sregex_iterator i(opcoesman.begin(), opcoesman.end(), entrada), fim; i != fim; ++i)
    EXPECT_TRUE(todas.count((*i)[1].str())) << (*i)[1] << " among the man page's options";
  for (int m = static_cast<int>(MOTIVO::CHECAGEM); m <= static_cast<int>(MOTIVO::PERDIDO); m++) {
    const MOTIVO motivo = static_cast<MOTIVO>(m);
    if (motivo == MOTIVO::DIFERE) continue;  // sign's own, never a verify record
    const std::string codigo = codigodomotivo(motivo);
    EXPECT_NE(guia.find("`" + codigo + "`"), std::string::npos) << codigo;
  }
}

// Recipients that would be taken for something else are refused, naming what is there; a
// plain list with commas in some names stays a list.
TEST(Destinatarios, TabelaSemNomeOuComColunaRepetidaRecusada) {
  std::vector<DESTINATARIO> ds;
  std::string erro;
  struct CASO {
    const char* texto;
    const char* coluna;
    const char* erro;
  };
  const CASO casos[] = {
      {"full_name,email\nAna,a@x\nBo,b@x\n", "",
       "line 1: the header has no name column (it has full_name, email)"},
      {"\nfull_name,email\n", "", "line 2: the header has no name column"},
      {"name,Name\nAna,Bea\n", "", "line 1: the column Name is in the header twice"},
      {"name,email,email\nAna,a,b\n", "", "the column email is in the header twice"},
      {"name,email\nAna,a@x\n", "full_name", "the header has no full_name column (it has name, email)"},
      {"Ana\nBo\n", "full_name", "the header has no full_name column (it has Ana)"},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_FALSE(ledestinatarios(c.texto, ds, erro, c.coluna));
    EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
    EXPECT_TRUE(ds.empty());
  }
  ASSERT_TRUE(ledestinatarios("full_name,email\nAna Silva,a@x\n", ds, erro, "Full_Name")) << erro;
  ASSERT_EQ(ds.size(), 1u);
  EXPECT_EQ(ds[0].nome, "Ana Silva");
  EXPECT_EQ(ds[0].colunas, (std::vector<std::pair<std::string, std::string>>{{"email", "a@x"}}));
  ASSERT_TRUE(ledestinatarios("Silva, Ana\nBo\nSmith, John\n", ds, erro)) << erro;
  EXPECT_EQ(ds.size(), 3u);
}

// Every page of every input gets an overlay of its own, whatever the names.
TEST(Sobreposicoes, DuasPaginasNuncaPartilhamUmNome) {
  const std::vector<std::string> dados = {"a/scan.png", "b/scan.jpg", "scan-2.png", "-",
                                          "stdin.png",  "scan.tif"};
  const std::vector<int> paginas = {2, 1, 1, 1, 1, 0};
  const auto nomes = nomesdassobreposicoes("o", dados, paginas);
  ASSERT_EQ(nomes.size(), dados.size());
  std::set<std::string> todos;
  size_t n = 0;
  for (size_t i = 0; i < nomes.size(); i++) {
    EXPECT_EQ(static_cast<int>(nomes[i].size()), paginas[i]);
    n += nomes[i].size();
    todos.insert(nomes[i].begin(), nomes[i].end());
  }
  EXPECT_EQ(todos.size(), n);
  EXPECT_EQ(nomes[0][1], "o/scan-page2.png");
  EXPECT_EQ(nomes[1][0], "o/scan-2-page1.png");
  EXPECT_EQ(nomes[3][0], "o/stdin-page1.png");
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
