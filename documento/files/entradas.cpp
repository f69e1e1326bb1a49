/*
 * Turns command inputs into files the readers can open: standard input copied to a temporary file,
 * a PDF rewritten to a temporary copy when it is encrypted or its pages cannot be counted, and a
 * payload file read into a bit vector. Temporary files go to notatemporario, or to a list deleted
 * by an exit handler in the process that first registered one. PDF work and payload parsing run
 * through nofilho, whose result comes back as a string; the bits are packed by empacota and
 * unpacked by desempacota.
 */
#include "files/entradas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/estruturapdf.h"
#include "isolation/campos.h"
#include "files/gravacao.h"
#include "io/leimp.h"
#include "io/pdf.h"
#include "isolation/isolamento.h"
#include "isolation/temporarios.h"

namespace {

std::vector<std::string>& copias() {
  static std::vector<std::string> v;
  return v;
}

void apagacopias() {
  for (const std::string& c : copias()) unlink(c.c_str());
}

// The parent's pid, so that a child ending does not remove the parent's copy.
pid_t dono = 0;

void apagasedono() {
  if (getpid() == dono) apagacopias();
}

}  // namespace

void apagaaofim(const std::string& nome) {
  // Noted where a signal's ending finds it too; the list below is for when no slot is left.
  if (notatemporario(nome)) return;
  if (copias().empty()) {
    dono = getpid();
    std::atexit(apagasedono);
  }
  copias().push_back(nome);
}

std::string arquivodaentrada(const std::string& dado, std::string& erro) {
  if (dado != "-") return dado;
  std::string nome = pastatemporaria() + "/morvia-doc-stdin-XXXXXX";
  const int fd = mkstemp(&nome[0]);
  if (fd < 0) {
    erro = std::string("cannot copy standard input: ") + std::strerror(errno);
    return "";
  }
  apagaaofim(nome);
  char b[65536];
  for (;;) {
    const ssize_t k = read(STDIN_FILENO, b, sizeof b);
    if (k == 0) break;
    if (k < 0 && errno == EINTR) continue;
    ssize_t escrito = 0;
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
  if (S_ISREG(st.st_mode) && st.st_size == 0) return "it is empty";
  return "";
}

std::string pdfrenderizavel(const std::string& pdf, const std::string& senha, bool cifrado,
                            std::string& erro) {
  // An unencrypted PDF whose page count comes back non-empty is used as it is; otherwise a
  // rewritten copy is made.
  if (!cifrado && !nofilho([&] { return std::to_string(npaginaspdf(pdf.c_str())); }, erro).empty())
    return pdf;
  // The page count's error is cleared so that it does not carry over into the copy's result.
  erro.clear();
  const std::string copia = temporarioao(pastatemporaria() + "/morvia-doc.pdf", erro);
  if (copia.empty()) {
    erro = "cannot make a temporary file: " + erro;
    return "";
  }
  // The copy is registered before decifra runs, so a copy left by a failed rewrite is still
  // deleted.
  apagaaofim(copia);
  nofilho([&] { return decifra(pdf, senha, copia), std::string("ok"); }, erro);
  // The copy's name is returned only when nofilho left erro empty.
  return erro.empty() ? copia : "";
}

bool levetor(const std::string& nome, VETORBIT& v, std::string& erro) {
  // The readability check comes first, so a missing or empty file is reported by name rather than
  // by the parser.
  const std::string porque = porquenaole(nome);
  if (!porque.empty()) {
    erro = nome + ": the file cannot be read: " + porque;
    return false;
  }
  const std::string dados = nofilho(
      [&] {
        VETORBIT lido;
        le(lido, nome.c_str());
        std::vector<uint8_t> bits(static_cast<size_t>(lido.n()));
        for (int k = 0; k < lido.n(); k++) bits[k] = static_cast<bool>(lido(k));
        // The bits go out as one byte each, 0 or 1, packed into the string that nofilho hands
        // back.
        return empacota(bits);
      },
      erro);
  std::vector<uint8_t> bits;
  // Failing to unpack, including when nofilho returned nothing, gives the payload message, which
  // replaces whatever nofilho put in erro.
  if (!desempacota(dados, bits)) {
    erro = nome + ": not a payload file (a count, then the bits as 0 and 1)";
    return false;
  }
  VETORBIT r(static_cast<int>(bits.size()));
  for (size_t k = 0; k < bits.size(); k++) r(static_cast<int>(k)) = bits[k] != 0;
  v = std::move(r);
  return true;
}

std::string caminhoabsoluto(const std::string& nome) {
  // A path that already begins with '/' is returned unchanged.
  if (!nome.empty() && nome[0] == '/') return nome;
  std::string aqui(4096, '\0');
  // On ERANGE the buffer doubles: 4096, 8192 and so on, until it passes 1 MiB; then, or on any
  // other error, the relative name is returned as given.
  while (!getcwd(&aqui[0], aqui.size())) {
    if (errno != ERANGE || aqui.size() > (1u << 20)) return nome;
    aqui.resize(aqui.size() * 2);
  }
  aqui.resize(std::strlen(aqui.c_str()));
  std::string resto = nome;
  while (resto.rfind("./", 0) == 0) resto.erase(0, 2);
  // Leading "./" pieces are dropped, so "./a" in /home/u gives "/home/u/a"; a working directory of
  // "/" adds no second slash.
  return aqui + (aqui.back() == '/' ? "" : "/") + resto;
}
