// What one read of a page decides: a verdict, the payload only when verified, why a page is not
// verified, how far its read got, and how it was read. Nothing else rides in it: the picture of
// the read and the ledger's copy are added beside it by the parent (report/paginalida.h). The
// record crosses from the child that reads the page to the parent as its fields, listed once
// below (isolation/campos.h), its enums read back only as their values; each enum's words are
// in one table, which covers every value.
#pragma once

#include <string>

#include "frame/quadro.h"
#include "frame/selo.h"
#include "isolation/campos.h"

// Each enum here ends in QUANTOS, the bound of its values (isolation/enumeracao.h).
enum class VEREDITO { VERIFICADO, NAOVERIFICADO, SEMMARCA, ERRO, QUANTOS };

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
  MORTO,          // the reading was killed by a signal the run did not send
  PERDIDO,        // the reading ended without handing back its record
  GRANDE,         // the image is larger than the decoded-pixel limit
  QUANTOS,        // no reason: the bound (isolation/enumeracao.h)
};

// Where a page's reading had got to when it ended.
enum class FASE { ARQUIVO, DENSIDADE, PONTOS, ESCALA, SINCRONIA, BITS, FIM, QUANTOS };

// What was done to the scan before the read a record tells of: nothing, a rung of the ladder
// (reading/degraus.h), or the reader of a part of a page.
enum class CONDICIONAMENTO {
  NENHUM,
  PAGINAFUNDO,  // the page squared from a photograph, then its light evened
  CONTEUDO,     // the page's own dots painted over
  FUNDO,        // light evened
  TOM,          // paper and toner stretched
  MEDIANA,      // a 3 x 3 median
  REALCE,       // sharpened by the blur measured
  METADE,       // halved, then sharpened
  FRAGMENTO,    // read as a part of a page
  LIMIAR,       // black and white between the toner and the grey smeared around it
  LIMIARMEIO,   // black and white midway between toner and paper
  QUANTOS,      // none: the bound (isolation/enumeracao.h)
};

// Where the density a page was read at came from: none known (read as if at the profile's), the
// file, a sheet (its edges found in a photograph, or its size guessed from the image's), the
// dots' own lattice (reading/malha.h), or given (--scan-dpi).
enum class ORIGEMDPI { NENHUMA, ARQUIVO, FOLHA, PONTOS, DADA, QUANTOS };

// A part of a page read alone: its size in pixels at the profile's density, where its corner
// falls from the corner of the layout's tile (the layout repeats, so a part's place on the page
// is known up to a tile), and the copies each bit was read from.
struct PARTE {
  bool lida = false;
  int linhas = 0, colunas = 0, topo = 0, esquerda = 0;
  double copias = 0;
};

template <class F, class R>
CAMPOSDE<R, PARTE> campos(F& f, R& p) {
  f(p.lida, p.linhas, p.colunas, p.topo, p.esquerda, p.copias);
}

struct RESULTADO {
  std::string arquivo;
  int pagina = 1;  // from 1; 0 for a file none of whose pages could be counted
  VEREDITO veredito = VEREDITO::SEMMARCA;
  MOTIVO motivo = MOTIVO::NENHUM;
  FASE fase = FASE::ARQUIVO;
  ESPECIE especie = ESPECIE::BITS;  // of the payload; BITS when not verified
  std::string carga;                // the payload as it was given; only when verified
  std::string bits;                 // the frame's bits as read; only when unverified
  int corrigidos = 0;               // bytes the code corrected
  std::string detalhe;              // the reading's own report, when it stopped on one
  double dpiscan = 0;               // density the page was read at
  int dpi = 200;                    // the document's profile the page was read with
  bool dpiachado = false;           // that profile was found, not given
  bool dicachave = false;           // no key was given, and a keyed mark would explain this
  CONDICIONAMENTO condicionamento = CONDICIONAMENTO::NENHUM;
  PROVA prova = PROVA::CRC;  // the proof checked
  int semente = 0;           // the layout seed read with (the key's, with a key)
  PARTE parte;
  ORIGEMDPI origemdpi = ORIGEMDPI::NENHUMA;
  // What would have helped a page not verified, beyond a key (dicachave): the image is a part
  // of a page, not a whole one (a larger piece), whose density is not known for sure
  // (--scan-dpi), and the read that got furthest was the 400 dpi profile's, found (--dpi 400).
  bool dicaparte = false, dicadpi = false, dica400 = false;
  bool vazada = false;  // the file is the leak itself (no density of a scan, or a part): no
                        // advice to scan it again
};

// The record as bytes and back (isolation/campos.h).
template <class F, class R>
CAMPOSDE<R, RESULTADO> campos(F& f, R& r) {
  f(r.arquivo, r.pagina, r.veredito, r.motivo, r.fase, r.especie, r.carga, r.bits, r.corrigidos,
    r.detalhe, r.dpiscan, r.dpi, r.dpiachado, r.dicachave, r.condicionamento, r.prova, r.semente,
    r.parte, r.origemdpi, r.dicaparte, r.dicadpi, r.dica400, r.vazada);
}

// "none", "file", "sheet", "dots", "given": as the JSON names it.
const char* nomedaorigem(ORIGEMDPI o);

// "verified", "unverified", "no mark", "error".
const char* nomedoveredito(VEREDITO v);

// The message for the reason, and its code: "no_sync".
const char* textodomotivo(MOTIVO m);
const char* codigodomotivo(MOTIVO m);

// "none", "page, background", ..., "fragment": as the line, the JSON and the report name it.
const char* nomedocondicionamento(CONDICIONAMENTO c);

// "no mark" for a reading that stopped in phase f (an error before the dots), the library's
// report kept as the detail.
void paradoem(RESULTADO& r, FASE f, const std::string& detalhe);

// The reason's message as printed: with the remedy a keyed mark would need.
std::string motivodo(const RESULTADO& r);
