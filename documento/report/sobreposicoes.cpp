/*
 * Checks and makes the folder for the overlay pictures, settles a distinct file name for every
 * page of every input before any is written, and writes each picture as a new file. The folder
 * checks and the writer return "" on success or a reason otherwise. Naming keeps one set of taken
 * names across all inputs, so a later input that would repeat an earlier one's names is numbered
 * instead. Each picture goes first to a temporary file and gets its own name only after a complete
 * write.
 */
#include "report/sobreposicoes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "files/gravacao.h"

std::string porquenaotomapasta(const std::string& pasta) {
  struct stat st;
  if (stat(pasta.c_str(), &st) != 0) {
    // Any failure other than a missing path, such as a denied search permission, is reported with
    // the system's message.
    if (errno != ENOENT) return std::strerror(errno);
    // Missing: its parent must take it.
    const std::string porque = porquenaoescreve(pasta);
    return porque.empty() ? "" : "it is missing, and cannot be made: " + porque;
  }
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  // The folder is judged by whether a file named page.png could be written inside it.
  return porquenaoescreve(pasta + "/page.png");
}

std::string fazpasta(const std::string& pasta) {
  // An existing path is let through here; porquenaotomapasta then tells whether it is a writable
  // folder.
  if (mkdir(pasta.c_str(), 0777) != 0 && errno != EEXIST) return std::strerror(errno);
  return porquenaotomapasta(pasta);
}

namespace {

// Examples: "/in/a.scan.png" gives "a.scan"; ".png" stays whole, since a dot at the start is not
// taken as a suffix; "dir/" leaves nothing and gives "scan".
std::string base(const std::string& dado) {
  if (dado == "-") return "stdin";
  std::string s = dado;
  const size_t barra = s.find_last_of('/');
  if (barra != std::string::npos) s = s.substr(barra + 1);
  const size_t ponto = s.find_last_of('.');
  if (ponto != std::string::npos && ponto > 0) s = s.substr(0, ponto);
  return s.empty() ? std::string("scan") : s;
}

}  // namespace

std::vector<std::vector<std::string>> nomesdassobreposicoes(const std::string& pasta,
                                                            const std::vector<std::string>& dados,
                                                            const std::vector<int>& paginas) {
  std::vector<std::vector<std::string>> nomes(dados.size());
  std::set<std::string> tomados;
  for (size_t i = 0; i < dados.size(); i++) {
    const std::string b = base(dados[i]);
    // The plain name, else numbered by the input's place, then by a count, until every page's
    // name is free.
    for (int tentativa = 0; nomes[i].empty(); tentativa++) {
      std::string nome = b;
      // For base "scan" as the second input, the tries are "scan", "scan-2", "scan-2-2",
      // "scan-2-3", and so on.
      if (tentativa > 0) nome += "-" + std::to_string(i + 1);
      if (tentativa > 1) nome += "-" + std::to_string(tentativa);
      std::vector<std::string> ns;
      bool livre = true;
      for (int k = 1; k <= paginas[i] && livre; k++) {
        ns.push_back(pasta + "/" + nome + "-page" + std::to_string(k) + ".png");
        livre = !tomados.count(ns.back());
      }
      if (!livre) continue;
      tomados.insert(ns.begin(), ns.end());
      nomes[i] = ns;
      // An input with no pages gets an empty list, which would otherwise keep the loop's condition
      // true forever.
      if (ns.empty()) break;
    }
  }
  return nomes;
}

std::string gravasobreposicao(const std::string& nome, const std::string& bytes) {
  std::string erro;
  const std::string tmp = temporarioao(nome, erro);
  if (tmp.empty()) return erro;
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose's result counts too, since buffered bytes can fail to reach the disk only on closing.
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    // A partial temporary file is removed, so nothing half-written is left in the folder.
    unlink(tmp.c_str());
    return "could not write it in full (is the disk full?)";
  }
  mododasaida(tmp, nome);
  return publicanovo(tmp, nome, erro) ? "" : erro;
}
