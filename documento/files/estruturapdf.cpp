/*
 * Reads a PDF's page geometry, annotations, encryption and signature state through qpdf, and
 * writes a decrypted copy of it. abrepdf opens the file through abreqpdf, which turns a password
 * error into SENHAERRADA, then walks the pages in order. For each page, vistade derives the
 * visible box, turn and user unit, and anotacoesde maps each drawn annotation into that view's
 * top-left frame through eixosdavista. Writers open their output with abresaidapdf and must close
 * it with fechasaidapdf after the writer finishes, so that a lost flush or a full disk is raised
 * as an exception.
 */
#include "files/estruturapdf.h"
#include "files/gravacao.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

// The value of a number object, else padrao: an absent or non-numeric /UserUnit falls back to 1
// this way.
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
  // Corners given in either order are normalized: [612 792 0 0] becomes [0 0 612 792].
  if (r[0] > r[2]) std::swap(r[0], r[2]);
  if (r[1] > r[3]) std::swap(r[1], r[3]);
  return true;
}

// As renderers take it: the crop box clipped to the media box (US letter when the file gives
// none), /Rotate reduced to a quarter turn, a missing or invalid /UserUnit as 1.
}  // namespace

VISTA vistade(QPDFPageObjectHelper p) {
  // The defaults are US letter in points. When /MediaBox is absent or is not an array, m keeps
  // them.
  double m[4] = {0, 0, 612, 792}, c[4];
  caixa(p.getAttribute("/MediaBox", false), m);
  VISTA v{m[0], m[1], m[2], m[3], 0, 1};
  if (caixa(p.getAttribute("/CropBox", false), c)) {
    v.x0 = std::max(m[0], c[0]);
    v.y0 = std::max(m[1], c[1]);
    v.x1 = std::min(m[2], c[2]);
    v.y1 = std::min(m[3], c[3]);
    // An empty intersection falls back to the whole media box. For example, media 0 0 612 792 with
    // crop 700 0 800 100 gives x0 = 700 and x1 = 612, so the media box is used.
    if (v.x0 >= v.x1 || v.y0 >= v.y1) v = VISTA{m[0], m[1], m[2], m[3], 0, 1};
  }
  // The modulo pair brings any multiple of 90 into 0..270: -90 gives (-90 % 360 + 360) % 360 =
  // 270, and 450 gives 90.
  QPDFObjectHandle g = p.getAttribute("/Rotate", false);
  // A turn that is not a multiple of 90 is ignored, as renderers ignore it.
  if (g.isInteger() && g.getIntValue() % 90 == 0)
    v.giro = static_cast<int>((g.getIntValue() % 360 + 360) % 360);
  const double u = numero(p.getObjectHandle().getKey("/UserUnit"), 1);
  // Only a /UserUnit in (0, 75000] is taken; zero, a negative value or a larger one counts as 1.
  // densidadedagrade multiplies dpi by this value.
  v.unidade = u > 0 && u <= 75000 ? u : 1;
  // The object number and generation identify this page's object, so that it can be found without
  // walking the page tree.
  v.objeto = p.getObjectHandle().getObjectID();
  v.geracao = p.getObjectHandle().getGeneration();
  return v;
}

// Each case sets A and t, the user-space point shown at the top-left corner. With no turn, y is
// flipped and t = (x0, y1), so on a 0 0 612 792 page the point (0, 792) maps to S = (0, 0) and
// (612, 0) maps to (612, 792). With 90 the axes swap and t = (x0, y0), the corner a clockwise
// quarter turn brings to the top-left.
void eixosdavista(const VISTA& v, double a[4], double t[2]) {
  switch (v.giro) {
    case 90: a[0] = 0, a[1] = 1, a[2] = 1, a[3] = 0, t[0] = v.x0, t[1] = v.y0; break;
    case 180: a[0] = -1, a[1] = 0, a[2] = 0, a[3] = 1, t[0] = v.x1, t[1] = v.y0; break;
    case 270: a[0] = 0, a[1] = -1, a[2] = -1, a[3] = 0, t[0] = v.x1, t[1] = v.y1; break;
    default: a[0] = 1, a[1] = 0, a[2] = 0, a[3] = -1, t[0] = v.x0, t[1] = v.y1; break;
  }
}

