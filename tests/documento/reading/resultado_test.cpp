// The record of a page's read crosses from the child that reads it to the parent: it comes back
// as it went, every value of every enum in it too, and bytes that are not a whole record are
// refused.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "commands/linhas.h"
#include "frame/carga.h"
#include "isolation/campos.h"
#include "reading/evidencia.h"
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
  EXPECT_EQ(empacota(l), f.bytes());
  EXPECT_EQ(linhajson(PAGINALIDA{l, nullptr, CONSULTA()}), linhajson(PAGINALIDA{r, nullptr, CONSULTA()}));
  EXPECT_EQ(l.fase, r.fase);
  EXPECT_EQ(l.dpiachado, r.dpiachado);
  EXPECT_EQ(l.origemdpi, ORIGEMDPI::PONTOS);
  EXPECT_TRUE(l.dicaparte && l.vazada && l.dica400 && !l.dicadpi);
  for (size_t n = 0; n < f.bytes().size(); n++) {
    FITA curta(f.bytes().substr(0, n));
    RESULTADO x;
    x.arquivo = "antes";
    EXPECT_FALSE(tira(curta, x)) << n;
    EXPECT_EQ(x.arquivo, "antes") << n;
  }
  std::string ruim = f.bytes();
  const size_t veredito = sizeof(uint64_t) + r.arquivo.size() + sizeof(int);
  ruim[veredito] = static_cast<char>(VEREDITO::QUANTOS);  // no such verdict
  FITA errada(ruim);
  RESULTADO x;
  EXPECT_FALSE(tira(errada, x));
}

// Every value of an enum that crosses in a record comes back, under a name of its own (a value
// added without its name falls back on another's); the bounds on either side do not.
template <class E>
void cadavalor(const char* enumeracao, const std::function<std::string(E)>& nome) {
  SCOPED_TRACE(enumeracao);
  std::set<std::string> nomes;
  for (int v = primeirode<E>(); v < static_cast<int>(E::QUANTOS); v++) {
    E volta = static_cast<E>(static_cast<int>(E::QUANTOS) - 1 - v + primeirode<E>());
    ASSERT_TRUE(desempacota(empacota(static_cast<E>(v)), volta)) << v;
    EXPECT_EQ(static_cast<int>(volta), v);
    if (nome) EXPECT_TRUE(nomes.insert(nome(volta)).second) << v << " is named as another";
  }
  for (int v : {primeirode<E>() - 1, static_cast<int>(E::QUANTOS)}) {
    E volta{};
    EXPECT_FALSE(desempacota(empacota(static_cast<int32_t>(v)), volta)) << v;
  }
}

TEST(Registro, CadaValorDeCadaEnumVoltaComNomeProprio) {
  cadavalor<VEREDITO>("VEREDITO", nomedoveredito);
  cadavalor<MOTIVO>("MOTIVO", codigodomotivo);
  cadavalor<MOTIVO>("MOTIVO", textodomotivo);
  cadavalor<FASE>("FASE", nullptr);
  cadavalor<ESPECIE>("ESPECIE", nomedaespecie);
  cadavalor<CONDICIONAMENTO>("CONDICIONAMENTO", nomedocondicionamento);
  cadavalor<ORIGEMDPI>("ORIGEMDPI", nomedaorigem);
  cadavalor<PROVA>("PROVA", nomedaprova);
  cadavalor<TRACO>("TRACO", [](TRACO t) { return estilodo(t).legenda; });
}

// Through the whole record: each enum field at each of its values, the rest filled in.
template <class E>
void cadavalornoregistro(E RESULTADO::*campo) {
  RESULTADO r;
  r.arquivo = "a.png";
  r.pagina = 2;
  r.carga = "carga";
  r.dpiscan = 600;
  r.parte.lida = true;
  r.parte.copias = 2.5;
  r.dica400 = true;
  for (int v = primeirode<E>(); v < static_cast<int>(E::QUANTOS); v++) {
    r.*campo = static_cast<E>(v);
    const std::string s = empacota(r);
    RESULTADO l;
    ASSERT_TRUE(desempacota(s, l)) << v;
    EXPECT_EQ(static_cast<int>(l.*campo), v);
    EXPECT_EQ(empacota(l), s) << v;
  }
}

TEST(Registro, CadaEnumDoRegistroEmCadaValor) {
  cadavalornoregistro(&RESULTADO::veredito);
  cadavalornoregistro(&RESULTADO::motivo);
  cadavalornoregistro(&RESULTADO::fase);
  cadavalornoregistro(&RESULTADO::especie);
  cadavalornoregistro(&RESULTADO::condicionamento);
  cadavalornoregistro(&RESULTADO::prova);
  cadavalornoregistro(&RESULTADO::origemdpi);
}

}  // namespace
