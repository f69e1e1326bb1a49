// The ledger's verdicts, asked as verify asks them: which copy a read names and whether its mark
// is attributed to it, the copy a file itself is, and the layouts a ledger's pages are read
// with. Looks and reads are made up here: the printed road is tests/documento/commands.
#include "ledger/atribuicao.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/ledger/chavedeteste.h"
#include "documento/ledger/esquemaum.h"
#include "documento/postgres_teste.h"
#include "files/erroarquivo.h"
#include "ledger/palavrasdaatribuicao.h"
#include "reading/feicao.h"

namespace {

// A page's look of random darknesses, and a look read of it: the page's cells at the middle of
// the read's grid, the rest off the image.
std::vector<uint8_t> aleatoria(unsigned semente) {
  std::mt19937 g(semente);
  std::vector<uint8_t> f(LADOFEICAO * LADOFEICAO);
  for (uint8_t& x : f) x = static_cast<uint8_t>(g() % 200);
  return f;
}
std::vector<uint8_t> lidade(const std::vector<uint8_t>& pagina) {
  const int lado = 3 * LADOFEICAO;
  std::vector<uint8_t> l(static_cast<size_t>(lado) * lado, FORADAFEICAO);
  if (pagina.empty()) return l;
  for (int a = 0; a < LADOFEICAO; a++)
    for (int b = 0; b < LADOFEICAO; b++)
      l[static_cast<size_t>(a + LADOFEICAO) * lado + b + LADOFEICAO] = pagina[a * LADOFEICAO + b];
  return l;
}

// A verified read of serial's number, made with a key of seed semente.
RESULTADO comchave(uint64_t serial, int semente) {
  RESULTADO r;
  r.veredito = VEREDITO::VERIFICADO;
  r.especie = ESPECIE::NUMERO;
  r.carga = std::to_string(serial);
  r.prova = PROVA::MAC;
  r.semente = semente;
  return r;
}

AUTORIA chavemac(char byte) {
  CHAVE k;
  k.bytes.assign(BYTESCHAVE, static_cast<uint8_t>(byte));
  return autoriadachave(k);
}

class Atribuidor : public NASBASES {
 protected:
  void SetUp() override {
    NASBASES::SetUp();
    if (IsSkipped()) return;
    livro_ = livrolacrado(onde_, true);
    chave_ = chavemac('k');
    antiga_ = chavemac('v');
    // Keyed, its pages' looks not kept (issued by an earlier morvia-doc).
    semfeicoes_ = copia("k", "key " + chave_.impressao, chave_.semente, "mac");
    // Unkeyed.
    semchave_ = copia("s", "seed 7", 7, "none");
    // Keyed, each page's look kept.
    comfeicoes_ = copia("p", "key " + chave_.impressao, chave_.semente, "mac");
    livro_->poefeicao(documento_, 1, textodafeicao(aleatoria(1)));
    livro_->poefeicao(documento_, 2, textodafeicao(aleatoria(2)));
    livro_->poeidarquivo(comfeicoes_, "id-p");
    // Keyed, issued into a ledger of the first schema: its key known by fingerprint alone.
    esquemaum_ = copia("v", "key " + antiga_.impressao, 0, "");
    conexaode(onde_, false)->consulta(
        "UPDATE morvia_documents SET seed = NULL, proof = NULL, seal = NULL WHERE sha256 = 'v'");
    conexaode(onde_, false)->consulta("UPDATE morvia_copies SET seal = NULL WHERE serial = $1",
                                      {std::to_string(esquemaum_)});
    // Brought up, then sealed by ledger check --seal.
    livro_->lacrasemselo();
  }
  // A copy of a new document, issued; its serial.
  uint64_t copia(const std::string& sha256, const std::string& leiaute, int semente,
                 const std::string& prova) {
    DOCUMENTOLIVRO d;
    d.sha256 = sha256;
    d.nome = sha256 + ".pdf";
    d.paginas = 2;
    d.leiaute = leiaute;
    d.semente = semente;
    d.prova = prova;
    documento_ = livro_->documento(d);
    DESTINATARIO p;
    p.nome = "Ana";
    const uint64_t s = livro_->reserva(documento_, p, [](uint64_t) { return "c.pdf"; });
    livro_->emite(s, "c.pdf", "file-" + sha256, 2);
    return s;
  }
  std::unique_ptr<LIVRO> livro_;
  AUTORIA chave_, antiga_;
  std::string documento_;
  uint64_t semfeicoes_ = 0, semchave_ = 0, comfeicoes_ = 0, esquemaum_ = 0;
};

TEST_P(Atribuidor, VereditoDeCadaLeitura) {
  enum FEICAO { NENHUMA, PAGINA1, PAGINA2, OUTRA, FORA };
  struct CASO {
    const char* nome;
    uint64_t serial;  // 0: a payload no copy carries
    PROVA prova;
    int semente;
    FEICAO feicao;
    ATRIBUICAO esperada;
    int paginadoc;
    VEREDITO veredito = VEREDITO::VERIFICADO;
    ESPECIE especie = ESPECIE::NUMERO;
  };
  const int K = chave_.semente;
  const CASO casos[] = {
      {"keyed, made with its key", semfeicoes_, PROVA::MAC, K, PAGINA1, ATRIBUICAO::ATRIBUIDA, 0},
      {"keyed, a plain mark of its seed", semfeicoes_, PROVA::CRC, K, NENHUMA,
       ATRIBUICAO::OUTRACHAVE, 0},
      {"keyed, another key's layout", semfeicoes_, PROVA::MAC, K + 1, NENHUMA,
       ATRIBUICAO::OUTRACHAVE, 0},
      {"unkeyed", semchave_, PROVA::CRC, 7, NENHUMA, ATRIBUICAO::SEMCHAVE, 0},
      {"unkeyed, another seed", semchave_, PROVA::CRC, 9, NENHUMA, ATRIBUICAO::OUTRACHAVE, 0},
      {"on its first page", comfeicoes_, PROVA::MAC, K, PAGINA1, ATRIBUICAO::ATRIBUIDA, 1},
      {"on its second page", comfeicoes_, PROVA::MAC, K, PAGINA2, ATRIBUICAO::ATRIBUIDA, 2},
      {"on a foreign page", comfeicoes_, PROVA::MAC, K, OUTRA, ATRIBUICAO::PAGINAALHEIA, 0},
      {"no look to compare", comfeicoes_, PROVA::MAC, K, NENHUMA, ATRIBUICAO::NAOCONFERIDA, 0},
      {"a look off the image", comfeicoes_, PROVA::MAC, K, FORA, ATRIBUICAO::NAOCONFERIDA, 0},
      {"first schema, the key at hand", esquemaum_, PROVA::MAC, antiga_.semente, NENHUMA,
       ATRIBUICAO::ATRIBUIDA, 0},
      {"first schema, another key", esquemaum_, PROVA::MAC, K, NENHUMA, ATRIBUICAO::OUTRACHAVE,
       0},
      {"not issued", 0, PROVA::MAC, K, NENHUMA, ATRIBUICAO::NAOEMITIDA, 0},
      {"a text payload", comfeicoes_, PROVA::MAC, K, PAGINA1, ATRIBUICAO::NAOEMITIDA, 0,
       VEREDITO::VERIFICADO, ESPECIE::TEXTO},
      {"not verified", comfeicoes_, PROVA::MAC, K, PAGINA1, ATRIBUICAO::NENHUMA, 0,
       VEREDITO::NAOVERIFICADO},
  };
  ATRIBUIDOR a(*livro_, {chave_, antiga_, AUTORIA()});
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.nome);
    RESULTADO r;
    r.veredito = k.veredito;
    r.especie = k.especie;
    r.carga = std::to_string(k.serial);
    r.prova = k.prova;
    r.semente = k.semente;
    const std::vector<uint8_t> feicao = k.feicao == NENHUMA   ? std::vector<uint8_t>()
                                        : k.feicao == PAGINA1 ? lidade(aleatoria(1))
                                        : k.feicao == PAGINA2 ? lidade(aleatoria(2))
                                        : k.feicao == OUTRA   ? lidade(aleatoria(3))
                                                              : lidade({});
    CONSULTA c;
    a.consulta(c, r, feicao);
    EXPECT_EQ(c.atribuicao, k.esperada) << codigodaatribuicao(c.atribuicao);
    EXPECT_EQ(c.feita, k.veredito == VEREDITO::VERIFICADO);
    const bool achada = k.serial != 0 && k.especie == ESPECIE::NUMERO && c.feita;
    EXPECT_EQ(c.achada, achada);
    if (achada) {
      EXPECT_EQ(c.copia.serial, k.serial);
    }
    EXPECT_EQ(c.paginadoc, k.paginadoc);
    EXPECT_EQ(c.comparada, k.feicao != NENHUMA && k.feicao != FORA && c.achada &&
                               k.serial == comfeicoes_);
  }
}

