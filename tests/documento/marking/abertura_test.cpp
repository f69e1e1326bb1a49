// A PDF that cannot be marked stops sign and issue before any work, with one line in each
// command's own words: encrypted, the wrong password, changes forbidden by its owner,
// unreadable, digitally signed, no copy to render from. Nothing is written, and the ledger is
// not touched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/pdfassinado.h"
#include "imagens_teste.h"
#include "io/pdf.h"
#include "pares.h"

namespace {

// Runs with TMPDIR set to tmpdir ("" leaves it as it is): a folder that does not exist leaves
// no room for the private copy the pages are rendered from.
SAIDA doccomtmp(const std::vector<std::string>& args, const std::string& tmpdir) {
  if (tmpdir.empty()) return doc(args);
  const char* antes = std::getenv("TMPDIR");
  const std::string guardado = antes ? antes : "";
  setenv("TMPDIR", tmpdir.c_str(), 1);
  SAIDA s = doc(args);
  if (antes)
    setenv("TMPDIR", guardado.c_str(), 1);
  else
    unsetenv("TMPDIR");
  return s;
}

// A one-page PDF of a generated page, as a scanner would write it.
void geradocumento(const DIRTEMP& d, const std::string& nome) {
  const std::string bmp = d / "g.bmp";
  ASSERT_EQ(executa(programa("geradoc"), {bmp, "200", "9"}).status, 0);
  imppdf(lido<IMGBIN>(bmp), (d / nome).c_str(), 200);
}

// The document with a filled signature field on its page.
void assinado(const DIRTEMP& d, const std::string& de, const std::string& para) {
  const std::string entrada = d / de, saida = d / para;
  QPDF pdf;
  pdf.processFile(entrada.c_str());
  assina(QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle());
  QPDFWriter w(pdf, saida.c_str());
  w.write();
}

TEST(Abertura, CadaRecusaNasPalavrasDeCadaComando) {
  EXIGE("qpdf", "qpdf");
  DIRTEMP d;
  geradocumento(d, "doc.pdf");
  roda("qpdf --encrypt user owner 256 -- doc.pdf cifrado.pdf", d);
  // Its owner forbids changes: opened without a password, and with the user's.
  roda("qpdf --encrypt '' owner 256 --modify=none -- doc.pdf vedado.pdf", d);
  roda("qpdf --encrypt user owner 256 --modify=form -- doc.pdf vedadocomsenha.pdf", d);
  assinado(d, "doc.pdf", "assinado.pdf");
  escrevearquivo(d / "ruim.pdf", "%PDF-1.4\nnot really a pdf\n");
  // A comment after its end that claims more objects than a file of its size can hold: the
  // renderer refuses it, qpdf reads it, so its pages are rendered from a copy qpdf rewrites.
  escrevearquivo(d / "enorme.pdf", learquivo(d / "doc.pdf") + "% /Size 99999999999\n");
  escrevearquivo(d / "to.csv", "name\nAna\n");
  mkdir((d / "out").c_str(), 0755);
  const std::string semtmp = d / "nenhuma";
  struct CASO {
    const char* arquivo;
    std::vector<std::string> extra;  // sign's options
    std::string tmpdir;
    std::string assinar, emitir;     // each command's line after "morvia-doc: FILE"; "" for
                                     // a case the command cannot meet
  };
  const CASO casos[] = {
      {"cifrado.pdf", {}, "",
       ": the PDF is encrypted: give its password with --password\n",
       ": the PDF is encrypted: issue copies of the decrypted one\n"},
      {"cifrado.pdf", {"--password", "nope"}, "",
       ": the PDF is encrypted: the password given does not open it\n", ""},
      {"assinado.pdf", {}, "",
       ": the PDF is digitally signed, and adding the mark would break its signature: sign the "
       "unsigned original, or give --force\n",
       ": the PDF is digitally signed, and the marks would break its signature: issue copies of "
       "the unsigned original\n"},
      {"vedado.pdf", {}, "",
       ": the PDF's owner forbids changing it (its permissions withhold modifying the content): "
       "give the owner password with --password, and the signed copy keeps the same encryption "
       "and permissions\n",
       ": the PDF's owner forbids changing it (its permissions withhold modifying the content): "
       "issue copies of one decrypted with the owner password (qpdf --decrypt --password=OWNER "
       "IN OUT)\n"},
      {"vedadocomsenha.pdf", {"--password", "user"}, "",
       ": the PDF's owner forbids changing it (its permissions withhold modifying the content): "
       "give the owner password with --password, and the signed copy keeps the same encryption "
       "and permissions\n",
       ""},
      {"ruim.pdf", {}, "", ": not a PDF that can be read: ", ": not a PDF that can be read: "},
      {"cifrado.pdf", {"--password", "user"}, semtmp,
       ": cannot decrypt: cannot make a temporary file: ", ""},
      {"enorme.pdf", {}, semtmp, ": cannot be rewritten: cannot make a temporary file: ",
       ": cannot be rewritten: cannot make a temporary file: "},
  };
  const std::set<std::string> antes = conteudo(d.dir());
  for (const CASO& c : casos) {
    SCOPED_TRACE(std::string(c.arquivo) + " " + ::testing::PrintToString(c.extra));
    const std::string entrada = d / c.arquivo;
    std::vector<std::string> a = {"sign", entrada, d / "m.pdf", "--number", "5"};
    a.insert(a.end(), c.extra.begin(), c.extra.end());
    std::vector<SAIDA> saidas = {doccomtmp(a, c.tmpdir)};
    std::vector<std::string> esperado = {c.assinar};
    if (!c.emitir.empty()) {
      saidas.push_back(doccomtmp({"issue", entrada, "--to", d / "to.csv", "--out", d / "out",
                                  "--ledger", d / "l.sqlite"},
                                 c.tmpdir));
      esperado.push_back(c.emitir);
    }
    for (size_t k = 0; k < saidas.size(); k++) {
      const SAIDA& s = saidas[k];
      const std::string linha = "morvia-doc: " + entrada + esperado[k];
      EXPECT_EQ(s.status, 1);
      EXPECT_EQ(s.out, "");
      // A full line is matched whole; one that ends in qpdf's or the system's words, by its
      // start, and it is one line.
      if (linha.back() == '\n') {
        EXPECT_EQ(s.err, linha);
      } else {
        EXPECT_EQ(s.err.rfind(linha, 0), 0u) << s.err;
        EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
      }
    }
    // Both commands say the same of a file neither can read.
    if (saidas.size() == 2 && esperado[0] == esperado[1]) {
      EXPECT_EQ(saidas[0].err, saidas[1].err);
    }
    EXPECT_EQ(conteudo(d.dir()), antes);
    EXPECT_TRUE(conteudo(d / "out").empty());
  }
  // sign --force marks the signed PDF, after a warning that its signature will no longer hold.
  SAIDA s = doc({"sign", d / "assinado.pdf", d / "m.pdf", "--number", "5", "--force"});
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.err, "morvia-doc: warning: " + d / "assinado.pdf" +
                       ": its digital signature will no longer hold\n");
  // The password opens the encrypted one, and with room for the copy the other is marked too.
  EXPECT_EQ(doc({"sign", d / "cifrado.pdf", d / "c.pdf", "--number", "5", "--password", "user"})
                .status,
            0);
  SAIDA t = doc({"sign", d / "enorme.pdf", d / "t.pdf", "--number", "5"});
  EXPECT_EQ(t.status, 0) << t.err;
  SAIDA v = doc({"verify", d / "t.pdf"});
  EXPECT_EQ(v.out, d / "t.pdf" + ", page 1: verified (0 corrected), number: 5\n") << v.err;
}

