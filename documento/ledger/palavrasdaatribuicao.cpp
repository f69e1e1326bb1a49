/*
 * Holds the wording for each attribution and each reason a page was not compared, and turns
 * templates into text. The tables are indexed by enum value, so their rows stand in enum order.
 * preenche scans a template for {name} fields and asks campo for each. campo reads the
 * consultation's copy, its second copy, its pages and the reason it was not compared, and passes
 * ledger text through the caller's escapa. Lookups by enum or by code return the rows, and null or
 * an empty string when nothing matches.
 */
#include "ledger/palavrasdaatribuicao.h"

#include <cstring>
#include <iterator>

#include "isolation/enumeracao.h"
#include "ledger/atribuicao.h"

namespace {

// palavrasda returns &PALAVRAS[value], so each row must sit at its attribution's index. NENHUMA's
// empty code is skipped by palavrasdocodigo. A null template is filled as empty text by preenche.
constexpr PALAVRASDAATRIBUICAO PALAVRAS[] = {
    {ATRIBUICAO::NENHUMA, "", false, "not assessed",
     "whether the mark was made with its copy's key was not checked",
     "; {copia}, issued to {destinatario} on {emitida}{pagina}{pendente}", nullptr,
     "the ledger names the copy, but whether the mark was made with its key was not checked",
     "whether the mark was made with its copy's key was not checked", ""},
    {ATRIBUICAO::ATRIBUIDA, "attributed", true, "attributed", "",
     "; {copia}, issued to {destinatario} on {emitida}{pagina}{pendente}", nullptr,
     "a keyed copy of this ledger, and the mark was made with its key, which no one else holds",
     "", ""},
    {ATRIBUICAO::SEMCHAVE, "unkeyed", true, "unkeyed",
     "issued without a key: anyone with this program could have made its mark",
     "; {copia}, issued to {destinatario} on {emitida}{pagina}{pendente} (unkeyed: anyone with "
     "this program could have made this mark)",
     nullptr,
     "the copy was issued without a key, so anyone with this program could have made this mark; "
     "it shows which copy the mark names, not who made it",
     "", ""},
    {ATRIBUICAO::NAOEMITIDA, "not_issued", false, "not attributed",
     "no copy of this ledger carries this payload", "; not issued by this ledger", nullptr,
     "no copy of this ledger carries this payload", "this ledger issued no copy with it",
     "Not attributed: this ledger issued no copy with the payload on {paginas}."},
    {ATRIBUICAO::OUTRACHAVE, "other_key", false, "not attributed",
     "not made with the key its copy was issued with",
     "; not made with this ledger's key: not attributed (it names {copia})",
     "; not made with the layout {copia} was issued with ({leiaute}): not attributed",
     "not made with this ledger's key, with which copy {serial} was issued; anyone who knows a "
     "serial can make such a mark",
     "the mark was not made with the key its copy was issued with",
     "Not attributed: the mark on {paginas} was not made with the key its copy was issued with; "
     "anyone who knows a serial can make such a mark with this program."},
    {ATRIBUICAO::PAGINAALHEIA, "foreign_page", false, "not attributed", "mark on a foreign page",
     "; mark on a foreign page: not attributed (it names {copia}, whose pages this page is none "
     "of)",
     nullptr,
     "mark on a foreign page: this page is not a page of {documento}, the document the copy was "
     "issued from, so the mark was moved onto it",
     "it lies on a page that is not one of {documento}",
     "Not attributed: the mark on {paginas} lies on a page that is not a page of the document its "
     "copy was issued from (a mark on a foreign page): a mark moved from one copy onto another "
     "page says nothing of who leaked that page."},
    {ATRIBUICAO::NAOCONFERIDA, "page_not_compared", false, "not attributed",
     "the page could not be compared with its document's pages",
     "; names {copia}, issued to {destinatario}, but this page could not be compared with that "
     "document's pages{semcomparacao}, and a mark can be moved: not attributed",
     nullptr,
     "the mark was made as copy {serial} was issued, but this page could not be compared with "
     "the pages of {documento}{semcomparacao}, and a mark can be moved onto another page",
     "this page could not be compared with the pages of {documento}{semcomparacao}, and a mark "
     "can be moved",
     "Not attributed: the mark on {paginas} could not be compared with the pages of the document "
     "its copy was issued from, and a mark can be moved from one copy onto another page: such a "
     "mark says nothing of who leaked that page."},
    {ATRIBUICAO::ALTERADA, "ledger_altered", false, "not attributed",
     "the ledger's record of this copy has been altered",
     "; the ledger's record of this copy has been altered: not attributed (it names {copia})",
     nullptr,
     "the ledger's record of copy {serial} (or of its document) has been altered: it fails its "
     "seal, so nothing it says of this copy can be relied on",
     "the ledger's record of this copy has been altered",
     "Not attributed: the ledger's record of the copy named on {paginas} has been altered (it "
     "fails its seal), so what it says of that copy, its recipient included, cannot be relied "
     "on; check the ledger with morvia-doc ledger check."},
    {ATRIBUICAO::NAOSELADA, "ledger_unsealed", false, "not attributed",
     "the ledger's record of this copy carries no seal yet",
     "; the ledger's record of this copy carries no seal yet (seal it with morvia-doc ledger "
     "check --seal): not attributed (it names {copia})",
     nullptr,
     "the ledger's record of copy {serial} carries no seal yet, so nothing shows it was not "
     "changed; seal it with morvia-doc ledger check --seal, then verify again",
     "the ledger's record of this copy carries no seal yet",
     "Not attributed: the ledger's record of the copy named on {paginas} carries no seal yet, so "
     "nothing shows it was not changed since issue; seal the ledger with morvia-doc ledger check "
     "--seal, then verify again."},
    {ATRIBUICAO::SELOSEMCHAVE, "ledger_unchecked", false, "not attributed",
     "the ledger's record of this copy is sealed with a key not at hand",
     "; the ledger's record of this copy is sealed with a key not at hand (another ledger's, or "
     "one not given), so it cannot be checked: not attributed (it names {copia})",
     nullptr,
     "the ledger's record of copy {serial} is sealed with a key not at hand (another ledger's, "
     "or one not given with --key or MORVIA_KEY), so nothing shows it is this ledger's record as "
     "issued",
     "the ledger's record of this copy is sealed with a key not at hand",
     "Not attributed: the ledger's record of the copy named on {paginas} is sealed with a key "
     "not at hand, so it cannot be checked: a record copied from another ledger reads so; give "
     "the ledger's key (--key or MORVIA_KEY) and verify again, and check the ledger with "
     "morvia-doc ledger check."},
    {ATRIBUICAO::COMBINADAS, "copies_combined", false, "copies combined",
     "the marks of two copies combined",
     "; this page carries the marks of copies {serial} and {outroserial} combined: both "
     "recipients' copies were used ({copia}, issued to {destinatario}; {outra}, issued to "
     "{outrodestinatario})",
     nullptr,
     "the marks of {copia}, issued to {destinatario}, and of {outra}, issued to "
     "{outrodestinatario}, combined on this page: both recipients' copies were used, so it names "
     "neither alone",
     "the page also carries the mark of {outra} (issued to {outrodestinatario}): the two copies "
     "were combined",
     "Copies combined: {paginas} carry the marks of {copia} (issued to {destinatario}) and of "
     "{outra} (issued to {outrodestinatario}) together: both recipients' copies were used, so "
     "neither recipient alone is named."},
    {ATRIBUICAO::MISTURADAS, "marks_mixed", false, "marks mixed",
     "several copies' marks mixed",
     "; several copies' marks are mixed on this page, no two of them clearly: none is named",
     nullptr,
     "several copies' marks are mixed on this page and no two of them explain it clearly, so no "
     "copy is named",
     "several copies' marks are mixed on this page, no two of them clearly",
     "Marks mixed: {paginas} carry several copies' marks mixed, and no two of them explain what "
     "was read: no copy is named (read each part of such a page alone to name its copies)."},
};
static_assert(cobre(PALAVRAS, &PALAVRASDAATRIBUICAO::atribuicao), "words for each attribution");

// Why a page was not compared, by SEMCOMPARACAO: the JSON's code and the words.
struct PORQUENAOCOMPARADA {
  SEMCOMPARACAO semcomparacao;
  const char *codigo, *palavras;
};
// Indexed by SEMCOMPARACAO value in campo and codigodasemcomparacao; the NENHUMA row has no code
// and no words.
constexpr PORQUENAOCOMPARADA SEMCOMPARACOES[] = {
    {SEMCOMPARACAO::NENHUMA, "", ""},
    {SEMCOMPARACAO::SEMFEICAO, "no_look", "the read gave no look of the page to compare"},
    {SEMCOMPARACAO::POUCA, "too_little", "too little of the page to compare"},
    {SEMCOMPARACAO::LISA, "too_plain", "too plain to compare"},
    {SEMCOMPARACAO::AMBIGUA, "ambiguous", "it matches more than one of its pages"},
};
static_assert(cobre(SEMCOMPARACOES, &PORQUENAOCOMPARADA::semcomparacao),
              "words for each reason not to compare");

// Maps one field name to text. Ledger strings go through escapa, while serials and page numbers
// are produced here as digits. A name not known here is returned in braces, so a later pass can
// fill it, as with {paginas}.
std::string campo(const std::string& nome, const CONSULTA& c, const ESCAPA& escapa) {
  const COPIALIVRO& x = c.copia;
  if (nome == "copia") return "copy " + std::to_string(x.serial) + " of " + escapa(x.nomedocumento);
  if (nome == "serial") return std::to_string(x.serial);
  if (nome == "documento") return escapa(x.nomedocumento);
  if (nome == "destinatario") return escapa(x.destinatario);
  if (nome == "outra")
    return "copy " + std::to_string(c.outra.serial) + " of " + escapa(c.outra.nomedocumento);
  if (nome == "outroserial") return std::to_string(c.outra.serial);
  if (nome == "outrodestinatario") return escapa(c.outra.destinatario);
  // Keeps at most the first ten characters of the recorded issue.
  if (nome == "emitida") return escapa(x.emitida.substr(0, 10));
  if (nome == "leiaute") return escapa(x.leiaute);
  if (nome == "pendente") return x.estado == ESTADOCOPIA::EMITIDA ? "" : " (still pending)";
  if (nome == "pagina") {
    // Zero or below means no page of the document was matched, so nothing is added.
    if (c.paginadoc <= 0) return "";
    // Pages {3, 5} give ", its pages 3 and 5"; {3, 5, 7} give ", its pages 3, 5 and 7".
    if (c.paginasdoc.size() > 1) {  // a pool's parts: ", its pages 3, 5 and 7"
      std::string s = ", its pages";
      for (size_t k = 0; k < c.paginasdoc.size(); k++)
        s += (k == 0 ? " " : k + 1 == c.paginasdoc.size() ? " and " : ", ") +
             std::to_string(c.paginasdoc[k]);
      return s;
    }
    std::string s = ", its page " + std::to_string(c.paginadoc);
    // Only a part that covers less than the whole page names its region.
    if (c.parte && !c.regiao.inteira()) s += ", " + ondenapagina(c.regiao);
    return s;
  }
  if (nome == "semcomparacao") {
    const int k = static_cast<int>(c.semcomparacao);
    // k > 0 skips NENHUMA, and valorde keeps the index inside SEMCOMPARACOES; with no reason, a
    // part read still gets its own note.
    if (k > 0 && valorde<SEMCOMPARACAO>(k)) return std::string(" (") + SEMCOMPARACOES[k].palavras + ")";
    return c.parte ? " (read as a part of a page)" : "";
  }
  return "{" + nome + "}";  // a field the caller fills ({paginas})
}

}  // namespace

