// Runs of morvia-doc started by a test and left running: to be read, signalled and waited for.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "apoio.h"

// How stdout of a run is taken.
enum class SAIDAPADRAO {
  ARQUIVO,  // a file in the run's folder
  CANO,     // a pipe the test reads one line of, then closes
};

struct RODANDO {
  pid_t pid = -1;
  int cano = -1;
};

// Starts morvia-doc in dir, in a process group of its own, with TMPDIR its own and the variables
// of ambiente; standard error to dir/err.txt.
inline RODANDO lanca(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& tmpdir, SAIDAPADRAO saida,
                     const std::vector<std::pair<std::string, std::string>>& ambiente = {}) {
  int c[2] = {-1, -1};
  if (saida == SAIDAPADRAO::CANO && pipe(c) != 0) return {};
  const std::string prog = programa("morvia-doc");
  std::vector<std::string> todos = {prog};
  todos.insert(todos.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : todos) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const pid_t p = fork();
  if (p == 0) {
    setpgid(0, 0);
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TMPDIR", tmpdir.c_str(), 1);
    for (const auto& [nome, valor] : ambiente) setenv(nome.c_str(), valor.c_str(), 1);
    signal(SIGINT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    const int out =
        saida == SAIDAPADRAO::CANO ? c[1] : open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (c[0] >= 0) close(c[0]);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  setpgid(p, p);
  if (c[1] >= 0) close(c[1]);
  return {p, c[0]};
}

// Waits for the run: its status as a shell gives it (128 + signal when a signal ended it).
inline int espera(pid_t p) {
  int status = 0;
  if (waitpid(p, &status, 0) != p) return -1;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
