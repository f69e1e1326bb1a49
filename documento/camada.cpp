#include "camada.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <string>

#include "io/linhabits.h"

namespace {

double numero(QPDFObjectHandle o, double padrao) {
  return o.isNumber() ? o.getNumericValue() : padrao;
}

// A box as four numbers in order, or false when it is not one.
bool caixa(QPDFObjectHandle o, double r[4]) {
  if (!o.isArray() || o.getArrayNItems() != 4) return false;
  for (int k = 0; k < 4; k++) {
    QPDFObjectHandle n = o.getArrayItem(k);
    if (!n.isNumber()) return false;
    r[k] = n.getNumericValue();
  }
  if (r[0] > r[2]) std::swap(r[0], r[2]);
  if (r[1] > r[3]) std::swap(r[1], r[3]);
  return true;
}

// As renderers take it: the crop box clipped to the media box (US letter when the file gives
// none), /Rotate reduced to a quarter turn, a missing or invalid /UserUnit as 1.
VISTA vistade(QPDFPageObjectHelper p) {
  double m[4] = {0, 0, 612, 792}, c[4];
  caixa(p.getAttribute("/MediaBox", false), m);
  VISTA v{m[0], m[1], m[2], m[3], 0, 1};
  if (caixa(p.getAttribute("/CropBox", false), c)) {
    v.x0 = std::max(m[0], c[0]);
    v.y0 = std::max(m[1], c[1]);
    v.x1 = std::min(m[2], c[2]);
    v.y1 = std::min(m[3], c[3]);
    if (v.x0 >= v.x1 || v.y0 >= v.y1) v = VISTA{m[0], m[1], m[2], m[3], 0, 1};
  }
  QPDFObjectHandle g = p.getAttribute("/Rotate", false);
  // A turn that is not a multiple of 90 is ignored, as renderers ignore it.
  if (g.isInteger() && g.getIntValue() % 90 == 0)
    v.giro = static_cast<int>((g.getIntValue() % 360 + 360) % 360);
  const double u = numero(p.getObjectHandle().getKey("/UserUnit"), 1);
  v.unidade = u > 0 && u <= 75000 ? u : 1;
  return v;
}

// A signature field whose value is filled: its bytes no longer match once the file is
// rewritten.
bool temassinatura(QPDF& pdf) {
  QPDFAcroFormDocumentHelper af(pdf);
  for (QPDFFormFieldObjectHelper f : af.getFormFields())
    if (f.getFieldType() == "/Sig" && f.getValue().isDictionary()) return true;
  return false;
}

void abre(QPDF& pdf, const std::string& nome, const std::string& senha) {
  pdf.setSuppressWarnings(true);
  pdf.processFile(nome.c_str(), senha.empty() ? nullptr : senha.c_str());
}

std::string comprime(const std::string& s) {
  uLongf n = compressBound(static_cast<uLong>(s.size()));
  std::string z(n, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&z[0]), &n, reinterpret_cast<const Bytef*>(s.data()),
                static_cast<uLong>(s.size()), 9) != Z_OK)
    throw std::runtime_error("cannot compress the layer");
  z.resize(n);
  return z;
}

// An image mask of the page's grid, Flate-compressed: 0 paints, 1 leaves the page as it is.
QPDFObjectHandle mascara(QPDF& pdf, const IMGBIN& m) {
  const size_t nb = (static_cast<size_t>(m.nc()) + 7) / 8;
  std::string s(nb * static_cast<size_t>(m.nl()), '\0');
  for (int l = 0; l < m.nl(); l++) bytesdalinha(m, l, reinterpret_cast<BYTE*>(&s[l * nb]), nb);
  QPDFObjectHandle x = pdf.newStream();
  x.replaceDict(QPDFObjectHandle::parse(
      "<< /Type /XObject /Subtype /Image /ImageMask true /Interpolate false /Width " +
      std::to_string(m.nc()) + " /Height " + std::to_string(m.nl()) + " >>"));
  x.replaceStreamData(comprime(s), QPDFObjectHandle::newName("/FlateDecode"),
                      QPDFObjectHandle::newNull());
  return x;
}

// What the page's content leaves open at its end, and how far below its start it restores:
// the layer closes the first and saves enough states to absorb the second, so that the dots are
// drawn in the page's initial graphics state whatever the content does.
struct ESTADO {
  int abaixo = 0;     // most Q beyond the content's own q at any point
  int abertos = 0;    // q left open at the end (counted from the lowest point)
  int marcados = 0;   // marked-content sequences left open
  bool texto = false; // inside BT at the end
};

ESTADO estadofinal(QPDFPageObjectHelper p) {
  ESTADO e;
  Pl_Buffer b("page contents");
  try {
    p.pipeContents(&b);
  } catch (const std::exception&) {
    // Content that cannot be decoded is not drawn by renderers either: it leaves no state.
  }
  std::unique_ptr<Buffer> buf(b.getBuffer());
  auto fonte = std::make_shared<BufferInputSource>("page contents", buf.get());
  QPDFTokenizer t;
  t.allowEOF();
  int nivel = 0;
  for (;;) {
    const QPDFTokenizer::Token k = t.readToken(fonte, "page contents", true);
    if (k.getType() == QPDFTokenizer::tt_eof) break;
    if (k.getType() != QPDFTokenizer::tt_word) continue;
    const std::string& w = k.getValue();
    if (w == "q") nivel++;
    else if (w == "Q") e.abaixo = std::max(e.abaixo, -(--nivel));
    else if (w == "BT") e.texto = true;
    else if (w == "ET") e.texto = false;
    else if (w == "BMC" || w == "BDC") e.marcados++;
    else if (w == "EMC") e.marcados = std::max(0, e.marcados - 1);
    else if (w == "ID") t.expectInlineImage(fonte);
  }
  e.abertos = nivel + e.abaixo;
  return e;
}

