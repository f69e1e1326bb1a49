// Both roads of morvia-doc serve in a real browser (headless Chromium driven by Selenium): sign
// in, issue copies of a PDF to three recipients, download one, print and scan it with
// printscan, upload the scan to /read and find the recipient's name in the report's conclusion.
#include <gtest/gtest.h>

#include <string>

#include "apoio.h"
#include "documento/web/servidorteste.h"
#include "pares.h"

namespace {

// argv: base URL, PDF, recipients CSV, downloads folder, profile folder, printscan, scan path.
const char ESTRADA[] = R"(import glob, os, subprocess, sys, time
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
base, pdf, csv, baixados, perfil, printscan, scan = sys.argv[1:8]
o = Options()
o.binary_location = '/usr/bin/chromium'
for a in ['--headless', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
          '--user-data-dir=' + perfil]:
    o.add_argument(a)
o.add_experimental_option('prefs', {'download.default_directory': baixados,
                                    'download.prompt_for_download': False})
n = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=o)
def espera(cond, s=300):
    fim = time.time() + s
    while time.time() < fim:
        # Between a click and the next page the old page may be gone and the new one not yet
        # drawn: an element missing then is not yet there, not absent.
        try:
            v = cond()
        except (NoSuchElementException, StaleElementReferenceException):
            v = None
        if v:
            return v
        time.sleep(0.5)
    raise SystemExit('timed out on ' + n.current_url + '\n' + n.page_source[:3000])
try:
    n.execute_cdp_cmd('Page.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': baixados})
    n.get(base + '/read')
    n.find_element(By.ID, 'user').send_keys('ana')
    n.find_element(By.ID, 'password').send_keys('correct horse')
    n.find_element(By.ID, 'signin').click()
    espera(lambda: n.current_url.endswith('/read'))
    n.get(base + '/issue')
    n.find_element(By.ID, 'document').send_keys(pdf)
    n.find_element(By.ID, 'recipients').send_keys(csv)
    n.find_element(By.ID, 'pages').send_keys('1')
    n.find_element(By.ID, 'issuebutton').click()
    espera(lambda: 'issued.' in n.find_element(By.ID, 'state').text)
    print('issue:', n.find_element(By.ID, 'state').text)
    linha = n.find_elements(By.CSS_SELECTOR, '#copies tr')[2]
    print('recipient:', linha.find_elements(By.TAG_NAME, 'td')[0].text)
    linha.find_element(By.TAG_NAME, 'a').click()
    # A PDF is whole when it ends in its end-of-file marker; a loaded machine can show the
    # file before the browser has finished writing it.
    def baixado():
        fs = glob.glob(baixados + '/*.pdf')
        if not fs or glob.glob(baixados + '/*.crdownload'):
            return None
        with open(fs[0], 'rb') as f:
            return fs[0] if f.read().rstrip().endswith(b'%%EOF') else None
    copia = espera(baixado)
    subprocess.run([printscan, copia, scan, '--pagina', '1', '--dpi-scan', '300', '--toner', '1',
                    '--borrao', '0.7', '--ruido', '3', '--rot', '0.5'], check=True)
    n.get(base + '/read')
    n.find_element(By.ID, 'scans').send_keys(scan)
    n.find_element(By.ID, 'readbutton').click()
    espera(lambda: n.find_elements(By.ID, 'report'))
    print('read:', n.find_element(By.ID, 'state').text)
    n.switch_to.frame(n.find_element(By.ID, 'report'))
    print('conclusion:', n.find_element(By.ID, 'conclusion').text)
finally:
    n.quit()
)";

// Judges the browser run only by the lines the Python script prints ("issue:", "recipient:",
// "read:", "conclusion:"); any browser step that fails or times out makes the script exit nonzero,
// and the assertions below are never reached.
TEST(ServirNavegador, EmiteBaixaImprimeLeEAchaODestinatario) {
  // Ghostscript is what turns the sample PostScript into the PDF to issue, so the test cannot run
  // without it.
  EXIGE("gs", "ghostscript");
  if (!temnavegador())
    GTEST_SKIP() << "chromium, chromedriver or selenium missing: install the Debian packages "
                    "chromium chromium-driver python3-selenium (make test installs them)";
  DIRTEMP d;
  // The source path sits in single quotes so a directory with spaces still reaches gs as one
  // argument; the relative output name leaves board.pdf in d, where the script is later pointed at
  // it.
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=board.pdf '" +
           std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps'", d);
  // The script clicks row index 2 of "#copies tr"; with one row before the copies, that is the
  // second recipient here, Bo Chen, which the assertions below expect.
  escrevearquivo(d / "to.csv", "name,department,email\nAna Silva,Board,ana@example.org\n"
                               "Bo Chen,Audit,bo@example.org\nCy Dorn,Legal,cy@example.org\n");
  escrevearquivo(d / "estrada.py", ESTRADA);
  // The account must be in the ledger before the server opens it; the name and password match what
  // the script types on the sign-in page.
  adicionausuario(d / "l.sqlite", "ana", "correct horse");
  SERVIDORTESTE s(d / "l.sqlite", d.dir());
  // A port of zero or less means the server never came up, and the failure message shows
  // s.primeira().
  ASSERT_GT(s.porta(), 0) << s.primeira();
  // Chromium is told to save downloads here, so the folder has to exist before the script starts.
  roda("mkdir baixados", d);
  // timeout caps the whole run at 600 seconds, while each espera in the script gives up after 300,
  // so a stuck page fails the test instead of hanging it. The arguments must keep this order,
  // because the script unpacks sys.argv[1:8] as base, pdf, csv, baixados, perfil, printscan, scan.
  const SAIDA r = executa("/usr/bin/timeout",
                          {"600", "/usr/bin/python3", d / "estrada.py",
                           "http://127.0.0.1:" + std::to_string(s.porta()), d / "board.pdf",
                           d / "to.csv", d / "baixados", d / "perfil", programa("printscan"),
                           d / "scan.png"});
  // On a timeout, espera's exit message carries the current URL and the first 3000 characters of
  // the page, and it shows up here.
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("issue: 3 of 3 copies of board.pdf issued."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("recipient: Bo Chen"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("read: Done: 1 page(s) read from 1 file(s)."), std::string::npos) << r.out;
  // The conclusion is checked in two pieces because the copy's identifier that sits between them
  // is not fixed.
  EXPECT_NE(r.out.find("conclusion: The page read identifies copy "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("of board.pdf, issued to Bo Chen (Audit, bo@example.org)"), std::string::npos) << r.out;
  // No other recipient appears with their details, so the scan was traced to Bo Chen's copy alone.
  EXPECT_EQ(r.out.find("Ana Silva ("), std::string::npos) << r.out;
}

}  // namespace
