// The ledger's seals: a row changed by hand, stripped of its document's pages, copied from
// another ledger or whose seal was blanked is not believed (busca says so, the attribution is
// not given) and ledger check names it; a copy row deleted or added is seen in its document's
// count; a ledger brought up from before seals is unsealed until ledger check --seal, which
// names each row it seals and then holds the ledger sealed whole; reads come back in the order
// recorded.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "documento/ledger/chavedeteste.h"
#include "documento/ledger/esquemaum.h"
#include "documento/postgres_teste.h"
#include "ledger/atribuicao.h"
#include "ledger/livro.h"

namespace {

class Selos : public NASBASES {
 protected:
  void SetUp() override {
    NASBASES::SetUp();
    if (IsSkipped()) return;
    livro_ = livrolacrado(onde_, true);
    EXPECT_TRUE(livro_->lacrainteiro());  // as issue begins a ledger
    documento_ = registra(*livro_);
    ana_ = emite(*livro_, "Ana");
    bruno_ = emite(*livro_, "Bruno");
  }
  static std::string registra(LIVRO& l) {
    DOCUMENTOLIVRO d;
    d.sha256 = std::string(64, 'a');
    d.nome = "pack.pdf";
    d.paginas = 2;
    d.leiaute = "seed 7";
    const std::string id = l.documento(d);
    l.poefeicao(id, 1, "look one");
    l.poefeicao(id, 2, "look two");
    return id;
  }
  static uint64_t emite(LIVRO& l, const std::string& nome) {
    DESTINATARIO p;
    p.nome = nome;
    p.colunas = {{"dept", "Board"}};
    const uint64_t s = l.reserva(std::string(64, 'a') + "/200/seed 7", p,
                                 [](uint64_t n) { return std::to_string(n) + ".pdf"; });
    l.emite(s, std::to_string(s) + ".pdf", std::string(64, 'f'), 2);
    l.poeidarquivo(s, "id-" + nome);
    return s;
  }
  // Another ledger on the same back end.
  std::string outro() {
    if (std::string(GetParam()) == "sqlite") return d_ / "outro.sqlite";
    std::string porque;
    return bancopostgres(porque);
  }
  std::unique_ptr<CONEXAO> conexao() { return conexaode(onde_, false); }
  // ledger check (with --seal when selar), given the ledger's key as a file.
  SAIDA confere(bool selar = false) {
    const std::string chave = d_ / "ledger-key";
    escrevearquivo(chave, "MVDOCMAC" + std::string(BYTESCHAVE, 'L'));
    chmod(chave.c_str(), 0600);
    std::vector<std::string> a = {"ledger", "check", "--ledger", onde_, "--key", chave};
    if (selar) a.push_back("--seal");
    return doc(a);
  }
  // The document's count of copies, as its row keeps it ("" when not kept).
  std::string contadas() {
    return conexao()->consulta("SELECT copies FROM morvia_documents")[0].coluna("copies");
  }
  // What an unkeyed mark of the serial is attributed as.
  ATRIBUICAO atribuicao(uint64_t serial) {
    RESULTADO r;
    r.veredito = VEREDITO::VERIFICADO;
    r.especie = ESPECIE::NUMERO;
    r.carga = std::to_string(serial);
    r.prova = PROVA::CRC;
    r.semente = 7;
    CONSULTA c;
    ATRIBUIDOR(*livro_, {AUTORIA()}).consulta(c, r, {});
    return c.atribuicao;
  }
  std::unique_ptr<LIVRO> livro_;
  std::string documento_;
  uint64_t ana_ = 0, bruno_ = 0;
};

// Issued and left alone: every seal holds, nothing to name.
TEST_P(Selos, LivroIntactoConfere) {
  COPIALIVRO c;
  ASSERT_TRUE(livro_->busca(ana_, c));
  EXPECT_EQ(c.selagem, SELAGEM::SELADA);
  EXPECT_EQ(c.idarquivo, "id-Ana");
  EXPECT_EQ(atribuicao(ana_), ATRIBUICAO::NAOCONFERIDA);  // past its seal, to its pages
  SELAGEM s = SELAGEM::SEMSELO;
  EXPECT_EQ(livro_->feicoes(documento_, &s).size(), 2u);
  EXPECT_EQ(s, SELAGEM::SELADA);
  EXPECT_TRUE(livro_->falhas().empty());
  for (const COPIALIVRO& x : livro_->copias()) EXPECT_EQ(x.selagem, SELAGEM::SELADA);
  // A key that is not the ledger's cannot vouch: its rows cannot be checked.
  std::unique_ptr<LIVRO> outra = abrelivro(onde_, false);
  CHAVE k;
  k.bytes.assign(BYTESCHAVE, 'x');
  outra->conferecom(selodachave(k));
  ASSERT_TRUE(outra->busca(ana_, c));
  EXPECT_EQ(c.selagem, SELAGEM::SEMCHAVE);
}

// Each way a row is altered in the database: the copy (Ana's) not believed, the other copy
// (Bruno's) as issued unless the alteration is to their document, and ledger check names it.
TEST_P(Selos, AlteracoesNaoSaoCridas) {
  struct CASO {
    const char* nome;
    std::vector<std::string> sql;  // $1 is Ana's serial
    SELAGEM ana, bruno;
    ATRIBUICAO atribuicao;
    std::string falha;  // what check says of the first failing row
  };
  const CASO casos[] = {
      {"recipient", {"UPDATE morvia_copies SET recipient = 'Carla Dias' WHERE serial = $1"},
       SELAGEM::ALTERADA, SELAGEM::SELADA, ATRIBUICAO::ALTERADA, "its record does not match its seal"},
      {"columns", {"UPDATE morvia_copies SET columns = '{\"dept\":\"Audit\"}' WHERE serial = $1"},
       SELAGEM::ALTERADA, SELAGEM::SELADA, ATRIBUICAO::ALTERADA, "its record does not match its seal"},
      {"file ID", {"UPDATE morvia_copies SET file_id = 'id-x' WHERE serial = $1"},
       SELAGEM::ALTERADA, SELAGEM::SELADA, ATRIBUICAO::ALTERADA, "its record does not match its seal"},
      // Sealed whole from its first issue: a row with no seal had it removed.
      {"seal blanked", {"UPDATE morvia_copies SET seal = NULL WHERE serial = $1"},
       SELAGEM::ALTERADA, SELAGEM::SELADA, ATRIBUICAO::ALTERADA, "its seal was removed"},
      // What the record cannot guard: taken away too, the row reads as one from before seals
      // (not attributed either, and ledger check --seal names it as it seals it).
      {"seal blanked, the ledger's record deleted",
       {"UPDATE morvia_copies SET seal = NULL WHERE serial = $1",
        "DELETE FROM morvia_ledger WHERE key = 'sealed'"},
       SELAGEM::SEMSELO, SELAGEM::SELADA, ATRIBUICAO::NAOSELADA, "it carries no seal"},
      {"the ledger's record altered", {"UPDATE morvia_ledger SET value = 'x' WHERE key = 'sealed'"},
       SELAGEM::SELADA, SELAGEM::SELADA, ATRIBUICAO::NAOCONFERIDA,
       "its record does not match its seal"},
      {"document's count", {"UPDATE morvia_documents SET copies = 3"},
       SELAGEM::ALTERADA, SELAGEM::ALTERADA, ATRIBUICAO::ALTERADA,
       "its record does not match its seal"},
      {"document's count removed", {"UPDATE morvia_documents SET copies = NULL"},
       SELAGEM::ALTERADA, SELAGEM::ALTERADA, ATRIBUICAO::ALTERADA,
       "its record does not match its seal"},
      {"seal of the other copy", {"UPDATE morvia_copies SET seal = (SELECT seal FROM "
                                  "morvia_copies WHERE serial <> $1) WHERE serial = $1"},
       SELAGEM::ALTERADA, SELAGEM::SELADA, ATRIBUICAO::ALTERADA, "its record does not match its seal"},
      {"a page's look deleted", {"DELETE FROM morvia_pages WHERE page = 2"},
       SELAGEM::ALTERADA, SELAGEM::ALTERADA, ATRIBUICAO::ALTERADA,
       "its pages' looks are not as sealed (1 of 2 pages' looks are there)"},
      {"a page's look changed", {"UPDATE morvia_pages SET look = 'look three' WHERE page = 1"},
       SELAGEM::ALTERADA, SELAGEM::ALTERADA, ATRIBUICAO::ALTERADA,
       "its pages' looks are not as sealed (2 of 2 pages' looks are there)"},
      {"document's name", {"UPDATE morvia_documents SET name = 'other.pdf'"},
       SELAGEM::ALTERADA, SELAGEM::ALTERADA, ATRIBUICAO::ALTERADA,
       "its record does not match its seal"},
      {"document's seal blanked", {"UPDATE morvia_documents SET seal = ''"},
       SELAGEM::ALTERADA, SELAGEM::ALTERADA, ATRIBUICAO::ALTERADA, "its seal was removed"},
      {"ledger's id", {"UPDATE morvia_ledger SET value = 'another' WHERE key = 'id'"},
       SELAGEM::ALTERADA, SELAGEM::ALTERADA, ATRIBUICAO::ALTERADA,
       "its record does not match its seal"},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.nome);
    livro_.reset();
    unlink(onde_.c_str());
    SetUp();
    {
      auto c = conexao();
      for (const std::string& s : k.sql)
        c->consulta(s, s.find("$1") == std::string::npos
                           ? std::vector<std::string>{}
                           : std::vector<std::string>{std::to_string(ana_)});
    }
    // Opened anew, as verify and ledger check open it.
    livro_ = abrelivro(onde_, false);
    livro_->conferecom(chavedolivroteste(onde_));
    COPIALIVRO a, b;
    ASSERT_TRUE(livro_->busca(ana_, a));
    ASSERT_TRUE(livro_->busca(bruno_, b));
    EXPECT_EQ(a.selagem, k.ana);
    EXPECT_EQ(b.selagem, k.bruno);
    EXPECT_EQ(atribuicao(ana_), k.atribuicao);
    EXPECT_FALSE(atribui(atribuicao(ana_)));
    const std::vector<FALHADOLACRE> fs = livro_->falhas();
    ASSERT_FALSE(fs.empty());
    EXPECT_EQ(fs[0].porque, k.falha);
    // --seal never vouches for a row whose seal fails.
    const LACRADAS l = [&] {
      livro_->lacracom(chavedolivroteste(onde_));
      return livro_->lacrasemselo();
    }();
    if (k.ana != SELAGEM::SEMSELO) {
      EXPECT_EQ(l.copias + l.documentos, 0);
    }
    if (k.ana == SELAGEM::ALTERADA) {
      EXPECT_FALSE(livro_->falhas().empty());
    }
    // Whatever it seals, it names.
    EXPECT_EQ(l.seladas.size(), static_cast<size_t>(l.copias + l.documentos));
    if (k.ana == SELAGEM::SEMSELO) {
      ASSERT_EQ(l.seladas.size(), 1u);
      EXPECT_EQ(l.seladas[0].id, std::to_string(ana_));
    }
  }
}

