// The mark as a layer of dots over a PDF's own pages: everything the document holds is kept
// object for object, and each marked page gets its dots appended to its content, drawn at the
// exact pixels of the rendering they were placed on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/imagens.h"
#include "files/estruturapdf.h"
#include "marking/mascara.h"

// The dots of one page on the grid of its rendering at dpi * unidade pixels per 72 user units:
// pixel (l, c) of the rendering is the square of side 72 / (dpi * unidade) user units at (c, l)
// from the shown page's top-left corner. In each mask false marks a dot pixel. Each page keeps
// the profile it was marked at: pages of one document may be marked at different ones.
struct CAMADA {
  int pagina = 0;  // from 0
  int dpi = 200;     // the profile the dots were placed at
  MASCARA pretos;    // painted black: negative holes
  MASCARA brancos;   // painted white: positive holes
  // What writing the layer adds to its page (the content that closes the page's own and draws
  // the dots, the compressed masks), once made from the page: empty until then.
  std::string pronta;
};

// The two masks of the pixels that marking changed: black where original was white and
// marcada is black, white where original was black and marcada is white; both rendered at dpi.
CAMADA camadade(int pagina, int dpi, const IMGBIN& original, const IMGBIN& marcada);

// A grey rendering of a page as its dots are placed on it, 1-bit: ink (false) where the reader
// takes a dot's surround for dark, grey 128 and below; paper above. The plain threshold (128 and
// above white) took a 50 % grey fill, which renders at 128, for paper and put black dots on it,
// which no read finds (they need a surround of 192 and above); as ink it takes white dots, which
// read.
IMGBIN docdacamada(const IMGGRY& cinza);

// A grey rendering of a page (on the grid doc was thresholded from) with the pixels marking
// changed from doc to feita painted black or white: the page a renderer shows once its layer is
// drawn over it, as verify reads it.
IMGGRY compontos(const IMGGRY& cinza, const IMGBIN& doc, const IMGBIN& feita);

// The dots drawn into an image of the same page at another density: pixel (l, c) of the grid is
// the block of rows [l e, (l + 1) e) and columns [c e, (c + 1) e) of img, e = the image's
// density over the grid's, painted black or white.
void pintapontos(IMGCOR& img, const CAMADA& c, double escala);

// The matrix [a b c d e f] that maps the unit square of an image of nl x nc pixels onto the
// rectangle of the rendering at dpi * v.unidade whose top-left pixel is (l0, c0), in the page's
// user space.
struct MATRIZ {
  double a, b, c, d, e, f;
};
MATRIZ matrizdacamada(const VISTA& v, int l0, int c0, int nl, int nc, double dpi);

// Writes saida: entrada with each page of camadas carrying its dots at its own grid, wrapped so that no state
// the page's content leaves behind can move or colour them, tagged as an artifact. Object
// streams and every other object are kept, and the encryption too when cifra. iddocumento, when
// not empty, becomes the file's document ID (both halves), so that a copy is known by it after
// its dots are removed; an encrypted output keeps its own, which its key is made from. Throws
// std::exception on failure.
void escrevecamadas(const std::string& entrada, const std::string& senha,
                    const std::vector<CAMADA>& camadas, const std::string& saida,
                    bool cifra = true, const std::string& iddocumento = "");

// A PDF opened once to write its pages one at a time, each alone with its dots, to check that
// they show. Opened in the parent before the pages' children fork: each child writes from its
// own copy of what was read, and the file is read from memory (mapped), never through a file
// position the children would share.
class PAGINASSOLTAS {
 public:
  // Throws std::exception when entrada does not open with senha.
  PAGINASSOLTAS(const std::string& entrada, const std::string& senha);
  ~PAGINASSOLTAS();
  PAGINASSOLTAS(const PAGINASSOLTAS&) = delete;
  PAGINASSOLTAS& operator=(const PAGINASSOLTAS&) = delete;

  // Writes saida, in the clear: the page vista tells (found by its object), alone with the dots
  // of c, and all it shows of itself (its content and resources, what it inherits, its
  // annotations, the document's optional content) but nothing that ties it to other pages. A
  // page with form fields, whose look may come from the document's form, or one not found as
  // vista tells, goes in the whole document with those dots alone. Returns the page's index in
  // saida. Throws std::exception on failure.
  // What the layer adds to the page is made here when c has not got it yet (CAMADA::pronta),
  // for the whole document's writer to add as it is.
  // semanotacoes: the page goes alone without its annotations (form fields, comments, stamps),
  // to tell whether they are what covers its dots; -1 when it is not found as vista tells.
  int escreve(const VISTA& vista, CAMADA& c, const std::string& saida, bool semanotacoes = false);

 private:
  struct DADOS;
  std::unique_ptr<DADOS> d_;
};

// Dot pixels of a page's layer (page k of pdf, rendered at dpi as its dots were placed: its
// profile times the page's unit) that the rendering does not show as placed; -1 when the
// rendering is not that grid.
long pontosausentes(const std::string& pdf, int k, double dpi, const CAMADA& c);
