// /ledger: the documents, the copies and the recorded reads, narrowed by a search (?q=) as
// `ledger --search` narrows them, and the exports, which are `ledger export --csv|--json
// [--reads] [--search]` run as they are.
#include <cctype>

#include "ledger/procura.h"
#include "text/visivel.h"
#include "web/estado.h"
#include "web/html.h"
#include "web/leituras.h"

namespace {

// Every cell passes through visivel and then emhtml; the tag "th" makes a header row instead.
std::string celulas(const std::vector<std::string>& v, const char* tag = "td") {
  std::string h = "<tr>";
  for (const std::string& c : v) h += std::string("<") + tag + ">" + emhtml(visivel(c)) + "</" + tag + ">";
  return h + "</tr>";
}

std::string documentos(const std::vector<DOCUMENTOLIVRO>& ds) {
  std::string h = "<h2>Documents</h2><table id=\"documents\">" +
                  celulas({"Name", "SHA-256", "Pages", "dpi", "Layout", "Registered"}, "th");
  for (const DOCUMENTOLIVRO& d : ds)
    h += celulas({d.nome, d.sha256, std::to_string(d.paginas), std::to_string(d.dpi), d.leiaute,
                  d.registrado});
  return h + "</table>";
}

// The search a page was asked for: q, or recipient as the page's first form named it.
std::string busca(const PEDIDOWEB& q) {
  // q wins whenever it is present, even when empty. Otherwise recipient is used, and "" when
  // neither was sent.
  return q.has_param("q") ? q.get_param_value("q") : q.get_param_value("recipient");
}

// text as a URL's query value.
std::string naurl(const std::string& texto) {
  // Every byte outside letters, digits and - _ . ~ becomes %XY, taken from its high and low four
  // bits: a space (0x20) gives %20, and 'é' in UTF-8 (C3 A9) gives %C3%A9.
  static const char HEX[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : texto)
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
      r += static_cast<char>(c);
    else
      r += std::string("%") + HEX[c >> 4] + HEX[c & 15];
  return r;
}

// The search box is refilled with the escaped search, and only the copies that copiasprocuradas
// keeps for it become rows.
std::string copias(const std::vector<COPIALIVRO>& cs, const std::string& b) {
  std::string h = "<h2>Copies</h2><form method=\"get\" action=\"/ledger\"><label for=\"q\">"
                  "Search (recipient, any column, serial, document)</label><input id=\"q\" "
                  "name=\"q\" value=\"" +
                  emhtml(b) + "\"> <button>Search</button></form><table id=\"copies\">" +
                  celulas({"Serial", "Recipient", "Document", "Issued", "Status", "File"}, "th");
  for (const COPIALIVRO& c : copiasprocuradas(cs, b))
    h += celulas({std::to_string(c.serial), c.destinatario, c.nomedocumento, c.emitida,
                  nomedoestado(c.estado), c.arquivo});
  return h + "</table>";
}

std::string leituras(const std::vector<LEITURALIVRO>& ls) {
  std::string h = "<h2>Recorded reads</h2><table id=\"reads\">" +
                  celulas({"Time", "File", "Page", "Verdict", "Serial", "Attribution", "SHA-256"}, "th");
  for (const LEITURALIVRO& l : ls)
    h += celulas({l.quando, l.arquivo, std::to_string(l.pagina), l.veredito,
                  l.serial ? std::to_string(l.serial) : "", atribuicaoemcelula(l.atribuicao), l.sha256scan});
  return h + "</table>";
}

}  // namespace

// An export as `ledger export` writes it; the ledger reaches it through MORVIA_LEDGER, never on
// its command line (web/servidor.h).
void exportalivro(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r, bool leit, bool csv) {
  // The same search the page applies is passed to the export as one argument after --search, so an
  // export holds what the search finds.
  std::vector<std::string> args = {"ledger", "export", csv ? "--csv" : "--json"};
  if (leit) args.push_back("--reads");
  const std::string b = busca(q);
  if (!b.empty()) args.insert(args.end(), {"--search", b});
  std::string saida, erros;
  // Runs in the jobs' root folder. On a non-zero exit, the standard error becomes a 500 page and
  // nothing is noted in the ledger.
  const int st = rodaprograma(e.c.programa, args, e.tarefas->raiz(), saida, erros);
  if (st != 0)
    return responde(r, 500, paginahtml("Export", s.usuario, s.formulario,
                                       "<pre class=\"erro\">" + emhtml(visivel(erros)) + "</pre>"));
  // E.g. leit false and csv true give copies.csv; leit true and csv false give reads.jsonl.
  const std::string nome = std::string(leit ? "reads" : "copies") + (csv ? ".csv" : ".jsonl");
  // The export is noted only after a successful run, with the search when one was used.
  anota(e, s.usuario, "export", b.empty() ? nome : nome + " (search: " + b + ")");
  r.set_header("Content-Disposition", "attachment; filename=\"" + nome + "\"");
  // A byte-order mark: a spreadsheet then reads the CSV as UTF-8, accents and all.
  if (csv) saida.insert(0, "\xEF\xBB\xBF");
  r.set_content(saida, csv ? "text/csv; charset=utf-8" : "application/jsonl; charset=utf-8");
}

void paginadolivro(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  std::vector<DOCUMENTOLIVRO> ds;
  std::vector<COPIALIVRO> cs;
  std::vector<LEITURALIVRO> ls;
  {
    // All three lists are read under ml, and the lock is released before any HTML is built, so
    // page building never holds up other requests to the ledger.
    std::lock_guard<std::mutex> g(e.ml);
    ds = e.livro->documentos();
    cs = e.livro->copias();
    ls = e.livro->leituras();
  }
  const std::string b = busca(q);
  // The search travels to the export links as ?q=, percent-encoded and then HTML-escaped for the
  // attribute, so busca finds it under q on the export request.
  const std::string sufixo = b.empty() ? "" : "?q=" + naurl(b);
  const auto exportacao = [&](const char* caminho, const char* texto) {
    return "<a href=\"/ledger/" + std::string(caminho) + emhtml(sufixo) + "\">" + texto + "</a>";
  };
  const std::string h = "<p>Export" + std::string(b.empty() ? "" : " (what the search finds)") +
                        ": copies as " + exportacao("copies.csv", "CSV") + " or " +
                        exportacao("copies.jsonl", "JSON Lines") + "; reads as " +
                        exportacao("reads.csv", "CSV") + " or " +
                        exportacao("reads.jsonl", "JSON Lines") + ".</p>" + documentos(ds) +
                        copias(cs, b) + leituras(leiturasprocuradas(ls, cs, b));
  responde(r, 200, paginahtml("Ledger", s.usuario, s.formulario, h));
}
