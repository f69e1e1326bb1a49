// issue run again, in chunks at once, on many machines: each recipient issued once; a new
// ledger's key made once; CSVs of any usual separator; documents of no pages refused.
#include <nlohmann/json.hpp>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/commands/lancamento.h"
#include "documento/linhasjson.h"
#include "documento/postgres_teste.h"
#include "ledger/destinatarios.h"
#include "pares.h"

namespace {

const std::string PS = std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps";

// A semicolon or tab CSV reads as the comma one does; the separator is the one the header holds
// most outside quotes, so a quoted field may hold the others.
TEST(Destinatarios, SeparadorDoCabecalho) {
  struct CASO {
    const char* texto;
    std::vector<std::string> nomes;
    std::vector<std::pair<std::string, std::string>> colunas;  // of the first recipient
  };
  const CASO casos[] = {
      {"name,email\nAna,a@x\nBo,b@x\n", {"Ana", "Bo"}, {{"email", "a@x"}}},
      {"name;email;dept\nAna;a@x;Sales\nBo;b@x;IT\n", {"Ana", "Bo"}, {{"email", "a@x"}, {"dept", "Sales"}}},
      {"name\temail\r\nAna\ta@x\r\nBo\tb@x\r\n", {"Ana", "Bo"}, {{"email", "a@x"}}},
      {"\xEF\xBB\xBF\n\"name\";\"note\"\n\"Silva, Ana\";\"1,5; or\t2\"\nBo;\"\"\"q\"\"\"\n",
       {"Silva, Ana", "Bo"}, {{"note", "1,5; or\t2"}}},
      {"name;note;a,b\nAna;n;1,5\n", {"Ana"}, {{"note", "n"}, {"a,b", "1,5"}}},  // the most
      {"name\nAna;B\n", {"Ana;B"}, {}},  // one column: the header holds no separator
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.texto);
    std::vector<DESTINATARIO> ds;
    std::string erro;
    ASSERT_TRUE(ledestinatarios(c.texto, ds, erro)) << erro;
    std::vector<std::string> nomes;
    for (const DESTINATARIO& d : ds) nomes.push_back(d.nome);
    EXPECT_EQ(nomes, c.nomes);
    EXPECT_EQ(ds[0].colunas, c.colunas);
  }
  // A header without a name column is refused whatever its separator; a quoted one is none.
  for (const char* t : {"full_name;email\nAna;a@x\n", "full_name\temail\nAna\ta@x\n",
                        "\"name;x\",email\nAna,a\n"}) {
    SCOPED_TRACE(t);
    std::vector<DESTINATARIO> ds;
    std::string erro;
    EXPECT_FALSE(ledestinatarios(t, ds, erro));
    EXPECT_NE(erro.find("line 1: the header has no name column"), std::string::npos) << erro;
  }
}

// A PDF of no pages, as qpdf and the renderer read it.
std::string pdfsempaginas() {
  std::string s = "%PDF-1.4\n";
  std::vector<size_t> onde;
  for (const char* o : {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}) {
    onde.push_back(s.size());
    s += std::to_string(onde.size()) + " 0 obj\n" + o + "\nendobj\n";
  }
  const size_t xref = s.size();
  s += "xref\n0 3\n0000000000 65535 f \n";
  for (size_t o : onde) {
    char l[24];
    std::snprintf(l, sizeof l, "%010zu 00000 n \n", o);
    s += l;
  }
  return s + "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

// Nothing to mark is an error, not a signed or issued document: nothing written or recorded.
TEST(SemPaginas, SignEIssueRecusam) {
  DIRTEMP d;
  escrevearquivo(d / "vazio.pdf", pdfsempaginas());
  escrevearquivo(d / "to.csv", "name\nAna\nBo\n");
  const SAIDA s = doc({"sign", d / "vazio.pdf", d / "out.pdf", "--number", "5"});
  EXPECT_EQ(s.status, 1) << s.out << s.err;
  EXPECT_NE(s.err.find("vazio.pdf: the document has no pages"), std::string::npos) << s.err;
  const SAIDA e = doc({"issue", d / "vazio.pdf", "--to", d / "to.csv", "--out", d / "copias",
                       "--ledger", d / "l.sqlite"});
  EXPECT_EQ(e.status, 1) << e.out << e.err;
  EXPECT_NE(e.err.find("vazio.pdf: the document has no pages"), std::string::npos) << e.err;
  EXPECT_EQ(e.out, "");
  EXPECT_EQ(conteudo(d.dir()), (std::set<std::string>{"to.csv", "vazio.pdf"}));
}

// A one-page document, made once per case (ghostscript).
std::string umapagina(const DIRTEMP& d) {
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dLastPage=1 -sOutputFile=doc.pdf " +
           PS,
       d);
  return d / "doc.pdf";
}

