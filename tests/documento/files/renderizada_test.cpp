// A page rendered on its dots' grid: the profile's pixels per inch of the sheet, whatever user
// unit the page declares. A page of 36 x 72 units of 2 / 72 inch is a 1 x 2 inch sheet: at
// 100 dpi, 100 x 200 pixels, its left half black; rendered at 100 pixels per 72 units it would
// be half that.
#include "files/renderizada.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

#include "apoio.h"

namespace {

// A one-page PDF of w x h user units of unidade / 72 inch, its left half filled black.
void umapagina(const std::string& nome, double w, double h, double unidade) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle pagina = QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 " + std::to_string(w) + " " + std::to_string(h) +
      "] /UserUnit " + std::to_string(unidade) + " /Resources << >> >>");
  pagina.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                     &pdf, "0 0 0 rg 0 0 " + std::to_string(w / 2) + " " +
                                               std::to_string(h) + " re f"));
  QPDFPageDocumentHelper(pdf).addPage(pdf.makeIndirectObject(pagina), false);
  QPDFWriter e(pdf, nome.c_str());
  e.write();
}

TEST(Renderizada, NaGradeDoPerfil) {
  DIRTEMP d;
  const struct {
    double w, h, unidade;
    int dpi, nl, nc;
  } casos[] = {
      {72, 144, 1, 100, 200, 100},
      {36, 72, 2, 100, 200, 100},
      {36, 72, 2, 200, 400, 200},
      {144, 288, 0.5, 200, 400, 200},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.unidade) + " at " + std::to_string(c.dpi));
    const std::string nome = d / "p.pdf";
    umapagina(nome, c.w, c.h, c.unidade);
    const PDFABERTO aberto = abrepdf(nome, "");
    ASSERT_EQ(aberto.vistas.size(), 1u);
    IMGGRY g;
    renderizanagrade(g, nome, 0, aberto.vistas[0], c.dpi);
    EXPECT_EQ(g.nl(), c.nl);
    ASSERT_EQ(g.nc(), c.nc);
    EXPECT_LT(g.lin[c.nl / 2][c.nc / 4], 64);       // the black half
    EXPECT_GT(g.lin[c.nl / 2][3 * c.nc / 4], 192);  // the white one
  }
}

}  // namespace
