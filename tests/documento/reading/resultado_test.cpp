// The record of a page's read crosses from the child that reads it to the parent: it comes back
// as it went, and bytes that are not a whole record are refused.
#include <gtest/gtest.h>

#include "commands/linhas.h"
#include "isolation/fita.h"
#include "reading/resultado.h"

namespace {

// The page record comes back as it went, and bytes that are not a whole record are refused.
TEST(Registro, VoltaComoFoi) {
  RESULTADO r;
  r.arquivo = "scan\n.png";
  r.pagina = 3;
  r.veredito = VEREDITO::NAOVERIFICADO;
  r.motivo = MOTIVO::CHECAGEM;
  r.fase = FASE::FIM;
  r.bits = "0101";
  r.corrigidos = 2;
  r.detalhe = "detalhe";
  r.dpiscan = 299.5;
  r.dpi = 400;
  r.dpiachado = true;
  r.dicachave = true;
  r.condicionamento = CONDICIONAMENTO::MEDIANA;
  r.prova = PROVA::MAC;
  r.origemdpi = ORIGEMDPI::PONTOS;
  r.dicaparte = r.vazada = r.dica400 = true;
  FITA f;
  poe(f, r);
  FITA volta(f.bytes());
  RESULTADO l;
  ASSERT_TRUE(tira(volta, l));
  EXPECT_TRUE(volta.acabou());
  EXPECT_EQ(linhajson(PAGINALIDA{l, nullptr, CONSULTA()}), linhajson(PAGINALIDA{r, nullptr, CONSULTA()}));
  EXPECT_EQ(l.fase, r.fase);
  EXPECT_EQ(l.dpiachado, r.dpiachado);
  EXPECT_EQ(l.origemdpi, ORIGEMDPI::PONTOS);
  EXPECT_TRUE(l.dicaparte && l.vazada && l.dica400 && !l.dicadpi);
  for (size_t n : {size_t(0), size_t(5), f.bytes().size() - 1}) {
    FITA curta(f.bytes().substr(0, n));
    RESULTADO x;
    EXPECT_FALSE(tira(curta, x)) << n;
  }
  std::string ruim = f.bytes();
  const size_t veredito = sizeof(uint64_t) + r.arquivo.size() + sizeof(int);
  ruim[veredito] = 9;  // no such verdict
  FITA errada(ruim);
  RESULTADO x;
  EXPECT_FALSE(tira(errada, x));
}

}  // namespace
