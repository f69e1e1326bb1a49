/*
 * Formats the current time in UTC with gmtime_r and strftime, in either the stored ISO form or the
 * readable one.
 */
#include "text/relogio.h"

#include <ctime>

std::string agorautc(FORMATOHORA f) {
  const std::time_t t = std::time(nullptr);
  std::tm u{};
  gmtime_r(&t, &u);
  char b[64];
  std::strftime(b, sizeof b, f == FORMATOHORA::ISO ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%d %H:%M:%S UTC",
                &u);
  return b;
}
