/*
 * Opens the file and appends 64 KiB reads until the system reports its end, retrying reads cut
 * short by a signal and keeping the errno of any other failure.
 */
#include "files/arquivointeiro.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

ARQUIVOINTEIRO leinteiro(const std::string& nome) {
  ARQUIVOINTEIRO a;
  const int fd = open(nome.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    a.erro = errno;
    return a;
  }
  a.abriu = true;
  char b[65536];
  for (;;) {
    const ssize_t n = read(fd, b, sizeof b);
    if (n > 0) {
      a.bytes.append(b, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      a.erro = errno;
      break;
    }
  }
  close(fd);
  return a;
}
