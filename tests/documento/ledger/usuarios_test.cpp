// serve's accounts, sessions and actions as the ledger keeps them, on both back ends: a name is
// taken once; a session lasts to the second it expires, is found only while its account exists,
// and goes with it; expired sessions are cleared as new ones open.
#include "ledger/usuarios.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/ledger/esquemaum.h"
#include "documento/postgres_teste.h"
#include "ledger/livro.h"

namespace {

class Usuarios : public NASBASES {
 protected:
  size_t sessoes() {
    return conexaode(onde_, false)->consulta("SELECT token FROM morvia_sessions").size();
  }
};

TEST_P(Usuarios, ContasESessoes) {
  std::unique_ptr<LIVRO> livro = abrelivro(onde_, true);
  USUARIOS& u = livro->usuarios();
  ASSERT_TRUE(u.adiciona("ana", "hash-a"));
  EXPECT_FALSE(u.adiciona("ana", "hash-b"));
  std::string h;
  ASSERT_TRUE(u.hash("ana", h));
  EXPECT_EQ(h, "hash-a");
  EXPECT_FALSE(u.hash("bruno", h));

  const long long agora = 1000000;
  SESSAO s{"ana", "form-1"}, achada;
  u.abre("r1", s, agora + 60, agora);
  ASSERT_TRUE(u.busca("r1", agora + 60, achada));  // to the second it expires
  EXPECT_EQ(achada.usuario, "ana");
  EXPECT_EQ(achada.formulario, "form-1");
  EXPECT_FALSE(u.busca("r1", agora + 61, achada));
  EXPECT_FALSE(u.busca("r2", agora, achada));
  // A session of a name with no account is never found.
  u.abre("r2", SESSAO{"nobody", "form-2"}, agora + 60, agora);
  EXPECT_FALSE(u.busca("r2", agora, achada));
  // Opened later, a session clears those already expired, and only those.
  u.abre("r3", s, agora + 1000, agora + 100);
  EXPECT_EQ(sessoes(), 1u);
  EXPECT_TRUE(u.busca("r3", agora + 100, achada));
  u.fecha("r3");
  EXPECT_FALSE(u.busca("r3", agora + 100, achada));
  u.abre("r4", s, agora + 1000, agora);
  EXPECT_TRUE(u.remove("ana"));
  EXPECT_EQ(sessoes(), 0u);
  EXPECT_FALSE(u.remove("ana"));
  u.registra("ana", "sign-in", "from 127.0.0.1");
  const LINHAS as = conexaode(onde_, false)->consulta("SELECT name, action, detail, time FROM "
                                                       "morvia_actions");
  ASSERT_EQ(as.size(), 1u);
  EXPECT_EQ(as[0].coluna("action"), "sign-in");
  EXPECT_EQ(as[0].coluna("detail"), "from 127.0.0.1");
  EXPECT_EQ(as[0].coluna("time").size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Bases, Usuarios, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

}  // namespace