std::string repete(const char* s, int n) {
  std::string r;
  for (int k = 0; k < n; k++) r += s;
  return r;
}

std::string numerotexto(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.6f", v);
  std::string s = b;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

void poecamada(QPDF& pdf, QPDFPageObjectHelper p, const VISTA& v, const CAMADA& c, double dpi) {
  const ESTADO e = estadofinal(p);
  QPDFObjectHandle recursos = p.getAttribute("/Resources", true);
  if (!recursos.isDictionary()) {
    recursos = QPDFObjectHandle::newDictionary();
    p.getObjectHandle().replaceKey("/Resources", recursos);
  }
  QPDFObjectHandle xo = recursos.getKey("/XObject");
  if (!xo.isDictionary()) xo = QPDFObjectHandle::newDictionary();
  else xo = xo.shallowCopy();  // the dictionary may be shared with other pages
  recursos.replaceKey("/XObject", xo);
  int sufixo = 0;
  const std::string preto = recursos.getUniqueResourceName("/MvDotsK", sufixo);
  xo.replaceKey(preto, mascara(pdf, c.pretos));
  const std::string branco = recursos.getUniqueResourceName("/MvDotsW", sufixo);
  xo.replaceKey(branco, mascara(pdf, c.brancos));
  const MATRIZ m = matrizdacamada(v, c.pretos.nl(), c.pretos.nc(), dpi);
  std::string cm;
  for (double x : {m.a, m.b, m.c, m.d, m.e, m.f}) cm += numerotexto(x) + " ";
  const std::string fim = std::string(e.texto ? "ET\n" : "") + repete("EMC\n", e.marcados) +
                          repete("Q\n", e.abertos + 1) + "/Artifact BMC\nq\n" + cm + "cm\n0 g " +
                          preto + " Do\n1 g " + branco + " Do\nQ\nEMC\n";
  p.addPageContents(pdf.newStream(repete("q\n", e.abaixo + 1)), true);
  p.addPageContents(pdf.newStream(fim), false);
}

}  // namespace

CAMADA camadade(int pagina, const IMGBIN& original, const IMGBIN& marcada) {
  CAMADA c{pagina, IMGBIN(original.nl(), original.nc()), IMGBIN(original.nl(), original.nc())};
  for (int l = 0; l < original.nl(); l++)
    for (int w = 0; w < original.nwl(); w++) {
      const uint32_t o = original.lin[l][w], m = marcada.lin[l][w];
      c.pretos.lin[l][w] = ~o | m;    // false where white became black
      c.brancos.lin[l][w] = o | ~m;   // false where black became white
    }
  return c;
}

MATRIZ matrizdacamada(const VISTA& v, int nl, int nc, double dpi) {
  // The shown page's frame S (from its top-left corner, x right, y down, user units) in user
  // space: u = A S + t, a quarter turn per 90 degrees of /Rotate.
  double a[4], t[2];
  switch (v.giro) {
    case 90: a[0] = 0, a[1] = 1, a[2] = 1, a[3] = 0, t[0] = v.x0, t[1] = v.y0; break;
    case 180: a[0] = -1, a[1] = 0, a[2] = 0, a[3] = 1, t[0] = v.x1, t[1] = v.y0; break;
    case 270: a[0] = 0, a[1] = -1, a[2] = -1, a[3] = 0, t[0] = v.x1, t[1] = v.y1; break;
    default: a[0] = 1, a[1] = 0, a[2] = 0, a[3] = -1, t[0] = v.x0, t[1] = v.y1; break;
  }
  // The image's unit square in S: (p, q) -> (p nc k, (1 - q) nl k), row 0 at the top.
  const double k = 72.0 / (dpi * v.unidade), w = nc * k, h = nl * k;
  return MATRIZ{a[0] * w, a[2] * w, -a[1] * h, -a[3] * h, a[1] * h + t[0], a[3] * h + t[1]};
}

PDFABERTO abrepdf(const std::string& nome, const std::string& senha) {
  QPDF pdf;
  abre(pdf, nome, senha);
  PDFABERTO r;
  r.cifrado = pdf.isEncrypted();
  QPDFPageDocumentHelper doc(pdf);
  for (QPDFPageObjectHelper p : doc.getAllPages()) r.vistas.push_back(vistade(p));
  r.assinado = temassinatura(pdf);
  return r;
}

void escrevecamadas(const std::string& entrada, const std::string& senha,
                    const std::vector<CAMADA>& camadas, double dpi, const std::string& saida) {
  QPDF pdf;
  abre(pdf, entrada, senha);
  QPDFPageDocumentHelper doc(pdf);
  std::vector<QPDFPageObjectHelper> paginas = doc.getAllPages();
  for (const CAMADA& c : camadas) {
    if (c.pagina < 0 || c.pagina >= static_cast<int>(paginas.size()))
      throw std::runtime_error("no page " + std::to_string(c.pagina + 1));
    QPDFPageObjectHelper p = paginas[c.pagina];
    poecamada(pdf, p, vistade(p), c, dpi);
  }
  QPDFWriter w(pdf, saida.c_str());
  // Streams go out as they came in: nothing of the user's is decoded or recompressed.
  w.setDecodeLevel(qpdf_dl_none);
  w.setCompressStreams(false);
  w.setObjectStreamMode(qpdf_o_preserve);
  w.setPreserveEncryption(true);
  w.write();
}

void decifra(const std::string& entrada, const std::string& senha, const std::string& saida) {
  QPDF pdf;
  abre(pdf, entrada, senha);
  QPDFWriter w(pdf, saida.c_str());
  w.setPreserveEncryption(false);
  w.write();
}
