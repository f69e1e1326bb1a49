// printscan: simulates printing a marked 1-bit page on a laser printer and scanning it back,
// writing the grey scan as an 8-bit image (TGA, or any format by its suffix, with its density).
// A user's tool: English help on standard output, one English line for a bad argument.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/aborta.h"
#include "io/leimp.h"
#include "io/pdf.h"
#include "meiotom.h"
#include "paper/impressao.h"

namespace {

enum TIPO { INTEIRO, REAL, CHAVE, NOME, FORMATO };

struct OPCAO {
  const char* nome;
  TIPO tipo;
  void* destino;
  const char* texto;
};

std::string valor(const OPCAO& o) {
  switch (o.tipo) {
    case INTEIRO: return std::to_string(*static_cast<int*>(o.destino));
    case REAL: {
      char b[32];
      std::snprintf(b, sizeof b, "%g", *static_cast<double*>(o.destino));
      return b;
    }
    case NOME: return *static_cast<std::string*>(o.destino);
    case FORMATO: return nomedaforma(*static_cast<FORMABORRAO*>(o.destino));
    default: return *static_cast<bool*>(o.destino) ? "on" : "off";
  }
}

std::string linha(const std::string& opcao, const std::string& texto) {
  std::string u = "  --" + opcao;
  return u + std::string(u.size() < 22 ? 22 - u.size() : 1, ' ') + texto + "\n";
}

// The usage text lists every option with the default it has before parsing.
std::string uso(const OPCAO* ops, int n) {
  std::string u = "Usage: printscan MARKED SCAN [options]\n"
                  "  Simulates printing MARKED (a 1-bit image, or a page of a PDF) on a laser printer\n"
                  "  and scanning it into SCAN (by its suffix: .tga, .png, .tif, .jpg, ...).\n"
                  "  Options (defaults in brackets):\n";
  for (int i = 0; i < n; i++)
    u += linha(std::string(ops[i].nome) + (ops[i].tipo == CHAVE ? "" : " N"),
               std::string(ops[i].texto) + " [" + valor(ops[i]) + "]");
  return u + linha("help", "this help");
}

// The capture presets: each sets these options; options given after it override them.
struct PREDEFINIDA {
  const char* nome;
  double luzlinear, luzradial, trapezio, inclinacao, borrao;
  int mesa, dpiscan, dpigravado;
};
const PREDEFINIDA PREDEFINIDAS[] = {
    // a flatbed with its lid lifted: light falling to 70 % across the page
    {"scanner-irregular", 0.7, 1, 0, 0, 0.7, 0, 0, -1},
    // a phone over a desk: keystone 5 %, turned 3 degrees, light to 70 %, lens blur, about 290
    // pixels per inch on the page, and the 72 dpi phones record
    {"celular", 0.7, 1, 0.05, 3, 1.0, 150, 290, 72},
};

// A bad argument: one English line and a hint, status 1 (the usage goes with it, as the
// options are many).
[[noreturn]] void invalido(const char* arg, const std::string& uso, const char* porque) {
  std::fprintf(stderr, "%sprintscan: %s: %s\nTry 'printscan --help'.\n", uso.c_str(), porque,
               arg ? arg : "(missing)");
  std::exit(1);
}

int inteiro(const char* a, const std::string& uso) {
  char* fim = nullptr;
  errno = 0;
  const long v = a ? std::strtol(a, &fim, 10) : 0;
  if (!a || fim == a || *fim || errno || v < INT_MIN || v > INT_MAX)
    invalido(a, uso, "not a whole number");
  return static_cast<int>(v);
}

double real(const char* a, const std::string& uso) {
  char* fim = nullptr;
  errno = 0;
  const double v = a ? std::strtod(a, &fim) : 0;
  if (!a || fim == a || *fim || errno || !std::isfinite(v)) invalido(a, uso, "not a number");
  return v;
}

void aplica(const char* nome, PARAMSCAN& p, const std::string& uso) {
  for (const PREDEFINIDA& d : PREDEFINIDAS)
    if (std::strcmp(d.nome, nome) == 0) {
      p.luzlinear = d.luzlinear, p.luzradial = d.luzradial, p.trapezio = d.trapezio;
      p.inclinacao = d.inclinacao, p.borrao = d.borrao, p.mesa = d.mesa;
      p.dpiscan = d.dpiscan, p.dpigravado = d.dpigravado;
      return;
    }
  invalido(nome, uso, "no such capture preset (scanner-irregular or celular)");
}

}  // namespace

// A user's tool: no library banner at start-up.
bool faixanainicio() { return false; }

