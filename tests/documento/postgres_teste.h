// A PostgreSQL server of the tests' own: a temporary cluster from Debian's packages, listening
// on a Unix socket in a private folder only, started once for the test program and stopped at
// its end. As root the cluster runs as the postgres user, since the server refuses root.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "apoio.h"

// The connection URI of a new, empty database on the server ("" when the server's programs
// are not installed; porque then says which package brings them).
std::string bancopostgres(std::string& porque);

// A ledger on each back end, for suites whose every case runs on both: the parameter is
// "sqlite" (a file in a folder of the test's own) or "postgres" (a new database, the case
// skipped when the server's programs are missing).
class NASBASES : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "sqlite") {
      onde_ = d_ / "ledger.sqlite";
      return;
    }
    std::string porque;
    onde_ = bancopostgres(porque);
    if (onde_.empty()) GTEST_SKIP() << porque;
  }
  DIRTEMP d_;
  std::string onde_;
};
