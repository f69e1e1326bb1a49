/*
 * Copies standard input into a temporary file that is removed at exit, and tells why a file cannot
 * be read. The copies are kept in a list; the first one registers an exit handler and records the
 * current pid, and only that process deletes them.
 */
#include "entradas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gravacao.h"

namespace {

std::vector<std::string>& copias() {
  // A function-local static is built on first use, so the list exists even when a copy is
  // registered during another object's static initialisation.
  static std::vector<std::string> v;
  return v;
}

void apagacopias() {
  for (const std::string& c : copias()) unlink(c.c_str());
}

// The parent's pid, so that a child ending does not remove the parent's copy.
pid_t dono = 0;

void apagasedono() {
  // A forked child inherits the exit handler, so this pid check keeps a child from deleting the
  // parent's copy when it exits.
  if (getpid() == dono) apagacopias();
}

}  // namespace

void apagaaofim(const std::string& nome) {
  if (copias().empty()) {
    dono = getpid();
    // The handler is registered only when the list is empty, so it runs once however many copies
    // are added.
    std::atexit(apagasedono);
  }
  copias().push_back(nome);
}

std::string arquivodaentrada(const std::string& dado, std::string& erro) {
  if (dado != "-") return dado;
  std::string nome = pastatemporaria() + "/morvia-doc-stdin-XXXXXX";
  // mkstemp replaces the XXXXXX in place, so nome becomes the path of the file just created.
  const int fd = mkstemp(&nome[0]);
  if (fd < 0) {
    erro = std::string("cannot copy standard input: ") + std::strerror(errno);
    return "";
  }
  // The file is registered before the copy starts, so a copy that fails part way is still deleted
  // at exit.
  apagaaofim(nome);
  char b[65536];
  for (;;) {
    const ssize_t k = read(STDIN_FILENO, b, sizeof b);
    if (k == 0) break;
    if (k < 0 && errno == EINTR) continue;
    ssize_t escrito = 0;
    // write may accept fewer bytes than asked for, so it is repeated until the whole block is
    // written.
    while (k > 0 && escrito < k) {
      const ssize_t w = write(fd, b + escrito, k - escrito);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      escrito += w;
    }
    if (k < 0 || escrito < k) {
      erro = std::string("cannot copy standard input: ") + std::strerror(errno);
      close(fd);
      return "";
    }
  }
  if (close(fd) != 0) {
    erro = std::string("cannot copy standard input: ") + std::strerror(errno);
    return "";
  }
  return nome;
}

std::string porquenaole(const std::string& nome) {
  struct stat st;
  if (stat(nome.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "it is a directory";
  const int fd = open(nome.c_str(), O_RDONLY);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  // Checked after the open, so a missing or unreadable file reports its errno before an empty one
  // reports "it is empty".
  if (S_ISREG(st.st_mode) && st.st_size == 0) return "it is empty";
  return "";
}
