// A road test's fixture made once for every process that runs its cases (ctest runs each case
// alone), under a lock, in a folder of the build named by the digests of the programs that make
// and read it: a rebuilt morvia-doc, printscan or test program makes it anew and removes the one
// before. The road is made when its folder holds no pronta.json: faz writes that last, once all
// is made.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "apoio.h"
#include "files/resumo.h"

// The road's folder under the build's tests/nome, made by faz(folder) when not made yet; "" with
// porque when it could not be locked or was not made.
inline std::string estradafeita(const std::string& nome,
                                const std::function<void(const std::string&)>& faz,
                                std::string& porque) {
  const std::string raiz = std::string(MORVIA_BUILD_DIR) + "/tests/" + nome;
  std::filesystem::create_directories(raiz);
  const int trava = open((raiz + "/.trava").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (trava < 0 || flock(trava, LOCK_EX) != 0) {
    porque = "cannot lock " + raiz;
    if (trava >= 0) close(trava);
    return "";
  }
  std::string chave;
  for (const std::string& p : {programa("morvia-doc"), programa("printscan"), programa("anota"),
                               std::filesystem::read_symlink("/proc/self/exe").string()})
    chave += sha256doarquivo(p).substr(0, 12);
  const std::string e = raiz + "/" + chave;
  if (!existe(e + "/pronta.json")) {
    for (const auto& f : std::filesystem::directory_iterator(raiz))
      if (f.path().filename() != ".trava") std::filesystem::remove_all(f.path());
    std::filesystem::create_directory(e);
    faz(e);
  }
  close(trava);  // and the lock with it
  if (!existe(e + "/pronta.json")) {
    porque = "the road was not made: see the failures above";
    return "";
  }
  return e;
}

// A road test's fixture, F its own class: this process's files (d), the road's folder (e), and
// what the road needs and is not installed (falta: its cases skip) or what broke on it (quebra:
// they fail).
template <class F>
class ESTRADATESTE : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    delete d;
    d = nullptr;
  }
  void SetUp() override {
    if (!quebrou.empty()) FAIL() << quebrou;
    if (!faltou.empty()) GTEST_SKIP() << faltou;
  }
  static void falta(const std::string& porque) { faltou = porque; }
  static void quebra(const std::string& porque) { quebrou = porque; }
  static std::string em(const std::string& nome) { return e + "/" + nome; }

  static inline DIRTEMP* d = nullptr;
  static inline std::string e, faltou, quebrou;
};