// A copy row deleted, or one added, is seen in its document's count: ledger check names the
// document and how many records are missing (or more), and exits 2; the other copies are
// believed still.
TEST_P(Selos, CopiaApagadaOuAcrescidaNomeiaODocumento) {
  struct CASO {
    const char* nome;
    std::vector<std::string> sql;  // $1 is Ana's serial
    std::string porque;
  } casos[] = {
      {"Ana's row deleted", {"DELETE FROM morvia_copies WHERE serial = $1"},
       "1 copy's record is missing (2 recorded under it, 1 there)"},
      {"both rows deleted", {"DELETE FROM morvia_copies"},
       "2 copies' records are missing (2 recorded under it, 0 there)"},
      {"Ana's row copied under a new serial",
       {"INSERT INTO morvia_copies (serial, document, recipient, columns, issued, file, "
        "file_sha256, pages_marked, status, file_id, seal) SELECT serial + 1, document, "
        "recipient, columns, issued, file, file_sha256, pages_marked, status, file_id, seal FROM "
        "morvia_copies WHERE serial = $1"},
       "1 copy's record is more than recorded (2 recorded under it, 3 there)"},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.nome);
    livro_.reset();
    unlink(onde_.c_str());
    SetUp();
    EXPECT_EQ(contadas(), "2");
    for (const std::string& s : k.sql)
      conexao()->consulta(s, s.find("$1") == std::string::npos
                                 ? std::vector<std::string>{}
                                 : std::vector<std::string>{std::to_string(ana_)});
    livro_ = abrelivro(onde_, false);
    livro_->conferecom(chavedolivroteste(onde_));
    const std::vector<FALHADOLACRE> fs = livro_->falhas();
    ASSERT_FALSE(fs.empty());
    EXPECT_TRUE(fs[0].documento);
    EXPECT_EQ(fs[0].id, documento_);
    EXPECT_EQ(fs[0].selagem, SELAGEM::ALTERADA);
    EXPECT_EQ(fs[0].porque, k.porque);
    COPIALIVRO b;
    if (livro_->busca(bruno_, b)) {
      EXPECT_EQ(b.selagem, SELAGEM::SELADA);
    }
    const SAIDA c = confere();
    EXPECT_EQ(c.status, 2) << c.err;
    EXPECT_NE(c.out.find("altered: document pack.pdf (" + documento_ + "): " + k.porque + "\n"),
              std::string::npos)
        << c.out;
    // --seal never counts them anew.
    EXPECT_NE(confere(true).status, 0);
    EXPECT_EQ(contadas(), "2");
  }
}

