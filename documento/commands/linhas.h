// What verify and decode print for a page: one line for a person (text from outside shown
// escaped, so a line is always one page's) or one JSON object for a program; and the exit
// status of the pages together.
#pragma once

#include <string>
#include <vector>

#include "commands/status.h"
#include "reading/juntas.h"
#include "report/paginalida.h"

std::string linhadetexto(const PAGINALIDA& p);
std::string linhajson(const PAGINALIDA& p);

// The same for a pool of pages read together (verify --together): the pages it pooled named
// first, so that it never passes for one page's read.
// With a ledger, c is what it says of the pool's payload.
std::string linhadetexto(const JUNTAS& j, const CONSULTA& c = CONSULTA());
std::string linhajson(const JUNTAS& j, const CONSULTA& c = CONSULTA());

// FALHA when some page is an error, else NAOVERIFICADO when some page is not verified (or
// verified, but not a copy the ledger it was looked up in issued), else SUCESSO.
STATUS statusdos(const std::vector<PAGINALIDA>& ps);
