// Text from outside (payloads, names, file names, ledger fields, what a library or a database
// said) shown on one line: what would break the line, move the cursor or hide how the text
// reads is written as an escape, so that a line is always one page's or one copy's and reads
// as it is.
#pragma once

#include <string>

// s with control characters (C0, DEL and C1), the marks and overrides of bidirectional text
// and the line separators shown as escapes ("\n", "\x1b", "\u0085", "\u202e"), and each byte
// that is not part of well-formed UTF-8 as "\xff". Anything else is kept as it is.
std::string visivel(const std::string& s);
