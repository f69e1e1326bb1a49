/*
 * Builds the picture of one read, from reducing the page to the bytes handed back. comecaevidencia
 * reduces the page; anota records the dots, the tile edges and the expected hole positions, each
 * tagged with a TRACO style; finaliza encodes the reduced page and, through pinta, the overlay.
 * pinta reads reduzida, which finaliza clears last, so pinta must run before finaliza or it paints
 * on white. poe and tira carry the record across a FITA in the order campos lists, and tira
 * rejects sizes and marks out of range.
 */
#include "reading/evidencia.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "files/arquivointeiro.h"
#include "files/gravacao.h"
#include "isolation/campos.h"
#include "isolation/fitaimagem.h"
#include "io/jpeg.h"
#include "io/png.h"
#include "perfil.h"
#include "proc/reamostragem.h"

namespace {

// Rows are found by the TRACO value itself (estilodo), so they must stay in the enum's order; the
// static_assert below checks this.
constexpr ESTILO ESTILOS[] = {
    {TRACO::PONTO, 20, 60, 230, 1.6, 1.0, "dot found"},
    {TRACO::FORA, 150, 150, 150, 1.2, 0.8, "stray dot, left out"},
    {TRACO::SINCRONIA, 0, 170, 200, 4.0, 0.45, "synchronisation hole expected"},
    {TRACO::FORTE, 30, 170, 60, 4.0, 0.45, "payload hole expected, group read surely"},
    {TRACO::MEDIO, 240, 160, 0, 4.0, 0.55, "payload hole expected, group read less surely"},
    {TRACO::FRACO, 230, 30, 30, 4.0, 0.6, "payload hole expected, group read weakly"},
    {TRACO::CORRIGIDO, 200, 0, 200, 5.0, 0.7, "payload hole expected, in a byte the code corrected"},
};
static_assert(cobre(ESTILOS, &ESTILO::traco), "a mark with no style, or out of order");

// The longest side of the reduced page: enough to see the layout, small enough to embed.
constexpr int LADOMAXIMO = 1100;
// Dots drawn at most; a page of noise finds far more, and the picture only needs to show it.
constexpr size_t PONTOSMAXIMOS = 20000;
// How the groups' confidence is split into styles; the weakest limit is the decoder's erasure
// threshold.
constexpr double SEGURO = 0.5, FRACOABAIXO = 0.25;

// For example, 0.6 gives FORTE, 0.3 gives MEDIO and 0.2 gives FRACO.
TRACO tracodogrupo(double coef) {
  return coef >= SEGURO ? TRACO::FORTE : coef >= FRACOABAIXO ? TRACO::MEDIO : TRACO::FRACO;
}

// The bytes an image writer puts in a private temporary file of the given suffix.
template <class F>
std::string embytes(const char* sufixo, F grava) {
  std::string erro;
  // If the temporary file cannot be made, aborta stops the process. Otherwise the file is read
  // whole and unlinked, so nothing is left on disk.
  const std::string tmp = temporarioao(pastatemporaria() + "/morvia-doc" + sufixo, erro);
  if (tmp.empty()) aborta("Erro: Arquivo temporario:", erro.c_str());
  grava(tmp.c_str());
  std::string bytes = leinteiro(tmp).bytes;
  unlink(tmp.c_str());
  return bytes;
}

// Blends the colour into each pixel whose centre lies within raio of (l, c), clipped to the image.
// For example, opacity 0.45 over white with a black style gives round(0.55 × 255) = 140.
void disco(IMGCOR& img, double l, double c, double raio, const ESTILO& e) {
  const int l0 = static_cast<int>(std::floor(l - raio)), l1 = static_cast<int>(std::ceil(l + raio));
  const int c0 = static_cast<int>(std::floor(c - raio)), c1 = static_cast<int>(std::ceil(c + raio));
  const double r2 = raio * raio;
  for (int y = std::max(l0, 0); y <= std::min(l1, img.nl() - 1); y++)
    for (int x = std::max(c0, 0); x <= std::min(c1, img.nc() - 1); x++) {
      if ((y - l) * (y - l) + (x - c) * (x - c) > r2) continue;
      COR& p = img.lin[y][x];
      const double a = e.opacidade;
      p.r = static_cast<BYTE>(std::lround((1 - a) * p.r + a * e.r));
      p.g = static_cast<BYTE>(std::lround((1 - a) * p.g + a * e.g));
      p.b = static_cast<BYTE>(std::lround((1 - a) * p.b + a * e.b));
    }
}

}  // namespace

const ESTILO& estilodo(TRACO t) { return ESTILOS[static_cast<int>(t)]; }

