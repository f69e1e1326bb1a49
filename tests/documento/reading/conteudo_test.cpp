// The page's own dots: built pages with known content dots and a known mark, and pages of a
// real manual that fail as scanned because of them, read with the rung that paints them over.
#include "reading/conteudo.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "apoio.h"
#include "assinatura.h"
#include "detectafuros.h"
#include "io/leimp.h"
#include "documento/linhasjson.h"
#include "marca.h"
#include "pares.h"
#include "perfil.h"
#include "proc/componentes.h"

namespace {

std::vector<PONTOI2> pontosde(const IMGGRY& g) {
  std::vector<PONTOI2> v;
  cadapreto(centrocomp(detectafuros(g, 2, 18, 0, 0, 192, 128)),
            [&](int l, int c) { v.emplace_back(l, c); });
  return v;
}

bool perto(const IMGBIN& marcas, const PONTOI2& p, int r) {
  for (int l = p.l - r; l <= p.l + r; l++)
    for (int c = p.c - r; c <= p.c + r; c++)
      if (marcas.dentro(l, c) && !marcas.pega(l, c)) return true;
  return false;
}

// A blank letter page at 200 dpi marked with a payload, then content made of dots drawn on it,
// wherever it falls. Content dots are 2 x 2 squares:
//   a leader row, one every 8 pixels; a dotted rule, one every 5; a halftone patch, one every
//   4 pixels both ways. Counted before and after: the content's dots go, the mark's stay.
TEST(Conteudo, PontosDoConteudoSaemOsDaMarcaFicam) {
  fixaperfil('2');
  const IMGBIN D(2200, 1700, true);
  VETORBIT carga(120);
  for (int i = 0; i < carga.n(); i++) carga(i) = i % 3 == 0;
  const IMGBIN M = marca(D, vetorembutido(carga), 9, 12, 3, 2, 7);
  IMGBIN furos(D.nl(), D.nc(), true), conteudo(D.nl(), D.nc(), true);
  for (int l = 0; l < D.nl(); l++)
    for (int c = 0; c < D.nc(); c++)
      if (!M.pega(l, c)) furos.poe(l, c, false);
  IMGGRY g(D.nl(), D.nc(), 245);
  cadapreto(M, [&](int l, int c) { g.lin[l][c] = 25; });
  const auto ponto = [&](int l, int c) {
    for (int a = 0; a < 2; a++)
      for (int b = 0; b < 2; b++) g.lin[l + a][c + b] = 25, conteudo.poe(l + a, c + b, false);
  };
  for (int c = 200; c < 1500; c += 8) ponto(500, c);   // leaders
  for (int c = 200; c < 1500; c += 5) ponto(900, c);   // a dotted rule
  for (int l = 1300; l < 1500; l += 4)                 // a halftone patch
    for (int c = 300; c < 500; c += 4) ponto(l, c);

  const auto conta = [&](const std::vector<PONTOI2>& v, int& deconteudo, int& damarca) {
    deconteudo = damarca = 0;
    for (const PONTOI2& p : v) {
      if (perto(conteudo, p, 1)) deconteudo++;
      else if (perto(furos, p, 1)) damarca++;
    }
  };
  int c0 = 0, m0 = 0, c1 = 0, m1 = 0;
  conta(pontosde(g), c0, m0);
  const CONTEUDO r = semconteudo(g, RAIOCONTEUDO);
  conta(pontosde(r.pagina), c1, m1);
  ASSERT_GT(c0, 300);  // the leaders and the rule are dots to the detector
  ASSERT_GT(m0, 2500);  // about 3000 holes on a letter page
  EXPECT_LE(c1, c0 / 50) << c1 << " of " << c0 << " content dots left";
  EXPECT_GE(m1, m0 * 97 / 100) << m1 << " of " << m0 << " mark dots kept";
  EXPECT_EQ(r.pontos, static_cast<int>(pontosde(g).size()));
}

// Pages of a Debian manual that fail as scanned after printing: a table of contents (dotted
// leaders) and a program listing (thin strokes the toner wears to dots). Signed, printed by
// ghostscript at 600 dpi, scanned at 300 through printscan: without the ladder not verified,
// with it verified by the content rung.
TEST(Conteudo, SumarioEListagemImpressos) {
  EXIGE("gs", "ghostscript");
  const std::string manual = manualem("/usr/share/doc/shared-mime-info");
  if (manual.empty()) GTEST_SKIP() << "the shared-mime-info manual is missing: install shared-mime-info";
  DIRTEMP d;
  SAIDA s = doc({"sign", manual, d / "marcado.pdf", "--number", "77", "--pages", "2,6"});
  ASSERT_EQ(s.status, 0) << s.err;
  std::vector<std::string> scans;
  for (int k : {2, 6}) {
    const std::string i = "i" + std::to_string(k) + ".png";
    roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r600 -dFirstPage=" +
             std::to_string(k) + " -dLastPage=" + std::to_string(k) + " -sOutputFile=" + i +
             " marcado.pdf",
         d);
    scans.push_back(d / ("s" + std::to_string(k) + ".png"));
    s = executa(programa("printscan"),
                {d / i, scans.back(), "--dpi-doc", "600", "--dpi-scan", "300", "--toner", "3",
                 "--ganho", "0.05", "--borrao", "0.7", "--ruido", "3", "--rot", "0.5",
                 "--semente", std::to_string(k)});
    ASSERT_EQ(s.status, 0) << s.err;
  }
  std::vector<std::string> a = {"verify"};
  a.insert(a.end(), scans.begin(), scans.end());
  a.insert(a.end(), {"--json", "--dpi", "200"});
  std::vector<std::string> sem = a;
  sem.push_back("--no-conditioning");
  for (const nlohmann::json& j : linhasjson(doc(sem).out)) EXPECT_NE(j["verdict"], "verified") << j;
  s = doc(a);
  EXPECT_EQ(s.status, 0) << s.out << s.err;
  const std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), 2u);
  for (const nlohmann::json& j : js) {
    EXPECT_EQ(j["verdict"], "verified") << j;
    EXPECT_EQ(j["payload"], "77") << j;
    EXPECT_EQ(j["conditioning"], "content dots") << j;
  }
}

