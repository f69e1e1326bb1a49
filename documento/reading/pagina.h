// A page of a file read in the child that verify starts for it: decoded once, read up the
// ladder (reading/escada.h), and its picture finished (the JPEG for a report, the PNG overlay
// when asked), encoded once for the read that is kept. The parent takes the bytes back through
// recebe (reading/leitura.h).
#pragma once

#include <string>

#include "reading/escada.h"

// Page k (from 0) of the file nome (the user's name for it is base.arquivo), read as c asks;
// the read's bytes. base names the page.
std::string lepaginadoarquivo(const COMOLER& c, bool sobrepoe, const std::string& nome, int k,
                              const RESULTADO& base);