EVIDENCIA comecaevidencia(const IMGGRY& pagina, double dpi) {
  EVIDENCIA e;
  e.nl = pagina.nl();
  e.nc = pagina.nc();
  e.dpi = dpi;
  // Only shrinks: a 2200 × 1700 page gives fator 0.5 and becomes 1100 × 850, while a smaller page
  // keeps its size. The max(1, …) below keeps each side at least one pixel.
  const double fator = std::min(1.0, static_cast<double>(LADOMAXIMO) / std::max(e.nl, e.nc));
  e.fundonl = std::max(1, static_cast<int>(std::lround(e.nl * fator)));
  e.fundonc = std::max(1, static_cast<int>(std::lround(e.nc * fator)));
  e.reduzida = reamostra(pagina, e.fundonl, e.fundonc);
  return e;
}

void anota(EVIDENCIA& e, const GEOMETRIA& geo, const std::vector<LEITURAGRUPO>& grupos,
           const std::vector<int>& corrigidos, int semente) {
  e.marcas.clear();
  e.grade.clear();
  e.pontos = static_cast<int>(geo.pontos.size());
  e.fora = static_cast<int>(std::count(geo.fora.begin(), geo.fora.end(), true));
  // This is a ceiling division: 45000 dots give a step of 3 and 15000 marks. e.pontos and e.fora
  // still count every dot.
  const size_t passo = std::max<size_t>(1, (geo.pontos.size() + PONTOSMAXIMOS - 1) / PONTOSMAXIMOS);
  for (size_t i = 0; i < geo.pontos.size(); i += passo)
    e.marcas.push_back({static_cast<float>(geo.pontos[i].l), static_cast<float>(geo.pontos[i].c),
                        geo.fora[i] ? TRACO::FORA : TRACO::PONTO});
  e.alinhada = geo.alinhada;
  e.sincronizada = geo.sincronizada;
  // The phase is the furthest stage reached: 4 synchronised, 3 aligned, 2 when geometry has a
  // size, otherwise 1.
  e.fase = geo.sincronizada ? 4 : geo.alinhada ? 3 : geo.nl > 0 ? 2 : 1;
  std::copy(geo.coefauto, geo.coefauto + 4, e.coefauto);
  std::copy(geo.coefcruz, geo.coefcruz + 4, e.coefcruz);
  // Without synchronisation there are no tile edges or hole marks, and the group statistics below
  // keep their previous values.
  if (!geo.sincronizada) return;
  // The tiles' edges: straight, since each step of the mapping keeps lines straight.
  const int g = geo.tamgrade;
  // For k = 0, 1, 2 this gives three row edges and three column edges across two tiles, six
  // segments in all. The −0.5 places each edge on pixel boundaries.
  for (int k = 0; k <= 2; k++) {
    const double a = geo.s.linic + k * g - 0.5, b = geo.s.cinic + k * g - 0.5;
    const PONTO2 p0 = geo.noscan(a, geo.s.cinic - 0.5), p1 = geo.noscan(a, geo.s.cinic + 2 * g - 0.5);
    const PONTO2 q0 = geo.noscan(geo.s.linic - 0.5, b), q1 = geo.noscan(geo.s.linic + 2 * g - 0.5, b);
    e.grade.push_back({static_cast<float>(p0.l), static_cast<float>(p0.c),
                       static_cast<float>(p1.l), static_cast<float>(p1.c)});
    e.grade.push_back({static_cast<float>(q0.l), static_cast<float>(q0.c),
                       static_cast<float>(q1.l), static_cast<float>(q1.c)});
  }
  // Each group has four positions. temfuro picks those that hold a hole for the bit, and each is
  // marked at four copies, so a group gives at most 16 marks.
  const auto furos = [&](int grupo, bool bit, TRACO t) {
    for (int i = 0; i < 4; i++)
      if (temfuro(bit, i))
        for (int copia = 0; copia < 4; copia++) {
          const PONTO2 p = geo.posicao(4 * grupo + i, copia);
          e.marcas.push_back({static_cast<float>(p.l), static_cast<float>(p.c), t});
        }
  };
  const std::vector<bool> sinc = bitsdesincronia(semente);
  for (int j = 0; j < static_cast<int>(sinc.size()); j++) furos(ngrdados + j, sinc[j], TRACO::SINCRONIA);
  e.corrigidos = corrigidos;
  // Eight groups form a byte, so group k belongs to byte k/8; for example, group 19 is in byte 2.
  // Sizing the vector as grupos/8 + 1 keeps k/8 in range, and any byte index outside it is
  // ignored.
  std::vector<bool> corrigido(grupos.size() / 8 + 1, false);
  for (int b : corrigidos)
    if (b >= 0 && b < static_cast<int>(corrigido.size())) corrigido[b] = true;
  double soma = 0, menor = 1;
  for (size_t k = 0; k < grupos.size(); k++) {
    soma += grupos[k].coef;
    menor = std::min(menor, grupos[k].coef);
    // Payload group k sits at layout group 16 + k. A corrected byte takes precedence over the
    // group's confidence.
    furos(16 + static_cast<int>(k), grupos[k].bit,
          corrigido[k / 8] ? TRACO::CORRIGIDO : tracodogrupo(grupos[k].coef));
  }
  e.grupos = static_cast<int>(grupos.size());
  // Both statistics are 0 when no group was read.
  e.coefmedio = grupos.empty() ? 0 : soma / grupos.size();
  e.coefminimo = grupos.empty() ? 0 : menor;
}

