// A page's verdict with what the parent adds beside it, never inside it: the picture of its read
// (when a report or overlays were asked for) and, with a ledger, the copy its payload names.
#pragma once

#include <memory>

#include "ledger/livro.h"
#include "reading/evidencia.h"
#include "reading/resultado.h"

struct PAGINALIDA {
  RESULTADO r;
  std::shared_ptr<EVIDENCIA> foto;
  CONSULTA livro;
};
