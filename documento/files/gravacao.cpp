/*
 * Writes output files through a temporary file in the same folder, which is then renamed or linked
 * into place, and says why a destination cannot be used. temporarioao makes the temporary file and
 * registers it with notatemporario, so that the end of the process removes it. The caller then
 * writes it and mododasaida sets its mode. Next, publica (which replaces) or publicanovo (which
 * never replaces) syncs it and moves it into place, or descartatemporario drops it; each of these
 * three unregisters it. gravabytes runs that whole path for a byte string.
 */
#include "files/gravacao.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "isolation/isolamento.h"
#include "isolation/temporarios.h"

std::string temporarioao(const std::string& destino, std::string& erro) {
  const size_t barra = destino.find_last_of('/');
  const std::string pasta = barra == std::string::npos ? "" : destino.substr(0, barra + 1);
  const std::string base = barra == std::string::npos ? destino : destino.substr(barra + 1);
  const size_t ponto = base.find_last_of('.');
  const std::string sufixo = ponto == std::string::npos ? "" : base.substr(ponto);
  // Example: "out/doc.pdf" gives "out/.doc.pdf.XXXXXX.pdf". mkstemps fills the six X and leaves
  // the last sufixo.size() = 4 characters alone. "doc" gives ".doc.XXXXXX" with no suffix.
  std::string modelo = pasta + "." + base + ".XXXXXX" + sufixo;
  std::vector<char> b(modelo.begin(), modelo.end());
  b.push_back('\0');
  const int fd = mkstemps(b.data(), static_cast<int>(sufixo.size()));
  if (fd < 0) {
    erro = std::strerror(errno);
    return "";
  }
  // Only the name is returned; writers reopen the file by it.
  close(fd);
  notatemporario(b.data());
  return b.data();
}

void descartatemporario(const std::string& tmp) {
  unlink(tmp.c_str());
  esquecetemporario(tmp);
}

bool publica(const std::string& tmp, const std::string& destino, std::string& erro) {
  const int fd = open(tmp.c_str(), O_RDONLY);
  bool ok = fd >= 0;
  if (ok) {
    // The contents are synced before the rename, so the final name never points at data that has
    // not reached the disk.
    ok = fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
  }
  if (!ok) erro = std::strerror(errno);
  ok = ok && execucaoviva(erro) && std::rename(tmp.c_str(), destino.c_str()) == 0;
  // erro keeps the first reason: fsync or close, then whatever execucaoviva sets, and only when
  // still empty the rename's errno. esquecetemporario follows either way, since tmp has been
  // renamed or unlinked.
  if (!ok && erro.empty()) erro = std::strerror(errno);
  if (!ok) unlink(tmp.c_str());
  esquecetemporario(tmp);
  return ok;
}

bool mesmoarquivo(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool copiaparasaida(const std::string& tmp, std::string& erro) {
  FILE* f = std::fopen(tmp.c_str(), "rb");
  if (!f) {
    erro = std::strerror(errno);
    return false;
  }
  char b[65536];
  size_t k;
  bool ok = true;
  while (ok && (k = std::fread(b, 1, sizeof b, f)) > 0) ok = std::fwrite(b, 1, k, stdout) == k;
  ok = ok && !std::ferror(f) && std::fflush(stdout) == 0;
  if (!ok) erro = std::string("standard output: ") + std::strerror(errno);
  std::fclose(f);
  return ok;
}

std::string pastatemporaria() {
  const char* t = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return t && *t ? t : "/tmp";
}

std::string porquenaoescreve(const std::string& destino) {
  const size_t barra = destino.find_last_of('/');
  // The folder is what precedes the last slash: "a.pdf" gives ".", "/a.pdf" gives "/", and
  // "x/y/a.pdf" gives "x/y". Creating an entry needs both write and search permission on it.
  const std::string pasta = barra == std::string::npos ? "." : barra == 0 ? "/" : destino.substr(0, barra);
  struct stat st;
  if (stat(pasta.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return pasta + " is not a folder";
  if (access(pasta.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

bool publicanovo(const std::string& tmp, const std::string& destino, std::string& erro) {
  const int fd = open(tmp.c_str(), O_RDONLY);
  const bool gravado = fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  // A link fails where a file already is, which a rename would replace.
  if (!gravado) erro = std::strerror(errno);
  // On success destino becomes a second name of the file, and descartatemporario then removes the
  // tmp name. So destino is left as the file's only name, and tmp is gone in every case.
  const bool ok = gravado && execucaoviva(erro) && link(tmp.c_str(), destino.c_str()) == 0;
  if (!ok && erro.empty())
    erro = errno == EEXIST ? "it exists, and is not overwritten" : std::strerror(errno);
  descartatemporario(tmp);
  return ok;
}

void mododasaida(const std::string& tmp, const std::string& saida) {
  struct stat st;
  mode_t modo;
  if (stat(saida.c_str(), &st) == 0) {
    // 07777 keeps the setuid, setgid and sticky bits along with the permissions.
    modo = st.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is restored at once. Example: umask 022 gives
    // 0644.
    const mode_t u = umask(0);
    umask(u);
    modo = 0666 & ~u;
  }
  chmod(tmp.c_str(), modo);
}

std::string porquenaogravou(int e) {
  // A quota that is exceeded is reported as a full disk. An e of 0 is reported as EIO.
  if (e == ENOSPC || e == EDQUOT) return DISCOCHEIO;
  return std::string("could not write it in full: ") + std::strerror(e ? e : EIO);
}

std::string gravabytes(const std::string& destino, const std::string& bytes) {
  std::string erro;
  const std::string tmp = temporarioao(destino, erro);
  if (tmp.empty()) return erro;
  // errno is cleared so that a failing fopen, fwrite or fclose leaves its own code; if none sets
  // one, porquenaogravou gets 0 and reports EIO.
  errno = 0;
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    const int e = errno;
    descartatemporario(tmp);
    return porquenaogravou(e);
  }
  mododasaida(tmp, destino);
  return publica(tmp, destino, erro) ? "" : erro;
}

std::string porquenaosubstitui(const std::string& destino) {
  struct stat st;
  // A missing destino (stat fails) and a regular file are both accepted.
  if (stat(destino.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "it is a folder: name a file";
  return "it is not a regular file (a device, a pipe or a socket), and is not replaced";
}
