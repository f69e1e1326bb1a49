/*
 * Maps a document's dpi to the library's profile, taking any dpi but 400 as 200.
 */
#include "frame/perfis.h"

#include "perfil.h"
#include "frame/quadro.h"

PERFILDOC perfildoc(int dpi) {
  const char pics = dpi == 400 ? '4' : '2';
  const int bits = achaperfil(pics)->nbitslivres;
  return {dpi == 400 ? 400 : 200, pics, bits, bytesdoquadro(bits)};
}

void usaperfil(int dpi) { fixaperfil(perfildoc(dpi).pics); }
