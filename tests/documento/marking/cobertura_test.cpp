// Marks that live with annotations: what a page's annotations cover is sealed on the page
// marking sees, at the pixels a renderer draws them on whatever the page's turn; which
// annotations count; dots that an annotation still hides are refused with the truth (what
// covers them, and no advice to turn the page's fields into pixels); a page with a form field
// and a comment box is signed with no option, its fields kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

#include "apoio.h"
#include "files/renderizada.h"
#include "imagens_teste.h"
#include "io/pdf.h"
#include "marking/cobertura.h"
#include "marking/marcacao.h"
#include "pares.h"

namespace {

// A generated page (200 dpi, US letter) as a PDF: base.pdf.
void geradocumento(const DIRTEMP& d) {
  const std::string bmp = d / "g.bmp";
  ASSERT_EQ(executa(programa("geradoc"), {bmp, "200", "31"}).status, 0);
  imppdf(lido<IMGBIN>(bmp), (d / "base.pdf").c_str(), 200);
}

// base.pdf with its page turned by giro and the annotations given (dictionaries, each drawing
// its appearance desenho over its /Rect), as nome.
void anota(const DIRTEMP& d, const std::string& nome, int giro,
           const std::vector<std::pair<std::string, std::string>>& anotacoes) {
  QPDF q;
  q.processFile((d / "base.pdf").c_str());
  QPDFObjectHandle p = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle();
  if (giro) p.replaceKey("/Rotate", QPDFObjectHandle::newInteger(giro));
  QPDFObjectHandle lista = QPDFObjectHandle::newArray(), campos = QPDFObjectHandle::newArray();
  for (const auto& [dic, desenho] : anotacoes) {
    QPDFObjectHandle a = q.makeIndirectObject(QPDFObjectHandle::parse(dic));
    if (!desenho.empty()) {
      QPDFObjectHandle r = a.getKey("/Rect");
      const double w = r.getArrayItem(2).getNumericValue() - r.getArrayItem(0).getNumericValue();
      const double h = r.getArrayItem(3).getNumericValue() - r.getArrayItem(1).getNumericValue();
      QPDFObjectHandle s = q.newStream(desenho);
      s.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 " +
                                            std::to_string(w) + " " + std::to_string(h) + "] >>"));
      a.replaceKey("/AP", QPDFObjectHandle::newDictionary());
      a.getKey("/AP").replaceKey("/N", s);
    }
    a.replaceKey("/P", p);
    lista.appendItem(a);
    if (a.getKey("/Subtype").isNameAndEquals("/Widget")) campos.appendItem(a);
  }
  p.replaceKey("/Annots", lista);
  if (campos.getArrayNItems() > 0) {
    QPDFObjectHandle af = QPDFObjectHandle::newDictionary();
    af.replaceKey("/Fields", campos);
    q.getRoot().replaceKey("/AcroForm", q.makeIndirectObject(af));
  }
  // The writer keeps the name's pointer until it writes: the string must outlive it.
  const std::string saida = d / nome;
  QPDFWriter w(q, saida.c_str());
  w.write();
}

// An opaque black box over /Rect [100 150 260 200]: 160 x 50 user units.
const char CAIXA[] = "<< /Type /Annot /Subtype /Square /Rect [100 150 260 200] /F 4 >>";
const char PRETA[] = "0 g 0 0 160 50 re f";

struct EXTREMOS {
  int l0 = 1 << 30, c0 = 1 << 30, l1 = -1, c1 = -1;
  void inclui(int l, int c) {
    l0 = std::min(l0, l), c0 = std::min(c0, c), l1 = std::max(l1, l), c1 = std::max(c1, c);
  }
};

