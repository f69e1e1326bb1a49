// Signing keeps the document: real PDFs (text in fonts, colour, an outline and a link, turned
// pages, offset crop boxes, large user units) get their dots as a layer; everything else is
// kept, every changed pixel is a dot, and the page printed and scanned reads back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <nlohmann/json.hpp>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <sstream>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/pdfassinado.h"
#include "documento/linhasjson.h"
#include "imagens_teste.h"
#include "marking/camada.h"
#include "io/tiff.h"
#include "files/paginas.h"
#include "io/leimp.h"
#include "io/pdf.h"
#include "pares.h"

namespace {

// The sample report (two letter pages of text in fonts, with an outline entry, a link and colour
// on page 1), made into a PDF with its fonts embedded.
const std::string PS = std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps";

// The document, with f applied to page 1 through qpdf (a turn, a box, a unit).
void geradocumento(const DIRTEMP& d, const std::function<void(QPDFObjectHandle)>& f) {
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dPDFSETTINGS=/prepress "
       "-sOutputFile=base.pdf " + PS, d);
  // qpdf keeps the names it is given, not copies: they must outlive it.
  const std::string base = d / "base.pdf", nome = d / "doc.pdf";
  QPDF pdf;
  pdf.processFile(base.c_str());
  f(QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle());
  QPDFWriter w(pdf, nome.c_str());
  w.write();
}

QPDFObjectHandle caixa(double x0, double y0, double x1, double y1) {
  std::ostringstream s;
  s << "[" << x0 << " " << y0 << " " << x1 << " " << y1 << "]";
  return QPDFObjectHandle::parse(s.str());
}

struct TIPO {
  const char* nome;
  std::function<void(QPDFObjectHandle)> ajusta;
  double unidade;
};

// The changed pixels between two renderings of one page, in 8-connected dots: how many, and
// the largest side of any.
struct PONTOS {
  int n = 0, maiorlado = 0;
};
PONTOS pontosentre(const IMGGRY& a, const IMGGRY& b) {
  PONTOS r;
  const int nl = a.nl(), nc = a.nc();
  std::vector<char> visto(static_cast<size_t>(nl) * nc, 0);
  const auto difere = [&](int l, int c) { return a.lin[l][c] != b.lin[l][c]; };
  for (int l = 0; l < nl; l++)
    for (int c = 0; c < nc; c++) {
      if (!difere(l, c) || visto[l * nc + c]) continue;
      r.n++;
      int l0 = l, l1 = l, c0 = c, c1 = c;
      std::vector<std::pair<int, int>> pilha = {{l, c}};
      visto[l * nc + c] = 1;
      while (!pilha.empty()) {
        auto [y, x] = pilha.back();
        pilha.pop_back();
        l0 = std::min(l0, y), l1 = std::max(l1, y), c0 = std::min(c0, x), c1 = std::max(c1, x);
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++) {
            const int yy = y + dy, xx = x + dx;
            if (yy < 0 || xx < 0 || yy >= nl || xx >= nc || visto[yy * nc + xx]) continue;
            if (!difere(yy, xx)) continue;
            visto[yy * nc + xx] = 1;
            pilha.push_back({yy, xx});
          }
      }
      r.maiorlado = std::max({r.maiorlado, l1 - l0 + 1, c1 - c0 + 1});
    }
  return r;
}

// What a reader of the document sees besides the page's pixels (objects may be renumbered).
std::string estrutura(const DIRTEMP& d, const std::string& pdf) {
  return saida("pdftotext -layout " + pdf + " - && pdffonts " + pdf + " | cut -c1-80" +
                   " && qpdf --json --json-key=outlines " + pdf +
                   " | grep -c '\"object\"' ; qpdf --json --json-key=pages " + pdf +
                   " | grep -c '\"annotations\"\\|/Link\\|\"label\"' ; pdfinfo " + pdf +
                   " | grep -v 'File size\\|ModDate'",
               d);
}

