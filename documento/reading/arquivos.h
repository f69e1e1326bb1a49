// The files verify is given, before any page is read: each counted in a child of its own (the
// PDF and image libraries may end the process on a damaged file), those that cannot be opened
// told first in the system's words, a key file refused as no page. A PDF the renderer cannot
// open is rewritten by the structure library, which recovers damaged cross-references and
// streams, and read from that copy.
#pragma once

#include <string>
#include <vector>

#include "reading/resultado.h"

// What a file is, for the records of its pages: its page count, or an error record (page 0).
struct ARQUIVOLIDO {
  int paginas = 0;
  RESULTADO erro;
  std::string iddocumento;  // a PDF's document ID (hex), "" for none
};

// dados: the files as the user named them; nomes: the file to read for each ("" when it could
// not be had, erros[i] saying why). A repaired PDF's nomes[i] becomes its rewritten copy.
std::vector<ARQUIVOLIDO> contaarquivos(const std::vector<std::string>& dados,
                                       std::vector<std::string>& nomes,
                                       const std::vector<std::string>& erros);
