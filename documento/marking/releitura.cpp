#include "marking/releitura.h"

#include <algorithm>

#include "frame/perfis.h"
#include "frame/quadro.h"
#include "reading/degraus.h"
#include "reading/escada.h"
#include "reading/julgamento.h"

namespace {

constexpr int CABECALHO = 16;  // bits of the embedded vector's length header

// One read of the page through the ladder's rung degrau; the frame (or the plain bits) against
// what was embedded.
RELEITURA releuma(const IMGGRY& pagina, int degrau, int dpi, int semente, const SELO& selo,
                  const VETORBIT& embutido, bool bitsplanos) {
  const int n = perfildoc(dpi).bytes;
  PEDIDOLEITURA p;
  p.semente = semente;
  p.selo = selo;
  p.grupos = bitsplanos ? embutido.n() - CABECALHO : 0;
  RESULTADO base;
  base.dpi = dpi;
  const LEITURA l = lenodegrau(p, base, pagina, degrau);
  RELEITURA rl;
  rl.r = l.r;
  if (l.r.fase != FASE::FIM) return rl;
  const int ngrupos = static_cast<int>(l.grupos.size());
  if (ngrupos < 1 || (bitsplanos && ngrupos != p.grupos)) {
    rl.r.veredito = VEREDITO::ERRO;
    rl.r.motivo = MOTIVO::PERDIDO;
    return rl;
  }
  double soma = 0;
  rl.coefminimo = l.grupos[0].coef;
  for (const LEITURAGRUPO& g : l.grupos) soma += g.coef, rl.coefminimo = std::min(rl.coefminimo, g.coef);
  rl.coefmedio = soma / ngrupos;
  if (bitsplanos) {
    for (int k = 0; k < ngrupos; k++) rl.erros += l.grupos[k].bit != embutido(CABECALHO + k);
    rl.r.veredito = rl.erros == 0 ? VEREDITO::VERIFICADO : VEREDITO::NAOVERIFICADO;
    rl.r.especie = ESPECIE::BITS;
    if (rl.erros) rl.r.motivo = MOTIVO::DIFERE;
    return rl;
  }
  if (embutido.n() == CABECALHO + ngrupos) {
    std::vector<bool> lido(ngrupos), quadro(ngrupos);
    for (int k = 0; k < ngrupos; k++) lido[k] = l.grupos[k].bit, quadro[k] = embutido(CABECALHO + k);
    const std::vector<uint8_t> a = bytesdosbits(lido), esperado = bytesdosbits(quadro);
    for (int k = 0; k < n; k++) rl.erros += a[k] != esperado[k];
    rl.corrigiveis = paridade(n, esperado[1], selo) / 2;  // byte 1: the payload's length
  }
  return rl;
}

}  // namespace

RELEITURA relepagina(const IMGGRY& pagina, int dpi, int semente, const SELO& selo,
                     const VETORBIT& embutido, bool bitsplanos, CONDICIONAMENTO desde) {
  const int conteudo = degraude(CONDICIONAMENTO::CONTEUDO);
  if (desde == CONDICIONAMENTO::CONTEUDO)
    return releuma(pagina, conteudo, dpi, semente, selo, embutido, bitsplanos);
  RELEITURA rl = releuma(pagina, 0, dpi, semente, selo, embutido, bitsplanos);
  if (rl.r.veredito == VEREDITO::VERIFICADO) return rl;
  // verify paints the page's own dots over when a page does not read as it is; so does this.
  RELEITURA limpa = releuma(pagina, conteudo, dpi, semente, selo, embutido, bitsplanos);
  return limpa.r.veredito == VEREDITO::VERIFICADO ? limpa : rl;
}
