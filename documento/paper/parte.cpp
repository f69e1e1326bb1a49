/*
 * Crops the grey scan to a rectangle given as fractions of its size and can whiten a torn bottom
 * strip whose height follows a clamped random walk.
 */
#include "paper/parte.h"

#include <algorithm>
#include <cmath>

#include "paper/acaso.h"

IMGGRY parte(const IMGGRY& scan, const PARAMSCAN& p) {
  // Fractions are rounded to pixels: partetopo 0.25 on 400 rows gives l0 = 100.
  const int l0 = static_cast<int>(std::lround(p.partetopo * scan.nl()));
  const int l1 = static_cast<int>(std::lround(p.partebase * scan.nl()));
  const int c0 = static_cast<int>(std::lround(p.parteesquerda * scan.nc()));
  const int c1 = static_cast<int>(std::lround(p.partedireita * scan.nc()));
  if (l0 == 0 && c0 == 0 && l1 == scan.nl() && c1 == scan.nc() && p.rasgo <= 0) return scan;
  // The crop keeps at least one row and one column.
  IMGGRY out(std::max(l1 - l0, 1), std::max(c1 - c0, 1));
  out.backg = scan.backg;
  for (int l = 0; l < out.nl(); l++)
    for (int c = 0; c < out.nc(); c++) out.lin[l][c] = scan(l + l0, c + c0);
  if (p.rasgo > 0) {
    // A random walk, kept between the cut and rasgo pixels above it.
    ACASO a(p.semente + 7919);
    double borda = p.rasgo / 2;
    for (int c = 0; c < out.nc(); c++) {
      // Each column moves the edge by a normal step of deviation 1.5, held within [0, rasgo]; the
      // bottom round(borda) rows of that column are set to paper grey.
      borda = std::clamp(borda + 1.5 * a.normal(), 0.0, p.rasgo);
      for (int l = out.nl() - static_cast<int>(std::lround(borda)); l < out.nl(); l++)
        if (l >= 0) out.lin[l][c] = static_cast<BYTE>(p.branco);
    }
  }
  return out;
}
