// How a run ends: a child's end named truly, the parent's buffers written once, children that
// die with their parent and publish nothing after it, temporary files gone in every ending.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "core/aborta.h"
#include "documento/isolation/umatarefa.h"
#include "files/gravacao.h"
#include "isolation/isolamento.h"
#include "isolation/sanitizado.h"
#include "reading/leitura.h"
#include "reading/resultado.h"

namespace {

// A kill from outside is a kill, not memory; memory only when the child came near its limit.
TEST(FimDoProcesso, MorteDeForaNaoEMemoria) {
  const TAREFAFEITA nove = umatarefa([]() -> std::string {
    raise(SIGKILL);
    return "";
  });
  EXPECT_EQ(nove.fim, FIM::MORTO);
  EXPECT_EQ(nove.erro, "killed by signal 9 (SIGKILL)");
  const TAREFAFEITA termo = umatarefa([]() -> std::string {
    raise(SIGTERM);
    return "";
  });
  EXPECT_EQ(termo.fim, FIM::MORTO);
  EXPECT_EQ(termo.erro, "killed by signal 15 (SIGTERM)");

  // A page's read killed so is reported "killed", with the signal in its detail.
  RESULTADO base;
  const LEITURA l = recebe(nove, base);
  EXPECT_EQ(l.r.veredito, VEREDITO::ERRO);
  EXPECT_STREQ(codigodomotivo(l.r.motivo), "killed");
  EXPECT_EQ(l.r.detalhe, "killed by signal 9 (SIGKILL)");

  if (!SANITIZADO) {  // the sanitizers' children run without a memory limit
    const TAREFAFEITA cheia = umatarefa(
        []() -> std::string {
          // Resident near the limit, then killed as the system kills for memory.
          const size_t n = size_t(880) << 20;
          std::unique_ptr<char[]> v(new char[n]);
          std::memset(v.get(), 1, n);
          raise(SIGKILL);
          return std::string(1, v[n - 1]);
        },
        LIMITES{60, 60, rlim_t(1) << 30});
    EXPECT_EQ(cheia.sinal, SIGKILL) << cheia.erro;
    EXPECT_EQ(cheia.fim, FIM::MEMORIA);
    EXPECT_STREQ(codigodomotivo(recebe(cheia, base).r.motivo), "out_of_memory");
  }
}

// A child that ends through the library's fatal report (exit, which flushes every stream it
// inherited) writes nothing of the parent's buffered data: the parent's file has it once.
TEST(FimDoProcesso, BufferDoPaiEscritoUmaVez) {
  DIRTEMP d;
  FILE* f = std::fopen((d / "relatorio").c_str(), "w");
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 3; i++) {
    std::fputs("<section>\n", f);  // buffered in the parent when the children start
    isola(
        2,
        [](int k) -> std::string {
          if (k == 1) aborta("Erro: pagina");
          return "ok";
        },
        [](int, const TAREFAFEITA&) {}, 2);
    std::fputs("</section>\n", f);
  }
  std::fclose(f);
  EXPECT_EQ(learquivo(d / "relatorio"), std::string("<section>\n</section>\n") +
                                            "<section>\n</section>\n<section>\n</section>\n");
}

// Runs corpo in a process of its own (its own group), which reports on fd before it blocks;
// returns its pid.
pid_t processo(const std::function<void()>& corpo) {
  std::fflush(nullptr);
  const pid_t p = fork();
  if (p == 0) {
    setpgid(0, 0);
    corpo();
    _exit(0);
  }
  setpgid(p, p);
  return p;
}

// Whether any process of group g is still there.
bool grupovivo(pid_t g) { return kill(-g, 0) == 0; }

bool esperagrupo(pid_t g, double segundos) {
  const auto fim = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
  while (grupovivo(g) && std::chrono::steady_clock::now() < fim)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !grupovivo(g);
}

// A run signalled by its PID alone forwards the signal, waits for its children, removes its
// temporary files and ends by the signal; its children publish nothing. And a run killed
// outright (SIGKILL, which it cannot catch) takes its children along all the same.
TEST(FimDoProcesso, FilhosMorremComOPai) {
  struct CASO {
    int sinal;
    bool preparado;  // the run set its handlers up (a SIGKILL needs none)
  };
  for (const CASO& c : {CASO{SIGTERM, true}, CASO{SIGINT, true}, CASO{SIGKILL, false}}) {
    SCOPED_TRACE(c.sinal);
    DIRTEMP d;
    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const std::string pasta = d.dir(), publicado = d / "publicado";
    const pid_t p = processo([&] {
      close(canal[0]);
      if (c.preparado) preparasinais();
      std::string erro;
      temporarioao(pasta + "/saida.pdf", erro);
      isola(
          2,
          [&](int) -> std::string {
            const std::string tmp = temporarioao(publicado, erro);
            if (write(canal[1], "x", 1) != 1) _exit(9);
            // Long enough for the test to signal the run, then publish if still alive.
            for (int k = 0; k < 20; k++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            publica(tmp, publicado, erro);
            return "";
          },
          [](int, const TAREFAFEITA&) {}, 2);
      _exit(0);
    });
    close(canal[1]);
    char b;
    for (int k = 0; k < 2; k++) ASSERT_EQ(read(canal[0], &b, 1), 1);  // both children started
    close(canal[0]);
    ASSERT_EQ(kill(p, c.sinal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(p, &status, 0), p);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.sinal);
    EXPECT_TRUE(esperagrupo(p, 5)) << "children outlived their run";
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // past the children's time
    EXPECT_FALSE(existe(publicado));
    if (c.preparado) {
      EXPECT_EQ(conteudo(d.dir()), std::set<std::string>{});
    }
  }
}

// A run with no child alive ends at once on the signal, its temporary files removed; a child's
// ending does not remove its parent's files.
TEST(FimDoProcesso, TemporariosRemovidosEmCadaFim) {
  DIRTEMP d;
  const std::string pasta = d.dir();
  int canal[2];
  ASSERT_EQ(pipe(canal), 0);
  const pid_t p = processo([&] {
    close(canal[0]);
    preparasinais();
    std::string erro;
    const std::string a = temporarioao(pasta + "/a.html", erro);
    // A child that ends (normally, by a fatal report, by a signal) leaves its parent's file.
    isola(
        3,
        [](int k) -> std::string {
          if (k == 1) aborta("Erro: x");
          if (k == 2) raise(SIGTERM);
          return "";
        },
        [](int, const TAREFAFEITA&) {}, 1);
    if (!existe(a)) _exit(8);
    if (write(canal[1], "x", 1) != 1) _exit(9);
    pause();
  });
  close(canal[1]);
  char b;
  ASSERT_EQ(read(canal[0], &b, 1), 1);
  close(canal[0]);
  EXPECT_EQ(conteudo(d.dir()).size(), 1u);
  ASSERT_EQ(kill(p, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(p, &status, 0), p);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(conteudo(d.dir()), std::set<std::string>{});

  // A normal exit with a temporary file not published removes it too.
  const pid_t q = processo([&] {
    std::string erro;
    temporarioao(pasta + "/b.pdf", erro);
    std::exit(1);
  });
  ASSERT_EQ(waitpid(q, &status, 0), q);
  EXPECT_EQ(conteudo(d.dir()), std::set<std::string>{});
}

}  // namespace