namespace {

// An annotation's flags: hidden, printed, not shown on screen.
constexpr int OCULTA = 2, IMPRESSA = 4, FORADATELA = 32;

// Missing /F counts as flags 0, which means drawn. Flags 36 (no-view plus print) are drawn,
// because paper shows them. Flags 32 alone are skipped, as is any annotation with bit 2 set.
bool desenhada(QPDFObjectHandle a) {
  if (!a.isDictionary()) return false;
  QPDFObjectHandle f = a.getKey("/F");
  const int flags = f.isInteger() ? static_cast<int>(f.getIntValue()) : 0;
  if ((flags & OCULTA) || ((flags & FORADATELA) && !(flags & IMPRESSA))) return false;
  QPDFObjectHandle tipo = a.getKey("/Subtype");
  if (tipo.isNameAndEquals("/Popup")) return false;
  if (tipo.isNameAndEquals("/Link")) return a.getKey("/AP").isDictionary();
  return true;
}

}  // namespace

// campos and outras are set for every dictionary in /Annots before the drawn test, so a hidden
// widget still sets campos. For a drawn one, all four corners of /Rect go through S = A (u - t)
// and their bounds are kept. Since a quarter turn keeps a box axis-aligned, the bounds are exact.
// Example: an unturned 0 0 612 792 page with /Rect 100 700 200 750 gives x 100..200 and y 42..92.
ANOTACOES anotacoesde(QPDFPageObjectHelper p, const VISTA& v) {
  ANOTACOES r;
  QPDFObjectHandle annots = p.getObjectHandle().getKey("/Annots");
  if (!annots.isArray()) return r;
  double a[4], t[2];
  eixosdavista(v, a, t);
  for (QPDFObjectHandle an : annots.getArrayAsVector()) {
    if (!an.isDictionary()) continue;
    (an.getKey("/Subtype").isNameAndEquals("/Widget") || an.hasKey("/FT") ? r.campos : r.outras) =
        true;
    double q[4];
    if (!desenhada(an) || !caixa(an.getKey("/Rect"), q)) continue;
    // These start values let the first corner set all four bounds.
    ZONA z{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < 4; i++) {
      // Bit 0 of i picks x0 or x1 and bit 1 picks y0 or y1, so i = 0..3 visits all four corners
      // once.
      const double ux = q[i & 1 ? 2 : 0] - t[0], uy = q[i & 2 ? 3 : 1] - t[1];
      const double sx = a[0] * ux + a[1] * uy, sy = a[2] * ux + a[3] * uy;
      z.x0 = std::min(z.x0, sx), z.y0 = std::min(z.y0, sy);
      z.x1 = std::max(z.x1, sx), z.y1 = std::max(z.y1, sy);
    }
    r.zonas.push_back(z);
  }
  return r;
}

namespace {

// A signature field whose value is filled: its bytes no longer match once the file is
// rewritten.
bool temassinatura(QPDF& pdf) {
  // Returns true at the first /Sig field whose value is a dictionary, that is, a filled signature.
  // Empty signature fields do not count.
  QPDFAcroFormDocumentHelper af(pdf);
  for (QPDFFormFieldObjectHelper f : af.getFormFields())
    if (f.getFieldType() == "/Sig" && f.getValue().isDictionary()) return true;
  return false;
}

}  // namespace

void abreqpdf(QPDF& pdf, const std::string& nome, const std::string& senha) {
  // Warnings are kept off standard error. An empty senha is passed as no password. Only qpdf's
  // password error becomes SENHAERRADA; any other QPDFExc is rethrown unchanged.
  pdf.setSuppressWarnings(true);
  try {
    pdf.processFile(nome.c_str(), senha.empty() ? nullptr : senha.c_str());
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) throw SENHAERRADA(e.what());
    throw;
  }
}

