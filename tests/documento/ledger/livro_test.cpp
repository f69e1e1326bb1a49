#include "ledger/livro.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/ledger/esquemaum.h"
#include "documento/postgres_teste.h"

namespace {

// The ledger's behaviour is the same on both back ends: every case runs on each.
class Livro : public NASBASES {};

DESTINATARIO pessoa(const std::string& nome) {
  DESTINATARIO d;
  d.nome = nome;
  d.colunas = {{"email", nome + "@example.org"}, {"dept", "Board, \"A\""}};
  return d;
}

DOCUMENTOLIVRO documento() {
  DOCUMENTOLIVRO doc;
  doc.sha256 = std::string(64, 'a');
  doc.nome = "board-pack.pdf";
  doc.paginas = 10;
  doc.leiaute = "seed 7";
  return doc;
}

// A copy is pending from its reservation to its issue; a copy not written is forgotten; what
// was recorded comes back as it went in, columns and all.
TEST_P(Livro, ReservaEmiteEDescarta) {
  auto livro = abrelivro(onde_, true);
  const std::string doc = livro->documento(documento());
  EXPECT_EQ(livro->documento(documento()), doc);  // once
  const uint64_t a = livro->reserva(doc, pessoa("Ana"), [](uint64_t s) { return std::to_string(s) + ".pdf"; });
  const uint64_t b = livro->reserva(doc, pessoa("Bruno"), [](uint64_t) { return "b.pdf"; });
  const uint64_t c = livro->reserva(doc, pessoa("Carla"), [](uint64_t) { return "c.pdf"; });
  EXPECT_EQ(std::set<uint64_t>({a, b, c}).size(), 3u);
  for (uint64_t s : {a, b, c}) {
    EXPECT_GE(s, 1u);
    EXPECT_LE(s, 4294967295u);
  }
  EXPECT_EQ(livro->copias(true).size(), 3u);
  livro->emite(a, std::to_string(a) + ".pdf", std::string(64, 'f'), 10);
  livro->emite(b, "b.pdf", std::string(64, 'e'), 10);
  livro->descarta(c);
  EXPECT_THROW(livro->emite(a, "a.pdf", "", 1), ERROLIVRO);  // issued once only
  livro->descarta(a);                                       // an issued copy stays
  COPIALIVRO x;
  ASSERT_TRUE(livro->busca(a, x));
  EXPECT_EQ(x.destinatario, "Ana");
  EXPECT_EQ(x.colunas, "{\"email\":\"Ana@example.org\",\"dept\":\"Board, \\\"A\\\"\"}");
  EXPECT_EQ(x.nomedocumento, "board-pack.pdf");
  EXPECT_EQ(x.sha256documento, std::string(64, 'a'));
  EXPECT_EQ(x.arquivo, std::to_string(a) + ".pdf");
  EXPECT_EQ(x.estado, ESTADOCOPIA::EMITIDA);
  EXPECT_EQ(x.paginas, 10);
  EXPECT_EQ(x.emitida.size(), 20u);
  EXPECT_FALSE(livro->busca(c, x));
  EXPECT_EQ(livro->copias().size(), 2u);
  EXPECT_TRUE(livro->copias(true).empty());
  LEITURALIVRO l;
  l.sha256scan = std::string(64, '1');
  l.arquivo = "scan.png";
  l.pagina = 3;
  l.veredito = "verified";
  l.serial = a;
  livro->registra(l);
  l.serial = 0;
  l.veredito = "no mark";
  livro->registra(l);
  // Opened again, as a reader: the same copies.
  auto leitor = abrelivro(onde_, false);
  EXPECT_EQ(leitor->copias().size(), 2u);
}

// Two processes taking serials at once from one ledger never take the same one.
TEST_P(Livro, DuasExecucoesNuncaRepetemSerial) {
  { abrelivro(onde_, true)->documento(documento()); }
  constexpr int N = 200;
  EXPECT_TRUE(aomesmotempo(2, [&](int) {
    auto livro = abrelivro(onde_, true);
    const std::string doc = documento().id();
    for (int i = 0; i < N; i++)
      livro->reserva(doc, pessoa("p" + std::to_string(i)), [](uint64_t) { return ""; });
  }));
  std::set<uint64_t> serials;
  for (const COPIALIVRO& c : abrelivro(onde_, false)->copias()) serials.insert(c.serial);
  EXPECT_EQ(serials.size(), 2u * N);
}

// A ledger of a newer schema is refused, not read as if it were this one's.
TEST_P(Livro, EsquemaMaisNovoRecusado) {
  {
    auto livro = abrelivro(onde_, true);
  }
  std::unique_ptr<CONEXAO> c = std::string(GetParam()) == "sqlite" ? conectasqlite(onde_, false)
                                                                   : conectapostgres(onde_);
  c->consulta("UPDATE morvia_ledger SET value = $1 WHERE key = 'schema'",
              {std::to_string(VERSAOLIVRO + 1)});
  try {
    abrelivro(onde_, true);
    FAIL() << "opened";
  } catch (const ERROLIVRO& e) {
    EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
  }
}

// A ledger of the first schema, as an earlier morvia-doc laid it out and filled it, is brought
// up when opened: its copies read as before, its documents' seeds come from their layouts, and
// what is new (reads with attribution, pages' looks) can be kept in it.
TEST_P(Livro, EsquemaUmTrazidoAoDois) {
  {
    std::unique_ptr<CONEXAO> c = conexaode(onde_, true);
    esquemaum(*c);
    for (const char* sql : {
             "INSERT INTO morvia_documents VALUES ('a/200/seed 9', 'a', 'old.pdf', 2, 200, "
             "'seed 9', '2026-01-01T00:00:00Z')",
             "INSERT INTO morvia_documents VALUES ('a/200/key 00ff', 'a', 'old.pdf', 2, 200, "
             "'key 00ff', '2026-01-02T00:00:00Z')",
             "INSERT INTO morvia_copies VALUES (42, 'a/200/seed 9', 'Ana', '{}', "
             "'2026-01-01T00:00:00Z', 'old-42.pdf', 'f', 2, 'issued')",
             "INSERT INTO morvia_reads VALUES ('s', 'scan.png', 1, '2026-01-03T00:00:00Z', "
             "'verified', 42)",
         })
      c->consulta(sql);
  }
  auto livro = abrelivro(onde_, false);
  COPIALIVRO x;
  ASSERT_TRUE(livro->busca(42, x));
  EXPECT_EQ(x.destinatario, "Ana");
  EXPECT_EQ(x.semente, 9);
  EXPECT_EQ(x.prova, "none");
  const std::vector<DOCUMENTOLIVRO> ls = livro->leiautes();
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(ls[0].leiaute, "seed 9");
  EXPECT_EQ(ls[1].semente, 0);  // a key's seed was never kept: its fingerprint stands for it
  const std::vector<LEITURALIVRO> rs = livro->leituras(42);
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].atribuicao, "");
  livro->poefeicao("a/200/seed 9", 1, "00");
  EXPECT_EQ(livro->feicoes("a/200/seed 9"), std::vector<std::string>{"00"});
  std::unique_ptr<CONEXAO> c = std::string(GetParam()) == "sqlite" ? conectasqlite(onde_, false)
                                                                   : conectapostgres(onde_);
  EXPECT_EQ(c->consulta("SELECT value FROM morvia_ledger WHERE key = 'schema'")[0].coluna("value"),
            std::to_string(VERSAOLIVRO));
}

