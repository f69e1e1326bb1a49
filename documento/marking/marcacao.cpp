#include "marking/marcacao.h"

#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "files/gravacao.h"
#include "files/renderizada.h"
#include "isolation/campos.h"
#include "isolation/isolamento.h"
#include "core/paralelo.h"
#include "perfil.h"

std::string naocabe(const IMGBIN& pagina, const ESQUEMA& e) {
  usaperfil(e.dpi);
  const int minimo = 2 * tamperm;
  if (pagina.nl() >= minimo && pagina.nc() >= minimo) return "";
  const auto mm = [&](int pixels) { return std::lround(pixels * 25.4 / e.dpi); };
  return "the page is too small for the mark (" + std::to_string(mm(pagina.nc())) + " x " +
         std::to_string(mm(pagina.nl())) + " mm): the layout needs at least " +
         std::to_string(mm(minimo)) + " mm each way, as A5 and larger sheets have; print it " +
         "on a larger sheet, or leave it out with --pages";
}

bool jamarcada(const IMGGRY& pagina, const ESQUEMA& e, RESULTADO* achada) {
  const RELEITURA antes = relepagina(pagina, e.dpi, e.semente, e.selo, VETORBIT(), false);
  if (achada) *achada = antes.r;
  return antes.r.veredito == VEREDITO::VERIFICADO;
}

IMGBIN marcada(const IMGBIN& pagina, const VETORBIT& embutido, const ESQUEMA& e,
               RELATOMARCA* relato) {
  usaperfil(e.dpi);
  const std::array<int, 4>& f = e.furos;
  return marca(pagina, embutido, f[0], f[1], f[2], f[3], e.semente, relato);
}

RELEITURA releitura(const IMGGRY& pagina, const VETORBIT& embutido, const ESQUEMA& e,
                    bool bitsplanos, CONDICIONAMENTO desde) {
  return relepagina(pagina, e.dpi, e.semente, e.selo, embutido, bitsplanos, desde);
}

namespace {

// The pages of arquivo (opened with senha) whose content streams do not all decode, from 0;
// throws when the file itself does not open cleanly.
std::set<int> naodecodificam(const std::string& arquivo, const std::string& senha, bool limpo) {
  QPDF q;
  q.setSuppressWarnings(true);
  q.processFile(arquivo.c_str(), senha.empty() ? nullptr : senha.c_str());
  // A file qpdf has just written opens without a repair: one that needs it is cut short.
  if (limpo && q.anyWarnings()) throw std::runtime_error("damaged");
  std::set<int> ruins;
  std::vector<QPDFPageObjectHelper> paginas = QPDFPageDocumentHelper(q).getAllPages();
  for (size_t k = 0; k < paginas.size(); k++) {
    bool ok = true;
    try {
      for (QPDFObjectHandle c : paginas[k].getPageContents()) {
        Pl_Discard nada;
        if (c.isStream() && !c.pipeStreamData(&nada, nullptr, 0, qpdf_dl_generalized, true))
          ok = false;
      }
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) ruins.insert(static_cast<int>(k));
  }
  return ruins;
}

// Whether destino, just written from pdf, reads as pdf does: it opens without repair and every
// page whose content decodes in pdf decodes in it. "" in erro when it does.
void confereescrito(const PDFAMARCAR& pdf, const std::string& destino, std::string& erro) {
  const std::string r = nofilho(
      [&] {
        std::set<int> escritas;
        try {
          escritas = naodecodificam(destino, pdf.senha, true);
        } catch (const std::exception&) {
          return std::string("the written file does not open cleanly: it is cut short or damaged");
        }
        if (escritas.empty()) return std::string("ok");
        const std::set<int> lidas = naodecodificam(pdf.arquivo, pdf.senha, false);
        for (int k : escritas)
          if (!lidas.count(k))
            return "the content of page " + std::to_string(k + 1) +
                   " cannot be decoded in the written file, as it can in the input (its "
                   "encryption is not rewritten faithfully): decrypt the input first (qpdf "
                   "--decrypt --password=P IN OUT) and sign the clear copy";
        return std::string("ok");
      },
      erro);
  if (erro.empty() && r != "ok") erro = r;
  if (!erro.empty() && r.empty()) erro = "the written file could not be checked: " + erro;
}

// The layers of camadas whose dots the rendering of arquivo does not show, in order.
std::vector<size_t> semospontos(const std::string& arquivo, const PDFAMARCAR& pdf,
                                const std::vector<CAMADA>& camadas) {
  std::vector<size_t> ausentes;
  isola(
      static_cast<int>(camadas.size()),
      [&](int i) {
        const CAMADA& c = camadas[i];
        const int64_t n =
            pontosausentes(arquivo, c.pagina, densidadedagrade(pdf.vistas[c.pagina], c.dpi), c);
        return empacota(n);
      },
      [&](int i, const TAREFAFEITA& d) {
        int64_t n = -1;
        if (!d.ok || !desempacota(d.dados, n) || n != 0) ausentes.push_back(i);
      },
      fiosdamaquina());
  return ausentes;
}

}  // namespace

