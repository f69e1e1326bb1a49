// The evidence report: one HTML file that stands alone (pictures embedded, no script, no
// network). It opens with its conclusion in words (report/conclusao.h), in the first paragraph,
// id "conclusion"; then what the pages identify, each copy with its pages and its recipient's
// columns; a table of the pages; the chain of custody (each input's SHA-256, size and time of
// reading, the program, the ledger, the settings); and a section per page in the order verify
// prints them: the verdict and what it rests on, each figure glossed in words, and the page as
// read with what the reader found drawn over it. The sections are written as the pages come, to
// a temporary file, and only small records of each page are kept for the opening, written last;
// the report takes its name only when complete.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "reading/juntas.h"
#include "report/paginalida.h"
#include "frame/selo.h"

struct CABECALHORELATORIO {
  std::string versao;   // "morvia-doc 1.02"
  std::string quando;   // UTC, "2026-12-13 14:46:32 UTC"
  std::string livro;    // the ledger looked up, or empty
  SELO selo;
  int semente = 0;
  std::vector<int> dpis;  // the profiles a page may be read with; one when --dpi was given
  // The rest of the settings, for the chain of custody.
  int dpiscan = 0;          // --scan-dpi, 0 when each file's own density was used
  bool condiciona = true;   // a page not verified is read again conditioned
  std::string papel;        // --paper, "" when told by the page's proportions
  std::string impressao;    // the fingerprint of the key given (--key), "" for none
  bool registra = false;    // --record: each read is added to the ledger
  // The layouts each page is tried with (the ledger's own, beside the one given): every layout
  // is one more way for a page without the mark to pass, so the false-match bound grows with it.
  int leiautes = 1;
};

class RELATORIO {
 public:
  RELATORIO() = default;
  RELATORIO(const RELATORIO&) = delete;
  RELATORIO& operator=(const RELATORIO&) = delete;
  ~RELATORIO();

  // Starts the report; false with the reason in erro when its file cannot be made.
  bool abre(const std::string& destino, const CABECALHORELATORIO& c, std::string& erro);
  // One page's section; sha256 and tamanho are its file's digest (empty for none) and size in
  // bytes (-1 when not known), as the chain of custody records them.
  void pagina(const PAGINALIDA& p, const std::string& sha256, long long tamanho = -1);
  // The section of a pool of pages read together (verify --together), naming its pages.
  void juntas(const JUNTAS& j, const CONSULTA& livro = CONSULTA());
  // Ends the report and gives it its name; false with the reason when it cannot. sha256, when
  // given, receives the SHA-256 of the report as written (for the ledger's record of it).
  bool fecha(std::string& erro, std::string* sha256 = nullptr);

 private:
  std::string destino_, tmp_, corpo_;
  std::FILE* f_ = nullptr;
  CABECALHORELATORIO c_;
  // An input as the chain of custody records it, from its first page.
  struct ENTRADA {
    std::string nome, sha256, quando;
    long long tamanho = -1;
    int paginas = 0;
  };
  // -log2 of the false-match bound of a page checked with proof p (computed once per proof).
  double bits(PROVA p);
  std::string abertura();
  std::string custodia(const std::string& fim);

  std::vector<PAGINALIDA> resumo_;  // the opening's records (without pictures or bits)
  std::vector<ENTRADA> entradas_;
  int secoes_ = 0;
  double bits_[4] = {-1, -1, -1, -1};
};

// The picture of a read as SVG: the reduced page as an embedded JPEG, the marks over it in the
// page's pixels.
std::string svgda(const EVIDENCIA& e);