// The copy a file itself is, whatever its pages say: by its bytes, or by the document ID issue
// gave it once the bytes changed; nothing without a digest to look up.
TEST_P(Atribuidor, ArquivoDaCopia) {
  struct CASO {
    const char* nome;
    std::string sha256, id;
    ARQUIVODACOPIA esperado;
    uint64_t serial;
  };
  const CASO casos[] = {
      {"the bytes issued", "file-k", "", ARQUIVODACOPIA::IGUAL, semfeicoes_},
      {"the bytes issued, another ID", "file-p", "id-x", ARQUIVODACOPIA::IGUAL, comfeicoes_},
      {"changed, its ID kept", "file-changed", "id-p", ARQUIVODACOPIA::ALTERADO, comfeicoes_},
      {"another file", "file-other", "id-x", ARQUIVODACOPIA::NENHUM, 0},
      {"no digest", "", "id-p", ARQUIVODACOPIA::NENHUM, 0},
  };
  ATRIBUIDOR a(*livro_, {AUTORIA()});
  int indice = 0;
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.nome);
    RESULTADO r;
    r.veredito = VEREDITO::SEMMARCA;
    CONSULTA c;
    a.consulta(c, r, {}, ORIGEM{indice++, k.sha256, k.id});
    EXPECT_EQ(c.arquivo, k.esperado);
    EXPECT_EQ(c.copiadoarquivo.serial, k.serial);
    EXPECT_FALSE(c.feita);
  }
}

