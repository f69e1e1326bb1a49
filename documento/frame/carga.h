// Payloads as users give them (a text, a number, hex bytes) and as they are shown back.
#pragma once

#include <string>

#include "core/vetorbit.h"
#include "frame/quadro.h"

// Each parses its argument strictly into c, or returns false with the reason in erro.
// Text: non-empty UTF-8. Number: decimal digits, 0 .. 2^64 - 1. Hex: pairs of hex digits.
bool cargadetexto(const std::string& s, CARGA& c, std::string& erro);
bool cargadenumero(const std::string& s, CARGA& c, std::string& erro);
bool cargadehex(const std::string& s, CARGA& c, std::string& erro);

// What marking embeds for c: its frame of n bytes with the proof of s, as bits after the
// 16-bit length header.
VETORBIT embutidodacarga(const CARGA& c, int n, const SELO& s);

// The payload as it was given: the text, the number in decimal, or lower-case hex. A text
// whose bytes are not UTF-8 (no sign makes one, a forged frame may) is shown as its bytes in
// hex, so that it never passes for another text.
std::string mostracarga(const CARGA& c);

// The kind the payload is shown as: its own, but HEX for a text that is not UTF-8.
ESPECIE especiemostrada(const CARGA& c);

// "text", "number", "hex", or "bits" for BITS.
const char* nomedaespecie(ESPECIE e);

// Lower-case hex of the bytes.
std::string hexde(const std::vector<uint8_t>& b);
