// morvia-doc sign: every selected page of a document marked with one framed payload. A PDF keeps
// everything it holds and gets the dots as a layer over its pages; a page is called marked only
// when its marked rendering reads back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "assinatura.h"
#include "marking/abertura.h"
#include "marking/camada.h"
#include "frame/carga.h"
#include "commands/comandos.h"
#include "core/paralelo.h"
#include "files/entradas.h"
#include "core/sufixo.h"
#include "core/vetorbit.h"
#include "isolation/campos.h"
#include "isolation/fitaimagem.h"
#include "files/gravacao.h"
#include "io/leimp.h"
#include "io/linhabits.h"
#include "io/pdf.h"
#include "io/tiff.h"
#include "isolation/isolamento.h"
#include "text/biblioteca.h"
#include "text/json.h"
#include "text/visivel.h"
#include "marca.h"
#include "marking/escolha.h"
#include "marking/marcacao.h"
#include "commands/opcoes.h"
#include "files/paginas.h"
#include "frame/perfis.h"
#include "marking/releitura.h"

namespace {

enum class SAIDA { PDF, TIFF, UMA };

struct SUFIXO {
  const char* sufixo;
  SAIDA saida;
};
// clang-format off
const SUFIXO SUFIXOS[] = {
    {".pdf", SAIDA::PDF}, {".tif", SAIDA::TIFF}, {".tiff", SAIDA::TIFF},
    {".png", SAIDA::UMA}, {".bmp", SAIDA::UMA}, {".pbm", SAIDA::UMA},
};
// clang-format on

// What became of a page, and its name in both outputs.
enum class ESTADO { MARCADA, FRACA, NAOESCOLHIDA, SEMMARCA, RECUSADA, QUANTOS };
struct NOMEESTADO {
  ESTADO estado;
  const char* nome;
};
// clang-format off
constexpr NOMEESTADO ESTADOS[] = {
    {ESTADO::MARCADA, "marked"},           {ESTADO::FRACA, "marked, weak"},
    {ESTADO::NAOESCOLHIDA, "not selected"}, {ESTADO::SEMMARCA, "copied unmarked"},
    {ESTADO::RECUSADA, "refused"},
};
// clang-format on
static_assert(cobre(ESTADOS, &NOMEESTADO::estado), "a page's state with no name");

const char* nomede(ESTADO e) {
  for (const NOMEESTADO& n : ESTADOS)
    if (n.estado == e) return n.nome;
  return "refused";
}

struct PEDIDO {
  std::string entrada, saida;  // entrada: the file read (standard input's copy for "-")
  std::string nomedado;        // the input as the user named it
  SAIDA tipo = SAIDA::PDF;
  ESQUEMA esquema;                    // as asked
  std::map<int, VETORBIT> embutidos;  // by profile: the frame (or the raw bits) with the
                                      // 16-bit header
  std::vector<MANEIRA> maneiras;      // the ways a page may be marked, the asked one first
  bool perfildado = false;            // --dpi given
  bool bitsplanos = false;       // --bits: no frame
  std::vector<int> paginas;      // pages written, from 0
  std::vector<bool> marcar;      // of each written page
  bool camada = false;           // the input's own pages kept, the dots added as a layer
  bool imagem = false;           // an image input: its pages keep their density and depth
  bool json = false, forca = false, semmarca = false;
  PDFAMARCAR pdf;                // a layered input, opened
  std::shared_ptr<PAGINASSOLTAS> soltas;  // and read once for its pages' checks, before the
                                          // pages' children fork
};

// What the child that marks a page hands back.
struct PAGINAFEITA {
  ESTADO estado = ESTADO::RECUSADA;
  int neg = 0, pos = 0;
  double falhas = 0;
  RELEITURA lida;
  std::string motivo;  // why refused or weak
  // The page to write, when not layered: 1-bit in pagina, or an image input's page at its own
  // density dpi and depth bits (8 in cinza, 24 in cor).
  IMGBIN pagina;
  IMGGRY cinza;
  IMGCOR cor;
  int bits = 1;
  double dpi = 0;
  CAMADA camada;       // its dots, when layered
  bool pequena = false;  // refused as too small for the layout: no profile would mark it
  int perfil = 0;        // marked at this profile, the way named maneira
  std::string maneira;
  bool impressa = false;    // it is expected to survive a print
  bool pelomodelo = false;  // as read through the print model, not by its margin
};

template <class F, class R>
CAMPOSDE<R, PAGINAFEITA> campos(F& f, R& r) {
  auto& l = r.lida;
  f(r.estado, r.pequena, r.neg, r.pos, r.falhas, r.motivo, r.perfil, r.maneira, r.impressa,
    r.pelomodelo, r.camada.dpi, l.r, l.erros, l.corrigiveis, l.coefmedio, l.coefminimo, r.bits,
    r.dpi, r.pagina, r.cinza, r.cor, r.camada.pretos, r.camada.brancos, r.camada.pronta);
}

SAIDA tipodasaida(const std::string& nome) {
  if (nome == "-") return SAIDA::PDF;
  for (const SUFIXO& s : SUFIXOS)
    if (terminaem(nome.c_str(), s.sufixo)) return s.saida;
  throw ERROUSO{"OUTPUT must end in .pdf, .tif, .tiff, .png, .bmp or .pbm: " + nome};
}


// The payload named by exactly one of --text, --number, --hex, --bits, ready to embed.
VETORBIT embutidode(const ARGUMENTOS& a, int dpi, const SELO& selo) {
  const char* const tipos[] = {"--text", "--number", "--hex", "--bits"};
  int dados = 0;
  for (const char* t : tipos) dados += a.tem(t);
  if (dados != 1) throw ERROUSO{"give exactly one of --text, --number, --hex or --bits"};
  const PERFILDOC perfil = perfildoc(dpi);
  const int n = perfil.bytes;
  if (a.tem("--bits")) {
    if (a.tem("--key")) throw ERROUSO{"--bits embeds plain bits, with no frame to prove: no --key"};
    VETORBIT v;
    std::string erro;
    if (!levetor(a.opcoes.at("--bits"), v, erro)) throw ERROARQUIVO{erro};
    if (v.n() < 1) throw ERROUSO{"--bits: the payload is empty"};
    if (v.n() > perfil.bitslivres)
      throw ERROUSO{"--bits: " + std::to_string(v.n()) + " bits do not fit: at " +
                    std::to_string(dpi) + " dpi a page takes at most " +
                    std::to_string(perfil.bitslivres)};
    return vetorembutido(v);
  }
  CARGA c;
  std::string erro;
  bool ok = a.tem("--text")     ? cargadetexto(a.opcoes.at("--text"), c, erro)
            : a.tem("--number") ? cargadenumero(a.opcoes.at("--number"), c, erro)
                                : cargadehex(a.opcoes.at("--hex"), c, erro);
  if (!ok) throw ERROUSO{erro};
  if (cargamaxima(n, selo) < 1)
    throw ERROUSO{"a " + std::to_string(selo.bytes()) + "-byte signature does not fit at " +
                  std::to_string(dpi) + " dpi: sign with --dpi 400 or with a MAC key"};
  if (static_cast<int>(c.bytes.size()) > cargamaxima(n, selo))
    throw ERROUSO{"the payload of " + std::to_string(c.bytes.size()) + " bytes does not fit: at " +
                  std::to_string(dpi) + " dpi a page takes at most " +
                  std::to_string(cargamaxima(n, selo)) + " bytes"};
  return embutidodacarga(c, n, selo);
}

void lefuros(const ARGUMENTOS& a, std::array<int, 4>& furos) {
  if (!a.tem("--holes")) return;
  const std::string& v = a.opcoes.at("--holes");
  size_t i = 0;
  for (int k = 0; k < 4; k++) {
    size_t fim = v.find(',', i);
    if ((k < 3) != (fim != std::string::npos))
      throw ERROUSO{"--holes takes four numbers: EGPOS,EGNEG,FUROPOS,FURONEG"};
    if (fim == std::string::npos) fim = v.size();
    furos[k] = static_cast<int>(inteiro("--holes", v.substr(i, fim - i), k < 2 ? 0 : 1, 64));
    i = fim + 1;
  }
}

// How many pages the input has: a layered PDF's opened through qpdf (an encrypted one with
// --password), anything else's counted in a child.
int contadaentrada(PEDIDO& p, const std::string& senha) {
  if (p.camada) {
    p.pdf = abreparamarcar(QUEMMARCA::ASSINAR, p.nomedado, p.entrada, senha, p.forca);
    renderizavel(QUEMMARCA::ASSINAR, p.nomedado, p.pdf);
    try {
      p.soltas = std::make_shared<PAGINASSOLTAS>(p.pdf.arquivo, p.pdf.senha);
    } catch (const std::exception& e) {
      throw ERROARQUIVO{p.nomedado + ": the file cannot be read: " + e.what()};
    }
    return static_cast<int>(p.pdf.vistas.size());
  }
  std::string erro;
  int32_t n = 0;
  const std::string dados = nofilho(
      [&] { return empacota(static_cast<int32_t>(contapaginas(p.entrada.c_str()))); }, erro);
  if (!desempacota(dados, n))
    throw ERROARQUIVO{p.nomedado + ": " + textodomotivo(MOTIVO::ARQUIVO)};
  return n;
}

// That count; a document of no pages is refused: written with nothing marked, it would pass for
// signed.
int paginasdaentrada(PEDIDO& p, const std::string& senha) {
  const int n = contadaentrada(p, senha);
  if (n == 0) throw ERROARQUIVO{p.nomedado + ": the document has no pages: there is nothing to sign"};
  return n;
}

// The pages written and those marked, from --pages: an output of one page holds the one chosen.
void escolhepaginas(PEDIDO& p, const ARGUMENTOS& a, int npaginas) {
  std::vector<int> escolhidas;
  if (a.tem("--pages")) escolhidas = listadepaginas(a.opcoes.at("--pages"), npaginas);
  if (p.tipo == SAIDA::UMA) {
    if (escolhidas.empty() && npaginas == 1) escolhidas = {0};
    if (escolhidas.size() != 1)
      throw ERROUSO{"OUTPUT holds one page: choose it with --pages (the input has " +
                    std::to_string(npaginas) + " pages)"};
    p.paginas = escolhidas;
    p.marcar = {true};
    return;
  }
  for (int k = 0; k < npaginas; k++) {
    p.paginas.push_back(k);
    bool m = escolhidas.empty();
    for (int e : escolhidas) m = m || e == k;
    p.marcar.push_back(m);
  }
}

PEDIDO lepedido(int argc, char** argv) {
  const ARGUMENTOS a = separa(argc, argv);
  if (a.posicionais.size() != 2) throw ERROUSO{"sign takes INPUT and OUTPUT"};
  PEDIDO p;
  p.nomedado = a.posicionais[0];
  p.saida = a.posicionais[1];
  p.tipo = tipodasaida(p.saida);
  if (p.saida == "-" && isatty(STDOUT_FILENO))
    throw ERROUSO{"OUTPUT - writes the PDF to standard output, which is a terminal: redirect it"};
  if (p.saida != "-") {
    std::string porque = porquenaoescreve(p.saida);
    if (porque.empty()) porque = porquenaosubstitui(p.saida);
    // The payload's and the key's files are inputs too.
    for (const char* o : {"--bits", "--key"})
      if (porque.empty() && a.tem(o) && mesmoarquivo(a.opcoes.at(o), p.saida))
        porque = std::string("it is the ") + o + " file: write the marked copy to another file";
    if (!porque.empty()) throw ERROARQUIVO{p.saida + ": cannot be written: " + porque};
  }
  std::string erro;
  p.entrada = arquivodaentrada(p.nomedado, erro);
  if (p.entrada.empty()) throw ERROARQUIVO{erro};
  const std::string porque = porquenaole(p.entrada);
  if (!porque.empty()) throw ERROARQUIVO{p.nomedado + ": the file cannot be read: " + porque};
  p.esquema.dpi = dpidoperfil(a);
  const AUTORIA autoria = autoriade(a, false);
  p.esquema.semente = autoria.semente;
  p.esquema.selo = autoria.selo;
  lefuros(a, p.esquema.furos);
  p.embutidos[p.esquema.dpi] = embutidode(a, p.esquema.dpi, autoria.selo);
  p.bitsplanos = a.tem("--bits");
  p.json = a.tem("--json");
  p.forca = a.tem("--force");
  p.semmarca = a.tem("--allow-unmarked");
  if (mesmoarquivo(p.entrada, p.saida))
    throw ERROUSO{p.saida + " is the input itself: write the marked copy to another file"};
  const bool pdf = comopdf(p.entrada.c_str());
  p.camada = p.tipo == SAIDA::PDF && !a.tem("--rasterize") && pdf;
  p.imagem = !pdf && !a.tem("--rasterize");
  // A rasterized output holds its pages at one density: its profile is the one asked.
  p.perfildado = a.tem("--dpi");
  const bool outro = !p.perfildado && (p.camada || p.imagem);
  p.maneiras = maneirasde(p.esquema, a.tem("--holes"), !outro);
  if (outro) {
    const int dpi = p.esquema.dpi == 200 ? 400 : 200;
    try {
      p.embutidos[dpi] = embutidode(a, dpi, autoria.selo);
    } catch (const ERROUSO&) {
      // The payload fits the asked profile only.
      p.maneiras.erase(std::remove_if(p.maneiras.begin(), p.maneiras.end(),
                                      [&](const MANEIRA& m) { return m.esquema.dpi == dpi; }),
                       p.maneiras.end());
    }
  }
  const std::string senha = a.tem("--password") ? a.opcoes.at("--password") : "";
  escolhepaginas(p, a, paginasdaentrada(p, senha));
  return p;
}

// Whether pages are marked at the asked profile only: no other is tried.
bool sosperfil(const PEDIDO& p) {
  for (const MANEIRA& m : p.maneiras)
    if (m.esquema.dpi != p.esquema.dpi) return false;
  return true;
}

// A page marked: weak when its marked page reads back but not through the print model.
void julgaescolha(const PEDIDO& p, const ESCOLHA& e, PAGINAFEITA& r) {
  r.estado = e.fim == ESCOLHA::MARCADA ? ESTADO::MARCADA : ESTADO::FRACA;
  r.perfil = p.maneiras[e.maneira].esquema.dpi;
  r.maneira = p.maneiras[e.maneira].nome;
  r.neg = e.relato.neg;
  r.pos = e.relato.pos;
  r.falhas = e.relato.falhas;
  r.lida = e.lida;
  r.impressa = e.fim == ESCOLHA::MARCADA;
  r.pelomodelo = e.pelomodelo;
  if (r.estado == ESTADO::FRACA)
    r.motivo = "it may not survive printing (through a model of an office print and a 300 dpi "
               "scan: " + motivodo(e.impressa.r) + "): print it and check it with verify" +
               (p.bitsplanos ? "" : ", or sign with a shorter payload");
}

// An image input's page as it will be written: in the class of its depth (1-bit for .pbm).
void guardaimagem(const PEDIDO& p, PAGINAFEITA& r, const IMGCOR& img) {
  if (r.bits == 1 || terminaem(p.saida.c_str(), ".pbm")) {
    r.bits = 1;
    r.pagina = IMGBIN(img);
  } else if (r.bits == 8) {
    r.cinza = IMGGRY(img);
  } else {
    r.cor = img;
  }
}

// The page as it is, when it is written unmarked: an image input's page as stored, a rendered
// page when not layered.
void comoesta(const PEDIDO& p, PAGINAFEITA& r, const IMAGEMORIGINAL& o, IMGBIN& doc) {
  if (p.imagem)
    guardaimagem(p, r, o.cor);
  else if (!p.camada)
    r.pagina = std::move(doc);
}

// Page k at a profile: rendered, with its payload, and for an image input what verify would
// read of it with the dots drawn at the image's own density.
PAGINAEMPERFIL emperfil(const PEDIDO& p, int k, const IMAGEMORIGINAL& o, int dpi) {
  if (p.camada) return pdfemperfil(p.pdf, k, dpi, p.embutidos.at(dpi));
  PAGINAEMPERFIL pg;
  pg.embutido = p.embutidos.at(dpi);
  pg.doc = paginadocumento(p.entrada.c_str(), k, dpi);
  if (!p.imagem) return pg;
  const double densidade = o.dpi > 0 ? o.dpi : dpi;
  const double escala = densidadetomada(o.dpi, dpi) / dpi;
  const IMGBIN doc = pg.doc;
  pg.vista = [&o, doc, k, dpi, densidade, escala](const IMGBIN& feita) {
    IMGCOR final = o.cor;
    pintapontos(final, camadade(k, dpi, doc, feita), escala);
    return nadensidade(IMGGRY(final), densidade, dpi);
  };
  return pg;
}

// A layered page's dots, checked on its page written alone with them (pontosaparecem): a page
// whose dots do not show is refused, saying what hides them (porquenaoaparecem); with
// --allow-unmarked the parent copies it without its layer.
void confereospontos(const PEDIDO& p, PAGINAFEITA& r) {
  bool aparecem = false;
  std::string erro;
  if (pontosaparecem(*p.soltas, p.pdf, r.camada, aparecem, erro) && aparecem) return;
  r.estado = ESTADO::RECUSADA;
  if (!erro.empty()) {
    r.motivo = erro;
    return;
  }
  // Signed as an image, a page's form fields and annotations would become pixels.
  bool anotada = false;
  const std::string porque = porquenaoaparecem(p.pdf, r.camada, anotada);  // sets anotada first
  r.motivo = "the dots do not show on the written page (" + porque +
             "): leave it out with --pages" + (anotada ? "" : ", or sign with --rasterize");
}

// Marks page i in its own child: rendered (an image input's page also kept as stored), checked
// for an earlier mark, and marked the first way that reads back; its record for the parent.
std::string marcapagina(const PEDIDO& p, int i) {
  const int k = p.paginas[i];
  PAGINAFEITA r;
  IMAGEMORIGINAL o;  // an image input's page as stored
  if (p.imagem) {
    o = imagemoriginal(p.entrada.c_str(), k);
    r.bits = o.bits;
    r.dpi = o.dpi > 0 ? o.dpi : p.esquema.dpi;
  }
  IMGBIN doc;
  if (!p.marcar[i]) {
    r.estado = ESTADO::NAOESCOLHIDA;
    if (!p.camada && !p.imagem) doc = paginadocumento(p.entrada.c_str(), k, p.esquema.dpi);
    comoesta(p, r, o, doc);
    return empacota(r);
  }
  ESCOLHA e = marcaescolhendo(
      p.maneiras, [&](int dpi) { return emperfil(p, k, o, dpi); }, p.forca, p.bitsplanos,
      static_cast<unsigned>(k + 1));
  if (e.fim == ESCOLHA::PEQUENA || e.fim == ESCOLHA::JAMARCADA || e.fim == ESCOLHA::RECUSADA) {
    r.pequena = e.fim == ESCOLHA::PEQUENA;
    r.motivo = e.motivo;
    if (e.fim == ESCOLHA::JAMARCADA)
      r.motivo = std::string("the page already carries a mark (") +
                 nomedaespecie(e.achada.especie) + ": " + visivel(e.achada.carga) +
                 "): sign the unmarked original (a second mark over it would not read back)";
    else if (e.fim == ESCOLHA::RECUSADA && sosperfil(p) && p.esquema.dpi == 200)
      r.motivo += "; sign it with --dpi 400";
    if (!p.camada && !p.imagem) doc = paginadocumento(p.entrada.c_str(), k, p.esquema.dpi);
    comoesta(p, r, o, doc);
    return empacota(r);
  }
  julgaescolha(p, e, r);
  if (p.imagem) {
    IMGCOR final = o.cor;
    pintapontos(final, camadade(k, r.perfil, e.doc, e.feita),
                densidadetomada(o.dpi, r.perfil) / r.perfil);
    guardaimagem(p, r, final);
  } else if (p.camada) {
    r.camada = camadade(k, r.perfil, e.doc, e.feita);
    confereospontos(p, r);
  } else {
    r.pagina = std::move(e.feita);
  }
  return empacota(r);
}

// An image input's pages: each in its own class at its own density; in one PDF all in the
// widest class, at the first page's density when they all share it.
void escreveimagens(const PEDIDO& p, const std::vector<PAGINAFEITA>& feitas,
                    const std::string& nome) {
  if (p.tipo == SAIDA::PDF) {
    int bits = 1;
    bool mesma = true;
    for (const PAGINAFEITA& f : feitas) {
      bits = std::max(bits, f.bits);
      mesma = mesma && f.dpi == feitas[0].dpi;
    }
    const double dpi = mesma ? feitas[0].dpi : p.esquema.dpi;
    std::vector<IMGCOR> cores;
    std::vector<IMGGRY> cinzas;
    std::vector<IMGBIN> bins;
    for (const PAGINAFEITA& f : feitas) {
      if (bits == 24)
        cores.push_back(f.bits == 24 ? f.cor : f.bits == 8 ? IMGCOR(f.cinza) : IMGCOR(f.pagina));
      if (bits == 8) cinzas.push_back(f.bits == 8 ? f.cinza : IMGGRY(f.pagina));
      if (bits == 1) bins.push_back(f.pagina);
    }
    if (bits == 24) imppdf(cores, nome.c_str(), dpi);
    if (bits == 8) imppdf(cinzas, nome.c_str(), dpi);
    if (bits == 1) imppdf(bins, nome.c_str(), dpi);
    return;
  }
  for (size_t k = 0; k < feitas.size(); k++) {
    const PAGINAFEITA& f = feitas[k];
    if (p.tipo == SAIDA::TIFF) {
      if (f.bits == 1) imptif(f.pagina, nome.c_str(), f.dpi, k > 0);
      if (f.bits == 8) imptif(f.cinza, nome.c_str(), f.dpi, k > 0);
      if (f.bits == 24) imptif(f.cor, nome.c_str(), f.dpi, k > 0);
    } else {
      if (f.bits == 1) imp(f.pagina, nome.c_str(), f.dpi);
      if (f.bits == 8) imp(f.cinza, nome.c_str(), f.dpi);
      if (f.bits == 24) imp(f.cor, nome.c_str(), f.dpi);
    }
  }
}

// The output when it is not layered: the pages as images.
void escreve(const PEDIDO& p, const std::vector<PAGINAFEITA>& feitas, const std::string& nome) {
  const int dpi = p.esquema.dpi;
  if (p.imagem) {
    escreveimagens(p, feitas, nome);
    return;
  }
  std::vector<IMGBIN> paginas;
  for (const PAGINAFEITA& f : feitas) paginas.push_back(f.pagina);
  if (p.tipo == SAIDA::PDF)
    imppdf(paginas, nome.c_str(), dpi);
  else if (p.tipo == SAIDA::TIFF)
    for (size_t k = 0; k < paginas.size(); k++) imptif(paginas[k], nome.c_str(), dpi, k > 0);
  else
    imp(paginas[0], nome.c_str(), dpi);
}

std::string linhadapagina(const PEDIDO& p, int pagina, const PAGINAFEITA& r) {
  std::string s = "page " + std::to_string(pagina + 1) + ": " + nomede(r.estado);
  if (r.estado == ESTADO::NAOESCOLHIDA) return s + ", copied unmarked";
  if (r.estado == ESTADO::RECUSADA || r.estado == ESTADO::SEMMARCA) return s + ": " + r.motivo;
  char b[200];
  std::snprintf(b, sizeof b, ", %d holes, %.1f%% not placed, read back %.3f", r.neg + r.pos,
                r.falhas, r.lida.coefmedio);
  s += b;
  if (!p.bitsplanos)
    s += " (" + std::to_string(r.lida.erros) + " of " + std::to_string(r.lida.corrigiveis) +
         " corrections)";
  if (r.maneira != p.maneiras[0].nome)
    s += ", " + r.maneira + " (as asked it would not read reliably)";
  return r.estado == ESTADO::FRACA ? s + ": " + r.motivo : s;
}

std::string jsondapagina(const PEDIDO& p, int pagina, const PAGINAFEITA& r) {
  OBJETOJSON j;
  j.texto("file", p.entrada).numero("page", pagina + 1).texto("status", nomede(r.estado));
  if (r.estado != ESTADO::NAOESCOLHIDA) {
    j.numero("holes", r.neg + r.pos).numero("unplaced", r.falhas / 100);
    j.numero("read_back", r.lida.coefmedio).numero("weakest", r.lida.coefminimo);
    j.numero("errors", r.lida.erros).numero("correctable", r.lida.corrigiveis);
  }
  if (r.estado == ESTADO::MARCADA || r.estado == ESTADO::FRACA)
    j.numero("dpi", r.perfil).texto("way", r.maneira).logico("survives_print", r.impressa)
        .texto("print_check", r.pelomodelo ? "model" : "margin");
  return j.texto("reason", r.motivo).linha();
}

int contaestado(const std::vector<PAGINAFEITA>& feitas, ESTADO e) {
  int n = 0;
  for (const PAGINAFEITA& f : feitas) n += f.estado == e;
  return n;
}

// With --allow-unmarked a refused page is copied as it is, when there is a copy to write.
void deixasemmarca(const PEDIDO& p, PAGINAFEITA& r) {
  const bool copia = r.pagina.n() > 0 || r.cinza.n() > 0 || r.cor.n() > 0;
  if (r.estado == ESTADO::RECUSADA && p.semmarca && (p.camada || copia))
    r.estado = ESTADO::SEMMARCA;
}

// Writes the output to tmp: a layered PDF with the layers of the pages marked, whose dots were
// seen to show as each page was marked.
bool escrevesaida(const PEDIDO& p, const std::vector<PAGINAFEITA>& feitas,
                  const std::string& tmp, std::string& erro) {
  if (!p.camada) {
    nofilho([&] { return escreve(p, feitas, tmp), std::string("ok"); }, erro);
    return erro.empty();
  }
  std::vector<CAMADA> camadas;
  for (const PAGINAFEITA& f : feitas)
    if (f.estado == ESTADO::MARCADA || f.estado == ESTADO::FRACA) camadas.push_back(f.camada);
  std::vector<size_t> ausentes;
  return escreveeconfere(p.pdf, camadas, tmp, CONFERE::NAO, ausentes, erro);
}

// Every page to mark marked, each in a child of its own; pages kept as they are need no
// rendering when the dots go in a layer. A page whose child fails is refused. pronta(i, r) is
// called for each page in order as soon as it and those before it are final.
std::vector<PAGINAFEITA> marcapaginas(
    const PEDIDO& p, const std::function<void(int, const PAGINAFEITA&)>& pronta) {
  std::vector<int> tarefas;
  for (int i = 0; i < static_cast<int>(p.paginas.size()); i++)
    if (p.marcar[i] || !p.camada) tarefas.push_back(i);
  std::vector<PAGINAFEITA> feitas(p.paginas.size());
  for (size_t i = 0; i < feitas.size(); i++)
    if (!p.marcar[i]) feitas[i].estado = ESTADO::NAOESCOLHIDA;
  size_t proxima = 0;  // the first page whose line is not out: pages left out are final at once
  const auto ate = [&](size_t fim) {
    for (; proxima < fim; proxima++) pronta(static_cast<int>(proxima), feitas[proxima]);
  };
  isola(
      static_cast<int>(tarefas.size()), [&](int t) { return marcapagina(p, tarefas[t]); },
      [&](int t, const TAREFAFEITA& d) {
        const int i = tarefas[t];
        PAGINAFEITA& r = feitas[i];
        if (!d.ok || !desempacota(d.dados, r)) {
          r = PAGINAFEITA();
          r.motivo = "the page could not be marked: " +
                     (d.ok ? "its result was lost"
                      : d.fim == FIM::FALHOU ? "its rendering or marking stopped (" +
                                                   relatoemingles(d.erro) + ")"
                                             : descricaodofim(d.fim, d.sinal));
        }
        r.camada.pagina = p.paginas[i];
        deixasemmarca(p, r);
        ate(i + 1);
      },
      fiosdamaquina());
  ate(feitas.size());
  return feitas;
}

// Writes the output when no page is refused and puts it in place (or on standard output):
// true when it is there. No temporary file is left either way.
bool publicasaida(const PEDIDO& p, const std::vector<PAGINAFEITA>& feitas, std::string& erro) {
  std::string tmp;
  bool escrito = false;
  if (contaestado(feitas, ESTADO::RECUSADA) == 0) {
    tmp = temporarioao(p.saida == "-" ? pastatemporaria() + "/morvia-doc.pdf" : p.saida, erro);
    escrito = !tmp.empty() && escrevesaida(p, feitas, tmp, erro);
  }
  if (escrito && p.saida == "-") {
    escrito = copiaparasaida(tmp, erro);
  } else if (escrito) {
    mododasaida(tmp, p.saida);
    escrito = publica(tmp, p.saida, erro);
  }
  if ((!escrito || p.saida == "-") && !tmp.empty()) std::remove(tmp.c_str());
  return escrito;
}

// A page's line to linhas, at once: a reader sees each page as it is final.
void imprimepagina(FILE* linhas, const PEDIDO& p, int i, const PAGINAFEITA& r) {
  const std::string l = p.json ? jsondapagina(p, p.paginas[i], r)
                               : linhadapagina(p, p.paginas[i], r);
  std::fprintf(linhas, "%s\n", l.c_str());
  std::fflush(linhas);
}

// With --json, the summary, to linhas.
void imprimeresumo(FILE* linhas, const PEDIDO& p, const std::vector<PAGINAFEITA>& feitas,
                   bool escrito) {
  if (!p.json) return;
  OBJETOJSON j;
  j.logico("summary", true).texto("output", p.saida).logico("written", escrito);
  j.numero("pages", static_cast<int>(p.paginas.size()))
      .numero("marked", contaestado(feitas, ESTADO::MARCADA) + contaestado(feitas, ESTADO::FRACA))
      .numero("weak", contaestado(feitas, ESTADO::FRACA));
  j.numero("copied_unmarked", contaestado(feitas, ESTADO::SEMMARCA));
  j.numero("refused", contaestado(feitas, ESTADO::RECUSADA));
  std::fprintf(linhas, "%s\n", j.linha().c_str());
}

}  // namespace

