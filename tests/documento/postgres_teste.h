// A PostgreSQL server of the tests' own: a temporary cluster from Debian's packages, listening
// on a Unix socket in a private folder only, started once for the test program and stopped at
// its end. As root the cluster runs as the postgres user, since the server refuses root.
#pragma once

#include <string>

// The connection URI of a new, empty database on the server ("" when the server's programs
// are not installed; porque then says which package brings them).
std::string bancopostgres(std::string& porque);
