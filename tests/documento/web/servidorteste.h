// A morvia-doc serve of the tests' own: started on a free port of the loopback with its private
// folder under a given TMPDIR, stopped (SIGTERM) at the end of the scope; and a client that
// signs in and carries the session's cookie and form token.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "apoio.h"

class SERVIDORTESTE {
 public:
  // serve --ledger livro --listen 127.0.0.1:0, plus extras; TMPDIR=tmp.
  SERVIDORTESTE(const std::string& livro, const std::string& tmp,
                const std::vector<std::string>& extras = {}) {
    int p[2];
    if (pipe(p) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(p[1], STDOUT_FILENO);
      close(p[0]);
      close(p[1]);
      setenv("TMPDIR", tmp.c_str(), 1);
      std::vector<std::string> a = {programa("morvia-doc"), "serve", "--ledger", livro,
                                    "--listen", "127.0.0.1:0"};
      a.insert(a.end(), extras.begin(), extras.end());
      std::vector<char*> av;
      for (std::string& s : a) av.push_back(&s[0]);
      av.push_back(nullptr);
      execv(av[0], av.data());
      _exit(127);
    }
    close(p[1]);
    FILE* f = fdopen(p[0], "r");
    char linha[4096] = "";
    if (f && std::fgets(linha, sizeof linha, f)) primeira_ = linha;
    if (f) std::fclose(f);
    std::smatch m;
    if (std::regex_search(primeira_, m, std::regex("^listening on http://127\\.0\\.0\\.1:([0-9]+)/ \\(uploads in (.*)\\)"))) {
      porta_ = std::stoi(m[1]);
      pasta_ = m[2];
    }
  }
  ~SERVIDORTESTE() { para(SIGTERM); }
  // Ends the server with a signal and waits for it; its exit status (-1 for a signal).
  int para(int sinal) {
    if (pid_ <= 0) return -2;
    kill(pid_, sinal);
    int w = 0;
    // A server that does not end within 30 s is a fault of its own: killed, and said.
    for (int i = 0; i < 300 && waitpid(pid_, &w, WNOHANG) == 0; i++) usleep(100000);
    if (waitpid(pid_, &w, WNOHANG) == 0) {
      ADD_FAILURE() << "the server did not end within 30 s of signal " << sinal;
      kill(pid_, SIGKILL);
      waitpid(pid_, &w, 0);
    }
    pid_ = -1;
    return WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  }
  int porta() const { return porta_; }
  pid_t pid() const { return pid_; }
  const std::string& pasta() const { return pasta_; }
  const std::string& primeira() const { return primeira_; }

 private:
  pid_t pid_ = -1;
  int porta_ = 0;
  std::string pasta_, primeira_;
};

// A browser's part, by hand: cookies kept, the form token read from each page.
class CLIENTETESTE {
 public:
  explicit CLIENTETESTE(int porta) : c_("127.0.0.1", porta) {
    c_.set_read_timeout(120, 0);
    c_.set_write_timeout(120, 0);
  }
  httplib::Result get(const std::string& caminho) {
    auto r = c_.Get(caminho.c_str(), cabecalhos());
    guarda(r);
    return r;
  }
  httplib::Result post(const std::string& caminho, const httplib::Params& ps) {
    auto r = c_.Post(caminho.c_str(), cabecalhos(), ps);
    guarda(r);
    return r;
  }
  httplib::Result envia(const std::string& caminho, const httplib::MultipartFormDataItems& itens) {
    auto r = c_.Post(caminho.c_str(), cabecalhos(), itens);
    guarda(r);
    return r;
  }
  // Signs in; the response to the form's post.
  httplib::Result entra(const std::string& usuario, const std::string& senha) {
    get("/login");
    return post("/login", {{"user", usuario}, {"password", senha}, {"csrf", ficha}});
  }
  std::string cookie(const std::string& nome) const {
    auto i = cookies_.find(nome);
    return i == cookies_.end() ? "" : i->second;
  }
  void poecookie(const std::string& nome, const std::string& v) { cookies_[nome] = v; }
  std::string ficha;  // the last page's form token

 private:
  httplib::Headers cabecalhos() const {
    std::string c;
    for (const auto& k : cookies_) c += (c.empty() ? "" : "; ") + k.first + "=" + k.second;
    return c.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", c}};
  }
  void guarda(const httplib::Result& r) {
    if (!r) return;
    for (auto i = r->headers.lower_bound("Set-Cookie"); i != r->headers.upper_bound("Set-Cookie"); ++i) {
      std::smatch m;
      if (std::regex_search(i->second, m, std::regex("^([^=]+)=([^;]*)"))) cookies_[m[1]] = m[2];
    }
    std::smatch m;
    if (std::regex_search(r->body, m, std::regex("name=\"csrf\" value=\"([0-9a-f]+)\""))) ficha = m[1];
  }
  httplib::Client c_;
  std::map<std::string, std::string> cookies_;
};

// Adds an account to the ledger with morvia-doc serve --add-user, the password on stdin.
inline void adicionausuario(const std::string& livro, const std::string& nome, const std::string& senha) {
  const SAIDA s = executa("/bin/sh", {"-c", "printf '%s\\n' \"$0\" | \"$1\" serve --add-user \"$2\" --ledger \"$3\"",
                                       senha, programa("morvia-doc"), nome, livro});
  ASSERT_EQ(s.status, 0) << s.err;
}
