#include "paralelo.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

int fiosdamaquina() {
  if (const char* v = std::getenv("MORVIA_THREADS")) {
    char* fim = nullptr;
    const long k = std::strtol(v, &fim, 10);
    if (fim != v && *fim == '\0' && k > 0 && k <= 256) return static_cast<int>(k);
  }
  const long c = sysconf(_SC_NPROCESSORS_ONLN);
  return c > 0 ? static_cast<int>(std::min(c, 256L)) : 1;
}

namespace {

// Threads kept waiting between loops: a page's read runs hundreds of loops, and starting a
// thread for each cost more than many of them. Made on first use and never destroyed (a
// thread still waiting when the process exits is no fault); a forked child starts a pool of
// its own, since its parent's threads are not in it.
class FIOS {
 public:
  // Runs faixas[k] for k >= 1 on the pool's threads while the caller runs faixas[0], and
  // returns when all are done. False, with nothing run, when another thread is using the pool.
  bool roda(const std::function<void(int, int)>& tarefa,
            const std::vector<std::pair<int, int>>& faixas) {
    std::unique_lock<std::mutex> uso(uso_, std::try_to_lock);
    if (!uso.owns_lock()) return false;
    const int outros = static_cast<int>(faixas.size()) - 1;
    {
      std::lock_guard<std::mutex> g(m_);
      while (static_cast<int>(fios_) < outros) {
        std::thread(&FIOS::espera, this, static_cast<int>(fios_) + 1).detach();
        fios_++;
      }
      tarefa_ = &tarefa;
      faixas_ = faixas;
      pendentes_ = outros;
      rodada_++;
    }
    acorda_.notify_all();
    // The caller's range; the others still hold tarefa, so they are waited for even when it
    // throws.
    struct ESPERA {
      FIOS* f;
      ~ESPERA() {
        std::unique_lock<std::mutex> g(f->m_);
        f->pronto_.wait(g, [this] { return f->pendentes_ == 0; });
      }
    } espera{this};
    DENTRO dentro;
    tarefa(faixas[0].first, faixas[0].second);
    return true;
  }

  // The process's pool, made on first use.
  static FIOS& daqui() {
    static std::atomic<FIOS*>& p = [] () -> std::atomic<FIOS*>& {
      static std::atomic<FIOS*> a{nullptr};
      // The parent's pool stays reachable from the child's (a leak checker would count it).
      static FIOS* deixados = nullptr;
      pthread_atfork(nullptr, nullptr, [] {
        if (FIOS* f = a.exchange(nullptr)) {
          f->anterior_ = deixados;
          deixados = f;
        }
      });
      return a;
    }();
    FIOS* f = p.load();
    if (f) return *f;
    FIOS* novo = new FIOS;  // no thread yet: dropped freely when another thread's came first
    if (p.compare_exchange_strong(f, novo)) return *novo;
    delete novo;
    return *f;
  }

  // Whether the calling thread is running a range of a loop: a loop inside one runs where it
  // is (the pool is busy with the outer one).
  static bool& dentro() {
    thread_local bool sim = false;
    return sim;
  }

 private:
  struct DENTRO {
    bool antes = dentro();
    DENTRO() { dentro() = true; }
    ~DENTRO() { dentro() = antes; }
  };

  void espera(int k) {
    dentro() = true;
    unsigned long vista = 0;
    for (;;) {
      std::unique_lock<std::mutex> g(m_);
      acorda_.wait(g, [&] { return rodada_ != vista; });
      vista = rodada_;
      if (k >= static_cast<int>(faixas_.size())) continue;
      const auto [ini, fim] = faixas_[static_cast<size_t>(k)];
      const std::function<void(int, int)>* t = tarefa_;
      g.unlock();
      (*t)(ini, fim);
      g.lock();
      if (--pendentes_ == 0) pronto_.notify_one();
    }
  }

  std::mutex uso_;  // one loop at a time
  std::mutex m_;
  std::condition_variable acorda_, pronto_;
  size_t fios_ = 0;
  unsigned long rodada_ = 0;
  const std::function<void(int, int)>* tarefa_ = nullptr;
  std::vector<std::pair<int, int>> faixas_;
  int pendentes_ = 0;
  FIOS* anterior_ = nullptr;  // a pool a fork left behind before this one
};

}  // namespace

void emparalelo(int n, int passo, const std::function<void(int, int)>& tarefa) {
  passo = std::max(passo, 1);
  const int blocos = (n + passo - 1) / passo;
  const int fios = std::max(1, std::min(fiosdamaquina(), blocos));
  if (fios == 1 || FIOS::dentro()) {
    if (n > 0) tarefa(0, n);
    return;
  }
  std::vector<std::pair<int, int>> faixas(static_cast<size_t>(fios));
  for (int k = 0; k < fios; k++)
    faixas[static_cast<size_t>(k)] = {
        std::min(n, static_cast<int>(1LL * blocos * k / fios) * passo),
        std::min(n, static_cast<int>(1LL * blocos * (k + 1) / fios) * passo)};
  if (FIOS::daqui().roda(tarefa, faixas)) return;
  // Another thread's loop holds the pool: this one starts threads of its own.
  std::vector<std::thread> outros;
  for (int k = 1; k < fios; k++)
    outros.emplace_back([&tarefa, f = faixas[static_cast<size_t>(k)]] { tarefa(f.first, f.second); });
  tarefa(faixas[0].first, faixas[0].second);
  for (std::thread& t : outros) t.join();
}
