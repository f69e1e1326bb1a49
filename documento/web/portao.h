// serve's gate: deny by default. Every request is checked against the route table
// (web/rotas.h) before its body is read: a path no route names is 404; a route's role needs a
// session of that role (without one a GET goes to /login, anything else is 403; a role too low
// is 403); a public route's body larger than MAXPUBLICO (or of no stated length) is 413. A
// refused body is never read: the connection closes after the answer. (A member's body over
// --max-upload is the library's: read away unkept, then 413.) Past the body, a POST must carry its
// form token (the session's; on sign-in, the sign-in form's cookie), else 403. Only then is the
// page called, with the signed-in user.
#pragma once

#include <httplib.h>

#include <cstddef>

#include "web/estado.h"

// The largest body a public route takes (the sign-in form).
constexpr size_t MAXPUBLICO = 16u << 10;

// Registers the table's routes behind the gate.
void instalaportao(httplib::Server& sv, ESTADO& e);
