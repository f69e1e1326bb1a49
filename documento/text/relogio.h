// The current time in UTC, the one clock of every record and report.
#pragma once

#include <string>

enum class FORMATOHORA {
  ISO,      // "2026-12-13T14:05:09Z": what the ledger stores
  LEGIVEL,  // "2026-12-13 14:05:09 UTC": what a report shows
};

std::string agorautc(FORMATOHORA f = FORMATOHORA::ISO);