class Camada : public ::testing::TestWithParam<TIPO> {};

TEST_P(Camada, DocumentoGuardadoPontosExatosLidoAposImpressao) {
  EXIGE("gs", "ghostscript");
  EXIGE("pdftoppm", "poppler-utils");
  EXIGE("qpdf", "qpdf");
  const TIPO& t = GetParam();
  DIRTEMP d;
  geradocumento(d, t.ajusta);
  const std::string antes = learquivo(d / "doc.pdf");
  SAIDA s = doc({"sign", d / "doc.pdf", d / "m.pdf", "--number", "31415", "--pages", "1", "--json"});
  ASSERT_EQ(s.status, 0) << s.out << s.err;
  EXPECT_EQ(s.err, "");
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), 3u);
  EXPECT_EQ(js[0]["status"], "marked") << js[0].dump();
  EXPECT_EQ(js[1]["status"], "not selected");
  EXPECT_EQ(js[2]["written"], true);
  EXPECT_EQ(learquivo(d / "doc.pdf"), antes);
  EXPECT_NE(saida("qpdf --check m.pdf", d).find("No syntax or stream encoding errors"),
            std::string::npos);

  // Kept: the text of every page, the fonts, the outline, the link, the information.
  EXPECT_EQ(estrutura(d, "m.pdf"), estrutura(d, "doc.pdf"));
  // The page not selected prints exactly as before.
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r100 -dFirstPage=2 -dLastPage=2 "
       "-sOutputFile=a2.pgm doc.pdf && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r100 "
       "-dFirstPage=2 -dLastPage=2 -sOutputFile=b2.pgm m.pdf && cmp a2.pgm b2.pgm",
       d);
  // On the marked page every changed pixel belongs to a dot no larger than a hole, one per hole.
  IMGGRY a, b;
  lepdf(a, (d / "doc.pdf").c_str(), 0, 200 * t.unidade);
  lepdf(b, (d / "m.pdf").c_str(), 0, 200 * t.unidade);
  const PONTOS p = pontosentre(a, b);
  EXPECT_EQ(p.n, js[0]["holes"].get<int>());
  EXPECT_LE(p.maiorlado, 3);

  // Printed at 600 dpi by ghostscript and by poppler, scanned at 300 dpi: verified.
  const int r = static_cast<int>(600 * t.unidade);
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -dUseCropBox -sDEVICE=pgmraw -r600 -dFirstPage=1 "
       "-dLastPage=1 -sOutputFile=gs.pgm m.pdf && pdftoppm -r " +
           std::to_string(r) + " -gray -f 1 -l 1 -singlefile m.pdf pp",
       d);
  for (const char* rip : {"gs.pgm", "pp.pgm"}) {
    SCOPED_TRACE(rip);
    SAIDA ps = executa(programa("printscan"),
                       {d / rip, d / "scan.png", "--dpi-doc", "600", "--dpi-scan", "300", "--toner",
                        "3", "--ganho", "0.05", "--borrao", "0.7", "--ruido", "3", "--rot", "0.5"});
    ASSERT_EQ(ps.status, 0) << ps.err;
    SAIDA v = doc({"verify", d / "scan.png", "--json"});
    EXPECT_EQ(v.status, 0) << v.out;
    const std::vector<nlohmann::json> lidas = linhasjson(v.out);
    ASSERT_EQ(lidas.size(), 1u);
    EXPECT_EQ(lidas[0]["payload"], "31415");
  }
}

