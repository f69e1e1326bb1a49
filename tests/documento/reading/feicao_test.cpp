#include "reading/feicao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "frame/perfis.h"
#include "perfil.h"

namespace {

// A page's look with blocks of text at rows and columns of its own.
std::vector<uint8_t> pagina(unsigned semente) {
  std::srand(semente);
  std::vector<uint8_t> f(LADOFEICAO * LADOFEICAO, 0);
  for (int a = 4; a < LADOFEICAO - 4; a++)
    if (std::rand() % 3)
      for (int b = 4; b < LADOFEICAO - 4; b++) f[a * LADOFEICAO + b] = std::rand() % 120;
  return f;
}

// The look a read takes of a page whose layout sat da tiles down and db across from where the
// read's tiling put it: unknown off the page.
std::vector<uint8_t> lida(const std::vector<uint8_t>& p, int da, int db) {
  const int lado = 3 * LADOFEICAO, tile = LADOFEICAO / 2;
  std::vector<uint8_t> l(lado * lado, FORADAFEICAO);
  for (int a = 0; a < LADOFEICAO; a++)
    for (int b = 0; b < LADOFEICAO; b++)
      l[(a + LADOFEICAO + da * tile) * lado + b + LADOFEICAO + db * tile] =
          static_cast<uint8_t>(p[a * LADOFEICAO + b] / 2 + 20);  // paler, on grey paper
  return l;
}

// The same page is found at whatever tile the read's tiling landed on, through a change of
// contrast; another page of text, and a blank page against a written one, are not.
TEST(Feicao, MesmaPaginaEmQualquerLadrilhoOutraNao) {
  const std::vector<uint8_t> p = pagina(1), q = pagina(2);
  for (int da : {-1, 0, 1})
    for (int db : {-1, 0, 1}) {
      SCOPED_TRACE(std::to_string(da) + "," + std::to_string(db));
      const SEMELHANCA s = compara(p, lida(p, da, db));
      EXPECT_TRUE(s.comparavel);
      EXPECT_GT(s.r, 0.99);
      EXPECT_LT(compara(q, lida(p, da, db)).r, MESMAPAGINA);
    }
  const std::vector<uint8_t> branca(LADOFEICAO * LADOFEICAO, 0);
  EXPECT_DOUBLE_EQ(compara(branca, lida(branca, 0, 0)).r, 1.0);
  EXPECT_DOUBLE_EQ(compara(branca, lida(p, 0, 0)).r, 0.0);
  EXPECT_DOUBLE_EQ(compara(p, lida(branca, 0, 0)).r, 0.0);
}

// A read that saw too little of the page cannot be compared, and looks of the wrong size are
// not compared at all.
TEST(Feicao, PoucoOuMalFormadoNaoSeCompara) {
  const std::vector<uint8_t> p = pagina(3);
  std::vector<uint8_t> l = lida(p, 0, 0);
  const int lado = 3 * LADOFEICAO;
  for (int a = 0; a < lado; a++)
    for (int b = 0; b < lado; b++)
      if (a > LADOFEICAO + 5 || b > LADOFEICAO + 5) l[a * lado + b] = FORADAFEICAO;
  EXPECT_FALSE(compara(p, l).comparavel);
  EXPECT_FALSE(compara(p, p).comparavel);
  EXPECT_FALSE(compara({}, lida(p, 0, 0)).comparavel);
}

// A page of text at 200 dpi on letter paper: lines of words of their own lengths, in blocks.
IMGGRY paginadetexto(unsigned semente) {
  std::mt19937 g(semente);
  IMGGRY p(2200, 1700, 245);
  for (int l = 150; l < 2050; l += 36) {
    if (g() % 5 == 0) continue;  // between paragraphs
    int c = 150 + static_cast<int>(g() % 3) * 40;
    const int fim = 1550 - static_cast<int>(g() % 4 == 0 ? g() % 900 : 0);
    while (c < fim) {
      const int palavra = 30 + static_cast<int>(g() % 120);
      for (int a = l; a < l + 20; a++)
        for (int b = c; b < std::min(c + palavra, fim); b++) p.lin[a][b] = 30;
      c += palavra + 16;
    }
  }
  return p;
}

// A part of a page cut at rows [l, l + nl) and columns [c, c + nc), placed as a read places it:
// its corner at its place on the layout's tile, taken modulo the tile.
std::vector<uint8_t> partede(const IMGGRY& p, int l, int c, int nl, int nc) {
  const int bl = p.nl() / tamperm, bc = p.nc() / tamperm;
  const int l0 = (p.nl() - bl * tamperm) / 2, c0 = (p.nc() - bc * tamperm) / 2;
  const int tl = tamgrade * bl, tc = tamgrade * bc;
  IMGGRY parte(nl, nc);
  for (int a = 0; a < nl; a++)
    for (int b = 0; b < nc; b++) parte.lin[a][b] = p.lin[l + a][c + b];
  const double celula = static_cast<double>(tamperm) / LADOFEICAO;
  return feicaodaparte(parte, PONTO2(((l - l0) % tl + tl) % tl, ((c - c0) % tc + tc) % tc),
                       PONTO2(1, 0), PONTO2(0, 1), PONTO2(celula * bl, celula * bc));
}

// A part's look, cut anywhere and at any size that tells, matches its page at its own place and
// not another page; a blank part is plain, a tiny one too little to compare.
TEST(Feicao, ParteNoSeuLugar) {
  usaperfil(200);
  const IMGGRY p = paginadetexto(1), q = paginadetexto(2);
  const std::vector<uint8_t> fp = feicaodapagina(p), fq = feicaodapagina(q);
  const int l0 = (p.nl() - p.nl() / tamperm * tamperm) / 2;
  const int c0 = (p.nc() - p.nc() / tamperm * tamperm) / 2;
  const double cl = static_cast<double>(p.nl() / tamperm) * tamperm / LADOFEICAO;
  const double cc = static_cast<double>(p.nc() / tamperm) * tamperm / LADOFEICAO;
  struct CASO {
    const char* nome;
    int l, c, nl, nc;
  };
  const CASO casos[] = {
      {"top half", 0, 0, 1100, 1700},
      {"bottom half", 1100, 0, 1100, 1700},
      {"middle band", 770, 0, 660, 1700},
      {"35 % square", 700, 560, 770, 595},
      {"top left quarter", 0, 0, 1100, 850},
      {"bottom right, small", 1500, 1000, 500, 600},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.nome);
    const std::vector<uint8_t> lida = partede(p, k.l, k.c, k.nl, k.nc);
    const LIDA x = examina(lida);
    EXPECT_FALSE(x.lisa);
    EXPECT_GE(x.celulas, POUCASPARTE);
    const SEMELHANCA s = compara(fp, lida, 0.7);
    ASSERT_TRUE(s.comparavel);
    EXPECT_GT(s.r, 0.9);  // cells the part's edge cuts are its own share of them
    // Where on the page: the part's first cell read is the cell its corner lies in (above or
    // left of the layout for a part that runs into the margin).
    const int tile = LADOFEICAO / 2;
    EXPECT_NEAR(x.a0 - LADOFEICAO - s.dl * tile, std::floor((k.l - l0) / cl), 1);
    EXPECT_NEAR(x.b0 - LADOFEICAO - s.dc * tile, std::floor((k.c - c0) / cc), 1);
    EXPECT_LT(compara(fq, lida, 0.7).r, 0.5);
  }
  const IMGGRY branca(2200, 1700, 245);
  EXPECT_TRUE(examina(partede(branca, 0, 0, 1100, 1700)).lisa);
  const std::vector<uint8_t> pequena = partede(p, 800, 600, 200, 200);
  EXPECT_LT(examina(pequena).celulas, POUCASPARTE);
  EXPECT_FALSE(compara(fp, pequena, 0.7).comparavel);
}

