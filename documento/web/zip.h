// A ZIP archive of whole files, stored without compression (the copies are PDFs, already
// compressed): local headers, the files, a central directory. Names in UTF-8, no folders.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The archive of (name in the archive, content) pairs. Names must be unique; each at most
// 65535 bytes and each content under 4 GB (no ZIP64).
std::string zipguardado(const std::vector<std::pair<std::string, std::string>>& arquivos);