const TIPO TIPOS[] = {
    {"texto", [](QPDFObjectHandle) {}, 1},
    {"giro90", [](QPDFObjectHandle p) { p.replaceKey("/Rotate", QPDFObjectHandle::newInteger(90)); },
     1},
    {"giro270",
     [](QPDFObjectHandle p) { p.replaceKey("/Rotate", QPDFObjectHandle::newInteger(-90)); }, 1},
    {"cortedeslocado",
     [](QPDFObjectHandle p) {
       // The page moved in its own space, with a crop box inside a larger media box.
       p.replaceKey("/MediaBox", caixa(-100, -50, 712, 842));
       p.replaceKey("/CropBox", caixa(0, 0, 612, 792));
     },
     1},
    {"unidade2",
     [](QPDFObjectHandle p) {
       // Half the size in user units, twice the unit: the same sheet.
       p.replaceKey("/UserUnit", QPDFObjectHandle::newReal(2.0, 1));
       p.replaceKey("/MediaBox", caixa(0, 0, 306, 396));
       p.addPageContents(QPDFObjectHandle::newStream(p.getOwningQPDF(), "q 0.5 0 0 0.5 0 0 cm"),
                         true);
       p.addPageContents(QPDFObjectHandle::newStream(p.getOwningQPDF(), "Q"), false);
     },
     2},
};
INSTANTIATE_TEST_SUITE_P(Tipos, Camada, ::testing::ValuesIn(TIPOS),
                         [](const auto& i) { return std::string(i.param.nome); });

// The layer's matrix puts the image's corners on the shown page's corners for every turn (to
// within the hair it keeps inside them).
TEST(Camada, MatrizLevaOsCantosAosDaPaginaMostrada) {
  struct CASO {
    int giro;
    double topox, topoy;  // user-space point shown at the top-left corner
    double baixox, baixoy;  // and at the bottom-right one
  };
  // A crop box [10 20 110 220]: 100 wide, 200 high.
  const CASO casos[] = {
      {0, 10, 220, 110, 20}, {90, 10, 20, 110, 220}, {180, 110, 20, 10, 220}, {270, 110, 220, 10, 20},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.giro);
    VISTA v{10, 20, 110, 220, c.giro, 1};
    const bool deitada = c.giro % 180 != 0;
    // At 72 dpi one pixel is one unit: the image is the shown page.
    const int nl = deitada ? 100 : 200, nc = deitada ? 200 : 100;
    const MATRIZ m = matrizdacamada(v, 0, 0, nl, nc, 72);
    // Image space: (0, 1) is the top-left corner, (1, 0) the bottom-right.
    EXPECT_NEAR(m.c + m.e, c.topox, 0.02);
    EXPECT_NEAR(m.d + m.f, c.topoy, 0.02);
    EXPECT_NEAR(m.a + m.e, c.baixox, 0.02);
    EXPECT_NEAR(m.b + m.f, c.baixoy, 0.02);
  }
  // A part of the grid, 20 rows by 30 columns from pixel (10, 5), unturned.
  const MATRIZ m = matrizdacamada(VISTA{10, 20, 110, 220, 0, 1}, 10, 5, 20, 30, 72);
  EXPECT_NEAR(m.c + m.e, 15, 0.02);   // top-left corner
  EXPECT_NEAR(m.d + m.f, 210, 0.02);
  EXPECT_NEAR(m.a + m.e, 45, 0.02);   // bottom-right corner
  EXPECT_NEAR(m.b + m.f, 190, 0.02);
}

}  // namespace

