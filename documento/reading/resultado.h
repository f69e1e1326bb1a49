// What verify and decode report for one page: a verdict, and the payload only when verified.
// The record crosses from the child that reads the page to the parent that prints it through
// one codec; its verdict and reason are values, and their words are in one table each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reading/evidencia.h"
#include "isolation/fita.h"
#include "isolation/isolamento.h"
#include "ledger/livro.h"
#include "frame/quadro.h"

enum class VEREDITO { VERIFICADO, NAOVERIFICADO, SEMMARCA, ERRO };

// Why a page is not verified: each has one English message and one stable code for programs.
enum class MOTIVO {
  NENHUM,
  CHECAGEM,       // bits read, but the frame's check failed
  DIFERE,         // plain bits read back differ from those embedded (sign)
  PEQUENA,        // the page is too small for the profile
  SEMPADRAO,      // no dot pattern
  SEMSINCRONIA,   // dots, but not in this layout
  LEITURAMARCA,   // the mark's reading failed otherwise
  SEMPAGINA,      // a photograph with no page in it
  PAGINACORTADA,  // a photograph whose page runs off its edge
  ABERTURA,       // the file cannot be opened or used (the detail says why)
  ARQUIVO,        // the file, or this page of it, cannot be read
  CIFRADO,        // an encrypted PDF
  MEMORIA,        // the reading ran out of memory
  CPU,            // over the processor-time limit
  PAREDE,         // over the wall-clock limit
  QUEDA,          // the reading crashed
  LANCAMENTO,     // no process could be started for the page
  PERDIDO,        // the reading ended without handing back its record
};

// Where a page's reading had got to when it ended.
enum class FASE { ARQUIVO, DENSIDADE, PONTOS, ESCALA, SINCRONIA, BITS, FIM };

struct RESULTADO {
  std::string arquivo;
  int pagina = 1;  // from 1; 0 for a file none of whose pages could be counted
  VEREDITO veredito = VEREDITO::SEMMARCA;
  MOTIVO motivo = MOTIVO::NENHUM;
  FASE fase = FASE::ARQUIVO;
  std::string especie = "bits";          // "text", "number", "hex", or "bits" when not verified
  std::string carga;                     // the payload as it was given; only when verified
  std::string bits;                      // the frame's bits as read; only when unverified
  int corrigidos = 0;                    // bytes the code corrected
  std::string detalhe;                   // the reading's own report, when it stopped on one
  double dpiscan = 0;                    // density the page was read at
  int dpi = 200;                         // the document's profile the page was read with
  bool dpiachado = false;                // that profile was found, not given
  bool dicachave = false;                // no key was given, and a keyed mark would explain this
  std::string condicionamento = "none";  // what was done to the scan before reading
  std::string prova = "none";            // the proof checked: "none", "mac" or "signature"
  // With a ledger (verify --ledger), looked up by the parent: the copy a verified serial names.
  bool consultada = false;  // a verified payload was looked up
  bool achada = false;      // and the ledger holds it
  COPIALIVRO copia;
  // A part of a page read alone (conditioning "fragment"): its size in pixels at the profile's
  // density, where its corner falls from the corner of the layout's tile (the layout repeats, so
  // a part's place on the page is known up to a tile), and the copies each bit was read from.
  bool parte = false;
  int partelinhas = 0, partecolunas = 0, partetopo = 0, parteesquerda = 0;
  double copias = 0;
  // For a report: the picture of the read this record tells of, when one was asked for and the
  // read got as far as the page.
  std::shared_ptr<EVIDENCIA> evidencia;
};

// "verified", "unverified", "no mark", "error".
const char* nomedoveredito(VEREDITO v);

// The message for the reason, and its code: "no_sync".
const char* textodomotivo(MOTIVO m);
const char* codigodomotivo(MOTIVO m);

// The verdict of a frame read with its per-byte confidences (empty for none), checked with s;
// the decoding it rests on.
DECODIFICACAO julga(RESULTADO& r, const std::vector<uint8_t>& lido, const std::vector<double>& confianca,
           const SELO& s);

// The same for the groups of a read, frame bits in order: each of the frame's bytes is as sure
// as its weakest group.
DECODIFICACAO julgagrupos(RESULTADO& r, const std::vector<LEITURAGRUPO>& grupos, int bytes,
                          const SELO& s);

// "no mark" for a reading that stopped in phase f, the library's report kept as the detail.
void paradoem(RESULTADO& r, FASE f, const std::string& detalhe);

// The reason a child's end gives a reading that did not finish (signals, limits, no process).
MOTIVO motivodofim(FIM f);

// The record as bytes and back; tira is false for bytes that are not a whole record.
void poe(FITA& f, const RESULTADO& r);
bool tira(FITA& f, RESULTADO& r);

// The reason's message as printed: with the remedy a keyed mark would need.
std::string motivodo(const RESULTADO& r);

// One line for a person (control characters in payloads shown escaped, so a line is always one
// page's); one JSON object for a program.
std::string linhadetexto(const RESULTADO& r);
std::string linhajson(const RESULTADO& r);

// s with control characters (C0, DEL and C1) shown as escapes, so that it stays on one line.
std::string visivel(const std::string& s);

// 1 when some page is an error, else 2 when some page is not verified (or verified, but not a
// copy the ledger it was looked up in issued), else 0.
int statusdos(const std::vector<RESULTADO>& rs);