// The layouts a ledger's pages are read with: the one given first, then each document's (keyed
// ones with the key at hand that makes them), then the plain one; each once; a key not at hand
// named by its fingerprint.
TEST_P(Atribuidor, LeiautesDoLivro) {
  unsetenv("MORVIA_KEY");
  auto conexao = conexaode(onde_, false);
  // Registered in this order: the list follows it.
  conexao->consulta("UPDATE morvia_documents SET registered = '2026-01-0' || CASE sha256 WHEN 'k' "
                    "THEN '1' WHEN 's' THEN '2' WHEN 'p' THEN '3' ELSE '4' END || 'T00:00:00Z'");
  const AUTORIA semente9 = [] {
    AUTORIA a;
    a.semente = 9;
    return a;
  }();
  struct CASO {
    const char* nome;
    const AUTORIA* dada;
    std::vector<int> sementes;  // of the layouts, in order
    std::vector<std::string> semchave;
  };
  const CASO casos[] = {
      {"no key at hand", nullptr, {7}, {chave_.impressao, antiga_.impressao}},
      {"the ledger's key given", &chave_, {chave_.semente, 7}, {antiga_.impressao}},
      {"another layout given", &semente9, {9, 7}, {chave_.impressao, antiga_.impressao}},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.nome);
    const LEIAUTESDOLIVRO l = leiautesdolivro(*livro_, onde_, k.dada);
    std::vector<int> sementes;
    for (const AUTORIA& a : l.autorias) sementes.push_back(a.semente);
    EXPECT_EQ(sementes, k.sementes);
    EXPECT_EQ(l.semchave, k.semchave);
    EXPECT_EQ(l.autorias.back().selo.prova, PROVA::CRC);
  }
  if (std::string(GetParam()) != "sqlite") return;
  // The key kept beside a SQLite ledger is at hand; one others may read is refused.
  std::string bytes = "MVDOCMAC" + std::string(BYTESCHAVE, 'k');
  escrevearquivo(onde_ + ".key", bytes);
  chmod((onde_ + ".key").c_str(), 0600);
  const LEIAUTESDOLIVRO l = leiautesdolivro(*livro_, onde_, nullptr);
  ASSERT_EQ(l.autorias.size(), 2u);
  EXPECT_EQ(l.autorias[0].impressao, chave_.impressao);
  EXPECT_EQ(l.autorias[0].selo.prova, PROVA::MAC);
  chmod((onde_ + ".key").c_str(), 0644);
  EXPECT_THROW(leiautesdolivro(*livro_, onde_, nullptr), ERROARQUIVO);
}