// Copies issued into one document by runs one after another, by two at once (each its own
// connection), and a pending copy discarded: the count follows, and every seal holds.
TEST_P(Selos, EmissoesNoMesmoDocumentoConferem) {
  {
    std::unique_ptr<LIVRO> outra = livrolacrado(onde_, false);
    EXPECT_EQ(registra(*outra), documento_);
    emite(*outra, "Carla");
    DESTINATARIO p;
    p.nome = "Davi";
    const uint64_t s = outra->reserva(documento_, p, [](uint64_t n) { return std::to_string(n); });
    EXPECT_EQ(contadas(), "4");
    outra->descarta(s);
  }
  EXPECT_EQ(contadas(), "3");
  constexpr int N = 40;
  livro_.reset();
  EXPECT_TRUE(aomesmotempo(2, [&](int k) {
    std::unique_ptr<LIVRO> l = livrolacrado(onde_, false);
    for (int i = 0; i < N; i++) emite(*l, "p" + std::to_string(k) + "-" + std::to_string(i));
  }));
  EXPECT_EQ(contadas(), std::to_string(3 + 2 * N));
  livro_ = abrelivro(onde_, false);
  livro_->conferecom(chavedolivroteste(onde_));
  EXPECT_EQ(livro_->copias().size(), 3u + 2 * N);
  for (const FALHADOLACRE& f : livro_->falhas()) ADD_FAILURE() << f.id << ": " << f.porque;
  const SAIDA c = confere();
  EXPECT_EQ(c.status, 0) << c.out << c.err;
}

