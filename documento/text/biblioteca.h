// The image library's fatal reports, which are in its own language and words, told to a user of
// morvia-doc in English: a child that ended on one hands back its last line, and that line is
// never shown as it is (the plain tool, morvia, keeps showing it).
#pragma once

#include <string>

// Whether the library's report is that of an image past the decoded-pixel limit.
bool alemdolimite(const std::string& linha);

// The gist of the library's report linha, in English: "the image library stopped: the dots'
// auto-correlation is too weak", or "...: an internal check failed" for a report it does not
// know.
std::string relatoemingles(const std::string& linha);
