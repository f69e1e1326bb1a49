// The judgement of a read: the frame's bits as read, with how sure each byte is, corrected and
// checked against the layout's proof. Only a frame whose check passes is verified; anything else
// is "unverified", shown only as bits.
#pragma once

#include <cstdint>
#include <vector>

#include "extracao.h"
#include "frame/quadro.h"
#include "frame/selo.h"
#include "reading/resultado.h"

// The verdict of a frame read with its per-byte confidences (empty for none), checked with s;
// the decoding it rests on.
DECODIFICACAO julga(RESULTADO& r, const std::vector<uint8_t>& lido,
                    const std::vector<double>& confianca, const SELO& s);

// The same for the groups of a read, frame bits in order: each of the frame's bytes is as sure
// as its weakest group.
DECODIFICACAO julgagrupos(RESULTADO& r, const std::vector<LEITURAGRUPO>& grupos, int bytes,
                          const SELO& s);
