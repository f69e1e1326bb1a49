// Writers meeting a full disk: each case writes through a link to /dev/full and must stop with
// its own message and the name of the file it opened; or a command writes into a small file
// system nearly full (DISCOQUASECHEIO).
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include <functional>
#include <initializer_list>
#include <string>

#include "apoio.h"
#include "core/relato.h"

struct CASOCHEIO {
  const char* nome;     // given to the writer
  const char* escrito;  // the file the writer opens (a number after a suffix is cut off; the
                        // first frame of a TGA sequence)
  std::function<void(const char* nome)> imp;
  const char* msg;
};

inline void confere_disco_cheio(std::initializer_list<CASOCHEIO> casos) {
  DIRTEMP d;
  for (const CASOCHEIO& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string escrito = d / c.escrito;
    ASSERT_EQ(symlink("/dev/full", escrito.c_str()), 0);
    EXPECT_EXIT(c.imp((d / c.nome).c_str()), ::testing::ExitedWithCode(1),
                relato(c.msg, escrito));
    unlink(escrito.c_str());
  }
}

// A writer of the generic imp for one object, copied in.
template <class O>
std::function<void(const char*)> grava(const O& o) {
  return [o](const char* nome) { imp(o, nome); };
}

// A small file system of its own (tmpfs, which needs root) mounted on pasta and filled until
// only livre bytes are left: what morvia-doc meets on a nearly full disk. montado() is false
// where it cannot be made; the caller then skips.
class DISCOQUASECHEIO {
 public:
  DISCOQUASECHEIO(const std::string& pasta, long tamanho, long livre) : pasta_(pasta) {
    mkdir(pasta.c_str(), 0755);
    const std::string opcoes = "size=" + std::to_string(tamanho);
    montado_ = geteuid() == 0 && mount("tmpfs", pasta.c_str(), "tmpfs", 0, opcoes.c_str()) == 0;
    if (!montado_) return;
    livre_ = livre;
    enche();
  }
  // Filled again until only livre bytes are left: what one command freed (a copy whose write
  // failed, removed; two at once when copies are written side by side) is not the next one's.
  void enche() {
    struct statvfs v;
    if (!montado_ || statvfs(pasta_.c_str(), &v) != 0) return;
    const long ocupar = static_cast<long>(v.f_bavail * v.f_bsize) - livre_;
    FILE* f = std::fopen((pasta_ + "/.enchimento").c_str(), "ab");
    const std::string bloco(4096, '\0');
    for (long k = 0; f && k + 4096 <= ocupar; k += 4096) std::fwrite(bloco.data(), 1, 4096, f);
    if (f) std::fclose(f);
  }
  ~DISCOQUASECHEIO() {
    if (montado_) umount2(pasta_.c_str(), MNT_DETACH);
  }
  bool montado() const { return montado_; }
  // What is in it besides the filling.
  std::set<std::string> arquivos() const {
    std::set<std::string> r = conteudo(pasta_);
    r.erase(".enchimento");
    return r;
  }

 private:
  std::string pasta_;
  bool montado_ = false;
  long livre_ = 0;
};