// A seal blanked in a ledger sealed whole: altered, not attributed (ledger_altered), and
// ledger check --seal seals nothing, names it and exits 2.
TEST_P(Selos, SeloApagadoNaoELavadoPorSeal) {
  conexao()->consulta("UPDATE morvia_copies SET seal = NULL WHERE serial = $1",
                      {std::to_string(ana_)});
  COPIALIVRO a;
  ASSERT_TRUE(livro_->busca(ana_, a));
  EXPECT_EQ(a.selagem, SELAGEM::ALTERADA);
  EXPECT_STREQ(codigodaatribuicao(atribuicao(ana_)), "ledger_altered");
  // Issue changes it no more.
  EXPECT_THROW(livro_->poeidarquivo(ana_, "id-y"), ERROLIVRO);
  const LACRADAS l = livro_->lacrasemselo();
  EXPECT_EQ(l.copias + l.documentos, 0);
  ASSERT_EQ(l.recusadas.size(), 1u);
  EXPECT_EQ(l.recusadas[0].id, std::to_string(ana_));
  EXPECT_EQ(l.recusadas[0].porque, "its seal was removed");
  const SAIDA c = confere(true);
  EXPECT_EQ(c.status, 2) << c.err;
  const std::string ana = "copy " + std::to_string(ana_) + " for Ana: its seal was removed\n";
  EXPECT_NE(c.out.find("not sealed: " + ana), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("nothing sealed: "), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("altered: " + ana), std::string::npos) << c.out;
  EXPECT_EQ(c.out.find("\nsealed "), std::string::npos) << c.out;
  EXPECT_EQ(conexao()
                ->consulta("SELECT seal FROM morvia_copies WHERE serial = $1", {std::to_string(ana_)})[0]
                .coluna("seal"),
            "");
}

