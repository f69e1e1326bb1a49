// A record described once crosses from a child as it went, through the one list of its fields;
// bytes that are not exactly one record are refused whole, the target left as it was.
#include "isolation/campos.h"

#include <gtest/gtest.h>

#include <limits>

#include "isolation/fitaimagem.h"

namespace {

enum class COR { VERDE, AZUL, QUANTOS };
enum class NIVEL { BAIXO = 1, PRIMEIRO = BAIXO, ALTO, QUANTOS };

struct PAR {  // crosses in its memory layout
  int l = 0;
  double c = 0;
};

struct FOLHA {
  std::string nome;
  COR cor = COR::VERDE;
};

template <class F, class R>
CAMPOSDE<R, FOLHA> campos(F& f, R& x) {
  f(x.nome, x.cor);
}

struct REGISTRO {
  int n = 0;
  NIVEL nivel = NIVEL::BAIXO;
  std::string texto;
  std::vector<PAR> pares;
  std::vector<FOLHA> folhas;
  std::shared_ptr<FOLHA> talvez, nenhuma;
  IMGBIN bits;
  IMGGRY cinza;
  IMGCOR cor;
  std::vector<uint8_t> bytes;
};

template <class F, class R>
CAMPOSDE<R, REGISTRO> campos(F& f, R& x) {
  f(x.n, x.nivel, x.texto, x.pares, x.folhas);
  f.exige(x.folhas.size() <= 3);
  f(x.talvez, x.nenhuma, x.bits, x.cinza, x.cor, x.bytes);
}

REGISTRO cheio() {
  REGISTRO r;
  r.n = -7;
  r.nivel = NIVEL::ALTO;
  r.texto = std::string("a\0b\n", 4);
  r.pares = {{1, 2.5}, {-3, 1e300}};
  r.folhas = {{"x", COR::AZUL}, {"", COR::VERDE}, {"zz", COR::AZUL}};
  r.talvez = std::make_shared<FOLHA>(FOLHA{"opcional", COR::AZUL});
  r.bits = IMGBIN(3, 13, true);
  r.bits.poe(2, 12, false);
  r.cinza = IMGGRY(2, 3, 77);
  r.cinza.lin[1][2] = 5;
  r.cor = IMGCOR(1, 2);
  r.bytes = {0, 255, 9};
  return r;
}

TEST(Campos, VoltaComoFoi) {
  const REGISTRO r = cheio();
  const std::string s = empacota(r);
  REGISTRO l;
  ASSERT_TRUE(desempacota(s, l));
  EXPECT_EQ(empacota(l), s);
  EXPECT_EQ(l.texto, r.texto);
  EXPECT_EQ(l.nivel, NIVEL::ALTO);
  ASSERT_EQ(l.pares.size(), 2u);
  EXPECT_EQ(l.pares[1].c, 1e300);
  ASSERT_EQ(l.folhas.size(), 3u);
  EXPECT_EQ(l.folhas[2].nome, "zz");
  EXPECT_EQ(l.folhas[2].cor, COR::AZUL);
  ASSERT_TRUE(l.talvez);
  EXPECT_EQ(l.talvez->nome, "opcional");
  EXPECT_FALSE(l.nenhuma);
  EXPECT_FALSE(l.bits.pega(2, 12));
  EXPECT_TRUE(l.bits.pega(2, 11));
  EXPECT_EQ(l.cinza.lin[1][2], 5);
  EXPECT_EQ(l.bytes, r.bytes);
}

// Every shorter record, and one with a byte over, is refused; what was in the target stays.
TEST(Campos, RegistroIncompletoRecusadoEAlvoIntacto) {
  const std::string s = empacota(cheio());
  REGISTRO antes;
  antes.n = 42;
  antes.folhas = {{"antes", COR::AZUL}};
  const std::string era = empacota(antes);
  for (size_t n = 0; n < s.size(); n++) {
    REGISTRO x = antes;
    ASSERT_FALSE(desempacota(s.substr(0, n), x)) << n;
    ASSERT_EQ(empacota(x), era) << n;
  }
  REGISTRO x = antes;
  EXPECT_FALSE(desempacota(s + "!", x));
  EXPECT_EQ(empacota(x), era);
}

// An enum comes back only as one of its values: [PRIMEIRO, QUANTOS), PRIMEIRO 0 unless named.
TEST(Campos, EnumSoDentroDaFaixa) {
  struct CASO {
    int32_t v;
    bool cor, nivel;
  };
  const CASO casos[] = {{-1, false, false}, {0, true, false}, {1, true, true},
                        {2, false, true},   {3, false, false}, {1 << 20, false, false}};
  for (const CASO& c : casos) {
    const std::string s = empacota(c.v);
    COR cor = COR::AZUL;
    NIVEL nivel = NIVEL::ALTO;
    EXPECT_EQ(desempacota(s, cor), c.cor) << c.v;
    EXPECT_EQ(desempacota(s, nivel), c.nivel) << c.v;
    EXPECT_EQ(static_cast<int>(cor), c.cor ? c.v : 1) << c.v;
    EXPECT_EQ(static_cast<int>(nivel), c.nivel ? c.v : 2) << c.v;
  }
  // Inside a record too: the whole record is refused.
  REGISTRO r = cheio();
  r.folhas[1].cor = COR::QUANTOS;
  REGISTRO x;
  EXPECT_FALSE(desempacota(empacota(r), x));
  r = cheio();
  r.nivel = static_cast<NIVEL>(0);
  EXPECT_FALSE(desempacota(empacota(r), x));
}

// A count the bytes left cannot hold is refused before anything is made, and a record's own
// check refuses it whole.
TEST(Campos, ContagemOuChecagemRecusada) {
  std::vector<PAR> pares;
  for (uint64_t n : {uint64_t(1) << 60, std::numeric_limits<uint64_t>::max(), uint64_t(2)}) {
    const std::string s = FITA().poe(n).poe(PAR{}).bytes();
    EXPECT_FALSE(desempacota(s, pares)) << n;
  }
  std::vector<FOLHA> folhas;
  EXPECT_FALSE(desempacota(FITA().poe(uint64_t(1) << 40).bytes(), folhas));
  REGISTRO r = cheio();
  r.folhas.push_back({"quarta", COR::VERDE});
  REGISTRO x;
  EXPECT_FALSE(desempacota(empacota(r), x));
  EXPECT_TRUE(x.folhas.empty());
}

// Images are refused when their bytes are not exactly their pixels.
TEST(Campos, ImagemComBytesErradosRecusada) {
  IMGGRY g(2, 2, 1);
  struct CASO {
    int nl, nc;
    size_t bytes;
  };
  const CASO casos[] = {{2, 2, 3}, {2, 2, 5}, {-1, 2, 0}, {0, 0, 1}, {1 << 30, 1 << 30, 4}};
  for (const CASO& c : casos) {
    const std::string s = FITA().poe(c.nl).poe(c.nc).poe(std::string(c.bytes, 'x')).bytes();
    EXPECT_FALSE(desempacota(s, g)) << c.nl << "x" << c.nc;
    EXPECT_EQ(g.nl(), 2);
  }
  IMGBIN b(1, 9);
  EXPECT_FALSE(desempacota(FITA().poe(1).poe(9).poe(std::string(1, 'x')).bytes(), b));
  EXPECT_TRUE(desempacota(FITA().poe(1).poe(9).poe(std::string(2, 'x')).bytes(), b));
}

// A table of names covers an enum's values, in order, or the build says so.
struct NOME {
  NIVEL nivel;
  const char* nome;
};
constexpr const char* CORES[] = {"green", "blue"};
constexpr const char* FALTA[] = {"green"};
constexpr NOME NIVEIS[] = {{NIVEL::BAIXO, "low"}, {NIVEL::ALTO, "high"}};
constexpr NOME TROCADOS[] = {{NIVEL::ALTO, "high"}, {NIVEL::BAIXO, "low"}};
static_assert(cobre<COR>(CORES), "");
static_assert(!cobre<COR>(FALTA), "");
static_assert(cobre(NIVEIS, &NOME::nivel), "");
static_assert(!cobre(TROCADOS, &NOME::nivel), "");
static_assert(quantosde<NIVEL>() == 2 && primeirode<NIVEL>() == 1, "");

}  // namespace
