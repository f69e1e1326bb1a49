// The statistic that tells one copy's mark from two copies' combined (ledger/mistura.h), on
// synthetic groups: each group's soft value the shares of the copies' bits, plus noise.
#include "ledger/mistura.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <set>

#include "documento/ledger/chavedeteste.h"
#include "documento/postgres_teste.h"
#include "frame/perfis.h"

namespace {

// Candidates: n keyed copies' frames at the usual profile.
std::vector<std::vector<bool>> quadros(int n, uint64_t primeiro = 1000003) {
  SELO s;
  s.prova = PROVA::MAC;
  s.chave.assign(32, 'k');
  std::vector<std::vector<bool>> q;
  for (int i = 0; i < n; i++)
    q.push_back(quadrodacopia(primeiro + 7919 * i, perfildoc(200).bytes, s));
  return q;
}

// The groups read from copies in shares: y = m * sum(share * x) + noise, clipped to a
// correlation's range. trechos: each group read whole from one copy, drawn by its share, rather
// than from all at once (a page joined from parts, whose groups each lie in one).
std::vector<LEITURAGRUPO> le(const std::vector<std::vector<bool>>& q,
                             const std::vector<std::pair<int, double>>& partes, double ruido,
                             unsigned semente, bool trechos = false) {
  std::mt19937 g(semente);
  std::normal_distribution<double> normal(0, ruido);
  std::uniform_real_distribution<double> u(0, 1);
  const size_t n = q[0].size();
  std::vector<LEITURAGRUPO> r(n);
  for (size_t k = 0; k < n; k++) {
    double y = 0;
    if (trechos) {
      const double sorte = u(g);
      double ate = 0;
      for (size_t j = 0; j < partes.size(); j++) {
        ate += partes[j].second;
        if (sorte < ate || j + 1 == partes.size()) {
          y = q[partes[j].first][k] ? 0.5 : -0.5;
          break;
        }
      }
    } else {
      for (const auto& [i, w] : partes) y += 0.5 * w * (q[i][k] ? 1 : -1);
    }
    y = std::clamp(y + normal(g), -1.0, 1.0);
    r[k].bit = y > 0;
    r[k].coef = std::fabs(y);
  }
  return r;
}

struct CASO {
  const char* nome;
  std::vector<std::pair<int, double>> partes;  // (candidate, share)
  bool trechos;
  MISTURA esperada;
  int a, b;  // the candidates named (-1 for none)
};

class Mistura : public ::testing::TestWithParam<CASO> {};

TEST_P(Mistura, NomeiaOQueAPaginaCarrega) {
  const CASO& c = GetParam();
  const auto q = quadros(12);
  for (unsigned semente = 1; semente <= 5; semente++) {
    const PESOMISTURA p = pesamistura(le(q, c.partes, 0.25, semente, c.trechos), q);
    SCOPED_TRACE(std::string(c.nome) + ", seed " + std::to_string(semente) +
                 ": ta " + std::to_string(p.ta) + ", tb " + std::to_string(p.tb) + ", tc " +
                 std::to_string(p.tc) + ", bound " + std::to_string(p.limiar));
    EXPECT_EQ(p.mistura, c.esperada);
    if (c.a >= 0) {
      EXPECT_EQ(p.a, c.a);
    }
    if (c.b >= 0) {
      EXPECT_EQ(p.b, c.b);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Mistura,
    ::testing::Values(CASO{"single copy", {{3, 1.0}}, false, MISTURA::UMA, 3, -1},
                      CASO{"single copy, faint", {{3, 0.3}}, false, MISTURA::UMA, 3, -1},
                      // 50/50: either may come first.
                      CASO{"averaged", {{2, 0.5}, {7, 0.5}}, false, MISTURA::PAR, -2, -2},
                      CASO{"70/30", {{2, 0.7}, {7, 0.3}}, false, MISTURA::PAR, 2, 7},
                      CASO{"30/70", {{2, 0.3}, {7, 0.7}}, false, MISTURA::PAR, 7, 2},
                      CASO{"split", {{4, 0.5}, {9, 0.5}}, true, MISTURA::PAR, -2, -2},
                      CASO{"three copies", {{1, 0.34}, {5, 0.33}, {8, 0.33}}, false,
                           MISTURA::VARIAS, -2, -2},
                      CASO{"noise", {}, false, MISTURA::NENHUMA, -1, -1}),
    [](const ::testing::TestParamInfo<CASO>& i) {
      std::string s;
      for (const char* p = i.param.nome; *p; p++)
        if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
      return s;
    });

// The averaged and split cases name the two copies whose marks are there, in either order.
TEST(MisturaPar, NomeiaAsDuasCopiasDaMedia) {
  const auto q = quadros(12);
  const PESOMISTURA p = pesamistura(le(q, {{2, 0.5}, {7, 0.5}}, 0.25, 9), q);
  ASSERT_EQ(p.mistura, MISTURA::PAR);
  EXPECT_EQ(std::min(p.a, p.b), 2);
  EXPECT_EQ(std::max(p.a, p.b), 7);
  EXPECT_NEAR(p.parteb, 0.5, 0.1);
}

// A verified read names its copy: the pair is looked for beside it, and a 70/30 blend read as
// its larger share still shows the smaller.
TEST(MisturaPar, AoLadoDaCopiaVerificada) {
  const auto q = quadros(12);
  const PESOMISTURA p = pesamistura(le(q, {{2, 0.7}, {7, 0.3}}, 0.25, 3), q, 2);
  ASSERT_EQ(p.mistura, MISTURA::PAR);
  EXPECT_EQ(p.a, 2);
  EXPECT_EQ(p.b, 7);
  EXPECT_NEAR(p.parteb, 0.3, 0.1);
  // Named as a copy whose mark is not there, the read is weighed as no mark.
  EXPECT_EQ(pesamistura(le(q, {{2, 1.0}}, 0.25, 3), q, 5).mistura, MISTURA::NENHUMA);
}

// The bound's premise: against a single copy's read, another copy's t is a standard normal's,
// whatever copies are drawn, so no second copy is named but with the chance the bound allows.
TEST(MisturaPar, NenhumParPorAcaso) {
  const auto q = quadros(30, 77);
  double soma = 0, soma2 = 0, maior = 0;
  int n = 0;
  for (unsigned semente = 1; semente <= 40; semente++) {
    const int a = static_cast<int>(semente % q.size());
    const std::vector<LEITURAGRUPO> g = le(q, {{a, 1.0}}, 0.3 + 0.01 * semente, semente);
    const PESOMISTURA p = pesamistura(g, q);
    EXPECT_EQ(p.mistura, MISTURA::UMA) << "seed " << semente << ": tb " << p.tb;
    EXPECT_EQ(p.a, a);
    maior = std::max(maior, p.tb);
    // Every other copy's t against the pair with the one read.
    for (int b = 0; b < static_cast<int>(q.size()); b++) {
      if (b == a) continue;
      const std::vector<std::vector<bool>> dois = {q[a], q[b]};
      const PESOMISTURA x = pesamistura(g, dois, 0);
      soma += x.tb, soma2 += x.tb * x.tb, n++;
    }
  }
  // With one other candidate its t is the one reported, of either sign: centred on 0, spread 1.
  const double media = soma / n, dp = std::sqrt(soma2 / n - media * media);
  EXPECT_NEAR(media, 0, 0.15);
  EXPECT_NEAR(dp, 1, 0.15);
  EXPECT_LT(maior, limiardamistura(30 * 29 / 2 + 30));
}

// A read of another size (another profile's frame) is weighed against no candidate.
TEST(MisturaPar, OutroTamanhoNadaPesa) {
  const auto q = quadros(4);
  std::vector<LEITURAGRUPO> g = le(q, {{1, 1.0}}, 0.2, 1);
  g.resize(g.size() - 8);
  EXPECT_EQ(pesamistura(g, q).mistura, MISTURA::NENHUMA);
  EXPECT_EQ(pesamistura({}, q).mistura, MISTURA::NENHUMA);
}

// The bar keeps a standard normal's chance past it, over all the tests, within the bound.
TEST(MisturaPar, LimiarCresceComOsTestes) {
  for (double testes : {1.0, 6.0, 5050.0, 1e6}) {
    const double t = limiardamistura(testes);
    EXPECT_LE(testes * 0.5 * std::erfc(t / std::sqrt(2.0)), ALFAMISTURA / 2 * 1.0001) << testes;
  }
  EXPECT_GT(limiardamistura(5050), limiardamistura(6));
}

// What the ledger's copies say of a page, on each kind of ledger: the copies of the layout read,
// framed as issued, weighed against its groups, and the parts that verified.
class Misturador : public NASBASES {
 protected:
  void SetUp() override {
    NASBASES::SetUp();
    if (IsSkipped()) return;
    livro_ = livrolacrado(onde_, true);
    CHAVE k;
    k.bytes.assign(BYTESCHAVE, static_cast<uint8_t>('k'));
    chave_ = autoriadachave(k);
    DOCUMENTOLIVRO d;
    d.sha256 = "m";
    d.nome = "m.pdf";
    d.paginas = 1;
    d.leiaute = "key " + chave_.impressao;
    d.semente = chave_.semente;
    d.prova = "mac";
    const std::string doc = livro_->documento(d);
    for (const char* nome : {"Ana", "Bo", "Cy"}) {
      DESTINATARIO p;
      p.nome = nome;
      const uint64_t s = livro_->reserva(doc, p, [](uint64_t) { return "c.pdf"; });
      livro_->emite(s, "c.pdf", std::string("file-") + nome, 1);
      serials_.push_back(s);
      quadros_.push_back(quadrodacopia(s, perfildoc(200).bytes, chave_.selo));
    }
  }
  // A read of the layout the copies were issued with.
  RESULTADO leitura(VEREDITO v, uint64_t serial = 0) const {
    RESULTADO r;
    r.veredito = v;
    r.especie = ESPECIE::NUMERO;
    r.carga = std::to_string(serial);
    r.prova = PROVA::MAC;
    r.semente = chave_.semente;
    r.dpi = 200;
    return r;
  }
  std::unique_ptr<LIVRO> livro_;
  AUTORIA chave_;
  std::vector<uint64_t> serials_;
  std::vector<std::vector<bool>> quadros_;
};

TEST_P(Misturador, NomeiaAsDuasCopiasOuNenhuma) {
  const uint64_t ana = serials_[0], bo = serials_[1];
  const std::string fora = "123456789";  // a payload this ledger did not issue
  struct CASO {
    const char* nome;
    VEREDITO veredito;
    int verificada;  // the copy a verified read names, -1 for none
    std::vector<std::pair<int, double>> partes;
    std::vector<std::string> cargas;  // the parts that verified
    ATRIBUICAO esperada;              // NENHUMA: the answer left as it was
    uint64_t copia, outra;
  };
  const CASO casos[] = {
      {"averaged, verified as neither", VEREDITO::NAOVERIFICADO, -1, {{0, 0.5}, {1, 0.5}}, {},
       ATRIBUICAO::COMBINADAS, 0, 0},
      {"70/30, verified as the larger share", VEREDITO::VERIFICADO, 0, {{0, 0.7}, {1, 0.3}}, {},
       ATRIBUICAO::COMBINADAS, ana, bo},
      {"one copy alone", VEREDITO::VERIFICADO, 0, {{0, 1.0}}, {}, ATRIBUICAO::NENHUMA, 0, 0},
      {"three copies", VEREDITO::NAOVERIFICADO, -1, {{0, 0.34}, {1, 0.33}, {2, 0.33}}, {},
       ATRIBUICAO::MISTURADAS, 0, 0},
      {"halves of two copies", VEREDITO::NAOVERIFICADO, -1, {}, {std::to_string(ana),
       std::to_string(bo)}, ATRIBUICAO::COMBINADAS, ana, bo},
      {"a half of a copy and a half of no copy", VEREDITO::NAOVERIFICADO, -1, {},
       {std::to_string(ana), fora}, ATRIBUICAO::MISTURADAS, 0, 0},
      {"one half verified, groups of no mark", VEREDITO::NAOVERIFICADO, -1, {},
       {std::to_string(ana)}, ATRIBUICAO::NENHUMA, 0, 0},
  };
  MISTURADOR m(*livro_, {chave_, AUTORIA()});
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nome);
    const RESULTADO r = leitura(c.veredito, c.verificada >= 0 ? serials_[c.verificada] : 0);
    const std::vector<LEITURAGRUPO> g = le(quadros_, c.partes, 0.25, 11);
    CONSULTA k;
    m.julga(k, r, g, c.cargas);
    EXPECT_EQ(k.atribuicao, c.esperada) << codigodaatribuicao(k.atribuicao);
    if (c.esperada != ATRIBUICAO::COMBINADAS) continue;
    EXPECT_EQ(std::set<uint64_t>({k.copia.serial, k.outra.serial}), std::set<uint64_t>({ana, bo}));
    if (c.copia) EXPECT_EQ(k.copia.serial, c.copia);
    if (c.outra) EXPECT_EQ(k.outra.serial, c.outra);
    EXPECT_EQ(k.outra.destinatario, k.outra.serial == ana ? "Ana" : "Bo");
  }
  // Read with another layout, the groups are weighed against no copy.
  RESULTADO outra = leitura(VEREDITO::NAOVERIFICADO);
  outra.semente = chave_.semente + 1;
  CONSULTA k;
  m.julga(k, outra, le(quadros_, {{0, 0.5}, {1, 0.5}}, 0.25, 11), {});
  EXPECT_EQ(k.atribuicao, ATRIBUICAO::NENHUMA);
}

INSTANTIATE_TEST_SUITE_P(Bases, Misturador, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

}  // namespace
