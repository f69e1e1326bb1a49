// A SQLite ledger is opened only where its name says: never through a symbolic link, which
// would write people's names wherever the link points, under that file's mode.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "apoio.h"
#include "ledger/conexao.h"
#include "ledger/livro.h"

namespace {

TEST(LivroSqlite, LigacaoSimbolicaRecusadaENovoSoDoDono) {
  DIRTEMP d;
  const mode_t u = umask(0);
  { auto l = abrelivro(d / "l.sqlite", true); }
  umask(u);
  struct stat st;
  ASSERT_EQ(stat((d / "l.sqlite").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(symlink("l.sqlite", (d / "existe.sqlite").c_str()), 0);
  ASSERT_EQ(symlink("nada.sqlite", (d / "pendente.sqlite").c_str()), 0);
  for (const char* nome : {"existe.sqlite", "pendente.sqlite"})
    for (bool criar : {true, false}) {
      SCOPED_TRACE(std::string(nome) + (criar ? " (create)" : ""));
      try {
        abrelivro(d / nome, criar);
        ADD_FAILURE() << "opened through the link";
      } catch (const ERROLIVRO& e) {
        EXPECT_NE(std::string(e.what()).find("the ledger is a symbolic link"), std::string::npos)
            << e.what();
      }
    }
  EXPECT_FALSE(existe(d / "nada.sqlite"));
}

}  // namespace