// Each recipient's issued copies and the pending ones, from the ledger.
std::map<std::string, int> emitidas(const std::string& livro, int& pendentes) {
  const SAIDA l = doc({"ledger", "export", "--json", "--ledger", livro});
  EXPECT_EQ(l.status, 0) << l.err;
  std::map<std::string, int> r;
  pendentes = 0;
  for (const nlohmann::json& c : linhasjson(l.out)) {
    if (c["status"] == "issued")
      r[c["recipient"].get<std::string>()]++;
    else
      pendentes++;
  }
  return r;
}

class Lotes : public NASBASES {
 protected:
  void SetUp() override {
    NASBASES::SetUp();
    if (IsSkipped()) return;
    if (std::string(GetParam()) == "postgres") {
      ASSERT_EQ(doc({"keygen", d_ / "issuer.key"}).status, 0);
      chave_ = {"--key", d_ / "issuer.key"};
    }
  }
  SAIDA emite(const std::string& pdf, const std::string& csv, std::vector<std::string> mais = {}) {
    std::vector<std::string> a = {"issue", pdf, "--to", csv, "--out", d_ / "out", "--ledger",
                                  onde_, "--json"};
    a.insert(a.end(), mais.begin(), mais.end());
    a.insert(a.end(), chave_.begin(), chave_.end());
    return doc(a);
  }
  std::vector<std::string> chave_;
};

