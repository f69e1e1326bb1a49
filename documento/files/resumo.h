// SHA-256 of a file, in lower-case hex: how the ledger names a document, a copy and a scan.
#pragma once

#include <string>

// "" when the file cannot be read.
std::string sha256doarquivo(const std::string& nome);
