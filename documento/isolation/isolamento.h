// Page isolation: each task runs in a child process of its own, so that a fatal report, a crash
// or a runaway page ends that task alone and the others' results are kept; tasks run side by
// side on the machine's cores.
#pragma once

#include <csignal>

#include <functional>
#include <string>

#include "isolation/limites.h"

// How a child ended.
enum class FIM {
  OK,          // returned its result
  FALHOU,      // ended by a fatal report or an exception: its hook's record, if any, is in dados
  MEMORIA,     // ran out of memory: its own allocation failed, or it was killed (SIGKILL, as the
               // system does for memory) with its peak resident size near the memory limit
  CPU,         // over its processor-time limit
  PAREDE,      // over its wall-clock limit, and killed
  SINAL,       // crashed: ended by a signal of its own fault (SIGSEGV, SIGBUS, SIGABRT, ...)
  LANCAMENTO,  // could not be started (no process or no temporary file left)
  MORTO,       // killed by a signal the run did not send (kill -9 from outside, SIGTERM, ...)
};

// What the end says, in English, for a report: "took too long (over the wall-clock limit)".
std::string descricaodofim(FIM f, int sinal);

struct TAREFAFEITA {
  FIM fim = FIM::LANCAMENTO;
  int sinal = 0;       // the signal, when SINAL or MORTO (or MEMORIA, CPU, PAREDE by one)
  bool ok = false;     // fim == OK
  std::string dados;   // what the task returned; when FALHOU, what its hook handed back (or "")
  std::string erro;    // when not ok: the child's last report line, or else how it ended
  std::string relato;  // when not ok: all the child wrote to its standard error
};

// The ending of a run. main calls preparasinais once: then SIGINT, SIGTERM, SIGHUP and SIGPIPE
// are caught by a handler that forwards them to the children alive and notes them; the wait for
// the children sees the note, waits for every child, removes this process's temporary files
// (isolation/temporarios.h) and ends the process by the same signal (status 128 + signal). With
// no child alive, the handler does that at once. A child asks the system to send it SIGTERM
// when its parent dies, and ends the same way.
void preparasinais();

// Whether the run that started this process is still alive: false with the reason in erro when
// a signal ended it, or when this is a child whose parent is gone. A child publishes and
// records nothing once it is false.
bool execucaoviva(std::string& erro);

// While one lives, the ending signals wait: a copy put in place and recorded is never cut
// between the two. The run still ends when it is gone.
class SEMINTERRUPCAO {
 public:
  SEMINTERRUPCAO();
  ~SEMINTERRUPCAO();
  SEMINTERRUPCAO(const SEMINTERRUPCAO&) = delete;
  SEMINTERRUPCAO& operator=(const SEMINTERRUPCAO&) = delete;

 private:
  sigset_t antes_;
};

// Runs tarefa(i) for i = 0 .. n-1, at most paralelos at a time, and calls aotermino(i, d) for
// each in order of i as soon as it and those before it are done. A child has its standard
// output discarded, its standard error kept for the report, and the limits. Only this call's
// own children are waited for. A child's loops share the machine's threads with the children
// beside it (MORVIA_THREADS); callers take paralelos from fiosdamaquina() (core/paralelo.h).
void isola(int n, const std::function<std::string(int)>& tarefa,
           const std::function<void(int, const TAREFAFEITA&)>& aotermino, int paralelos,
           const LIMITES& limites = LIMITESGERAIS);

// Runs tarefa in one child of its own: what it returned, or "" with its report in erro (erro is
// emptied when it returns).
std::string nofilho(const std::function<std::string()>& tarefa, std::string& erro);

// Called in a task: if the child is then ended by a fatal report (which exits the process),
// ultima() is what it hands back, in dados, instead of nothing. A task keeps its record up to
// date as it goes and names it here once.
void aoabortar(std::function<std::string()> ultima);
