// /read: scans, photos or PDFs uploaded in one form, read by `verify --ledger L --record
// --report R --json` in the background; the page shows progress, then the report.
#include <sys/stat.h>

#include "files/arquivointeiro.h"
#include "text/visivel.h"
#include "web/estado.h"
#include "web/html.h"
#include "web/leituras.h"

namespace {

// A read takes at most this many files.
constexpr int MAXARQUIVOS = 50;

// The field name "scans" is what envialeitura reads back, and the hidden token lets the POST past
// the gate.
std::string formulario(const SESSAO& s) {
  return "<form method=\"post\" action=\"/read\" enctype=\"multipart/form-data\">" +
         campooculto(s.formulario) +
         "<label for=\"scans\">Scans, photos or PDFs of the leaked pages (several at once)</label>"
         "<input id=\"scans\" name=\"scans\" type=\"file\" multiple required "
         "accept=\".pdf,.png,.jpg,.jpeg,.tif,.tiff,.bmp,.pnm,.pgm,.ppm,.pbm,.tga,image/*,"
         "application/pdf\">"
         "<p><button id=\"readbutton\">Read</button></p></form>";
}

// Lists the user's read jobs, each linking to its page. The finished flag is read through le,
// because the background run writes it. Returns an empty string when there are none, so the
// heading never shows alone.
std::string listadetarefas(ESTADO& e, const SESSAO& s) {
  std::string h;
  for (const auto& t : e.tarefas->dousuario(s.usuario, "read")) {
    std::string nomes;
    for (const std::string& n : t->nomes) nomes += (nomes.empty() ? "" : ", ") + n;
    const bool acabou = e.tarefas->le(*t, [](const TAREFA& x) { return x.acabou; });
    h += "<li><a href=\"/read/" + t->id + "\">" + emhtml(nomes) + "</a>" +
         (acabou ? "" : " (reading)") + "</li>";
  }
  return h.empty() ? "" : "<h2>Your recent reads</h2><ul>" + h + "</ul>";
}

// Copies all it needs out of the job in one le call, so the page is built from a single snapshot
// rather than from fields read one by one.
void mostra(ESTADO& e, const SESSAO& s, const std::shared_ptr<TAREFA>& t, httplib::Response& r) {
  struct VISTA {
    bool acabou, comecou;
    int status;
    std::vector<std::string> linhas;
    std::string erros;
    bool temrelatorio;
  };
  const VISTA v = e.tarefas->le(*t, [](const TAREFA& x) {
    return VISTA{x.acabou, x.comecou, x.status, x.linhas, x.erros, !x.relatorio.empty()};
  });
  std::string h = "<p id=\"state\">";
  // While the job runs, the page reloads every 2 seconds through recarga and shows the rows read
  // so far. When comecou is false, the job is still queued.
  if (!v.acabou) {
    h += v.comecou ? "Reading " + std::to_string(t->esperadas) + " file(s): " +
                         std::to_string(v.linhas.size()) + " page(s) read so far."
                   : "Waiting for a free processor.";
    h += "</p><progress></progress>" + tabeladeleituras(v.linhas);
    return responde(r, 200, paginahtml("Reading", s.usuario, s.formulario, h, 2));
  }
  h += "Done: " + std::to_string(v.linhas.size()) + " page(s) read from " +
       std::to_string(t->esperadas) + " file(s).</p>";
  // Errors show only when verify exited non-zero and wrote something. visivel and then emhtml keep
  // its output as plain text.
  if (v.status != 0 && !v.erros.empty())
    h += "<pre class=\"erro\">" + emhtml(visivel(v.erros)) + "</pre>";
  h += tabeladeleituras(v.linhas);
  // The report is served by relatoriodeleitura at /read/<id>/report, both in the iframe and as the
  // download.
  if (v.temrelatorio)
    h += "<h2>Evidence report</h2><p><a href=\"/read/" + t->id + "/report\" download=\"report.html\">"
         "Download the report</a></p><iframe id=\"report\" title=\"Evidence report\" src=\"/read/" +
         t->id + "/report\"></iframe>";
  responde(r, 200, paginahtml("Read", s.usuario, s.formulario, h));
}

}  // namespace

