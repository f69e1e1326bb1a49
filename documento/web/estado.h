// What serve's pages share: the ledger (one connection, one request at a time), the accounts,
// the jobs, the limits on sign-in; and the checks every page makes (a session, the form token).
#pragma once

#include <httplib.h>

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
// with 429 until the oldest failure leaves the window.
class TENTATIVAS {
 public:
  static constexpr int MAXFALHAS = 5;
  static constexpr long JANELA = 300;
  // Seconds to wait before another try is taken, 0 when one is.
  long espera(const std::string& chave);
  void falhou(const std::string& chave);

 private:
  std::mutex m_;
  std::map<std::string, std::deque<long>> falhas_;
};

struct ESTADO {
  CONFIGSERVIDOR c;
  std::unique_ptr<LIVRO> livro;
  std::mutex ml;  // the ledger's connection serves one request at a time
  std::unique_ptr<CONTAS> contas;
  std::unique_ptr<TAREFAS> tarefas;
  TENTATIVAS tentativas;
};

// The value of a cookie of the request, "" when absent.
std::string cookie(const httplib::Request& q, const std::string& nome);
// A cookie's header: HttpOnly, SameSite=Strict, Secure when the request came over TLS.
std::string fazcookie(const ESTADO& e, const httplib::Request& q, const std::string& nome,
                      const std::string& valor, long segundos, const std::string& caminho = "/");
// The client's address: the peer's, or the one a proxy on this machine forwarded.
std::string cliente(const httplib::Request& q);

// The request's session; without one, a GET is sent to /login and anything else refused (403).
bool exigesessao(ESTADO& e, const httplib::Request& q, httplib::Response& r, SESSAO& s);
// A POST's form token (a form field or a multipart part) matches the session's; else 403.
bool exigeformulario(const httplib::Request& q, httplib::Response& r, const std::string& ficha);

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

// The pages of each road.
void rotasdeleitura(httplib::Server& s, ESTADO& e);
void rotasdeemissao(httplib::Server& s, ESTADO& e);
void rotasdolivro(httplib::Server& s, ESTADO& e);