// Run again, issue skips whoever holds a copy of the document (named on stderr, a skipped
// record in the JSON), leaving their files as they are; a row another column tells apart is a
// new recipient; --reissue makes new copies on purpose.
TEST_P(Lotes, DeNovoPulaQuemJaRecebeu) {
  EXIGE("gs", "ghostscript");
  const std::string pdf = umapagina(d_);
  escrevearquivo(d_ / "to.csv", "name;email\nAna;a@x\nBo;b@x\n");
  const SAIDA primeira = emite(pdf, d_ / "to.csv");
  ASSERT_EQ(primeira.status, 0) << primeira.err;
  const std::vector<nlohmann::json> cs = linhasjson(primeira.out);
  ASSERT_EQ(cs.size(), 2u);
  const std::string arquivo = cs[0]["file"];
  const std::string antes = learquivo(arquivo);
  if (chave_.empty())  // the SQLite ledger's own key, made by this first run
    EXPECT_NE(primeira.err.find("the ledger's key was created as " + onde_ + ".key: back it up"),
              std::string::npos) << primeira.err;
  else
    EXPECT_EQ(primeira.err, "");

  escrevearquivo(d_ / "to.csv", "name;email\nAna;a@x\nBo;b@x\nAna;other@x\n");
  const SAIDA segunda = emite(pdf, d_ / "to.csv");
  ASSERT_EQ(segunda.status, 0) << segunda.err;
  EXPECT_EQ(segunda.err.find("key was created"), std::string::npos) << segunda.err;
  EXPECT_NE(segunda.err.find("Ana (line 2 of the recipients) was issued copy " +
                             std::to_string(cs[0]["serial"].get<uint64_t>()) +
                             " of this document before, as " + arquivo + ": not issued again"),
            std::string::npos) << segunda.err;
  const std::vector<nlohmann::json> ss = linhasjson(segunda.out);
  ASSERT_EQ(ss.size(), 3u);
  int puladas = 0;
  for (const nlohmann::json& j : ss) {
    if (!j.contains("skipped")) {
      EXPECT_EQ(j["recipient"], "Ana");  // the other Ana: another email
      continue;
    }
    puladas++;
    EXPECT_EQ(j["skipped"], "issued_before");
    EXPECT_EQ(j["serial"], j["recipient"] == "Ana" ? cs[0]["serial"] : cs[1]["serial"]) << j;
  }
  EXPECT_EQ(puladas, 2);
  EXPECT_EQ(learquivo(arquivo), antes);
  // Without --json, the summary counts them.
  std::vector<std::string> a = {"issue", pdf, "--to", d_ / "to.csv", "--out", d_ / "out",
                                "--ledger", onde_};
  a.insert(a.end(), chave_.begin(), chave_.end());
  const SAIDA texto = doc(a);
  EXPECT_EQ(texto.status, 0) << texto.err;
  EXPECT_NE(texto.out.find("issued: 0 copies of doc.pdf, recorded in "), std::string::npos);
  EXPECT_NE(texto.out.find("; 3 recipients were issued before, not again"), std::string::npos)
      << texto.out;

  const SAIDA outra = emite(pdf, d_ / "to.csv", {"--reissue"});
  ASSERT_EQ(outra.status, 0) << outra.err;
  EXPECT_EQ(linhasjson(outra.out).size(), 3u);
  EXPECT_EQ(outra.out.find("skipped"), std::string::npos);
  int pendentes = 0;
  const std::map<std::string, int> r = emitidas(onde_, pendentes);
  EXPECT_EQ(r, (std::map<std::string, int>{{"Ana", 4}, {"Bo", 2}}));
  EXPECT_EQ(pendentes, 0);
  EXPECT_EQ(conteudo(d_ / "out").size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Bases, Lotes, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

// Four chunks of one list at once on one PostgreSQL ledger, one killed (SIGKILL) once its first
// copy is recorded, then run again, as a retried job would be: every recipient issued once.
TEST(LotesPostgres, QuatroPedacosUmMortoCadaUmUmaVez) {
  EXIGE("gs", "ghostscript");
  std::string porque;
  const std::string livro = bancopostgres(porque);
  if (livro.empty()) GTEST_SKIP() << porque;
  DIRTEMP d;
  const std::string pdf = umapagina(d);
  ASSERT_EQ(doc({"keygen", d / "issuer.key"}).status, 0);
  std::vector<std::string> pedacos;
  std::map<std::string, int> esperadas;
  for (int k = 0; k < 4; k++) {
    std::string csv = "name,email\n";
    for (int i = 0; i < 3; i++) {
      const std::string nome = "P" + std::to_string(k) + std::to_string(i);
      csv += nome + "," + nome + "@x\n";
      esperadas[nome] = 1;
    }
    pedacos.push_back(d / ("part-" + std::to_string(k) + ".csv"));
    escrevearquivo(pedacos.back(), csv);
  }
  const auto args = [&](int k) {
    return std::vector<std::string>{"issue", pdf, "--to", pedacos[k], "--out", d / "out",
                                    "--ledger", livro, "--key", d / "issuer.key", "--json"};
  };
  // One copy at a time: the run is killed with its first copy recorded, the next under way.
  const RODANDO morto = lanca(args(0), d.dir(), d.dir(), SAIDAPADRAO::CANO, {{"MORVIA_THREADS", "1"}});
  ASSERT_GT(morto.pid, 0);
  std::vector<int> status(4, -1);
  std::vector<std::string> saidas(4);
  EXPECT_TRUE(aomesmotempo(4, [&](int k) {
    if (k == 0) {
      std::string linha;
      char ch;
      while (read(morto.cano, &ch, 1) == 1 && ch != '\n') linha += ch;
      kill(morto.pid, SIGKILL);
      espera(morto.pid);
      escrevearquivo(d / "morto.txt", linha);
      return;
    }
    const SAIDA s = doc(args(k));
    escrevearquivo(d / ("st-" + std::to_string(k)), std::to_string(s.status) + "\n" + s.err);
  }));
  close(morto.cano);
  EXPECT_NE(learquivo(d / "morto.txt").find("\"serial\""), std::string::npos)
      << "the first copy was recorded before the kill";
  for (int k = 1; k < 4; k++)
    EXPECT_EQ(learquivo(d / ("st-" + std::to_string(k))).substr(0, 2), "0\n")
        << learquivo(d / ("st-" + std::to_string(k)));
  // The killed chunk again: its first copy skipped, the others made (a pending one under its
  // serial).
  const SAIDA de_novo = doc(args(0));
  EXPECT_EQ(de_novo.status, 0) << de_novo.err;
  EXPECT_NE(de_novo.out.find("\"skipped\":\"issued_before\""), std::string::npos) << de_novo.out;
  int pendentes = 0;
  EXPECT_EQ(emitidas(livro, pendentes), esperadas);
  EXPECT_EQ(pendentes, 0);
  // The same chunks all again, at once: nothing new.
  EXPECT_TRUE(aomesmotempo(4, [&](int k) {
    const SAIDA s = doc(args(k));
    if (s.status != 0 || s.out.find("\"pages_marked\"") != std::string::npos) std::abort();
  }));
  EXPECT_EQ(emitidas(livro, pendentes), esperadas);
  // One list given to two runs at once: each of its recipients issued once, by one run or the
  // other.
  escrevearquivo(d / "ambos.csv", "name,email\nR1,r1@x\nR2,r2@x\n");
  pedacos.push_back(d / "ambos.csv");
  EXPECT_TRUE(aomesmotempo(2, [&](int) {
    if (doc(args(4)).status != 0) std::abort();
  }));
  esperadas["R1"] = esperadas["R2"] = 1;
  EXPECT_EQ(emitidas(livro, pendentes), esperadas);
  EXPECT_EQ(pendentes, 0);
  EXPECT_EQ(doc({"ledger", "check", "--ledger", livro, "--key", d / "issuer.key"}).status, 0);
}

// Four runs at once on a new SQLite ledger: one key, made by one of them and used by all; each
// run succeeds (they take turns on the ledger's write lock, waiting up to a minute each).
TEST(LotesSqlite, QuatroNovosUmaChave) {
  EXIGE("gs", "ghostscript");
  DIRTEMP d;
  const std::string pdf = umapagina(d);
  for (int k = 0; k < 4; k++)
    escrevearquivo(d / ("part-" + std::to_string(k) + ".csv"), "name\nQ" + std::to_string(k) + "\n");
  EXPECT_TRUE(aomesmotempo(4, [&](int k) {
    const SAIDA s = doc({"issue", pdf, "--to", d / ("part-" + std::to_string(k) + ".csv"), "--out",
                         d / "out", "--ledger", d / "l.sqlite", "--json"});
    escrevearquivo(d / ("st-" + std::to_string(k)), std::to_string(s.status) + "\n" + s.err);
  }));
  int criaram = 0;
  for (int k = 0; k < 4; k++) {
    const std::string st = learquivo(d / ("st-" + std::to_string(k)));
    EXPECT_EQ(st.substr(0, 2), "0\n") << st;
    criaram += st.find("the ledger's key was created") != std::string::npos;
  }
  EXPECT_EQ(criaram, 1);
  int pendentes = 0;
  EXPECT_EQ(emitidas(d / "l.sqlite", pendentes),
            (std::map<std::string, int>{{"Q0", 1}, {"Q1", 1}, {"Q2", 1}, {"Q3", 1}}));
  EXPECT_EQ(pendentes, 0);
  // The ledger's seals hold with the one key.
  EXPECT_EQ(doc({"ledger", "check", "--ledger", d / "l.sqlite"}).status, 0);
}

}  // namespace