// A row copied from another ledger, sealed there with the same key or another: not this
// ledger's, whatever its seal.
TEST_P(Selos, LinhaDeOutroLivro) {
  for (char byte : {'L', 'M'}) {
    SCOPED_TRACE(byte);
    const std::string onde = outro();
    ASSERT_FALSE(onde.empty());
    uint64_t serial = 0;
    {
      std::unique_ptr<LIVRO> l = livrolacrado(onde, true, byte);
      registra(*l);
      serial = emite(*l, "Mallory");
    }
    const LINHAS ls = conexaode(onde, false)->consulta(
        "SELECT serial, document, recipient, columns, issued, file, file_sha256, pages_marked, "
        "status, file_id, seal FROM morvia_copies WHERE serial = $1",
        {std::to_string(serial)});
    ASSERT_EQ(ls.size(), 1u);
    conexao()->consulta(
        "INSERT INTO morvia_copies (serial, document, recipient, columns, issued, file, "
        "file_sha256, pages_marked, status, file_id, seal) VALUES ($1, $2, $3, $4, $5, $6, $7, "
        "$8, $9, $10, $11)",
        ls[0].valores());
    COPIALIVRO c;
    ASSERT_TRUE(livro_->busca(serial, c));
    EXPECT_EQ(c.destinatario, "Mallory");
    EXPECT_EQ(c.selagem, byte == 'L' ? SELAGEM::ALTERADA : SELAGEM::SEMCHAVE);
    EXPECT_FALSE(atribui(atribuicao(serial)));
    conexao()->consulta("DELETE FROM morvia_copies WHERE serial = $1", {std::to_string(serial)});
    if (std::string(GetParam()) == "sqlite") unlink(onde.c_str()), unlink((onde + ".key").c_str());
  }
}

