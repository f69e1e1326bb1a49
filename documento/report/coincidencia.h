// How likely a page without the mark passes the frame's check by chance, bounded above.
//
// A page without the mark reads as bits with no relation to any frame. For one read of a frame
// of n bytes with proof s, each payload length L (1 .. cargamaxima) is tried, with parity
// r = n - 2 - P - L (P the proof's bytes). The decoder succeeds when the word lies within its
// reach of a codeword: with e bytes erased (0 .. r - 2, chosen by the read's confidences) and
// t = floor((r - e) / 2) errors, the chance is at most
//     max over e of  sum_{i <= t} C(n - e, i) 255^i  /  256^(r - e).
// The codeword reached must then carry that header (3 kinds of 256 values for byte 0, and L for
// byte 1: 3 / 65536) and a proof that checks: 2^-32 for a CRC-32 or a 4-byte MAC, and 2^-128
// for a signature (the security of Ed25519, not the chance of 64 random bytes). The bound of a
// read is the sum of these products over L; every read a page's reading may make at a profile
// adds up (reading/escada.h: the ladder's, and those of the page as a part of one).
#pragma once

#include <string>

#include "frame/selo.h"

// log2 of the bound for one read of an n-byte frame with proof s.
double log2coincidencia(int n, const SELO& s);

// log2 of the bound for a page read with every profile in dpis and every read it may make at
// each (leiturasporperfil).
double log2coincidenciadapagina(const int* dpis, int ndpis, const SELO& s);

// A chance of 2^-bits as words a reader takes in: "one in 137 billion", "one in 65,536", or
// for the very small "one in 10^38 (a 1 followed by 38 zeros)". The number written is never
// more than 2^bits, so "below one in N" stays true.
std::string umaem(double bits);
