#include "isolation/isolamento.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <utility>

#include "core/paralelo.h"
#include "isolation/sanitizado.h"
#include "isolation/temporarios.h"

namespace {

// The run's ending: the signal that ended it (0 while alive), the children alive that it is
// forwarded to (fixed slots: the handler reads them), and in a child the parent that started it.
volatile sig_atomic_t interrompido = 0;
constexpr int VAGASFILHOS = 256;
std::atomic<pid_t> filhosvivos[VAGASFILHOS];
pid_t paidofilho = 0;

sigset_t sinaisdefim() {
  sigset_t s;
  sigemptyset(&s);
  for (int x : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&s, x);
  return s;
}

void notafilho(pid_t pid) {
  for (auto& f : filhosvivos) {
    pid_t livre = 0;
    if (f.compare_exchange_strong(livre, pid)) return;
  }
}

void esquecefilho(pid_t pid) {
  for (auto& f : filhosvivos) {
    pid_t este = pid;
    if (f.compare_exchange_strong(este, 0)) return;
  }
}

// Ends this process by signal s once its children are gone: its temporary files removed, then
// the signal's own ending, so the caller sees 128 + s. Safe in a handler.
[[noreturn]] void termina(int s) {
  removetemporarios();
  signal(s, SIG_DFL);
  sigset_t m;
  sigemptyset(&m);
  sigaddset(&m, s);
  sigprocmask(SIG_UNBLOCK, &m, nullptr);
  raise(s);
  _exit(128 + s);
}

void aosinal(int s) {
  const int e = errno;
  if (!interrompido) interrompido = s;
  bool algum = false;
  for (auto& f : filhosvivos) {
    const pid_t p = f.load();
    if (p > 0) {
      kill(p, s);
      algum = true;
    }
  }
  // With children, the wait for them ends the run when they are gone.
  if (!algum) termina(s);
  errno = e;
}

// A child's own exit statuses past 1 (a fatal report or an exception).
constexpr int NAOENTREGOU = 3;  // its result could not be written
constexpr int SEMMEMORIA = 4;

using RELOGIO = std::chrono::steady_clock;

struct FILHO {
  pid_t pid = -1;
  FILE* saida = nullptr;  // what the task returned
  FILE* erros = nullptr;  // the child's standard error
  RELOGIO::time_point inicio;
  bool morto = false;  // killed here, at the wall-clock limit
};

// In a child: where its hook's record goes, and the hook. One exit handler serves every level
// of nesting, since a grandchild inherits it and resets these.
FILE* saidadofilho = nullptr;
std::function<std::string()> ultimadofilho;
bool handlerposto = false;

void entregaaofim() {
  if (!saidadofilho || !ultimadofilho) return;
  const std::string r = ultimadofilho();
  std::fwrite(r.data(), 1, r.size(), saidadofilho);
  std::fflush(saidadofilho);
}

std::string conteudo(FILE* f) {
  std::string s;
  std::rewind(f);
  char b[65536];
  size_t k;
  while ((k = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, k);
  return s;
}

std::string ultimalinha(const std::string& s) {
  size_t fim = s.find_last_not_of(" \n\r\t");
  if (fim == std::string::npos) return "";
  size_t ini = s.find_last_of('\n', fim);
  ini = ini == std::string::npos ? 0 : ini + 1;
  return s.substr(ini, fim - ini + 1);
}

void limita(const LIMITES& l) {
  rlimit cpu = {l.cpu, l.cpu + 5};
  setrlimit(RLIMIT_CPU, &cpu);
  // The sanitizers reserve far more address space than they use.
  if (!SANITIZADO) {
    rlimit mem = {l.memoria, l.memoria};
    setrlimit(RLIMIT_AS, &mem);
  }
}

// The signal mask the caller had, which a child gets back.
sigset_t mascaraanterior;

[[noreturn]] void rodanofilho(const FILHO& f, int i, const std::function<std::string(int)>& tarefa,
                              int fios, const LIMITES& l, pid_t pai) {
  // Its parent's children and ending are not its own. Then it asks to be told of the parent's
  // death, which may already have come before it asked.
  for (auto& x : filhosvivos) x.store(0);
  interrompido = 0;
  paidofilho = pai;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != pai) _exit(1);
  sigprocmask(SIG_SETMASK, &mascaraanterior, nullptr);
  setenv("MORVIA_THREADS", std::to_string(fios).c_str(), 1);
  const int nulo = open("/dev/null", O_WRONLY);
  if (nulo >= 0) dup2(nulo, STDOUT_FILENO);
  dup2(fileno(f.erros), STDERR_FILENO);
  limita(l);
  saidadofilho = f.saida;
  ultimadofilho = nullptr;
  if (!handlerposto) handlerposto = std::atexit(entregaaofim) == 0;
  try {
    const std::string r = tarefa(i);
    if (std::fwrite(r.data(), 1, r.size(), f.saida) != r.size() || std::fflush(f.saida) != 0)
      _exit(NAOENTREGOU);
  } catch (const std::bad_alloc&) {
    std::fputs("out of memory\n", stderr);
    std::fflush(stderr);
    _exit(SEMMEMORIA);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::fflush(stderr);
    _exit(1);
  }
  _exit(0);
}

double segundos(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

TAREFAFEITA colhe(const FILHO& f, int status, const rusage& uso, const LIMITES& l) {
  TAREFAFEITA d;
  if (WIFEXITED(status)) {
    const int s = WEXITSTATUS(status);
    d.fim = s == 0 ? FIM::OK : s == SEMMEMORIA ? FIM::MEMORIA : FIM::FALHOU;
  } else {
    d.sinal = WTERMSIG(status);
    const double cpu = segundos(uso.ru_utime) + segundos(uso.ru_stime);
    // A SIGKILL that this run did not send is the system's for memory only when the child had
    // come near its memory limit; otherwise someone killed it. (The peak is resident memory,
    // the limit address space: "near" is four fifths of it.)
    const double pico = static_cast<double>(uso.ru_maxrss) * 1024;
    const bool perto = !SANITIZADO && pico >= 0.8 * static_cast<double>(l.memoria);
    const int s = d.sinal;
    const bool falta = s == SIGSEGV || s == SIGBUS || s == SIGFPE || s == SIGILL ||
                       s == SIGABRT || s == SIGSYS || s == SIGTRAP;
    if (f.morto)
      d.fim = FIM::PAREDE;
    else if (s == SIGXCPU || (s == SIGKILL && cpu >= static_cast<double>(l.cpu)))
      d.fim = FIM::CPU;
    else if (s == SIGKILL && perto)
      d.fim = FIM::MEMORIA;
    else if (falta)
      d.fim = FIM::SINAL;
    else
      d.fim = FIM::MORTO;
  }
  d.ok = d.fim == FIM::OK;
  if (d.ok || d.fim == FIM::FALHOU) d.dados = conteudo(f.saida);
  if (!d.ok) {
    d.relato = conteudo(f.erros);
    d.erro = d.fim == FIM::FALHOU ? ultimalinha(d.relato) : "";
    if (d.erro.empty()) d.erro = descricaodofim(d.fim, d.sinal);
  }
  std::fclose(f.saida);
  std::fclose(f.erros);
  return d;
}

// A child started, or the reason it could not be (fim LANCAMENTO).
bool lanca(FILHO& f, int i, const std::function<std::string(int)>& tarefa, int fios,
           const LIMITES& l, TAREFAFEITA& falha) {
  f.saida = std::tmpfile();
  f.erros = f.saida ? std::tmpfile() : nullptr;
  if (f.erros) {
    // Nothing buffered in any stream may be written twice: a child that ends through exit
    // (the library's fatal report) flushes its copy of every buffer.
    std::fflush(nullptr);
    // The ending signals wait until the child is noted, so that none misses it.
    const sigset_t fim = sinaisdefim();
    sigset_t antes;
    sigprocmask(SIG_BLOCK, &fim, &antes);
    const pid_t pai = getpid();
    f.inicio = RELOGIO::now();
    f.pid = fork();
    if (f.pid == 0) rodanofilho(f, i, tarefa, fios, l, pai);
    const int e = errno;
    if (f.pid > 0) notafilho(f.pid);
    sigprocmask(SIG_SETMASK, &antes, nullptr);
    errno = e;
    if (f.pid > 0) return true;
  }
  falha.fim = FIM::LANCAMENTO;
  falha.erro = descricaodofim(FIM::LANCAMENTO, 0) + ": " + std::strerror(errno);
  if (f.saida) std::fclose(f.saida);
  if (f.erros) std::fclose(f.erros);
  return false;
}

}  // namespace

std::string descricaodofim(FIM f, int sinal) {
  switch (f) {
    case FIM::OK: return "done";
    case FIM::FALHOU: return "ended with a fatal report";
    case FIM::MEMORIA: return "ran out of memory";
    case FIM::CPU: return "took too long (over the processor-time limit)";
    case FIM::PAREDE: return "took too long (over the wall-clock limit)";
    case FIM::SINAL: {
      const char* nome = sigabbrev_np(sinal);
      return std::string("crashed (signal ") + (nome ? std::string("SIG") + nome : std::to_string(sinal)) + ")";
    }
    case FIM::LANCAMENTO: return "could not be started";
    case FIM::MORTO: {
      const char* nome = sigabbrev_np(sinal);
      return "killed by signal " + std::to_string(sinal) +
             (nome ? std::string(" (SIG") + nome + ")" : "");
    }
  }
  return "";
}

void aoabortar(std::function<std::string()> ultima) { ultimadofilho = std::move(ultima); }

void preparasinais() {
  struct sigaction a {};
  a.sa_handler = aosinal;
  sigfillset(&a.sa_mask);
  a.sa_flags = SA_RESTART;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction antes {};
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (sigaction(s, nullptr, &antes) == 0 && antes.sa_handler == SIG_IGN && s != SIGPIPE) continue;
    sigaction(s, &a, nullptr);
  }
}

