// A ledger of an earlier schema is brought up when opened, step by step, in one transaction: it
// becomes the very ledger a new one is, or (a step failing) stays as it was; a version this
// morvia-doc does not know is refused.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/ledger/esquemaum.h"
#include "documento/postgres_teste.h"
#include "ledger/livro.h"

namespace {

class Migracoes : public NASBASES {
 protected:
  // Another ledger on the same back end as onde_.
  std::string outro() {
    if (std::string(GetParam()) == "sqlite") return d_ / "outro.sqlite";
    std::string porque;
    return bancopostgres(porque);
  }
  // Every column of every table: its table, name, type, whether it may be NULL, in order.
  std::vector<std::vector<std::string>> colunas(const std::string& onde) {
    const LINHAS ls = conexaode(onde, false)->consulta(
        ehpostgres(onde)
            ? "SELECT table_name, column_name, data_type, is_nullable FROM "
              "information_schema.columns WHERE table_schema = current_schema() ORDER BY "
              "table_name, ordinal_position"
            : "SELECT m.name AS tabela, p.name AS coluna, p.type AS tipo, p.\"notnull\" AS nulo "
              "FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' ORDER BY "
              "m.name, p.cid");
    std::vector<std::vector<std::string>> r;
    for (const LINHALIVRO& l : ls) r.push_back(l.valores());
    return r;
  }
};

// Laid out by hand as the first schema and filled, then opened: the same tables and columns as
// a ledger made today, its version the current one, and its copies as they were.
TEST_P(Migracoes, EsquemaUmViraOLivroDeHoje) {
  {
    std::unique_ptr<CONEXAO> c = conexaode(onde_, true);
    esquemaum(*c);
    c->consulta("INSERT INTO morvia_documents VALUES ('a/200/seed 9', 'a', 'old.pdf', 2, 200, "
                "'seed 9', '2026-01-01T00:00:00Z')");
    c->consulta("INSERT INTO morvia_copies VALUES (42, 'a/200/seed 9', 'Ana', '{}', "
                "'2026-01-01T00:00:00Z', 'old-42.pdf', 'f', 2, 'issued')");
  }
  const std::string novo = outro();
  ASSERT_FALSE(novo.empty());
  { abrelivro(novo, true); }
  std::unique_ptr<LIVRO> livro = abrelivro(onde_, false);
  EXPECT_EQ(colunas(onde_), colunas(novo));
  EXPECT_FALSE(colunas(onde_).empty());
  EXPECT_EQ(conexaode(onde_, false)
                ->consulta("SELECT value FROM morvia_ledger WHERE key = 'schema'")[0]
                .coluna("value"),
            std::to_string(VERSAOLIVRO));
  const std::vector<COPIALIVRO> cs = livro->copias();
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].serial, 42u);
  EXPECT_EQ(cs[0].arquivo, "old-42.pdf");
  EXPECT_EQ(cs[0].semente, 9);
  // Opened again: nothing left to do, nothing done twice.
  EXPECT_NO_THROW(abrelivro(onde_, false));
}

// A step that fails (here a table of the second schema already there, made by something else)
// takes back every step before it: the ledger is left of the first schema, its copies readable
// by the morvia-doc that made it.
TEST_P(Migracoes, PassoQueFalhaDeixaOLivroComoEstava) {
  {
    std::unique_ptr<CONEXAO> c = conexaode(onde_, true);
    esquemaum(*c);
    c->consulta("CREATE TABLE morvia_reports (x TEXT)");
  }
  EXPECT_THROW(abrelivro(onde_, false), ERROLIVRO);
  std::unique_ptr<CONEXAO> c = conexaode(onde_, false);
  EXPECT_EQ(c->consulta("SELECT value FROM morvia_ledger WHERE key = 'schema'")[0].coluna("value"),
            "1");
  EXPECT_FALSE(c->temtabela("morvia_pages"));
  EXPECT_THROW(c->consulta("SELECT seed FROM morvia_documents"), ERROLIVRO);
}

// What the version says, when it is not one this morvia-doc brings up or reads.
TEST_P(Migracoes, VersoesRecusadas) {
  struct CASO {
    std::string valor;  // "" for no version at all
    const char* motivo;
  };
  const CASO casos[] = {
      {std::to_string(VERSAOLIVRO + 1), "newer than this morvia-doc reads"},
      {"0", "not a ledger (schema 0)"},
      {"two", "not a ledger (schema two)"},
      {"", "not a ledger (no schema version)"},
  };
  { abrelivro(onde_, true); }
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.valor);
    {
      std::unique_ptr<CONEXAO> c = conexaode(onde_, false);
      c->consulta("DELETE FROM morvia_ledger");
      if (!k.valor.empty())
        c->consulta("INSERT INTO morvia_ledger (key, value) VALUES ('schema', $1)", {k.valor});
    }
    try {
      abrelivro(onde_, false);
      ADD_FAILURE() << "opened";
    } catch (const ERROLIVRO& e) {
      EXPECT_NE(std::string(e.what()).find(k.motivo), std::string::npos) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, Migracoes, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

}  // namespace
