// A file that cannot be used, thrown up to the command that names it: the message names the
// file and says why. No usage hint goes with it: help does not mend a broken file.
#pragma once

#include <string>

struct ERROARQUIVO {
  std::string msg;
};
