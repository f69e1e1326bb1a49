// /issue: a PDF and a recipients' CSV uploaded, copies made by `issue DOC --to CSV --out F
// --ledger L --json` in the background, progress per copy, each copy or all as one ZIP.
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "files/arquivointeiro.h"
#include "ledger/destinatarios.h"
#include "text/visivel.h"
#include "web/estado.h"
#include "web/html.h"
#include "web/zip.h"

namespace {

// campooculto embeds s.formulario, the per-session form token set in CONTAS::abre.
std::string formulario(const SESSAO& s) {
  return "<form method=\"post\" action=\"/issue\" enctype=\"multipart/form-data\">" +
         campooculto(s.formulario) +
         "<label for=\"document\">The document (PDF)</label>"
         "<input id=\"document\" name=\"document\" type=\"file\" accept=\".pdf,application/pdf\" required>"
         "<label for=\"recipients\">The recipients (CSV with a header that has a name column, or "
         "one name per line)</label>"
         "<input id=\"recipients\" name=\"recipients\" type=\"file\" accept=\".csv,text/csv,text/plain\" required>"
         "<label for=\"pages\">Pages to mark (as 1,3,5-7; empty for all)</label>"
         "<input id=\"pages\" name=\"pages\" pattern=\"[0-9, -]*\">"
         "<p><button id=\"issuebutton\">Issue copies</button></p></form>";
}

// One copy as issue reported it. The serial is kept as decimal text so it can be compared directly
// with the serial in the URL.
struct COPIAWEB {
  std::string destinatario, serial, arquivo;
};

// The copies issue has said it made, from its JSON Lines; and, into puladas when given, how
// many recipients it said were issued the document before (not copies of this run).
std::vector<COPIAWEB> copiasfeitas(const std::vector<std::string>& linhas,
                                   int* puladas = nullptr) {
  std::vector<COPIAWEB> v;
  if (puladas) *puladas = 0;
  for (const std::string& l : linhas) {
    // Parsed without exceptions: a line that is not JSON, or is cut short, yields a discarded
    // value rather than an object, and is skipped.
    const nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
    if (!j.is_object()) continue;
    // A line with "skipped" counts toward puladas whatever else it holds, and is never taken as a
    // copy.
    if (j.contains("skipped")) {
      if (puladas) ++*puladas;
      continue;
    }
    if (!j.contains("serial") || !j.contains("file")) continue;
    // serial is read as an unsigned number and file as a string, and recipient defaults to "".
    // Example: {"serial": 17, "file": "…/copies/a.pdf"} gives the serial "17".
    v.push_back({j.value("recipient", ""), std::to_string(j["serial"].get<uint64_t>()),
                 j["file"].get<std::string>()});
  }
  return v;
}

// With no '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is kept.
std::string base(const std::string& c) { return c.substr(c.find_last_of('/') + 1); }

void mostra(ESTADO& e, const SESSAO& s, const std::shared_ptr<TAREFA>& t, httplib::Response& r) {
  struct VISTA {
    bool acabou;
    int status;
    std::vector<std::string> linhas;
    std::string erros;
  };
  // The fields that issue's progress changes are copied in a single call to le, and the whole page
  // is built from that one copy.
  const VISTA v = e.tarefas->le(*t, [](const TAREFA& x) {
    return VISTA{x.acabou, x.status, x.linhas, x.erros};
  });
  int puladas = 0;
  const std::vector<COPIAWEB> cs = copiasfeitas(v.linhas, &puladas);
  // guarda sets nomes and esperadas before the job runs, so "3 of 5" compares the copies reported
  // so far with the recipients parsed.
  std::string h = "<p id=\"state\">" + std::to_string(cs.size()) + " of " +
                  std::to_string(t->esperadas) + " copies of " + emhtml(t->nomes.at(0)) +
                  (v.acabou ? " issued." : " issued so far.") + "</p>";
  if (!v.acabou) h += "<progress max=\"" + std::to_string(t->esperadas) + "\" value=\"" +
                      std::to_string(cs.size()) + "\"></progress>";
  if (puladas > 0)
    h += "<p id=\"skipped\">" + std::to_string(puladas) +
         (puladas == 1 ? " recipient was" : " recipients were") +
         " issued this document before: not again (their copies are in the ledger).</p>";
  // Errors are shown only once the job has ended with a nonzero status. visivel turns issue's
  // output into escaped lines before it is escaped as HTML.
  if (v.acabou && v.status != 0)
    h += "<pre class=\"erro\">" + emhtml(visivel(v.erros.empty() ? "issue failed" : v.erros)) + "</pre>";
  h += "<table id=\"copies\"><tr><th>Recipient</th><th>Serial</th><th>Copy</th></tr>";
  // Each link carries the serial as issue reported it. copia serves that serial only when its file
  // lies under the job's copies folder.
  for (const COPIAWEB& c : cs)
    h += "<tr><td>" + emhtml(c.destinatario) + "</td><td>" + c.serial + "</td><td><a href=\"/issue/" +
         t->id + "/copy/" + c.serial + "\">" + emhtml(base(c.arquivo)) + "</a></td></tr>";
  h += "</table>";
  // The ZIP link and the removal form appear only once the job has ended with at least one copy.
  if (v.acabou && !cs.empty())
    h += "<p><a id=\"zip\" href=\"/issue/" + t->id + "/copies.zip\">Download all copies (ZIP)</a></p>"
         "<form method=\"post\" action=\"/issue/" + t->id + "/remove\">" + campooculto(s.formulario) +
         "<button>Remove these copies from the server</button> (they are removed by themselves "
         "an hour after issue)</form>";
  responde(r, 200, paginahtml("Issue", s.usuario, s.formulario, h, v.acabou ? 0 : 2));
}

// The uploads checked and kept; "" or what is wrong.
std::string guarda(const httplib::Request& q, TAREFA& t, std::string& doc, std::string& csv) {
  // Both files must be present and non-empty. The CSV is parsed in full before anything is
  // written, so a bad list leaves the job folder untouched.
  if (!q.has_file("document") || q.get_file_value("document").content.empty())
    return "Choose the document, a PDF.";
  if (!q.has_file("recipients") || q.get_file_value("recipients").content.empty())
    return "Choose the recipients, a CSV.";
  const httplib::MultipartFormData d = q.get_file_value("document");
  const std::string lista = q.get_file_value("recipients").content;
  std::vector<DESTINATARIO> ds;
  std::string erro;
  if (!ledestinatarios(lista, ds, erro)) return "The recipients' file: " + visivel(erro);
  // ".pdf" is appended unless the name already ends in exactly that, in lower case. So
  // "Report.PDF" becomes "Report.PDF.pdf".
  std::string nome = nomeseguro(d.filename, 1);
  if (nome.size() < 4 || nome.compare(nome.size() - 4, 4, ".pdf") != 0) nome += ".pdf";
  const std::string entrada = t.pasta + "/upload";
  doc = entrada + "/" + nome;
  csv = entrada + "/recipients.csv";
  // mkdir fails if the upload folder already exists, and gravanovo refuses any existing file, so
  // neither write can land on something already present.
  if (mkdir(entrada.c_str(), 0700) != 0 || !gravanovo(doc, d.content) || !gravanovo(csv, lista))
    return "The upload could not be kept: check the space of the server's folder.";
  t.nomes = {nome};
  // The number of recipients parsed, which mostra shows as the total and uses as the progress
  // bar's maximum.
  t.esperadas = static_cast<int>(ds.size());
  return "";
}

}  // namespace