// A page with a photograph printed through a coarse halftone screen (8 x 8 clustered dots at
// 600 dpi, 75 lines per inch): the screen's dots swamp the layout as scanned, and the content
// rung reads the page.
TEST(Conteudo, FotoReticuladaImpressa) {
  DIRTEMP d;
  const std::string g = d / "g.bmp";
  ASSERT_EQ(executa(programa("geradoc"), {g, "200", "5"}).status, 0);
  IMGBIN b;
  le(b, g.c_str());
  IMGGRY foto(b.nl(), b.nc(), 255);
  cadapreto(b, [&](int l, int c) { foto.lin[l][c] = 0; });
  for (int l = 900; l < 1400; l++)
    for (int c = 500; c < 1200; c++)
      foto.lin[l][c] = static_cast<BYTE>(128 + 110 * std::cos((c - 850) / 90.0) *
                                                   std::sin((l - 1150) / 70.0));
  imp(foto, (d / "foto.png").c_str(), 200);
  SAIDA s = doc({"sign", d / "foto.png", d / "marcada.png", "--number", "9"});
  ASSERT_EQ(s.status, 0) << s.err;
  IMGGRY m;
  le(m, (d / "marcada.png").c_str());
  // The printer's screen: each 8 x 8 cell blackens from its centre outwards as the grey darkens.
  int ordem[8][8];
  std::vector<std::pair<double, int>> dist;
  for (int i = 0; i < 64; i++) dist.push_back({std::hypot(i / 8 - 3.5, i % 8 - 3.5), i});
  std::sort(dist.begin(), dist.end());
  for (int r = 0; r < 64; r++) ordem[dist[r].second / 8][dist[r].second % 8] = r;
  IMGBIN impressa(3 * m.nl(), 3 * m.nc(), true);
  for (int l = 0; l < impressa.nl(); l++)
    for (int c = 0; c < impressa.nc(); c++)
      if (m.lin[l / 3][c / 3] < 255 * (1 - (ordem[l % 8][c % 8] + 0.5) / 64))
        impressa.poe(l, c, false);
  imp(impressa, (d / "impressa.pbm").c_str());
  s = executa(programa("printscan"),
              {d / "impressa.pbm", d / "scan.png", "--dpi-doc", "600", "--dpi-scan", "300",
               "--toner", "3", "--ganho", "0.05", "--borrao", "0.7", "--ruido", "3", "--rot",
               "0.5"});
  ASSERT_EQ(s.status, 0) << s.err;
  s = doc({"verify", d / "scan.png", "--json", "--no-conditioning"});
  EXPECT_NE(nlohmann::json::parse(s.out)["verdict"], "verified") << s.out;
  s = doc({"verify", d / "scan.png", "--json"});
  const nlohmann::json j = nlohmann::json::parse(s.out);
  EXPECT_EQ(j["verdict"], "verified") << s.out;
  EXPECT_EQ(j["payload"], "9");
  EXPECT_EQ(j["conditioning"], "content dots");
}

}  // namespace
