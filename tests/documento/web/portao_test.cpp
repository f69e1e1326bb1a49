// serve's gate and limits as a client meets them, over the loopback: every route of the table
// refused without a session, with a role too low and, for a POST, without its form token; a
// body without a session refused before it is read; slow clients that leave the others served;
// a second server on the same port refused; parallel password guesses held to the limit; and a
// PostgreSQL ledger's connection string never on a job's command line.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <regex>
#include <thread>

#include "apoio.h"
#include "documento/postgres_teste.h"
#include "documento/web/servidorteste.h"
#include "web/conexoes.h"
#include "web/rotas.h"

namespace {

struct AMBIENTE {
  DIRTEMP d;
  std::string livro;
  std::unique_ptr<SERVIDORTESTE> s;
  explicit AMBIENTE(std::string l = "") : livro(l.empty() ? d / "l.sqlite" : l) {
    adicionausuario(livro, "ana", "correct horse");
    s = std::make_unique<SERVIDORTESTE>(livro, d.dir());
  }
};

// A path the route's pattern takes: each group filled with a value of its kind.
std::string exemplo(const ROTA& r) {
  std::string p = std::regex_replace(r.caminho, std::regex(R"(\(\[0-9a-f\]\{32\}\))"), "0123456789abcdef0123456789abcdef");
  p = std::regex_replace(p, std::regex(R"(\(\[0-9\]\+\))"), "1");
  p = std::regex_replace(p, std::regex(R"(\\\.)"), ".");
  EXPECT_TRUE(std::regex_match(p, std::regex(r.caminho))) << r.caminho << " -> " << p;
  return p;
}

// A TCP connection to the server from a loopback address of our choice.
int conecta(int porta, const char* origem = "127.0.0.1") {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  inet_pton(AF_INET, origem, &a.sin_addr);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return close(s), -1;
  a.sin_port = htons(static_cast<uint16_t>(porta));
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return close(s), -1;
  return s;
}

void envia(int s, const std::string& t) {
  for (size_t feito = 0; feito < t.size();) {
    const ssize_t w = send(s, t.data() + feito, t.size() - feito, MSG_NOSIGNAL);
    if (w <= 0) return;
    feito += static_cast<size_t>(w);
  }
}

// What the server sends until it closes or stops for segundos; "" for nothing.
std::string recebe(int s, int segundos) {
  std::string r;
  char b[4096];
  pollfd p{s, POLLIN, 0};
  while (poll(&p, 1, segundos * 1000) > 0) {
    const ssize_t n = recv(s, b, sizeof b, 0);
    if (n <= 0) break;
    r.append(b, static_cast<size_t>(n));
  }
  return r;
}

// Whether the server has closed the connection, waiting at most segundos.
bool fechou(int s, int segundos) {
  char b[256];
  pollfd p{s, POLLIN, 0};
  for (int i = 0; i < segundos * 10; i++) {
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = recv(s, b, sizeof b, 0);
    if (n <= 0) return true;
  }
  return false;
}

TEST(Portao, CadaRotaDaTabelaRecusadaSemSessaoSemPapelSemFicha) {
  AMBIENTE a;
  CLIENTETESTE estranho(a.s->porta()), falsa(a.s->porta()), ana(a.s->porta());
  // A session cookie the ledger does not hold opens nothing either.
  falsa.poecookie("morvia_session", std::string(64, 'a'));
  ASSERT_EQ(ana.entra("ana", "correct horse")->status, 303);
  ana.get("/read");
  const std::string ficha = ana.ficha;
  ASSERT_EQ(ficha.size(), 64u);
  int membros = 0;
  for (const ROTA& r : rotas()) {
    const std::string p = exemplo(r);
    SCOPED_TRACE(std::string(r.metodo) + " " + p);
    const bool post = std::string(r.metodo) == "POST";
    if (r.papel != PAPEL::PUBLICO) {
      membros++;
      for (CLIENTETESTE* c : {&estranho, &falsa}) {
        auto x = post ? c->post(p, {{"csrf", "00"}}) : c->get(p);
        ASSERT_TRUE(x);
        if (post) {
          EXPECT_EQ(x->status, 403);
        } else {
          EXPECT_EQ(x->status, 303);
          EXPECT_EQ(x->get_header_value("Location"), "/login");
        }
      }
    }
    // A member's session is not an administrator's.
    if (r.papel == PAPEL::ADMIN) {
      auto x = post ? ana.post(p, {{"csrf", ficha}}) : ana.get(p);
      ASSERT_TRUE(x);
      EXPECT_EQ(x->status, 403);
    }
    // A POST without its token, or with another's, is refused even with the session.
    if (post) {
      for (const httplib::Params& ps : {httplib::Params{}, httplib::Params{{"csrf", "ab" + ficha.substr(2)}}}) {
        auto x = ana.post(p, ps);
        ASSERT_TRUE(x);
        EXPECT_EQ(x->status, 403);
      }
      ana.ficha = ficha;
    }
  }
  EXPECT_GE(membros, 17);  // every signed-in page and form
  // The session still holds after all that: the gate let the member's pages through.
  EXPECT_EQ(ana.get("/ledger")->status, 200);
  // A path no route names is not found, signed in or not.
  EXPECT_EQ(estranho.get("/etc/passwd")->status, 404);
  EXPECT_EQ(estranho.post("/nowhere", {{"csrf", "00"}})->status, 404);
}

// 49 MB announced by a client with no session (or a false one), or to the sign-in: the refusal
// comes at once, the body is never taken in, and the server answers the next client.
TEST(Portao, CorpoRecusadoAntesDeSerLido) {
  AMBIENTE a;
  CLIENTETESTE ana(a.s->porta());
  ASSERT_EQ(ana.entra("ana", "correct horse")->status, 303);
  struct CASO {
    std::string cabecalho;
    const char* status;
  };
  for (const CASO& k : std::vector<CASO>{
           {"POST /read HTTP/1.1\r\nHost: x\r\nContent-Length: 51380224\r\n\r\n", "403"},
           {"POST /issue HTTP/1.1\r\nHost: x\r\nContent-Length: 51380224\r\nExpect: 100-continue\r\n\r\n", "403"},
           {"POST /nowhere HTTP/1.1\r\nHost: x\r\nContent-Length: 51380224\r\n\r\n", "404"},
           {"POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 51380224\r\n\r\n", "413"},
           {"POST /login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", "413"},
           {"POST /read HTTP/1.1\r\nHost: x\r\nCookie: morvia_session=" + std::string(64, 'a') +
                "\r\nContent-Length: 51380224\r\n\r\n", "403"}}) {
    SCOPED_TRACE(k.cabecalho);
    const int s = conecta(a.s->porta());
    ASSERT_GE(s, 0);
    envia(s, k.cabecalho + std::string(65536, 'x'));
    const std::string r = recebe(s, 10);
    EXPECT_EQ(r.substr(0, 12), std::string("HTTP/1.1 ") + k.status) << r.substr(0, 200);
    EXPECT_EQ(r.find("HTTP/1.1 100"), std::string::npos);
    close(s);
  }
  EXPECT_EQ(ana.get("/read")->status, 200);
}

// 64 clients that send part of a request (its headers, or a sign-in's body) and then nothing: a
// signed-in page still answers meanwhile, and each of them is let go once its time is up.
TEST(Portao, ClientesLentosNaoParamOsOutros) {
  AMBIENTE a;
  CLIENTETESTE ana(a.s->porta());
  ASSERT_EQ(ana.entra("ana", "correct horse")->status, 303);
  std::vector<int> lentos;
  for (int i = 0; i < 64; i++) {
    const int s = conecta(a.s->porta());
    ASSERT_GE(s, 0);
    // Most stop inside their headers; some inside a sign-in's body.
    envia(s, i % 8 ? "GET /read HTTP/1.1\r\nHost: x\r\nX-Slow: "
                   : "POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 16000\r\n\r\nuser=");
    lentos.push_back(s);
  }
  httplib::Client c("127.0.0.1", a.s->porta());
  c.set_connection_timeout(8, 0);
  c.set_read_timeout(8, 0);
  const httplib::Headers h = {{"Cookie", "morvia_session=" + ana.cookie("morvia_session")}};
  for (int i = 0; i < 5; i++) {
    auto r = c.Get("/read", h);
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(r->status, 200);
  }
  for (int s : lentos) {
    EXPECT_TRUE(fechou(s, 30));
    close(s);
  }
}

// One address other than this machine's own proxy holds at most a bounded number of
// connections: the rest are closed at once.
TEST(Portao, UmEnderecoTemConexoesContadas) {
  AMBIENTE a;
  std::vector<int> cs;
  int fechadas = 0;
  for (int i = 0; i < 40; i++) {
    const int s = conecta(a.s->porta(), "127.0.0.2");
    if (s < 0) GTEST_SKIP() << "no 127.0.0.2 on this machine's loopback";
    envia(s, "GET /login HTTP/1.1\r\nHost: x\r\nX-Slow: ");
    cs.push_back(s);
  }
  // Those over the count are closed at once; the others wait for their headers.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (int s : cs) {
    char b[64];
    pollfd p{s, POLLIN, 0};
    fechadas += poll(&p, 1, 0) > 0 && recv(s, b, sizeof b, 0) <= 0;
    close(s);
  }
  EXPECT_EQ(fechadas, 40 - PORENDERECO);
}

