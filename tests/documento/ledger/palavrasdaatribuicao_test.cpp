// Every attribution value, and both ways a file can be a copy's, in each place that says it:
// verify's line and JSON, the run's status, the report's conclusion and its page section, and
// serve's table of reads. One case per value, sized by the enum: a value added without words
// (or without its case here) fails.
#include "ledger/palavrasdaatribuicao.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "apoio.h"
#include "commands/linhas.h"
#include "isolation/enumeracao.h"
#include "report/conclusao.h"
#include "report/relatorio.h"
#include "text/emhtml.h"
#include "web/leituras.h"

namespace {

// Builds the issued copy that every case's wording names. Its recipient holds angle brackets so
// the cases can show them raw in the text line and escaped as &lt; and &gt; in the report's HTML.
// Its serial equals the payload lida puts in the read, so the read's number and the copy's serial
// agree in each line.
COPIALIVRO ana() {
  COPIALIVRO c;
  c.serial = 4230352540;
  c.nomedocumento = "board-pack.pdf";
  c.destinatario = "Ana <Silva>";
  c.emitida = "2026-12-13T10:00:00Z";
  c.estado = ESTADOCOPIA::EMITIDA;
  c.prova = "mac";
  c.leiaute = "key 0123456789abcdef";
  return c;
}

// Page 1 of scan.pdf, verified, carrying Ana's serial, as the ledger judged it.
PAGINALIDA lida(ATRIBUICAO a) {
  // Starts from page 1 of a verified, keyed read at 200 dpi, then sets only the ledger fields that
  // the given attribution's wording uses. The ledger is marked as consulted for every value; the
  // copy is found for all values but NAOEMITIDA.
  PAGINALIDA p;
  p.r.arquivo = "scan.pdf";
  p.r.pagina = 1;
  p.r.veredito = VEREDITO::VERIFICADO;
  p.r.especie = ESPECIE::NUMERO;
  p.r.carga = "4230352540";
  p.r.prova = PROVA::MAC;
  p.r.dpi = 200;
  p.livro.feita = true;
  // NAOEMITIDA is the one value with no copy found, so its wording can come only from the read's
  // payload, not from a ledger record.
  p.livro.achada = a != ATRIBUICAO::NAOEMITIDA;
  if (p.livro.achada) p.livro.copia = ana();
  p.livro.atribuicao = a;
  // Only ATRIBUIDA and SEMCHAVE are compared with a document page; paginadoc 2 is where their
  // lines get "its page 2".
  if (a == ATRIBUICAO::ATRIBUIDA || a == ATRIBUICAO::SEMCHAVE) {
    p.livro.comparada = true;
    p.livro.paginadoc = 2;
    p.livro.semelhanca = 0.9;
  }
  // The same copy as the others, but with proof "none"; that is the only difference from ATRIBUIDA
  // in what lida builds.
  if (a == ATRIBUICAO::SEMCHAVE) p.livro.copia.prova = "none";
  // The second copy is the first with only its serial and recipient changed, so the combined
  // wording differs from the single one by just those two facts.
  if (a == ATRIBUICAO::COMBINADAS) {
    p.livro.outra = ana();
    p.livro.outra.serial = 3141592653;
    p.livro.outra.destinatario = "Bo Chen";
  }
  // POUCA is the reason that appears in the NAOCONFERIDA row's wording as "too little of the page
  // to compare".
  if (a == ATRIBUICAO::NAOCONFERIDA) {
    p.livro.parte = true;
    p.livro.semcomparacao = SEMCOMPARACAO::POUCA;
  }
  return p;
}

// The report of ps, written and read back.
std::string relatorio(const std::vector<PAGINALIDA>& ps, const DIRTEMP& d) {
  // The version and ledger name in the header are filled in, but no case checks them.
  CABECALHORELATORIO c;
  c.versao = "morvia-doc 9.99";
  c.livro = "ledger.sqlite";
  RELATORIO r;
  std::string erro;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. On
  // failure, whatever file is there is still read and returned.
  EXPECT_TRUE(r.abre(d / "r.html", c, erro)) << erro;
  // Each page is written with an empty second argument, and the file is closed before it is read
  // back, so the whole report is on disk.
  for (const PAGINALIDA& p : ps) r.pagina(p, "");
  EXPECT_TRUE(r.fecha(erro)) << erro;
  return learquivo(d / "r.html");
}

// What a part of the HTML says, found by a pattern's first group ("" when absent).
std::string trecho(const std::string& h, const std::string& padrao) {
  // Returns group 1 of the first match, so each pattern must capture the wanted text in its first
  // group. With no match the result is "", which compares like any other text.
  std::smatch m;
  return std::regex_search(h, m, std::regex(padrao)) ? m[1].str() : "";
}

// One row of expected words per attribution value, one field for each place that states the
// attribution.
struct CASOPALAVRAS {
  ATRIBUICAO a;
  const char* linha;      // the text line after "4230352540"
  const char* codigo;     // JSON "attribution"
  // True only in the ATRIBUIDA and SEMCHAVE rows: the two values that name the copy as the page's
  // source.
  bool dacopia;           // the run's status is 0
  const char* conclusao;  // the report's first sentence, as text
  const char* secao;      // the page section's "Attribution" (HTML)
  const char* web;        // serve's attribution cell, as text
};

// NENHUMA's row leaves the JSON code and serve's cell empty. The test skips the code lookup and
// the refused-heading check for an empty code.
constexpr CASOPALAVRAS CASOS[] = {
    {ATRIBUICAO::NENHUMA, "; copy 4230352540 of board-pack.pdf, issued to Ana <Silva> on 2026-12-13",
     "", false,
     "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
     "<Silva>): not attributed, because whether the mark was made with its copy's key was "
     "not checked.",
     "<strong>not assessed</strong>: the ledger names the copy, but whether the mark was made "
     "with its key was not checked",
     ""},
    {ATRIBUICAO::ATRIBUIDA,
     "; copy 4230352540 of board-pack.pdf, issued to Ana <Silva> on 2026-12-13, its page 2",
     "attributed", true,
     "The page read identifies copy 4230352540 of board-pack.pdf, issued to Ana <Silva> on "
     "2026-12-13.",
     "<strong>attributed</strong>: a keyed copy of this ledger, and the mark was made with its "
     "key, which no one else holds",
     "attributed"},
    {ATRIBUICAO::SEMCHAVE,
     "; copy 4230352540 of board-pack.pdf, issued to Ana <Silva> on 2026-12-13, its page 2 "
     "(unkeyed: anyone with this program could have made this mark)",
     "unkeyed", true,
     "The page read carries the unkeyed mark of copy 4230352540 of board-pack.pdf, issued to Ana "
     "<Silva> on 2026-12-13.",
     "<strong>unkeyed</strong>: the copy was issued without a key, so anyone with this program "
     "could have made this mark; it shows which copy the mark names, not who made it",
     "unkeyed (issued without a key: anyone with this program could have made its mark)"},
    {ATRIBUICAO::NAOEMITIDA, "; not issued by this ledger", "not_issued", false,
     "The page read carries the number 4230352540, which names no copy this ledger issued.",
     "<strong>not attributed</strong>: no copy of this ledger carries this payload",
     "not attributed (no copy of this ledger carries this payload)"},
    {ATRIBUICAO::OUTRACHAVE,
     "; not made with this ledger's key: not attributed (it names copy 4230352540 of "
     "board-pack.pdf)",
     "other_key", false,
     "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
     "<Silva>): not attributed, because the mark was not made with the key its copy was "
     "issued with.",
     "<strong>not attributed</strong>: not made with this ledger's key, with which copy "
     "4230352540 was issued; anyone who knows a serial can make such a mark",
     "not attributed (not made with the key its copy was issued with)"},
    {ATRIBUICAO::PAGINAALHEIA,
     "; mark on a foreign page: not attributed (it names copy 4230352540 of board-pack.pdf, "
     "whose pages this page is none of)",
     "foreign_page", false,
     "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
     "<Silva>): not attributed, because it lies on a page that is not one of "
     "board-pack.pdf.",
     "<strong>not attributed</strong>: mark on a foreign page: this page is not a page of "
     "board-pack.pdf, the document the copy was issued from, so the mark was moved onto it",
     "not attributed (mark on a foreign page)"},
    {ATRIBUICAO::NAOCONFERIDA,
     "; names copy 4230352540 of board-pack.pdf, issued to Ana <Silva>, but this page could not "
     "be compared with that document's pages (too little of the page to compare), and a mark can "
     "be moved: not attributed",
     "page_not_compared", false,
     "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
     "<Silva>): not attributed, because this page could not be compared with the pages of "
     "board-pack.pdf (too little of the page to compare), and a mark can be moved.",
     "<strong>not attributed</strong>: the mark was made as copy 4230352540 was issued, but this "
     "page could not be compared with the pages of board-pack.pdf (too little of the page to "
     "compare), and a mark can be moved onto another page",
     "not attributed (the page could not be compared with its document's pages)"},
    {ATRIBUICAO::ALTERADA,
     "; the ledger's record of this copy has been altered: not attributed (it names copy "
     "4230352540 of board-pack.pdf)",
     "ledger_altered", false,
     "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
     "<Silva>): not attributed, because the ledger's record of this copy has been altered.",
     "<strong>not attributed</strong>: the ledger's record of copy 4230352540 (or of its "
     "document) has been altered: it fails its seal, so nothing it says of this copy can be "
     "relied on",
     "not attributed (the ledger's record of this copy has been altered)"},
    {ATRIBUICAO::NAOSELADA,
     "; the ledger's record of this copy carries no seal yet (seal it with morvia-doc ledger "
     "check --seal): not attributed (it names copy 4230352540 of board-pack.pdf)",
     "ledger_unsealed", false,
     "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
     "<Silva>): not attributed, because the ledger's record of this copy carries no seal "
     "yet.",
     "<strong>not attributed</strong>: the ledger's record of copy 4230352540 carries no seal "
     "yet, so nothing shows it was not changed; seal it with morvia-doc ledger check --seal, "
     "then verify again",
     "not attributed (the ledger's record of this copy carries no seal yet)"},
    {ATRIBUICAO::SELOSEMCHAVE,
     "; the ledger's record of this copy is sealed with a key not at hand (another ledger's, or "
     "one not given), so it cannot be checked: not attributed (it names copy 4230352540 of "
     "board-pack.pdf)",
     "ledger_unchecked", false,
     "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
     "<Silva>): not attributed, because the ledger's record of this copy is sealed with a key "
     "not at hand.",
     "<strong>not attributed</strong>: the ledger's record of copy 4230352540 is sealed with a "
     "key not at hand (another ledger's, or one not given with --key or MORVIA_KEY), so nothing "
     "shows it is this ledger's record as issued",
     "not attributed (the ledger's record of this copy is sealed with a key not at hand)"},
    {ATRIBUICAO::COMBINADAS,
     "; this page carries the marks of copies 4230352540 and 3141592653 combined: both "
     "recipients' copies were used (copy 4230352540 of board-pack.pdf, issued to Ana <Silva>; "
     "copy 3141592653 of board-pack.pdf, issued to Bo Chen)",
     "copies_combined", false,
     "The page read carries the mark of copy 4230352540 of board-pack.pdf (issued to Ana "
     "<Silva>): not attributed, because the page also carries the mark of copy 3141592653 of "
     "board-pack.pdf (issued to Bo Chen): the two copies were combined.",
     "<strong>copies combined</strong>: the marks of copy 4230352540 of board-pack.pdf, issued "
     "to Ana &lt;Silva&gt;, and of copy 3141592653 of board-pack.pdf, issued to Bo Chen, "
     "combined on this page: both recipients' copies were used, so it names neither alone",
     "copies combined (the marks of two copies combined)"},
    {ATRIBUICAO::MISTURADAS,
     "; several copies' marks are mixed on this page, no two of them clearly: none is named",
     "marks_mixed", false,
     "The page read carries the number 4230352540: not attributed, because several copies' "
     "marks are mixed on this page, no two of them clearly.",
     "<strong>marks mixed</strong>: several copies' marks are mixed on this page and no two of "
     "them explain it clearly, so no copy is named",
     "marks mixed (several copies' marks mixed)"},
};
// Checked at compile time against the enum, so adding an attribution value without a row here
// stops the build instead of leaving that value untested.
static_assert(cobre(CASOS, &CASOPALAVRAS::a), "a case for each attribution");

// For each row, one page is built and every place that states the attribution is checked against
// that row.
TEST(PalavrasDaAtribuicao, CadaValorEmCadaLugar) {
  for (const CASOPALAVRAS& c : CASOS) {
    const PALAVRASDAATRIBUICAO* w = palavrasda(c.a);
    // ASSERT ends this test at once, because every later check dereferences w.
    ASSERT_NE(w, nullptr);
    SCOPED_TRACE(w->codigo);
    const PAGINALIDA p = lida(c.a);
    // The line and the status.
    EXPECT_EQ(linhadetexto(p), "scan.pdf, page 1: verified (0 corrected, keyed: mac), number: "
                               "4230352540" + std::string(c.linha));
    // The read itself is VERIFICADO in every case, so the status depends only on the attribution.
    // The run succeeds only for the two values that name the copy.
    EXPECT_EQ(statusdos({p}), c.dacopia ? STATUS::SUCESSO : STATUS::NAOVERIFICADO);
    // Ties the words' own flag to atribui, so the table of words and the status decision cannot
    // drift apart.
    EXPECT_EQ(w->dacopia, atribui(c.a));
    // The JSON, and the code the ledger stores; a code read back finds its row.
    const nlohmann::json j = nlohmann::json::parse(linhajson(p));
    EXPECT_EQ(j["attribution"], c.codigo);
    EXPECT_EQ(codigodaatribuicao(c.a), std::string(c.codigo));
    // Only a non-empty code is looked up. NENHUMA has no code to find its row by.
    if (*c.codigo) {
      EXPECT_EQ(palavrasdocodigo(c.codigo), w);
    }
    // The report: its first sentence, and the page's section.
    DIRTEMP d;
    const std::string h = relatorio({p}, d);
    // Lazily takes the conclusion paragraph up to its first full stop that is followed by a space
    // or by the paragraph's end, so only the first sentence is compared. The expected text goes
    // through emhtml because the report escapes it.
    const std::string primeira =
        trecho(h, "<p id=\"conclusion\"[^>]*>([^<]*?[.])( |</p>)");
    EXPECT_EQ(primeira, emhtml(c.conclusao));
    // Takes the raw HTML of the Attribution entry in page 1's section, which is why each row's
    // secao holds escaped text such as &lt;Silva&gt;.
    const std::string secao = trecho(h, "<section id=\"p1\">.*?<dt>Attribution</dt><dd>(.*?)</dd>");
    EXPECT_EQ(secao, c.secao);
    // Only NENHUMA may say the key "was not checked". This keeps every other value's section from
    // carrying that wording.
    EXPECT_EQ(secao.find("was not checked") != std::string::npos, c.a == ATRIBUICAO::NENHUMA);
    // A refused mark's heading says so with the table's label.
    if (!c.dacopia && *c.codigo) {
      EXPECT_NE(h.find("<span class=\"verdict unattributed\">" + std::string(w->rotulo)),
                std::string::npos);
    }
    // serve's table of reads: never a bare "verified" for a refused mark.
    const std::string t = tabeladeleituras({linhajson(p)});
    // serve's table is built only from the JSON line, so this also shows the JSON carries enough
    // to rebuild the cell. The cell must be followed by an empty last cell that closes the row.
    EXPECT_NE(t.find("<td>" + emhtml(c.web) + "</td><td></td></tr>"), std::string::npos) << t;
    EXPECT_EQ(atribuicaoemcelula(c.codigo), c.web);
    // A bare "verified" cell appears exactly when the value names the copy or is NENHUMA. A
    // refused mark never shows it.
    EXPECT_EQ(t.find("<td>verified</td>") == std::string::npos, !c.dacopia && *c.codigo) << t;
  }
  // An unknown code finds no words. Its cell shows the code unchanged, so a newer program's codes
  // still read.
  EXPECT_EQ(palavrasdocodigo("no_such_code"), nullptr);
  EXPECT_EQ(atribuicaoemcelula("no_such_code"), "no_such_code");  // a newer program's, as it is
}

// An unkeyed copy's mark not made with its layout names the layout; a part compared and found
// says where on its page.
TEST(PalavrasDaAtribuicao, DetalhesDaConsulta) {
  // OUTRACHAVE on an unkeyed copy: the wording names the layout the copy was issued with, not
  // "this ledger's key".
  PAGINALIDA p = lida(ATRIBUICAO::OUTRACHAVE);
  p.livro.copia.prova = "none";
  p.livro.copia.leiaute = "seed 9";
  EXPECT_NE(linhadetexto(p).find("; not made with the layout copy 4230352540 of board-pack.pdf "
                                 "was issued with (seed 9): not attributed"),
            std::string::npos);
  p = lida(ATRIBUICAO::ATRIBUIDA);
  p.livro.parte = true;
  // Top 0, left 0, height 0.5, width 1 (as the JSON check below spells them out) is the page's top
  // half. The line calls it "top" after the page number.
  p.livro.regiao = REGIAO{0, 0, 0.5, 1};
  const std::string l = linhadetexto(p);
  EXPECT_NE(l.find(", its page 2, top"), std::string::npos) << l;
  // A program reads where on its page the part lies, and why a page was not compared, as codes.
  EXPECT_NE(linhajson(p).find(R"("document_region":{"top":0,"left":0,"height":0.5,"width":1})"),
            std::string::npos)
      << linhajson(p);
  // Each reason for not comparing must reach the JSON as its own "not_compared" code.
  const struct {
    SEMCOMPARACAO s;
    const char* codigo;
  } porques[] = {{SEMCOMPARACAO::SEMFEICAO, "no_look"},
                 {SEMCOMPARACAO::POUCA, "too_little"},
                 {SEMCOMPARACAO::LISA, "too_plain"},
                 {SEMCOMPARACAO::AMBIGUA, "ambiguous"}};
  for (const auto& c : porques) {
    // Each case starts from a fresh NAOCONFERIDA page, with only the reason replaced.
    PAGINALIDA q = lida(ATRIBUICAO::NAOCONFERIDA);
    q.livro.semcomparacao = c.s;
    EXPECT_NE(linhajson(q).find(std::string(R"("not_compared":")") + c.codigo + "\""),
              std::string::npos)
        << linhajson(q);
  }
  // A part read but not compared, for no stated reason, says it was a part.
  p = lida(ATRIBUICAO::NAOCONFERIDA);
  // With neither the ledger's part flag nor a stated reason, only the read's own part flag can
  // produce the "read as a part of a page" wording.
  p.livro.parte = false;
  p.livro.semcomparacao = SEMCOMPARACAO::NENHUMA;
  p.r.parte.lida = true;
  EXPECT_NE(linhadetexto(p).find("that document's pages (read as a part of a page), and a mark"),
            std::string::npos);
  // Each reason not to compare has its words.
  for (SEMCOMPARACAO s : {SEMCOMPARACAO::SEMFEICAO, SEMCOMPARACAO::LISA, SEMCOMPARACAO::AMBIGUA}) {
    // POUCA is left out because the table already checks it. The other reasons must neither leave
    // empty parentheses nor fall back to the part wording.
    p.livro.semcomparacao = s;
    EXPECT_EQ(linhadetexto(p).find("pages (), "), std::string::npos);
    EXPECT_EQ(linhadetexto(p).find("pages (read as a part"), std::string::npos);
  }
  // Text from outside is made visible in a line and escaped in a page, never taken as a field.
  p = lida(ATRIBUICAO::ATRIBUIDA);
  // An escape byte and braces in the recipient: the line must show the byte as the text \x1b and
  // keep the braces as written, not treat them as a field.
  p.livro.copia.destinatario = "{documento}\x1b[2J";
  EXPECT_NE(linhadetexto(p).find("issued to {documento}\\x1b[2J on"), std::string::npos)
      << linhadetexto(p);
}

// A file that is a copy's PDF, byte for byte, or only carries its document ID: the same words in
// the line, the report and serve's table; an ID proves nothing alone.
TEST(PalavrasDaAtribuicao, ArquivoDaCopia) {
  // The two ways a file matches a copy. The expected words are HTML, as the report and serve print
  // them.
  const struct {
    ARQUIVODACOPIA a;
    const char* codigo;
    const char* palavras;
  } casos[] = {
      {ARQUIVODACOPIA::IGUAL, "same_bytes",
       "the file is copy 4230352540 of board-pack.pdf, issued to Ana &lt;Silva&gt;, as issued"},
      {ARQUIVODACOPIA::ALTERADO, "document_id",
       "the file carries the document ID issued with copy 4230352540 of board-pack.pdf, issued "
       "to Ana &lt;Silva&gt; (an ID can be copied: this alone does not show the file came from "
       "that copy)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    PAGINALIDA p;
    p.r.arquivo = "leak.pdf";
    p.r.pagina = 1;
    // A page with no mark, so the words come only from the file match and not from any
    // attribution.
    p.r.veredito = VEREDITO::SEMMARCA;
    p.livro.arquivo = c.a;
    p.livro.copiadoarquivo = ana();
    // Unescaping &lt; and &gt; gives the plain text the line ends with.
    const std::string texto = std::regex_replace(
        std::regex_replace(c.palavras, std::regex("&lt;"), "<"), std::regex("&gt;"), ">");
    const std::string l = linhadetexto(p);
    // The line must end with "; " and those words, so its tail is taken at exactly that length
    // plus 2.
    EXPECT_EQ(l.substr(l.size() - texto.size() - 2), "; " + texto);
    const nlohmann::json j = nlohmann::json::parse(linhajson(p));
    EXPECT_EQ(j["file_copy"]["match"], c.codigo);
    // The JSON code must read back to the same match kind.
    EXPECT_EQ(arquivodocodigo(c.codigo), c.a);
    DIRTEMP d;
    EXPECT_NE(relatorio({p}, d).find("<dt>File in the ledger</dt><dd>" + std::string(c.palavras) +
                                     "</dd>"),
              std::string::npos);
    EXPECT_NE(tabeladeleituras({linhajson(p)}).find("<td>" + std::string(c.palavras) + "</td>"),
              std::string::npos);
  }
  // An unknown code reads back as no match.
  EXPECT_EQ(arquivodocodigo("other"), ARQUIVODACOPIA::NENHUM);
  // A query with no file match gives no words at all; the identity escaper leaves any text as it
  // is.
  EXPECT_EQ(arquivoempalavras(CONSULTA(), [](const std::string& s) { return s; }), "");
}

}  // namespace
