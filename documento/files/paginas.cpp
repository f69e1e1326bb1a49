/*
 * Reads pages from PDFs, TIFFs and single images into grey, 1-bit or colour images. Each entry
 * chooses its reader with comopdf first and ehtiff second, so a file taken as a PDF never reaches
 * the image readers. Densities recorded in images decide resampling: paginadocumento and
 * nadensidade resample only when the recorded value is farther than a tolerance from the target.
 */
#include "files/paginas.h"

#include <algorithm>
#include <cmath>

#include "frame/chave.h"
#include "core/aborta.h"
#include "core/conversao.h"
#include "core/sufixo.h"
#include "io/densidade.h"
#include "io/leimp.h"
#include "io/pdf.h"
#include "io/tiff.h"
#include "proc/reamostragem.h"

namespace {

bool ehtiff(const char* nome) { return !comopdf(nome) && TipoImg(nome) == FORMATO_TIFF; }

double densidadede(const char* nome, int k) {
  // The geometric mean of the two axes: 300 by 600 gives sqrt(180000), about 424.3. An unknown
  // density gives 0.
  const DENSIDADE d = densidade(nome, k);
  return d.conhecida() ? std::sqrt(d.x * d.y) : 0;
}

// The tolerance is relative to the larger value. With 0.02, 300 and 305 are close, because 5 <=
// 6.1.
bool proximo(double a, double b, double tolerancia) {
  return std::fabs(a - b) <= tolerancia * std::max(a, b);
}

}  // namespace

bool comopdf(const char* nome) { return ehpdf(nome) || terminaem(nome, ".pdf"); }

int contapaginas(const char* nome) {
  // A key file given where a page is expected is named as such, not as an unknown format.
  if (ehchave(nome)) aborta(nome, "is a key file of morvia-doc, not a page");
  if (comopdf(nome)) return npaginaspdf(nome);
  if (ehtiff(nome)) return npaginastif(nome);
  TipoImg(nome);  // an unknown format is refused here, before any page is read
  return 1;
}

double densidadetomada(double registrada, int dpi) {
  // At dpi 600, a recorded 200 is taken, a recorded 595 is within 12 and becomes 600, and 0
  // becomes 600.
  return registrada > 0 && !proximo(registrada, dpi, 0.02) ? registrada : dpi;
}

IMGBIN paginadocumento(const char* nome, int k, int dpi) {
  IMGBIN doc;
  if (comopdf(nome)) {
    lepdf(doc, nome, k, dpi);
    return doc;
  }
  IMGGRY g;
  if (ehtiff(nome))
    letif(g, nome, k);
  else
    le(g, nome);
  const double tomada = densidadetomada(densidadede(nome, k), dpi);
  // The factor is dpi / tomada: a 200 dpi image wanted at 600 is scaled by 3.
  if (tomada != dpi) g = reamostra(g, dpi / tomada);
  IMGBIN b(g.nl(), g.nc());
  converte(b, g);
  return b;
}

IMAGEMORIGINAL imagemoriginal(const char* nome, int k) {
  IMAGEMORIGINAL o;
  if (ehtiff(nome))
    letif(o.cor, nome, k);
  else
    le(o.cor, nome);
  o.dpi = densidadede(nome, k);
  bool cinza = true, binaria = true;
  // The loop stops at the first pixel that is not grey. binaria matters only while cinza holds, so
  // grey pixels that are all 0 or 255 give 1 bit.
  for (int i = 0; i < o.cor.n() && cinza; i++) {
    const COR& c = o.cor.data[i];
    cinza = c.r == c.g && c.g == c.b;
    binaria = binaria && (c.r == 0 || c.r == 255);
  }
  o.bits = !cinza ? 24 : binaria ? 1 : 8;
  return o;
}

IMGGRY paginascan(const char* nome, int k, int dpirender, double& dpiscan, bool* renderizada) {
  IMGGRY g;
  if (renderizada) *renderizada = false;
  if (comopdf(nome)) {
    // A positive result means the page is one stored scan at that density; otherwise the page is
    // rendered at dpirender.
    dpiscan = lepdfdigitalizado(g, nome, k);
    if (dpiscan <= 0) {
      lepdf(g, nome, k, dpirender);
      dpiscan = dpirender;
      if (renderizada) *renderizada = true;
    }
    return g;
  }
  if (ehtiff(nome))
    letif(g, nome, k);
  else
    le(g, nome);
  dpiscan = densidadede(nome, k);
  return g;
}

IMGGRY nadensidade(const IMGGRY& scan, double dpiscan, int dpidoc) {
  // 600 against 605 is within 1 % and is returned unchanged. An unknown density (0) is never
  // resampled.
  if (dpiscan <= 0 || proximo(dpiscan, dpidoc, 0.01)) return scan;
  return reamostra(scan, dpidoc / dpiscan);
}
