// A PDF's structure through qpdf: its pages as renderers show them, whether it is encrypted or
// digitally signed, and a rewrite of it (decrypted, damage recovered) for a renderer. The layer
// of dots (marking/camada.h) is added on top of these.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

class QPDF;
class QPDFPageObjectHelper;

// A page as renderers show it: its crop box (clipped to the media box) in user space, turned
// clockwise by giro (0, 90, 180 or 270) and scaled by unidade (/UserUnit: user units of
// unidade / 72 inch).
struct VISTA {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int giro = 0;
  double unidade = 1;
  int objeto = 0, geracao = 0;  // the page's object in the file: to find it without the others
};

// The shown page's frame S (from its top-left corner, x right, y down, user units) in user space:
// u = A S + t, A = [a[0] a[1]; a[2] a[3]], a quarter turn per 90 degrees of /Rotate. A is its
// own inverse: S = A (u - t).
void eixosdavista(const VISTA& v, double a[4], double t[2]);

// A rectangle of a page as shown, in its frame S (user units from the top-left corner).
struct ZONA {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A page's annotations. Renderers draw annotations (form fields, comment boxes, stamps,
// highlights, notes) over the page's content, so anything the content draws there may not show:
// zonas is what they cover, each annotation a viewer or a print draws taken whole, its /Rect in
// the page's frame: all but hidden ones, those shown neither on screen nor on paper, pop-ups
// (drawn by viewers in a window of their own) and links without an appearance (renderers draw
// at most their border, which is in every rendering of the page).
struct ANOTACOES {
  std::vector<ZONA> zonas;
  bool campos = false;  // it has form fields (widgets)
  bool outras = false;  // it has other annotations, links and pop-ups among them
};
ANOTACOES anotacoesde(QPDFPageObjectHelper p, const VISTA& v);

// An encrypted PDF that the password given (or none) does not open.
struct SENHAERRADA : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a PDF holds that signing must know. Throws SENHAERRADA, or another std::exception when
// qpdf cannot read it.
struct PDFABERTO {
  std::vector<VISTA> vistas;  // one per page
  bool cifrado = false;
  bool assinado = false;  // a signature field with a value: rewriting the file breaks it
  // Its owner forbids changing it, and the password given is not the owner's: the permission to
  // modify the document's content (P bit 4, which adding dots to its pages needs) is withheld.
  // The other modify bits (annotations, form filling, assembly) do not cover a page's content.
  bool vedado = false;
  std::vector<ANOTACOES> anotacoes;  // one per page
};
PDFABERTO abrepdf(const std::string& nome, const std::string& senha);

// The first half of a PDF's document ID, in hex; "" when it has none or does not open. Called
// in a child: the structure library reads what the file claims.
std::string iddodocumento(const std::string& nome);

// Writes saida: entrada opened with senha and written without encryption, for a renderer that
// is not given the password (qpdf also recovers damaged cross-references on the way). Throws
// std::exception on failure.
void decifra(const std::string& entrada, const std::string& senha, const std::string& saida);

// qpdf's writer ignores a failed last flush (a full disk leaves a short or empty file): the
// output is opened here, handed to the writer, then flushed to the disk and closed, each step
// checked. Both throw std::runtime_error ("the disk is full (no space left on device)").
// duravel false: a file read once and thrown away is not waited onto the disk.
std::FILE* abresaidapdf(const std::string& saida);
void fechasaidapdf(std::FILE* f, bool duravel = true);

// For the layer's writer: a QPDF opened as abrepdf opens one (SENHAERRADA for a password that
// does not open it), and a page's view.
void abreqpdf(QPDF& pdf, const std::string& nome, const std::string& senha);
VISTA vistade(QPDFPageObjectHelper p);
