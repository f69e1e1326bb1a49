/*
 * Runs one page read in one isolated child. The child makes the image, reads the groups, judges
 * them, may judge them again reweighted, and packs a LEITURA with registro. The parent rebuilds it
 * with recebe, or builds an error record from base when the child ended badly. An abort hook, set
 * before any phase, packs whatever the child had reached.
 */
#include "reading/leitura.h"

#include "frame/perfis.h"
#include "geometria.h"
#include "isolation/isolamento.h"
#include "perfil.h"
#include "reading/feicao.h"
#include "reading/julgamento.h"
#include "text/biblioteca.h"
#include "verifica.h"

namespace {

// Where a whole page's read finds the tiling offset, in cells of the aligned grid: the margin the
// aligned image keeps around the grid (tamperm / 32, 16 at 200 dpi).
int margem() { return tamperm / 32; }

// The reason a child's end gives a read that did not finish (signals, limits, no process).
MOTIVO motivodofim(FIM f) {
  switch (f) {
    case FIM::MEMORIA: return MOTIVO::MEMORIA;
    case FIM::CPU: return MOTIVO::CPU;
    case FIM::PAREDE: return MOTIVO::PAREDE;
    case FIM::SINAL: return MOTIVO::QUEDA;
    case FIM::MORTO: return MOTIVO::MORTO;
    case FIM::LANCAMENTO: return MOTIVO::LANCAMENTO;
    default: return MOTIVO::PERDIDO;
  }
}

// More groups than any profile's frame holds: a record claiming more is not one.
constexpr size_t GRUPOSLIMITE = 1 << 16;

}  // namespace

// One field list serves packing and unpacking; the exige checks bound the groups, the look's size
// (0 or 9 x LADOFEICAO squared) and the parts.
template <class F, class R>
static CAMPOSDE<R, LEITURA> campos(F& f, R& l) {
  f(l.r, l.grupos);
  f.exige(l.grupos.size() <= GRUPOSLIMITE);
  f(l.sincronizada, l.origem, l.alvo, l.eixol, l.eixoc, l.foto, l.feicao);
  f.exige(l.feicao.empty() || l.feicao.size() == 9u * LADOFEICAO * LADOFEICAO);
  f(l.partes);
  f.exige(l.partes.size() <= static_cast<size_t>(NPARTESDAPAGINA));
}

std::string registro(const LEITURA& l) { return empacota(l); }

namespace {

void localiza(LEITURA& l, const GEOMETRIA& geo) {
  l.sincronizada = geo.sincronizada;
  if (!geo.sincronizada) return;
  l.origem = geo.noscan(geo.s.linic, geo.s.cinic);
  l.alvo = geo.noscan(margem(), margem());
  const PONTO2 l1 = geo.noscan(geo.s.linic + 1, geo.s.cinic);
  const PONTO2 c1 = geo.noscan(geo.s.linic, geo.s.cinic + 1);
  // The axes are the image offsets of one cell step from the origin: eixol = (0, 3) means a cell
  // down the layout lies three pixels to the right.
  l.eixol = PONTO2(l1.l - l.origem.l, l1.c - l.origem.c);
  l.eixoc = PONTO2(c1.l - l.origem.l, c1.c - l.origem.c);
}

}  // namespace

std::string detalhedofim(const TAREFAFEITA& d) {
  return d.fim == FIM::FALHOU ? relatoemingles(d.erro) : d.erro;
}

LEITURA recebe(const TAREFAFEITA& d, const RESULTADO& base) {
  LEITURA l;
  // A child that failed with a fatal report may still have packed a record from its abort hook;
  // that record is used when it unpacks.
  if ((d.ok || d.fim == FIM::FALHOU) && desempacota(d.dados, l)) {
    if (!d.ok && l.r.detalhe.empty()) l.r.detalhe = detalhedofim(d);
    if (!d.ok && alemdolimite(d.erro)) l.r.motivo = MOTIVO::GRANDE;
    return l;
  }
  // The read did not end: nothing is known of a mark.
  l = LEITURA();
  l.r = base;
  l.r.veredito = VEREDITO::ERRO;
  l.r.motivo = motivodofim(d.fim);
  l.r.detalhe = detalhedofim(d);
  return l;
}

LEITURA leumavez(const PEDIDOLEITURA& p, const RESULTADO& base, const FAZIMAGEM& imagem) {
  RESULTADO inicio = base;
  inicio.prova = p.selo.prova;
  inicio.fase = FASE::PONTOS;
  const int n = perfildoc(base.dpi).bytes;
  LEITURA feita;
  isola(
      1,
      [&](int) {
        LEITURA l;
        l.r = inicio;
        // verificagrupos advances fase through the pointer; the hook maps it onto FASE from
        // PONTOS, so fase 2 reports the phase after PONTOS.
        int fase = 1;
        GEOMETRIA geo;
        aoabortar([&] {
          paradoem(l.r, static_cast<FASE>(static_cast<int>(FASE::PONTOS) + fase - 1), "");
          if (p.onde) localiza(l, geo);
          if (l.foto) anota(*l.foto, geo, {}, {}, p.semente);
          return registro(l);
        });
        IMAGEMLIDA im = imagem(l.r);
        if (im.g.n() == 0) return registro(l);
        usaperfil(l.r.dpi);
        if (p.foto) l.foto = std::make_shared<EVIDENCIA>(comecaevidencia(im.g, im.dpi));
        // The look is of the page as it came: conditioning may paint over its content.
        const bool vista = im.vista.nl() == im.g.nl() && im.vista.nc() == im.g.nc();
        // The look's image is taken before im.g is moved away; the unconditioned view is used only
        // when its size matches g.
        const IMGGRY pagina = !p.feicao ? IMGGRY() : vista ? std::move(im.vista) : im.g;
        l.grupos = verificagrupos(std::move(im.g), p.semente, p.grupos > 0 ? p.grupos : 8 * n,
                                  &fase, p.foto || p.onde || p.pondera || p.feicao ? &geo : nullptr);
        if (p.onde) localiza(l, geo);
        DECODIFICACAO dec;
        // With explicit groups, the child stops at FIM unjudged and the groups return as plain
        // bits.
        if (p.grupos > 0)
          l.r.fase = FASE::FIM;
        else
          dec = julgagrupos(l.r, l.grupos, n, p.selo);
        // The second judgement works on a copy, so the first verdict stands unless the reweighted
        // groups verify; those groups replace the read ones either way.
        if (p.grupos == 0 && p.pondera && l.r.veredito == VEREDITO::NAOVERIFICADO) {
          std::vector<LEITURAGRUPO> pesados = l.grupos;
          p.pondera(geo, pesados);
          RESULTADO r = l.r;
          const DECODIFICACAO d = julgagrupos(r, pesados, n, p.selo);
          if (r.veredito == VEREDITO::VERIFICADO) l.r = r, dec = d;
          l.grupos = std::move(pesados);
        }
        if (p.feicao && l.r.veredito == VEREDITO::VERIFICADO) l.feicao = feicaolida(pagina, geo);
        if (l.foto) {
          anota(*l.foto, geo, l.grupos, dec.bytescorrigidos, p.semente);
          l.foto->paridade = dec.paridade;
        }
        return registro(l);
      },
      [&](int, const TAREFAFEITA& t) { feita = recebe(t, inicio); }, 1, LIMITESLEITURA);
  return feita;
}
