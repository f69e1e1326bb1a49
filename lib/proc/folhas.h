// The sheets pages are printed on, in inches, and how close a page's proportions or densities
// must come to one of them to be taken for it.
#pragma once

struct FOLHAPAPEL {
  const char* nome;
  double curto, longo;
};
constexpr FOLHAPAPEL FOLHAS[] = {{"letter", 8.5, 11.0}, {"a4", 8.27, 11.69}};
constexpr double TOLERANCIAFOLHA = 0.03;
