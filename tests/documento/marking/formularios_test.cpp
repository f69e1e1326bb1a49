// The user's road with forms and reviewed drafts: a page of a Debian manual made into a form
// (text fields with a light-blue background, one about 5 % of the page) and into a reviewed
// draft (a yellow comment box, a highlight, an APPROVED stamp), each signed with no option,
// printed by ghostscript at 600 dpi as a print shows it (annotations printed), scanned through
// printscan and verified. The signed form keeps its fields fillable, and filled after signing
// (every field, its appearance made again) it still verifies. The same pages unsigned never do.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <filesystem>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/estradafeita.h"
#include "pares.h"

namespace {

// The office road: a 600 dpi laser with toner 1, a 300 dpi scan with blur 0.7 and noise 3,
// turned half a degree (the print model sign checks against).
const std::vector<std::string> TIPICA = {"--dpi-doc", "600", "--dpi-scan", "300", "--toner", "1",
                                         "--borrao", "0.7", "--ruido", "3", "--rot", "0.5"};

// What the fields' values are filled with after signing: long enough to fill the large field.
const char PREENCHIDO[] = "Ana Maria Silva de Souza, Rua das Flores 1234, Apt 56, Sao Paulo SP";

// A PDF's form as a viewer offers it: each field's name, type and widget's rectangle, and each
// annotation's subtype and rectangle, in order.
std::vector<std::string> formulario(const std::string& pdf) {
  QPDF q;
  q.processFile(pdf.c_str());
  std::vector<std::string> r;
  for (QPDFFormFieldObjectHelper f : QPDFAcroFormDocumentHelper(q).getFormFields())
    r.push_back("field " + f.getFullyQualifiedName() + " " + f.getFieldType() + " " +
                f.getObjectHandle().getKey("/Rect").unparse());
  for (QPDFPageObjectHelper p : QPDFPageDocumentHelper(q).getAllPages())
    for (QPDFAnnotationObjectHelper a : p.getAnnotations())
      r.push_back("annotation " + a.getSubtype() + " " +
                  a.getObjectHandle().getKey("/Rect").unparse() +
                  (a.getAppearanceStream("/N").isStream() ? " with appearance" : ""));
  return r;
}

class Formularios : public ESTRADATESTE<Formularios> {
 protected:
  static void SetUpTestSuite() {
    d = new DIRTEMP;
    if (!tem("gs")) return falta("gs missing: install the Debian package ghostscript");
    if (!tem("qpdf")) return falta("qpdf missing: install the Debian package qpdf");
    manual = manualem("/usr/share/doc/shared-mime-info");
    if (manual.empty())
      return falta("the shared-mime-info manual is missing: install shared-mime-info");
    std::string porque;
    e = estradafeita("formularios", [](const std::string& pasta) { e = pasta, faz(); }, porque);
    if (e.empty()) return quebra(porque);
  }

  // The road: page 3 of the manual as a form and as a draft, each signed; the signed form
  // filled; those three and the unsigned form printed and scanned.
  static void faz() {
    roda("qpdf --empty --pages '" + manual + "' 3 -- " + em("pagina.pdf"), *d);
    for (const char* k : {"form", "draft"}) {
      const std::string nome = k;
      ASSERT_EQ(executa(programa("anota"), {em("pagina.pdf"), em(nome + ".pdf"), "--" + nome})
                    .status,
                0);
      const SAIDA s = doc({"sign", em(nome + ".pdf"), em(nome + "-s.pdf"), "--number", "4242"});
      escrevearquivo(em(nome + ".sign"), std::to_string(s.status) + "\n" + s.out + s.err);
      ASSERT_EQ(s.status, 0) << s.out << s.err;
    }
    ASSERT_EQ(executa(programa("anota"),
                      {em("form-s.pdf"), em("form-s-filled.pdf"), "--fill", PREENCHIDO})
                  .status,
              0);
    for (const char* k : {"form-s", "draft-s", "form-s-filled", "form"}) imprime(k);
    if (!::testing::Test::HasFailure()) escrevearquivo(em("pronta.json"), "{}");
  }
  // The PDF nome.pdf printed as ghostscript prints it (annotations drawn as printed) at 600 dpi,
  // scanned the typical way into nome.png.
  static void imprime(const std::string& nome) {
    const std::string pgm = *d / "gs.pgm";
    roda("gs -q -dSAFER -dBATCH -dNOPAUSE -dPrinted -sDEVICE=pgmraw -r600 -sOutputFile=" + pgm +
             " " + em(nome + ".pdf"),
         *d);
    std::vector<std::string> a = {pgm, em(nome + ".png")};
    a.insert(a.end(), TIPICA.begin(), TIPICA.end());
    const SAIDA s = executa(programa("printscan"), a);
    ASSERT_EQ(s.status, 0) << s.err;
    std::filesystem::remove(pgm);
  }

  static std::string manual;
};
std::string Formularios::manual;

// Signed with no option, printed with its fields, comment box and stamp, scanned: it verifies.
TEST_F(Formularios, AssinadosImpressosVerificados) {
  for (const char* k : {"form-s", "draft-s", "form-s-filled"}) {
    SCOPED_TRACE(k);
    const SAIDA v = doc({"verify", em(std::string(k) + ".png")});
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_NE(v.out.find(": verified ("), std::string::npos) << v.out << v.err;
    EXPECT_NE(v.out.find("number: 4242"), std::string::npos) << v.out;
  }
  // The form as it was, printed the same way, carries no mark.
  const SAIDA v = doc({"verify", em("form.png")});
  EXPECT_EQ(v.out.find(": verified ("), std::string::npos) << v.out;
}

// Each page was marked (no page refused, nothing advised), and the signed form offers the same
// fields and annotations, with their appearances, as the form it was made from.
TEST_F(Formularios, CamposContinuamPreenchiveis) {
  for (const char* k : {"form", "draft"}) {
    const std::string s = learquivo(em(std::string(k) + ".sign"));
    EXPECT_EQ(s.rfind("0\npage 1: marked, ", 0), 0u) << s;
  }
  const std::vector<std::string> antes = formulario(em("form.pdf"));
  ASSERT_EQ(antes.size(), 4u);  // two fields, each a widget annotation
  EXPECT_EQ(formulario(em("form-s.pdf")), antes);
  EXPECT_EQ(formulario(em("draft-s.pdf")), formulario(em("draft.pdf")));
  // Filled after signing: the values are there.
  QPDF q;
  q.processFile(em("form-s-filled.pdf").c_str());
  for (QPDFFormFieldObjectHelper f : QPDFAcroFormDocumentHelper(q).getFormFields())
    EXPECT_EQ(f.getValueAsString(), PREENCHIDO);
}

}  // namespace
