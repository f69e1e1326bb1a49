#include "reading/degraus.h"

#include <algorithm>
#include <cmath>

#include "proc/condicionamento.h"
#include "proc/estatistica.h"
#include "proc/fundo.h"
#include "proc/limiar.h"
#include "proc/reamostragem.h"
#include "reading/conteudo.h"

namespace {

// The sharpening that undoes an edge spread of sigma pixels on top of a sharp scan's (about
// 1.2), measured over scanner blurs from 1.4 to 1.8 pixels on text pages.
double quantidadederealce(double sigma) { return std::clamp(1.25 + 3 * (sigma - 1.65), 0.5, 4.0); }

// The paper's level measured over 5 mm blocks, mapped to 250.
IMGGRY fundo(const IMGGRY& g, int dpi, const DIAGNOSTICO&) {
  return normalizafundo(g, std::lround(dpi / 5.08), 250);
}

// Toner smeared grey around every dot (a worn printer's heavy toner) darkens the ring the dot
// detector needs light, while the dots' cores stay dark: brought to black and white between
// the two, the ring is paper again. The page's Otsu threshold splits paper from all the rest,
// smear included, so the threshold sought is Otsu's among the levels at or below it: between
// the cores and the smear. Then the middle between toner and paper, a scanner's own black and
// white.
IMGGRY limiar(const IMGGRY& g, int, const DIAGNOSTICO&) {
  std::vector<long> h = histograma(g);
  double escuro = 0, claro = 0;
  const int papel = otsu(h, escuro, claro);
  if (papel < 0) return g;
  std::fill(h.begin() + papel + 1, h.end(), 0);
  const int t = otsu(h, escuro, claro);
  return binariza(g, t < 0 ? papel : t);
}
IMGGRY limiarmeio(const IMGGRY& g, int, const DIAGNOSTICO& d) {
  return binariza(g, (d.toner + d.papel) / 2);
}

}  // namespace

// Printed pages through a worn printer's stray toner measured 0.64 to 0.72 at the usual
// profile, the same pages blurred (sigma 1.5 to 2.2, any shape) 0.43 to 0.57.
bool manchada(const DIAGNOSTICO& d) { return d.mancha >= 0.6; }

bool moldurada(const DIAGNOSTICO& d) { return d.moldura < 0.7 * d.papel; }

const DEGRAU DEGRAUS[] = {
    {CONDICIONAMENTO::NENHUM, false, nullptr, nullptr, "", ""},
    {CONDICIONAMENTO::PAGINAFUNDO, true, fundo, moldurada, "the page lies on a darker surface",
     "photograph or scan the whole page, flat, and crop nothing off it"},
    // Tried on every page the read as scanned does not verify, after the rungs of a symptom
    // measured: the page's own dots (thin strokes worn to dots by the printer, leaders,
    // screens) are common, and no cheap measure of the page tells them apart from noise. It has
    // no words of its own.
    {CONDICIONAMENTO::CONTEUDO, false,
     [](const IMGGRY& g, int, const DIAGNOSTICO&) { return semconteudo(g, RAIOCONTEUDO).pagina; },
     [](const DIAGNOSTICO&) { return true; }, "", "", true},
    {CONDICIONAMENTO::FUNDO, false, fundo, [](const DIAGNOSTICO& d) { return d.desnivel >= 0.08; },
     "the light is uneven across the page",
     "scan with the lid closed, or photograph the page in even light without shadows"},
    {CONDICIONAMENTO::TOM, false, [](const IMGGRY& g, int, const DIAGNOSTICO&) { return normalizatons(g); },
     [](const DIAGNOSTICO& d) { return d.papel < 230; }, "the paper is dark",
     "scan in grey or colour with automatic exposure, not darkened"},
    {CONDICIONAMENTO::MEDIANA, false, [](const IMGGRY& g, int, const DIAGNOSTICO&) { return mediana3(g); },
     [](const DIAGNOSTICO& d) { return d.ruido >= 4; }, "the scan is noisy",
     "scan at 300 dpi or more in better light, and save it without strong JPEG compression"},
    {CONDICIONAMENTO::REALCE, false,
     [](const IMGGRY& g, int, const DIAGNOSTICO& d) {
       return realca(g, quantidadederealce(d.borrao), 0.6, 2);
     },
     [](const DIAGNOSTICO& d) { return d.borrao >= 1.4; }, "the scan is blurred",
     "scan at 300 dpi or more with the page flat on the glass, or hold the camera still and in "
     "focus"},
    // A blur of another shape than the one the amount above was fitted to (a defocused disc, a
    // streak) spreads a dot past the detector's ring: halving the page brings it back inside
    // and averages the noise down, and a fixed sharpening then restores the contrast. Amounts
    // 2 to 4 and widths 1.5 to 2 read the same pages (bench/formas_bench.sh). Same symptom,
    // so no words of its own.
    {CONDICIONAMENTO::METADE, false,
     [](const IMGGRY& g, int, const DIAGNOSTICO&) { return realca(reamostra(g, 0.5), 3, 0.6, 1.5); },
     [](const DIAGNOSTICO& d) { return d.borrao >= 1.4; }, "", ""},
    {CONDICIONAMENTO::LIMIAR, false, limiar, manchada, "the toner is heavy: the dots are smeared",
     "scan the page again in black and white (1 bit), the threshold at the middle", false, true},
    {CONDICIONAMENTO::LIMIARMEIO, false, limiarmeio, manchada, "", "", false, true},
};
const int NDEGRAUS = static_cast<int>(std::size(DEGRAUS));

int degraude(CONDICIONAMENTO c) {
  for (int k = 0; k < NDEGRAUS; k++)
    if (DEGRAUS[k].condicionamento == c) return k;
  return 0;
}

std::vector<int> ordemdaescada(const DIAGNOSTICO& d) {
  // A symptom measured names the likeliest rung: a noisy scan needs its median before its own
  // dots are painted over, which costs a read that the noise makes fail.
  const auto passo = [&](int k) { return DEGRAUS[k].geral ? 1 : DEGRAUS[k].sintoma(d) ? 0 : 2; };
  std::vector<int> ordem;
  for (int p = 0; p < 3; p++)
    for (int k = 1; k < NDEGRAUS; k++)
      if (passo(k) == p) ordem.push_back(k);
  return ordem;
}