bool execucaoviva(std::string& erro) {
  if (interrompido) {
    erro = "the run was stopped by a signal";
    return false;
  }
  if (paidofilho != 0 && getppid() != paidofilho) {
    erro = "the run that started it has ended";
    return false;
  }
  return true;
}

SEMINTERRUPCAO::SEMINTERRUPCAO() {
  const sigset_t fim = sinaisdefim();
  sigprocmask(SIG_BLOCK, &fim, &antes_);
}

SEMINTERRUPCAO::~SEMINTERRUPCAO() { sigprocmask(SIG_SETMASK, &antes_, nullptr); }

namespace {

// Reaps the children of vivos that ended (and kills those past the wall-clock limit) into
// prontos; true when some child ended.
bool colheterminados(std::map<int, FILHO>& vivos, std::map<int, TAREFAFEITA>& prontos,
                     const LIMITES& limites) {
  bool algum = false;
  for (auto it = vivos.begin(); it != vivos.end();) {
    FILHO& f = it->second;
    int status = 0;
    rusage uso{};
    const pid_t r = wait4(f.pid, &status, WNOHANG, &uso);
    if (r == f.pid) esquecefilho(f.pid);
    if (r == f.pid) {
      prontos[it->first] = colhe(f, status, uso, limites);
      it = vivos.erase(it);
      algum = true;
      continue;
    }
    if (r < 0 && errno != EINTR) {  // not ours after all: nothing to wait for
      esquecefilho(f.pid);
      TAREFAFEITA d;
      d.fim = FIM::SINAL;
      d.erro = "lost (its process could not be waited for)";
      std::fclose(f.saida);
      std::fclose(f.erros);
      prontos[it->first] = d;
      it = vivos.erase(it);
      algum = true;
      continue;
    }
    const std::chrono::duration<double> passou = RELOGIO::now() - f.inicio;
    if (!f.morto && passou.count() > limites.parede) {
      kill(f.pid, SIGKILL);
      f.morto = true;
    }
    ++it;
  }
  return algum;
}

// Waits for a child's end (SIGCHLD, held in chld), or the nearest wall-clock limit.
void esperaum(const std::map<int, FILHO>& vivos, const LIMITES& limites, const sigset_t& chld) {
  double resta = 1;
  for (const auto& [i, f] : vivos) {
    const std::chrono::duration<double> passou = RELOGIO::now() - f.inicio;
    if (!f.morto) resta = std::min(resta, limites.parede - passou.count());
  }
  resta = std::max(resta, 0.001);
  const timespec ate = {static_cast<time_t>(resta),
                        static_cast<long>((resta - std::floor(resta)) * 1e9)};
  sigtimedwait(&chld, nullptr, &ate);
}

// The run was stopped: every child of this process (those of an outer wait too) is told again
// (one started as the signal came may have missed it) and waited for, and the process ends by
// the signal.
[[noreturn]] void encerra() {
  const int s = interrompido;
  for (auto& f : filhosvivos)
    if (f.load() > 0) kill(f.load(), s);
  for (auto& f : filhosvivos) {
    const pid_t p = f.load();
    if (p <= 0) continue;
    int status = 0;
    while (waitpid(p, &status, 0) < 0 && errno == EINTR) {
    }
    f.store(0);
  }
  termina(s);
}

}  // namespace