// A ledger of schema 2, as the code before seals laid it out (today's less what seals and the
// reads' order added), brought up: its rows unsealed, named so by check, until --seal seals
// them; then they hold, and nothing is left to seal.
TEST_P(Selos, LivroAntigoSeladoPorSeal) {
  livro_.reset();
  const std::string onde = outro();
  {
    std::unique_ptr<LIVRO> l = abrelivro(onde, true);  // no key: rows written unsealed
    registra(*l);
    emite(*l, "Ana");
    emite(*l, "Bruno");
    LEITURALIVRO x;
    x.arquivo = "old.png";
    x.veredito = "verified";
    l->registra(x);
  }
  {
    auto c = conexaode(onde, false);
    for (const char* s : {"DROP INDEX morvia_reads_seq", "ALTER TABLE morvia_reads DROP COLUMN seq",
                          "ALTER TABLE morvia_copies DROP COLUMN seal",
                          "ALTER TABLE morvia_documents DROP COLUMN seal",
                          "ALTER TABLE morvia_documents DROP COLUMN copies",
                          "DELETE FROM morvia_ledger WHERE key = 'sealed'",
                          "DELETE FROM morvia_ledger WHERE key = 'id'",
                          "UPDATE morvia_ledger SET value = '2' WHERE key = 'schema'"})
      c->consulta(s);
  }
  std::unique_ptr<LIVRO> l = livrolacrado(onde, false);
  const std::vector<FALHADOLACRE> fs = l->falhas();
  ASSERT_EQ(fs.size(), 3u);
  for (const FALHADOLACRE& f : fs) {
    EXPECT_EQ(f.selagem, SELAGEM::SEMSELO);
    EXPECT_EQ(f.porque, "it carries no seal");
  }
  EXPECT_TRUE(fs[0].documento);
  // Not the first issue: rows are there, unsealed.
  EXPECT_FALSE(l->lacrainteiro());
  const LACRADAS r = l->lacrasemselo();
  EXPECT_EQ(r.copias, 2);
  EXPECT_EQ(r.documentos, 1);
  // Each row it sealed named, as check named them.
  ASSERT_EQ(r.seladas.size(), 3u);
  for (size_t i = 0; i < fs.size(); i++) {
    EXPECT_EQ(r.seladas[i].id, fs[i].id);
    EXPECT_EQ(r.seladas[i].porque, "it carries no seal");
  }
  EXPECT_TRUE(l->falhas().empty());
  for (const COPIALIVRO& c : l->copias()) EXPECT_EQ(c.selagem, SELAGEM::SELADA);
  EXPECT_EQ(l->lacrasemselo().copias, 0);
  // Sealed whole now: a seal blanked after is altered, and a deleted row is counted.
  EXPECT_TRUE(l->lacrainteiro());
  auto c = conexaode(onde, false);
  c->consulta("UPDATE morvia_copies SET seal = NULL WHERE recipient = 'Ana'");
  c->consulta("DELETE FROM morvia_copies WHERE recipient = 'Bruno'");
  const std::vector<FALHADOLACRE> depois = l->falhas();
  ASSERT_EQ(depois.size(), 2u);
  EXPECT_EQ(depois[0].porque, "1 copy's record is missing (2 recorded under it, 1 there)");
  EXPECT_EQ(depois[1].porque, "its seal was removed");
  EXPECT_EQ(depois[1].selagem, SELAGEM::ALTERADA);
  EXPECT_EQ(l->lacrasemselo().recusadas.size(), 1u);
  // Reads recorded before the order was kept come first, by their time.
  LEITURALIVRO x;
  x.veredito = "verified";
  for (const char* a : {"c.png", "a.png", "b.png"}) {
    x.arquivo = a;
    l->registra(x);
  }
  std::vector<std::string> arquivos;
  for (const LEITURALIVRO& y : l->leituras()) arquivos.push_back(y.arquivo);
  EXPECT_EQ(arquivos, (std::vector<std::string>{"old.png", "c.png", "a.png", "b.png"}));
}

