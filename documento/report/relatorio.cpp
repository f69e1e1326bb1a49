#include "report/relatorio.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "report/coincidencia.h"
#include "reading/degraus.h"
#include "files/gravacao.h"
#include "frame/carga.h"
#include "text/visivel.h"

namespace {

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
</style>
)";

const char* classedo(VEREDITO v) {
  switch (v) {
    case VEREDITO::VERIFICADO: return "verified";
    case VEREDITO::NAOVERIFICADO: return "unverified";
    case VEREDITO::SEMMARCA: return "no-mark";
    default: return "error";
  }
}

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

std::string numero(double x, int casas) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", casas, x);
  return b;
}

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
  if (e && e->diagnosticada)
    for (int k = 1; k < NDEGRAUS; k++)
      if (*DEGRAUS[k].queixa && DEGRAUS[k].sintoma(e->diagnostico))
        item(DEGRAUS[k].queixa, r.vazada ? outra : DEGRAUS[k].remedio);
  return s.empty() ? "" : "<ul>" + s + "</ul>";
}

std::string coeficientes(const double c[4]) {
  std::string s;
  for (int i = 0; i < 4; i++) s += (i ? ", " : "") + numero(c[i], 3);
  return s;
}

}  // namespace

std::string emhtml(const std::string& entrada) {
  // visivel leaves only well-formed UTF-8 with nothing hidden: what is left is the markup.
  const std::string s = visivel(entrada);
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r += c;
    }
  }
  return r;
}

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

RELATORIO::~RELATORIO() {
  if (f_) std::fclose(f_);
  if (!tmp_.empty()) descartatemporario(tmp_);
}

bool RELATORIO::abre(const std::string& destino, const CABECALHORELATORIO& c, std::string& erro) {
  destino_ = destino;
  c_ = c;
  coincidencia_ = static_cast<int>(std::floor(
      -log2coincidenciadapagina(c_.dpis.data(), static_cast<int>(c_.dpis.size()), c_.selo)));
  tmp_ = temporarioao(destino, erro);
  if (tmp_.empty()) return false;
  // The sections wait in a file of their own until the summary, which comes first, is known.
  f_ = std::tmpfile();
  if (!f_) {
    erro = std::strerror(errno);
    return false;
  }
  return true;
}

void RELATORIO::pagina(const PAGINALIDA& p, const std::string& sha256) {
  if (!f_) return;
  const int id = ++secoes_;
  const RESULTADO& r = p.r;
  PAGINALIDA semfoto = p;
  semfoto.foto.reset();
  resumo_.push_back(semfoto);
  std::string s = "<section id=\"p" + std::to_string(id) + "\"><h2>" + emhtml(r.arquivo);
  if (r.pagina > 0) s += ", page " + std::to_string(r.pagina);
  s += " <span class=\"verdict " + std::string(classedo(r.veredito)) + "\">" +
       nomedoveredito(r.veredito) + "</span></h2><dl>";
  const auto linha = [&](const char* nome, const std::string& html) {
    s += "<dt>" + std::string(nome) + "</dt><dd>" + html + "</dd>";
  };
  const EVIDENCIA* e = p.foto.get();
  const CONSULTA& livro = p.livro;
  if (r.veredito == VEREDITO::VERIFICADO) {
    linha("Payload", emhtml(nomedaespecie(r.especie)) + ": <code>" + emhtml(r.carga) + "</code>");
    if (livro.feita)
      linha("Recipient",
            livro.achada ? "copy " + emhtml(r.carga) + " of " + emhtml(livro.copia.nomedocumento) +
                           ", issued to <strong>" + emhtml(livro.copia.destinatario) +
                           "</strong> on " + emhtml(livro.copia.emitida.substr(0, 10)) +
                           (livro.copia.estado == ESTADOCOPIA::EMITIDA ? "" : " (still pending)")
                     : "not issued by this ledger");
    std::string c = std::to_string(r.corrigidos) + " byte" + (r.corrigidos == 1 ? "" : "s") +
                    " corrected";
    if (e && e->paridade > 0)
      c += ", of the " + std::to_string(e->paridade / 2) +
           " unknown errors the code can correct (" + std::to_string(e->paridade - 1) +
           " when its weakest bytes are flagged)";
    linha("Corrections", c);
    linha("False match",
          "a page without this mark passes this check with probability below 1 in 2<sup>" +
              std::to_string(coincidencia_) + "</sup>" +
              (r.prova == PROVA::CRC ? std::string("") : ", and only the key's holder could have made it"));
  } else {
    linha("Reason", emhtml(motivodo(r)) + " <span class=\"mono\">(" +
                        codigodomotivo(r.motivo) + ")</span>");
    if (r.veredito == VEREDITO::NAOVERIFICADO)
      linha("Bits read", "<code>" + emhtml(r.bits) + "</code>");
    const std::string d = diagnosticoemtexto(r, e);
    if (!d.empty()) linha("What to try", d);
  }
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
  if (e) {
    linha("Dots", std::to_string(e->pontos) + " found, " + std::to_string(e->fora) +
                      " of them stray and left out");
    if (e->alinhada) linha("Auto-correlation", coeficientes(e->coefauto));
    if (e->fase >= 3) linha("Cross-correlation", coeficientes(e->coefcruz));
    if (e->grupos > 0)
      linha("Groups", std::to_string(e->grupos) + " payload groups read, correlation mean " +
                          numero(e->coefmedio, 3) + ", least " + numero(e->coefminimo, 3));
  }
  if (!r.detalhe.empty() && r.veredito == VEREDITO::ERRO) linha("Detail", emhtml(r.detalhe));
  linha("File", "<span class=\"mono\">" + emhtml(r.arquivo) + "</span>" +
                    (sha256.empty() ? "" : "<br>SHA-256 <span class=\"mono\">" + sha256 + "</span>"));
  s += "</dl>";
  if (e && !e->fundo.empty()) s += "<figure>" + svgda(*e) + legenda(*e) + "</figure>";
  s += "</section>\n";
  std::fwrite(s.data(), 1, s.size(), f_);
}