// Collects the non-empty "scans" parts, makes a job, stores each file and starts verify on them.
// It then answers 303 to the job's page, so a reload does not send the upload again.
void envialeitura(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  std::vector<const httplib::MultipartFormData*> enviados;
  const auto faixa = q.files.equal_range("scans");
  for (auto i = faixa.first; i != faixa.second; ++i)
    if (!i->second.content.empty()) enviados.push_back(&i->second);
  // Empty parts were dropped first, so a form sent with no file chosen lands here too; e.g. 51
  // files also gets a 400 with the form again.
  if (enviados.empty() || enviados.size() > MAXARQUIVOS)
    return responde(r, 400, paginahtml("Read a leak", s.usuario, s.formulario,
                                       "<p class=\"erro\">Choose between 1 and " +
                                           std::to_string(MAXARQUIVOS) + " files to read.</p>" +
                                           formulario(s)));
  std::string erro;
  auto t = e.tarefas->nova(s.usuario, "read", erro);
  if (!t) return responde(r, 500, paginahtml("Read a leak", s.usuario, s.formulario,
                                             "<p class=\"erro\">" + emhtml(erro) + "</p>"));
  std::vector<std::string> args = {"verify"};
  for (size_t i = 0; i < enviados.size(); i++) {
    // Each file in a folder of its own: names that clean up alike never meet.
    const std::string pasta = t->pasta + "/" + std::to_string(i + 1);
    const std::string nome = nomeseguro(enviados[i]->filename, static_cast<int>(i + 1));
    // Any failure removes the whole job, so no half-stored read stays listed. mkdir also fails
    // when the folder already exists.
    if (mkdir(pasta.c_str(), 0700) != 0 || !gravanovo(pasta + "/" + nome, enviados[i]->content)) {
      e.tarefas->remove(t);
      return responde(r, 500, paginahtml("Read a leak", s.usuario, s.formulario,
                                         "<p class=\"erro\">The upload could not be kept in " +
                                             emhtml(e.tarefas->raiz()) + ": check its space.</p>"));
    }
    t->nomes.push_back(nome);
    args.push_back(pasta + "/" + nome);
  }
  // esperadas is set only after every file is kept; the progress page reports it as the count of
  // files.
  t->esperadas = static_cast<int>(enviados.size());
  const std::string relatorio = t->pasta + "/report.html";
  // The ledger reaches verify through MORVIA_LEDGER, never on its command line (web/servidor.h).
  for (const char* a : {"--record", "--report", relatorio.c_str(), "--json"})
    args.push_back(a);
  // --key is passed only when a key is configured.
  if (!e.c.chave.empty()) args.insert(args.end(), {"--key", e.c.chave});
  std::string lista;
  for (const std::string& n : t->nomes) lista += (lista.empty() ? "" : ", ") + n;
  // The read is noted in the ledger before it runs, with the cleaned names.
  anota(e, s.usuario, "read", lista);
  // relatorio is captured by value, because this request returns before the callback runs. The
  // callback keeps the report's bytes in the job, then deletes the folder, scans included.
  e.tarefas->roda(t, args, [relatorio](TAREFA& x) {
    x.relatorio = leinteiro(relatorio).bytes;  // none when verify wrote none
    removepasta(x.pasta);  // the scans go as soon as their report is kept
  });
  redireciona(r, "/read/" + t->id);
}

void paginadeleitura(ESTADO& e, const SESSAO& s, const PEDIDOWEB&, RESPOSTAWEB& r) {
  responde(r, 200, paginahtml("Read a leak", s.usuario, s.formulario,
                              formulario(s) + listadetarefas(e, s)));
}

void mostraleitura(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  // busca also takes the user, so an id belonging to another user's job gets the same 404 as a
  // missing one.
  auto t = e.tarefas->busca(q.matches[1], s.usuario);
  if (!t) return responde(r, 404, paginahtml("Not found", s.usuario, s.formulario,
                                             "<p class=\"erro\">No such read of yours (reads "
                                             "are kept for an hour).</p>"));
  mostra(e, s, t, r);
}

void relatoriodeleitura(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  auto t = e.tarefas->busca(q.matches[1], s.usuario);
  // An unfinished job yields an empty string, so its report stays 404 until the job is marked
  // done.
  const std::string h = t ? e.tarefas->le(*t, [](const TAREFA& x) {
    return x.acabou ? x.relatorio : std::string();
  }) : std::string();
  if (h.empty()) return responde(r, 404, paginahtml("Not found", s.usuario, s.formulario,
                                                    "<p class=\"erro\">No report.</p>"));
  r.set_content(h, "text/html; charset=utf-8");
}
