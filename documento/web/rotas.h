// serve's one route table: each route's method, path (a regular expression matched whole, its
// groups the page's q.matches), the role it needs and its page. The server registers exactly
// these and nothing else, and the gate (web/portao.h) checks each request against its row
// before any page runs, so a page added here is denied to a stranger without a line of its own.
#pragma once

#include <functional>
#include <vector>

#include "web/estado.h"

// What a route needs, in rising order: a signed-in role opens its own routes and those below.
enum class PAPEL { PUBLICO, MEMBRO, ADMIN };

struct ROTA {
  const char* metodo;  // "GET" (HEAD too) or "POST"
  const char* caminho;
  PAPEL papel;
  std::function<void(ESTADO&, const SESSAO&, const PEDIDOWEB&, RESPOSTAWEB&)> pagina;
};

const std::vector<ROTA>& rotas();

// A session's role. Accounts carry no role of their own yet: every one is a member, and an
// ADMIN route is refused to all until they do.
PAPEL papeldasessao(const SESSAO& s);