// A part's look as a read hands it back: the page's cells [a0, a0 + na) x [b0, b0 + nb), placed
// where the tiling puts them (up to a tile), the rest off the image.
std::vector<uint8_t> partede(const std::vector<uint8_t>& pagina, int a0, int b0, int na, int nb) {
  const int lado = 3 * LADOFEICAO, tile = LADOFEICAO / 2;
  std::vector<uint8_t> l(static_cast<size_t>(lado) * lado, FORADAFEICAO);
  for (int a = a0; a < a0 + na; a++)
    for (int b = b0; b < b0 + nb; b++)
      l[static_cast<size_t>(LADOFEICAO + a0 % tile + a - a0) * lado + LADOFEICAO + b0 % tile + b -
        b0] = pagina[a * LADOFEICAO + b];
  return l;
}

// A look as like the page's as a correlation of about 0.55: the page's darkness half drowned.
std::vector<uint8_t> turva(const std::vector<uint8_t>& pagina) {
  std::mt19937 g(11);
  std::vector<uint8_t> f(pagina.size());
  for (size_t k = 0; k < f.size(); k++) f[k] = static_cast<uint8_t>((pagina[k] + g() % 300) / 2);
  return f;
}

// Pages and parts compared with their document's pages: attributed only when one page matches
// clearly and better than every other; else the reason (a part too small or too plain, pages
// alike, no look), or a foreign page. A part attributed says where on its page it lies.
TEST_P(Atribuidor, PartesEPaginasComparadas) {
  // A document whose first two pages look the same, the third its own, the fourth blank.
  const uint64_t gemeas = copia("g", "key " + chave_.impressao, chave_.semente, "mac");
  livro_->poefeicao(documento_, 1, textodafeicao(aleatoria(1)));
  livro_->poefeicao(documento_, 2, textodafeicao(aleatoria(1)));
  livro_->poefeicao(documento_, 3, textodafeicao(aleatoria(5)));
  livro_->poefeicao(documento_, 4, textodafeicao(std::vector<uint8_t>(LADOFEICAO * LADOFEICAO)));
  const std::vector<uint8_t> branca(LADOFEICAO * LADOFEICAO, 3);
  struct CASO {
    const char* nome;
    uint64_t serial;
    bool parte;
    std::vector<uint8_t> feicao;
    ATRIBUICAO esperada;
    SEMCOMPARACAO porque;
    int paginadoc;
    REGIAO regiao;  // of a part attributed
  };
  const CASO casos[] = {
      {"a whole page", comfeicoes_, false, lidade(aleatoria(2)), ATRIBUICAO::ATRIBUIDA,
       SEMCOMPARACAO::NENHUMA, 2, REGIAO()},
      {"its top half", comfeicoes_, true, partede(aleatoria(1), 0, 0, 32, 64),
       ATRIBUICAO::ATRIBUIDA, SEMCOMPARACAO::NENHUMA, 1, REGIAO{0, 0, 0.5, 1}},
      {"a middle band", comfeicoes_, true, partede(aleatoria(2), 20, 0, 24, 64),
       ATRIBUICAO::ATRIBUIDA, SEMCOMPARACAO::NENHUMA, 2, REGIAO{20 / 64.0, 0, 24 / 64.0, 1}},
      {"a square at the bottom right", comfeicoes_, true, partede(aleatoria(2), 40, 36, 22, 22),
       ATRIBUICAO::ATRIBUIDA, SEMCOMPARACAO::NENHUMA, 2,
       REGIAO{40 / 64.0, 36 / 64.0, 22 / 64.0, 22 / 64.0}},
      {"a part of another page", comfeicoes_, true, partede(aleatoria(3), 0, 0, 32, 64),
       ATRIBUICAO::PAGINAALHEIA, SEMCOMPARACAO::NENHUMA, 0, REGIAO()},
      {"a part like its page, not clearly", comfeicoes_, true,
       partede(turva(aleatoria(1)), 0, 0, 32, 64), ATRIBUICAO::NAOCONFERIDA,
       SEMCOMPARACAO::POUCA, 0, REGIAO()},
      {"a tiny part", comfeicoes_, true, partede(aleatoria(1), 10, 10, 10, 10),
       ATRIBUICAO::NAOCONFERIDA, SEMCOMPARACAO::POUCA, 0, REGIAO()},
      {"a blank part", comfeicoes_, true, partede(branca, 0, 0, 32, 64),
       ATRIBUICAO::NAOCONFERIDA, SEMCOMPARACAO::LISA, 0, REGIAO()},
      {"a part with no look", comfeicoes_, true, {}, ATRIBUICAO::NAOCONFERIDA,
       SEMCOMPARACAO::SEMFEICAO, 0, REGIAO()},
      {"a whole page with no look", comfeicoes_, false, {}, ATRIBUICAO::NAOCONFERIDA,
       SEMCOMPARACAO::SEMFEICAO, 0, REGIAO()},
      {"a blank page", gemeas, false, lidade(branca), ATRIBUICAO::NAOCONFERIDA,
       SEMCOMPARACAO::LISA, 0, REGIAO()},
      {"a page like two of its document's", gemeas, false, lidade(aleatoria(1)),
       ATRIBUICAO::NAOCONFERIDA, SEMCOMPARACAO::AMBIGUA, 0, REGIAO()},
      {"a part of one of two alike", gemeas, true, partede(aleatoria(1), 32, 0, 32, 64),
       ATRIBUICAO::NAOCONFERIDA, SEMCOMPARACAO::AMBIGUA, 0, REGIAO()},
      {"a part of the page unlike the others", gemeas, true, partede(aleatoria(5), 32, 0, 32, 64),
       ATRIBUICAO::ATRIBUIDA, SEMCOMPARACAO::NENHUMA, 3, REGIAO{0.5, 0, 0.5, 1}},
  };
  ATRIBUIDOR a(*livro_, {chave_, AUTORIA()});
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.nome);
    RESULTADO r = comchave(k.serial, chave_.semente);
    r.parte.lida = k.parte;
    CONSULTA c;
    a.consulta(c, r, k.feicao);
    EXPECT_EQ(c.atribuicao, k.esperada) << codigodaatribuicao(c.atribuicao);
    EXPECT_EQ(c.semcomparacao, k.porque);
    EXPECT_EQ(c.paginadoc, k.paginadoc);
    EXPECT_EQ(c.parte, k.parte);
    if (k.esperada != ATRIBUICAO::ATRIBUIDA) continue;
    EXPECT_NEAR(c.regiao.topo, k.regiao.topo, 1e-9);
    EXPECT_NEAR(c.regiao.esquerda, k.regiao.esquerda, 1e-9);
    EXPECT_NEAR(c.regiao.altura, k.regiao.altura, 1e-9);
    EXPECT_NEAR(c.regiao.largura, k.regiao.largura, 1e-9);
  }
}

