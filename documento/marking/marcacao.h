// The marking pipeline that sign and issue share, one call per step, each step once:
//   1. jamarcada: a page rendered for marking is read for an earlier mark of this layout;
//   2. marcada: the page is marked with the payload;
//   3. releitura: the marked page is read back as verify would read it;
//   4. pontosaparecem: a marked page is written alone with its layer and rendered, to see that
//      its dots show;
//   5. escreveeconfere: a PDF is written with its pages' layers, and (for a caller that has not
//      checked its pages one by one) what was written is rendered again to find the pages whose
//      dots do not show.
// The commands keep their policy: which pages, what a weak read back is, what is printed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/imagens.h"
#include "core/vetorbit.h"
#include "frame/perfis.h"
#include "frame/selo.h"
#include "marca.h"
#include "marking/abertura.h"
#include "marking/camada.h"
#include "marking/releitura.h"

// How a document is marked: its profile, the layout and the frame's proof, and the holes.
struct ESQUEMA {
  int dpi = 200;                           // the profile: 200 or 400
  int semente = 0;                         // the layout (from the key, or --seed)
  SELO selo;                               // the frame's proof
  std::array<int, 4> furos = FUROSPADRAO;  // tamegpos, tamegneg, tamfuropos, tamfuroneg
};

// 0. Whether the layout fits pagina (1-bit, at the profile's density): each of the layout's
// cells needs at least two pixels each way, or too few holes find room (and a page marked all
// the same does not read back), at either profile alike. "" when it fits; else why not, in
// English, with what would work.
std::string naocabe(const IMGBIN& pagina, const ESQUEMA& e);

// 1. Whether pagina (a page at the profile's density) already carries a mark of this layout:
// it is read as verify would read it, knowing nothing of what was embedded. A page that
// verifies must not be marked again, or both marks are lost. When it does, achada (if given)
// is what was read: the kind and payload of the mark found.
bool jamarcada(const IMGGRY& pagina, const ESQUEMA& e, RESULTADO* achada = nullptr);

// 2. pagina (1-bit, at the profile's density) with embutido (16-bit header, then the frame or
// the plain bits) marked in the layout with the holes of e; relato gets what marking did. Sets
// the library's profile. Ends the process on a page smaller than the layout: run it in a child.
IMGBIN marcada(const IMGBIN& pagina, const VETORBIT& embutido, const ESQUEMA& e,
               RELATOMARCA* relato = nullptr);

// 3. A marked page (at the profile's density, grey) read back as verify would read a perfect
// scan of it, against embutido; with bitsplanos, plain bits verify when they read back exactly.
// A page is called marked only when this verifies.
// desde: CONTEUDO starts with the page's own dots painted over (a print of a page whose
// rendering needed that is read so too).
RELEITURA releitura(const IMGGRY& pagina, const VETORBIT& embutido, const ESQUEMA& e,
                    bool bitsplanos = false, CONDICIONAMENTO desde = CONDICIONAMENTO::NENHUM);

// 4. Whether the dots of camada show where they were placed: its page alone written with them
// (soltas, opened on pdf's file), then rendered at the grid they were placed on. A
// renderer draws a page from its own content and what that uses, so a content that stops it
// before the dots, or a rendering that ends or is not that grid, does the same to the page in
// the whole file: a page's check needs no other page, and can be made as soon as it is marked.
// Call it in the page's child: a renderer may fall on a page. false with the reason in erro
// when the check could not be made.
// camada gets what its writing adds to the page (CAMADA::pronta), made once here.
bool pontosaparecem(PAGINASSOLTAS& soltas, const PDFAMARCAR& pdf, CAMADA& camada,
                    bool& aparecem, std::string& erro);

// 4a. Why the dots of camada do not show on its written page, as a clause for a message: what
// covers them when it is the annotations drawn over the page (the page written alone without
// them shows its dots: "a form field drawn over the page covers some of them", or an annotation
// such as a comment box or a stamp), else that its content stops renderers before the dots
// (the layer is drawn last, in the page's initial graphics state, so nothing the content clips
// or paints can reach it). anotada: the page has annotations or form fields (links too), which
// signing it as an image (--rasterize) would turn into pixels: no message may suggest it then.
std::string porquenaoaparecem(const PDFAMARCAR& pdf, CAMADA& camada, bool& anotada);

// Where to check that the written dots show: not at all (pages checked one by one as they
// were marked), or on the file written.
enum class CONFERE { NAO, NOESCRITO };

// 5. Writes destino in a child: pdf with each of camadas over its page (camadas[i].pagina),
// at its own profile, encrypted as pdf is (escrevecamadas). Then, with NOESCRITO, renders each
// layer's page of what was written, each in a child of its own at the grid its dots were placed
// on, and lists in ausentes (in order) the indices of the layers whose dots do not all show: a
// content that stops the renderer before them, a rendering that ends or is not that grid.
// false with the reason in erro when nothing was written; ausentes is then empty.
// iddocumento: the written file's document ID, as escrevecamadas takes it.
bool escreveeconfere(const PDFAMARCAR& pdf, const std::vector<CAMADA>& camadas,
                     const std::string& destino, CONFERE conferir, std::vector<size_t>& ausentes,
                     std::string& erro, const std::string& iddocumento = "");
