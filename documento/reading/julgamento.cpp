/*
 * Turns a frame's bytes as read into a verdict. julga decodes them with the seal and fills the
 * result with the shown payload, or else with the raw frame bits; julgagrupos first packs
 * per-group bits into bytes and hands them on.
 */
#include "reading/julgamento.h"

#include <algorithm>

#include "frame/carga.h"

DECODIFICACAO julga(RESULTADO& r, const std::vector<uint8_t>& lido,
                    const std::vector<double>& confianca, const SELO& s) {
  r.prova = s.prova;
  r.fase = FASE::FIM;
  const DECODIFICACAO d = decodificaquadro(lido, confianca, s);
  if (d.verificado) {
    r.veredito = VEREDITO::VERIFICADO;
    r.especie = especiemostrada(d.carga);
    r.carga = mostracarga(d.carga);
    r.corrigidos = d.corrigidos;
    r.motivo = MOTIVO::NENHUM;
    r.detalhe.clear();
    return d;
  }
  r.veredito = VEREDITO::NAOVERIFICADO;
  r.especie = ESPECIE::BITS;
  r.bits.clear();
  for (bool b : bitsdoquadro(lido)) r.bits += b ? '1' : '0';
  r.motivo = MOTIVO::CHECAGEM;
  return d;
}

DECODIFICACAO julgagrupos(RESULTADO& r, const std::vector<LEITURAGRUPO>& grupos, int bytes,
                          const SELO& s) {
  std::vector<bool> bits(grupos.size());
  // Bytes start at 1 and take the minimum of their groups' coefs: a byte whose eight groups read
  // 0.9, 0.3 and six 1s ends at 0.3.
  std::vector<double> confianca(bytes, 1);
  for (size_t k = 0; k < grupos.size(); k++) {
    bits[k] = grupos[k].bit;
    confianca[k / 8] = std::min(confianca[k / 8], grupos[k].coef);
  }
  return julga(r, bytesdosbits(bits), confianca, s);
}
