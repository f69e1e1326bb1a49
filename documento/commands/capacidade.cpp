// morvia-doc capacity: what fits on a page and what the code then corrects.
#include <cstdio>

#include "commands/comandos.h"
#include "commands/opcoes.h"
#include "frame/perfis.h"
#include "frame/quadro.h"

STATUS capacidade(int argc, char** argv) {
  const ARGUMENTOS a = separa(argc, argv);
  if (!a.posicionais.empty()) throw ERROUSO{"capacity takes no file"};
  const SELO s = autoriade(a, true).selo;
  // n is the frame's size in bytes at that dpi, and m is the payload room that cargamaxima leaves
  // beside the proof s.
  const int dpi = dpidoperfil(a), n = perfildoc(dpi).bytes, m = cargamaxima(n, s);
  std::printf("At %d dpi a page carries a frame of %d bytes (%d of its %d payload bits).\n", dpi, n,
              8 * n, perfildoc(dpi).bitslivres);
  std::printf("Proof: %s (%d bytes).\n",
              s.prova == PROVA::CRC   ? "CRC-32, no key"
              : s.prova == PROVA::MAC ? "HMAC-SHA-256 under the key"
                                      : "Ed25519 signature",
              s.bytes());
  // When not even one payload byte fits, the command still succeeds: it only reports this and
  // suggests the higher dpi.
  if (m < 1) {
    std::printf("No payload fits beside the proof at %d dpi: use --dpi 400.\n", dpi);
    return STATUS::SUCESSO;
  }
  std::printf("Text or hex: up to %d bytes; a number: up to 2^64 - 1 (8 bytes).\n", m);
  std::printf(
      "A payload of L bytes leaves %d - L parity bytes, which correct half as many wrong\n"
      "bytes (a byte read unsure counts half):\n",
      n - BYTESCABECALHO - s.bytes());
  // The last entry is m itself, so the largest payload is always shown; lengths above m are
  // skipped, and an m of 1, 8, 16 or 22 is printed twice.
  const int exemplos[] = {1, 8, 16, 22, m};
  for (int l : exemplos)
    if (l <= m)
      std::printf("  %3d bytes: %3d parity, corrects %3d wrong bytes\n", l, paridade(n, l, s),
                  paridade(n, l, s) / 2);
  return STATUS::SUCESSO;
}
