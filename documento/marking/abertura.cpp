#include "marking/abertura.h"

#include <cstdio>
#include <exception>

#include "files/erroarquivo.h"
#include "files/entradas.h"

namespace {

// What each command says when a PDF cannot be marked, after the file's name, and what it
// allows.
struct FALAS {
  QUEMMARCA quem;
  const char* semsenha;     // encrypted, no password given
  const char* senhaerrada;  // encrypted, the password given does not open it
  const char* assinado;     // digitally signed, and not forced
  const char* vedado;       // its owner's permissions forbid changes, and not opened as owner
  bool forcavel;            // --force marks a signed PDF anyway
  bool decifra;             // an encrypted PDF is rendered from a decrypted copy, never itself
};
// clang-format off
const FALAS TABELA[] = {
    {QUEMMARCA::ASSINAR,
     ": the PDF is encrypted: give its password with --password",
     ": the PDF is encrypted: the password given does not open it",
     ": the PDF is digitally signed, and adding the mark would break its signature: sign the "
     "unsigned original, or give --force",
     ": the PDF's owner forbids changing it (its permissions withhold modifying the content): "
     "give the owner password with --password, and the signed copy keeps the same encryption "
     "and permissions",
     true, true},
    {QUEMMARCA::EMITIR,
     ": the PDF is encrypted: issue copies of the decrypted one",
     ": the PDF is encrypted: issue copies of the decrypted one",
     ": the PDF is digitally signed, and the marks would break its signature: issue copies of the "
     "unsigned original",
     ": the PDF's owner forbids changing it (its permissions withhold modifying the content): "
     "issue copies of one decrypted with the owner password (qpdf --decrypt --password=OWNER IN "
     "OUT)",
     false, false},
};
// clang-format on

const FALAS& falasde(QUEMMARCA quem) {
  for (const FALAS& f : TABELA)
    if (f.quem == quem) return f;
  return TABELA[0];
}

}  // namespace

PDFAMARCAR abreparamarcar(QUEMMARCA quem, const std::string& nome, const std::string& arquivo,
                          const std::string& senha, bool forca) {
  const FALAS& f = falasde(quem);
  PDFABERTO a;
  try {
    a = abrepdf(arquivo, senha);
  } catch (const SENHAERRADA&) {
    throw ERROARQUIVO{nome + (senha.empty() ? f.semsenha : f.senhaerrada)};
  } catch (const std::exception& e) {
    throw ERROARQUIVO{nome + ": not a PDF that can be read: " + e.what()};
  }
  // Before the signature: --force answers that one, never the owner's refusal.
  if (a.vedado) throw ERROARQUIVO{nome + f.vedado};
  if (a.assinado && !(f.forcavel && forca)) throw ERROARQUIVO{nome + f.assinado};
  if (a.assinado)
    std::fprintf(stderr, "morvia-doc: warning: %s: its digital signature will no longer hold\n",
                 nome.c_str());
  PDFAMARCAR p;
  p.arquivo = arquivo;
  p.senha = senha;
  p.vistas = a.vistas;
  p.anotacoes = a.anotacoes;
  p.cifrado = a.cifrado;
  return p;
}

void renderizavel(QUEMMARCA quem, const std::string& nome, PDFAMARCAR& pdf) {
  const bool decifra = falasde(quem).decifra && pdf.cifrado;
  std::string erro;
  pdf.renderizada = pdfrenderizavel(pdf.arquivo, pdf.senha, decifra, erro);
  if (pdf.renderizada.empty())
    throw ERROARQUIVO{nome + (decifra ? ": cannot decrypt: " : ": cannot be rewritten: ") + erro};
}