void enviaemissao(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  std::string erro;
  // The job is made first because its folder receives the uploads. When the uploads are refused,
  // the job is removed again so that no empty job stays listed.
  auto t = e.tarefas->nova(s.usuario, "issue", erro);
  if (!t) return responde(r, 500, paginahtml("Issue copies", s.usuario, s.formulario,
                                             "<p class=\"erro\">" + emhtml(erro) + "</p>"));
  std::string doc, csv;
  erro = guarda(q, *t, doc, csv);
  if (!erro.empty()) {
    e.tarefas->remove(t);
    return responde(r, 400, paginahtml("Issue copies", s.usuario, s.formulario,
                                       "<p class=\"erro\">" + emhtml(erro) + "</p>" + formulario(s)));
  }
  // The ledger reaches issue through MORVIA_LEDGER, never on its command line (web/servidor.h).
  std::vector<std::string> args = {"issue", doc, "--to", csv, "--out", t->pasta + "/copies", "--json"};
  // Spaces are stripped, so "1, 3, 5-7" reaches issue as "1,3,5-7".
  std::string paginas = q.has_file("pages") ? q.get_file_value("pages").content : "";
  paginas.erase(std::remove(paginas.begin(), paginas.end(), ' '), paginas.end());
  if (!paginas.empty()) args.insert(args.end(), {"--pages", paginas});
  // The key is passed to issue only when the server's configuration has one.
  if (!e.c.chave.empty()) args.insert(args.end(), {"--key", e.c.chave});
  // Recorded before the job starts, for example "report.pdf to 3 recipient(s), pages 1,3".
  anota(e, s.usuario, "issue", t->nomes[0] + " to " + std::to_string(t->esperadas) +
                                   " recipient(s)" + (paginas.empty() ? "" : ", pages " + paginas));
  // The uploads go when the copies are made; the copies stay for download.
  const std::string entrada = t->pasta + "/upload";
  e.tarefas->roda(t, args, [entrada](TAREFA&) { removepasta(entrada); });
  // The 303 sends the browser to the job's page, which mostra builds from the job's progress.
  redireciona(r, "/issue/" + t->id);
}