TEST(Portao, SegundoServidorNaMesmaPortaRecusado) {
  AMBIENTE a;
  ASSERT_GT(a.s->porta(), 0);
  const SAIDA s = doc({"serve", "--ledger", a.livro, "--listen", "127.0.0.1:" + std::to_string(a.s->porta())});
  EXPECT_NE(s.status, 0);
  EXPECT_NE(s.err.find("cannot listen on 127.0.0.1:" + std::to_string(a.s->porta())), std::string::npos) << s.err;
  EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
  EXPECT_EQ(s.out, "");
  // The first one still serves.
  CLIENTETESTE c(a.s->porta());
  EXPECT_EQ(c.entra("ana", "correct horse")->status, 303);
}

// 40 wrong passwords at once from one client: at most five are tried, the rest wait.
TEST(Portao, PalpitesParalelosNoMaximoCinco) {
  AMBIENTE a;
  std::atomic<int> tentadas{0}, recusadas{0}, outras{0};
  std::vector<std::thread> fios;
  for (int i = 0; i < 40; i++)
    fios.emplace_back([&, i] {
      CLIENTETESTE c(a.s->porta());
      auto r = c.entra("ana", "guess " + std::to_string(i));
      const int st = r ? r->status : -static_cast<int>(r.error());
      (st == 401 ? tentadas : st == 429 ? recusadas : outras)++;
      if (st != 401 && st != 429) ADD_FAILURE() << "status " << st << (r ? r->body : "");
    });
  for (auto& f : fios) f.join();
  EXPECT_LE(tentadas.load(), 5);
  EXPECT_GE(tentadas.load(), 1);
  EXPECT_EQ(tentadas + recusadas, 40);
  EXPECT_EQ(outras.load(), 0);
  // And the right password waits too, now.
  CLIENTETESTE c(a.s->porta());
  EXPECT_EQ(c.entra("ana", "correct horse")->status, 429);
}