INSTANTIATE_TEST_SUITE_P(Bases, Livro, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

// SQLite alone: the file is its owner's only; a missing ledger is not made by a reader; a file
// that is not a ledger, or a database of something else, is refused and left as it was.
TEST(LivroSqlite, ArquivoDoDonoERecusas) {
  DIRTEMP d;
  { abrelivro(d / "l.sqlite", true); }
  struct stat st;
  ASSERT_EQ(stat((d / "l.sqlite").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto recusa = [](const std::string& onde, bool criar, const std::string& motivo) {
    try {
      abrelivro(onde, criar);
      ADD_FAILURE() << onde << " opened";
    } catch (const ERROLIVRO& e) {
      EXPECT_NE(std::string(e.what()).find(motivo), std::string::npos) << e.what();
    }
  };
  recusa(d / "ausente.sqlite", false, "no ledger there");
  EXPECT_FALSE(existe(d / "ausente.sqlite"));
  escrevearquivo(d / "texto.sqlite", "these are not the bytes of a database, but long enough.....");
  recusa(d / "texto.sqlite", true, "not a ledger");
  EXPECT_EQ(learquivo(d / "texto.sqlite"), "these are not the bytes of a database, but long enough.....");
  conectasqlite(d / "outro.sqlite", true)->consulta("CREATE TABLE t (x)");
  recusa(d / "outro.sqlite", true, "not a ledger");
  recusa(d.dir(), true, "not a ledger");
}

}  // namespace