namespace {

// A page's own content that leaves state behind, or restores more than it saved, does not move
// or colour the dots: the rendering still changes exactly one dot per hole, and reads back. A
// content with an error that makes a renderer abandon the page before the dots is refused.
TEST(Camada, ConteudoHostilNaoMoveOsPontos) {
  EXIGE("gs", "ghostscript");
  struct CASO {
    const char* conteudo;
    bool marcada;
  };
  const CASO casos[] = {
      {"q q 0.5 0 0 0.5 300 300 cm 1 0 0 rg 1 0 0 RG 10 w 0 0 100 100 re W n", true},  // left open
      {"Q Q Q Q 3 0 0 3 0 0 cm", true},                       // pops past the start
      {"BT /F1 12 Tf 1 0 0 1 50 50 Tm", true},                // text never ended
      {"/Artifact BMC /Span << /MCID 9 >> BDC 0.2 g", true},  // marked content open
      {"1 0 0 1 0 0 cm 5 5 [ << /A (((\\) (", true},        // cut off inside a string
      {"0 g 500 700 20 20 re f % a comment to the end", true},
      {"1 2 3 re f", false},  // too few operands: poppler abandons the page there
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.conteudo);
    DIRTEMP d;
    geradocumento(d, [&](QPDFObjectHandle p) {
      p.addPageContents(QPDFObjectHandle::newStream(p.getOwningQPDF(), c.conteudo), false);
    });
    SAIDA s = doc({"sign", d / "doc.pdf", d / "m.pdf", "--number", "27", "--pages", "1", "--json"});
    const std::vector<nlohmann::json> js = linhasjson(s.out);
    ASSERT_EQ(js.size(), 3u) << s.out << s.err;
    if (!c.marcada) {
      EXPECT_EQ(s.status, 1);
      EXPECT_EQ(js[0]["status"], "refused");
      EXPECT_NE(js[0]["reason"].get<std::string>().find("do not show"), std::string::npos);
      EXPECT_FALSE(existe(d / "m.pdf"));
      continue;
    }
    ASSERT_EQ(s.status, 0) << s.out << s.err;
    IMGGRY a, b;
    lepdf(a, (d / "doc.pdf").c_str(), 0, 200);
    lepdf(b, (d / "m.pdf").c_str(), 0, 200);
    const PONTOS p = pontosentre(a, b);
    EXPECT_EQ(p.n, js[0]["holes"].get<int>());
    EXPECT_LE(p.maiorlado, 3);
    SAIDA v = doc({"verify", d / "m.pdf", "--json"});
    EXPECT_EQ(linhasjson(v.out)[0]["payload"], "27") << v.out;
  }
}


// Refused before anything is written, the input's bytes unchanged: the input as its own
// output (by a hard link, a symbolic link or another path), a page that already carries a mark,
// a digitally signed PDF, a page that cannot be marked.
TEST(Camada, RecusasNadaEscritoEntradaIntacta) {
  EXIGE("gs", "ghostscript");
  DIRTEMP d;
  geradocumento(d, [](QPDFObjectHandle) {});
  ASSERT_EQ(doc({"sign", d / "doc.pdf", d / "marcado.pdf", "--text", "first"}).status, 0);
  ASSERT_EQ(link((d / "doc.pdf").c_str(), (d / "ligado.pdf").c_str()), 0);
  ASSERT_EQ(symlink("doc.pdf", (d / "simbolico.pdf").c_str()), 0);
  DIRTEMP e;
  geradocumento(e, assina);
  std::rename((e / "doc.pdf").c_str(), (d / "assinado.pdf").c_str());
  escrevearquivo(d / "vazio.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                  "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                  "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 40 40] >>"
                                  " endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
  struct CASO {
    std::string entrada, saida, mensagem;
    std::vector<std::string> extra;
  };
  const CASO casos[] = {
      {d / "doc.pdf", d / "doc.pdf", "is the input itself", {}},
      {d / "doc.pdf", d / "ligado.pdf", "is the input itself", {}},
      {d / "doc.pdf", d / "simbolico.pdf", "is the input itself", {}},
      {d / "doc.pdf", d / "./sub/../doc.pdf", "is the input itself", {}},
      {d / "marcado.pdf", d / "duas.pdf", "pages 1,2 could not be marked", {}},
      {d / "assinado.pdf", d / "saida.pdf", "digitally signed", {}},
      {d / "vazio.pdf", d / "saida.pdf", "page 1 could not be marked", {}},
  };
  mkdir((d / "sub").c_str(), 0755);
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.entrada + " -> " + c.saida);
    const std::set<std::string> antes = conteudo(d.dir());
    const std::string bytes = learquivo(c.entrada);
    std::vector<std::string> args = {"sign", c.entrada, c.saida, "--text", "second"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    SAIDA s = doc(args);
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.err.find(c.mensagem), std::string::npos) << s.err;
    EXPECT_EQ(conteudo(d.dir()), antes);
    EXPECT_EQ(learquivo(c.entrada), bytes);
  }
  // The mark already there is named, with its payload; --force marks over it.
  SAIDA s = doc({"sign", d / "marcado.pdf", d / "duas.pdf", "--text", "second", "--pages", "1"});
  EXPECT_NE(s.out.find("page 1: refused: the page already carries a mark (text: first)"),
            std::string::npos)
      << s.out;
  // A signed PDF is marked with --force, with a warning that its signature no longer holds.
  s = doc({"sign", d / "assinado.pdf", d / "saida.pdf", "--text", "second", "--force"});
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.err.find("signature will no longer hold"), std::string::npos) << s.err;
}

