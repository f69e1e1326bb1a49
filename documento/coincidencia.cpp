/*
 * Adds up, in log2, the chance of a coincidental reading: log2alcance gives the worst decoding
 * chance for one length and parity count, log2coincidencia sums it over every payload length up to
 * cargamaxima with a header and a proof factor, and log2coincidenciadapagina sums that over the
 * profiles, weighted by each profile's number of readings. All sums of probabilities go through
 * log2soma.
 */
#include "coincidencia.h"

#include <algorithm>
#include <cmath>

#include "escada.h"
#include "fragmento.h"
#include "perfis.h"
#include "quadro.h"

namespace {

// log2 of C(n, i) 255^i.
double log2termo(int n, int i) {
  return (std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0)) / std::log(2.0) +
         i * std::log2(255.0);
}

// log2 of a sum from its terms' log2.
double log2soma(double a, double b) {
  if (a < b) std::swap(a, b);
  // The larger term leads, so exp2 gets a non-positive exponent and stays at most 1: log2soma(3,
  // 3) = 3 + log2 2 = 4, as 8 + 8 = 16.
  return a + std::log2(1 + std::exp2(b - a));
}

double log2alcance(int n, int r) {
  double pior = -INFINITY;
  for (int e = 0; e <= std::max(r - 2, 0); e++) {
    double v = -INFINITY;
    for (int i = 0; i <= (r - e) / 2; i++) v = log2soma(v, log2termo(n - e, i));
    // Each term is capped at 0, a probability of 1, and the worst value of e over the loop is
    // kept.
    pior = std::max(pior, std::min(0.0, v - 8.0 * (r - e)));
  }
  return pior;
}

}  // namespace

double log2coincidencia(int n, const SELO& s) {
  // An ASSINATURA proof contributes 128 bits against chance, any other proof 32.
  const double prova = s.prova == PROVA::ASSINATURA ? -128 : -32;
  const double cabecalho = std::log2(3.0 / 65536);
  double total = -INFINITY;
  for (int l = 1; l <= cargamaxima(n, s); l++)
    total = log2soma(total, log2alcance(n, paridade(n, l, s)) + cabecalho + prova);
  return total;
}

double log2coincidenciadapagina(const int* dpis, int ndpis, const SELO& s) {
  double total = -INFINITY;
  for (int i = 0; i < ndpis; i++) {
    // The first profile also reads the page as a part of one (fragmento.h).
    const int leituras = NDEGRAUS + (i == 0 ? LEITURASFRAGMENTO : 0);
    total = log2soma(total, std::log2(static_cast<double>(leituras)) +
                                log2coincidencia(perfildoc(dpis[i]).bytes, s));
  }
  return total;
}
