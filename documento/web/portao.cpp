#include "web/portao.h"

#include <regex>
#include <string>

#include "web/conexoes.h"
#include "web/html.h"
#include "web/rotas.h"

namespace {

// The session the gate found, for the page of the same request (one thread serves a request
// from its headers to its answer).
thread_local const httplib::Request* pedidodasessao = nullptr;
thread_local SESSAO sessaodopedido;

const ROTA* rotadopedido(const httplib::Request& q) {
  static const std::vector<std::regex> padroes = [] {
    std::vector<std::regex> v;
    for (const ROTA& r : rotas()) v.emplace_back(r.caminho);
    return v;
  }();
  const std::string metodo = q.method == "HEAD" ? "GET" : q.method;
  for (size_t i = 0; i < rotas().size(); i++)
    if (metodo == rotas()[i].metodo && std::regex_match(q.path, padroes[i])) return &rotas()[i];
  return nullptr;
}

// Whether a body follows the headers, and its announced length (0 when chunked).
bool temcorpo(const httplib::Request& q, size_t& tamanho) {
  tamanho = 0;
  if (q.has_header("Transfer-Encoding")) return true;
  const std::string n = q.get_header_value("Content-Length");
  if (n.empty()) return false;
  tamanho = static_cast<size_t>(std::strtoull(n.c_str(), nullptr, 10));
  return tamanho > 0;
}

// A refusal: the status, a page (or the error handler's when html is empty), the body unread.
httplib::Server::HandlerResponse recusa(const httplib::Request& q, httplib::Response& r, int status,
                                        const std::string& html = "") {
  r.status = status;
  if (!html.empty()) r.set_content(html, "text/html; charset=utf-8");
  size_t n;
  if (temcorpo(q, n)) {
    r.set_header("Connection", "close");
    fechaaposresposta();
  }
  return httplib::Server::HandlerResponse::Handled;
}

httplib::Server::HandlerResponse confere(ESTADO& e, const httplib::Request& q, httplib::Response& r) {
  pedidodasessao = nullptr;
  const ROTA* rota = rotadopedido(q);
  if (!rota) return recusa(q, r, 404);
  if (rota->papel != PAPEL::PUBLICO) {
    SESSAO s;
    bool ok;
    {
      std::lock_guard<std::mutex> g(e.ml);
      ok = e.contas->busca(cookie(q, COOKIESESSAO), s);
    }
    if (!ok && (q.method == "GET" || q.method == "HEAD")) {
      redireciona(r, "/login");
      return recusa(q, r, 303);
    }
    if (!ok)
      return recusa(q, r, 403, paginahtml("Signed out", "", "",
                                          "<p class=\"erro\">No session: <a href=\"/login\">sign "
                                          "in</a> first.</p>"));
    if (papeldasessao(s) < rota->papel)
      return recusa(q, r, 403, paginahtml("Refused", s.usuario, s.formulario,
                                          "<p class=\"erro\">This page is for administrators: "
                                          "ask one to do it, or to give your account the role.</p>"));
    sessaodopedido = s;
    pedidodasessao = &q;
  }
  // A stranger's body too large is refused unread. A member's is left to the library, which
  // reads it away without keeping it and answers 413 (--max-upload): a browser cut off
  // mid-upload shows a reset connection, not the page that says what to do.
  size_t n;
  if (rota->papel == PAPEL::PUBLICO && temcorpo(q, n) && (n > MAXPUBLICO || n == 0)) return recusa(q, r, 413);
  return httplib::Server::HandlerResponse::Unhandled;
}

// A POST's form token: a form field or a multipart part.
std::string fichadoformulario(const httplib::Request& q) {
  std::string dado = q.get_param_value(CAMPOFORMULARIO);
  if (dado.empty() && q.has_file(CAMPOFORMULARIO)) dado = q.get_file_value(CAMPOFORMULARIO).content;
  return dado;
}

}  // namespace

void instalaportao(httplib::Server& sv, ESTADO& e) {
  sv.set_pre_routing_handler([&e](const httplib::Request& q, httplib::Response& r) { return confere(e, q, r); });
  // A client that waits for "100 Continue" before its body hears the gate's answer instead.
  sv.set_expect_100_continue_handler([&e](const httplib::Request& q, httplib::Response& r) {
    return confere(e, q, r) == httplib::Server::HandlerResponse::Handled ? r.status : 100;
  });
  for (const ROTA& rota : rotas()) {
    const ROTA* k = &rota;
    const httplib::Server::Handler pagina = [&e, k](const httplib::Request& q, httplib::Response& r) {
      SESSAO s;
      if (k->papel != PAPEL::PUBLICO) {
        // Never without the gate's word on this very request.
        if (pedidodasessao != &q) return responde(r, 403, paginahtml("Refused", "", "", ""));
        s = sessaodopedido;
        pedidodasessao = nullptr;
      }
      if (std::string(k->metodo) == "POST" &&
          !fichasiguais(fichadoformulario(q), k->papel == PAPEL::PUBLICO ? cookie(q, COOKIELOGIN) : s.formulario))
        return responde(r, 403, paginahtml("Refused", "", "",
                                           "<p class=\"erro\">The form did not carry its token (an "
                                           "old page, or a form from another site): reload the "
                                           "page and send it again.</p>"));
      k->pagina(e, s, q, r);
    };
    if (std::string(rota.metodo) == "POST")
      sv.Post(rota.caminho, pagina);
    else
      sv.Get(rota.caminho, pagina);
  }
}
