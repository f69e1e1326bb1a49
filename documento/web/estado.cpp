/*
 * Shared helpers for the web pages: sign-in throttling per key, a gate that limits concurrent
 * password hashes, cookie reading and building, the client's address behind a local proxy,
 * response shortcuts, the locked action record, and upload names and exclusive file writes.
 * TENTATIVAS::reserva and termina must be called as a pair with the same keys: reserva counts a
 * try in flight, and termina uncounts it and records it if it failed. VEZDEHASH::entra and sai
 * pair the same way around each hash.
 */
#include "web/estado.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "web/html.h"

// Returns the seconds to wait when any key already has MAXFALHAS failures within JANELA; otherwise
// reserves each key and returns 0. Example: with a JANELA of 300 and the oldest failure at 100, at
// time 200 the wait is 300 - 100 = 200 seconds. The outer max keeps the wait at least 1.
long TENTATIVAS::reserva(const std::vector<std::string>& chaves) {
  std::unique_lock<std::mutex> g(m_);
  for (;;) {
    const long agora = static_cast<long>(std::time(nullptr));
    // Names tried by the thousand must not fill the memory: those with no recent failure go.
    if (falhas_.size() > 10000)
      for (auto i = falhas_.begin(); i != falhas_.end();)
        i = i->second.empty() || agora - i->second.back() >= JANELA ? falhas_.erase(i) : std::next(i);
    long espera = 0;
    bool cheio = false;
    for (const std::string& k : chaves) {
      std::deque<long>& d = falhas_[k];
      while (!d.empty() && agora - d.front() >= JANELA) d.pop_front();
      const int n = static_cast<int>(d.size());
      if (n >= MAXFALHAS) espera = std::max(espera, std::max(1L, JANELA - (agora - d.front())));
      auto i = emcurso_.find(k);
      // Tries in flight count toward the limit. When recorded failures plus tries in flight reach
      // MAXFALHAS, the caller waits for one to end, so parallel guesses cannot overshoot the
      // limit.
      if (i != emcurso_.end() && n + i->second >= MAXFALHAS) cheio = true;
    }
    if (espera > 0) return espera;
    if (!cheio) break;
    // A try in flight always ends (the hash is bounded), so this wait does too.
    cv_.wait_for(g, std::chrono::seconds(1));
  }
  for (const std::string& k : chaves) emcurso_[k]++;
  return 0;
}

void TENTATIVAS::termina(const std::vector<std::string>& chaves, bool falhou) {
  {
    std::lock_guard<std::mutex> g(m_);
    const long agora = static_cast<long>(std::time(nullptr));
    for (const std::string& k : chaves) {
      if (--emcurso_[k] <= 0) emcurso_.erase(k);
      if (!falhou) continue;
      std::deque<long>& d = falhas_[k];
      d.push_back(agora);
      // Only the last MAXFALHAS failure times are kept, which is all reserva needs to find the
      // oldest one in the window.
      if (d.size() > static_cast<size_t>(MAXFALHAS)) d.pop_front();
    }
  }
  // Waiters in reserva check again after every try ends, whether it failed or not.
  cv_.notify_all();
}

void VEZDEHASH::entra() {
  std::unique_lock<std::mutex> g(m_);
  // Blocks until a slot is free, so livres_ never goes below 0.
  cv_.wait(g, [this] { return livres_ > 0; });
  livres_--;
}

void VEZDEHASH::sai() {
  {
    std::lock_guard<std::mutex> g(m_);
    livres_++;
  }
  cv_.notify_one();
}

// Splits the Cookie header on ';', skips leading spaces, and returns the value of the first pair
// whose name matches exactly, or "" when none does. Example: for "a=1; sid=xyz" and nome "sid",
// the result is "xyz".
std::string cookie(const httplib::Request& q, const std::string& nome) {
  const std::string h = q.get_header_value("Cookie");
  size_t i = 0;
  while (i < h.size()) {
    size_t fim = h.find(';', i);
    if (fim == std::string::npos) fim = h.size();
    // When only spaces remain, a is npos, igual is npos too, and the a < fim test rejects the
    // pair.
    size_t a = h.find_first_not_of(' ', i);
    const size_t igual = h.find('=', a);
    if (a < fim && igual < fim && h.compare(a, igual - a, nome) == 0)
      return h.substr(igual + 1, fim - igual - 1);
    i = fim + 1;
  }
  return "";
}

namespace {

bool local(const httplib::Request& q) {
  return q.remote_addr == "127.0.0.1" || q.remote_addr == "::1" ||
         q.remote_addr == "::ffff:127.0.0.1";
}

}  // namespace

std::string fazcookie(const ESTADO& e, const httplib::Request& q, const std::string& nome,
                      const std::string& valor, long segundos, const std::string& caminho) {
  // A proxy on this machine that terminates TLS says so; nobody else is believed.
  const bool tls = e.c.cookiesseguros || (local(q) && q.get_header_value("X-Forwarded-Proto") == "https");
  return nome + "=" + valor + "; Path=" + caminho + "; Max-Age=" + std::to_string(segundos) +
         "; HttpOnly; SameSite=Strict" + (tls ? "; Secure" : "");
}

std::string cliente(const httplib::Request& q) {
  const std::string f = q.get_header_value("X-Forwarded-For");
  // X-Forwarded-For is believed only from a loopback peer; for anyone else, the socket address is
  // used.
  if (!local(q) || f.empty()) return q.remote_addr;
  // The proxy appends the address it saw: the last entry is the one it vouches for.
  const size_t v = f.rfind(',');
  std::string c = v == std::string::npos ? f : f.substr(v + 1);
  c.erase(0, c.find_first_not_of(' '));
  return c;
}

void responde(httplib::Response& r, int status, const std::string& html) {
  r.status = status;
  r.set_content(html, "text/html; charset=utf-8");
}

void redireciona(httplib::Response& r, const std::string& caminho) {
  r.status = 303;
  r.set_header("Location", caminho);
}

void anota(ESTADO& e, const std::string& usuario, const std::string& acao,
           const std::string& detalhe) {
  // e.ml serializes writes to the action record across request threads.
  std::lock_guard<std::mutex> g(e.ml);
  e.contas->registra(usuario, acao, detalhe);
}

std::string nomeseguro(const std::string& enviado, int n) {
  const size_t barra = enviado.find_last_of("/\\");
  std::string b = barra == std::string::npos ? enviado : enviado.substr(barra + 1);
  std::string r;
  for (unsigned char c : b)
    r += (std::isalnum(c) || c == '.' || c == '-' || c == '_') && c < 0x80 ? static_cast<char>(c) : '_';
  // Leading dots are dropped, so the name is never hidden and never "..".
  r.erase(0, r.find_first_not_of('.'));
  // The tail of a long name is kept so its suffix survives: a 120-character name keeps its last
  // 100.
  if (r.size() > 100) r.erase(0, r.size() - 100);
  // A name made only of dots and underscores, or an empty one, becomes "upload-" followed by n.
  if (r.empty() || r.find_first_not_of("._") == std::string::npos) r = "upload-" + std::to_string(n);
  return r;
}

bool gravanovo(const std::string& caminho, const std::string& conteudo) {
  // O_EXCL and O_NOFOLLOW make the open fail on any existing file or link. A failed write unlinks
  // the partial file.
  const int fd = open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t feito = 0;
  while (feito < conteudo.size()) {
    const ssize_t w = write(fd, conteudo.data() + feito, conteudo.size() - feito);
    if (w <= 0) {
      close(fd);
      unlink(caminho.c_str());
      return false;
    }
    feito += static_cast<size_t>(w);
  }
  return close(fd) == 0;
}
