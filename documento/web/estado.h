// What serve's pages share: the ledger (one connection, one request at a time), the accounts,
// the jobs, the limits on sign-in; and each page's handler, which the gate (web/portao.h) calls
// only once the request has passed: a session of the route's role, the form token on a POST.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ledger/livro.h"
#include "web/contas.h"
#include "web/servidor.h"
#include "web/tarefas.h"

// Failed sign-ins per client and per name: at most MAXFALHAS in JANELA seconds, then refused
// with 429 until the oldest failure leaves the window. A try is reserved before the password is
// hashed, and while failures and tries in flight make MAXFALHAS the next one waits for one of
// them to end: parallel guesses cannot all slip in before the first is counted, and people
// signing in at once from one address are not refused for tries that pass.
class TENTATIVAS {
 public:
  static constexpr int MAXFALHAS = 5;
  static constexpr long JANELA = 300;
  // Takes a try for every key, or none: 0 when taken, else the seconds to wait.
  long reserva(const std::vector<std::string>& chaves);
  // The reserved try ended: a failure, or not.
  void termina(const std::vector<std::string>& chaves, bool falhou);

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::map<std::string, std::deque<long>> falhas_;
  std::map<std::string, int> emcurso_;
};

// At most as many passwords hashed at once as the machine has processors (each Argon2id check
// takes tens of megabytes): a flood of sign-ins waits here, not in the memory.
class VEZDEHASH {
 public:
  explicit VEZDEHASH(int n) : livres_(n) {}
  void entra();
  void sai();

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int livres_;
};

struct ESTADO {
  CONFIGSERVIDOR c;
  std::unique_ptr<LIVRO> livro;
  std::mutex ml;  // the ledger's connection serves one request at a time
  std::unique_ptr<CONTAS> contas;
  std::unique_ptr<TAREFAS> tarefas;
  TENTATIVAS tentativas;
  std::unique_ptr<VEZDEHASH> hashes;
};

// The session cookie, and the sign-in form's own token (there is no session before it).
constexpr const char* COOKIESESSAO = "morvia_session";
constexpr const char* COOKIELOGIN = "morvia_login";

// The value of a cookie of the request, "" when absent.
std::string cookie(const httplib::Request& q, const std::string& nome);
// A cookie's header: HttpOnly, SameSite=Strict, Secure when the request came over TLS.
std::string fazcookie(const ESTADO& e, const httplib::Request& q, const std::string& nome,
                      const std::string& valor, long segundos, const std::string& caminho = "/");
// The client's address: the peer's, or the one a proxy on this machine forwarded.
std::string cliente(const httplib::Request& q);

// The page as the response, with its status.
void responde(httplib::Response& r, int status, const std::string& html);
// 303 to a path.
void redireciona(httplib::Response& r, const std::string& caminho);
// Records an action in the ledger.
void anota(ESTADO& e, const std::string& usuario, const std::string& acao, const std::string& detalhe);

// An upload's name made safe to show and to store as a file's last part: no folders, only
// letters, digits, '.', '-', '_' (others become '_'), no leading dot, at most 100 bytes;
// "upload-N" when nothing is left. Never a path: the folder is always the job's.
std::string nomeseguro(const std::string& enviado, int n);
// Writes content to a new file (never follows or replaces one), mode 0600.
bool gravanovo(const std::string& caminho, const std::string& conteudo);

// The pages, as the route table (web/rotas.h) names them. Each is called only past the gate: s
// is the signed-in user (empty on the public pages), a POST has carried its form token.
using PEDIDOWEB = httplib::Request;
using RESPOSTAWEB = httplib::Response;
void inicio(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void login(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void entra(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void sai(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void paginadeleitura(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void envialeitura(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void mostraleitura(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void relatoriodeleitura(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void paginadeemissao(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void enviaemissao(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void mostraemissao(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void baixacopia(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void baixatodas(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void removeemissao(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
void paginadolivro(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r);
// ledger export, as a download: the copies or the reads, as CSV or JSON Lines.
void exportalivro(ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r, bool leituras, bool csv);
