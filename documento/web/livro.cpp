// /ledger: the documents, the copies (searchable by recipient), the recorded reads, and the
// exports, which are `ledger export --csv|--json [--reads]` run as they are.
#include "text/minusculas.h"
#include "text/visivel.h"
#include "web/estado.h"
#include "web/html.h"
#include "web/leituras.h"

namespace {

std::string celulas(const std::vector<std::string>& v, const char* tag = "td") {
  std::string h = "<tr>";
  for (const std::string& c : v) h += std::string("<") + tag + ">" + emhtml(visivel(c)) + "</" + tag + ">";
  return h + "</tr>";
}

std::string documentos(ESTADO& e) {
  std::vector<DOCUMENTOLIVRO> ds;
  {
    std::lock_guard<std::mutex> g(e.ml);
    ds = e.livro->documentos();
  }
  std::string h = "<h2>Documents</h2><table id=\"documents\">" +
                  celulas({"Name", "SHA-256", "Pages", "dpi", "Layout", "Registered"}, "th");
  for (const DOCUMENTOLIVRO& d : ds)
    h += celulas({d.nome, d.sha256, std::to_string(d.paginas), std::to_string(d.dpi), d.leiaute,
                  d.registrado});
  return h + "</table>";
}

std::string copias(ESTADO& e, const std::string& busca) {
  std::vector<COPIALIVRO> cs;
  {
    std::lock_guard<std::mutex> g(e.ml);
    cs = e.livro->copias();
  }
  const std::string b = minusculas(busca);
  std::string h = "<h2>Copies</h2><form method=\"get\" action=\"/ledger\"><label for=\"recipient\">"
                  "Recipient</label><input id=\"recipient\" name=\"recipient\" value=\"" +
                  emhtml(busca) + "\"> <button>Search</button></form><table id=\"copies\">" +
                  celulas({"Serial", "Recipient", "Document", "Issued", "Status", "File"}, "th");
  for (const COPIALIVRO& c : cs)
    if (b.empty() || minusculas(c.destinatario).find(b) != std::string::npos)
      h += celulas({std::to_string(c.serial), c.destinatario, c.nomedocumento, c.emitida,
                    nomedoestado(c.estado), c.arquivo});
  return h + "</table>";
}

std::string leituras(ESTADO& e) {
  std::vector<LEITURALIVRO> ls;
  {
    std::lock_guard<std::mutex> g(e.ml);
    ls = e.livro->leituras();
  }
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
void exportalivro(ESTADO& e, const SESSAO& s, const PEDIDOWEB&, RESPOSTAWEB& r, bool leit, bool csv) {
  std::vector<std::string> args = {"ledger", "export", csv ? "--csv" : "--json"};
  if (leit) args.push_back("--reads");
  std::string saida, erros;
  const int st = rodaprograma(e.c.programa, args, e.tarefas->raiz(), saida, erros);
  if (st != 0)
    return responde(r, 500, paginahtml("Export", s.usuario, s.formulario,
                                       "<pre class=\"erro\">" + emhtml(visivel(erros)) + "</pre>"));
  const std::string nome = std::string(leit ? "reads" : "copies") + (csv ? ".csv" : ".jsonl");
  anota(e, s.usuario, "export", nome);
  r.set_header("Content-Disposition", "attachment; filename=\"" + nome + "\"");
  r.set_content(saida, csv ? "text/csv; charset=utf-8" : "application/jsonl; charset=utf-8");
}

void paginadolivro(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  const std::string h =
      "<p>Export: copies as <a href=\"/ledger/copies.csv\">CSV</a> or "
      "<a href=\"/ledger/copies.jsonl\">JSON Lines</a>; reads as "
      "<a href=\"/ledger/reads.csv\">CSV</a> or <a href=\"/ledger/reads.jsonl\">JSON Lines</a>.</p>" +
      documentos(e) + copias(e, q.get_param_value("recipient")) + leituras(e);
  responde(r, 200, paginahtml("Ledger", s.usuario, s.formulario, h));
}
