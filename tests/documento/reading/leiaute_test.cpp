// Whether a layout seed reads back at all: keys are drawn until theirs does.
#include "reading/leiaute.h"

#include <gtest/gtest.h>

namespace {

TEST(Chave, LeiauteDeSementeRuimNaoSeLe) {
  EXPECT_TRUE(leiautelegivel(7));
  EXPECT_FALSE(leiautelegivel(506952116));  // its synchronisation fails on every page
}

}  // namespace
