// serve's accounts and sessions as two processes on one ledger see them (two connections):
// a session opened by one is found by the other, on SQLite and on PostgreSQL; passwords and
// tokens are never kept as given.
#include "web/contas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/postgres_teste.h"

namespace {

// The ledger's tables seen from a connection of their own, beside serve's.
class Contas : public NASBASES {
 protected:
  LINHAS consulta(const std::string& sql, const std::vector<std::string>& ps = {}) {
    std::unique_ptr<CONEXAO> c = std::string(GetParam()) == "sqlite" ? conectasqlite(onde_, false)
                                                                     : conectapostgres(onde_);
    return c->consulta(sql, ps);
  }
};

TEST_P(Contas, DoisProcessosUmaSessao) {
  std::unique_ptr<LIVRO> um = abrelivro(onde_, true), outro = abrelivro(onde_, false);
  CONTAS a(*um), b(*outro);
  ASSERT_TRUE(a.adiciona("ana", "correct horse"));
  EXPECT_FALSE(b.adiciona("ana", "another one"));
  EXPECT_TRUE(b.confere("ana", "correct horse"));
  EXPECT_FALSE(b.confere("ana", "correct horsE"));
  EXPECT_FALSE(b.confere("nobody", "correct horse"));
  const LINHAS h = consulta("SELECT hash FROM morvia_users WHERE name = 'ana'");
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].coluna("hash").rfind("$argon2id$", 0), 0u) << h[0].coluna("hash");

  SESSAO s, achada;
  const std::string ficha = a.abre("ana", 3600, s);
  EXPECT_EQ(ficha.size(), 64u);
  ASSERT_TRUE(b.busca(ficha, achada));
  EXPECT_EQ(achada.usuario, "ana");
  EXPECT_EQ(achada.formulario, s.formulario);
  EXPECT_TRUE(consulta("SELECT 1 FROM morvia_sessions WHERE token = $1", {ficha}).empty());
  EXPECT_FALSE(b.busca(ficha.substr(0, 63) + (ficha[63] == '0' ? "1" : "0"), achada));
  // An expired session, one closed by the other process, and those of a removed user: gone.
  const std::string velha = a.abre("ana", -10, s);
  EXPECT_FALSE(b.busca(velha, achada));
  b.fecha(ficha);
  EXPECT_FALSE(a.busca(ficha, achada));
  const std::string outra = a.abre("ana", 3600, s);
  ASSERT_TRUE(b.busca(outra, achada));
  EXPECT_TRUE(b.remove("ana"));
  EXPECT_FALSE(a.busca(outra, achada));
  EXPECT_FALSE(a.remove("ana"));
  a.registra("ana", "sign-in", "from 127.0.0.1");
  const LINHAS acoes = consulta("SELECT name, action, detail FROM morvia_actions");
  ASSERT_EQ(acoes.size(), 1u);
  EXPECT_EQ(acoes[0].valores(), (std::vector<std::string>{"ana", "sign-in", "from 127.0.0.1"}));
}

INSTANTIATE_TEST_SUITE_P(Bases, Contas, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

}  // namespace
