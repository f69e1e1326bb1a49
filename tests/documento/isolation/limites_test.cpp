// The table of child limits: a child started inside another ends inside its parent's limits,
// so that what stops is the inner child, whose end the parent then reports.
#include "isolation/limites.h"

#include <gtest/gtest.h>

namespace {

TEST(Limites, FilhoDentroDoPai) {
  const struct {
    const char* nome;
    LIMITES pai, filho;
  } casos[] = {
      {"a read, in verify's page", LIMITESPAGINA, LIMITESLEITURA},
      {"a part's dots, in verify's page", LIMITESPAGINA, LIMITESPONTOSDAPARTE},
      {"a part unwarped, in verify's page", LIMITESPAGINA, LIMITESDESENTORTA},
      {"the lattice, in verify's page", LIMITESPAGINA, LIMITESMALHA},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_LT(c.filho.parede, c.pai.parede);
    EXPECT_LE(c.filho.cpu, c.pai.cpu);
    EXPECT_LE(c.filho.memoria, c.pai.memoria);
  }
}

}  // namespace