void RELATORIO::juntas(const JUNTAS& j) {
  if (!f_) return;
  const int id = ++secoes_;
  PAGINALIDA linha{j.r, nullptr, CONSULTA()};
  linha.r.arquivo = "pages read together (" + std::to_string(j.nomes.size()) + ")";
  linha.r.pagina = 0;
  resumo_.push_back(linha);
  const RESULTADO& r = j.r;
  std::string s = "<section id=\"p" + std::to_string(id) + "\"><h2>" + emhtml(linha.r.arquivo) +
                  " <span class=\"verdict " + classedo(r.veredito) + "\">" +
                  nomedoveredito(r.veredito) + "</span></h2><dl><dt>Pages</dt><dd>";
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

bool RELATORIO::fecha(std::string& erro) {
  if (!f_) {
    erro = "the report was not started";
    return false;
  }
  std::FILE* out = std::fopen(tmp_.c_str(), "wb");
  if (!out) {
    erro = std::strerror(errno);
    return false;
  }
  std::string h = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                  "<title>Verification report</title>" + std::string(ESTILOCSS) +
                  "</head><body>\n<h1>Verification report</h1>\n<p>Made by " + emhtml(c_.versao) +
                  " on " + emhtml(c_.quando) + ". Seed " + std::to_string(c_.semente) +
                  ", proof: " + nomedaprova(c_.selo.prova) +
                  (c_.livro.empty() ? "" : ", ledger " + emhtml(c_.livro)) + ".</p>\n";
  h += "<table><tr><th>File</th><th>Page</th><th>Verdict</th><th>Payload or reason</th></tr>";
  for (size_t i = 0; i < resumo_.size(); i++) {
    const RESULTADO& r = resumo_[i].r;
    const CONSULTA& livro = resumo_[i].livro;
    h += "<tr><td><a href=\"#p" + std::to_string(i + 1) + "\">" + emhtml(r.arquivo) + "</a></td><td>" +
         (r.pagina > 0 ? std::to_string(r.pagina) : "") + "</td><td><span class=\"verdict " +
         classedo(r.veredito) + "\">" + nomedoveredito(r.veredito) + "</span></td><td>" +
         (r.veredito == VEREDITO::VERIFICADO
              ? "<code>" + emhtml(r.carga) + "</code>" +
                    (livro.feita && livro.achada ? ", issued to " + emhtml(livro.copia.destinatario) : "")
              : emhtml(motivodo(r))) +
         "</td></tr>";
  }
  h += "</table>\n";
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
  const int e = errno;
  ok = (std::fclose(out) == 0) && ok;
  std::fclose(f_);
  f_ = nullptr;
  if (!ok) {
    erro = porquenaogravou(e ? e : errno);
    descartatemporario(tmp_);
    tmp_.clear();
    return false;
  }
  mododasaida(tmp_, destino_);
  const bool publicado = publica(tmp_, destino_, erro);
  tmp_.clear();
  return publicado;
}