// MORVIA_LEDGER names the ledger of a command given none, as the jobs receive it; --ledger
// still wins.
TEST(Portao, LivroDoAmbiente) {
  AMBIENTE a;
  a.s.reset();
  const std::string esperado = doc({"ledger", "export", "--csv", "--ledger", a.livro}).out;
  ASSERT_FALSE(esperado.empty());
  const SAIDA s = executa("/usr/bin/env", {"MORVIA_LEDGER=" + a.livro, programa("morvia-doc"), "ledger", "export", "--csv"});
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out, esperado);
  const SAIDA t = executa("/usr/bin/env", {"MORVIA_LEDGER=" + a.d / "none.sqlite", programa("morvia-doc"), "ledger",
                                           "export", "--csv", "--ledger", a.livro});
  EXPECT_EQ(t.out, esperado);
  EXPECT_FALSE(existe(a.d / "none.sqlite"));
}

// The command lines of the server's children, read while they run.
std::vector<std::string> linhasdosfilhos(pid_t pai) {
  std::vector<std::string> v;
  DIR* d = opendir("/proc");
  if (!d) return v;
  while (dirent* e = readdir(d)) {
    if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
    std::ifstream st(std::string("/proc/") + e->d_name + "/stat");
    std::string linha;
    std::getline(st, linha);
    const size_t f = linha.rfind(')');
    if (f == std::string::npos) continue;
    char estado;
    int ppid = 0;
    if (std::sscanf(linha.c_str() + f + 1, " %c %d", &estado, &ppid) != 2 || ppid != pai) continue;
    std::ifstream cl(std::string("/proc/") + e->d_name + "/cmdline");
    std::string c((std::istreambuf_iterator<char>(cl)), std::istreambuf_iterator<char>());
    std::replace(c.begin(), c.end(), '\0', ' ');
    if (!c.empty()) v.push_back(c);
  }
  closedir(d);
  return v;
}

TEST(Portao, LivroPostgresNuncaNaLinhaDeComando) {
  std::string porque;
  const std::string uri = bancopostgres(porque);
  if (uri.empty()) GTEST_SKIP() << porque;
  const std::string segredo = "s3gredo-de-teste";
  AMBIENTE a(uri + "&password=" + segredo);
  CLIENTETESTE c(a.s->porta());
  ASSERT_EQ(c.entra("ana", "correct horse")->status, 303);
  // The export reaches the ledger: the environment carried it.
  auto x = c.get("/ledger/copies.csv");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->status, 200) << x->body;
  c.get("/read");
  httplib::MultipartFormDataItems itens = {{"csrf", c.ficha, "", ""}};
  for (int i = 0; i < 8; i++) itens.push_back({"scans", std::string(200000, 'x'), "s.png", "image/png"});
  std::atomic<bool> fim{false};
  std::vector<std::string> vistas;
  std::thread olho([&] {
    for (int i = 0; i < 3000 && !fim; i++) {
      for (const std::string& l : linhasdosfilhos(a.s->pid())) vistas.push_back(l);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  auto r = c.envia("/read", itens);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 303);
  for (int i = 0; i < 300; i++) {
    auto p = c.get(r->get_header_value("Location"));
    if (!p || p->body.find("http-equiv=\"refresh\"") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  fim = true;
  olho.join();
  for (const std::string& l : vistas) {
    EXPECT_EQ(l.find(segredo), std::string::npos) << l;
    EXPECT_EQ(l.find("postgresql:"), std::string::npos) << l;
  }
  EXPECT_FALSE(vistas.empty()) << "no job was seen running";
}

}  // namespace
