// Help that agrees with the options each command takes, in --help, the man page and the user's
// guide; recipients' tables refused for what they hold; overlay names that never meet.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "apoio.h"
#include "commands/opcoes.h"
#include "ledger/destinatarios.h"
#include "reading/resultado.h"
#include "report/sobreposicoes.h"

namespace {

std::string fonte(const std::string& nome) {
  return learquivo(std::string(MORVIA_SOURCE_DIR) + "/" + nome);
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

}  // namespace
