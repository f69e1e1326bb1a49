// The ledger's verdicts on what a scan gave: which keys and layouts its copies' marks were made
// with (so that a page is read with each), and, for a verified mark, the copy its payload names
// and whether the mark is attributed to it (ATRIBUICAO, ledger/livro.h). A mark is attributed
// only when it was made as that copy was issued (with its key, or its layout) and sits on a page
// of the document issued with it; a copy issued without a key is the unkeyed copy's, since
// anyone with this program could make its mark.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frame/autoria.h"
#include "ledger/livro.h"
#include "reading/resultado.h"

// Who may have made the marks of a ledger's copies, in the order a page is read with them.
struct LEIAUTESDOLIVRO {
  std::vector<AUTORIA> autorias;
  // The fingerprints of the keys the ledger's copies were issued with that are not at hand,
  // each once: their marks cannot be read.
  std::vector<std::string> semchave;
};

// The one given first (dada, when one was given), then the layouts the ledger's documents were
// issued with, each with the key at hand that makes it, then the plain layout, so that a mark
// anyone could make is read and told apart from the ledger's own; each layout (seed and proof)
// once. The keys at hand are the one given, the one MORVIA_KEY names and the one kept beside a
// SQLite ledger at onde: a file that is not there is none; one that cannot be read is thrown as
// ERROARQUIVO.
LEIAUTESDOLIVRO leiautesdolivro(LIVRO& livro, const std::string& onde, const AUTORIA* dada);

// The file a read page is on, as given: which input (the ledger looks each up once), its
// SHA-256 ("" when not known) and its PDF document ID ("" for none). indice -1: not a page of a
// file (a file that could not be read, or a pool of pages).
struct ORIGEM {
  int indice = -1;
  std::string sha256, idarquivo;
};

// Where a part lies on its page, in a few plain words: "top half", "bottom third", "middle",
// "top left quarter", "left half", "a strip across the top", "the whole page"; never wrong
// about the side (a region is named by the side its middle lies towards).
std::string ondenapagina(const REGIAO& r);

class ATRIBUIDOR {
 public:
  // autorias: who the pages are read with (LEIAUTESDOLIVRO::autorias), which tells a key from
  // its fingerprint for a ledger of the first schema.
  ATRIBUIDOR(LIVRO& livro, std::vector<AUTORIA> autorias)
      : livro_(livro), autorias_(std::move(autorias)) {}

  // What the ledger says of a read r, into c: the copy the file itself is (whatever the
  // verdict), and for a verified mark the copy its payload names and its attribution. feicao is
  // the look of the page read (reading/feicao.h), or of the part read (r.parte.lida), empty
  // when not known: a verified mark is attributed to a copy whose document's pages were kept
  // only when its look matches one of them clearly, and better than every other by a margin;
  // else CONSULTA::semcomparacao says why not (or the page is foreign). c is filled as the
  // answer is learnt: a ledger that fails midway (ERROLIVRO) leaves what was known.
  void consulta(CONSULTA& c, const RESULTADO& r, const std::vector<uint8_t>& feicao,
                const ORIGEM& origem = ORIGEM());

  // The same for a pool of parts of pages read together (reading/juntas.h) whose mark r
  // verified: each part's look where its read (or the pool) placed it, empty for none, is
  // compared with the pages of the copy's document as a part's alone is. The mark is attributed
  // when a part at least matches one of its pages and no part clearly lies on a page of none
  // (CONSULTA::paginasdoc names the pages matched; parts of one page, the box around them as
  // its region); else a part on a foreign page says so, or
  // why the parts could not be compared (the reason most of them gave).
  void consultajuntas(CONSULTA& c, const RESULTADO& r,
                      const std::vector<std::vector<uint8_t>>& feicoes);

 private:
  bool comoemitida(const RESULTADO& r, const COPIALIVRO& c) const;
  bool comparapagina(CONSULTA& c, const RESULTADO& r, const std::vector<uint8_t>& feicao);
  void atribui(CONSULTA& c, const RESULTADO& r, const std::vector<uint8_t>& feicao);
  void arquivodacopia(CONSULTA& c, const ORIGEM& o);

  LIVRO& livro_;
  std::vector<AUTORIA> autorias_;
  // Each document's pages' looks, read once (empty for a page not recorded).
  std::map<std::string, std::vector<std::vector<uint8_t>>> feicoes_;
  std::map<int, CONSULTA> arquivos_;  // the copy each file is, once looked up
};
