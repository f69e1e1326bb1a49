#include "marking/releitura.h"

#include <algorithm>

#include "commands/comandos.h"
#include "reading/conteudo.h"
#include "isolation/fita.h"
#include "isolation/isolamento.h"
#include "frame/perfis.h"
#include "frame/quadro.h"
#include "verifica.h"

namespace {

constexpr int CABECALHO = 16;  // bits of the embedded vector's length header

// One read of the page as it is.
RELEITURA releuma(const IMGGRY& pagina, int dpi, int semente, const SELO& selo,
                  const VETORBIT& embutido, bool bitsplanos) {
  const int n = perfildoc(dpi).bytes;
  const int ngrupos = bitsplanos ? embutido.n() - CABECALHO : 8 * n;
  RELEITURA rl;
  rl.r.prova = nomedaprova(selo.prova);
  TAREFAFEITA feita;
  isola(
      1,
      [&](int) {
        int fase = 1;
        aoabortar([&] { return FITA().poe(static_cast<int32_t>(fase)).bytes(); });
        usaperfil(dpi);
        const std::vector<LEITURAGRUPO> g = verificagrupos(pagina, semente, ngrupos, &fase);
        FITA f;
        for (const LEITURAGRUPO& x : g) f.poe(x.bit).poe(x.coef);
        return f.bytes();
      },
      [&](int, const TAREFAFEITA& d) { feita = d; }, 1);
  if (!feita.ok) {
    FITA f(feita.dados);
    int32_t fase = 0;
    if (feita.fim == FIM::FALHOU && f.tira(fase) && fase >= 1 && fase <= 4) {
      paradoem(rl.r, static_cast<FASE>(static_cast<int>(FASE::PONTOS) + fase - 1), feita.erro);
    } else {
      rl.r.veredito = VEREDITO::ERRO;
      rl.r.motivo = motivodofim(feita.fim);
      rl.r.detalhe = feita.erro;
    }
    return rl;
  }
  FITA f(feita.dados);
  std::vector<bool> bits(ngrupos);
  std::vector<double> coef(ngrupos);
  for (int k = 0; k < ngrupos; k++) {
    bool b = false;
    f.tira(b);
    f.tira(coef[k]);
    bits[k] = b;
  }
  if (!f.ok() || !f.acabou() || ngrupos < 1) {
    rl.r.veredito = VEREDITO::ERRO;
    rl.r.motivo = MOTIVO::PERDIDO;
    return rl;
  }
  double soma = 0;
  for (double c : coef) soma += c;
  rl.coefmedio = soma / ngrupos;
  rl.coefminimo = *std::min_element(coef.begin(), coef.end());
  if (bitsplanos) {
    for (int k = 0; k < ngrupos; k++) rl.erros += bits[k] != embutido(CABECALHO + k);
    rl.r.veredito = rl.erros == 0 ? VEREDITO::VERIFICADO : VEREDITO::NAOVERIFICADO;
    rl.r.especie = "bits";
    if (rl.erros) rl.r.motivo = MOTIVO::DIFERE;
    return rl;
  }
  std::vector<uint8_t> lido = bytesdosbits(bits);
  std::vector<double> confianca(n, 1);
  for (int k = 0; k < ngrupos; k++) confianca[k / 8] = std::min(confianca[k / 8], coef[k]);
  julga(rl.r, lido, confianca, selo);
  if (embutido.n() == CABECALHO + ngrupos) {
    std::vector<bool> quadro(ngrupos);
    for (int k = 0; k < ngrupos; k++) quadro[k] = embutido(CABECALHO + k);
    const std::vector<uint8_t> esperado = bytesdosbits(quadro);
    for (int k = 0; k < n; k++) rl.erros += lido[k] != esperado[k];
    rl.corrigiveis = paridade(n, esperado[1], selo) / 2;  // byte 1: the payload's length
  }
  return rl;
}

}  // namespace

RELEITURA relepagina(const IMGGRY& pagina, int dpi, int semente, const SELO& selo,
                     const VETORBIT& embutido, bool bitsplanos) {
  RELEITURA rl = releuma(pagina, dpi, semente, selo, embutido, bitsplanos);
  if (rl.r.veredito == VEREDITO::VERIFICADO) return rl;
  // verify paints the page's own dots over when a page does not read as it is; so does this.
  RELEITURA limpa =
      releuma(semconteudo(pagina, RAIOCONTEUDO).pagina, dpi, semente, selo, embutido, bitsplanos);
  if (limpa.r.veredito != VEREDITO::VERIFICADO) return rl;
  limpa.r.condicionamento = "content dots";
  return limpa;
}
