/*
 * Formats each read page, or a pool of pages read together, as one line for a person or one JSON
 * object for a program, and folds a run of pages into an exit status. The text path builds the
 * page's own line, appends what the ledger says of the payload through dolivro, then what it says
 * of the file through doarquivo. The JSON path writes the read's fields, then the file-copy match,
 * then poelivro's ledger fields, then the part's tile geometry. Pools reuse dolivro by wrapping
 * their result and lookup in a PAGINALIDA whose middle member is nullptr.
 */
#include "commands/linhas.h"

#include <cmath>

#include "frame/carga.h"
#include "ledger/palavrasdaatribuicao.h"
#include "text/json.h"
#include "text/visivel.h"

namespace {

// What the ledger says of a verified payload, after it: whose copy, and whether the mark is
// attributed to it, in the words of its attribution.
std::string dolivro(const PAGINALIDA& p) {
  // When no ledger lookup was made, nothing is appended and the line ends at the payload.
  if (!p.livro.feita) return "";
  CONSULTA c = p.livro;
  // A part read from the page counts as a part even when the lookup did not mark it, so the chosen
  // wording reflects it.
  c.parte = c.parte || p.r.parte.lida;
  // A payload the ledger did not find takes the NAOEMITIDA wording; an attribution with no wording
  // appends nothing.
  const PALAVRASDAATRIBUICAO* w = palavrasda(c.achada ? c.atribuicao : ATRIBUICAO::NAOEMITIDA);
  if (!w) return "";
  // The keyless template is used only when the copy's proof is CRC and the wording defines one;
  // otherwise the ordinary line is used.
  const bool semchave = c.copia.prova == nomedaprova(PROVA::CRC) && w->linhasemchave;
  return preenche(semchave ? w->linhasemchave : w->linha, c, visivel);
}

// What the ledger says of the file itself, when it is a copy's PDF.
std::string doarquivo(const PAGINALIDA& p) {
  const std::string s = arquivoempalavras(p.livro, visivel);
  // The "; " prefix joins this clause to the page line, and an empty clause adds nothing.
  return s.empty() ? "" : "; " + s;
}

// What the ledger says of a verified payload, for a program.
void poelivro(OBJETOJSON& o, const CONSULTA& c) {
  if (!c.feita) return;
  // Marks mixed name no copy; copies combined name both.
  const bool nomeia = c.achada && c.atribuicao != ATRIBUICAO::MISTURADAS;
  // "copy" is always written, as null both when nothing was found and when the marks are mixed, so
  // a reader finds the key in every looked-up object.
  o.bruto("copy", nomeia ? jsondacopia(c.copia, false) : "null");
  if (c.atribuicao == ATRIBUICAO::COMBINADAS) o.bruto("combined_copy", jsondacopia(c.outra, false));
  o.texto("attribution", codigodaatribuicao(c.atribuicao));
  o.numero("document_page", c.paginadoc);
  if (!c.paginasdoc.empty()) {  // a pool's parts matched more than one page
    std::string paginas = "[";
    for (size_t k = 0; k < c.paginasdoc.size(); k++)
      paginas += (k ? "," : "") + std::to_string(c.paginasdoc[k]);
    o.bruto("document_pages", paginas + "]");
  }
  // Three decimals: 0.87654 becomes 876.54, rounds to 877, then 0.877.
  if (c.comparada) o.numero("page_similarity", std::round(c.semelhanca * 1000) / 1000);
  if (c.atribuicao == ATRIBUICAO::NAOCONFERIDA)
    o.texto("not_compared", codigodasemcomparacao(c.semcomparacao));
  // Where on its page a part was found, in fractions of the page's layout.
  if (c.parte && c.paginadoc > 0) {
    // The region is written only for a part whose page is known, meaning paginadoc is above 0;
    // each fraction is rounded to three decimals.
    OBJETOJSON onde;
    onde.numero("top", std::round(c.regiao.topo * 1000) / 1000)
        .numero("left", std::round(c.regiao.esquerda * 1000) / 1000)
        .numero("height", std::round(c.regiao.altura * 1000) / 1000)
        .numero("width", std::round(c.regiao.largura * 1000) / 1000);
    o.bruto("document_region", onde.linha());
  }
}

// The page's line, before what the ledger says of its file.
std::string linhadapagina(const PAGINALIDA& p) {
  const RESULTADO& r = p.r;
  std::string s = visivel(r.arquivo);
  // A page number of 0 or less is left out, leaving just the file name.
  if (r.pagina > 0) s += ", page " + std::to_string(r.pagina);
  s += std::string(": ") + nomedoveredito(r.veredito);
  // A verified line gives the correction count, the proof only when it is not CRC, and the dpi
  // only when it was found and differs from 200.
  if (r.veredito == VEREDITO::VERIFICADO)
    return s + " (" + std::to_string(r.corrigidos) + " corrected" +
           (r.prova == PROVA::CRC ? "" : std::string(", keyed: ") + nomedaprova(r.prova)) +
           (r.dpiachado && r.dpi != 200 ? ", found at " + std::to_string(r.dpi) + " dpi" : "") +
           "), " + nomedaespecie(r.especie) + ": " + visivel(r.carga) + dolivro(p);
  // A page whose marks are combined says so (ledger/mistura.h).
  if (r.veredito == VEREDITO::NAOVERIFICADO)
    return s + " (bits read, check failed): " + r.bits + dolivro(p);
  // Every other verdict ends with its reason.
  return s + ": " + visivel(motivodo(r));
}

}  // namespace