int main(int argc, char** argv) {
  PARAMSCAN p;
  int semente = static_cast<int>(p.semente);
  int pagina = 1;
  std::string predefinida = "none";
  bool sopreto = false;
  const OPCAO ops[] = {
      {"dpi-doc", INTEIRO, &p.dpidoc, "the document's resolution (dpi)"},
      {"dpi-impressora", INTEIRO, &p.dpiimpressora, "the printer's grid (dpi)"},
      {"toner", REAL, &p.toner, "toner spread, sigma in printer pixels"},
      {"ganho", REAL, &p.ganho, "dot gain: fusing threshold 0.5 + G"},
      {"cinza", CHAVE, &p.cinza, "keeps the toner grey, unfused"},
      {"halo", REAL, &p.halo, "a worn printer's stray toner, sigma in printer pixels, 0 = none"},
      {"halo-tom", REAL, &p.halotom, "the stray toner's share of the marks' toner nearby"},
      {"dpi-scan", INTEIRO, &p.dpiscan, "the scanner's resolution, 0 = the document's"},
      {"rot", REAL, &p.rot, "small rotation, degrees clockwise"},
      {"giro", INTEIRO, &p.giro, "quarter turns clockwise"},
      {"borda", INTEIRO, &p.borda, "white border on each side, scan pixels"},
      {"corte", INTEIRO, &p.corte, "margin cut off each side, scan pixels"},
      {"borrao", REAL, &p.borrao, "scanner blur, sigma in scan pixels"},
      {"forma-borrao", FORMATO, &p.formaborrao, "blur shape: gauss, disco (disc), cauda (heavy tails) or rastro (streak)"},
      {"ruido", REAL, &p.ruido, "Gaussian noise, sigma in grey levels"},
      {"gama", REAL, &p.gama, "scanner tone curve: reflectance r becomes r^(1/G)"},
      {"semente", INTEIRO, &semente, "noise seed"},
      {"branco", INTEIRO, &p.branco, "grey of the paper"},
      {"preto", INTEIRO, &p.preto, "grey of the toner"},
      {"pagina", INTEIRO, &pagina, "page of a PDF, rendered at --dpi-doc"},
      {"so-preto", CHAVE, &sopreto,
       "greys and colours thresholded to black or white, not printed as a screen of dots"},
      {"captura", NOME, &predefinida, "capture preset: scanner-irregular (lid lifted) or celular (phone)"},
      {"mesa", INTEIRO, &p.mesa, "desk around the page, pixels on each side"},
      {"refl-mesa", REAL, &p.reflmesa, "the desk's reflectance, 0 black to 1 white"},
      {"trapezio", REAL, &p.trapezio, "keystone: top edge shorter than the bottom, fraction of the width"},
      {"inclinacao", REAL, &p.inclinacao, "the page's turn on the desk, degrees clockwise"},
      {"luz-linear", REAL, &p.luzlinear, "light falling from the left (1) to this level at the right"},
      {"luz-radial", REAL, &p.luzradial, "light falling from the centre (1) to this level at the corners"},
      {"dpi-gravado", INTEIRO, &p.dpigravado, "density recorded in the file: -1 the scan's, 0 none"},
      {"parte-topo", REAL, &p.partetopo, "fraction of the scan's height where the part kept starts"},
      {"parte-base", REAL, &p.partebase, "fraction of the scan's height where the part kept ends"},
      {"parte-esquerda", REAL, &p.parteesquerda, "fraction of the width where the part kept starts"},
      {"parte-direita", REAL, &p.partedireita, "fraction of the width where the part kept ends"},
      {"rasgo", REAL, &p.rasgo, "bottom edge torn, up to this many scan pixels"},
  };
  const int nops = sizeof ops / sizeof ops[0];
  const std::string u = uso(ops, nops);
  const char* arquivos[2] = {nullptr, nullptr};
  int narq = 0;
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    if (std::strncmp(a, "--", 2) != 0) {
      if (narq == 2) invalido(a, u, "a third file name");
      arquivos[narq++] = a;
      continue;
    }
    if (std::strcmp(a, "--help") == 0) {
      std::fputs(u.c_str(), stdout);
      return 0;
    }
    const OPCAO* o = nullptr;
    for (const OPCAO& c : ops)
      if (std::strcmp(a + 2, c.nome) == 0) o = &c;
    if (!o) invalido(a, u, "unknown option");
    if (o->tipo == CHAVE) *static_cast<bool*>(o->destino) = true;
    else if (++i >= argc) invalido(a, u, "needs a value");
    else if (o->tipo == NOME) aplica(argv[i], p, u);
    else if (o->tipo == FORMATO) {
      if (!formadonome(argv[i], p.formaborrao)) invalido(argv[i], u, "no such blur shape");
    }
    else if (o->tipo == INTEIRO) *static_cast<int*>(o->destino) = inteiro(argv[i], u);
    else *static_cast<double*>(o->destino) = real(argv[i], u);
  }
  if (narq != 2) invalido(nullptr, u, "give MARKED and SCAN");
  if (semente < 0) invalido(std::to_string(semente).c_str(), u, "--semente must not be negative");
  p.semente = static_cast<unsigned>(semente);
  if (const char* nome = foradointervalo(p))
    invalido(("--" + std::string(nome)).c_str(), u, "out of range");
  if (std::FILE* f = std::fopen(arquivos[0], "rb")) {
    std::fclose(f);
  } else {
    std::fprintf(stderr, "printscan: %s: %s\n", arquivos[0], std::strerror(errno));
    return 1;
  }
  // The page in grey, then as the printer's toner lays it: greys and colours as a screen.
  IMGGRY cinza;
  if (ehpdf(arquivos[0])) {
    if (pagina < 1 || pagina > npaginaspdf(arquivos[0]))
      invalido(std::to_string(pagina).c_str(), u, "--pagina is not a page of the PDF");
    lepdf(cinza, arquivos[0], pagina - 1, p.dpidoc);
  } else {
    le(cinza, arquivos[0]);
  }
  const IMGBIN doc = sopreto ? IMGBIN(cinza) : meiotom(cinza);
  // The scan records the density it was made at, where its format can, unless told otherwise.
  const int dpi = p.dpigravado >= 0 ? p.dpigravado : (p.dpiscan ? p.dpiscan : p.dpidoc);
  imp(printscan(doc, p), arquivos[1], dpi);
  return 0;
}
