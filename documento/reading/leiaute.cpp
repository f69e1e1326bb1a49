/*
 * Checks a seed by marking a blank 11 by 8.5 inch page at 200 and then 400 dpi and reading it
 * back.
 */
#include "reading/leiaute.h"

#include "assinatura.h"
#include "core/conversao.h"
#include "frame/perfis.h"
#include "marca.h"
#include "reading/leitura.h"

bool leiautelegivel(int semente) {
  for (int dpi : {200, 400}) {
    PEDIDOLEITURA p;
    p.semente = semente;
    // A nonzero group count makes the read skip the frame check, so only reaching FASE::FIM
    // counts.
    p.grupos = 8 * perfildoc(dpi).bytes;  // synchronisation is the question: bits unjudged
    RESULTADO base;
    base.dpi = dpi;
    const LEITURA l = leumavez(p, base, [&](RESULTADO&) {
      usaperfil(dpi);
      const IMGBIN branca(11 * dpi, 17 * dpi / 2, true);
      const IMGBIN marcada = marca(branca, vetorembutido(VETORBIT(p.grupos)), FUROSPADRAO[0],
                                   FUROSPADRAO[1], FUROSPADRAO[2], FUROSPADRAO[3], semente);
      IMGGRY g(marcada.nl(), marcada.nc());
      converte(g, marcada);
      return IMAGEMLIDA{std::move(g), static_cast<double>(dpi)};
    });
    // A read that stops at an earlier phase, or errs, fails the seed at once.
    if (l.r.fase != FASE::FIM) return false;
  }
  return true;
}
