#include "marking/escolha.h"

#include <map>

#include "files/renderizada.h"
#include "isolation/campos.h"
#include "isolation/fitaimagem.h"
#include "isolation/isolamento.h"
#include "marking/camada.h"
#include "marking/cobertura.h"
#include "marking/papel.h"
#include "text/biblioteca.h"

namespace {

// The ways tried after the one asked for, in order of cost: the 400 dpi layout has four times
// the pixels to render and read. A way changes the profile (0: keeps the asked one) or the
// holes (empty: keeps the asked ones) only where the user left them free.
struct VARIANTE {
  const char* nome;
  int dpi;
  std::array<int, 4> furos;
};
const VARIANTE VARIANTES[] = {
    // a size larger each way: dots a print's blur and the page's own dots hide less
    {"stronger holes", 0, {9, 12, 4, 3}},
    // four times the holes, each bit spread over more of the page: leaders and tables
    {"at 400 dpi", 400, {}},
    // holes let nearer the text and each other: a dense page has no wider gaps to give
    {"at 400 dpi with close-set holes", 400, {5, 8, 3, 2}},
};

// A read back with no byte wrong and its weakest group well matched to its pattern: on 246
// pages of six Debian manuals, every such page (229) read after ghostscript's 600 dpi print and
// printscan's typical setting, and every one marked at 200 dpi with a toner three times as
// heavy too (bench/manuais_bench.sh). The print model, which costs as much as the marking, is
// run for the others.
constexpr double COEFCLARO = 0.25;
bool margemclara(const RELEITURA& l) { return l.erros == 0 && l.coefminimo >= COEFCLARO; }

// What the child that marks a page hands back.
struct PAGINAMARCADA {
  RELATOMARCA relato;
  IMGBIN feita;
};

template <class F, class R>
CAMPOSDE<R, PAGINAMARCADA> campos(F& f, R& m) {
  f(m.relato.neg, m.relato.pos, m.relato.falhas, m.feita);
}

// The page marked in a child of its own, as the library ends the process when too few of the
// layout's holes find room on it: false with the reason in porque then.
bool marcanofilho(const IMGBIN& doc, const VETORBIT& embutido, const ESQUEMA& e, IMGBIN& feita,
                  RELATOMARCA& relato, std::string& porque) {
  std::string erro;
  const std::string dados = nofilho(
      [&] {
        PAGINAMARCADA m;
        m.feita = marcada(doc, embutido, e, &m.relato);
        return empacota(m);
      },
      erro);
  PAGINAMARCADA m;
  if (erro.empty() && desempacota(dados, m)) {
    relato = m.relato;
    feita = std::move(m.feita);
    return true;
  }
  porque = "the page could not be marked: " +
           (erro.empty() ? std::string("its result was lost") : relatoemingles(erro));
  return false;
}

}  // namespace

PAGINAEMPERFIL pdfemperfil(const PDFAMARCAR& pdf, int k, int dpi, const VETORBIT& embutido) {
  IMGGRY cinza;
  renderizanagrade(cinza, pdf.renderizada, k, pdf.vistas[k], dpi);
  PAGINAEMPERFIL pg;
  pg.embutido = embutido;
  pg.doc = docdapagina(pdf, k, dpi, cinza);
  pg.vista = [cinza, doc = pg.doc](const IMGBIN& feita) { return compontos(cinza, doc, feita); };
  pg.modelo = modelodapagina(pdf, k, pg.vista);
  return pg;
}

std::vector<MANEIRA> maneirasde(const ESQUEMA& pedido, bool furosdados, bool perfildado) {
  std::vector<MANEIRA> ms = {{pedido, "asked"}};
  for (const VARIANTE& v : VARIANTES) {
    const bool outroperfil = v.dpi != 0 && v.dpi != pedido.dpi;
    const bool outrosfuros = v.furos[0] != 0;
    if ((outroperfil && perfildado) || (outrosfuros && furosdados)) continue;
    MANEIRA m{pedido, v.nome};
    if (outroperfil) m.esquema.dpi = v.dpi;
    if (outrosfuros) m.esquema.furos = v.furos;
    if (!outroperfil && !outrosfuros) continue;  // the asked way again
    ms.push_back(m);
  }
  return ms;
}

