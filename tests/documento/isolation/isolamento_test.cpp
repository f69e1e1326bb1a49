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
#include "isolation/fita.h"
#include "reading/resultado.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZADO = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZADO = true;
#else
constexpr bool SANITIZADO = false;
#endif
#else
constexpr bool SANITIZADO = false;
#endif

TAREFAFEITA umatarefa(const std::function<std::string()>& t, const LIMITES& l = LIMITES()) {
  TAREFAFEITA feita;
  isola(1, [&](int) { return t(); }, [&](int, const TAREFAFEITA& d) { feita = d; }, 1, l);
  return feita;
}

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
      LIMITES{1, 60, LIMITES().memoria});
  EXPECT_EQ(cpu.fim, FIM::CPU);
  EXPECT_EQ(cpu.erro, "took too long (over the processor-time limit)");

  const TAREFAFEITA parede = umatarefa(
      [] {
        pause();
        return std::string();
      },
      LIMITES{60, 0.3, LIMITES().memoria});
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

// The page record comes back as it went, and bytes that are not a whole record are refused.
TEST(Registro, VoltaComoFoi) {
  RESULTADO r;
  r.arquivo = "scan\n.png";
  r.pagina = 3;
  r.veredito = VEREDITO::NAOVERIFICADO;
  r.motivo = MOTIVO::CHECAGEM;
  r.fase = FASE::FIM;
  r.bits = "0101";
  r.corrigidos = 2;
  r.detalhe = "detalhe";
  r.dpiscan = 299.5;
  r.dpi = 400;
  r.dpiachado = true;
  r.dicachave = true;
  r.condicionamento = "median";
  r.prova = "mac";
  FITA f;
  poe(f, r);
  FITA volta(f.bytes());
  RESULTADO l;
  ASSERT_TRUE(tira(volta, l));
  EXPECT_TRUE(volta.acabou());
  EXPECT_EQ(linhajson(l), linhajson(r));
  EXPECT_EQ(l.fase, r.fase);
  EXPECT_EQ(l.dpiachado, r.dpiachado);
  for (size_t n : {size_t(0), size_t(5), f.bytes().size() - 1}) {
    FITA curta(f.bytes().substr(0, n));
    RESULTADO x;
    EXPECT_FALSE(tira(curta, x)) << n;
  }
  std::string ruim = f.bytes();
  const size_t veredito = sizeof(uint64_t) + r.arquivo.size() + sizeof(int);
  ruim[veredito] = 9;  // no such verdict
  FITA errada(ruim);
  RESULTADO x;
  EXPECT_FALSE(tira(errada, x));
}

}  // namespace
