#include "reading/arquivos.h"

#include <functional>

#include "core/paralelo.h"
#include "files/entradas.h"
#include "files/gravacao.h"
#include "files/paginas.h"
#include "frame/chave.h"
#include "isolation/campos.h"
#include "isolation/isolamento.h"
#include "text/biblioteca.h"
#include "files/estruturapdf.h"
#include "reading/leitura.h"

namespace {

constexpr int32_t CIFRADO = -1;  // in place of a count: the PDF needs a password

// What the child that counts a file's pages hands back: the count, and a PDF's identifier.
struct CONTAGEM {
  int32_t paginas = 0;
  std::string id;
};

template <class F, class R>
CAMPOSDE<R, CONTAGEM> campos(F& f, R& c) {
  f(c.paginas, c.id);
}

// Counts the files quais, each in a child after antes(i); a file that cannot be read keeps its
// reason in its error record.
void conta(const std::vector<int>& quais, std::vector<std::string*>& nomes,
           std::vector<ARQUIVOLIDO*>& a, const std::function<void(int)>& antes) {
  isola(
      static_cast<int>(quais.size()),
      [&](int k) {
        CONTAGEM c;
        try {
          antes(quais[k]);
        } catch (const SENHAERRADA&) {
          c.paginas = CIFRADO;
          return empacota(c);
        }
        const char* nome = nomes[quais[k]]->c_str();
        c.paginas = contapaginas(nome);
        if (comopdf(nome)) c.id = iddodocumento(nome);
        return empacota(c);
      },
      [&](int k, const TAREFAFEITA& d) {
        ARQUIVOLIDO& x = *a[quais[k]];
        CONTAGEM c;
        const bool lida = d.ok && desempacota(d.dados, c);
        if (lida && c.paginas > 0) {
          x.paginas = c.paginas;
          if (x.iddocumento.empty()) x.iddocumento = c.id;  // the file's, not a rewritten copy's
          return;
        }
        if (lida && c.paginas == CIFRADO) {
          x.erro.motivo = MOTIVO::CIFRADO;
          return;
        }
        x.erro.detalhe = d.ok ? "it holds no page" : detalhedofim(d);
        if (!d.ok && d.fim == FIM::FALHOU && alemdolimite(d.erro)) x.erro.motivo = MOTIVO::GRANDE;
        x.erro.fase = FASE::ARQUIVO;
      },
      fiosdamaquina());
}

// The pages of the files nomes, a PDF that cannot be counted rewritten and counted again.
void contapaginasde(std::vector<std::string*> nomes, std::vector<ARQUIVOLIDO*> a) {
  std::vector<int> todos(nomes.size());
  for (size_t i = 0; i < nomes.size(); i++) todos[i] = static_cast<int>(i);
  conta(todos, nomes, a, [](int) {});
  std::vector<int> reparar;
  std::vector<std::string> copias(nomes.size());
  for (int i : todos) {
    if (a[i]->paginas > 0 || !comopdf(nomes[i]->c_str())) continue;
    std::string erro;
    copias[i] = temporarioao(pastatemporaria() + "/morvia-doc.pdf", erro);
    if (copias[i].empty()) continue;
    apagaaofim(copias[i]);
    reparar.push_back(i);
  }
  conta(reparar, nomes, a, [&](int i) {
    decifra(*nomes[i], "", copias[i]);
    *nomes[i] = copias[i];
  });
  for (int i : reparar)
    if (a[i]->paginas > 0) *nomes[i] = copias[i];
}

}  // namespace

std::vector<ARQUIVOLIDO> contaarquivos(const std::vector<std::string>& dados,
                                       std::vector<std::string>& nomes,
                                       const std::vector<std::string>& erros) {
  const int n = static_cast<int>(dados.size());
  std::vector<ARQUIVOLIDO> a(n);
  std::vector<std::string*> abriveis;
  std::vector<ARQUIVOLIDO*> lidos;
  for (int i = 0; i < n; i++) {
    a[i].erro.arquivo = dados[i];
    a[i].erro.pagina = 0;
    paradoem(a[i].erro, FASE::ARQUIVO, "");
    std::string porque = nomes[i].empty() ? erros[i] : porquenaole(nomes[i]);
    if (porque.empty() && ehchave(nomes[i].c_str()))
      porque = "it is a key file of morvia-doc, not a page";
    if (porque.empty()) {
      abriveis.push_back(&nomes[i]);
      lidos.push_back(&a[i]);
    } else {
      a[i].erro.motivo = MOTIVO::ABERTURA;
      a[i].erro.detalhe = porque;
    }
  }
  contapaginasde(abriveis, lidos);
  return a;
}
