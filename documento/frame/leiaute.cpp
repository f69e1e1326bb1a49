/*
 * Tells whether a layout seed reads back. At each profile, a blank page is marked with an all-zero
 * frame under that seed and read again, each in an isolated child.
 */
#include "frame/leiaute.h"

#include <string>
#include <utility>

#include "assinatura.h"
#include "commands/comandos.h"
#include "core/conversao.h"
#include "core/paralelo.h"
#include "isolation/isolamento.h"
#include "marca.h"
#include "frame/perfis.h"
#include "verifica.h"

namespace {

constexpr int PERFIS[] = {200, 400};

std::string le(int semente, int dpi) {
  usaperfil(dpi);
  const int n = perfildoc(dpi).bytes;
  // A page of 11 by 8.5 inches at dpi, e.g. 2200 by 1700 at 200.
  const IMGBIN branca(11 * dpi, 17 * dpi / 2, true);
  const IMGBIN marcada = marca(branca, vetorembutido(VETORBIT(8 * n)), FUROSPADRAO[0], FUROSPADRAO[1],
                                 FUROSPADRAO[2], FUROSPADRAO[3], semente);
  IMGGRY g(marcada.nl(), marcada.nc());
  converte(g, marcada);
  verificagrupos(std::move(g), semente, 8 * n);  // a failed synchronisation ends the child
  return "ok";
}

}  // namespace

bool leiautelegivel(int semente) {
  bool ok = true;
  isola(
      2, [&](int i) { return le(semente, PERFIS[i]); },
      [&](int, const TAREFAFEITA& d) { ok = ok && d.ok; }, fiosdamaquina());
  return ok;
}
