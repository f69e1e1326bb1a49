/*
 * Runs this program as child processes through posix_spawn, with standard output on a pipe and
 * standard error in a file. rodaprograma waits for such a run at once; TAREFAS instead tracks runs
 * as background jobs in a map keyed by id, under one mutex m_. nova makes a job and its folder,
 * then roda starts a detached thread that runs executa. executa waits on vez_ for a turn, spawns
 * the child, gathers its lines, calls aofim, and only then marks the job ended. remove, varre and
 * encerra send SIGTERM to children and wait on semvivas_ before deleting folders.
 */
#include "web/tarefas.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "files/arquivointeiro.h"
#include "web/contas.h"

extern char** environ;

namespace {

// Starts prog with args, its standard output into a pipe (returned in saida), its standard
// error into the file erros, no standard input; the child gets default signal handling.
pid_t lanca(const std::string& prog, const std::vector<std::string>& args,
            const std::string& erros, int& saida) {
  // O_CLOEXEC keeps both pipe ends out of the child except the copy that dup2 puts on standard
  // output, so the child's exit alone closes the writing side.
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, p[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, erros.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t at;
  posix_spawnattr_init(&at);
  sigset_t nenhum, todos;
  sigemptyset(&nenhum);
  sigfillset(&todos);
  // The server blocks its end signals and ignores SIGPIPE, and a spawned child would inherit both;
  // an empty mask and default handling for every signal let SIGTERM from remove or encerra end it.
  posix_spawnattr_setsigmask(&at, &nenhum);
  posix_spawnattr_setsigdefault(&at, &todos);
  posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> av;
  av.push_back(const_cast<char*>(prog.c_str()));
  for (const std::string& a : args) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  pid_t pid = -1;
  const int e = posix_spawn(&pid, prog.c_str(), &acoes, &at, av.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  posix_spawnattr_destroy(&at);
  // The parent's writing end must close here, or read on p[0] would never see end of file after
  // the child exits.
  close(p[1]);
  if (e != 0) {
    close(p[0]);
    // posix_spawn returns its error instead of setting errno, while callers report
    // strerror(errno).
    errno = e;
    return -1;
  }
  saida = p[0];
  return pid;
}

}  // namespace

int rodaprograma(const std::string& prog, const std::vector<std::string>& args,
                 const std::string& pasta, std::string& saida, std::string& erros) {
  int fd = -1;
  // Standard error goes to a file rather than a second pipe, so only one pipe has to be drained;
  // the random part keeps runs that share a folder apart.
  const std::string arquivoerros = pasta + "/stderr-" + fichaaleatoria(8) + ".txt";
  const pid_t pid = lanca(prog, args, arquivoerros, fd);
  if (pid < 0) {
    erros = prog + " could not be started: " + std::strerror(errno);
    return -1;
  }
  char b[65536];
  ssize_t n;
  while ((n = read(fd, b, sizeof b)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) saida.append(b, static_cast<size_t>(n));
  close(fd);
  int w = 0;
  while (waitpid(pid, &w, 0) < 0 && errno == EINTR) {
  }
  erros = leinteiro(arquivoerros).bytes;
  unlink(arquivoerros.c_str());
  return WIFEXITED(w) ? WEXITSTATUS(w) : -1;
}

void removepasta(const std::string& pasta) {
  std::error_code e;
  std::filesystem::remove_all(pasta, e);
}

// paralelas below 1 becomes 1, since with no turns the wait on vez_ would never let a job start.
TAREFAS::TAREFAS(std::string raiz, std::string prog, int paralelas)
    : raiz_(std::move(raiz)), prog_(std::move(prog)), paralelas_(paralelas < 1 ? 1 : paralelas) {
  // An existing folder is accepted, and chmod follows because mkdir's mode passes through the
  // umask and an existing folder keeps its own mode.
  if (mkdir(raiz_.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error(raiz_ + ": cannot make the folder (" + std::strerror(errno) + ")");
  chmod(raiz_.c_str(), 0700);
}

TAREFAS::~TAREFAS() { encerra(); }

std::shared_ptr<TAREFA> TAREFAS::nova(const std::string& usuario, const std::string& tipo,
                                      std::string& erro) {
  varre(GUARDA);  // a new job is a good moment to let the old ones go
  auto t = std::make_shared<TAREFA>();
  t->id = fichaaleatoria(16);
  t->usuario = usuario;
  t->tipo = tipo;
  t->pasta = raiz_ + "/" + t->id;
  if (mkdir(t->pasta.c_str(), 0700) != 0) {
    erro = t->pasta + ": cannot make the job's folder (" + std::strerror(errno) +
           "): check the space and rights of " + raiz_;
    return nullptr;
  }
  std::lock_guard<std::mutex> g(m_);
  tarefas_[t->id] = t;
  return t;
}

void TAREFAS::roda(const std::shared_ptr<TAREFA>& t, const std::vector<std::string>& args,
                   std::function<void(TAREFA&)> aofim) {
  {
    std::lock_guard<std::mutex> g(m_);
    // Counted before the thread exists, so an encerra that comes first still waits for it.
    vivas_++;
  }
  std::thread(&TAREFAS::executa, this, t, args, std::move(aofim)).detach();
}

void TAREFAS::executa(std::shared_ptr<TAREFA> t, std::vector<std::string> args,
                      std::function<void(TAREFA&)> aofim) {
  int saida = -1;
  {
    // A turn among the children the machine can run at once.
    std::unique_lock<std::mutex> g(m_);
    // A job marked ended before its turn, by remove or encerra, passes at once and spawns nothing;
    // its pid stays -1.
    vez_.wait(g, [&] { return rodando_ < paralelas_ || t->acabou; });
    rodando_++;
    t->comecou = true;
    // Spawning under the lock means remove and encerra see either a job not yet begun or a pid
    // they can signal.
    t->pid = t->acabou ? -1 : lanca(prog_, args, t->pasta + "/stderr.txt", saida);
  }
  int status = -1;
  if (t->pid > 0) {
    FILE* f = fdopen(saida, "r");
    char* linha = nullptr;
    size_t cap = 0;
    ssize_t n;
    // Each line loses its trailing LF and CR and is stored under the lock, since pages read linhas
    // through le while the child runs.
    while ((n = getline(&linha, &cap, f)) > 0) {
      std::string l(linha, static_cast<size_t>(n));
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      std::lock_guard<std::mutex> g(m_);
      t->linhas.push_back(l);
    }
    std::free(linha);
    std::fclose(f);
    int w = 0;
    while (waitpid(t->pid, &w, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  }
  const std::string erros = t->pid > 0 ? leinteiro(t->pasta + "/stderr.txt").bytes
                                       : "the job could not be started: " + std::string(std::strerror(errno));
  {
    std::lock_guard<std::mutex> g(m_);
    t->status = status;
    t->erros = erros;
  }
  // aofim runs without the lock and before acabou is set, so a page that sees the job ended also
  // sees what aofim left.
  aofim(*t);
  std::lock_guard<std::mutex> g(m_);
  t->acabou = true;
  t->pid = -1;
  t->fim = std::time(nullptr);
  rodando_--;
  vivas_--;
  vez_.notify_all();
  semvivas_.notify_all();
}

std::shared_ptr<TAREFA> TAREFAS::busca(const std::string& id, const std::string& usuario) {
  std::lock_guard<std::mutex> g(m_);
  auto i = tarefas_.find(id);
  if (i == tarefas_.end() || i->second->usuario != usuario) return nullptr;
  return i->second;
}

std::vector<std::shared_ptr<TAREFA>> TAREFAS::dousuario(const std::string& usuario,
                                                        const std::string& tipo) {
  std::lock_guard<std::mutex> g(m_);
  std::vector<std::shared_ptr<TAREFA>> v;
  for (const auto& i : tarefas_)
    if (i.second->usuario == usuario && i.second->tipo == tipo) v.push_back(i.second);
  return v;
}

void TAREFAS::remove(const std::shared_ptr<TAREFA>& t) {
  std::unique_lock<std::mutex> g(m_);
  if (t->pid > 0) kill(t->pid, SIGTERM);
  // Erased first, so no lookup finds the job while its child winds down. The wait releases m_ so
  // executa can finish; after ten seconds it gives up, and the folder is removed anyway.
  tarefas_.erase(t->id);
  // A running job's folder goes when its child has gone.
  semvivas_.wait_for(g, std::chrono::seconds(10), [&] { return t->acabou || !t->comecou; });
  // Marking the job ended lets an executa still waiting for a turn skip spawning.
  t->acabou = true;
  vez_.notify_all();
  removepasta(t->pasta);
}

void TAREFAS::varre(long segundos) {
  std::vector<std::shared_ptr<TAREFA>> velhas;
  {
    std::lock_guard<std::mutex> g(m_);
    const std::time_t agora = std::time(nullptr);
    for (const auto& i : tarefas_)
      if (i.second->acabou && agora - i.second->fim > segundos) velhas.push_back(i.second);
  }
  // remove is called only after the lock is let go, because it takes m_ itself. With GUARDA at
  // 3600, a job that ended at time T goes on the first sweep at T+3601 or later.
  for (const auto& t : velhas) remove(t);
}

void TAREFAS::encerra() {
  std::unique_lock<std::mutex> g(m_);
  for (const auto& i : tarefas_) {
    if (i.second->pid > 0) kill(i.second->pid, SIGTERM);
    // Unstarted jobs are marked ended so their threads leave the turn wait without a child and
    // vivas_ can reach zero.
    if (!i.second->comecou) i.second->acabou = true;
  }
  vez_.notify_all();
  semvivas_.wait_for(g, std::chrono::seconds(20), [&] { return vivas_ == 0; });
  tarefas_.clear();
  removepasta(raiz_);
}