bool pontosaparecem(PAGINASSOLTAS& soltas, const PDFAMARCAR& pdf, CAMADA& camada,
                    bool& aparecem, std::string& erro) {
  aparecem = false;
  // The page is the user's: a private file in the temporary folder, gone when the check is.
  const std::string tmp = temporarioao(pastatemporaria() + "/morvia-doc-page.pdf", erro);
  if (tmp.empty()) {
    erro = "no temporary file to check its dots in: " + erro;
    return false;
  }
  try {
    const VISTA& v = pdf.vistas.at(camada.pagina);
    const int k = soltas.escreve(v, camada, tmp);
    aparecem = pontosausentes(tmp, k, densidadedagrade(v, camada.dpi), camada) == 0;
  } catch (const std::exception& e) {
    erro = std::string("the page could not be written alone to check its dots: ") + e.what();
  }
  descartatemporario(tmp);
  return erro.empty();
}

namespace {

// What covers the dots, when the page's annotations do: its form fields, its other annotations.
const char* quecobre(const ANOTACOES& a) {
  return a.campos && a.outras ? "a form field or annotation drawn over the page covers some of them"
         : a.campos           ? "a form field drawn over the page covers some of them"
                              : "an annotation drawn over the page (a comment box, a stamp, a "
                                "highlight) covers some of them";
}

}  // namespace

std::string porquenaoaparecem(const PDFAMARCAR& pdf, CAMADA& camada, bool& anotada) {
  const char* const PARADO = "its content stops renderers before they are drawn";
  const int k = camada.pagina;
  if (k < 0 || k >= static_cast<int>(pdf.anotacoes.size())) return anotada = false, PARADO;
  const ANOTACOES& a = pdf.anotacoes[k];
  anotada = a.campos || a.outras;
  if (!anotada) return PARADO;
  // The page alone without its annotations, rendered in a child (a renderer may fall on it):
  // when its dots all show then, the annotations are what covers them.
  std::string erro;
  const std::string r = nofilho(
      [&] {
        const std::string tmp = temporarioao(pastatemporaria() + "/morvia-doc-page.pdf", erro);
        if (tmp.empty()) return std::string();
        bool cobertos = false;
        try {
          PAGINASSOLTAS soltas(pdf.arquivo, pdf.senha);
          const VISTA& v = pdf.vistas.at(k);
          const int i = soltas.escreve(v, camada, tmp, true);
          cobertos =
              i >= 0 && pontosausentes(tmp, i, densidadedagrade(v, camada.dpi), camada) == 0;
        } catch (const std::exception&) {
        }
        descartatemporario(tmp);
        return std::string(cobertos ? "sim" : "");
      },
      erro);
  return r == "sim" ? quecobre(a) : PARADO;
}

bool escreveeconfere(const PDFAMARCAR& pdf, const std::vector<CAMADA>& camadas,
                     const std::string& destino, CONFERE conferir, std::vector<size_t>& ausentes,
                     std::string& erro, const std::string& iddocumento) {
  ausentes.clear();
  nofilho(
      [&] {
        escrevecamadas(pdf.arquivo, pdf.senha, camadas, destino, true, iddocumento);
        return std::string("ok");
      },
      erro);
  if (erro.empty()) confereescrito(pdf, destino, erro);
  if (!erro.empty()) return false;
  if (conferir == CONFERE::NOESCRITO) ausentes = semospontos(destino, pdf, camadas);
  return true;
}
