/*
 * Detects the scan's dots, reduces each to one pixel, and counts them by contrast. It then
 * scatters them into the tamperm square and closes that image into a mask of dense regions.
 * Finally it builds the float image the scale phase reads. Intermediate images are written only
 * when deb is set.
 */
#include "pontosisolados.h"

#include <cmath>
#include <cstdio>

#include "detectafuros.h"
#include "geometria.h"
#include "io/leimp.h"
#include "perfil.h"
#include "proc/componentes.h"
#include "proc/logicos.h"
#include "proc/morphology.h"

namespace {

// Reports the dots of each kind: a dot darker than the scan two columns to its right is a
// black dot on white.
void contatipos(const IMGGRY& scan, const IMGBIN& pontos) {
  int neg = 0, pos = 0;
  cadapreto(pontos, [&](int r, int c) {
    // Compares against the pixel two columns to the right, which lies outside the dot itself.
    if (scan(r, c + 2) > scan(r, c))
      neg++;
    else
      pos++;
  });
  std::printf("  #furos recuperados: neg (pt/br)=%d   pos (br/pt)=%d\n", neg, pos);
}

}  // namespace

IMGBIN redimcanonico(const IMGBIN& img, int a, int b) {
  IMGBIN sai(a, b, true);
  // Rows and columns scale independently. A 3000-row scan mapped to 512 rows gives fl ≈ 0.1707, so
  // row 1500 rounds to 256.
  const double fl = static_cast<double>(a) / img.nl(), fc = static_cast<double>(b) / img.nc();
  cadapreto(img, [&](int i, int j) {
    double r = std::floor(fl * i + 0.5), c = std::floor(fc * j + 0.5);
    // A dot that rounds to row a or column b is dropped. Dots that round to the same pixel merge
    // into one.
    if (r >= 0 && r < a && c >= 0 && c < b)
      sai.poe(static_cast<int>(r), static_cast<int>(c), false);
  });
  return sai;
}

void extraipontos(const IMGGRY& scan, IMGBIN& mascara, IMGFLT& canonflt, GEOMETRIA* geo) {
  IMGBIN pontos = centrocomp(detectafuros(scan, 2, 18, 0, 0, 192, 128));
  if (deb) imp(pontos, "_v01.bmp");
  contatipos(scan, pontos);
  IMGBIN canonica = redimcanonico(pontos, tamperm, tamperm);
  if (deb) imp(canonica, "_v02.bmp");
  // Dilation followed by erosion with the same 27x27 window joins points that lie close together
  // into regions, while lone points stay apart.
  mascara = removepequenos(erosao(dilatacao(canonica, 27, 27), 27, 27), 2);
  if (deb) imp(mascara, "_v04.bmp");
  if (geo) anotapontos(*geo, pontos, mascara);
  // Combining with the mask leaves only the points inside dense regions as 0.0, the same ones
  // anotapontos marks as not fora.
  canonflt = IMGFLT(canonica || mascara);
  if (deb) imp(canonflt, "_v05.tga");
}