// A pool of parts read together: each part's look, at the place its read found, is compared as
// a part's alone is; the pool names the pages its parts matched, and is not attributed when a
// part lies on a page of none, or no part could be compared.
TEST_P(Atribuidor, PoolDePartesComparadas) {
  const uint64_t tres = copia("t", "key " + chave_.impressao, chave_.semente, "mac");
  for (int k = 1; k <= 3; k++) livro_->poefeicao(documento_, k, textodafeicao(aleatoria(10 + k)));
  const std::vector<uint8_t> p1 = partede(aleatoria(11), 0, 0, 32, 64),
                             p3 = partede(aleatoria(13), 32, 0, 32, 64),
                             alheia = partede(aleatoria(99), 0, 0, 32, 64),
                             pequena = partede(aleatoria(12), 10, 10, 10, 10);
  struct CASO {
    const char* nome;
    std::vector<std::vector<uint8_t>> feicoes;
    ATRIBUICAO esperada;
    SEMCOMPARACAO porque;
    std::vector<int> paginas;  // paginadoc, then paginasdoc when more than one
    const char* palavras;      // {pagina}
  };
  const CASO casos[] = {
      {"parts of pages 3 and 1, one with no look", {p3, {}, p1}, ATRIBUICAO::ATRIBUIDA,
       SEMCOMPARACAO::NENHUMA, {1, 3}, ", its pages 1 and 3"},
      {"one part matched, one too small", {pequena, p3}, ATRIBUICAO::ATRIBUIDA,
       SEMCOMPARACAO::NENHUMA, {3}, ", its page 3, bottom half"},
      {"two parts of one page", {partede(aleatoria(13), 0, 0, 20, 64), p3},
       ATRIBUICAO::ATRIBUIDA, SEMCOMPARACAO::NENHUMA, {3}, ", its page 3"},
      {"a part of a foreign page among them", {p1, alheia}, ATRIBUICAO::PAGINAALHEIA,
       SEMCOMPARACAO::NENHUMA, {0}, ""},
      {"no part with a look", {{}, {}}, ATRIBUICAO::NAOCONFERIDA, SEMCOMPARACAO::SEMFEICAO, {0},
       ""},
      {"parts too small to compare", {pequena, pequena, {}}, ATRIBUICAO::NAOCONFERIDA,
       SEMCOMPARACAO::POUCA, {0}, ""},
  };
  ATRIBUIDOR a(*livro_, {chave_, AUTORIA()});
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.nome);
    const RESULTADO r = comchave(tres, chave_.semente);
    CONSULTA c;
    a.consultajuntas(c, r, k.feicoes);
    EXPECT_TRUE(c.achada);
    EXPECT_EQ(c.atribuicao, k.esperada) << codigodaatribuicao(c.atribuicao);
    EXPECT_EQ(c.semcomparacao, k.porque);
    EXPECT_EQ(c.paginadoc, k.paginas[0]);
    EXPECT_EQ(c.paginasdoc, k.paginas.size() > 1 ? k.paginas : std::vector<int>());
    EXPECT_EQ(preenche("{pagina}", c, [](const std::string& x) { return x; }), k.palavras);
  }
  // A pool whose mark was made with another key than its copy's is not compared at all.
  CONSULTA c;
  a.consultajuntas(c, comchave(tres, chave_.semente + 1), {p1});
  EXPECT_EQ(c.atribuicao, ATRIBUICAO::OUTRACHAVE);
  EXPECT_FALSE(c.comparada);
}