// The output gets the mode a new file gets under the umask, or keeps the mode of the file it
// replaces; an encrypted PDF is opened with --password and stays encrypted.
TEST(Camada, ModoDaSaidaECifraMantida) {
  EXIGE("gs", "ghostscript");
  EXIGE("qpdf", "qpdf");
  DIRTEMP d;
  geradocumento(d, [](QPDFObjectHandle) {});
  const mode_t antiga = umask(022);
  ASSERT_EQ(doc({"sign", d / "doc.pdf", d / "novo.pdf", "--number", "1"}).status, 0);
  umask(antiga);
  struct stat st;
  ASSERT_EQ(stat((d / "novo.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  chmod((d / "novo.pdf").c_str(), 0640);
  ASSERT_EQ(doc({"sign", d / "doc.pdf", d / "novo.pdf", "--number", "2"}).status, 0);
  ASSERT_EQ(stat((d / "novo.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  roda("qpdf --encrypt user owner 256 -- doc.pdf cifrado.pdf", d);
  SAIDA s = doc({"sign", d / "cifrado.pdf", d / "m.pdf", "--number", "3"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.err.find("give its password with --password"), std::string::npos) << s.err;
  s = doc({"sign", d / "cifrado.pdf", d / "m.pdf", "--number", "3", "--password", "user"});
  ASSERT_EQ(s.status, 0) << s.out << s.err;
  EXPECT_NE(saida("qpdf --show-encryption --password=user m.pdf", d).find("R = 6"),
            std::string::npos);
  roda("qpdf --decrypt --password=user m.pdf claro.pdf", d);
  SAIDA v = doc({"verify", d / "claro.pdf", "--json"});
  EXPECT_EQ(linhasjson(v.out)[0]["payload"], "3") << v.out;
  // verify takes no password: the encrypted copy is an error that says how to read it.
  SAIDA c = doc({"verify", d / "m.pdf", "--json"});
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(linhasjson(c.out)[0]["reason_code"], "encrypted") << c.out;
  EXPECT_NE(c.err.find("qpdf --decrypt"), std::string::npos) << c.err;
}

}  // namespace

namespace {

// An image input keeps its density and depth: a 600 dpi 1-bit TIFF stays one (each dot a block
// of 3 x 3 pixels), a 300 dpi grey PNG and a colour PNG stay grey and colour; every pixel
// outside the dots is the input's, and the output reads back.
TEST(Camada, ImagensGuardamDensidadeEProfundidade) {
  DIRTEMP d;
  ASSERT_EQ(executa(programa("geradoc"), {d / "g.bmp", "200", "31"}).status, 0);
  const IMGBIN base = lido<IMGBIN>(d / "g.bmp");
  // The page at 600 dpi, each pixel a 3 x 3 block.
  IMGBIN b600(base.nl() * 3, base.nc() * 3);
  for (int l = 0; l < b600.nl(); l++)
    for (int c = 0; c < b600.nc(); c++) b600.poe(l, c, base.pega(l / 3, c / 3));
  imptif(b600, (d / "b600.tif").c_str(), 600);
  // Grey at 300 dpi with a light grey band; colour at 200 dpi with red text lines.
  IMGGRY g300(base.nl() * 3 / 2, base.nc() * 3 / 2);
  for (int l = 0; l < g300.nl(); l++)
    for (int c = 0; c < g300.nc(); c++)
      g300.lin[l][c] = base.pega(l * 2 / 3, c * 2 / 3) ? (l < 300 ? 235 : 255) : 30;
  imp(g300, (d / "g300.png").c_str(), 300);
  IMGCOR cor(base.nl(), base.nc());
  for (int l = 0; l < cor.nl(); l++)
    for (int c = 0; c < cor.nc(); c++)
      cor.lin[l][c] = base.pega(l, c) ? COR(255, 255, 255) : l < 600 ? COR(200, 0, 0) : COR(0, 0, 0);
  imp(cor, (d / "cor.png").c_str(), 200);
  struct CASO {
    std::string entrada, saida;
    double dpi;
    int bits, bloco;
  };
  const CASO casos[] = {
      {"b600.tif", "m600.tif", 600, 1, 3},
      {"g300.png", "m300.png", 300, 8, 2},
      {"cor.png", "mcor.png", 200, 24, 1},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.entrada);
    SAIDA s = doc({"sign", d / c.entrada, d / c.saida, "--number", "77", "--json"});
    ASSERT_EQ(s.status, 0) << s.out << s.err;
    const IMAGEMORIGINAL antes = imagemoriginal((d / c.entrada).c_str(), 0);
    const IMAGEMORIGINAL depois = imagemoriginal((d / c.saida).c_str(), 0);
    EXPECT_EQ(depois.dpi, c.dpi);
    EXPECT_EQ(depois.bits, c.bits);
    ASSERT_EQ(depois.cor.nl(), antes.cor.nl());
    ASSERT_EQ(depois.cor.nc(), antes.cor.nc());
    // Every changed pixel is black or white, and no changed region is larger than a dot.
    IMGGRY a(antes.cor.nl(), antes.cor.nc()), b(a.nl(), a.nc());
    for (int i = 0; i < a.n(); i++) {
      const COR x = antes.cor.data[i], y = depois.cor.data[i];
      a.data[i] = x == y ? 0 : 1;
      b.data[i] = 0;
      if (x != y) {
        EXPECT_TRUE(y == COR(0, 0, 0) || y == COR(255, 255, 255));
      }
    }
    const PONTOS p = pontosentre(a, b);
    EXPECT_GT(p.n, 1000);
    EXPECT_LE(p.maiorlado, 3 * c.bloco);
    SAIDA v = doc({"verify", d / c.saida, "--json"});
    EXPECT_EQ(linhasjson(v.out)[0]["payload"], "77") << v.out;
  }
}

}  // namespace

namespace {

QPDFObjectHandle fluxo(QPDF& q, const std::string& conteudo) {
  return QPDFObjectHandle::newStream(&q, conteudo);
}

// A form drawing a grey square, for the pages to inherit.
QPDFObjectHandle forma(QPDF& q, const char* conteudo, const char* caixa) {
  QPDFObjectHandle f = fluxo(q, conteudo);
  f.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  f.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  f.getDict().replaceKey("/BBox", QPDFObjectHandle::parse(caixa));
  return f;
}

// Three letter pages under a node of the page tree that gives them their resources (a form),
// their box and a quarter turn. Page 1 has a link to page 3 with a visible border and a square
// drawn by its appearance; page 2 has content in an optional group that is off; page 3 has a
// form field (a check box, drawn by its appearance). No text: a font the document does not
// embed would be looked up on the system.
void geraarvore(const std::string& nome) {
  QPDF q;
  q.emptyPDF();
  QPDFObjectHandle grupo =
      q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (hidden) >>"));
  QPDFObjectHandle recursos = QPDFObjectHandle::newDictionary();
  recursos.replaceKey("/XObject", QPDFObjectHandle::newDictionary(
                                      {{"/Fm1", forma(q, "0.3 g 0 0 100 100 re f", "[0 0 100 100]")}}));
  recursos.replaceKey("/Properties", QPDFObjectHandle::newDictionary({{"/oc1", grupo}}));
  QPDFObjectHandle meio = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Pages /MediaBox [0 0 612 792] /Rotate 90 /Kids [] /Count 3 >>"));
  meio.replaceKey("/Resources", recursos);
  std::vector<QPDFObjectHandle> paginas;
  const char* conteudos[] = {
      "q 1 0 0 1 72 600 cm /Fm1 Do Q 0 g 72 72 300 300 re f",
      "q 1 0 0 1 72 600 cm /Fm1 Do Q /OC /oc1 BDC 0 g 72 72 300 300 re f EMC",
      "q 1 0 0 1 72 600 cm /Fm1 Do Q 0 g 300 100 200 200 re f"};
  for (const char* c : conteudos) {
    QPDFObjectHandle p = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
    p.replaceKey("/Parent", meio);
    p.replaceKey("/Contents", fluxo(q, c));
    paginas.push_back(p);
  }
  meio.replaceKey("/Kids", QPDFObjectHandle::newArray(paginas));
  QPDFObjectHandle raiz = q.getRoot().getKey("/Pages");
  raiz.replaceKey("/Kids", QPDFObjectHandle::newArray({meio}));
  raiz.replaceKey("/Count", QPDFObjectHandle::newInteger(3));
  meio.replaceKey("/Parent", raiz);
  QPDFObjectHandle link = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Annot /Subtype /Link /Rect [400 400 560 460] /Border [0 0 6] /C [0 0 0] >>"));
  link.replaceKey("/Dest",
                  QPDFObjectHandle::newArray({paginas[2], QPDFObjectHandle::newName("/Fit")}));
  QPDFObjectHandle quadrado = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Annot /Subtype /Square /Rect [350 150 500 250] /F 4 >>"));
  quadrado.replaceKey("/AP", QPDFObjectHandle::newDictionary(
                                 {{"/N", forma(q, "0.5 g 0 0 150 100 re f", "[0 0 150 100]")}}));
  quadrado.replaceKey("/P", paginas[0]);
  paginas[0].replaceKey("/Annots", QPDFObjectHandle::newArray({link, quadrado}));
  QPDFObjectHandle campo = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agreed) /V /Yes /AS /Yes "
      "/Rect [72 400 120 448] /F 4 >>"));
  QPDFObjectHandle marcado = forma(q, "0 g 4 4 40 40 re f", "[0 0 48 48]");
  campo.replaceKey("/AP", QPDFObjectHandle::newDictionary(
                              {{"/N", QPDFObjectHandle::newDictionary({{"/Yes", marcado}})}}));
  campo.replaceKey("/P", paginas[2]);
  paginas[2].replaceKey("/Annots", QPDFObjectHandle::newArray({campo}));
  QPDFObjectHandle formulario = QPDFObjectHandle::newDictionary();
  formulario.replaceKey("/Fields", QPDFObjectHandle::newArray({campo}));
  q.getRoot().replaceKey("/AcroForm", formulario);
  QPDFObjectHandle oc = QPDFObjectHandle::newDictionary();
  oc.replaceKey("/OCGs", QPDFObjectHandle::newArray({grupo}));
  oc.replaceKey("/D", QPDFObjectHandle::newDictionary(
                          {{"/OFF", QPDFObjectHandle::newArray({grupo})}}));
  q.getRoot().replaceKey("/OCProperties", oc);
  QPDFWriter w(q, nome.c_str());
  w.write();
}

}  // namespace

// A page written alone to check its dots renders as it does in the whole document with them:
// what it inherits, its annotations and the document's optional content come with it; a link
// does not bring the page it points to; a page with a form field goes in the whole document.
TEST(Camada, PaginaSoltaComoNoDocumentoInteiro) {
  DIRTEMP d;
  const std::string nome = d / "arvore.pdf";
  geraarvore(nome);
  const PDFABERTO aberto = abrepdf(nome, "");
  ASSERT_EQ(aberto.vistas.size(), 3u);
  PAGINASSOLTAS soltas(nome, "");
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE(k + 1);
    IMGBIN pagina;
    lepdf(pagina, nome.c_str(), k, 200);
    // Dots of both kinds, on white and on black, every 40 pixels.
    IMGBIN feita = pagina;
    for (int l = 20; l + 3 < pagina.nl(); l += 40)
      for (int c = 20; c + 3 < pagina.nc(); c += 40)
        for (int i = 0; i < 3; i++)
          for (int j = 0; j < 3; j++) feita.poe(l + i, c + j, !pagina.pega(l + i, c + j));
    CAMADA c = camadade(k, 200, pagina, feita);
    const std::string so = d / "so.pdf", todo = d / "todo.pdf";
    const int indice = soltas.escreve(aberto.vistas[k], c, so);
    EXPECT_EQ(indice, k == 2 ? 2 : 0);
    EXPECT_FALSE(c.pronta.empty());
    EXPECT_EQ(npaginaspdf(so.c_str()), k == 2 ? 3 : 1);
    escrevecamadas(nome, "", {c}, todo, false);
    IMGGRY a, b;
    lepdf(a, so.c_str(), indice, 200);
    lepdf(b, todo.c_str(), k, 200);
    ASSERT_TRUE(a.nl() == b.nl() && a.nc() == b.nc());
    EXPECT_EQ(std::memcmp(a.data, b.data, a.n()), 0);
    // The dots an annotation covers are missed alike.
    EXPECT_EQ(pontosausentes(so, indice, 200, c), pontosausentes(todo, k, 200, c));
  }
}

// A 50 % grey fill renders at 128, which the dot reader takes for a dark surround: the dots
// placed on it are white, and read. Black ones there, as the plain threshold put them, no read
// finds: on the sample report's page 1 these keys and serials (issue draws both at random) did
// not read back at all, or only at 400 dpi, which a 300 dpi scan then read as a part of a page.
TEST(Camada, CinzaMedioRecebePontosQueSeLeem) {
  EXIGE("gs", "ghostscript");
  struct CASO {
    const char* chave;  // a MAC key's bytes, in hex
    const char* numero;
  };
  const CASO casos[] = {
      {"a9415e974a067a7c1cd2f16053abdaa4b0f08431e6ce3aed84b3850d3c58de68", "1000"},
      {"a9415e974a067a7c1cd2f16053abdaa4b0f08431e6ce3aed84b3850d3c58de68", "87268079"},
      {"e1539ec1ac1b586ce7f51368e66af80d62488e9b13ef352da4eb610e0a5188d3", "2765230630"},
  };
  DIRTEMP d;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=pack.pdf " + PS, d);
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.numero);
    std::string bytes = "MVDOCMAC";
    for (size_t i = 0; i + 1 < std::strlen(c.chave); i += 2)
      bytes += static_cast<char>(std::stoi(std::string(c.chave + i, 2), nullptr, 16));
    escrevearquivo(d / "k.key", bytes);
    chmod((d / "k.key").c_str(), 0600);
    const SAIDA s = doc({"sign", d / "pack.pdf", d / "s.pdf", "--number", c.numero, "--key",
                         d / "k.key", "--pages", "1", "--json"});
    ASSERT_EQ(s.status, 0) << s.out << s.err;
    const nlohmann::json j = linhasjson(s.out).at(0);
    EXPECT_EQ(j["status"], "marked");
    EXPECT_EQ(j["dpi"], 200);
    EXPECT_EQ(j["way"], "asked");
    const SAIDA v = doc({"verify", d / "s.pdf", "--key", d / "k.key"});
    EXPECT_NE(v.out.find("page 1: verified"), std::string::npos) << v.out << v.err;
    EXPECT_NE(v.out.find("number: " + std::string(c.numero)), std::string::npos) << v.out;
  }
}
