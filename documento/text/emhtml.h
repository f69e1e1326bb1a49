// Text from outside made safe inside HTML: every page serve writes and the evidence report
// escape through this one function, so no path shows a name, a payload or a ledger field raw.
#pragma once

#include <string>

// s made safe and visible inside HTML text or a quoted attribute: markup characters as
// references, control characters and malformed UTF-8 as escapes (text/visivel.h).
std::string emhtml(const std::string& s);
