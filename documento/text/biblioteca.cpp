/*
 * Turns a fatal report line from the image library into an English explanation by finding known
 * words in it; the first entry of the table that the line contains decides. alemdolimite
 * separately tells whether the line reports the decoded-pixel limit.
 */
#include "text/biblioteca.h"

namespace {

// Words of the library's reports, and what they mean; the first that the report holds wins.
struct GIST {
  const char* palavra;
  const char* ingles;
};

const char GRANDE[] =
    "the image is larger than the limit on decoded pixels (150 megapixels unless "
    "MORVIA_MAX_MEGAPIXELS sets another, up to 400)";

// Matching is by substring, so order matters: "Le" would match any line containing those two
// letters and must stay after every more specific entry, such as "Leitura".
const GIST GISTS[] = {
    {"Taxa de falha", "too few of the layout's holes find room among the page's content"},
    {"auto-corr", "the dots' auto-correlation is too weak to measure the layout"},
    {"Sincronizacao", "the layout could not be synchronised"},
    {"emoria", "it ran out of memory"},
    {"pequeno demais", "the page is too small for the layout"},
    {"grande demais", GRANDE},
    {"muito grande", GRANDE},
    {"Tamanho invalido", "an image has an invalid size"},
    {"Pagina inexistente", "the page is not in the file"},
    {"Leitura", "the file could not be read"},
    {"Le", "the file could not be read"},
    {"Formato", "the file's format is not one it reads"},
    {"Tipo", "the file's format is not one it reads"},
    {"bits", "the payload's bits could not be read"},
};

}  // namespace

bool alemdolimite(const std::string& linha) {
  return linha.find("grande demais") != std::string::npos ||
         linha.find("muito grande") != std::string::npos;
}

std::string relatoemingles(const std::string& linha) {
  for (const GIST& g : GISTS)
    if (linha.find(g.palavra) != std::string::npos)
      return std::string("the image library stopped: ") + g.ingles;
  // A line containing none of the table's words gets this general explanation.
  return "the image library stopped: an internal check failed";
}
