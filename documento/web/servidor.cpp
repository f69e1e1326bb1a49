#include "web/servidor.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <atomic>
#include <chrono>
#include <thread>

#include "web/conexoes.h"
#include "web/estado.h"
#include "web/html.h"
#include "web/portao.h"

namespace {

std::string formulariologin(const std::string& ficha, const std::string& usuario,
                            const std::string& aviso) {
  std::string h;
  if (!aviso.empty()) h += "<p class=\"erro\" id=\"aviso\">" + emhtml(aviso) + "</p>";
  h += "<form method=\"post\" action=\"/login\">" + campooculto(ficha) +
       "<label for=\"user\">User</label><input id=\"user\" name=\"user\" autocomplete=\"username\" "
       "value=\"" + emhtml(usuario) + "\" required>"
       "<label for=\"password\">Password</label><input id=\"password\" name=\"password\" "
       "type=\"password\" autocomplete=\"current-password\" required>"
       "<p><button id=\"signin\">Sign in</button></p></form>";
  return h;
}

// The sign-in form, with a fresh token in a cookie of its own and in the form.
void mostralogin(ESTADO& e, const httplib::Request& q, httplib::Response& r, int status,
                 const std::string& usuario, const std::string& aviso) {
  const std::string ficha = fichaaleatoria();
  r.set_header("Set-Cookie", fazcookie(e, q, COOKIELOGIN, ficha, 3600, "/login"));
  responde(r, status, paginahtml("Sign in", "", "", formulariologin(ficha, usuario, aviso)));
}

// What every response carries: no framing by other sites, no script, no sniffing.
void preparaservidor(httplib::Server& sv, ESTADO& e) {
  sv.set_payload_max_length(e.c.maximo);
  sv.set_keep_alive_max_count(100);
  sv.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                          {"Referrer-Policy", "same-origin"},
                          {"Cache-Control", "no-store"},
                          {"Content-Security-Policy",
                           "default-src 'none'; style-src 'unsafe-inline'; img-src data: 'self'; "
                           "frame-src 'self'; form-action 'self'; frame-ancestors 'self'"},
                          {"X-Frame-Options", "SAMEORIGIN"}});
  const size_t mb = e.c.maximo >> 20;
  sv.set_error_handler(httplib::Server::HandlerWithResponse([mb](const httplib::Request&, httplib::Response& r) {
    if (!r.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    std::string t = r.status == 413 ? "Too large"
                    : r.status == 404 ? "Not found"
                                      : "Error " + std::to_string(r.status);
    std::string m = r.status == 413 ? "The upload is larger than this server takes (" +
                                          std::to_string(mb) + " MB): send fewer or smaller files."
                                    : "There is no such page here.";
    r.set_content(paginahtml(t, "", "", "<p class=\"erro\">" + emhtml(m) + "</p>"),
                  "text/html; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  }));
  sv.set_exception_handler([](const httplib::Request&, httplib::Response& r, std::exception_ptr ep) {
    std::string m = "an unexpected error";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& x) {
      m = x.what();
    } catch (...) {
    }
    std::fprintf(stderr, "morvia-doc serve: %s\n", m.c_str());
    responde(r, 500, paginahtml("Server error", "", "", "<p class=\"erro\">" + emhtml(m) + "</p>"));
  });
}

// A thread that waits for the end signals (blocked everywhere else) and stops the server. A
// signal may come before the server has begun to listen, when stop does nothing: it is tried
// again until the server is done.
std::thread esperafim(httplib::Server& sv, const sigset_t& fim, const std::atomic<bool>& feito) {
  return std::thread([&sv, fim, &feito] {
    int s = 0;
    sigwait(&fim, &s);
    while (!feito) {
      sv.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
}

}  // namespace

void inicio(ESTADO&, const SESSAO&, const PEDIDOWEB&, RESPOSTAWEB& r) { redireciona(r, "/read"); }

void login(ESTADO& e, const SESSAO&, const PEDIDOWEB& q, RESPOSTAWEB& r) { mostralogin(e, q, r, 200, "", ""); }

void entra(ESTADO& e, const SESSAO&, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  const std::string usuario = q.get_param_value("user");
  // A try is taken before the slow hash, or parallel guesses would all pass the limit first.
  const std::vector<std::string> chaves = {"client " + cliente(q), "user " + usuario};
  const long espera = e.tentativas.reserva(chaves);
  if (espera > 0) {
    r.set_header("Retry-After", std::to_string(espera));
    return mostralogin(e, q, r, 429, usuario, "Too many failed sign-ins: try again in " +
                                                  std::to_string(espera) + " seconds.");
  }
  bool existe;
  std::string hash;
  try {
    std::lock_guard<std::mutex> g(e.ml);
    hash = e.contas->hashpara(usuario, existe);
  } catch (...) {
    e.tentativas.termina(chaves, false);  // the ledger failed, not the password
    throw;
  }
  // The hash holds no lock a page needs; only the number of hashes at once is bounded.
  e.hashes->entra();
  const bool ok = senhabate(hash, q.get_param_value("password")) && existe;
  e.hashes->sai();
  e.tentativas.termina(chaves, !ok);
  if (!ok) {
    anota(e, usuario, "sign-in refused", "from " + cliente(q));
    return mostralogin(e, q, r, 401, usuario, "Wrong user name or password.");
  }
  SESSAO s;
  std::string ficha;
  {
    std::lock_guard<std::mutex> g(e.ml);
    ficha = e.contas->abre(usuario, e.c.duracao, s);
  }
  anota(e, usuario, "sign-in", "from " + cliente(q));
  r.set_header("Set-Cookie", fazcookie(e, q, COOKIESESSAO, ficha, e.c.duracao));
  redireciona(r, "/read");
}

void sai(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) {
  {
    std::lock_guard<std::mutex> g(e.ml);
    e.contas->fecha(cookie(q, COOKIESESSAO));
  }
  anota(e, s.usuario, "sign-out", "");
  r.set_header("Set-Cookie", fazcookie(e, q, COOKIESESSAO, "", 0));
  redireciona(r, "/login");
}

int servir(const CONFIGSERVIDOR& c) {
  ESTADO e;
  e.c = c;
  // The jobs find the ledger here, never on their command lines, which every local user may
  // read (a postgresql:// ledger may hold a password). Set before any thread starts.
  setenv("MORVIA_LEDGER", c.livro.c_str(), 1);
  e.livro = abrelivro(c.livro, true);
  e.contas = std::make_unique<CONTAS>(*e.livro);
  const char* tmp = std::getenv("TMPDIR");
  std::string modelo = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvia-serve-XXXXXX";
  if (!mkdtemp(&modelo[0])) {
    std::fprintf(stderr, "morvia-doc serve: %s: cannot make the private folder (%s): set TMPDIR "
                         "to a folder you may write\n", modelo.c_str(), std::strerror(errno));
    return 1;
  }
  const unsigned n = std::thread::hardware_concurrency();
  e.tarefas = std::make_unique<TAREFAS>(modelo, c.programa, n ? static_cast<int>(n) : 1);
  e.hashes = std::make_unique<VEZDEHASH>(n ? static_cast<int>(n) : 1);
  sigset_t fim;
  sigemptyset(&fim);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&fim, s);
  pthread_sigmask(SIG_BLOCK, &fim, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a client gone mid-answer is the library's to handle
  SERVIDORHTTP sv;
  preparaservidor(sv, e);
  instalaportao(sv, e);
  const int porta = c.porta == 0 ? sv.bind_to_any_port(c.endereco)
                                 : (sv.bind_to_port(c.endereco, c.porta) ? c.porta : -1);
  if (porta <= 0) {
    std::fprintf(stderr, "morvia-doc serve: cannot listen on %s:%d (%s): choose another "
                         "address or port with --listen ADDR:PORT\n",
                 c.endereco.c_str(), c.porta, std::strerror(errno));
    return 1;
  }
  sv.alongafila();
  const bool v6 = c.endereco.find(':') != std::string::npos;
  std::printf("listening on http://%s%s%s:%d/ (uploads in %s)\n", v6 ? "[" : "",
              c.endereco.c_str(), v6 ? "]" : "", porta, modelo.c_str());
  std::fflush(stdout);
  std::atomic<bool> feito{false};
  std::thread espera = esperafim(sv, fim, feito);
  sv.listen_after_bind();
  // Stopped by a signal or not, the waiting thread is let go.
  feito = true;
  pthread_kill(espera.native_handle(), SIGTERM);
  espera.join();
  e.tarefas->encerra();
  return 0;
}
