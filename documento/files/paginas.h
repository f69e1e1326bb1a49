// The pages of the files users bring: PDF, multi-page TIFF, or one image in any format the
// library reads. These calls end the process on a bad file: run them in an isolated child.
#pragma once

#include "core/imagens.h"
#include "proc/folhas.h"

// Whether the file is read as a PDF: a PDF header in its first kilobyte, or a name ending in
// .pdf (a damaged file keeps its name, and the PDF libraries may recover it).
bool comopdf(const char* nome);

// Number of pages of the file.
int contapaginas(const char* nome);

// Page k (from 0) as a 1-bit document at dpi: a PDF page rendered at dpi; an image thresholded
// and, when it records another density, resampled to dpi first.
IMGBIN paginadocumento(const char* nome, int k, int dpi);

// The density paginadocumento takes an image to have: the one it records (registrada, 0 for
// none) when that is more than 2 % from dpi, dpi otherwise (the image is then used as it is).
double densidadetomada(double registrada, int dpi);

// Page k of an image file (not a PDF) as it is stored: its pixels, the density it records (0
// when none), and its depth: 1 when every pixel is black or white,
// 8 when every pixel is grey, 24 otherwise.
struct IMAGEMORIGINAL {
  IMGCOR cor;
  double dpi = 0;
  int bits = 24;
};
IMAGEMORIGINAL imagemoriginal(const char* nome, int k);

// Page k of a scan as grey, with the density it was scanned at (0 when the file records none).
// A PDF page that is not one stored scan is rendered at dpirender, and renderizada says so.
IMGGRY paginascan(const char* nome, int k, int dpirender, double& dpiscan,
                  bool* renderizada = nullptr);

// The scan brought to the document's density (unchanged when within 1 %).
IMGGRY nadensidade(const IMGGRY& scan, double dpiscan, int dpidoc);
