// serve's connections, held to limits the library alone does not give: a request's headers must
// all arrive within PRAZOCABECALHO seconds of its first byte (a client sending one line now and
// then keeps no thread past that), its body at RITMO bytes a second on the whole (after ESPERA
// seconds of grace), each read or write waits at most ESPERA seconds, an
// idle kept-alive connection goes after OCIOSO seconds, and one client address holds at most
// PORENDERECO connections at once (127.0.0.1 and ::1 excepted: that is a proxy on this machine,
// whose own limits are per client). The pool has THREADS threads, so that many slow clients still leave
// room. A page may ask for its connection to be closed after its answer (a body refused unread
// must not be taken for the next request).
#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>

constexpr long PRAZOCABECALHO = 10;
constexpr long ESPERA = 10;
constexpr long RITMO = 4096;
constexpr long OCIOSO = 5;
constexpr int PORENDERECO = 32;
constexpr int THREADS = 128;

class SERVIDORHTTP : public httplib::Server {
 public:
  SERVIDORHTTP();
  // After the bind: a queue of waiting connections as long as the system allows (the library's
  // is 5, and clients arriving together past it are dropped or reset).
  void alongafila();

 private:
  bool process_and_close_socket(socket_t sock) override;
  std::mutex m_;
  std::map<std::string, int> abertas_;  // connections open per client address
};

// Closes this thread's connection once the answer being made has been sent.
void fechaaposresposta();