namespace {

// The job's copy of that serial, when issue made it (the path is issue's own, in the job's
// folder: checked all the same).
bool copia(ESTADO& e, const std::shared_ptr<TAREFA>& t, const std::string& serial, COPIAWEB& c) {
  // An empty serial takes the first copy reported. A copy's file must start with the job's own
  // copies folder, so a path reported anywhere else is never served.
  const auto linhas = e.tarefas->le(*t, [](const TAREFA& x) { return x.linhas; });
  for (const COPIAWEB& x : copiasfeitas(linhas))
    if ((serial.empty() || x.serial == serial) && x.arquivo.rfind(t->pasta + "/copies/", 0) == 0) {
      c = x;
      return true;
    }
  return false;
}

void baixa(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r, bool todas) {
  // The job is looked up by its id together with the session's user, and a miss gives a 404.
  auto t = e.tarefas->busca(q.matches[1], s.usuario);
  COPIAWEB c;
  if (!t || (!todas && !copia(e, t, q.matches[2], c)))
    return responde(r, 404, paginahtml("Not found", s.usuario, s.formulario,
                                       "<p class=\"erro\">No such copy here (copies are kept for "
                                       "an hour after issue).</p>"));
  std::string nome = base(c.arquivo), corpo;
  if (todas) {
    // The ZIP is built in memory from every copy issue reported, each stored under its base name.
    std::vector<std::pair<std::string, std::string>> arquivos;
    const auto linhas = e.tarefas->le(*t, [](const TAREFA& x) { return x.linhas; });
    for (const COPIAWEB& x : copiasfeitas(linhas))
      arquivos.emplace_back(base(x.arquivo), leinteiro(x.arquivo).bytes);
    corpo = zipguardado(arquivos);
    nome = "copies.zip";
  } else {
    corpo = leinteiro(c.arquivo).bytes;
  }
  anota(e, s.usuario, "download", nome);
  // The name goes through nomeseguro again, so no quote or path character reaches the header.
  r.set_header("Content-Disposition", "attachment; filename=\"" + nomeseguro(nome, 1) + "\"");
  r.set_content(corpo, todas ? "application/zip" : "application/pdf");
}

}  // namespace

void paginadeemissao(ESTADO& e, const SESSAO& s, const PEDIDOWEB&, RESPOSTAWEB& r) {
  std::string h;
  for (const auto& t : e.tarefas->dousuario(s.usuario, "issue"))
    h += "<li><a href=\"/issue/" + t->id + "\">" + emhtml(t->nomes.empty() ? t->id : t->nomes[0]) + "</a></li>";
  responde(r, 200, paginahtml("Issue copies", s.usuario, s.formulario,
                              formulario(s) + (h.empty() ? "" : "<h2>Your recent issues</h2><ul>" + h + "</ul>")));
}

void mostraemissao(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  auto t = e.tarefas->busca(q.matches[1], s.usuario);
  if (!t) return responde(r, 404, paginahtml("Not found", s.usuario, s.formulario,
                                             "<p class=\"erro\">No such issue of yours.</p>"));
  mostra(e, s, t, r);
}

void baixacopia(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) { baixa(e, s, q, r, false); }
void baixatodas(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) { baixa(e, s, q, r, true); }

void removeemissao(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  // A job that is not found is ignored; either way the browser goes back to the issue page.
  if (auto t = e.tarefas->busca(q.matches[1], s.usuario)) e.tarefas->remove(t);
  redireciona(r, "/issue");
}
