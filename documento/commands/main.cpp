// morvia-doc: marks the pages of a document with a checked, error-corrected payload and reads it
// back from scans of the printout.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>

#include "commands/comandos.h"
#include "core/aborta.h"
#include "core/limites.h"
#include "commands/opcoes.h"
#include "isolation/isolamento.h"
#include "text/visivel.h"

// morvia-doc starts quietly: a run that goes well writes nothing on standard error.
bool faixanainicio() { return false; }

namespace {

struct COMANDO {
  const char* nome;
  STATUS (*roda)(int, char**);
};
const COMANDO COMANDOS[] = {
    {"sign", assinar},        {"verify", verificar}, {"decode", decodificar},
    {"capacity", capacidade}, {"keygen", gerachave}, {"issue", emitir},
    {"ledger", livros},       {"serve", servir},
};

// Pages are held and worked in memory many times over their decoded size: an image or a
// rendering past this many pixels is refused before it is decoded. MORVIA_MAX_MEGAPIXELS
// lowers or raises it, up to the library's own limit.
constexpr long long MEGAPIXELSPADRAO = 150;

void fixalimitedepixels() {
  long long mp = MEGAPIXELSPADRAO;
  if (const char* v = std::getenv("MORVIA_MAX_MEGAPIXELS")) {
    char* fim = nullptr;
    mp = std::strtoll(v, &fim, 10);
    if (!*v || *fim || mp < 1 || mp * 1000000 > MAXPIXELS)
      throw ERROUSO{"MORVIA_MAX_MEGAPIXELS must be a whole number of megapixels from 1 to " +
                    std::to_string(MAXPIXELS / 1000000)};
  }
  baixalimitedepixels(mp * 1000000);
}

bool pedeajuda(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // A run stopped by a signal or a closed pipe takes its children and temporary files with it.
  preparasinais();
  if (pedeajuda(argc, argv)) {
    // A command's help lists its own options; the program's lists the commands.
    const COMANDODOC* c = comandodoc(argv[1]);
    std::fputs((c ? ajudadocomando(*c) : ajudageral()).c_str(), stdout);
    return static_cast<int>(STATUS::SUCESSO);
  }
  if (argc == 2 && !std::strcmp(argv[1], "--version")) {
    std::printf("%s\n", nomeeversao().c_str());
    return static_cast<int>(STATUS::SUCESSO);
  }
  try {
    if (argc < 2) throw ERROUSO{"no command given"};
    fixalimitedepixels();
    for (const COMANDO& c : COMANDOS)
      if (!std::strcmp(argv[1], c.nome)) return static_cast<int>(c.roda(argc, argv));
    throw ERROUSO{std::string("unknown command '") + argv[1] + "'"};
  } catch (const ERROUSO& e) {
    std::fprintf(stderr, "morvia-doc: %s\nTry 'morvia-doc --help'.\n", visivel(e.msg).c_str());
    return static_cast<int>(STATUS::FALHA);
  } catch (const ERROARQUIVO& e) {
    std::fprintf(stderr, "morvia-doc: %s\n", visivel(e.msg).c_str());  // names from outside
    return static_cast<int>(STATUS::FALHA);
  }
}
