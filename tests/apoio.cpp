/*
 * Runs programs and forked pieces of work for the tests, and captures what they print. executa
 * forks a child, points its stdout and stderr at fresh mkstemp files, runs the program, waits for
 * it, reads both files back and removes them; morvia and doc only choose which binary to run.
 * desfecho and aomesmotempo fork to run a callback instead of a program and report how each child
 * ended. The other helpers read, write and list files, split text into lines, search PATH, and
 * give a temporary directory.
 */
#include "apoio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#define MORVIA_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVIA_ASAN
#endif
#endif

#ifndef MORVIA_BIN
// Without a build-time path this is a bare name, and execv does not search PATH, so it is looked
// up relative to the working directory.
#define MORVIA_BIN "morvia"
#endif
#ifndef MORVIA_BUILD_DIR
#define MORVIA_BUILD_DIR "."
#endif

SAIDA executa(const std::string& prog, const std::vector<std::string>& args,
              const std::string& dir) {
  char fout[] = "/tmp/morvia_outXXXXXX";
  char ferr[] = "/tmp/morvia_errXXXXXX";
  int fo = mkstemp(fout), fe = mkstemp(ferr);
  SAIDA s;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fo, 1);
    dup2(fe, 2);
    // A failed chdir exits with 127, the same code as a failed exec, so the caller cannot tell the
    // two apart.
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(prog.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  s.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  close(fo);
  close(fe);
  s.out = learquivo(fout);
  // Only stderr has its banner stripped; stdout is returned exactly as written.
  s.err = sembanner(learquivo(ferr));
  unlink(fout);
  unlink(ferr);
  return s;
}

SAIDA morvia(const std::vector<std::string>& args, const std::string& dir) {
  return executa(MORVIA_BIN, args, dir);
}

SAIDA doc(const std::vector<std::string>& args, const std::string& dir) {
  return executa(programa("morvia-doc"), args, dir);
}

std::string programa(const std::string& nome) { return std::string(MORVIA_BUILD_DIR) + "/" + nome; }

std::string sembanner(const std::string& err) {
  size_t i = 0;
  // Each leading line is dropped while it starts with '[' and ends with ']' just before its
  // newline. For example, "[a]\n[b]\nerro" gives "erro". A line such as "[a" with no closing
  // bracket stops the stripping, and so does a last line with no newline.
  while (i < err.size() && err[i] == '[') {
    size_t fim = err.find('\n', i);
    if (fim == std::string::npos || fim < 1 || err[fim - 1] != ']') break;
    i = fim + 1;
  }
  return err.substr(i);
}

std::string learquivo(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void escrevearquivo(const std::string& nome, const std::string& conteudo) {
  std::ofstream f(nome, std::ios::binary);
  f << conteudo;
}

bool existe(const std::string& nome) {
  struct stat st;
  return stat(nome.c_str(), &st) == 0;
}

std::vector<std::string> linhas(const std::string& texto) {
  std::vector<std::string> v;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

bool tem(const std::string& prog) {
  // When PATH is unset, the search uses /usr/bin and /bin.
  std::stringstream caminho(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  std::string dir;
  // Empty PATH entries are skipped, so they never stand for the current directory.
  while (std::getline(caminho, dir, ':'))
    if (!dir.empty() && existe(dir + "/" + prog)) return true;
  return false;
}

DIRTEMP::DIRTEMP() {
  char modelo[] = "/tmp/morvia_testXXXXXX";
  dir_ = mkdtemp(modelo);
}

DIRTEMP::~DIRTEMP() {
  // The shell's rm -rf also removes whatever the test left inside. A failure is only reported, so
  // the destructor never throws.
  std::string cmd = "rm -rf '" + dir_ + "'";
  if (std::system(cmd.c_str()) != 0) std::perror("rm");
}

std::set<std::string> conteudo(const std::string& dir) {
  std::set<std::string> nomes;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") nomes.insert(e->d_name);
    closedir(d);
  }
  return nomes;
}

bool aomesmotempo(int n, const std::function<void(int)>& trabalho) {
  // Stdio buffers are emptied before forking. Otherwise a child that flushes would write the
  // parent's pending output a second time.
  std::fflush(nullptr);
  std::vector<pid_t> filhos;
  for (int k = 0; k < n; k++) {
    const pid_t f = fork();
    if (f == 0) {
      try {
        trabalho(k);
      } catch (...) {
        // An exception thrown by the work becomes exit code 1. _exit keeps the child from running
        // the copied process's exit handlers.
        _exit(1);
      }
      _exit(0);
    }
    filhos.push_back(f);
  }
  bool todos = true;
  for (pid_t f : filhos) {
    int st = 0;
    waitpid(f, &st, 0);
    // A fork that failed (-1) counts as a failure. One failed child makes the result false, but
    // every child is still waited for.
    todos = todos && f > 0 && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  return todos;
}

DESFECHO desfecho(const std::function<void()>& trabalho) {
  char ferr[] = "/tmp/morvia_errXXXXXX";
  int fe = mkstemp(ferr);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fe, 2);
#ifndef MORVIA_ASAN  // AddressSanitizer maps terabytes of shadow: its own allocator limits apply
    // The soft and hard limits are both 2 << 30 bytes, which is 2 GiB of address space;
    // allocations beyond that fail inside the child.
    struct rlimit r = {rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_AS, &r);
#endif
    // After 20 s the default action of SIGALRM ends a child that hangs, and that signal is
    // reported in sinal.
    alarm(20);
    trabalho();
    std::fflush(nullptr);
    _exit(0);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  close(fe);
  DESFECHO d;
  // Exactly one of the two fields is set: status keeps -1 when a signal ended the child, and sinal
  // keeps 0 when the child exited.
  if (WIFEXITED(st)) d.status = WEXITSTATUS(st);
  else d.sinal = WTERMSIG(st);
  d.err = sembanner(learquivo(ferr));
  unlink(ferr);
  return d;
}
