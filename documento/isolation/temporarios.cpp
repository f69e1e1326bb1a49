#include "isolation/temporarios.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Fixed slots, so that a handler reads them without taking a lock or touching the heap. A slot
// is filled before it is marked taken, and marked free before it is reused.
constexpr int VAGAS = 128;
struct VAGA {
  std::atomic<pid_t> dono{0};  // 0: free; else the process that made the file
  char nome[PATH_MAX];
};
VAGA vagas[VAGAS];

void aofim() { removetemporarios(); }

}  // namespace

bool notatemporario(const std::string& nome) {
  static const bool posto = std::atexit(aofim) == 0;
  (void)posto;
  if (nome.empty() || nome.size() >= PATH_MAX) return false;
  const pid_t eu = getpid();
  for (VAGA& v : vagas) {
    pid_t livre = 0;
    // A slot still held by a parent in a child's copy of memory is not this process's to take
    // back: the parent removes its own files.
    if (!v.dono.compare_exchange_strong(livre, -1)) continue;
    std::memcpy(v.nome, nome.c_str(), nome.size() + 1);
    v.dono.store(eu);
    return true;
  }
  return false;
}

void esquecetemporario(const std::string& nome) {
  const pid_t eu = getpid();
  for (VAGA& v : vagas)
    if (v.dono.load() == eu && nome == v.nome) v.dono.store(0);
}

void removetemporarios() {
  const pid_t eu = getpid();
  for (VAGA& v : vagas)
    if (v.dono.load() == eu) {
      unlink(v.nome);
      v.dono.store(0);
    }
}
