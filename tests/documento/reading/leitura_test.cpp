// The one read of a page: a marked page verifies with its payload and says where its tiling lies;
// plain groups come back unjudged; and however the read's child ends, the record says so truly.
#include "reading/leitura.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "assinatura.h"
#include "core/aborta.h"
#include "frame/carga.h"
#include "frame/perfis.h"
#include "marca.h"
#include "perfil.h"
#include "reading/feicao.h"

namespace {

// A blank letter page at 200 dpi marked with the number 4242 in the profile's frame, as grey.
IMGGRY marcada() {
  usaperfil(200);
  CARGA carga;
  std::string erro;
  EXPECT_TRUE(cargadenumero("4242", carga, erro));
  const IMGBIN m =
      marca(IMGBIN(2200, 1700, true), embutidodacarga(carga, perfildoc(200).bytes, SELO()), 9, 12,
            3, 2, 7);
  IMGGRY g(m.nl(), m.nc(), 245);
  for (int l = 0; l < m.nl(); l++)
    for (int c = 0; c < m.nc(); c++)
      if (!m.pega(l, c)) g.lin[l][c] = 25;
  return g;
}

RESULTADO base() {
  RESULTADO b;
  b.arquivo = "page.png";
  b.pagina = 2;
  b.dpi = 200;
  return b;
}

TEST(Leitura, PaginaMarcadaVerificaEDizOndeEstaOLadrilho) {
  const IMGGRY g = marcada();
  PEDIDOLEITURA p;
  p.onde = true;
  const LEITURA l = leumavez(p, base(), [&](RESULTADO&) { return IMAGEMLIDA{g, 200}; });
  EXPECT_EQ(l.r.veredito, VEREDITO::VERIFICADO);
  EXPECT_EQ(l.r.especie, ESPECIE::NUMERO);
  EXPECT_EQ(l.r.carga, "4242");
  EXPECT_EQ(l.r.fase, FASE::FIM);
  EXPECT_EQ(l.r.arquivo, "page.png");
  EXPECT_EQ(l.r.pagina, 2);
  EXPECT_EQ(l.grupos.size(), 8u * perfildoc(200).bytes);
  // A whole page's tiling lies where a whole page's read expects it.
  ASSERT_TRUE(l.sincronizada);
  EXPECT_LE(std::abs(l.origem.l - l.alvo.l), 8);
  EXPECT_LE(std::abs(l.origem.c - l.alvo.c), 8);
  EXPECT_FALSE(l.foto);
}

TEST(Leitura, GruposPedidosVoltamSemJulgamento) {
  const IMGGRY g = marcada();
  PEDIDOLEITURA p;
  p.grupos = 40;
  const LEITURA l = leumavez(p, base(), [&](RESULTADO&) { return IMAGEMLIDA{g, 200}; });
  EXPECT_EQ(l.r.fase, FASE::FIM);
  EXPECT_EQ(l.grupos.size(), 40u);
  EXPECT_NE(l.r.veredito, VEREDITO::VERIFICADO);
  EXPECT_TRUE(l.r.carga.empty());
}

TEST(Leitura, FotoDaLeituraComOQueAchou) {
  const IMGGRY g = marcada();
  PEDIDOLEITURA p;
  p.foto = true;
  const LEITURA l = leumavez(p, base(), [&](RESULTADO&) { return IMAGEMLIDA{g, 200}; });
  ASSERT_TRUE(l.foto);
  EXPECT_EQ(l.foto->nl, 2200);
  EXPECT_EQ(l.foto->fase, 4);
  EXPECT_GT(l.foto->pontos, 1000);
  EXPECT_EQ(l.foto->grupos, 8 * perfildoc(200).bytes);
}

// A read's record comes back from its child as it went, the picture and the look too; a record
// cut short, or with a look of another size, is no read: the base, as an error.
TEST(Leitura, RegistroVoltaComoFoi) {
  LEITURA l;
  l.r = base();
  l.r.veredito = VEREDITO::VERIFICADO;
  l.r.carga = "4242";
  l.grupos = {{true, 0.5, 0.25}, {false, -0.75, 1}};
  l.sincronizada = true;
  l.origem = PONTO2(10.5, 20.25);
  l.alvo = PONTO2(-1, 3);
  l.foto = std::make_shared<EVIDENCIA>();
  l.foto->marcas = {{1, 2, TRACO::FRACO}};
  l.foto->corrigidos = {4};
  l.feicao.assign(9 * LADOFEICAO * LADOFEICAO, 7);
  TAREFAFEITA d;
  d.fim = FIM::OK;
  d.ok = true;
  d.dados = registro(l);
  const LEITURA v = recebe(d, RESULTADO());
  EXPECT_EQ(registro(v), d.dados);
  ASSERT_EQ(v.grupos.size(), 2u);
  EXPECT_EQ(v.grupos[1].coef, -0.75);
  EXPECT_EQ(v.alvo.c, 3);
  ASSERT_TRUE(v.foto);
  EXPECT_EQ(v.foto->marcas[0].traco, TRACO::FRACO);
  EXPECT_EQ(v.feicao, l.feicao);
  const auto perdida = [&](const std::string& dados) {
    TAREFAFEITA t = d;
    t.dados = dados;
    const LEITURA x = recebe(t, base());
    return x.r.veredito == VEREDITO::ERRO && x.r.motivo == MOTIVO::PERDIDO && !x.foto &&
           x.grupos.empty() && x.feicao.empty();
  };
  EXPECT_FALSE(perdida(d.dados));
  for (size_t n = 0; n < d.dados.size(); n += 97) EXPECT_TRUE(perdida(d.dados.substr(0, n))) << n;
  l.feicao.pop_back();
  EXPECT_TRUE(perdida(registro(l)));
}

// How the read's child ended, as the record tells it.
struct FIMDALEITURA {
  const char* nome;
  std::function<IMAGEMLIDA(RESULTADO&)> imagem;
  VEREDITO veredito;
  MOTIVO motivo;
};

class Fins : public ::testing::TestWithParam<FIMDALEITURA> {};

TEST_P(Fins, ORegistroDizComoAcabou) {
  const LEITURA l = leumavez(PEDIDOLEITURA(), base(), GetParam().imagem);
  EXPECT_EQ(l.r.veredito, GetParam().veredito);
  EXPECT_EQ(l.r.motivo, GetParam().motivo) << textodomotivo(l.r.motivo);
  EXPECT_EQ(l.r.arquivo, "page.png");
  EXPECT_EQ(l.r.pagina, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Leitura, Fins,
    ::testing::Values(
        // The maker found no page: its reason stands, and no phase ran.
        FIMDALEITURA{"SemImagem",
                     [](RESULTADO& r) {
                       r.veredito = VEREDITO::SEMMARCA;
                       r.motivo = MOTIVO::SEMPAGINA;
                       return IMAGEMLIDA{};
                     },
                     VEREDITO::SEMMARCA, MOTIVO::SEMPAGINA},
        // A fatal report before the first phase ended: "no mark" at the dots.
        FIMDALEITURA{"RelatoFatal",
                     [](RESULTADO&) -> IMAGEMLIDA { aborta("Erro: de teste", ""); },
                     VEREDITO::SEMMARCA, MOTIVO::PEQUENA},
        // A crash (an abort: the sanitizers turn a segmentation fault into an exit of their
        // own): an error, nothing known of a mark.
        FIMDALEITURA{"Queda", [](RESULTADO&) -> IMAGEMLIDA { std::abort(); }, VEREDITO::ERRO,
                     MOTIVO::QUEDA},
        // A blank page: no pattern of dots.
        FIMDALEITURA{"PaginaEmBranco",
                     [](RESULTADO&) { return IMAGEMLIDA{IMGGRY(2200, 1700, 245), 200}; },
                     VEREDITO::SEMMARCA, MOTIVO::SEMPADRAO}),
    [](const ::testing::TestParamInfo<FIMDALEITURA>& i) { return std::string(i.param.nome); });

}  // namespace
