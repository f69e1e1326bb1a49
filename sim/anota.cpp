// Test equipment: a real page made into a form or a reviewed draft, as users bring them to sign.
//   anota IN OUT --form        page 1 of IN gets an interactive form: two text fields with a
//                              light-blue background (one about 5 % of the page), their
//                              appearance streams made as form software makes them
//   anota IN OUT --draft       page 1 of IN gets a reviewer's marks: a 180 x 40 pt comment box
//                              with a yellow fill, a highlight, an APPROVED stamp with no fill
//   anota IN OUT --fill TEXT   every text field of IN gets TEXT as its value and its
//                              appearance made again from it (as a viewer does when it is
//                              filled and saved)
// Everything is placed in proportion to page 1's media box, and printed (the Print flag set).
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const HELV =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

struct CAIXA {
  double x0, y0, x1, y1;
  double w() const { return x1 - x0; }
  double h() const { return y1 - y0; }
  std::string rect() const {
    return "[" + num(x0) + " " + num(y0) + " " + num(x1) + " " + num(y1) + "]";
  }
};

// An appearance stream of the box's size drawing conteudo, with Helvetica as /Helv and a
// multiply blend as /GSM.
QPDFObjectHandle aparencia(QPDF& q, const CAIXA& c, const std::string& conteudo) {
  QPDFObjectHandle s = q.newStream(conteudo);
  s.replaceDict(QPDFObjectHandle::parse(
      "<< /Type /XObject /Subtype /Form /BBox [0 0 " + num(c.w()) + " " + num(c.h()) +
      "] /Resources << /Font << /Helv " + HELV +
      " >> /ExtGState << /GSM << /BM /Multiply >> >> >> >>"));
  return s;
}

QPDFObjectHandle anotacao(QPDF& q, QPDFObjectHandle pagina, const std::string& dic,
                          const CAIXA& c, const std::string& desenho) {
  QPDFObjectHandle a = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Annot " + dic + " /Rect " + c.rect() + " /F 4 >>"));
  a.replaceKey("/P", pagina);
  a.replaceKey("/AP", QPDFObjectHandle::newDictionary());
  a.getKey("/AP").replaceKey("/N", aparencia(q, c, desenho));
  QPDFObjectHandle annots = pagina.getKey("/Annots");
  if (!annots.isArray()) {
    annots = QPDFObjectHandle::newArray();
    pagina.replaceKey("/Annots", annots);
  }
  annots.appendItem(a);
  return a;
}

void formulario(QPDF& q, QPDFObjectHandle pagina, const CAIXA& m) {
  const double w = m.w(), h = m.h();
  // The large field: 0.76 of the width by 0.075 of the height, about 5.7 % of the page.
  const CAIXA campos[] = {{m.x0 + 0.12 * w, m.y0 + 0.12 * h, m.x0 + 0.88 * w, m.y0 + 0.195 * h},
                          {m.x0 + 0.12 * w, m.y0 + 0.22 * h, m.x0 + 0.45 * w, m.y0 + 0.25 * h}};
  QPDFObjectHandle lista = QPDFObjectHandle::newArray();
  int n = 0;
  for (const CAIXA& c : campos) {
    const std::string fundo = "0.8 0.9 1 rg 0 0 " + num(c.w()) + " " + num(c.h()) + " re f\n";
    QPDFObjectHandle f = anotacao(
        q, pagina,
        "/Subtype /Widget /FT /Tx /T (field" + std::to_string(++n) +
            ") /DA (/Helv 12 Tf 0 g) /MK << /BG [0.8 0.9 1] >>",
        c, fundo + "/Tx BMC\nEMC\n");
    lista.appendItem(f);
  }
  QPDFObjectHandle af = QPDFObjectHandle::parse(std::string("<< /DA (/Helv 0 Tf 0 g) /DR << "
                                                            "/Font << /Helv ") +
                                                HELV + " >> >> >>");
  af.replaceKey("/Fields", lista);
  q.getRoot().replaceKey("/AcroForm", q.makeIndirectObject(af));
}

void rascunho(QPDF& q, QPDFObjectHandle pagina, const CAIXA& m) {
  const double w = m.w(), h = m.h();
  const CAIXA caixa{m.x0 + 0.16 * w, m.y0 + 0.70 * h, m.x0 + 0.16 * w + 180, m.y0 + 0.70 * h + 40};
  anotacao(q, pagina, "/Subtype /FreeText /Contents (Check this figure) /DA (/Helv 10 Tf 0 g)",
           caixa,
           "1 1 0 rg 0 0 180 40 re f 0 g BT /Helv 10 Tf 6 16 Td (Check this figure) Tj ET\n");
  const CAIXA marca{m.x0 + 0.12 * w, m.y0 + 0.50 * h, m.x0 + 0.70 * w, m.y0 + 0.50 * h + 12};
  QPDFObjectHandle hl = anotacao(
      q, pagina, "/Subtype /Highlight /C [1 1 0]", marca,
      "/GSM gs 1 1 0 rg 0 0 " + num(marca.w()) + " " + num(marca.h()) + " re f\n");
  hl.replaceKey("/QuadPoints",
                QPDFObjectHandle::parse("[" + num(marca.x0) + " " + num(marca.y1) + " " +
                                        num(marca.x1) + " " + num(marca.y1) + " " +
                                        num(marca.x0) + " " + num(marca.y0) + " " +
                                        num(marca.x1) + " " + num(marca.y0) + "]"));
  const CAIXA selo{m.x0 + 0.55 * w, m.y0 + 0.80 * h, m.x0 + 0.55 * w + 170, m.y0 + 0.80 * h + 50};
  anotacao(q, pagina, "/Subtype /Stamp /Name /Approved", selo,
           "0.8 0 0 RG 3 w 2 2 166 46 re S BT /Helv 26 Tf 0.8 0 0 rg 12 15 Td (APPROVED) Tj ET\n");
}

void preenche(QPDF& q, const std::string& texto) {
  QPDFAcroFormDocumentHelper af(q);
  for (QPDFFormFieldObjectHelper f : af.getFormFields())
    if (f.getFieldType() == "/Tx") f.setV(texto, false);
  q.getRoot().getKey("/AcroForm").replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
  af.generateAppearancesIfNeeded();
}

}  // namespace

int main(int argc, char** argv) {
  const bool fill = argc == 5 && std::strcmp(argv[3], "--fill") == 0;
  if (!fill && (argc != 4 || (std::strcmp(argv[3], "--form") && std::strcmp(argv[3], "--draft")))) {
    std::fprintf(stderr, "usage: anota IN OUT --form | --draft | --fill TEXT\n");
    return 2;
  }
  try {
    QPDF q;
    q.processFile(argv[1]);
    if (fill) {
      preenche(q, argv[4]);
    } else {
      QPDFPageObjectHelper p = QPDFPageDocumentHelper(q).getAllPages().at(0);
      const QPDFObjectHandle::Rectangle r = p.getMediaBox().getArrayAsRectangle();
      const CAIXA m{r.llx, r.lly, r.urx, r.ury};
      if (std::strcmp(argv[3], "--form") == 0) formulario(q, p.getObjectHandle(), m);
      else rascunho(q, p.getObjectHandle(), m);
    }
    QPDFWriter w(q, argv[2]);
    w.write();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "anota: %s\n", e.what());
    return 1;
  }
  return 0;
}
