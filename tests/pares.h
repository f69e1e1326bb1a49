// The peer tools of the interoperability tests: a test that needs one skips, naming the Debian
// package, when it is absent (make test and the CI install them).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apoio.h"

#define EXIGE(prog, pacote) \
  if (!tem(prog))           \
  GTEST_SKIP() << prog " ausente: instale o pacote Debian " pacote " (make test o instala)"

// Runs a shell command line in dir; a failure of the peer tool fails the test.
inline void roda(const std::string& cmd, const DIRTEMP& d) {
  SAIDA s = executa("/bin/sh", {"-c", cmd}, d.dir());
  ASSERT_EQ(s.status, 0) << cmd << "\n" << s.err;
}

// The same, returning what the tool printed on standard output.
inline std::string saida(const std::string& cmd, const DIRTEMP& d) {
  SAIDA s = executa("/bin/sh", {"-c", cmd}, d.dir());
  EXPECT_EQ(s.status, 0) << cmd << "\n" << s.err;
  return s.out;
}

// Whether the browser of the browser tests is there: Chromium, its driver and Selenium.
inline bool temnavegador() {
  return tem("chromium") && tem("chromedriver") &&
         executa("/bin/sh", {"-c", "/usr/bin/python3 -c 'import selenium' 2>/dev/null"}).status == 0;
}

// The PDF manual a Debian package ships in its documentation folder (the first, by name), or ""
// when the package is not installed.
inline std::string manualem(const std::string& pasta) {
  std::error_code e;
  std::string melhor;
  for (const auto& f : std::filesystem::directory_iterator(pasta, e))
    if (f.path().extension() == ".pdf" && (melhor.empty() || f.path().string() < melhor))
      melhor = f.path().string();
  return melhor;
}
