// morvia-doc decode: the frame in the bits that plain `morvia v..` wrote, corrected and checked.
#include <algorithm>
#include <cstdio>

#include "commands/comandos.h"
#include "core/vetorbit.h"
#include "io/leimp.h"
#include "files/entradas.h"
#include "commands/opcoes.h"
#include "frame/perfis.h"
#include "frame/quadro.h"
#include "commands/linhas.h"
#include "reading/julgamento.h"

STATUS decodificar(int argc, char** argv) {
  const ARGUMENTOS a = separa(argc, argv);
  if (a.posicionais.size() != 1) throw ERROUSO{"decode takes one F.vet"};
  const std::string nome = a.posicionais[0];
  const AUTORIA autoria = autoriade(a, true);
  VETORBIT v;
  std::string erro;
  if (!levetor(nome, v, erro)) throw ERROARQUIVO{erro};
  // Without --dpi, a file long enough for the 400 dpi frame is taken as one.
  const int dpi = a.tem("--dpi") ? dpidoperfil(a) : v.n() >= 8 * perfildoc(400).bytes ? 400 : 200;
  const int n = perfildoc(dpi).bytes;
  // Bytes the file lacks (a misread length header cut the read short) go to the code as
  // erasures.
  std::vector<bool> bits(8 * n, false);
  for (int k = 0; k < std::min(v.n(), 8 * n); k++) bits[k] = v(k);
  const std::vector<uint8_t> lido = bytesdosbits(bits);
  std::vector<double> confianca(n, 1.0);
  for (int k = 0; k < n; k++)
    if (8 * k + 8 > v.n()) confianca[k] = 0;
  RESULTADO r;
  r.arquivo = nome;
  r.dpi = dpi;
  julga(r, lido, confianca, autoria.selo);
  const PAGINALIDA p{r, nullptr, CONSULTA()};
  std::printf("%s\n", (a.tem("--json") ? linhajson(p) : linhadetexto(p)).c_str());
  return statusdos({p});
}