STATUS assinar(int argc, char** argv) {
  const PEDIDO p = lepedido(argc, argv);
  // With the document on standard output, the lines go to standard error.
  FILE* linhas = p.saida == "-" ? stderr : stdout;
  // Each page's line as soon as the page is final, its dots seen to show; a reader that closes
  // the pipe ends the run (isolation/isolamento.h), before any output file is begun.
  std::vector<PAGINAFEITA> feitas =
      marcapaginas(p, [&](int i, const PAGINAFEITA& r) { imprimepagina(linhas, p, i, r); });
  std::string erro;
  const bool escrito = publicasaida(p, feitas, erro);
  imprimeresumo(linhas, p, feitas, escrito);
  std::fflush(linhas);
  std::vector<int> recusadas;
  bool pequena = false;  // another profile fails a page too small the same way
  for (size_t i = 0; i < feitas.size(); i++)
    if (feitas[i].estado == ESTADO::RECUSADA) {
      recusadas.push_back(p.paginas[i] + 1);
      pequena = pequena || feitas[i].pequena;
    }
  if (!recusadas.empty()) {
    std::string lista;
    for (size_t k = 0; k < recusadas.size(); k++)
      lista += (k ? "," : "") + std::to_string(recusadas[k]);
    std::fprintf(stderr,
                 "morvia-doc: nothing written: page%s %s could not be marked; leave %s out with "
                 "--pages%s, or copy %s through unmarked with --allow-unmarked\n",
                 recusadas.size() > 1 ? "s" : "", lista.c_str(),
                 recusadas.size() > 1 ? "them" : "it",
                 p.esquema.dpi == 200 && sosperfil(p) && !pequena ? ", try --dpi 400" : "",
                 recusadas.size() > 1 ? "them" : "it");
    return STATUS::FALHA;
  }
  if (!escrito) {
    std::fprintf(stderr, "morvia-doc: %s: not written: %s\n", visivel(p.saida).c_str(),
                 visivel(erro).c_str());
    return STATUS::FALHA;
  }
  const int n = static_cast<int>(feitas.size());
  const int marcadas = contaestado(feitas, ESTADO::MARCADA) + contaestado(feitas, ESTADO::FRACA);
  int outro = 0;  // pages marked at the other profile
  for (const PAGINAFEITA& f : feitas) outro += f.perfil != 0 && f.perfil != p.esquema.dpi;
  std::string onde = " at " + std::to_string(p.esquema.dpi) + " dpi";
  if (outro > 0 && outro < marcadas)
    onde = ": " + std::to_string(marcadas - outro) + onde + ", " + std::to_string(outro) + " at " +
           std::to_string(p.esquema.dpi == 200 ? 400 : 200) + " dpi";
  else if (outro > 0)
    onde = " at " + std::to_string(p.esquema.dpi == 200 ? 400 : 200) + " dpi";
  if (!p.json)
    std::fprintf(linhas, "written: %s (%d page%s, %d marked%s)\n", visivel(p.saida).c_str(), n,
                 n > 1 ? "s" : "", marcadas, onde.c_str());
  return STATUS::SUCESSO;
}