// Whatever the page's turn, the pixels the annotation is drawn on are sealed, and little more:
// the sealed rectangle is the drawn one with at most two pixels more each way.
TEST(Cobertura, SeladoOndeARenderizacaoDesenhaAAnotacao) {
  DIRTEMP d;
  geradocumento(d);
  for (int giro : {0, 90, 180, 270}) {
    SCOPED_TRACE(giro);
    anota(d, "sem.pdf", giro, {});
    anota(d, "com.pdf", giro, {{CAIXA, PRETA}});
    PDFAMARCAR pdf = abreparamarcar(QUEMMARCA::ASSINAR, "com.pdf", d / "com.pdf", "", false);
    ASSERT_EQ(pdf.anotacoes.size(), 1u);
    ASSERT_EQ(pdf.anotacoes[0].zonas.size(), 1u);
    IMGGRY sem, com;
    renderizanagrade(sem, d / "sem.pdf", 0, pdf.vistas[0], 200);
    renderizanagrade(com, d / "com.pdf", 0, pdf.vistas[0], 200);
    ASSERT_TRUE(sem.nl() == com.nl() && sem.nc() == com.nc());
    EXTREMOS desenhada, selada;
    for (int l = 0; l < com.nl(); l++)
      for (int c = 0; c < com.nc(); c++)
        if (com.lin[l][c] != sem.lin[l][c]) desenhada.inclui(l, c);
    IMGBIN branca(com.nl(), com.nc(), true);
    selazonas(branca, pdf.anotacoes[0].zonas, pdf.vistas[0], 200);
    for (int l = 0; l < branca.nl(); l++)
      for (int c = 0; c < branca.nc(); c++)
        if (!branca.pega(l, c)) selada.inclui(l, c);
    ASSERT_GE(desenhada.l1, 0);
    EXPECT_LE(selada.l0, desenhada.l0);
    EXPECT_LE(selada.c0, desenhada.c0);
    EXPECT_GE(selada.l1, desenhada.l1);
    EXPECT_GE(selada.c1, desenhada.c1);
    EXPECT_GE(selada.l0, desenhada.l0 - 2);
    EXPECT_GE(selada.c0, desenhada.c0 - 2);
    EXPECT_LE(selada.l1, desenhada.l1 + 2);
    EXPECT_LE(selada.c1, desenhada.c1 + 2);
    // 160 x 50 user units at 200 dpi, turned a quarter or not.
    const int alto = desenhada.l1 - desenhada.l0 + 1, largo = desenhada.c1 - desenhada.c0 + 1;
    EXPECT_NEAR(giro % 180 ? alto : largo, 160 * 200 / 72, 2);
    EXPECT_NEAR(giro % 180 ? largo : alto, 50 * 200 / 72, 2);
  }
}

// The annotations a viewer or a print draws cover their rectangle; hidden ones, ones shown
// nowhere, pop-ups and links with no appearance do not.
TEST(Cobertura, QuaisAnotacoesCobrem) {
  DIRTEMP d;
  geradocumento(d);
  struct CASO {
    const char* dic;
    bool cobre;
  };
  const CASO casos[] = {
      {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /Rect [10 10 90 30] /F 4 >>", true},
      {"<< /Type /Annot /Subtype /FreeText /Rect [10 10 90 30] >>", true},
      {"<< /Type /Annot /Subtype /Stamp /Rect [10 10 90 30] /F 4 >>", true},
      {"<< /Type /Annot /Subtype /Highlight /Rect [10 10 90 30] /F 4 >>", true},
      {"<< /Type /Annot /Subtype /Stamp /Rect [10 10 90 30] /F 36 >>", true},  // printed only
      {"<< /Type /Annot /Subtype /Stamp /Rect [10 10 90 30] /F 6 >>", false},  // hidden
      {"<< /Type /Annot /Subtype /Stamp /Rect [10 10 90 30] /F 32 >>", false},  // shown nowhere
      {"<< /Type /Annot /Subtype /Popup /Rect [10 10 90 30] >>", false},
      {"<< /Type /Annot /Subtype /Link /Rect [10 10 90 30] /Border [0 0 1] >>", false},
      {"<< /Type /Annot /Subtype /Link /Rect [10 10 90 30] /AP << /N << >> >> >>", true},
      {"<< /Type /Annot /Subtype /Stamp /Rect [10 10 90] >>", false},  // no rectangle
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.dic);
    anota(d, "a.pdf", 0, {{c.dic, ""}});
    const PDFAMARCAR pdf = abreparamarcar(QUEMMARCA::ASSINAR, "a.pdf", d / "a.pdf", "", false);
    ASSERT_EQ(pdf.anotacoes.size(), 1u);
    EXPECT_EQ(pdf.anotacoes[0].zonas.size(), c.cobre ? 1u : 0u);
    // Every annotation counts as one the page has, a field or another.
    const bool campo = std::string(c.dic).find("/Widget") != std::string::npos;
    EXPECT_EQ(pdf.anotacoes[0].campos, campo);
    EXPECT_EQ(pdf.anotacoes[0].outras, !campo);
  }
}

