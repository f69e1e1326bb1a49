/*
 * Builds an HTML verification report from the pages of one run. abre must come first: it records
 * the header, gets a temporary file beside the destination and opens a scratch file. Each call to
 * pagina or juntas then writes one finished section to the scratch file and keeps a small copy of
 * the page in resumo_, and pagina also adds to the chain-of-custody entries. fecha runs once at
 * the end. It builds the opening from resumo_ (conclusion, groups, page table, custody), writes it
 * and then the saved sections into the temporary file, syncs it and publishes it under the
 * destination's name. bits caches the false-match strength of each proof kind for both the page
 * rows and the conclusion.
 */
#include "report/relatorio.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "ledger/palavrasdaatribuicao.h"
#include "report/coincidencia.h"
#include "report/conclusao.h"
#include "reading/degraus.h"
#include "files/gravacao.h"
#include "frame/carga.h"
#include "files/resumo.h"
#include "text/emhtml.h"
#include "text/json.h"
#include "text/relogio.h"

namespace {

// The stylesheet is written once into the head. The verdict classes match those classedo returns,
// and attributed and caution match classedaconclusao. Its third result, nothing, has no rule of
// its own, so it keeps the grey border of .conclusion.
const char* const ESTILOCSS = R"(<style>
body{font:15px/1.45 system-ui,sans-serif;margin:2em auto;max-width:70em;padding:0 1em;color:#222}
h1{font-size:1.6em;margin-bottom:.2em}
h2{font-size:1.2em;border-top:1px solid #bbb;padding-top:1em;margin-top:2em}
table{border-collapse:collapse}
td,th{border:1px solid #ccc;padding:.25em .6em;text-align:left;vertical-align:top}
.verdict{display:inline-block;padding:.1em .6em;border-radius:.3em;color:#fff;font-weight:bold}
.verified{background:#1a7f37}.unverified{background:#b26b00}.no-mark{background:#666}.error{background:#c62828}
dl{display:grid;grid-template-columns:max-content 1fr;gap:.2em 1em}
dt{font-weight:bold}dd{margin:0}
code,.mono{font-family:ui-monospace,monospace;word-break:break-all}
figure{margin:1em 0}
svg.page{width:100%;max-width:60em;height:auto;border:1px solid #999;background:#fff}
.legend span{display:inline-block;margin-right:1.2em;white-space:nowrap}
.legend svg{vertical-align:middle;margin-right:.3em}
.unattributed{background:#8e24aa}
.conclusion{font-size:1.15em;padding:.7em 1em;border-left:.45em solid #666;background:#f5f5f5}
.conclusion.attributed{border-color:#1a7f37}.conclusion.caution{border-color:#b26b00}
.gloss{color:#555;font-size:.9em}
.group{border:1px solid #ccc;border-radius:.3em;padding:0 1em;margin:1em 0}
h3{font-size:1.05em}
</style>
)";

// Maps a verdict to its badge's CSS class. Any verdict not listed, ERRO among them, falls to
// "error" and its red background.
const char* classedo(VEREDITO v) {
  switch (v) {
    case VEREDITO::VERIFICADO: return "verified";
    case VEREDITO::NAOVERIFICADO: return "unverified";
    case VEREDITO::SEMMARCA: return "no-mark";
    default: return "error";
  }
}

// Encodes bytes as standard base64, three input bytes into four characters, so svgda can inline
// the page's JPEG as a data URI. A last group of two bytes gives three characters and one '='; a
// last group of one byte gives two and '=='. The reserve is ceil(n/3)*4, e.g. 5 bytes give 8
// characters.
std::string base64(const std::string& s) {
  static const char T[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string r;
  r.reserve((s.size() + 2) / 3 * 4);
  for (size_t i = 0; i < s.size(); i += 3) {
    const unsigned a = static_cast<unsigned char>(s[i]);
    const unsigned b = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    const unsigned c = i + 2 < s.size() ? static_cast<unsigned char>(s[i + 2]) : 0;
    const unsigned v = a << 16 | b << 8 | c;
    r += T[v >> 18 & 63];
    r += T[v >> 12 & 63];
    r += i + 1 < s.size() ? T[v >> 6 & 63] : '=';
    r += i + 2 < s.size() ? T[v & 63] : '=';
  }
  return r;
}

// Fixed-point text with the given number of decimals, e.g. numero(1.4999, 1) is "1.5".
std::string numero(double x, int casas) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", casas, x);
  return b;
}

// Formats the style's r, g and b as #rrggbb, two lowercase hex digits each.
std::string cor(const ESTILO& e) {
  char b[16];
  std::snprintf(b, sizeof b, "#%02x%02x%02x", e.r, e.g, e.b);
  return b;
}

std::string amostra(const ESTILO& e) {
  return "<svg width=\"14\" height=\"14\" aria-hidden=\"true\"><circle cx=\"7\" cy=\"7\" r=\"" +
         numero(std::min(6.0, std::max(2.5, e.raio * 1.4)), 1) + "\" fill=\"" + cor(e) +
         "\" fill-opacity=\"" + numero(e.opacidade, 2) + "\"/></svg>";
}

// Lists each trace kind only if some mark on the page uses it, in the order of the TRACO values
// and not the drawing order. The grid entry appears only when grid segments exist, drawn in the
// same orange as svgda's grid path.
std::string legenda(const EVIDENCIA& e) {
  bool usado[NTRACOS] = {};
  for (const MARCA& m : e.marcas) usado[static_cast<int>(m.traco)] = true;
  std::string s = "<figcaption class=\"legend\">";
  for (int t = 0; t < NTRACOS; t++)
    if (usado[t]) {
      const ESTILO& x = estilodo(static_cast<TRACO>(t));
      s += "<span>" + amostra(x) + emhtml(x.legenda) + "</span>";
    }
  if (!e.grade.empty())
    s += "<span><svg width=\"14\" height=\"14\" aria-hidden=\"true\"><path d=\"M0 7h14\" "
         "stroke=\"#ff7800\" stroke-width=\"2\"/></svg>edges of the layout's four tiles, as "
         "aligned</span>";
  return s + "</figcaption>";
}

// What the page shows and what to do, in words, for a page not verified.
std::string diagnosticoemtexto(const RESULTADO& r, const EVIDENCIA* e) {
  // Items are added in a fixed order: the reason's own item, then the part and 400 dpi hints, then
  // the diagnostic steps. An empty result lets linhasnaoverificada omit the "What to try" row.
  std::string s;
  const auto item = [&](const std::string& queixa, const std::string& remedio) {
    s += "<li>" + emhtml(queixa) + ": " + emhtml(remedio) + "</li>";
  };
  // A file that is itself the leak (a part, a photo, a screenshot) cannot be scanned again.
  const char* outra = "a sharper or larger copy of this image, or the page it came from, may read";
  switch (r.motivo) {
    case MOTIVO::SEMPADRAO:
      item("no pattern of dots was found",
           r.vazada ? std::string("the page may not be marked; if it is, ") + outra
                    : "the page may not be marked; if it is, scan it again at 300 dpi or more, "
                      "in grey, without strong compression");
      break;
    case MOTIVO::SEMSINCRONIA:
      item("dots were found, but not in this seed's layout",
           r.dicachave ? "if the mark was made with a key, give --key or --public-key"
           : r.dicaparte ? "the part may be too small for its dots to show the layout"
                         : "check the seed and key, or the page was marked by another document");
      break;
    case MOTIVO::CHECAGEM:
      item("the layout was found and its bits read, but too many were wrong for the code",
           r.vazada ? outra
                    : "scan the page again flatter and sharper; a cleaner copy of the page may read");
      break;
    // When the image is already known to be a part, the part item below explains it. PEQUENA,
    // SEMPAGINA and PAGINACORTADA add nothing of their own then, so they do not ask for a whole
    // sheet the reader cannot have.
    case MOTIVO::PEQUENA:
      if (!r.dicaparte)
        item("the page is too small for the document's layout",
             "scan the whole sheet; a part of a page is not read");
      break;
    case MOTIVO::SEMPAGINA:
    case MOTIVO::PAGINACORTADA:
      if (!r.dicaparte)
        item(r.motivo == MOTIVO::SEMPAGINA ? "no page was found in the photograph"
                                           : "the page runs off the photograph's edge",
             "photograph the whole page, flat, on a darker surface");
      break;
    default: break;
  }
  if (r.dicaparte)
    item("the image is a part of a page",
         r.dicadpi ? "give --scan-dpi if you know the density it was scanned at, or a larger piece"
                   : "a larger piece may read");
  if (r.dica400)
    item("the dots read furthest as the 400 dpi profile's", "give --dpi 400");
  // Step 0 of DEGRAUS is skipped. Only steps with a non-empty complaint whose symptom matches the
  // diagnostic add an item, and only when the evidence was diagnosed at all.
  if (e && e->diagnosticada)
    for (int k = 1; k < NDEGRAUS; k++)
      if (*DEGRAUS[k].queixa && DEGRAUS[k].sintoma(e->diagnostico))
        item(DEGRAUS[k].queixa, r.vazada ? outra : DEGRAUS[k].remedio);
  return s.empty() ? "" : "<ul>" + s + "</ul>";
}

// Writes the four lattice coefficients at three decimals, e.g. "0.812, 0.790, 1.004, 0.655".
std::string coeficientes(const double c[4]) {
  std::string s;
  for (int i = 0; i < 4; i++) s += (i ? ", " : "") + numero(c[i], 3);
  return s;
}

// A gloss after a figure, in a smaller voice.
std::string glosa(const std::string& html) { return "<br><span class=\"gloss\">" + html + "</span>"; }

// Why a correlation of the dot lattice may read slightly above 1, said once where it happens.
std::string acimadeum(const double c[4]) {
  // Returns the note once, as soon as any of the four values exceeds 1. It returns an empty string
  // when all four are 1 or below.
  for (int i = 0; i < 4; i++)
    if (c[i] > 1)
      return " A value slightly above 1 is not an error: the peak is divided by the number of "
             "dots the layout places, and the page's own specks or a dot spread over two pixels "
             "add to the peak; it means the same as 1.";
  return "";
}

// The ledger's word on a verified page, in words: attributed, or why not.
std::string atribuicaoemtexto(const PAGINALIDA& p) {
  // Gives an empty string when the attribution has no words, and also when it is NENHUMA and no
  // copy was found. secaodosgrupos then drops the row.
  const ATRIBUICAO a = atribuicaoda(p);
  const PALAVRASDAATRIBUICAO* w = palavrasda(a);
  if (!w || (a == ATRIBUICAO::NENHUMA && !p.livro.achada)) return "";
  // Works on a copy of the lookup, so the page's own CONSULTA is not changed when it is marked as
  // a part because the page was read as a part.
  CONSULTA c = p.livro;
  c.parte = c.parte || p.r.parte.lida;
  return "<strong>" + std::string(w->rotulo) + "</strong>: " + preenche(w->secao, c, emhtml);
}

// Whether the page counts as the copy its payload names: attributed, or unkeyed.
bool dacopia(const PAGINALIDA& p) {
  // This is false when palavrasda has no words for the attribution. Callers therefore treat an
  // unknown attribution as not counting for the copy.
  const PALAVRASDAATRIBUICAO* w = palavrasda(atribuicaoda(p));
  return w && w->dacopia;
}

// Which page of the issued document the page read is, when it was compared.
std::string paginadodocumento(const CONSULTA& l) {
  // Empty unless the lookup compared the page with the issued document. A positive paginadoc names
  // the matching page; otherwise the closest correlation is still shown.
  if (!l.comparada) return "";
  const std::string doc = emhtml(l.copia.nomedocumento);
  if (l.paginadoc > 0)
    return "page " + std::to_string(l.paginadoc) + " of " + doc +
           glosa("the page read was compared with the pages of the issued document as they "
                 "look without the mark: it looks like this one (correlation " +
                 numero(l.semelhanca, 2) + "; 1 is the same look)");
  return "none: the page read looks like no page of " + doc +
         glosa("closest correlation " + numero(l.semelhanca, 2) + "; 1 is the same look");
}

// The recipient and the copy's other columns, as rows of a definition list.
std::string linhasdacopia(const COPIALIVRO& c) {
  // The copy's extra columns are listed only when objetodetextos accepts them as an object of
  // strings; otherwise none are shown. A copy whose state is not EMITIDA is marked as still
  // pending.
  std::string s = "<dt>Document</dt><dd>" + emhtml(c.nomedocumento) +
                  " <span class=\"mono\">(SHA-256 " + emhtml(c.sha256documento) + ")</span></dd>";
  s += "<dt>Recipient</dt><dd><strong>" + emhtml(c.destinatario) + "</strong></dd>";
  std::vector<std::pair<std::string, std::string>> campos;
  if (objetodetextos(c.colunas, campos))
    for (const auto& [k, v] : campos) s += "<dt>" + emhtml(k) + "</dt><dd>" + emhtml(v) + "</dd>";
  s += "<dt>Issued</dt><dd>" + emhtml(c.emitida) +
       (c.estado == ESTADOCOPIA::EMITIDA ? "" : " (its issue never completed: still pending)") +
       "</dd><dt>Copy's file</dt><dd><span class=\"mono\">" + emhtml(c.arquivo) + "</span></dd>";
  return s;
}

// Links to the sections of the pages of a group.
std::string ligacoes(const std::vector<PAGINALIDA>& ps, const std::vector<size_t>& quais) {
  // Each link targets #p<i+1>. This relies on pagina and juntas each pushing one summary and
  // taking one section id, so that index i in resumo_ is section i+1.
  std::string s;
  for (size_t i : quais) {
    const RESULTADO& r = ps[i].r;
    s += std::string(s.empty() ? "" : ", ") + "<a href=\"#p" + std::to_string(i + 1) + "\">" +
         emhtml(r.arquivo) + (r.pagina > 0 ? " page " + std::to_string(r.pagina) : "") + "</a>";
  }
  return s;
}

// What the pages identify: each mark once, its pages under it, and the copy it names.
std::string secaodosgrupos(const std::vector<PAGINALIDA>& ps) {
  // agrupa returns groups of verified pages only. With none, the whole section is left out of the
  // opening.
  const std::vector<GRUPO> gs = agrupa(ps);
  if (gs.empty()) return "";
  std::string s = "<h2>What the pages identify</h2>\n";
  for (const GRUPO& g : gs) {
    // The heading comes from the group's first page: the copy's serial when the ledger found one,
    // else the raw payload.
    const PAGINALIDA& p = ps[g.paginas[0]];
    s += "<div class=\"group\"><h3>";
    s += p.livro.achada ? "Copy " + std::to_string(p.livro.copia.serial) + " of " +
                              emhtml(p.livro.copia.nomedocumento)
                        : "Payload <code>" + emhtml(p.r.carga) + "</code>";
    s += ": " + std::to_string(g.paginas.size()) + (g.paginas.size() == 1 ? " page" : " pages") +
         "</h3><dl>";
    // Each way its pages stand with the ledger once, with those pages when they differ.
    std::vector<ATRIBUICAO> vistas;
    for (size_t i : g.paginas)
      if (std::find(vistas.begin(), vistas.end(), atribuicaoda(ps[i])) == vistas.end())
        vistas.push_back(atribuicaoda(ps[i]));
    // One Attribution row per distinct standing, worded from its first page. Page links are added
    // only when the group holds more than one standing, so a uniform group shows a single plain
    // row.
    for (ATRIBUICAO v : vistas) {
      std::vector<size_t> quais;
      for (size_t i : g.paginas)
        if (atribuicaoda(ps[i]) == v) quais.push_back(i);
      const std::string a = atribuicaoemtexto(ps[quais[0]]);
      if (!a.empty())
        s += "<dt>Attribution</dt><dd>" + a +
             (vistas.size() > 1 ? " (" + ligacoes(ps, quais) + ")" : std::string()) + "</dd>";
    }
    if (p.livro.achada) s += linhasdacopia(p.livro.copia);
    s += "<dt>Pages</dt><dd>" + ligacoes(ps, g.paginas) + "</dd></dl></div>\n";
  }
  return s;
}

// The layout and proof a run was read with, in words.
std::string autoriaemtexto(const CABECALHORELATORIO& c) {
  // Any proof other than CRC and MAC takes the signed-key wording. Only the MAC case can show a
  // key fingerprint, and only when one was given.
  switch (c.selo.prova) {
    case PROVA::CRC:
      return "Layout seed " + std::to_string(c.semente) +
             "; marks carry no key (anyone with this program can make one)";
    case PROVA::MAC:
      return "Marks keyed with a MAC key, whose holders alone can make them (the key gives the "
             "layout)" + (c.impressao.empty() ? std::string() : "; key fingerprint <span class=\"mono\">" +
                                                             emhtml(c.impressao) + "</span>");
    default:
      return "Marks signed with an Ed25519 key, whose holder alone can make them; checked with "
             "the public key given (the key gives the layout)";
  }
}

// The run's settings, in words.
std::string ajustes(const CABECALHORELATORIO& c) {
  // Profiles read in order, e.g. {200, 400} gives "200 dpi, then 400 dpi". abre makes sure the
  // list is never empty.
  std::string perfis;
  for (int d : c.dpis) perfis += (perfis.empty() ? "" : ", then ") + std::to_string(d) + " dpi";
  std::string s = "<dt>Layout and key</dt><dd>" + autoriaemtexto(c) + "</dd>";
  s += "<dt>Document profile</dt><dd>" + perfis +
       (c.dpis.size() == 1 ? " (given)" : " (not given: each tried in turn)") + "</dd>";
  s += "<dt>Scan density</dt><dd>" +
       (c.dpiscan > 0 ? std::to_string(c.dpiscan) + " dpi (given)"
                      : std::string("as each file records it, or measured")) + "</dd>";
  s += "<dt>Conditioning</dt><dd>" +
       std::string(c.condiciona ? "on: a page not verified as scanned is read again cleaned up "
                                  "(its light evened, its contrast stretched, sharpened...)"
                                : "off: each page read only as scanned") + "</dd>";
  if (!c.papel.empty()) s += "<dt>Paper</dt><dd>" + emhtml(c.papel) + "</dd>";
  if (c.leiautes > 1)
    s += "<dt>Layouts tried</dt><dd>" + std::to_string(c.leiautes) +
         " (the ledger's, beside the one given)</dd>";
  return s;
}

}  // namespace

// Draws the page in its own pixel coordinates, nc wide and nl high, with the scanned JPEG
// stretched under everything. Stroke widths scale with dpi/200, so the grid is 1.5 at 200 dpi and
// 3.0 at 400 dpi.
std::string svgda(const EVIDENCIA& e) {
  std::string s = "<svg class=\"page\" viewBox=\"0 0 " +
                  std::to_string(e.nc) + " " + std::to_string(e.nl) +
                  "\" role=\"img\" aria-label=\"the page as read, with what the reader found\">";
  if (!e.fundo.empty())
    s += "<image width=\"" + std::to_string(e.nc) + "\" height=\"" + std::to_string(e.nl) +
         "\" preserveAspectRatio=\"none\" href=\"data:image/jpeg;base64," + base64(e.fundo) +
         "\"/>";
  if (!e.grade.empty()) {
    s += "<path fill=\"none\" stroke=\"#ff7800\" stroke-opacity=\"0.8\" stroke-width=\"" +
         numero(1.5 * e.dpi / 200, 1) + "\" d=\"";
    for (const SEGMENTO& g : e.grade)
      s += "M" + numero(g.c0, 1) + " " + numero(g.l0, 1) + "L" + numero(g.c1, 1) + " " +
           numero(g.l1, 1);
    s += "\"/>";
  }
  // Expected holes first, dots over them, so a found dot shows inside the disc that expects it.
  const int ordem[NTRACOS] = {2, 3, 4, 5, 6, 1, 0};
  for (int t : ordem) {
    std::string d;
    // Each mark becomes a zero-length subpath ("h0"). With round caps it shows as a disc whose
    // diameter is the stroke width, 2*raio*dpi/200. Using one path per trace kind keeps the SVG to
    // one element per style.
    for (const MARCA& m : e.marcas)
      if (static_cast<int>(m.traco) == t)
        d += "M" + std::to_string(std::lround(m.c)) + " " + std::to_string(std::lround(m.l)) + "h0";
    if (d.empty()) continue;
    const ESTILO& x = estilodo(static_cast<TRACO>(t));
    s += "<path fill=\"none\" stroke-linecap=\"round\" stroke=\"" + cor(x) + "\" stroke-opacity=\"" +
         numero(x.opacidade, 2) + "\" stroke-width=\"" + numero(2 * x.raio * e.dpi / 200, 1) +
         "\" d=\"" + d + "\"/>";
  }
  return s + "</svg>";
}


namespace {

using LINHA = std::function<void(const char*, const std::string&)>;

// The rows of a verified page: its payload, the copy and attribution, and the proof's strength.
void linhasverificada(const PAGINALIDA& p, const EVIDENCIA* e, double bits, const LINHA& linha) {
  // Rows in fixed order: Payload, Copy, Attribution, Page of the document, Corrections, then False
  // match. bits is the value RELATORIO::bits gave for this page's proof.
  const RESULTADO& r = p.r;
  const CONSULTA& livro = p.livro;
  linha("Payload", emhtml(nomedaespecie(r.especie)) + ": <code>" + emhtml(r.carga) + "</code>" +
                       (r.prova == PROVA::CRC ? ""
                                              : std::string(" (keyed: ") + nomedaprova(r.prova) + ")"));
  // The recipient stands out only when the mark is not refused: a refused mark accuses no one.
  const bool destaca = atribuicaoda(p) == ATRIBUICAO::NENHUMA || dacopia(p);
  // Marks mixed name no copy, not even the one the page verified as.
  if (livro.feita && livro.achada && livro.atribuicao != ATRIBUICAO::MISTURADAS)
    linha("Copy", "copy " + std::to_string(livro.copia.serial) + " of " +
                      emhtml(livro.copia.nomedocumento) + ", issued to " +
                      (destaca ? "<strong>" : "<span>") + emhtml(livro.copia.destinatario) +
                      (destaca ? "</strong>" : "</span>") + " on " +
                      emhtml(livro.copia.emitida.substr(0, 10)) +
                      (livro.copia.estado == ESTADOCOPIA::EMITIDA ? "" : " (still pending)"));
  if (livro.feita) linha("Attribution", atribuicaoemtexto(p));
  if (livro.comparada) linha("Page of the document", paginadodocumento(livro));
  std::string c = std::to_string(r.corrigidos) + " byte" + (r.corrigidos == 1 ? "" : "s") +
                  " corrected";
  // With paridade 16, the text reads 8 unknown errors and 15 when flagged. The figures are
  // paridade/2 and paridade-1, computed only when the evidence is present.
  if (e && e->paridade > 0)
    c += ", of the " + std::to_string(e->paridade / 2) +
         " unknown errors the code can correct (" + std::to_string(e->paridade - 1) +
         " when its weakest bytes are flagged)";
  linha("Corrections",
        c + glosa("print and scan damage some bytes of the mark; the code repairs them from its "
                  "parity. A page that needs more than the code can repair is not verified: "
                  "the code never turns damage into another payload."));
  // The bound's exponent is floored, so 47.6 bits is shown as 2^47, never claiming more than was
  // computed. umaem gives the same bound in words.
  linha("False match",
        "below 1 in 2<sup>" + std::to_string(static_cast<int>(std::floor(bits))) + "</sup>" +
            glosa("the chance that a page without this mark (a blank page, another document, "
                  "another copy's page) passes this check by accident is below " +
                  emhtml(umaem(bits)) + ", counting every way this run tried to read it" +
                  (r.prova == PROVA::CRC ? ". The mark carries no key: anyone with this program "
                                           "could make it on purpose"
                                         : ". Only the key's holder could have made it") + "."));
}

// The figures of the read: dots and the lattice's correlations, each with its gloss.
void linhasdafoto(const EVIDENCIA& e, const LINHA& linha) {
  // Auto-correlation appears only once the lattice is aligned, cross-correlation only from fase 3,
  // and the group line only when groups were read. A read that stopped early shows fewer rows.
  linha("Dots", std::to_string(e.pontos) + " found, " + std::to_string(e.fora) +
                    " of them stray and left out" +
                    glosa("stray dots lie away from where the mark's dots are dense: "
                          "punctuation, specks of dust or toner"));
  if (e.alinhada)
    linha("Auto-correlation",
          coeficientes(e.coefauto) +
              glosa("the mark's dots repeat in four tiles; these correlation coefficients compare "
                    "the page with itself moved by one tile, along each of four diagonals. 1 "
                    "means every dot the layout places was seen repeated; the reader needs 0.08 "
                    "at least." + std::string(acimadeum(e.coefauto))));
  if (e.fase >= 3)
    linha("Cross-correlation",
          coeficientes(e.coefcruz) +
              glosa("correlation coefficients of the dots, once aligned, with the "
                    "synchronisation dots the seed (or key) places, in each quarter of the "
                    "page: how surely the layout was found, read as the line above." +
                    std::string(acimadeum(e.coefcruz))));
  if (e.grupos > 0)
    linha("Groups", std::to_string(e.grupos) + " payload groups read, correlation mean " +
                        numero(e.coefmedio, 3) + ", least " + numero(e.coefminimo, 3) +
                        glosa("how clearly each group's holes were seen (1 is perfectly); "
                              "below 0.25 the code treats the group's byte as unknown"));
}

// The rows of a page not verified: why, and what to try.
void linhasnaoverificada(const RESULTADO& r, const EVIDENCIA* e, const LINHA& linha) {
  // The raw bits are shown only for NAOVERIFICADO, the verdict where a frame was read but failed
  // its check.
  linha("Reason", emhtml(motivodo(r)) + " <span class=\"mono\">(" + codigodomotivo(r.motivo) +
                      ")</span>");
  if (r.veredito == VEREDITO::NAOVERIFICADO)
    linha("Bits read", "<code>" + emhtml(r.bits) + "</code>");
  const std::string d = diagnosticoemtexto(r, e);
  if (!d.empty()) linha("What to try", d);
}

// The heading's badges: the verdict, and for a verified page the ledger refuses, that too.
std::string selos(const PAGINALIDA& p) {
  // A second, purple badge is added when the ledger gave the page a standing that does not count
  // for the copy, e.g. a refused or mixed mark.
  const RESULTADO& r = p.r;
  std::string s = " <span class=\"verdict " + std::string(classedo(r.veredito)) + "\">" +
                  nomedoveredito(r.veredito) + "</span>";
  const ATRIBUICAO a = atribuicaoda(p);
  if (a != ATRIBUICAO::NENHUMA && !dacopia(p))
    s += " <span class=\"verdict unattributed\">" + std::string(palavrasda(a)->rotulo) + "</span>";
  return s;
}

// Every page's verdict, a row each, linked to its section.
std::string tabeladaspaginas(const std::vector<PAGINALIDA>& ps) {
  // Each row links to its section by the same #p<i+1> id that ligacoes uses. Verified pages show
  // their payload, and others show the reason.
  std::string h = "<h2>Pages</h2>\n<table><tr><th>File</th><th>Page</th><th>Verdict</th>"
                  "<th>Payload or reason</th></tr>";
  for (size_t i = 0; i < ps.size(); i++) {
    const RESULTADO& r = ps[i].r;
    const CONSULTA& livro = ps[i].livro;
    h += "<tr><td><a href=\"#p" + std::to_string(i + 1) + "\">" + emhtml(r.arquivo) +
         "</a></td><td>" + (r.pagina > 0 ? std::to_string(r.pagina) : "") + "</td><td>" +
         selos(ps[i]) + "</td><td>" +
         (r.veredito == VEREDITO::VERIFICADO
              ? "<code>" + emhtml(r.carga) + "</code>" +
                    (livro.feita && livro.achada && livro.atribuicao != ATRIBUICAO::MISTURADAS
                         ? ", issued to " + emhtml(livro.copia.destinatario)
                         : "")
              : emhtml(motivodo(r))) +
         "</td></tr>";
  }
  return h + "</table>\n";
}

// The conclusion's colour: green when a copy is attributed and no mark read is refused, amber for
// marks that prove less.
const char* classedaconclusao(const std::vector<PAGINALIDA>& ps) {
  // Green needs at least one page attributed and none refused. One attributed page with another
  // refused gives "caution". Verified pages without any attribution also give "caution", and no
  // verified page at all gives "nothing".
  bool verificada = false, atribuida = false, recusada = false;
  for (const PAGINALIDA& p : ps) {
    const ATRIBUICAO a = atribuicaoda(p);
    atribuida = atribuida || a == ATRIBUICAO::ATRIBUIDA;
    recusada = recusada || (a != ATRIBUICAO::NENHUMA && !dacopia(p));
    verificada = verificada || p.r.veredito == VEREDITO::VERIFICADO;
  }
  return atribuida && !recusada ? "attributed" : verificada ? "caution" : "nothing";
}

}  // namespace

// If fecha never ran or failed to open its output, the scratch file is closed here. A temporary
// file not yet published is discarded.
RELATORIO::~RELATORIO() {
  if (f_) std::fclose(f_);
  if (!tmp_.empty()) descartatemporario(tmp_);
}

// The cache is indexed by the proof's low two bits. A negative entry is taken as not computed yet.
// Trying several layouts multiplies the chances of a false match, so log2 of their count is
// subtracted: three layouts cost about 1.58 bits. A count of 0 is treated as 1.
double RELATORIO::bits(PROVA p) {
  const int k = static_cast<int>(p) & 3;
  if (bits_[k] < 0) {
    SELO s;
    s.prova = p;
    bits_[k] = -log2coincidenciadapagina(c_.dpis.data(), static_cast<int>(c_.dpis.size()), s) -
               std::log2(static_cast<double>(std::max(1, c_.leiautes)));
  }
  return bits_[k];
}

bool RELATORIO::abre(const std::string& destino, const CABECALHORELATORIO& c, std::string& erro) {
  destino_ = destino;
  c_ = c;
  // bits and ajustes both read c_.dpis, so a run with no profile given is taken as 200 dpi.
  if (c_.dpis.empty()) c_.dpis = {200};
  // The temporary file is made beside the destination, so fecha can give it the destination's name
  // once it is complete.
  tmp_ = temporarioao(destino, erro);
  if (tmp_.empty()) return false;
  // The sections wait in a file of their own until the opening, which comes first, is known.
  f_ = std::tmpfile();
  if (!f_) {
    erro = std::strerror(errno);
    return false;
  }
  return true;
}

// Nothing is recorded before a successful abre. Every later call takes the next section id and
// pushes exactly one summary, which keeps ids and resumo_ indices aligned.
void RELATORIO::pagina(const PAGINALIDA& p, const std::string& sha256, long long tamanho) {
  if (!f_) return;
  const int id = ++secoes_;
  const RESULTADO& r = p.r;
  // resumo_ holds every page until fecha. Dropping the picture and the bits keeps the memory used
  // by a long run small.
  PAGINALIDA pequena = p;  // what the opening needs: no picture, no bits read
  pequena.foto.reset();
  pequena.r.bits.clear();
  resumo_.push_back(std::move(pequena));
  // Consecutive pages of one file with the same digest share one custody row. The same file
  // appearing again after another one starts a new row.
  if (entradas_.empty() || entradas_.back().nome != r.arquivo || entradas_.back().sha256 != sha256)
    entradas_.push_back(ENTRADA{r.arquivo, sha256, agorautc(FORMATOHORA::LEGIVEL), tamanho, 0});
  entradas_.back().paginas++;
  std::string s = "<section id=\"p" + std::to_string(id) + "\"><h2>" + emhtml(r.arquivo);
  if (r.pagina > 0) s += ", page " + std::to_string(r.pagina);
  s += selos(p) + "</h2><dl>";
  const LINHA linha = [&](const char* nome, const std::string& html) {
    s += "<dt>" + std::string(nome) + "</dt><dd>" + html + "</dd>";
  };
  const EVIDENCIA* e = p.foto.get();
  if (r.veredito == VEREDITO::VERIFICADO) {
    linhasverificada(p, e, bits(r.prova), linha);
  } else {
    linhasnaoverificada(r, e, linha);
    // A page that verified as neither of two copies combined on it (ledger/mistura.h).
    const PALAVRASDAATRIBUICAO* w = p.livro.feita ? palavrasda(p.livro.atribuicao) : nullptr;
    if (w) linha("Attribution", "<strong>" + std::string(w->rotulo) + "</strong>: " +
                                    preenche(w->secao, p.livro, emhtml));
  }
  // The Read row is omitted only for an error that never measured a scan density.
  if (r.veredito != VEREDITO::ERRO || r.dpiscan > 0) {
    linha("Read", "scan at " + std::to_string(std::lround(r.dpiscan)) + " dpi, as a " +
                      std::to_string(r.dpi) + " dpi document" +
                      (r.dpiachado ? " (found)" : " (given)") + "; conditioning: " +
                      emhtml(r.condicionamento == CONDICIONAMENTO::NENHUM
                                 ? "none (as scanned)"
                                 : nomedocondicionamento(r.condicionamento)));
  }
  if (r.parte.lida)
    linha("Part", "read as a part of a page: " + std::to_string(r.parte.linhas) + " x " +
                      std::to_string(r.parte.colunas) + " pixels at " + std::to_string(r.dpi) +
                      " dpi, its corner " + std::to_string(r.parte.topo) + " down and " +
                      std::to_string(r.parte.esquerda) +
                      " across from a corner of the layout's tile; each bit read from " +
                      numero(r.parte.copias, 1) + " copies on average (16 on a whole page). The "
                      "picture below is of the read as a whole page");
  const std::string arquivo = arquivoempalavras(p.livro, emhtml);
  if (!arquivo.empty()) linha("File in the ledger", arquivo);
  if (e) linhasdafoto(*e, linha);
  if (!r.detalhe.empty() && r.veredito == VEREDITO::ERRO) linha("Detail", emhtml(r.detalhe));
  linha("File", "<span class=\"mono\">" + emhtml(r.arquivo) + "</span>" +
                    (sha256.empty() ? "" : "<br>SHA-256 <span class=\"mono\">" + sha256 + "</span>"));
  s += "</dl>";
  // The figure appears only when the evidence carries a background image. An overlay with nothing
  // under it is not drawn.
  if (e && !e->fundo.empty()) s += "<figure>" + svgda(*e) + legenda(*e) + "</figure>";
  s += "</section>\n";
  // The section goes to the scratch file now. Its write errors are caught in fecha by ferror.
  std::fwrite(s.data(), 1, s.size(), f_);
}

// A file with no digest shows "(not read)", and a negative size leaves the cell empty. fim is the
// time the run ended, given by abertura.
std::string RELATORIO::custodia(const std::string& fim) {
  std::string h = "<h2>Chain of custody</h2>\n<table><tr><th>File</th><th>SHA-256</th>"
                  "<th>Size</th><th>Read</th><th>Pages</th></tr>";
  for (const ENTRADA& e : entradas_)
    h += "<tr><td>" + emhtml(e.nome) + "</td><td class=\"mono\">" +
         (e.sha256.empty() ? std::string("(not read)") : emhtml(e.sha256)) + "</td><td>" +
         (e.tamanho < 0 ? std::string("") : std::to_string(e.tamanho) + " bytes") + "</td><td>" +
         emhtml(e.quando) + "</td><td>" + std::to_string(e.paginas) + "</td></tr>";
  h += "</table>\n<dl><dt>Program</dt><dd>" + emhtml(c_.versao) + "</dd><dt>Run</dt><dd>from " +
       emhtml(c_.quando) + " to " + emhtml(fim) + "</dd><dt>Ledger</dt><dd>" +
       (c_.livro.empty() ? std::string("none: payloads were not looked up")
                         : "<span class=\"mono\">" + emhtml(c_.livro) + "</span>" +
                               (c_.registra ? "; each read recorded in it, and this report's "
                                              "SHA-256 with them"
                                            : "; the reads were not recorded in it")) +
       "</dd>" + ajustes(c_) + "</dl>\n";
  return h;
}

// Built only at close: the conclusion, groups and page table all need every page's summary. This
// is why the sections wait in the scratch file.
std::string RELATORIO::abertura() {
  const std::string texto =
      conclusao(resumo_, [this](PROVA p) { return bits(p); });
  std::string h = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                  "<title>Verification report</title>" + std::string(ESTILOCSS) +
                  "</head><body>\n<h1>Verification report</h1>\n<p id=\"conclusion\" "
                  "class=\"conclusion " + classedaconclusao(resumo_) + "\">" + emhtml(texto) +
                  "</p>\n";
  h += secaodosgrupos(resumo_) + tabeladaspaginas(resumo_) +
       custodia(agorautc(FORMATOHORA::LEGIVEL));
  return h;
}

void RELATORIO::juntas(const JUNTAS& j, const CONSULTA& livro) {
  if (!f_) return;
  const int id = ++secoes_;
  // The pooled read enters resumo_ as one row with page 0, so the page table and links show no
  // page number. Its attribution comes from the lookup the caller passes in.
  PAGINALIDA linha{j.r, nullptr, livro};
  linha.r.arquivo = "pages read together (" + std::to_string(j.nomes.size()) + ")";
  linha.r.pagina = 0;
  resumo_.push_back(linha);
  const RESULTADO& r = j.r;
  std::string s = "<section id=\"p" + std::to_string(id) + "\"><h2>" + emhtml(linha.r.arquivo) +
                  " <span class=\"verdict " + classedo(r.veredito) + "\">" +
                  nomedoveredito(r.veredito) + "</span></h2><dl><dt>Pages</dt><dd>";
  // Lists each pooled page as "file, page n", separated by semicolons.
  for (size_t k = 0; k < j.nomes.size(); k++)
    s += (k ? "; " : "") + emhtml(j.nomes[k].arquivo) + ", page " + std::to_string(j.nomes[k].pagina);
  s += "<br>none verified alone; each group's evidence summed over these pages, and the pool "
       "checked as one frame. This is the pool's read, not any one page's.</dd>";
  if (r.veredito == VEREDITO::VERIFICADO)
    s += "<dt>Payload</dt><dd>" + emhtml(nomedaespecie(r.especie)) + ": <code>" + emhtml(r.carga) +
         "</code></dd><dt>Corrections</dt><dd>" + std::to_string(r.corrigidos) + " bytes corrected</dd>";
  else
    s += "<dt>Reason</dt><dd>" + emhtml(motivodo(r)) + "</dd>";
  s += "</dl></section>\n";
  std::fwrite(s.data(), 1, s.size(), f_);
}

// Order matters: opening first, then the sections copied in 64 KiB blocks, then the closing tags.
// After that the file is flushed and synced before it is given its name.
bool RELATORIO::fecha(std::string& erro, std::string* sha256) {
  if (!f_) {
    erro = "the report was not started";
    return false;
  }
  std::FILE* out = std::fopen(tmp_.c_str(), "wb");
  if (!out) {
    erro = std::strerror(errno);
    return false;
  }
  const std::string h = abertura();
  errno = 0;
  // The sections' own file first: rewinding forgets a write that failed.
  bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
  ok = ok && std::fwrite(h.data(), 1, h.size(), out) == h.size();
  std::rewind(f_);
  char buf[1 << 16];
  for (size_t n; ok && (n = std::fread(buf, 1, sizeof buf, f_)) > 0;)
    ok = std::fwrite(buf, 1, n, out) == n;
  ok = ok && !std::ferror(f_);
  const std::string fim = "</body></html>\n";
  ok = ok && std::fwrite(fim.data(), 1, fim.size(), out) == fim.size();
  ok = ok && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
  // errno is saved before fclose, which may change it, so the message names the first failure.
  const int e = errno;
  // The output is closed even after a failure, so its handle is never left open.
  ok = (std::fclose(out) == 0) && ok;
  std::fclose(f_);
  f_ = nullptr;
  // On failure the temporary file is discarded and tmp_ cleared, so the destructor does not
  // discard it twice. The destination is left untouched.
  if (!ok) {
    erro = porquenaogravou(e ? e : errno);
    descartatemporario(tmp_);
    tmp_.clear();
    return false;
  }
  // The digest of the bytes as written, before the name is given: what the ledger records.
  if (sha256) *sha256 = sha256doarquivo(tmp_);
  mododasaida(tmp_, destino_);
  const bool publicado = publica(tmp_, destino_, erro);
  // tmp_ is cleared whether or not publishing succeeded. After a failed publish, the destructor no
  // longer discards the temporary file.
  tmp_.clear();
  return publicado;
}
