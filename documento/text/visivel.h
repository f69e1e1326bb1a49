// Text from outside (payloads, names, file names) shown on one line: control characters written
// as escapes, so that a line is always one page's or one copy's.
#pragma once

#include <string>

// s with control characters (C0, DEL and C1) shown as escapes: "\n", "\x1b", "\u0085".
std::string visivel(const std::string& s);
