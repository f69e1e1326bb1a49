// The recipient lists of morvia-doc issue: arbitrary bytes end in rows or in a refusal that
// names a line of the input; never a crash, a hang or a recipient without a name. The first
// byte, the chooser of the other targets, is left out, so that the seeds share their form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ledger/destinatarios.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  if (n < 1) return 0;
  const std::string texto(reinterpret_cast<const char*>(dados) + 1, n - 1);
  std::vector<DESTINATARIO> ds;
  std::string erro;
  if (!ledestinatarios(texto, ds, erro)) {
    if (erro.empty() || !ds.empty()) std::abort();
    return 0;
  }
  for (const DESTINATARIO& d : ds)
    if (d.nome.empty() || d.linha < 1) std::abort();
  return 0;
}
