// Where a read says it found the layout, mapped back into the scan, against where sign put the
// holes: a blank page is marked, its holes found by comparing it with the original, and the scan
// made from it by a known turn, shift or stretch.
#include "geometria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "assinatura.h"
#include "marca.h"
#include "paper/impressao.h"
#include "perfil.h"
#include "proc/componentes.h"
#include "verifica.h"

namespace {

constexpr int SEMENTE = 7;

// Page position (l, c) to scan position, and the scan made from the page with it.
struct CASO {
  const char* nome;
  std::function<PONTO2(double, double)> mapa;
  std::function<IMGGRY(const IMGBIN&)> faz;
};

IMGGRY cinza(const IMGBIN& b) {
  IMGGRY g(b.nl(), b.nc(), 255);
  cadapreto(b, [&](int l, int c) { g.lin[l][c] = 0; });
  return g;
}

const int BORDA = 40;
const double ESTICA = 1.05;

const CASO CASOS[] = {
    {"as marked", [](double l, double c) { return PONTO2(l, c); }, cinza},
    // A clockwise quarter turn inside a white border: the reader turns its grid back.
    {"turned and shifted",
     [](double l, double c) { return PONTO2(c + BORDA, 2200 - 1 - l + BORDA); },
     [](const IMGBIN& b) {
       IMGGRY g(b.nc() + 2 * BORDA, b.nl() + 2 * BORDA, 255);
       cadapreto(b, [&](int l, int c) { g.lin[c + BORDA][b.nl() - 1 - l + BORDA] = 0; });
       return g;
     }},
    // Rows stretched by 5 % (each page row's pixels to the nearest scan row).
    {"rows stretched", [](double l, double c) { return PONTO2(l * ESTICA, c); },
     [](const IMGBIN& b) {
       IMGGRY g(static_cast<int>(b.nl() * ESTICA), b.nc(), 255);
       for (int l = 0; l < g.nl(); l++) {
         const int o = std::min(b.nl() - 1, static_cast<int>(l / ESTICA));
         for (int c = 0; c < b.nc(); c++)
           if (!b.pega(o, c)) g.lin[l][c] = 0;
       }
       return g;
     }},
    // The print-and-scan simulator: a quarter turn clockwise inside a platen border, with toner
    // spread, dot gain, scanner blur and noise, at the document's density.
    {"through printscan",
     [](double l, double c) { return PONTO2(c + BORDA, 2200 - 1 - l + BORDA); },
     [](const IMGBIN& b) {
       PARAMSCAN p;
       p.giro = 1;
       p.borda = BORDA;
       p.toner = 1;
       p.ganho = 0.05;
       p.borrao = 0.7;
       p.ruido = 3;
       return printscan(b, p);
     }},
};

void PrintTo(const CASO& c, std::ostream* os) { *os << c.nome; }

class Geometria : public ::testing::TestWithParam<CASO> {};

TEST_P(Geometria, OGradeCaiSobreOsFuros) {
  const CASO& k = GetParam();
  fixaperfil('2');
  const IMGBIN D(2200, 1700, true);
  const int n = 96;
  VETORBIT carga(n);
  for (int i = 0; i < n; i++) carga(i) = (i * 7 + i / 5) % 3 == 0;
  std::fflush(stdout);
  const IMGBIN M = marca(D, vetorembutido(carga), 9, 12, 3, 2, SEMENTE);
  // The holes: one pixel per changed component, moved to where the scan has it.
  IMGBIN mudou(D.nl(), D.nc(), true);
  for (int l = 0; l < D.nl(); l++)
    for (int c = 0; c < D.nc(); c++)
      if (D.pega(l, c) != M.pega(l, c)) mudou.poe(l, c, false);
  const IMGGRY scan = k.faz(M);
  IMGBIN furos(scan.nl(), scan.nc(), true);
  int nfuros = 0;
  cadapreto(centrocomp(mudou), [&](int l, int c) {
    const PONTO2 p = k.mapa(l, c);
    furos.poe(static_cast<int>(std::lround(p.l)), static_cast<int>(std::lround(p.c)), false);
    nfuros++;
  });
  ASSERT_GT(nfuros, 1000);

  GEOMETRIA geo;
  const std::vector<LEITURAGRUPO> grupos = verificagrupos(scan, SEMENTE, n, nullptr, &geo);
  ASSERT_TRUE(geo.sincronizada);
  EXPECT_EQ(geo.nl, scan.nl());
  EXPECT_EQ(geo.nc, scan.nc());
  for (int i = 0; i < n; i++) ASSERT_EQ(grupos[i].bit, carga(i)) << "group " << i;

  // Within a cell (4.3 pixels down a 200 dpi letter page) of a hole sign made.
  const int R = 4;
  const auto pertodeumfuro = [&](PONTO2 p) {
    const int l0 = static_cast<int>(std::lround(p.l)), c0 = static_cast<int>(std::lround(p.c));
    for (int l = l0 - R; l <= l0 + R; l++)
      for (int c = c0 - R; c <= c0 + R; c++)
        if (furos.dentro(l, c) && !furos.pega(l, c)) return true;
    return false;
  };
  const std::vector<bool> sinc = bitsdesincronia(SEMENTE);
  ASSERT_EQ(static_cast<int>(sinc.size()), ngrsinc);
  // The share of the positions that should hold a hole, data and synchronisation groups, that
  // lie near one.
  const auto acerto = [&](const GEOMETRIA& g) {
    int perto = 0, total = 0;
    const auto confere = [&](int grupo, bool b) {
      for (int i = 0; i < 4; i++)
        if (temfuro(b, i))
          for (int copia = 0; copia < 4; copia++) {
            total++;
            perto += pertodeumfuro(g.posicao(4 * grupo + i, copia));
          }
    };
    for (int j = 0; j < n; j++) confere(16 + j, carga(j));
    for (int j = 0; j < ngrsinc; j++) confere(ngrdados + j, sinc[j]);
    return static_cast<double>(perto) / total;
  };
  // A blank page takes every hole where its cell asks (3 to 4 pixels up and left of the
  // cell's centre), so nearly every position is near its hole.
  EXPECT_GE(acerto(geo), 0.97);
  // The test tells a wrong grid: one more turn, or the tiling offset off by two cells.
  GEOMETRIA errada = geo;
  errada.giros = (geo.giros + 1) % 4;
  EXPECT_LT(acerto(errada), 0.5);
  errada = geo;
  errada.s.linic += 2;
  EXPECT_LT(acerto(errada), 0.5);
  // Nearly every dot the read found is a hole sign made.
  ASSERT_FALSE(geo.pontos.empty());
  int nosfuros = 0;
  for (const PONTOI2& p : geo.pontos) nosfuros += pertodeumfuro(PONTO2(p.l, p.c));
  EXPECT_GE(nosfuros, 0.97 * geo.pontos.size()) << nosfuros << " of " << geo.pontos.size();
}

INSTANTIATE_TEST_SUITE_P(Casos, Geometria, ::testing::ValuesIn(CASOS),
                         [](const ::testing::TestParamInfo<CASO>& i) {
                           std::string s = i.param.nome;
                           for (char& ch : s)
                             if (ch == ' ') ch = '_';
                           return s;
                         });

}  // namespace