// A page whose content stops the renderer before its dots, with a link on it: the reason stays
// the content, and signing it as an image, which would flatten the link, is not advised.
TEST(Cobertura, ConteudoQueParaComAnotacaoSemRasterizar) {
  DIRTEMP d;
  geradocumento(d);
  anota(d, "a.pdf", 0, {{"<< /Type /Annot /Subtype /Link /Rect [10 10 90 30] >>", ""}});
  {
    QPDF q;
    q.processFile((d / "a.pdf").c_str());
    QPDFPageDocumentHelper(q).getAllPages()[0].addPageContents(q.newStream("1 2 3 re f"), false);
    const std::string b = d / "b.pdf";
    QPDFWriter w(q, b.c_str());
    w.write();
  }
  const SAIDA s = doc({"sign", d / "b.pdf", d / "m.pdf", "--number", "9"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.out.find("page 1: refused: the dots do not show on the written page (its content "
                       "stops renderers before they are drawn): leave it out with --pages\n"),
            std::string::npos)
      << s.out;
  EXPECT_EQ(s.out.find("--rasterize"), std::string::npos) << s.out;
}

// Dots put under annotations by hand (as holes would have gone before they were sealed): the
// check that they show fails, and the reason names what covers them; a page with fields or
// comments is never told to be signed as an image.
TEST(Cobertura, PontosCobertosDizemOQueOsCobre) {
  DIRTEMP d;
  geradocumento(d);
  const std::string branca = "1 g 0 0 160 50 re f";
  struct CASO {
    std::vector<std::pair<std::string, std::string>> anotacoes;
    std::string motivo;
  };
  const CASO casos[] = {
      {{{CAIXA, branca}}, "an annotation drawn over the page (a comment box, a stamp, a "
                          "highlight) covers some of them"},
      {{{"<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /Rect [100 150 260 200] /F 4 >>",
         branca}},
       "a form field drawn over the page covers some of them"},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.motivo);
    anota(d, "a.pdf", 0, k.anotacoes);
    PDFAMARCAR pdf = abreparamarcar(QUEMMARCA::ASSINAR, "a.pdf", d / "a.pdf", "", false);
    renderizavel(QUEMMARCA::ASSINAR, "a.pdf", pdf);
    IMGGRY cinza;
    renderizanagrade(cinza, pdf.renderizada, 0, pdf.vistas[0], 200);
    const IMGBIN pagina = docdacamada(cinza);
    // A black dot every 20 pixels where the page is paper, under the box too.
    IMGBIN feita = pagina;
    for (int l = 10; l + 1 < pagina.nl(); l += 20)
      for (int c = 10; c + 1 < pagina.nc(); c += 20)
        if (pagina.pega(l, c) && pagina.pega(l + 1, c + 1))
          for (int y : {l, l + 1})
            for (int x : {c, c + 1}) feita.poe(y, x, false);
    CAMADA camada = camadade(0, 200, pagina, feita);
    PAGINASSOLTAS soltas(pdf.arquivo, pdf.senha);
    bool aparecem = true;
    std::string erro;
    ASSERT_TRUE(pontosaparecem(soltas, pdf, camada, aparecem, erro)) << erro;
    EXPECT_FALSE(aparecem);
    bool anotada = false;
    EXPECT_EQ(porquenaoaparecem(pdf, camada, anotada), k.motivo);
    EXPECT_TRUE(anotada);
    // Sealed, the same page is marked around the box, and its dots show.
    const SAIDA s = doc({"sign", d / "a.pdf", d / "m.pdf", "--number", "9"});
    EXPECT_EQ(s.status, 0) << s.out << s.err;
    const SAIDA v = doc({"verify", d / "m.pdf"});
    EXPECT_EQ(v.out, d / "m.pdf" + ", page 1: verified (0 corrected), number: 9\n") << v.err;
    // And issue's copy of it, whose pages are sealed the same way.
    std::filesystem::remove_all(d / "out");
    std::filesystem::remove(d / "l.sqlite");
    std::filesystem::remove(d / "l.sqlite.key");
    std::filesystem::create_directory(d / "out");
    escrevearquivo(d / "to.csv", "name\nAna\n");
    const SAIDA i = doc({"issue", d / "a.pdf", "--to", d / "to.csv", "--out", d / "out",
                         "--ledger", d / "l.sqlite", "--json"});
    ASSERT_EQ(i.status, 0) << i.out << i.err;
    const std::vector<std::string> copias = linhas(i.out);
    ASSERT_FALSE(copias.empty());
    const std::string copia = nlohmann::json::parse(copias[0])["file"];
    const SAIDA c = doc({"verify", copia, "--ledger", d / "l.sqlite"});
    EXPECT_NE(c.out.find(": verified ("), std::string::npos) << c.out << c.err;
  }
}

}  // namespace