const char* codigodasemcomparacao(SEMCOMPARACAO s) {
  const int k = static_cast<int>(s);
  // A value outside the enum yields an empty code, not a table read.
  return valorde<SEMCOMPARACAO>(k) ? SEMCOMPARACOES[k].codigo : "";
}

const PALAVRASDAATRIBUICAO* palavrasda(ATRIBUICAO a) {
  const int k = static_cast<int>(a);
  // Null for a value outside the enum, so callers must check it.
  return valorde<ATRIBUICAO>(k) ? &PALAVRAS[k] : nullptr;
}

const PALAVRASDAATRIBUICAO* palavrasdocodigo(const std::string& codigo) {
  for (const PALAVRASDAATRIBUICAO& p : PALAVRAS)
    if (*p.codigo && codigo == p.codigo) return &p;
  return nullptr;
}

// A '{' with no later '}' is copied as it stands. The field name runs to the first '}', so
// "{copia}" becomes "copy 12 of" and the escaped document name.
std::string preenche(const char* modelo, const CONSULTA& c, const ESCAPA& escapa) {
  std::string s;
  for (const char* p = modelo ? modelo : ""; *p;) {
    // fim is found only when at a '{', so every other character is copied one at a time.
    const char* fim = *p == '{' ? std::strchr(p, '}') : nullptr;
    if (!fim) {
      s += *p++;
      continue;
    }
    s += campo(std::string(p + 1, fim), c, escapa);
    p = fim + 1;
  }
  return s;
}

std::string arquivoempalavras(const CONSULTA& c, const ESCAPA& escapa) {
  if (c.arquivo == ARQUIVODACOPIA::NENHUM) return "";
  // A fresh CONSULTA holding only the file's copy, so {copia} and {destinatario} name that copy
  // and not the one the page read as.
  CONSULTA x;
  x.copia = c.copiadoarquivo;
  return preenche(c.arquivo == ARQUIVODACOPIA::IGUAL
                      ? "the file is {copia}, issued to {destinatario}, as issued"
                      : "the file carries the document ID issued with {copia}, issued to "
                        "{destinatario} (an ID can be copied: this alone does not show the file "
                        "came from that copy)",
                  x, escapa);
}

// Any code other than those of IGUAL and ALTERADO, the empty one included, gives NENHUM.
ARQUIVODACOPIA arquivodocodigo(const std::string& codigo) {
  for (ARQUIVODACOPIA a : {ARQUIVODACOPIA::IGUAL, ARQUIVODACOPIA::ALTERADO})
    if (codigo == codigodoarquivo(a)) return a;
  return ARQUIVODACOPIA::NENHUM;
}
