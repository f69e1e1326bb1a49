#include "web/conexoes.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using RELOGIO = std::chrono::steady_clock;

thread_local bool fechar = false;

std::string numerico(const sockaddr_storage& a, socklen_t n, int& porta) {
  char h[NI_MAXHOST] = "", p[NI_MAXSERV] = "";
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&a), n, h, sizeof h, p, sizeof p,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "";
  porta = std::atoi(p);
  return h;
}

// Whether fd is ready for ev within ms milliseconds.
bool pronto(int fd, short ev, long ms) {
  pollfd p{fd, ev, 0};
  int r;
  do r = poll(&p, 1, static_cast<int>(std::max(0L, ms)));
  while (r < 0 && errno == EINTR);
  return r > 0;
}

// One connection's stream: reads buffered (the library reads headers a byte at a time), and no
// read waits past the request's deadline: PRAZOCABECALHO for the headers, then ESPERA plus a
// second for every RITMO bytes of body received.
class FLUXO : public httplib::Stream {
 public:
  explicit FLUXO(int s) : s_(s) {}
  // A new request begins: its headers' deadline starts now; its body's once they are in.
  void novopedido() {
    prazo_ = RELOGIO::now() + std::chrono::seconds(PRAZOCABECALHO);
    cabecalho_ = true;
    casados_ = 0;
    varre(buf_ + ini_, fim_ - ini_);
  }
  bool temdados() const { return ini_ < fim_; }
  bool is_readable() const override { return temdados() || pronto(s_, POLLIN, espera()); }
  bool is_writable() const override { return pronto(s_, POLLOUT, ESPERA * 1000); }
  ssize_t read(char* p, size_t n) override {
    if (!temdados()) {
      if (!pronto(s_, POLLIN, espera())) return -1;
      ssize_t r;
      do r = recv(s_, buf_, sizeof buf_, 0);
      while (r < 0 && errno == EINTR);
      if (r <= 0) return r;
      ini_ = 0;
      fim_ = static_cast<size_t>(r);
      const bool corpo = !cabecalho_;
      varre(buf_, fim_);
      // A body earns time as it comes: a client that sends it slower than RITMO runs out.
      if (corpo) prazo_ += std::chrono::microseconds(static_cast<long long>(r) * 1000000 / RITMO);
    }
    const size_t k = std::min(n, fim_ - ini_);
    std::memcpy(p, buf_ + ini_, k);
    ini_ += k;
    return static_cast<ssize_t>(k);
  }
  ssize_t write(const char* p, size_t n) override {
    if (!is_writable()) return -1;
    ssize_t r;
    do r = send(s_, p, n, MSG_NOSIGNAL);
    while (r < 0 && errno == EINTR);
    return r;
  }
  void get_remote_ip_and_port(std::string& ip, int& porta) const override {
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (getpeername(s_, reinterpret_cast<sockaddr*>(&a), &n) == 0) ip = numerico(a, n, porta);
  }
  void get_local_ip_and_port(std::string& ip, int& porta) const override {
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (getsockname(s_, reinterpret_cast<sockaddr*>(&a), &n) == 0) ip = numerico(a, n, porta);
  }
  socket_t socket() const override { return s_; }

 private:
  // How long a read may wait now: ESPERA, and never past the request's deadline.
  long espera() const {
    return std::min<long>(ESPERA * 1000,
                          std::chrono::duration_cast<std::chrono::milliseconds>(prazo_ - RELOGIO::now()).count());
  }
  // Watches the bytes received for the blank line that ends the headers.
  void varre(const char* p, size_t n) {
    static const char FIM[] = "\r\n\r\n";
    for (size_t i = 0; i < n && cabecalho_; i++) {
      casados_ = p[i] == FIM[casados_] ? casados_ + 1 : (p[i] == '\r' ? 1 : 0);
      if (casados_ == 4) {
        cabecalho_ = false;
        prazo_ = RELOGIO::now() + std::chrono::seconds(ESPERA);
      }
    }
  }
  int s_;
  char buf_[4096];
  size_t ini_ = 0, fim_ = 0;
  bool cabecalho_ = true;
  int casados_ = 0;
  RELOGIO::time_point prazo_ = RELOGIO::now();
};

// This machine's own address, where a proxy in front of the server connects from.
bool loopback(const std::string& ip) {
  return ip == "127.0.0.1" || ip == "::1" || ip == "::ffff:127.0.0.1";
}

}  // namespace

void fechaaposresposta() { fechar = true; }

SERVIDORHTTP::SERVIDORHTTP() {
  // SO_REUSEADDR alone: a restart may take the port out of TIME_WAIT, but a second server may
  // not share it (the library's default also sets SO_REUSEPORT, which lets one split the
  // sign-ins with the first, silently).
  set_socket_options([](socket_t s) {
    int sim = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
  });
  new_task_queue = [] { return new httplib::ThreadPool(THREADS); };
}

void SERVIDORHTTP::alongafila() { ::listen(svr_sock_, SOMAXCONN); }

bool SERVIDORHTTP::process_and_close_socket(socket_t sock) {
  // A page's headers and body go in separate writes: without this, Nagle's wait meets the
  // client's delayed acknowledgement and each answer takes 40 ms.
  int sim = 1;
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
  FLUXO f(sock);
  std::string ip;
  int porta = 0;
  f.get_remote_ip_and_port(ip, porta);
  bool cabe;
  {
    std::lock_guard<std::mutex> g(m_);
    cabe = ++abertas_[ip] <= PORENDERECO || loopback(ip);
  }
  bool ret = false;
  fechar = false;
  for (size_t n = keep_alive_max_count_; cabe && n > 0 && !fechar; n--) {
    // Waits for the next request in short steps, so that a stopped server is seen.
    bool chegou = f.temdados();
    for (long t = 0; !chegou && t < OCIOSO * 1000 && svr_sock_ != INVALID_SOCKET; t += 100)
      chegou = pronto(sock, POLLIN, 100);
    if (!chegou || svr_sock_ == INVALID_SOCKET) break;
    f.novopedido();
    bool fechada = false;
    ret = process_request(f, n == 1, fechada, [](httplib::Request&) {});
    if (!ret || fechada) break;
  }
  if (fechar) {
    // A body left unread: the answer is sent, then what the client still sends is read away
    // for a moment, so that closing does not reset the connection before it reads the answer.
    shutdown(sock, SHUT_WR);
    char lixo[4096];
    for (int i = 0; i < 64 && pronto(sock, POLLIN, 200) && recv(sock, lixo, sizeof lixo, 0) > 0; i++) {
    }
  }
  fechar = false;
  shutdown(sock, SHUT_RDWR);
  close(sock);
  {
    std::lock_guard<std::mutex> g(m_);
    if (--abertas_[ip] <= 0) abertas_.erase(ip);
  }
  return ret;
}
