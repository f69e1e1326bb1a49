// Text as a search compares it: what people type to find a name ("ines" for "Inês", "MULLER"
// for "Müller") matches without regard to case or the accents of Latin letters.
#pragma once

#include <string>

// s with ASCII letters lowered, the Latin letters of U+00C0-U+017F written as their base
// letters lowered ("Æ" as "ae", "ß" as "ss"), and combining accents (U+0300-U+036F) dropped;
// every other character, and any byte that is not well-formed UTF-8, kept as it is.
std::string parapesquisa(const std::string& s);

// Whether texto holds busca as a search compares them; an empty busca is held by every text.
bool achanapesquisa(const std::string& texto, const std::string& busca);