namespace {

// The page at each profile, made once, and whether it carries a mark of each way's layout.
class PAGINAS {
 public:
  explicit PAGINAS(const std::function<PAGINAEMPERFIL(int dpi)>& faz) : faz_(faz) {}
  // The page at dpi: its doc is empty when the layout does not fit it (cabe says why).
  const PAGINAEMPERFIL& em(const ESQUEMA& e, std::string& cabe) {
    auto pg = paginas_.find(e.dpi);
    if (pg == paginas_.end()) {
      pg = paginas_.emplace(e.dpi, faz_(e.dpi)).first;
      cabe = naocabe(pg->second.doc, e);
      if (!cabe.empty()) pg->second.doc = IMGBIN();
    }
    return pg->second;
  }
  // Whether the page (which fits e) already carries a mark of e's layout.
  bool marcada(const ESQUEMA& e, RESULTADO& achada) {
    const auto m = marcas_.find(e.dpi);
    if (m != marcas_.end()) return m->second;
    const PAGINAEMPERFIL& p = paginas_.at(e.dpi);
    return marcas_[e.dpi] = jamarcada(p.vista ? p.vista(p.doc) : IMGGRY(p.doc), e, &achada);
  }

 private:
  const std::function<PAGINAEMPERFIL(int dpi)>& faz_;
  std::map<int, PAGINAEMPERFIL> paginas_;
  std::map<int, bool> marcas_;
};

}  // namespace

ESCOLHA marcaescolhendo(const std::vector<MANEIRA>& maneiras,
                        const std::function<PAGINAEMPERFIL(int dpi)>& emperfil, bool forca,
                        bool bitsplanos, unsigned semente) {
  PAGINAS paginas(emperfil);
  ESCOLHA r, fraca;
  bool coube = false, temfraca = false;
  std::string pequena;
  const ESQUEMA& pedido = maneiras[0].esquema;
  for (size_t i = 0; i < maneiras.size(); i++) {
    const ESQUEMA& e = maneiras[i].esquema;
    std::string cabe;
    const PAGINAEMPERFIL& p = paginas.em(e, cabe);
    if (pequena.empty()) pequena = cabe;
    if (p.doc.n() == 0) continue;
    coube = true;
    if (!forca && paginas.marcada(e, r.achada)) {
      r.fim = ESCOLHA::JAMARCADA;
      return r;
    }
    // Forced over an earlier mark, another profile would leave that mark to be read first.
    std::string c;
    if (e.dpi != pedido.dpi && paginas.em(pedido, c).doc.n() > 0 &&
        paginas.marcada(pedido, r.achada))
      continue;
    ESCOLHA t;
    t.maneira = i;
    std::string porque;
    if (!marcanofilho(p.doc, p.embutido, e, t.feita, t.relato, porque)) {
      if (r.motivo.empty()) r.motivo = porque;
      continue;
    }
    t.lida = releitura(p.vista ? p.vista(t.feita) : IMGGRY(t.feita), p.embutido, e, bitsplanos);
    if (t.lida.r.veredito != VEREDITO::VERIFICADO) {
      if (r.motivo.empty()) r.motivo = "the marked page does not read back: " + motivodo(t.lida.r);
      continue;
    }
    t.doc = p.doc;
    t.pelomodelo = !margemclara(t.lida);
    if (t.pelomodelo)
      t.impressa = releituraimpressa(p.modelo ? p.modelo(t.feita) : t.feita, p.embutido, e,
                                     bitsplanos, semente, t.lida.r.condicionamento);
    t.fim = !t.pelomodelo || t.impressa.r.veredito == VEREDITO::VERIFICADO ? ESCOLHA::MARCADA
                                                                            : ESCOLHA::FRACA;
    if (t.fim == ESCOLHA::MARCADA) return t;
    if (!temfraca) fraca = std::move(t), temfraca = true;
  }
  if (temfraca) return fraca;
  if (!coube) {
    r.fim = ESCOLHA::PEQUENA;
    r.motivo = pequena;
  }
  return r;
}
