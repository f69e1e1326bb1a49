// A file read whole, to its end: the one reader of a file's bytes for the callers that want all
// of them at once (a recipients' list, a report, a copy to serve). It reads until the system
// says the file has ended, never to a size taken beforehand, so a file that grows while it is
// read, a pipe or a file of /proc reads whole. How the read failed is handed back rather than
// told, as each caller words it its own way (or shows what was read, an empty page for none).
#pragma once

#include <string>

struct ARQUIVOINTEIRO {
  std::string bytes;   // what was read, up to the failure if any
  bool abriu = false;  // the file opened: false for a missing one, or one this process may not read
  int erro = 0;        // errno of the open or of the read that failed (EISDIR for a directory);
                       // 0 when the whole file was read
};

ARQUIVOINTEIRO leinteiro(const std::string& nome);
