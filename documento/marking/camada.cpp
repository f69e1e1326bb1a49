#include "marking/camada.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <string>

#include "files/estruturapdf.h"
#include "io/linhabits.h"
#include "io/pdf.h"
#include "isolation/campos.h"

namespace {

// Deflate at its smallest setting but with a shorter match search: a layer's mask is rows of
// the same sparse holes, on which the full search costs six times as much for 6 % fewer bytes.
std::string comprime(const std::string& s) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("cannot compress the layer");
  deflateTune(&z, 32, 258, 258, 512);
  std::string r(deflateBound(&z, static_cast<uLong>(s.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  z.avail_in = static_cast<uInt>(s.size());
  z.next_out = reinterpret_cast<Bytef*>(&r[0]);
  z.avail_out = static_cast<uInt>(r.size());
  const int fim = deflate(&z, Z_FINISH);
  r.resize(z.total_out);
  deflateEnd(&z);
  if (fim != Z_STREAM_END) throw std::runtime_error("cannot compress the layer");
  return r;
}

std::string repete(const char* s, int n) {
  std::string r;
  for (int k = 0; k < n; k++) r += s;
  return r;
}

// What the page's content leaves open at its end, and how far below its start it restores:
// the layer closes the first and saves enough states to absorb the second, so that the dots are
// drawn in the page's initial graphics state whatever the content does.
struct ESTADO {
  int abaixo = 0;       // most Q beyond the content's own q at any point
  int abertos = 0;      // q left open at the end (counted from the lowest point)
  int marcados = 0;     // marked-content sequences left open
  bool texto = false;   // inside BT at the end
  std::string fecha;    // closes a string, array or dictionary the content leaves open
};

// What closes a token cut by the end of the content: a literal string's open parentheses
// (escaped ones do not count), a hex string's bracket.
std::string fechatoken(const std::string& bruto) {
  if (bruto.empty()) return "";
  if (bruto[0] == '<') return ">";
  if (bruto[0] != '(') return "";
  int nivel = 0;
  for (size_t i = 0; i < bruto.size(); i++) {
    if (bruto[i] == '\\') i++;
    else if (bruto[i] == '(') nivel++;
    else if (bruto[i] == ')') nivel--;
  }
  return std::string(std::max(nivel, 0), ')');
}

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
  int nivel = 0, colchetes = 0, dicionarios = 0;
  for (;;) {
    const QPDFTokenizer::Token k = t.readToken(fonte, "page contents", true);
    const QPDFTokenizer::token_type_e tipo = k.getType();
    if (tipo == QPDFTokenizer::tt_eof) break;
    if (tipo == QPDFTokenizer::tt_bad && fonte->tell() >= static_cast<qpdf_offset_t>(buf->getSize()))
      e.fecha = fechatoken(k.getRawValue());
    if (tipo == QPDFTokenizer::tt_array_open) colchetes++;
    if (tipo == QPDFTokenizer::tt_array_close) colchetes = std::max(0, colchetes - 1);
    if (tipo == QPDFTokenizer::tt_dict_open) dicionarios++;
    if (tipo == QPDFTokenizer::tt_dict_close) dicionarios = std::max(0, dicionarios - 1);
    if (tipo != QPDFTokenizer::tt_word) continue;
    colchetes = dicionarios = 0;  // an operator ends every operand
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
  e.fecha += repete(">>", dicionarios) + repete("]", colchetes);
  return e;
}

std::string numerotexto(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.6f", v);
  std::string s = b;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// The smallest rectangle of the grid holding every dot of a mask; empty when it has none.
struct RETANGULO {
  int l0 = 0, c0 = 0, nl = 0, nc = 0;
};
RETANGULO caixadospontos(const IMGBIN& m) {
  int l0 = m.nl(), l1 = -1, c0 = m.nc(), c1 = -1;
  for (int l = 0; l < m.nl(); l++)
    for (int w = 0; w < m.nwl(); w++) {
      uint32_t pontos = ~m.lin[l][w];
      if (w == m.nwl() - 1) pontos &= m.mascarafinal();
      if (!pontos) continue;
      l0 = std::min(l0, l), l1 = l;
      c0 = std::min(c0, 32 * w + __builtin_clz(pontos));
      c1 = std::max(c1, 32 * w + 31 - __builtin_ctz(pontos));
    }
  return l1 < 0 ? RETANGULO() : RETANGULO{l0, c0, l1 - l0 + 1, c1 - c0 + 1};
}

// The rectangle r of m, blank where it lies outside m.
IMGBIN recorte(const IMGBIN& m, const RETANGULO& r) {
  IMGBIN s(r.nl, r.nc, true);
  for (int l = 0; l < r.nl; l++)
    for (int c = 0; c < r.nc; c++)
      if (m.dentro(r.l0 + l, r.c0 + c) && !m.pega(r.l0 + l, r.c0 + c)) s.poe(l, c, false);
  return s;
}

// What a layer adds to its page, made from the page's content and the dots: the states saved
// before the content, the content after it, and the dots' masks (name in the page's resources,
// size, Flate-compressed bits).
struct PRONTA {
  int abaixo = 0;
  std::string fim;
  struct IMAGEM {
    std::string nome;
    int nl = 0, nc = 0;
    std::string bits;
  };
  std::vector<IMAGEM> imagens;
};

// Its record, kept in CAMADA::pronta from the child that made it to the one that writes it.
template <class F, class R>
CAMPOSDE<R, PRONTA::IMAGEM> campos(F& f, R& i) {
  f(i.nome, i.nl, i.nc, i.bits);
}
template <class F, class R>
CAMPOSDE<R, PRONTA> campos(F& f, R& r) {
  f(r.abaixo, r.fim, r.imagens);
  f.exige(r.imagens.size() <= 2);
}

// Draws the dots of one mask: only the rectangle that holds them, so that renderers decode and
// paint as little as the dots need.
std::string desenha(QPDFObjectHandle recursos, int& sufixo, const IMGBIN& m, const VISTA& v,
                    double dpi, const char* prefixo, const char* cor, PRONTA& r) {
  RETANGULO q = caixadospontos(m);
  if (q.nl == 0) return "";
  // A blank pixel around the dots, for renderers that round an image's edges outwards.
  q = RETANGULO{q.l0 - 1, q.c0 - 1, q.nl + 2, q.nc + 2};
  const std::string nome = recursos.getUniqueResourceName(prefixo, sufixo);
  r.imagens.push_back({nome, q.nl, q.nc, comprime(bytesdaimagem(recorte(m, q)))});
  const MATRIZ t = matrizdacamada(v, q.l0, q.c0, q.nl, q.nc, dpi);
  std::string s = "q ";
  for (double x : {t.a, t.b, t.c, t.d, t.e, t.f}) s += numerotexto(x) + " ";
  return s + "cm " + cor + " " + nome + " Do Q\n";
}

PRONTA prepara(QPDFPageObjectHelper p, const VISTA& v, const CAMADA& c) {
  const ESTADO e = estadofinal(p);
  QPDFObjectHandle recursos = p.getAttribute("/Resources", false);
  if (!recursos.isDictionary()) recursos = QPDFObjectHandle::newDictionary();
  PRONTA r;
  int sufixo = 0;
  const std::string pontos =
      desenha(recursos, sufixo, c.pretos.imagem(), v, c.dpi, "/MvDotsK", "0 g", r) +
      desenha(recursos, sufixo, c.brancos.imagem(), v, c.dpi, "/MvDotsW", "1 g", r);
  r.abaixo = e.abaixo;
  // A new line first: the content may end inside a comment.
  r.fim = "\n" + e.fecha + "\n" + std::string(e.texto ? "ET\n" : "") +
          repete("EMC\n", e.marcados) + repete("Q\n", e.abertos + 1) + "/Artifact BMC\n" + pontos +
          "EMC\n";
  return r;
}

PRONTA prontade(const std::string& s) {
  PRONTA r;
  if (!desempacota(s, r)) throw std::runtime_error("the layer's record is damaged");
  return r;
}

// Adds what was made for the page to it: its states saved first, the masks among its resources
// (the dictionary that holds them copied, as other pages may share it), the dots after it.
void aplica(QPDF& pdf, QPDFPageObjectHelper p, const PRONTA& r) {
  QPDFObjectHandle recursos = p.getAttribute("/Resources", true);
  if (!recursos.isDictionary()) {
    recursos = QPDFObjectHandle::newDictionary();
    p.getObjectHandle().replaceKey("/Resources", recursos);
  }
  QPDFObjectHandle xo = recursos.getKey("/XObject");
  xo = xo.isDictionary() ? xo.shallowCopy() : QPDFObjectHandle::newDictionary();
  recursos.replaceKey("/XObject", xo);
  for (const PRONTA::IMAGEM& i : r.imagens) {
    QPDFObjectHandle x = pdf.newStream();
    x.replaceDict(QPDFObjectHandle::parse(
        "<< /Type /XObject /Subtype /Image /ImageMask true /Interpolate false /Width " +
        std::to_string(i.nc) + " /Height " + std::to_string(i.nl) + " >>"));
    x.replaceStreamData(i.bits, QPDFObjectHandle::newName("/FlateDecode"),
                        QPDFObjectHandle::newNull());
    xo.replaceKey(i.nome, x);
  }
  p.addPageContents(pdf.newStream(repete("q\n", r.abaixo + 1)), true);
  p.addPageContents(pdf.newStream(r.fim), false);
}

// The page's layer: as made once for it (CAMADA::pronta), or made now.
void poecamada(QPDF& pdf, QPDFPageObjectHelper p, const CAMADA& c) {
  aplica(pdf, p, c.pronta.empty() ? prepara(p, vistade(p), c) : prontade(c.pronta));
}

}  // namespace

CAMADA camadade(int pagina, int dpi, const IMGBIN& original, const IMGBIN& marcada) {
  IMGBIN pretos(original.nl(), original.nc()), brancos(original.nl(), original.nc());
  const int nw = original.nwl();
  // Bits past the last column are never dots, whatever the images hold there.
  const uint32_t fora = ~original.mascarafinal();
  for (int l = 0; l < original.nl(); l++)
    for (int w = 0; w < nw; w++) {
      const uint32_t o = original.lin[l][w], m = marcada.lin[l][w];
      const uint32_t f = w == nw - 1 ? fora : 0;
      pretos.lin[l][w] = ~o | m | f;   // false where white became black
      brancos.lin[l][w] = o | ~m | f;  // false where black became white
    }
  return CAMADA{pagina, dpi, MASCARA(pretos), MASCARA(brancos), {}};
}

namespace {

// The dot reader's dark surround: a white dot reads on a ring of this grey or darker
// (detectafuros's Escuro, as extraipontos calls it).
constexpr BYTE ESCUROLIDO = 128;

}  // namespace

IMGBIN docdacamada(const IMGGRY& cinza) {
  IMGBIN doc(cinza.nl(), cinza.nc(), true);
  for (int l = 0; l < cinza.nl(); l++)
    for (int c = 0; c < cinza.nc(); c++)
      if (cinza.lin[l][c] <= ESCUROLIDO) doc.poe(l, c, false);
  return doc;
}

IMGGRY compontos(const IMGGRY& cinza, const IMGBIN& doc, const IMGBIN& feita) {
  IMGGRY g = cinza;
  const int nw = doc.nwl();
  for (int l = 0; l < doc.nl(); l++)
    for (int w = 0; w < nw; w++) {
      uint32_t d = doc.lin[l][w] ^ feita.lin[l][w];
      if (w == nw - 1) d &= doc.mascarafinal();
      for (; d; d &= d - 1) {
        const int c = 32 * w + (31 - __builtin_ctz(d));  // the word's first column in its top bit
        g.lin[l][c] = feita.pega(l, c) ? 255 : 0;
      }
    }
  return g;
}

void pintapontos(IMGCOR& img, const CAMADA& c, double escala) {
  const auto de = [&](int k, int n) { return std::min(n, static_cast<int>(std::floor(k * escala))); };
  const IMGBIN pretos = c.pretos.imagem(), brancos = c.brancos.imagem();
  for (int l = 0; l < pretos.nl(); l++)
    for (int k = 0; k < pretos.nc(); k++) {
      const bool preto = !pretos.pega(l, k), branco = !brancos.pega(l, k);
      if (!preto && !branco) continue;
      const COR cor = preto ? COR(0, 0, 0) : COR(255, 255, 255);
      for (int y = de(l, img.nl()); y < de(l + 1, img.nl()); y++)
        for (int x = de(k, img.nc()); x < de(k + 1, img.nc()); x++) img.lin[y][x] = cor;
    }
}

MATRIZ matrizdacamada(const VISTA& v, int l0, int c0, int nl, int nc, double dpi) {
  double a[4], t[2];
  eixosdavista(v, a, t);
  // The image's unit square in S: (p, q) -> ((c0 + p nc) k, (l0 + (1 - q) nl) k), row 0 on top,
  // drawn MARGEM pixel inside each edge: poppler takes an image from the floor of its left edge
  // to one past the floor of its right one, so an edge that rounding leaves a hair below a
  // whole pixel would move or stretch the dots by a pixel. Ghostscript paints by pixel centres,
  // which the margin does not move.
  constexpr double MARGEM = 1.0 / 64;
  const double k = 72.0 / (dpi * v.unidade), w = (nc - 2 * MARGEM) * k, h = (nl - 2 * MARGEM) * k;
  const double sx = (c0 + MARGEM) * k, sy = (l0 + nl - MARGEM) * k;
  return MATRIZ{a[0] * w, a[2] * w, -a[1] * h, -a[3] * h, a[0] * sx + a[1] * sy + t[0],
                a[2] * sx + a[3] * sy + t[1]};
}

namespace {

void gravapdf(QPDF& pdf, const std::string& saida, bool cifra, bool duravel) {
  QPDFWriter w(pdf);
  FILE* f = abresaidapdf(saida);
  w.setOutputFile(saida.c_str(), f, false);
  // Streams go out as they came in: nothing of the user's is decoded or recompressed.
  w.setDecodeLevel(qpdf_dl_none);
  w.setCompressStreams(false);
  w.setObjectStreamMode(qpdf_o_preserve);
  w.setPreserveEncryption(cifra);
  w.write();
  fechasaidapdf(f, duravel);
}

}  // namespace

void escrevecamadas(const std::string& entrada, const std::string& senha,
                    const std::vector<CAMADA>& camadas, const std::string& saida,
                    bool cifra, const std::string& iddocumento) {
  QPDF pdf;
  abreqpdf(pdf, entrada, senha);
  QPDFPageDocumentHelper doc(pdf);
  std::vector<QPDFPageObjectHelper> paginas = doc.getAllPages();
  for (const CAMADA& c : camadas) {
    if (c.pagina < 0 || c.pagina >= static_cast<int>(paginas.size()))
      throw std::runtime_error("no page " + std::to_string(c.pagina + 1));
    poecamada(pdf, paginas[c.pagina], c);
  }
  // The writer keeps the first half of the ID it finds, and makes the second from the content.
  if (!iddocumento.empty() && !(cifra && pdf.isEncrypted()))
    pdf.getTrailer().replaceKey("/ID", QPDFObjectHandle::newArray(
                                           {QPDFObjectHandle::newString(iddocumento),
                                            QPDFObjectHandle::newString(iddocumento)}));
  gravapdf(pdf, saida, cifra, true);
}

namespace {

// What a page inherits from the tree above it when it does not say it itself.
const char* const HERDADOS[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// Whether a page has a form field: its look may come from the document's form.
bool temcampo(QPDFObjectHandle pagina) {
  QPDFObjectHandle annots = pagina.getKey("/Annots");
  if (!annots.isArray()) return false;
  for (QPDFObjectHandle a : annots.getArrayAsVector())
    if (a.isDictionary() && (a.getKey("/Subtype").isNameAndEquals("/Widget") || a.hasKey("/FT")))
      return true;
  return false;
}

// h, of another document, in so: its indirect objects copied, its direct ones made anew.
QPDFObjectHandle copiade(QPDF& so, QPDFObjectHandle h) {
  if (h.isIndirect()) return so.copyForeignObject(h);
  if (h.isArray()) {
    std::vector<QPDFObjectHandle> itens;
    for (QPDFObjectHandle i : h.getArrayAsVector()) itens.push_back(copiade(so, i));
    return QPDFObjectHandle::newArray(itens);
  }
  if (h.isDictionary()) {
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    for (const std::string& k : h.getKeys()) d.replaceKey(k, copiade(so, h.getKey(k)));
    return d;
  }
  return QPDFObjectHandle::parse(h.unparse());  // a number, a name, a string, null
}

bool mesmavista(const VISTA& a, const VISTA& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.giro == b.giro &&
         a.unidade == b.unidade;
}

}  // namespace

struct PAGINASSOLTAS::DADOS {
  std::string entrada, senha;
  void* mapa = MAP_FAILED;
  size_t tamanho = 0;
  std::unique_ptr<QPDF> pdf;
  ~DADOS() {
    pdf.reset();  // before the bytes it reads go
    if (mapa != MAP_FAILED) munmap(mapa, tamanho);
  }
};

PAGINASSOLTAS::PAGINASSOLTAS(const std::string& entrada, const std::string& senha)
    : d_(new DADOS) {
  d_->entrada = entrada;
  d_->senha = senha;
  const int fd = open(entrada.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
    const int e = errno;
    if (fd >= 0) close(fd);
    throw std::runtime_error(fd < 0 ? std::strerror(e) : "the file is empty");
  }
  d_->tamanho = static_cast<size_t>(st.st_size);
  d_->mapa = mmap(nullptr, d_->tamanho, PROT_READ, MAP_PRIVATE, fd, 0);
  const int e = errno;
  close(fd);
  if (d_->mapa == MAP_FAILED) throw std::runtime_error(std::strerror(e));
  d_->pdf.reset(new QPDF);
  d_->pdf->setSuppressWarnings(true);
  d_->pdf->processMemoryFile(entrada.c_str(), static_cast<const char*>(d_->mapa), d_->tamanho,
                             senha.empty() ? nullptr : senha.c_str());
  // Every copy from a document walks its page list first: made once, here, for every child.
  QPDFPageDocumentHelper(*d_->pdf).getAllPages();
}

PAGINASSOLTAS::~PAGINASSOLTAS() = default;

int PAGINASSOLTAS::escreve(const VISTA& vista, CAMADA& c, const std::string& saida,
                           bool semanotacoes) {
  QPDFObjectHandle p = d_->pdf->getObject(QPDFObjGen(vista.objeto, vista.geracao));
  // Found where it was, it is the page the dots were placed on: the same view.
  const bool achada = p.isDictionary() && mesmavista(vistade(QPDFPageObjectHelper(p)), vista);
  // What the layer adds to it is made once, here in the page's child, and added as it is to
  // the whole document.
  if (achada && c.pronta.empty()) c.pronta = empacota(prepara(QPDFPageObjectHelper(p), vista, c));
  if (semanotacoes && !achada) return -1;
  if (achada && (semanotacoes || !temcampo(p))) {
    QPDF so;
    so.emptyPDF();
    // Copied as an object, not as a page: links to other pages come out null, and it comes
    // without its tree; what it inherits from the tree is set on it.
    QPDFObjectHandle copia = so.copyForeignObject(p);
    std::set<QPDFObjGen> vistos;  // a tree that loops is followed once round
    for (QPDFObjectHandle no = p.getKey("/Parent");
         no.isDictionary() && vistos.insert(no.getObjGen()).second; no = no.getKey("/Parent"))
      for (const char* k : HERDADOS)
        if (!copia.hasKey(k) && no.hasKey(k)) copia.replaceKey(k, copiade(so, no.getKey(k)));
    copia.removeKey("/Parent");
    if (semanotacoes) copia.removeKey("/Annots");
    copia.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    QPDFPageDocumentHelper doc(so);
    doc.addPage(QPDFPageObjectHelper(copia), false);
    // Optional content decides what the page's content shows.
    QPDFObjectHandle oc = d_->pdf->getRoot().getKey("/OCProperties");
    if (oc.isDictionary()) so.getRoot().replaceKey("/OCProperties", copiade(so, oc));
    poecamada(so, doc.getAllPages()[0], c);
    gravapdf(so, saida, false, false);  // read once, to check the dots, and removed
    return 0;
  }
  escrevecamadas(d_->entrada, d_->senha, {c}, saida, false);
  return c.pagina;
}

long pontosausentes(const std::string& pdf, int k, double dpi, const CAMADA& c) {
  IMGBIN b;
  lepdf(b, pdf.c_str(), k, dpi);
  if (b.nl() != c.pretos.nl() || b.nc() != c.pretos.nc()) return -1;
  const IMGBIN pretos = c.pretos.imagem(), brancos = c.brancos.imagem();
  long n = 0;
  const int nw = b.nwl();
  for (int l = 0; l < b.nl(); l++)
    for (int w = 0; w < nw; w++) {
      const uint32_t dentro = w == nw - 1 ? b.mascarafinal() : ~0u;
      n += __builtin_popcount(~pretos.lin[l][w] & b.lin[l][w] & dentro) +
           __builtin_popcount(~brancos.lin[l][w] & ~b.lin[l][w] & dentro);
    }
  return n;
}