IMGCOR pinta(const EVIDENCIA& e) {
  IMGCOR img(e.fundonl, e.fundonc);
  for (int l = 0; l < img.nl(); l++)
    for (int c = 0; c < img.nc(); c++) {
      // Once finaliza has emptied reduzida, the background falls back to white.
      const BYTE v = e.reduzida.dentro(l, c) ? e.reduzida.lin[l][c] : 255;
      img.lin[l][c] = COR(v, v, v);
    }
  const double fl = static_cast<double>(e.fundonl) / std::max(e.nl, 1),
               fc = static_cast<double>(e.fundonc) / std::max(e.nc, 1);
  // This maps page pixels to reduced pixels, times dpi/200, because style radii are given for 200
  // dpi. For example, a 300 dpi page 3300 tall reduced to 1100 gives 1/3 × 1.5 = 0.5, so a radius
  // of 1.6 becomes 0.8; the std::max below keeps it at least 0.6.
  const double escala = std::min(fl, fc) * e.dpi / 200;
  for (const SEGMENTO& s : e.grade) {
    const double comp = std::hypot((s.l1 - s.l0) * fl, (s.c1 - s.c0) * fc);
    // About two discs are drawn per reduced pixel of length, with at least two steps.
    const int n = std::max(2, static_cast<int>(comp * 2));
    const ESTILO grade = {TRACO::PONTO, 255, 120, 0, 0, 0.8, ""};
    for (int i = 0; i <= n; i++) {
      const double t = static_cast<double>(i) / n;
      disco(img, (s.l0 + t * (s.l1 - s.l0)) * fl, (s.c0 + t * (s.c1 - s.c0)) * fc, 0.8, grade);
    }
  }
  // Positions under the dots, so that a found dot shows inside the disc that expects it.
  for (int pass = 0; pass < 2; pass++)
    for (const MARCA& m : e.marcas) {
      const bool ponto = m.traco == TRACO::PONTO || m.traco == TRACO::FORA;
      // Pass 0 draws layout positions and pass 1 draws dots.
      if (ponto != (pass == 1)) continue;
      const ESTILO& s = estilodo(m.traco);
      disco(img, m.l * fl, m.c * fc, std::max(0.6, s.raio * escala), s);
    }
  return img;
}

void finaliza(EVIDENCIA& e, bool sobrepoe) {
  // An empty reduzida, for example on a second call, leaves fundo and sobreposicao as they were.
  if (e.reduzida.nl() == 0) return;
  e.fundo = embytes(".jpg", [&](const char* nome) { impjpg(e.reduzida, nome, 80, 0); });
  if (sobrepoe)
    e.sobreposicao = embytes(".png", [&](const char* nome) { imppng(pinta(e), nome); });
  // Frees the reduced image: from here on only the encoded bytes hold the page.
  e.reduzida = IMGGRY();
}

namespace {

// A side no reduced page exceeds, and as many marks as a page can have.
constexpr int LADOLIMITE = 4 * LADOMAXIMO;
// This is 4194304 marks.
constexpr size_t MARCASLIMITE = 1 << 22;

bool lado(int n) { return n >= 0 && n <= LADOLIMITE; }

bool marcasvalidas(const std::vector<MARCA>& v) {
  if (v.size() > MARCASLIMITE) return false;
  for (const MARCA& m : v)
    if (!valorde<TRACO>(static_cast<int>(m.traco))) return false;
  return true;
}

bool corrigidosvalidos(const std::vector<int>& v) {
  // Allows at most 255 byte indices, each from 0 to 254.
  if (v.size() > 255) return false;
  for (int b : v)
    if (b < 0 || b >= 255) return false;
  return true;
}

}  // namespace

// The same list drives both writing and reading, so the order of the f(...) calls fixes the order
// on the tape. Each exige checks the fields read just before it.
template <class F, class R>
static CAMPOSDE<R, EVIDENCIA> campos(F& f, R& e) {
  f(e.nl, e.nc, e.dpi, e.fundonl, e.fundonc, e.reduzida);
  f.exige(lado(e.fundonl) && lado(e.fundonc) && lado(e.reduzida.nl()) && lado(e.reduzida.nc()));
  f(e.fundo, e.sobreposicao, e.marcas);
  f.exige(marcasvalidas(e.marcas));
  f(e.grade);
  f.exige(e.grade.size() <= 64);
  f(e.fase, e.coefauto, e.coefcruz, e.alinhada, e.sincronizada, e.pontos, e.fora, e.coefmedio,
    e.coefminimo, e.grupos, e.paridade, e.corrigidos);
  f.exige(corrigidosvalidos(e.corrigidos));
  f(e.diagnosticada, e.diagnostico);
}

void poe(FITA& f, const EVIDENCIA& e) { poecampos(f, e); }
// Returns false when a field is missing or an exige fails.
bool tira(FITA& f, EVIDENCIA& e) { return tiracampos(f, e); }