// The file clause comes last, after any ledger words about the payload.
std::string linhadetexto(const PAGINALIDA& p) { return linhadapagina(p) + doarquivo(p); }

std::string linhajson(const PAGINALIDA& p) {
  const RESULTADO& r = p.r;
  OBJETOJSON o;
  // file, page and verdict are always present; payload appears only when verified, and bits only
  // when not verified.
  o.texto("file", r.arquivo).numero("page", r.pagina).texto("verdict", nomedoveredito(r.veredito));
  if (r.veredito == VEREDITO::VERIFICADO) o.texto("payload", r.carga);
  if (r.veredito == VEREDITO::NAOVERIFICADO) o.texto("bits", r.bits);
  o.texto("kind", nomedaespecie(r.especie)).numero("corrected", r.corrigidos);
  o.texto("reason", motivodo(r)).numero("scan_dpi", std::round(r.dpiscan));
  o.texto("conditioning", nomedocondicionamento(r.condicionamento));
  o.texto("keyed", nomedaprova(r.prova)).texto("reason_code", codigodomotivo(r.motivo));
  o.numero("dpi", r.dpi).texto("detail", r.detalhe);
  o.texto("density_from", nomedaorigem(r.origemdpi));
  // file_copy appears only when the scanned file itself matched a copy.
  if (p.livro.arquivo != ARQUIVODACOPIA::NENHUM) {
    OBJETOJSON a;
    a.numero("serial", static_cast<double>(p.livro.copiadoarquivo.serial));
    a.texto("recipient", p.livro.copiadoarquivo.destinatario);
    a.texto("document", p.livro.copiadoarquivo.nomedocumento);
    a.texto("match", codigodoarquivo(p.livro.arquivo));
    o.bruto("file_copy", a.linha());
  }
  poelivro(o, p.livro);
  if (r.parte.lida) {
    OBJETOJSON parte;
    parte.numero("rows", r.parte.linhas).numero("cols", r.parte.colunas);
    parte.numero("tile_top", r.parte.topo).numero("tile_left", r.parte.esquerda);
    // The copy count is rounded to one decimal, so 2.46 gives 2.5.
    parte.numero("copies", std::round(r.parte.copias * 10) / 10);
    o.bruto("part", parte.linha());
  }
  return o.linha();
}

// Each pooled file and page is named first, separated by "; ".
std::string linhadetexto(const JUNTAS& j, const CONSULTA& c) {
  std::string s = "together:";
  for (size_t k = 0; k < j.nomes.size(); k++)
    s += (k ? "; " : " ") + visivel(j.nomes[k].arquivo) + ", page " +
         std::to_string(j.nomes[k].pagina);
  const RESULTADO& r = j.r;
  s += std::string(": ") + nomedoveredito(r.veredito);
  if (r.veredito == VEREDITO::VERIFICADO)
    return s + " (" + std::to_string(r.corrigidos) + " corrected" +
           (r.prova == PROVA::CRC ? "" : std::string(", keyed: ") + nomedaprova(r.prova)) +
           "), " + nomedaespecie(r.especie) + ": " + visivel(r.carga) +
           dolivro(PAGINALIDA{r, nullptr, c});
  // Every verdict other than VERIFICADO takes this bits form, with no ledger words.
  return s + " (bits read, check failed): " + r.bits;
}

std::string linhajson(const JUNTAS& j, const CONSULTA& c) {
  // The pooled pages form a JSON array of {file, page} objects.
  std::string paginas = "[";
  for (size_t k = 0; k < j.nomes.size(); k++) {
    OBJETOJSON p;
    p.texto("file", j.nomes[k].arquivo).numero("page", j.nomes[k].pagina);
    paginas += (k ? "," : "") + p.linha();
  }
  const RESULTADO& r = j.r;
  OBJETOJSON o;
  o.bruto("together", paginas + "]").texto("verdict", nomedoveredito(r.veredito));
  if (r.veredito == VEREDITO::VERIFICADO) o.texto("payload", r.carga);
  if (r.veredito == VEREDITO::NAOVERIFICADO) o.texto("bits", r.bits);
  o.texto("kind", nomedaespecie(r.especie)).numero("corrected", r.corrigidos);
  o.texto("reason", motivodo(r)).texto("keyed", nomedaprova(r.prova));
  o.texto("reason_code", codigodomotivo(r.motivo)).numero("dpi", r.dpi);
  poelivro(o, c);
  return o.linha();
}

// The first ERRO returns FALHA at once. Otherwise the result is NAOVERIFICADO when any page is
// unverified, or was looked up and its attribution lacks dacopia wording. An empty list gives
// SUCESSO.
STATUS statusdos(const std::vector<PAGINALIDA>& ps) {
  STATUS s = STATUS::SUCESSO;
  for (const PAGINALIDA& p : ps) {
    if (p.r.veredito == VEREDITO::ERRO) return STATUS::FALHA;
    const PALAVRASDAATRIBUICAO* w = palavrasda(p.livro.atribuicao);
    if (p.r.veredito != VEREDITO::VERIFICADO || (p.livro.feita && !(w && w->dacopia)))
      s = STATUS::NAOVERIFICADO;
  }
  return s;
}
