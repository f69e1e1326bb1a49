// The report's conclusion: what the pages of a run identify, in words, with the honest
// alternative when they prove less (unkeyed, not attributed, no mark, no ledger); and the chance
// of a false match written as a number a reader takes in.
#include "report/conclusao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/coincidencia.h"

namespace {

// The cases expect a chance of 2^bits written exact with commas below a million, and otherwise cut
// to three significant digits, never rounded. For example, 2^36.5 = 97,184,015,999 gives 97.1 and
// not 97.2, and 2^20 = 1,048,576 gives 1.04 million. At 128 bits the chance is written as a power
// of ten with its zeros spelled out.
TEST(Conclusao, ChanceEmPalavras) {
  const struct {
    double bits;
    const char* texto;
  } casos[] = {
      {37, "one in 137 billion"},  // 2^37 = 137,438,953,472: cut, never rounded up
      {36.5, "one in 97.1 billion"},
      {16, "one in 65,536"},
      {10, "one in 1,024"},
      {20, "one in 1.04 million"},
      {40, "one in 1.09 trillion"},
      {43, "one in 8.79 trillion"},
      {30, "one in 1.07 billion"},
      {33, "one in 8.58 billion"},
      {62, "one in 4.61 quintillion"},
      {128, "one in 10^38 (a 1 followed by 38 zeros)"},
  };
  // Streaming c.bits into the failure message makes a failing case name its own exponent.
  for (const auto& c : casos) EXPECT_EQ(umaem(c.bits), c.texto) << c.bits;
}

// The false-match bound of the tests: 37 bits with a key, 36.5 without.
double bits(PROVA p) { return p == PROVA::CRC ? 36.5 : 37.0; }

// Builds an issued ledger copy of the same document, so a run's copies differ only by serial,
// recipient and columns. The expected sentences print only the date part of emitida.
COPIALIVRO copia(uint64_t serial, const std::string& nome, const std::string& colunas) {
  COPIALIVRO c;
  c.serial = serial;
  c.nomedocumento = "board-pack.pdf";
  c.destinatario = nome;
  c.colunas = colunas;
  c.emitida = "2026-12-13T10:00:00Z";
  c.estado = ESTADOCOPIA::EMITIDA;
  return c;
}

// ANA's columns are both filled, so the expected conclusions show both inside the parenthesis
// after the name.
const COPIALIVRO ANA = copia(4230352540, "Ana Silva", R"({"dept":"Board","email":"ana@example.org"})");
// BRUNO's empty dept column lets DuasCopiasAgrupadas check that an empty column is left out of the
// parenthesis.
const COPIALIVRO BRUNO = copia(17, "Bruno Costa", R"({"dept":"","email":"bruno@example.org"})");

// A verified page of arquivo carrying the copy's serial, as the ledger judged it.
PAGINALIDA lida(const std::string& arquivo, int pagina, const COPIALIVRO& c, ATRIBUICAO a,
                PROVA prova = PROVA::MAC) {
  PAGINALIDA p;
  p.r.arquivo = arquivo;
  p.r.pagina = pagina;
  p.r.veredito = VEREDITO::VERIFICADO;
  p.r.especie = ESPECIE::NUMERO;
  // The payload is the serial in decimal, which is the number the NAOEMITIDA case expects to see
  // quoted back.
  p.r.carga = std::to_string(c.serial);
  p.r.prova = prova;
  // feita marks that the ledger lookup ran; semmarca and SemLivro leave it unset.
  p.livro.feita = true;
  // Only NAOEMITIDA counts as not found, so for that case copia stays default-constructed, as for
  // a payload no issued copy carries.
  p.livro.achada = a != ATRIBUICAO::NAOEMITIDA;
  if (p.livro.achada) p.livro.copia = c;
  p.livro.atribuicao = a;
  return p;
}

// Leaves livro untouched and sets only file, page and verdict. The tests also pass ERRO and
// NAOVERIFICADO through this helper to count pages that carry no checked mark.
PAGINALIDA semmarca(const std::string& arquivo, int pagina, VEREDITO v = VEREDITO::SEMMARCA) {
  PAGINALIDA p;
  p.r.arquivo = arquivo;
  p.r.pagina = pagina;
  p.r.veredito = v;
  return p;
}

TEST(Conclusao, UmaCopiaComChave) {
  std::vector<PAGINALIDA> ps;
  for (int k = 1; k <= 8; k++)
    ps.push_back(k == 6 ? semmarca("scan.pdf", k) : lida("scan.pdf", k, ANA, ATRIBUICAO::ATRIBUIDA));
  EXPECT_EQ(conclusao(ps, bits),
            "7 of 8 pages identify copy 4230352540 of board-pack.pdf, issued to Ana Silva (Board, "
            "ana@example.org) on 2026-12-13. The mark was made with this ledger's key, which no "
            "one else holds; a random page would match with a probability below one in 137 "
            "billion. The other page shows no mark.");
  // One page alone, and a signature.
  ps = {lida("leak.png", 1, ANA, ATRIBUICAO::ATRIBUIDA, PROVA::ASSINATURA)};
  // This bound ignores the proof and always gives 128 bits, so the chance reads as a power of ten.
  // The check compares only the start of the conclusion, at position 0.
  const std::string s = conclusao(ps, [](PROVA) { return 128.0; });
  EXPECT_EQ(s.find("The page read identifies copy 4230352540 of board-pack.pdf, issued to Ana "
                   "Silva (Board, ana@example.org) on 2026-12-13. The mark was signed with this "
                   "ledger's signing key, which no one else holds; a random page would match with "
                   "a probability below one in 10^38"),
            0u)
      << s;
}

// Two copies in one run, each counted with its pages, files and all; empty columns left out.
TEST(Conclusao, DuasCopiasAgrupadas) {
  // ANA's pages are scan.pdf 1, 2 and 4 plus leak.png 1, so her group counts 4 pages. The sentence
  // collapses 1 and 2 into the run 1-2 and keeps 4 apart. BRUNO's page 3 forms the second group.
  const std::vector<PAGINALIDA> ps = {
      lida("scan.pdf", 1, ANA, ATRIBUICAO::ATRIBUIDA),  lida("scan.pdf", 2, ANA, ATRIBUICAO::ATRIBUIDA),
      lida("scan.pdf", 3, BRUNO, ATRIBUICAO::ATRIBUIDA), lida("scan.pdf", 4, ANA, ATRIBUICAO::ATRIBUIDA),
      lida("leak.png", 1, ANA, ATRIBUICAO::ATRIBUIDA)};
  EXPECT_EQ(conclusao(ps, bits),
            "All 5 pages read identify 2 different copies: copy 4230352540 of board-pack.pdf, "
            "issued to Ana Silva (Board, ana@example.org) on 2026-12-13, on 4 pages (scan.pdf "
            "pages 1-2 and 4, leak.png page 1); and copy 17 of board-pack.pdf, issued to Bruno "
            "Costa (bruno@example.org) on 2026-12-13, on 1 page (scan.pdf page 3). The marks were "
            "made with this ledger's key, which no one else holds; a random page would match with "
            "a probability below one in 137 billion.");
  // agrupa returns indices into ps, not pages. Here the ANA group comes first with indices 0, 1, 3
  // and 4.
  const std::vector<GRUPO> gs = agrupa(ps);
  ASSERT_EQ(gs.size(), 2u);
  EXPECT_EQ(gs[0].paginas, (std::vector<size_t>{0, 1, 3, 4}));
  EXPECT_EQ(gs[1].paginas, (std::vector<size_t>{2}));
}

TEST(Conclusao, SemChave) {
  // With CRC proof, bits gives 36.5, so the expected bound is one in 97.1 billion, not 137
  // billion.
  const std::vector<PAGINALIDA> ps = {lida("scan.pdf", 1, ANA, ATRIBUICAO::SEMCHAVE, PROVA::CRC),
                                      lida("scan.pdf", 2, ANA, ATRIBUICAO::SEMCHAVE, PROVA::CRC)};
  EXPECT_EQ(conclusao(ps, bits),
            "All 2 pages read carry the unkeyed mark of copy 4230352540 of board-pack.pdf, issued "
            "to Ana Silva (Board, ana@example.org) on 2026-12-13. The copy was issued without a "
            "key: anyone with this program could have made such a mark, so it shows which copy it "
            "names, not who made it; a random page would match with a probability below one in "
            "97.1 billion.");
}

// A mark the ledger refuses is never said to identify anyone; which pages, and why, is said.
TEST(Conclusao, NaoAtribuida) {
  // comeco must open the conclusion, while porque may appear anywhere in it.
  struct CASO {
    std::vector<PAGINALIDA> ps;
    std::string comeco, porque;
  };
  const CASO casos[] = {
      {{lida("scan.pdf", 1, ANA, ATRIBUICAO::OUTRACHAVE, PROVA::CRC)},
       "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
       "Silva): not attributed, because the mark was not made with the key its copy was issued "
       "with.",
       "Not attributed: the mark on scan.pdf page 1 was not made with the key its copy was "
       "issued with"},
      {{lida("scan.pdf", 1, ANA, ATRIBUICAO::PAGINAALHEIA), semmarca("scan.pdf", 2)},
       "1 of 2 pages carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana Silva): "
       "not attributed, because it lies on a page that is not one of board-pack.pdf.",
       "Not attributed: the mark on scan.pdf page 1 lies on a page that is not a page of the "
       "document"},
      {{lida("scan.pdf", 1, ANA, ATRIBUICAO::NAOEMITIDA)},
       "The page read carries the number 4230352540, which names no copy this ledger issued.",
       "Not attributed: this ledger issued no copy with the payload on scan.pdf page 1."},
  };
  for (const CASO& c : casos) {
    const std::string s = conclusao(c.ps, bits);
    EXPECT_EQ(s.find(c.comeco), 0u) << s;
    EXPECT_NE(s.find(c.porque), std::string::npos) << s;
    // A refused mark must never be described with any form of "identify", nor with the key's
    // exclusive-holder claim.
    EXPECT_EQ(s.find("identif"), std::string::npos) << s;
    EXPECT_EQ(s.find("no one else holds"), std::string::npos) << s;
  }
  // Attributed pages and a foreign page of the same copy are one copy, its pages counted; what
  // the key proves is said of the attributed page only.
  const std::vector<PAGINALIDA> ps = {lida("scan.pdf", 1, ANA, ATRIBUICAO::ATRIBUIDA),
                                      lida("scan.pdf", 2, ANA, ATRIBUICAO::PAGINAALHEIA)};
  // One attributed page and one foreign page of the same copy form a single group counted 1 and 1.
  // The key's claim is tied to page 1 by name, and the foreign-page reason to page 2.
  const std::string s = conclusao(ps, bits);
  EXPECT_EQ(s, "All 2 pages read identify copy 4230352540 of board-pack.pdf, issued to Ana Silva "
               "(Board, ana@example.org) on 2026-12-13: 1 attributed and 1 not attributed (mark "
               "on a foreign page). The mark on scan.pdf page 1 was made with this ledger's key, "
               "which no one else holds; a random page would match with a probability below one "
               "in 137 billion. Not attributed: the mark on scan.pdf page 2 lies on a page that "
               "is not a page of the document its copy was issued from (a mark on a foreign "
               "page): a mark moved from one copy onto another page says nothing of who leaked "
               "that page.");
}

// The first sentence is true whatever the run: it counts a copy's pages once, and never names a
// recipient bare when no page is attributed to them.
TEST(Conclusao, PrimeiraFrasePorCopia) {
  // A partial image whose comparison was not checked. POUCA gives the reason "too little of the
  // page to compare".
  PAGINALIDA parte = lida("crop.png", 0, ANA, ATRIBUICAO::NAOCONFERIDA);
  parte.livro.parte = true;
  parte.livro.semcomparacao = SEMCOMPARACAO::POUCA;
  // lisa is the same partial page with the LISA reason. Its expected sentence shows only the
  // generic "could not be compared" wording in the mixed case.
  PAGINALIDA lisa = parte;
  lisa.livro.semcomparacao = SEMCOMPARACAO::LISA;
  const struct {
    const char* nome;
    std::vector<PAGINALIDA> ps;
    // Only this prefix of each conclusion is compared. The sentences that follow it are checked
    // separately below.
    const char* primeira;
  } casos[] = {
      {"inteira e parte",
       {lida("scan.png", 0, ANA, ATRIBUICAO::ATRIBUIDA), parte},
       "All 2 pages read identify copy 4230352540 of board-pack.pdf, issued to Ana Silva (Board, "
       "ana@example.org) on 2026-12-13: 1 attributed and 1 not attributed (the page could not be "
       "compared with its document's pages)."},
      {"pontos movidos, parte",
       {parte},
       "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
       "Silva): not attributed, because this page could not be compared with the pages of "
       "board-pack.pdf (too little of the page to compare), and a mark can be moved."},
      {"pontos movidos, pagina alheia e parte",
       {lida("scan.png", 0, ANA, ATRIBUICAO::PAGINAALHEIA), lisa},
       "All 2 pages read carry the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
       "Silva): 1 not attributed (mark on a foreign page) and 1 not attributed (the page could "
       "not be compared with its document's pages)."},
      {"registro alterado",
       {lida("scan.png", 0, ANA, ATRIBUICAO::ALTERADA)},
       "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
       "Silva): not attributed, because the ledger's record of this copy has been altered."},
      {"registro sem selo",
       {lida("a.png", 0, ANA, ATRIBUICAO::NAOSELADA), lida("b.png", 0, ANA, ATRIBUICAO::NAOSELADA)},
       "All 2 pages read carry the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
       "Silva): not attributed, because the ledger's record of this copy carries no seal yet."},
      {"sem chave, inteira e parte",
       {lida("scan.png", 0, ANA, ATRIBUICAO::SEMCHAVE, PROVA::CRC), parte},
       "All 2 pages read carry the unkeyed mark of copy 4230352540 of board-pack.pdf, issued to "
       "Ana Silva (Board, ana@example.org) on 2026-12-13: 1 unkeyed and 1 not attributed (the "
       "page could not be compared with its document's pages)."},
      {"duas copias, uma recusada",
       {lida("a.png", 0, ANA, ATRIBUICAO::ATRIBUIDA), lida("b.png", 0, BRUNO, ATRIBUICAO::OUTRACHAVE)},
       "All 2 pages read carry 2 different marks: copy 4230352540 of board-pack.pdf, issued to "
       "Ana Silva (Board, ana@example.org) on 2026-12-13, on 1 page (a.png); and the mark of copy "
       "17 of board-pack.pdf (issued to Bruno Costa), on 1 page (b.png): not attributed, because "
       "the mark was not made with the key its copy was issued with."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string s = conclusao(c.ps, bits);
    EXPECT_EQ(s.substr(0, std::string(c.primeira).size()), c.primeira) << s;
    // The key's proof is said only of attributed pages, and named when a copy's pages differ.
    const bool atribuida = std::string(c.nome) == "inteira e parte" || std::string(c.nome).find("duas") == 0;
    EXPECT_EQ(s.find("this ledger's key, which no one else holds") != std::string::npos, atribuida) << s;
  }
  // When a copy's pages differ in attribution, the key's claim names the attributed page. A page
  // numbered 0 is named by its file alone, with no page number.
  EXPECT_NE(conclusao(casos[0].ps, bits).find(" The mark on scan.png was made with this ledger's key"),
            std::string::npos);
}

TEST(Conclusao, SemMarca) {
  // Pages are tallied by verdict: SEMMARCA counts as showing no mark and ERRO as unreadable.
  EXPECT_EQ(conclusao({semmarca("a.png", 1), semmarca("a.png", 2), semmarca("b.pdf", 0, VEREDITO::ERRO)}, bits),
            "None of the 3 pages read carries a mark that checks: 2 show no mark and 1 could not "
            "be read. Nothing is identified.");
  // NAOVERIFICADO is worded as dots that did not verify, not as no mark.
  EXPECT_EQ(conclusao({semmarca("a.png", 1, VEREDITO::NAOVERIFICADO)}, bits),
            "The page read carries no mark that checks: it has dots that could not be verified. "
            "Nothing is identified.");
  // An empty run has its own fixed sentence rather than a count of zero.
  EXPECT_EQ(conclusao({}, bits), "No page was read: nothing is identified.");
}

// Without a ledger the payload is all there is, and the conclusion says so.
TEST(Conclusao, SemLivro) {
  // livro stays default here, so no lookup is recorded and the conclusion can only quote the
  // payload. The expected one in 97.1 billion is the bound from bits' CRC branch.
  PAGINALIDA p;
  p.r.arquivo = "scan.png";
  p.r.veredito = VEREDITO::VERIFICADO;
  p.r.especie = ESPECIE::TEXTO;
  p.r.carga = "ACME copy 17";
  std::vector<PAGINALIDA> ps = {p, p, semmarca("scan.png", 3, VEREDITO::ERRO)};
  ps[1].r.pagina = 2;
  EXPECT_EQ(conclusao(ps, bits),
            "2 of 3 pages carry the text \"ACME copy 17\". No ledger was given: the payload is not "
            "looked up, so nothing here says whose copy it is. The mark carries no key: anyone "
            "with this program could make it; a random page would match with a probability below "
            "one in 97.1 billion. The other page could not be read.");
}

TEST(Conclusao, PaginasEmTexto) {
  std::vector<PAGINALIDA> ps;
  // Pages 4 and 6 are skipped, so a.pdf's pages split into the runs 1-3, 5 and 7-8.
  for (int k : {1, 2, 3, 5, 7, 8}) ps.push_back(semmarca("a.pdf", k));
  ps.push_back(semmarca("b.png", 1));
  // With page 0, paginasemtexto prints the bare file name.
  ps.push_back(semmarca("c.png", 0));
  EXPECT_EQ(paginasemtexto(ps, {0, 1, 2, 3, 4, 5, 6, 7}),
            "a.pdf pages 1-3, 5 and 7-8, b.png page 1, c.png");
  // The indices refer to positions in ps, so index 3 is a.pdf page 5, the fourth page pushed.
  EXPECT_EQ(paginasemtexto(ps, {3}), "a.pdf page 5");
}

}  // namespace
