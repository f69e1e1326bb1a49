// The words of each attribution (ATRIBUICAO, ledger/livro.h) and of the copy a file itself is
// (ARQUIVODACOPIA), said once for every place that says them: verify's line and JSON, the
// report's conclusion and sections, serve's pages. One row per value, in the enum's order, checked
// whole when built: a value added without its words does not build. A row's sentences are
// templates whose details come from the ledger's answer (CONSULTA); text from outside (the
// document's name, the recipient) goes through the caller's escaping (visivel for a line, emhtml
// for a page), so the same words serve a terminal and a browser.
#pragma once

#include <functional>
#include <string>

#include "ledger/livro.h"

struct PALAVRASDAATRIBUICAO {
  ATRIBUICAO atribuicao;
  const char* codigo;  // the JSON's "attribution", as the ledger stores it ("" for NENHUMA)
  bool dacopia;        // the page counts as the copy's (the run's status)
  const char* rotulo;  // "attributed", "unkeyed", "not attributed": a table's cell, a heading
  const char* porque;  // why, in a few words and no details: "mark on a foreign page"
  // The templates. Their fields: {copia} "copy N of D", {serial}, {documento}, {destinatario},
  // {outra}, {outroserial}, {outrodestinatario} (COMBINADAS: the second copy, CONSULTA::outra),
  // {emitida} (the day), {leiaute}, {pagina} (", its page 2" or ", its page 2, top half"; for a
  // pool of parts, ", its pages 3, 5 and 7"; "" when not known), {pendente} (" (still pending)"
  // for a copy whose issue never completed),
  // {semcomparacao} (" (too plain to compare)": why the page was not compared, "" when it was).
  const char* linha;          // verify's line, after the payload
  const char* linhasemchave;  // the same, for a copy issued without a key (nullptr: linha)
  const char* secao;          // the report's "Attribution", after the label
  // The report's conclusion, for pages none of which is the copy's: "…carries the mark of copy
  // N of D (issued to X): not attributed, because " + motivo. "" for the copy's own pages.
  const char* motivo;
  // The conclusion's closing sentence on these pages, named by {paginas}: what such a mark
  // proves. "" where the conclusion words it with the proof's strength (ATRIBUIDA, SEMCHAVE).
  const char* explicacao;
};

// The row of a value; nullptr for QUANTOS or a value out of range.
const PALAVRASDAATRIBUICAO* palavrasda(ATRIBUICAO a);
// The row whose code is codigo (a JSON line read back, the ledger's record); nullptr for none.
const PALAVRASDAATRIBUICAO* palavrasdocodigo(const std::string& codigo);

// The code of why a page was not compared, for a program: "no_look", "too_little",
// "too_plain", "ambiguous"; "" for NENHUMA.
const char* codigodasemcomparacao(SEMCOMPARACAO s);

using ESCAPA = std::function<std::string(const std::string&)>;

// A template with its fields filled from c, text from outside through escapa.
std::string preenche(const char* modelo, const CONSULTA& c, const ESCAPA& escapa);

// "the file is copy N of D, issued to X, as issued", or, for a file that carries only the copy's
// document ID, words that say an ID can be copied and so shows nothing alone; "" when the file is
// no copy's.
std::string arquivoempalavras(const CONSULTA& c, const ESCAPA& escapa);
// The ARQUIVODACOPIA of a "match" code ("same_bytes", "document_id"); NENHUM for any other.
ARQUIVODACOPIA arquivodocodigo(const std::string& codigo);