// Opened without a password, so an encrypted file that needs one throws, and the catch turns that
// into "". Each byte becomes two lower-case digits, high nibble first: 0x1f 0xa0 gives "1fa0". An
// element over 64 bytes is refused.
std::string iddodocumento(const std::string& nome) {
  try {
    QPDF pdf;
    abreqpdf(pdf, nome, "");
    QPDFObjectHandle id = pdf.getTrailer().getKey("/ID");
    if (!id.isArray() || id.getArrayNItems() < 1 || !id.getArrayItem(0).isString()) return "";
    const std::string b = id.getArrayItem(0).getStringValue();
    if (b.size() > 64) return "";
    static const char H[] = "0123456789abcdef";
    std::string r;
    for (unsigned char c : b) r += H[c >> 4], r += H[c & 15];
    return r;
  } catch (const std::exception&) {
    return "";
  }
}

PDFABERTO abrepdf(const std::string& nome, const std::string& senha) {
  QPDF pdf;
  abreqpdf(pdf, nome, senha);
  PDFABERTO r;
  r.cifrado = pdf.isEncrypted();
  QPDFPageDocumentHelper doc(pdf);
  // Each view is pushed before its annotations, so anotacoesde gets the page's own view through
  // back(), and the two vectors stay index-aligned.
  for (QPDFPageObjectHelper p : doc.getAllPages()) {
    r.vistas.push_back(vistade(p));
    r.anotacoes.push_back(anotacoesde(p, r.vistas.back()));
  }
  r.assinado = temassinatura(pdf);
  // An unencrypted file, or one opened with the owner password, never sets vedado.
  r.vedado = r.cifrado && !pdf.ownerPasswordMatched() && !pdf.allowModifyOther();
  return r;
}

FILE* abresaidapdf(const std::string& saida) {
  FILE* f = std::fopen(saida.c_str(), "wb");
  if (!f) throw std::runtime_error(std::string("cannot write it: ") + std::strerror(errno));
  return f;
}

// errno is cleared first, so a failure that leaves 0 in e is known to carry no code. That is the
// case of an earlier write error that only ferror still shows. fsync runs only when duravel.
// fclose always runs, so the stream is released even after a failure.
void fechasaidapdf(FILE* f, bool duravel) {
  errno = 0;
  const bool antes = !std::ferror(f);  // a write of the writer's failed (its errno is gone)
  bool ok = antes && std::fflush(f) == 0 && (!duravel || fsync(fileno(f)) == 0);
  int e = errno;
  struct statvfs v;
  // With no code, a filesystem with no blocks left is taken as ENOSPC. Example: the writer hit a
  // full disk earlier, so ferror is set, e is 0 and f_bavail is 0, which gives DISCOCHEIO.
  if (!ok && e == 0 && fstatvfs(fileno(f), &v) == 0 && v.f_bavail == 0) e = ENOSPC;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    // The code comes from flush or fsync first, then from fclose, then EIO.
    const int x = e ? e : errno ? errno : EIO;
    throw std::runtime_error(x == ENOSPC ? DISCOCHEIO
                                         : std::string("cannot write it: ") + std::strerror(x));
  }
}

void decifra(const std::string& entrada, const std::string& senha, const std::string& saida) {
  QPDF pdf;
  abreqpdf(pdf, entrada, senha);
  QPDFWriter w(pdf);
  FILE* f = abresaidapdf(saida);
  // The writer is given f with close set to false, so fechasaidapdf is what closes it.
  // setPreserveEncryption(false) writes the copy without encryption.
  w.setOutputFile(saida.c_str(), f, false);
  w.setPreserveEncryption(false);
  w.write();
  fechasaidapdf(f);
}