// Where a part lies, in words: by the side its middle lies towards, and by how much of the page
// it spans.
TEST(OndeNaPagina, PalavrasDaRegiao) {
  struct CASO {
    REGIAO r;
    const char* onde;
  };
  const CASO casos[] = {
      {{0, 0, 1, 1}, "the whole page"},
      {{0, 0, 0.5, 1}, "top half"},
      {{0.5, 0, 0.5, 1}, "bottom half"},
      {{0.66, 0, 0.34, 1}, "bottom third"},
      {{0.33, 0, 0.33, 1}, "middle third"},
      {{0, 0, 0.7, 1}, "top two thirds"},
      {{0.02, 0, 0.1, 1}, "a strip across the top"},
      {{0.85, 0, 0.1, 1}, "a strip across the bottom"},
      {{0, 0, 1, 0.5}, "left half"},
      {{0, 0.66, 1, 0.34}, "right third"},
      {{0, 0.9, 1, 0.1}, "a strip down the right"},
      {{0, 0, 0.5, 0.5}, "top left quarter"},
      {{0.5, 0.5, 0.5, 0.5}, "bottom right quarter"},
      {{0.3, 0.3, 0.35, 0.35}, "middle"},
      {{0.05, 0.7, 0.2, 0.25}, "top right corner"},
      {{0.4, 0, 0.2, 0.3}, "middle left"},
      {{0.7, 0.35, 0.3, 0.3}, "bottom centre"},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.onde);
    EXPECT_EQ(ondenapagina(k.r), k.onde);
  }
}

INSTANTIATE_TEST_SUITE_P(Bases, Atribuidor, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

}  // namespace
