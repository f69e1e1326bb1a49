// Opening a PDF for marking: its pages as renderers show them, and a file they can be rendered
// from. What stops the marking (an encrypted file without its password, a file qpdf cannot
// read, a digital signature the marks would break, no copy to render from) is an ERROARQUIVO in
// the words of the command that opened it: the commands share the checks, each keeps its own
// advice.
#pragma once

#include <string>
#include <vector>

#include "marking/camada.h"

// The commands that mark a PDF, each a row of the table of their wording (abertura.cpp).
enum class QUEMMARCA { ASSINAR, EMITIR };

// A PDF opened for marking.
struct PDFAMARCAR {
  std::string arquivo;        // the file read
  std::string senha;          // what opened it ("" for none)
  std::vector<VISTA> vistas;  // one per page
  std::vector<ANOTACOES> anotacoes;  // one per page
  bool cifrado = false;
  std::string renderizada;    // the file its pages are rendered from (set by renderizavel)
};

// Opens arquivo (nome, as the user gave it, in the messages) with senha. Throws ERROARQUIVO
// when it is encrypted and senha does not open it, when its owner's permissions forbid changing
// its content and senha is not the owner password (files/estruturapdf.h), when qpdf cannot read
// it, or when it is digitally signed: sign given forca marks a signed PDF anyway, after a warning on standard
// error that its signature will no longer hold; issue never does.
PDFAMARCAR abreparamarcar(QUEMMARCA quem, const std::string& nome, const std::string& arquivo,
                          const std::string& senha, bool forca);

// Sets pdf.renderizada: the PDF itself when the renderer opens it, or a private copy that qpdf
// rewrites (decrypted with pdf.senha); sign always decrypts an encrypted PDF to a copy, issue
// tries the renderer on it first. Throws ERROARQUIVO when no copy can be made. Apart from
// abreparamarcar so that a command can check its page list in between, as it always has.
void renderizavel(QUEMMARCA quem, const std::string& nome, PDFAMARCAR& pdf);
