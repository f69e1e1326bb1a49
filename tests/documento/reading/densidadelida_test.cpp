// The density a page is read at and where it came from, as the JSON's density_from says: given
// overrules the file; a recorded density that does not fit the image is a phone's and is set
// aside for the sheet its size fits; a placeholder that fits is used but not known for sure; a
// part of a page is read only at a density given or recorded (or the profile it was rendered
// at), never at a sheet guessed.
#include "reading/densidadelida.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CASO {
  const char* nome;
  double dada, registrada;
  int nl, nc;
  bool renderizada;
  double dpi;
  ORIGEMDPI origem;
  bool sabida, camera;
  double parte;
  ORIGEMDPI origemdaparte;
};

TEST(DensidadeLida, ComoCadaCapturaDiz) {
  using O = ORIGEMDPI;
  const CASO casos[] = {
      {"given over the file's", 300, 72, 3300, 2550, false, 300, O::DADA, true, true, 300, O::DADA},
      {"a scanner's", 0, 300, 3300, 2550, false, 300, O::ARQUIVO, true, false, 300, O::ARQUIVO},
      {"a phone's, on a letter sheet", 0, 72, 3300, 2550, false, 300, O::FOLHA, false, true, 0,
       O::ARQUIVO},
      {"none, an A4 sheet", 0, 0, 1754, 1240, false, 150, O::FOLHA, false, false, 0, O::ARQUIVO},
      {"a viewer's that fits", 0, 96, 1300, 1000, false, 96, O::ARQUIVO, false, false, 96,
       O::ARQUIVO},
      {"none, half a page", 0, 0, 1650, 2550, false, 0, O::NENHUMA, false, false, 0, O::ARQUIVO},
      {"rendered", 0, 200, 2200, 1700, true, 200, O::ARQUIVO, true, false, 200, O::ARQUIVO},
      // A rendered page's reads say "file" even when a density is given; its part's, "given".
      {"rendered, given", 300, 200, 2200, 1700, true, 300, O::ARQUIVO, true, false, 300, O::DADA},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nome);
    const DENSIDADELIDA d =
        densidadelida(c.dada, c.registrada, IMGGRY(c.nl, c.nc), c.renderizada, 200);
    EXPECT_NEAR(d.dpi, c.dpi, 0.5);
    EXPECT_EQ(nomedaorigem(d.origem), std::string(nomedaorigem(c.origem)));
    EXPECT_EQ(d.sabida, c.sabida);
    EXPECT_EQ(d.camera, c.camera);
    EXPECT_NEAR(d.parte, c.parte, 0.5);
    if (d.parte > 0) {
      EXPECT_EQ(nomedaorigem(d.origemdaparte), std::string(nomedaorigem(c.origemdaparte)));
    }
  }
}

}  // namespace
