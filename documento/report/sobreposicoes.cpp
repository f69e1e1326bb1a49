#include "report/sobreposicoes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "files/gravacao.h"

std::string preparapasta(const std::string& pasta) {
  if (mkdir(pasta.c_str(), 0777) != 0 && errno != EEXIST) return std::strerror(errno);
  struct stat st;
  if (stat(pasta.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  return porquenaoescreve(pasta + "/page.png");
}

std::string nomedasobreposicao(const std::string& pasta, const std::vector<std::string>& dados,
                               int arquivo, int pagina) {
  const auto base = [&](int i) {
    if (dados[i] == "-") return std::string("stdin");
    std::string s = dados[i];
    const size_t barra = s.find_last_of('/');
    if (barra != std::string::npos) s = s.substr(barra + 1);
    const size_t ponto = s.find_last_of('.');
    if (ponto != std::string::npos && ponto > 0) s = s.substr(0, ponto);
    return s.empty() ? std::string("scan") : s;
  };
  std::string b = base(arquivo);
  for (int i = 0; i < arquivo; i++)
    if (base(i) == b) {
      b += "-" + std::to_string(arquivo + 1);
      break;
    }
  return pasta + "/" + b + "-page" + std::to_string(pagina) + ".png";
}
