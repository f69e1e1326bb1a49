// serve's background jobs: each a run of this same program (verify, issue) as a child process,
// its standard output read as JSON Lines while it runs (one line per page read or copy issued:
// the progress), its standard error kept for the page to show. Each job has a private folder
// (mode 0700) inside the server's own; the folder goes when the job is removed. At most as many
// children run at once as the machine has processors; the others wait their turn.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// How long an ended job (its report, its copies) is kept, in seconds.
constexpr long GUARDA = 3600;

struct TAREFA {
  std::string id, usuario, tipo;  // tipo: "read" or "issue"
  std::string pasta;              // the job's private folder
  int esperadas = 0;              // files to read, or copies to issue
  std::vector<std::string> nomes;  // the uploads, as their senders named them (shown only)
  // Guarded by the lock of TAREFAS:
  bool comecou = false, acabou = false;
  int status = -1;                  // the child's exit status; -1 when a signal ended it
  std::vector<std::string> linhas;  // its JSON Lines so far
  std::string erros;                // its standard error, once it ended
  std::string relatorio;            // read: the report, kept once the folder is gone
  std::time_t fim = 0;
  pid_t pid = -1;
};

class TAREFAS {
 public:
  // raiz: the server's private folder, made (mode 0700) when missing; prog: this program.
  TAREFAS(std::string raiz, std::string prog, int paralelas);
  ~TAREFAS();
  // A new job with its folder; nullptr (erro says why) when the folder cannot be made. Jobs
  // ended more than GUARDA seconds ago are removed first.
  std::shared_ptr<TAREFA> nova(const std::string& usuario, const std::string& tipo,
                               std::string& erro);
  // Runs the program with args in the background; aofim is called (without the lock) when the
  // child has ended, before the job shows as ended.
  void roda(const std::shared_ptr<TAREFA>& t, const std::vector<std::string>& args,
            std::function<void(TAREFA&)> aofim);
  // The job of that id when it is the user's.
  std::shared_ptr<TAREFA> busca(const std::string& id, const std::string& usuario);
  // The user's jobs of a kind, newest first.
  std::vector<std::shared_ptr<TAREFA>> dousuario(const std::string& usuario, const std::string& tipo);
  // Removes a job and its folder (a running one is stopped first).
  void remove(const std::shared_ptr<TAREFA>& t);
  // Jobs ended more than segundos ago are removed.
  void varre(long segundos);
  // Stops every running child and removes every job's folder and the server's.
  void encerra();
  // What a page may read of a job, under the lock.
  template <typename F>
  auto le(const TAREFA& t, F f) {
    std::lock_guard<std::mutex> g(m_);
    return f(t);
  }
  const std::string& raiz() const { return raiz_; }

 private:
  void executa(std::shared_ptr<TAREFA> t, std::vector<std::string> args,
               std::function<void(TAREFA&)> aofim);
  std::string raiz_, prog_;
  int paralelas_, rodando_ = 0;
  std::mutex m_;
  std::condition_variable vez_;
  std::map<std::string, std::shared_ptr<TAREFA>> tarefas_;
  int vivas_ = 0;  // threads still running a job
  std::condition_variable semvivas_;
};

// Runs prog with args and waits: its standard output in saida, its standard error in erros
// (through a file in pasta). The exit status; -1 when it could not start or a signal ended it.
int rodaprograma(const std::string& prog, const std::vector<std::string>& args,
                 const std::string& pasta, std::string& saida, std::string& erros);

// Removes a folder and everything in it; no error when it is gone.
void removepasta(const std::string& pasta);
