#include "isolation/isolamento.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/aborta.h"
#include "documento/isolation/umatarefa.h"
#include "isolation/fita.h"
#include "isolation/sanitizado.h"
#include "reading/resultado.h"

namespace {

// Each way a child can end, told apart: its result, a fatal report with the record its hook
// hands back, a crash, the processor-time and wall-clock limits, memory.
TEST(Isolamento, CadaFimDoFilho) {
  const TAREFAFEITA ok = umatarefa([] { return std::string("feito"); });
  EXPECT_EQ(ok.fim, FIM::OK);
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.dados, "feito");

  const TAREFAFEITA fatal = umatarefa([]() -> std::string {
    int fase = 1;
    aoabortar([&] { return "fase " + std::to_string(fase); });
    fase = 3;
    aborta("Erro: Sincronizacao");
  });
  EXPECT_EQ(fatal.fim, FIM::FALHOU);
  EXPECT_EQ(fatal.dados, "fase 3");
  EXPECT_EQ(fatal.erro, "Erro: Sincronizacao");

  // (SIGABRT rather than SIGSEGV, which the sanitizers catch and turn into an exit.)
  const TAREFAFEITA queda = umatarefa([]() -> std::string { raise(SIGABRT); return ""; });
  EXPECT_EQ(queda.fim, FIM::SINAL);
  EXPECT_EQ(queda.erro, "crashed (signal SIGABRT)");

  const TAREFAFEITA cpu = umatarefa(
      [] {
        volatile unsigned long k = 0;
        for (;;) k = k + 1;
        return std::string();
      },
      LIMITES{1, 60, MEMORIADOFILHO});
  EXPECT_EQ(cpu.fim, FIM::CPU);
  EXPECT_EQ(cpu.erro, "took too long (over the processor-time limit)");

  const TAREFAFEITA parede = umatarefa(
      [] {
        pause();
        return std::string();
      },
      LIMITES{60, 0.3, MEMORIADOFILHO});
  EXPECT_EQ(parede.fim, FIM::PAREDE);
  EXPECT_EQ(parede.erro, "took too long (over the wall-clock limit)");

  if (!SANITIZADO) {  // the sanitizers' children run without a memory limit
    const TAREFAFEITA memoria = umatarefa(
        [] {
          std::vector<std::unique_ptr<char[]>> v;
          for (;;) {
            v.emplace_back(new char[64 << 20]);
            v.back()[0] = 1;
          }
          return std::string();
        },
        LIMITES{60, 60, rlim_t(512) << 20});
    EXPECT_EQ(memoria.fim, FIM::MEMORIA);
  }
}

// Results come in the order of the tasks though the children end out of order; a child of the
// caller's that is not a task is left for the caller to wait for.
TEST(Isolamento, OrdemEFilhosAlheios) {
  const pid_t alheio = fork();
  if (alheio == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    _exit(7);
  }
  ASSERT_GT(alheio, 0);
  std::vector<int> ordem;
  isola(
      4,
      [](int i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200 - 50 * i));
        return std::to_string(i);
      },
      [&](int i, const TAREFAFEITA& d) {
        EXPECT_EQ(d.dados, std::to_string(i));
        ordem.push_back(i);
      },
      4);
  EXPECT_EQ(ordem, (std::vector<int>{0, 1, 2, 3}));
  int status = 0;
  ASSERT_EQ(waitpid(alheio, &status, 0), alheio);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