// A photograph of the top half of a page shows the desk around the sheet. Read whole, the desk's
// dark cells swamp the part's (too much of the look lies off any page to compare it, or it
// compares as another page); read through the sheet alone, it is its page.
TEST(Feicao, ParteSobreAMesaSoPelaFolha) {
  usaperfil(200);
  const IMGGRY p = paginadetexto(5), q = paginadetexto(6);
  const std::vector<uint8_t> fp = feicaodapagina(p), fq = feicaodapagina(q);
  const int bl = p.nl() / tamperm, bc = p.nc() / tamperm;
  const int l0 = (p.nl() - bl * tamperm) / 2, c0 = (p.nc() - bc * tamperm) / 2;
  const int tl = tamgrade * bl, tc = tamgrade * bc;
  // The sheet's top half at (200, 300) of a capture of a grey desk 400 px wider each way.
  constexpr int topo = 200, esquerda = 300;
  IMGGRY foto(1100 + topo, 1700 + 2 * esquerda, 80), folha(foto.nl(), foto.nc(), 0);
  for (int a = 0; a < 1100; a++)
    for (int b = 0; b < 1700; b++) {
      foto.lin[topo + a][esquerda + b] = p.lin[a][b];
      folha.lin[topo + a][esquerda + b] = 1;
    }
  const double celula = static_cast<double>(tamperm) / LADOFEICAO;
  const auto lida = [&](const IMGGRY& f) {
    const PONTO2 origem(((-topo - l0) % tl + tl) % tl, ((-esquerda - c0) % tc + tc) % tc);
    return feicaodaparte(foto, origem, PONTO2(1, 0), PONTO2(0, 1),
                         PONTO2(celula * bl, celula * bc), f);
  };
  const SEMELHANCA toda = compara(fp, lida(IMGGRY()), 0.7);
  EXPECT_FALSE(toda.comparavel && toda.r >= MESMAPAGINA) << toda.r;
  const std::vector<uint8_t> sofolha = lida(folha);
  const SEMELHANCA s = compara(fp, sofolha, 0.7);
  ASSERT_TRUE(s.comparavel);
  EXPECT_GT(s.r, 0.9);
  EXPECT_LT(compara(fq, sofolha, 0.7).r, 0.5);
  // A mask of the wrong size reads nothing rather than the wrong pixels.
  EXPECT_EQ(examina(lida(IMGGRY(10, 10, 1))).celulas, 0);
}

// The ledger's text gives the look back, and refuses text that is not one.
TEST(Feicao, TextoDaFeicao) {
  const std::vector<uint8_t> p = pagina(4);
  std::vector<uint8_t> f;
  ASSERT_TRUE(feicaodotexto(textodafeicao(p), f));
  EXPECT_EQ(f, p);
  std::string t = textodafeicao(p);
  t[7] = 'g';
  EXPECT_FALSE(feicaodotexto(t, f));
  EXPECT_FALSE(feicaodotexto("00", f));
}

}  // namespace
