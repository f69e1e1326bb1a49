// Rows come back with their columns' names, on both back ends: a value is found by its name
// whatever its place, NULL reads as "", and a name the statement does not give is refused.
#include "ledger/conexao.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/ledger/esquemaum.h"
#include "documento/postgres_teste.h"

namespace {

class Conexao : public NASBASES {};

TEST_P(Conexao, ValoresPeloNomeDaColuna) {
  std::unique_ptr<CONEXAO> c = conexaode(onde_, true);
  c->consulta("CREATE TABLE t (a TEXT, b BIGINT, c TEXT)");
  c->consulta("INSERT INTO t (a, b, c) VALUES ($1, $2, NULL)", {"um", "4294967295"});
  const LINHAS ls = c->consulta("SELECT c, b, a, MIN(b) AS menor FROM t GROUP BY a, b, c");
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(ls[0].coluna("a"), "um");
  EXPECT_EQ(ls[0].coluna("b"), "4294967295");
  EXPECT_EQ(ls[0].coluna("c"), "");
  EXPECT_EQ(ls[0].coluna("menor"), "4294967295");
  try {
    ls[0].coluna("d");
    ADD_FAILURE() << "a column the statement does not give";
  } catch (const ERROLIVRO& e) {
    EXPECT_NE(std::string(e.what()).find("no column d"), std::string::npos) << e.what();
  }
  // A statement that gives no rows gives no row to ask.
  EXPECT_TRUE(c->consulta("SELECT a FROM t WHERE b = 0").empty());
}

INSTANTIATE_TEST_SUITE_P(Bases, Conexao, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

}  // namespace