void isola(int n, const std::function<std::string(int)>& tarefa,
           const std::function<void(int, const TAREFAFEITA&)>& aotermino, int paralelos,
           const LIMITES& limites) {
  paralelos = std::max(1, std::min(paralelos, n));
  const int nucleos = fiosdamaquina();
  std::map<int, FILHO> vivos;  // by task
  std::map<int, TAREFAFEITA> prontos;
  int proximo = 0, entregue = 0;
  // SIGCHLD is held while waiting, so that the end of a child wakes the wait at once; a blocked
  // signal is kept pending even where its default is to be ignored.
  sigset_t chld, anterior;
  sigemptyset(&chld);
  sigaddset(&chld, SIGCHLD);
  sigprocmask(SIG_BLOCK, &chld, &anterior);
  const sigset_t daquem = mascaraanterior;
  mascaraanterior = anterior;
  struct RESTAURA {
    sigset_t anterior, daquem;
    ~RESTAURA() {
      mascaraanterior = daquem;
      sigprocmask(SIG_SETMASK, &anterior, nullptr);
    }
  } restaura{anterior, daquem};
  while (entregue < n) {
    if (interrompido) encerra();
    while (proximo < n && static_cast<int>(vivos.size()) < paralelos) {
      FILHO f;
      TAREFAFEITA falha;
      // The machine's threads shared out among the children that will run beside this one.
      const int lado = std::min(paralelos, static_cast<int>(vivos.size()) + n - proximo);
      const int fios = std::max(1, nucleos / std::max(1, lado));
      if (lanca(f, proximo, tarefa, fios, limites, falha))
        vivos[proximo] = f;
      else
        prontos[proximo] = falha;
      proximo++;
    }
    bool algum = colheterminados(vivos, prontos, limites);
    for (auto p = prontos.find(entregue); p != prontos.end() && !interrompido;
         p = prontos.find(entregue)) {
      aotermino(entregue++, p->second);
      prontos.erase(p);
      algum = true;
    }
    if (!algum && entregue < n) esperaum(vivos, limites, chld);
  }
}

std::string nofilho(const std::function<std::string()>& tarefa, std::string& erro) {
  std::string r;
  isola(
      1, [&](int) { return tarefa(); },
      [&](int, const TAREFAFEITA& d) {
        r = d.ok ? d.dados : "";
        erro = d.ok ? "" : d.erro;
      },
      1);
  return r;
}