// A ledger sealed before counts were kept (schema 4), brought up: its documents' seals hold
// without a count, which check says carries no seal yet and issue does not keep; --seal counts
// and seals it (naming the document), and from then a deleted row is seen.
TEST_P(Selos, LivroSeladoSemContagemContadoPorSeal) {
  livro_.reset();
  {
    auto c = conexao();
    const LINHALIVRO d = c->consulta(
        "SELECT id, sha256, name, pages, dpi, layout, registered, seed, proof FROM "
        "morvia_documents")[0];
    std::vector<std::string> paginas;
    for (const LINHALIVRO& l : c->consulta("SELECT page, look FROM morvia_pages ORDER BY page")) {
      paginas.push_back(l.coluna("page"));
      paginas.push_back(l.coluna("look"));
    }
    // The seal as schema 4 made it: the row's fields, its pages' count and digest.
    CHAVELACRE k;
    ASSERT_TRUE(chavedelacre(chavedolivroteste(onde_), k));
    LINHALACRADA l;
    l.tipo = "document";
    l.livro = c->consulta("SELECT value FROM morvia_ledger WHERE key = 'id'")[0].coluna("value");
    l.campos = d.valores();
    l.campos.push_back("2");
    l.campos.push_back(resumodetextos(paginas));
    c->consulta("UPDATE morvia_documents SET seal = $1",
                {lacra(k, l) + ":2:" + l.campos.back()});
    for (const char* s : {"ALTER TABLE morvia_documents DROP COLUMN copies",
                          "DELETE FROM morvia_ledger WHERE key = 'sealed'",
                          "UPDATE morvia_ledger SET value = '4' WHERE key = 'schema'"})
      c->consulta(s);
  }
  livro_ = livrolacrado(onde_, false);
  EXPECT_EQ(contadas(), "");
  COPIALIVRO a;
  ASSERT_TRUE(livro_->busca(ana_, a));
  EXPECT_EQ(a.selagem, SELAGEM::SELADA);
  std::vector<FALHADOLACRE> fs = livro_->falhas();
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_EQ(fs[0].selagem, SELAGEM::SEMSELO);
  EXPECT_EQ(fs[0].porque, "its count of copies carries no seal yet");
  // Issued into before --seal: its count is not kept, its seal left as it was.
  emite(*livro_, "Carla");
  EXPECT_EQ(contadas(), "");
  const LACRADAS r = livro_->lacrasemselo();
  EXPECT_EQ(r.documentos, 1);
  EXPECT_EQ(r.copias, 0);
  ASSERT_EQ(r.seladas.size(), 1u);
  EXPECT_EQ(r.seladas[0].porque, "its count of copies carried no seal");
  EXPECT_EQ(contadas(), "3");
  EXPECT_TRUE(livro_->falhas().empty());
  conexao()->consulta("DELETE FROM morvia_copies WHERE serial = $1", {std::to_string(bruno_)});
  fs = livro_->falhas();
  ASSERT_EQ(fs.size(), 1u);
  EXPECT_EQ(fs[0].porque, "1 copy's record is missing (3 recorded under it, 2 there)");
}

// Reads in one second come back as recorded, not by time or name; of one copy too.
TEST_P(Selos, LeiturasNaOrdemGravada) {
  LEITURALIVRO x;
  x.veredito = "verified";
  const std::vector<std::string> nomes = {"z.png", "a.png", "m.png", "b.png", "y.png"};
  for (const std::string& a : nomes) {
    x.arquivo = a;
    x.serial = a == "a.png" || a == "y.png" ? ana_ : 0;
    livro_->registra(x);
  }
  // Every read in the same second, whatever the clock did.
  conexao()->consulta("UPDATE morvia_reads SET time = '2026-01-01T00:00:00Z'");
  std::vector<std::string> todas, daana;
  for (const LEITURALIVRO& y : livro_->leituras()) todas.push_back(y.arquivo);
  for (const LEITURALIVRO& y : livro_->leituras(ana_)) daana.push_back(y.arquivo);
  EXPECT_EQ(todas, nomes);
  EXPECT_EQ(daana, (std::vector<std::string>{"a.png", "y.png"}));
}

INSTANTIATE_TEST_SUITE_P(Bases, Selos, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return i.param; });

}  // namespace
