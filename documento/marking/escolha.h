// Choosing, page by page, a way of marking that reads: a page whose own content hides the
// layout asked for (dotted leaders, dense listings, tables) is marked another way rather than
// left unmarked. The ways are tried in order, the one asked for first, and the first whose
// marked page reads back (releitura) and through the print model (papel.h) is kept; one that
// only reads back is kept when no way survives the model, and called weak. A page no way reads
// is left unmarked, with the reason of the way asked for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/imagens.h"
#include "core/vetorbit.h"
#include "marca.h"
#include "marking/abertura.h"
#include "marking/marcacao.h"
#include "marking/releitura.h"
#include "reading/resultado.h"

// One way to mark a page, and its words in the page's line and record.
struct MANEIRA {
  ESQUEMA esquema;
  const char* nome;  // "asked", "stronger holes", "at 400 dpi", ...
};

// The ways for a document marked as pedido: the holes change only when not given (furosdados),
// the profile only when neither given (perfildado) nor fixed by the output (a rasterized
// document keeps one density).
std::vector<MANEIRA> maneirasde(const ESQUEMA& pedido, bool furosdados, bool perfildado);

// What a page needs from its caller at a way's profile.
struct PAGINAEMPERFIL {
  IMGBIN doc;         // rendered at the profile's density, 1-bit
  VETORBIT embutido;  // the payload's frame (or plain bits) at that profile
  // What verify would read from a perfect scan of the marked page (an image input's page at its
  // own density); empty to read the marked page itself.
  std::function<IMGGRY(const IMGBIN& feita)> vista;
  // The marked page as the print model takes it, when doc is not the page as it prints (what
  // annotations cover sealed: cobertura.h); empty for feita itself.
  std::function<IMGBIN(const IMGBIN& feita)> modelo;
};

// Page k of pdf at the profile dpi, with embutido: rendered once in grey, marked on that
// rendering thresholded where the reader sees ink, what its annotations cover sealed
// (docdapagina), and read back as that rendering
// with the dots drawn over it, which is what a renderer shows of the written page and verify
// reads.
PAGINAEMPERFIL pdfemperfil(const PDFAMARCAR& pdf, int k, int dpi, const VETORBIT& embutido);

// How marking a page ended.
struct ESCOLHA {
  enum { MARCADA, FRACA, RECUSADA, PEQUENA, JAMARCADA } fim = RECUSADA;
  size_t maneira = 0;   // the way kept (MARCADA, FRACA)
  IMGBIN doc, feita;    // the page at that way's profile, before and after
  RELATOMARCA relato;
  RELEITURA lida;       // its read back
  bool pelomodelo = false;  // its margin was not clear: it was read through the print model
  RELEITURA impressa;      // that read
  RESULTADO achada;     // JAMARCADA: the mark found
  std::string motivo;   // PEQUENA: why no way fits; RECUSADA: why the way asked for does not read
};

// Tries the ways in order on the page emperfil makes at each profile (asked once per profile).
// An earlier mark of a way's layout ends the choice (JAMARCADA) unless forca; a page too small
// for every way's layout is PEQUENA. bitsplanos: plain bits, no frame. semente seeds the print
// model's noise.
ESCOLHA marcaescolhendo(const std::vector<MANEIRA>& maneiras,
                        const std::function<PAGINAEMPERFIL(int dpi)>& emperfil, bool forca,
                        bool bitsplanos, unsigned semente);
