#include "marking/marcacao.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "files/gravacao.h"
#include "isolation/fita.h"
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
                    bool bitsplanos) {
  return relepagina(pagina, e.dpi, e.semente, e.selo, embutido, bitsplanos);
}

namespace {

// destino written in a child: "" in erro when it was.
void escrevenofilho(const PDFAMARCAR& pdf, const std::vector<CAMADA>& camadas, int dpi,
                    const std::string& destino, bool cifra, std::string& erro) {
  nofilho(
      [&] {
        escrevecamadas(pdf.arquivo, pdf.senha, camadas, dpi, destino, cifra);
        return std::string("ok");
      },
      erro);
}

// The layers of camadas whose dots the rendering of arquivo does not show, in order.
std::vector<size_t> semospontos(const std::string& arquivo, const PDFAMARCAR& pdf,
                                const std::vector<CAMADA>& camadas, int dpi) {
  std::vector<size_t> ausentes;
  isola(
      static_cast<int>(camadas.size()),
      [&](int i) {
        const CAMADA& c = camadas[i];
        const double grade = dpi * pdf.vistas[c.pagina].unidade;
        const int64_t n = pontosausentes(arquivo, c.pagina, grade, c);
        return FITA().poe(n).bytes();
      },
      [&](int i, const TAREFAFEITA& d) {
        FITA f(d.dados);
        int64_t n = -1;
        if (!d.ok || !f.tira(n) || !f.acabou() || n != 0) ausentes.push_back(i);
      },
      fiosdamaquina());
  return ausentes;
}

}  // namespace

bool escreveeconfere(const PDFAMARCAR& pdf, const std::vector<CAMADA>& camadas, int dpi,
                     const std::string& destino, CONFERE conferir, std::vector<size_t>& ausentes,
                     std::string& erro) {
  ausentes.clear();
  escrevenofilho(pdf, camadas, dpi, destino, true, erro);
  if (!erro.empty()) return false;
  if (conferir == CONFERE::NAO) return true;
  std::string claro = destino;
  if (conferir == CONFERE::NUMACOPIA) {
    claro = temporarioao(pdf.renderizada, erro);
    if (claro.empty()) return false;
    escrevenofilho(pdf, camadas, dpi, claro, false, erro);
  }
  if (erro.empty()) ausentes = semospontos(claro, pdf, camadas, dpi);
  if (claro != destino) std::remove(claro.c_str());
  if (!erro.empty()) ausentes.clear();
  return erro.empty();
}
