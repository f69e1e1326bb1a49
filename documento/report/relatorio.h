// The evidence report: one HTML file that stands alone (pictures embedded, no script, no
// network), a section per page in the order verify prints them: the verdict and what it rests
// on, and the page as read with what the reader found drawn over it. It is written as the
// pages come, to a temporary file that takes the report's name only when complete.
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
  std::vector<int> dpis;  // the profiles a page may be read with
};

class RELATORIO {
 public:
  RELATORIO() = default;
  RELATORIO(const RELATORIO&) = delete;
  RELATORIO& operator=(const RELATORIO&) = delete;
  ~RELATORIO();

  // Starts the report; false with the reason in erro when its file cannot be made.
  bool abre(const std::string& destino, const CABECALHORELATORIO& c, std::string& erro);
  // One page's section; sha256 is its file's digest (empty for none).
  void pagina(const PAGINALIDA& p, const std::string& sha256);
  // The section of a pool of pages read together (verify --together), naming its pages.
  void juntas(const JUNTAS& j);
  // Ends the report and gives it its name; false with the reason when it cannot.
  bool fecha(std::string& erro);

 private:
  std::string destino_, tmp_, corpo_;
  std::FILE* f_ = nullptr;
  CABECALHORELATORIO c_;
  std::vector<PAGINALIDA> resumo_;  // the summary's rows (records without pictures)
  int secoes_ = 0;
  int coincidencia_ = 0;  // the false-match bound's bits, the same for every page of the run
};

// s made safe and visible inside HTML text or a quoted attribute: markup characters as
// references, control characters and malformed UTF-8 as escapes.
std::string emhtml(const std::string& s);

// The picture of a read as SVG: the reduced page as an embedded JPEG, the marks over it in the
// page's pixels.
std::string svgda(const EVIDENCIA& e);