// Which of the owner's permissions stop a signature: only the one to modify the content (what
// adding dots to a page is). Filling forms, annotating, assembling, printing and extracting are
// other permissions. Given the owner password, the signed copy keeps the encryption and the
// permissions as they were, and reads.
TEST(Abertura, PermissoesDoDono) {
  EXIGE("qpdf", "qpdf");
  DIRTEMP d;
  geradocumento(d, "doc.pdf");
  struct CASO {
    const char* permissoes;
    bool vedado;
  };
  const CASO casos[] = {
      {"--modify=none", true},   {"--modify=form", true}, {"--modify=annotate", true},
      {"--modify=assembly", true}, {"--annotate=n", false}, {"--form=n --assemble=n", false},
      {"--print=none --extract=n", false},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.permissoes);
    roda(std::string("qpdf --encrypt '' owner 256 ") + c.permissoes + " -- doc.pdf p.pdf", d);
    SAIDA s = doc({"sign", d / "p.pdf", d / "m.pdf", "--number", "5"});
    EXPECT_EQ(s.status, c.vedado ? 1 : 0) << s.err;
    EXPECT_EQ(s.err.find("owner forbids") != std::string::npos, c.vedado) << s.err;
    if (!c.vedado) continue;
    s = doc({"sign", d / "p.pdf", d / "m.pdf", "--number", "5", "--password", "owner"});
    ASSERT_EQ(s.status, 0) << s.err;
    QPDF antes, depois;
    antes.processFile((d / "p.pdf").c_str());
    depois.processFile((d / "m.pdf").c_str());
    ASSERT_TRUE(depois.isEncrypted());
    int ra = 0, pa = 0, rd = 0, pd = 0, va = 0, vd = 0;
    QPDF::encryption_method_e a1, a2, a3, b1, b2, b3;
    antes.isEncrypted(ra, pa, va, a1, a2, a3);
    depois.isEncrypted(rd, pd, vd, b1, b2, b3);
    EXPECT_EQ(rd, ra);
    EXPECT_EQ(pd, pa);
    EXPECT_EQ(b1, a1);
    EXPECT_FALSE(depois.allowModifyOther());
    // It still opens without a password (its user password is empty), and only the owner's
    // lets it be signed again.
    const SAIDA v = doc({"verify", d / "m.pdf"});
    EXPECT_EQ(v.out, d / "m.pdf" + ", page 1: verified (0 corrected), number: 5\n") << v.err;
    EXPECT_EQ(doc({"sign", d / "m.pdf", d / "n.pdf", "--number", "6"}).status, 1);
  }
}

}  // namespace
