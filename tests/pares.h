// The peer tools of the interoperability tests: a test that needs one skips, naming the Debian
// package, when it is absent (make test and the CI install them).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// The first paragraph after the title of a page, as headless Chromium shows it.
struct PARAGRAFO {
  std::string id;
  bool visivel = false;
  std::string texto;
};

// That paragraph of each page (HTML files), read by one browser whose profile goes in pasta;
// a page without one is left out, so a short answer fails its test. Needs temnavegador().
inline std::vector<PARAGRAFO> primeirosparagrafos(const std::vector<std::string>& paginas,
                                                  const std::string& pasta) {
  const std::string script = pasta + "/le.py";
  escrevearquivo(script, R"(import json, sys
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
o = Options()
o.binary_location = '/usr/bin/chromium'
for a in ['--headless', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
          '--user-data-dir=' + sys.argv[1] + '/perfil']:
    o.add_argument(a)
n = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=o)
try:
    for f in sys.argv[2:]:
        n.get('file://' + f)
        p = n.find_element(By.CSS_SELECTOR, 'h1 + p')
        print(json.dumps({'id': p.get_attribute('id') or '', 'shown': p.is_displayed(),
                          'text': p.text}))
finally:
    n.quit()
)");
  std::vector<std::string> a = {"120", "/usr/bin/python3", script, pasta};
  a.insert(a.end(), paginas.begin(), paginas.end());
  const SAIDA s = executa("/usr/bin/timeout", a);
  EXPECT_EQ(s.status, 0) << s.out << s.err;
  std::vector<PARAGRAFO> r;
  size_t i = 0;
  for (size_t f; (f = s.out.find('\n', i)) != std::string::npos; i = f + 1) {
    const nlohmann::json j = nlohmann::json::parse(s.out.substr(i, f - i), nullptr, false);
    if (j.is_object()) r.push_back({j.value("id", ""), j.value("shown", false), j.value("text", "")});
  }
  return r;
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
