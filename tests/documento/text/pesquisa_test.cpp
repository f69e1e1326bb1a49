#include "text/pesquisa.h"

#include <gtest/gtest.h>

TEST(Pesquisa, CaixaEAcentosNaoContam) {
  struct CASO {
    const char* texto;
    const char* busca;
    bool acha;
  } casos[] = {
      {"In\xc3\xaas Duarte", "ines", true},          // Inês
      {"In\xc3\xaas Duarte", "IN\xc3\x8aS", true},   // INÊS
      {"Ine\xcc\x82s", "ines", true},                // a combining circumflex
      {"J\xc3\xbcrgen M\xc3\xbcller", "muller", true},
      {"Stra\xc3\x9f" "e", "strasse", true},
      {"\xc5\x81ukasz", "lukasz", true},             // Łukasz
      {"ana@example.org", "ANA@EXAMPLE", true},
      {"Ana", "", true},
      {"Ana", "bo", false},
      {"\xce\x91\xce\xb8\xce\xb7\xce\xbd\xce\xb1", "\xce\xb8\xce\xb7", true},  // kept as it is
      {"Ana", "\xc3", false},                        // a broken byte is a byte, not a letter
  };
  for (const CASO& c : casos)
    EXPECT_EQ(achanapesquisa(c.texto, c.busca), c.acha) << c.texto << " / " << c.busca;
}
