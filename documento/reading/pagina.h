// A page of a file read in the child that verify starts for it: decoded once, read up the
// ladder (reading/escada.h), and its picture finished (the JPEG for a report, the PNG overlay
// when asked), encoded once for the read that is kept. The parent takes the bytes back through
// recebe (reading/leitura.h).
#pragma once

#include <string>
#include <vector>

#include "reading/escada.h"

// Page k (from 0) of the file nome (the user's name for it is base.arquivo), read as c asks;
// the read's bytes. base names the page.
std::string lepaginadoarquivo(const COMOLER& c, bool sobrepoe, const std::string& nome, int k,
                              const RESULTADO& base);
// The same, for a page that may carry a mark of any of several layouts (a ledger's documents
// issued with different keys or seeds): each read in turn until one verifies (a layout's dots
// may not even show as a pattern to another's read); when none does, the read that got
// furthest is kept, the first of those. When that read's bits failed their check and its
// COMOLER asks (metades), the page's halves and quarters are read as parts with its layout
// (LEITURA::partes), at the density it was read at.
std::string lepaginadoarquivo(const std::vector<COMOLER>& cs, bool sobrepoe,
                              const std::string& nome, int k, const RESULTADO& base);
