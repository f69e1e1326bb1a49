/*
 * Validates the parameters, then sends the page through printing, placement on the scan grid,
 * capture, blur, quantisation and cropping, in that order. foradointervalo tests its rules in
 * table order and returns the first failing option name, and validaparams aborts with it. quantiza
 * maps reflectance to grey through the tone curve, adds seeded sensor noise, then rounds and
 * clamps to a byte.
 */
#include "paper/impressao.h"

#include <algorithm>
#include <cmath>

#include "paper/acaso.h"
#include "paper/captura.h"
#include "paper/gauss.h"
#include "paper/parte.h"

const char* foradointervalo(const PARAMSCAN& p) {
  struct REGRA {
    bool ok;
    const char* nome;
  };
  // One rule can check several fields: the parte-topo rule also demands partebase above partetopo
  // and at most 1, so either fault is reported under that one name.
  const REGRA regras[] = {
      {p.dpidoc >= 1 && p.dpidoc <= 4800, "dpi-doc"},
      {p.dpiimpressora >= 1 && p.dpiimpressora <= 4800, "dpi-impressora"},
      {p.toner >= 0 && p.toner <= 50, "toner"},
      {std::fabs(p.ganho) < 0.5, "ganho"},
      {p.halo >= 0 && p.halo <= 50, "halo"},
      {p.halotom >= 0 && p.halotom <= 1, "halo-tom"},
      {p.dpiscan >= 0 && p.dpiscan <= 4800, "dpi-scan"},
      {std::fabs(p.rot) <= 45, "rot"},
      {p.borda >= 0, "borda"},
      {p.corte >= 0, "corte"},
      {p.borrao >= 0 && p.borrao <= 50, "borrao"},
      {p.ruido >= 0, "ruido"},
      {p.gama >= 0.1 && p.gama <= 10, "gama"},
      {p.branco >= 0 && p.branco <= 255, "branco"},
      {p.preto >= 0 && p.preto <= 255, "preto"},
      {p.mesa >= 0 && p.mesa <= 10000, "mesa"},
      {p.reflmesa >= 0 && p.reflmesa <= 1, "refl-mesa"},
      {p.trapezio >= 0 && p.trapezio < 0.5, "trapezio"},
      {std::fabs(p.inclinacao) <= 45, "inclinacao"},
      {p.luzlinear > 0 && p.luzlinear <= 1, "luz-linear"},
      {p.luzradial > 0 && p.luzradial <= 1, "luz-radial"},
      {p.dpigravado >= -1 && p.dpigravado <= 4800, "dpi-gravado"},
      {p.partetopo >= 0 && p.partetopo < p.partebase && p.partebase <= 1, "parte-topo"},
      {p.parteesquerda >= 0 && p.parteesquerda < p.partedireita && p.partedireita <= 1,
       "parte-esquerda"},
      {p.rasgo >= 0, "rasgo"},
  };
  for (const REGRA& r : regras)
    if (!r.ok) return r.nome;
  return nullptr;
}

void validaparams(const PARAMSCAN& p) {
  if (const char* nome = foradointervalo(p)) aborta("Erro printscan: parametro fora do intervalo", nome);
}

// Sensor response follows the tone curve between toner black and paper white; the noise is
// added before the converter rounds and clamps.
IMGGRY quantiza(const IMGFLT& refl, const PARAMSCAN& p) {
  IMGGRY g(refl.nl(), refl.nc());
  ACASO a(p.semente);
  double faixa = p.branco - p.preto;
  const bool linear = p.gama == 1;
  for (int i = 0; i < refl.n(); i++) {
    double r = refl.data[i];
    // Negative reflectance is clamped to 0 before pow. For example, with gama 2, preto 25 and
    // branco 245, r = 0.25 becomes 0.5 and v = 25 + 220 * 0.5 = 135.
    if (!linear) r = std::pow(std::max(r, 0.0), 1 / p.gama);
    double v = p.preto + faixa * r;
    if (p.ruido > 0) v += p.ruido * a.normal();
    // Noise can push v past the byte range, so after rounding it is clamped: v = -3.2 gives 0.
    g.data[i] = static_cast<BYTE>(std::clamp(std::lround(v), 0L, 255L));
  }
  // The background is set to the paper grey; parte copies it into its crop.
  g.backg = static_cast<BYTE>(p.branco);
  return g;
}

IMGGRY printscan(const IMGBIN& doc, const PARAMSCAN& p) {
  validaparams(p);
  IMGFLT refl = captura(digitaliza(imprime(doc, p), p), p);
  // The blur runs after capture, so its width is in scan pixels, and before quantiza, so noise and
  // rounding are not smoothed.
  borracomforma(refl, p.borrao, p.formaborrao);
  return parte(quantiza(refl, p), p);
}
