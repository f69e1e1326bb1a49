// A file read whole: its bytes exactly, to the end the system gives rather than a size taken
// before, and each way of failing told apart (a missing file does not open; a directory opens
// and does not read), as the callers word them differently.
#include "files/arquivointeiro.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

#include "apoio.h"

namespace {

TEST(ArquivoInteiro, CadaCaso) {
  DIRTEMP d;
  // Every byte value, NULs included, over more than one read's worth.
  std::string binario;
  for (int i = 0; i < 200000; i++) binario += static_cast<char>((i * 7 + i / 256) & 0xff);
  escrevearquivo(d / "binario", binario);
  escrevearquivo(d / "vazio", "");
  const struct {
    std::string nome, bytes;
    bool abriu;
    int erro;
  } casos[] = {
      {d / "binario", binario, true, 0},
      {d / "vazio", "", true, 0},
      {d / "falta", "", false, ENOENT},
      {d.dir(), "", true, EISDIR},
      {d / "falta/dentro", "", false, ENOENT},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const ARQUIVOINTEIRO a = leinteiro(c.nome);
    EXPECT_EQ(a.abriu, c.abriu);
    EXPECT_EQ(a.erro, c.erro);
    EXPECT_EQ(a.bytes.size(), c.bytes.size());
    EXPECT_TRUE(a.bytes == c.bytes);
  }
}

// A file whose end is not known when the read starts: a pipe written in pieces while it is
// read, and a file of /proc, whose size says 0.
TEST(ArquivoInteiro, CresceEnquantoLido) {
  DIRTEMP d;
  const std::string fifo = d / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string esperado;
  for (int k = 0; k < 5; k++) esperado += std::string(70000, static_cast<char>('a' + k));
  std::thread escritor([&] {
    std::FILE* f = std::fopen(fifo.c_str(), "wb");
    if (!f) return;
    for (int k = 0; k < 5; k++) {
      std::fwrite(esperado.data() + 70000 * k, 1, 70000, f);
      std::fflush(f);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fclose(f);
  });
  const ARQUIVOINTEIRO a = leinteiro(fifo);
  escritor.join();
  EXPECT_TRUE(a.abriu);
  EXPECT_EQ(a.erro, 0);
  EXPECT_EQ(a.bytes.size(), esperado.size());
  EXPECT_TRUE(a.bytes == esperado);

  const ARQUIVOINTEIRO proc = leinteiro("/proc/self/status");
  EXPECT_EQ(proc.erro, 0);
  EXPECT_NE(proc.bytes.find("Pid:"), std::string::npos);
}

}  // namespace
