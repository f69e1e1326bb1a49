// Runs of morvia-doc that end early (a signal to its PID, a closed pipe) or meet a full disk:
// nothing runs or appears after them, no temporary file stays, and a copy on disk is a copy
// issued in the ledger.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "apoio.h"
#include "discocheio.h"
#include "documento/linhasjson.h"
#include "files/resumo.h"
#include "pares.h"
#include "documento/commands/lancamento.h"

namespace {

const std::string PS = std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps";

// Whether a process of group g still runs. A zombie is not counted: it runs nothing, and where
// init does not reap, a child that ended after its parent stays one.
bool grupovivo(pid_t g) {
  if (kill(-g, 0) != 0) return false;
  for (const std::string& n : conteudo("/proc")) {
    if (n.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string s = learquivo("/proc/" + n + "/stat");
    const size_t fecha = s.rfind(')');
    if (fecha == std::string::npos) continue;
    char estado = 0;
    int pai = 0, grupo = 0;
    if (std::sscanf(s.c_str() + fecha + 1, " %c %d %d", &estado, &pai, &grupo) == 3 &&
        grupo == g && estado != 'Z')
      return true;
  }
  return false;
}

// Reads up to one line from fd (or nothing if the run wrote none before ending).
void lelinha(int fd) {
  char ch;
  while (read(fd, &ch, 1) == 1 && ch != '\n') {
  }
}

void dorme(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// The names of dir that are neither expected nor the run's own output files: temporary files
// left behind (".out.pdf.Ab12Cd.pdf", "morvia-doc-stdin-...").
std::set<std::string> sobras(const std::string& dir, const std::set<std::string>& esperados) {
  std::set<std::string> r;
  for (const std::string& n : conteudo(dir))
    if (!esperados.count(n) && (n[0] == '.' || n.rfind("morvia-doc", 0) == 0)) r.insert(n);
  return r;
}

class FimDaExecucao : public ::testing::Test {
 protected:
  void SetUp() override {
    EXIGE("gs", "ghostscript");
    roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=pack.pdf " + PS, d_);
    escrevearquivo(d_ / "to.txt", "name\nAna\nBruno\nCarla\n");
    mkdir((d_ / "tmp").c_str(), 0700);
    std::random_device r;
    semente_ = r();
    acaso_.seed(semente_);
  }
  // A moment in [a, b] seconds.
  double momento(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(acaso_);
  }
  DIRTEMP d_;
  unsigned semente_ = 0;
  std::mt19937 acaso_;
};

// issue signalled by its PID alone (not its group) at moments through the run: it ends by the
// signal, no process of it stays, no copy appears after it, every copy on disk is issued in
// the ledger with the SHA-256 of its bytes, and every row left pending is named by ledger check.
TEST_F(FimDaExecucao, IssueMortoPeloPid) {
  SCOPED_TRACE("seed " + std::to_string(semente_));
  for (int vez = 0; vez < 6; vez++) {
    const double t = momento(0.05, 3.0);
    SCOPED_TRACE("signal after " + std::to_string(t) + " s");
    const std::string out = "out" + std::to_string(vez),
                      livro = "l" + std::to_string(vez) + ".sqlite";
    mkdir((d_ / out).c_str(), 0755);
    const RODANDO r =
        lanca({"issue", "pack.pdf", "--to", "to.txt", "--out", out, "--ledger", livro}, d_.dir(),
              d_ / "tmp", SAIDAPADRAO::ARQUIVO);
    ASSERT_GT(r.pid, 0);
    dorme(t);
    kill(r.pid, SIGTERM);
    const int status = espera(r.pid);
    EXPECT_TRUE(status == 143 || status == 0) << status << learquivo(d_ / "err.txt");
    dorme(0.1);
    EXPECT_FALSE(grupovivo(r.pid)) << "a worker outlived the run";
    const std::set<std::string> copias = conteudo(d_ / out);
    dorme(1.0);
    EXPECT_EQ(conteudo(d_ / out), copias) << "a copy appeared after the run ended";
    EXPECT_EQ(sobras(d_ / out, {}), std::set<std::string>{});
    EXPECT_EQ(conteudo(d_ / "tmp"), std::set<std::string>{});
    if (!existe(d_ / livro)) {
      EXPECT_EQ(copias, std::set<std::string>{});
      continue;
    }
    const SAIDA e = doc({"ledger", "export", "--json", "--ledger", d_ / livro});
    ASSERT_EQ(e.status, 0) << e.err;
    std::set<std::string> emitidas;
    std::vector<std::string> pendentes;
    for (const nlohmann::json& l : linhasjson(e.out)) {
      if (l["status"] == "issued") {
        const std::string arquivo = l["file"];  // from the root
        EXPECT_EQ(arquivo.rfind(d_ / out + "/", 0), 0u) << arquivo;
        emitidas.insert(arquivo.substr(arquivo.find_last_of('/') + 1));
        EXPECT_EQ(sha256doarquivo(arquivo), l["file_sha256"]) << arquivo;
      } else if (l["status"] == "pending") {
        pendentes.push_back(std::to_string(l["serial"].get<uint64_t>()));
      }
    }
    EXPECT_EQ(emitidas, copias);
    const SAIDA c = doc({"ledger", "check", "--ledger", d_ / livro});
    for (const std::string& s : pendentes)
      EXPECT_NE(c.out.find("pending: copy " + s + " "), std::string::npos) << c.out;
  }
}

// sign, issue and verify --report ended by SIGINT, SIGTERM or a reader that closes the pipe
// after one line, at moments through the run: no temporary file beside the outputs or in
// TMPDIR.
TEST_F(FimDaExecucao, NenhumTemporarioEmCadaFim) {
  SCOPED_TRACE("seed " + std::to_string(semente_));
  ASSERT_EQ(doc({"sign", d_ / "pack.pdf", d_ / "marcado.pdf", "--number", "77"}).status, 0);
  const std::set<std::string> base = conteudo(d_.dir());
  struct COMANDO {
    std::vector<std::string> args;
    double duracao;  // about how long it runs here, in seconds
  };
  const COMANDO comandos[] = {
      {{"sign", "pack.pdf", "saida.pdf", "--number", "5"}, 3},
      {{"issue", "pack.pdf", "--to", "to.txt", "--out", "copias", "--ledger", "l.sqlite"}, 4},
      {{"verify", "marcado.pdf", "pack.pdf", "--report", "r.html", "--overlay", "sob"}, 3},
  };
  struct FIM {
    int sinal;  // 0: the pipe closed after one line
    const char* nome;
  };
  const FIM fins[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {0, "pipe"}};
  for (const COMANDO& c : comandos) {
    for (const FIM& f : fins) {
      mkdir((d_ / "copias").c_str(), 0755);
      mkdir((d_ / "sob").c_str(), 0755);
      const double t = momento(0.05, c.duracao);
      SCOPED_TRACE(c.args[0] + " ended by " + f.nome + " after " + std::to_string(t) + " s");
      const RODANDO r =
          lanca(c.args, d_.dir(), d_ / "tmp", f.sinal ? SAIDAPADRAO::ARQUIVO : SAIDAPADRAO::CANO);
      ASSERT_GT(r.pid, 0);
      if (f.sinal) {
        dorme(t);
        kill(r.pid, f.sinal);
      } else {
        lelinha(r.cano);
        close(r.cano);
      }
      const int status = espera(r.pid);
      EXPECT_NE(status, -1);
      dorme(0.1);
      EXPECT_FALSE(grupovivo(r.pid));
      for (const std::string& pasta : {d_.dir(), d_ / "copias", d_ / "sob", d_ / "tmp"})
        EXPECT_EQ(sobras(pasta, base), std::set<std::string>{}) << pasta;
      for (const char* n : {"saida.pdf", "r.html", "l.sqlite", "out.txt", "err.txt"})
        unlink((d_ / n).c_str());
      roda("rm -rf copias sob", d_);
    }
  }
}

// A report of 40 scans, most of whose reads end through the library's fatal report, is
// well-formed: each section once, and an HTML parser finds every element closed in order.
TEST_F(FimDaExecucao, RelatorioDeQuarentaPaginasBemFormado) {
  EXIGE("python3", "python3");
  std::string branca = "P5 64 64 255\n" + std::string(64 * 64, '\xff');
  std::vector<std::string> args = {"verify", "--no-conditioning", "--report", d_ / "r.html"};
  for (int k = 0; k < 39; k++) {
    escrevearquivo(d_ / ("b" + std::to_string(k) + ".pgm"), branca);
    args.push_back(d_ / ("b" + std::to_string(k) + ".pgm"));
  }
  args.push_back(d_ / "pack.pdf");
  const SAIDA v = doc(args);
  EXPECT_EQ(v.status, 2) << v.err;
  const std::string r = learquivo(d_ / "r.html");
  size_t abre = 0, fecha = 0;
  for (size_t i = r.find("<section"); i != std::string::npos; i = r.find("<section", i + 1)) abre++;
  for (size_t i = r.find("</section>"); i != std::string::npos; i = r.find("</section>", i + 1))
    fecha++;
  EXPECT_EQ(abre, 41u);
  EXPECT_EQ(fecha, 41u);
  escrevearquivo(d_ / "confere.py", R"(import sys
from html.parser import HTMLParser
VAZIOS = {"meta", "br", "img", "hr", "link", "input", "path", "circle", "rect", "line", "use"}
class P(HTMLParser):
    def __init__(self):
        super().__init__()
        self.pilha, self.erros = [], []
    def handle_starttag(self, tag, attrs):
        if tag not in VAZIOS:
            self.pilha.append(tag)
    def handle_startendtag(self, tag, attrs):
        pass
    def handle_endtag(self, tag):
        if tag in VAZIOS:
            return
        if not self.pilha or self.pilha[-1] != tag:
            self.erros.append("</%s> closes %s" % (tag, self.pilha[-1] if self.pilha else "nothing"))
        else:
            self.pilha.pop()
p = P()
p.feed(open(sys.argv[1], encoding="utf-8").read())
p.close()
if p.pilha:
    p.erros.append("never closed: " + " ".join(p.pilha))
print("\n".join(p.erros[:5]) if p.erros else "ok")
)");
  SAIDA py = executa("/usr/bin/python3", {d_ / "confere.py", d_ / "r.html"});
  EXPECT_EQ(py.out, "ok\n") << py.err;
  // As a browser builds it: one section per page, none made up from stray closing tags.
  if (!tem("chromium")) return;
  const SAIDA dom = executa(
      "/usr/bin/timeout",
      {"120", "chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
       "--no-first-run", "--disable-background-networking", "--user-data-dir=" + (d_ / "perfil"),
       "--dump-dom", "file://" + (d_ / "r.html")});
  ASSERT_EQ(dom.status, 0) << dom.err;
  size_t secoes = 0;
  for (size_t i = dom.out.find("<section"); i != std::string::npos;
       i = dom.out.find("<section", i + 1))
    secoes++;
  EXPECT_EQ(secoes, 41u);
}

// Each write into a nearly full disk ends in a refusal naming the full disk, status 1, and
// leaves nothing half made: no empty or cut copy, no copy issued that is not whole on disk, no
// empty ledger, no temporary file.
TEST_F(FimDaExecucao, DiscoCheio) {
  DISCOQUASECHEIO cheio(d_ / "cheio", 256 << 10, 24 << 10);
  if (!cheio.montado()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  const std::string c = d_ / "cheio";
  struct CASO {
    std::vector<std::string> args;
    const char* mensagem;
  };
  mkdir((c + "/copias").c_str(), 0755);
  const CASO casos[] = {
      {{"issue", d_ / "pack.pdf", "--to", d_ / "to.txt", "--out", c + "/copias", "--ledger",
        d_ / "l.sqlite"},
       "was not issued: the disk is full (no space left on device)"},
      {{"sign", d_ / "pack.pdf", c + "/s.pdf", "--number", "5"},
       "s.pdf: not written: the disk is full (no space left on device)"},
      {{"sign", d_ / "pack.pdf", c + "/s.pdf", "--number", "5", "--allow-unmarked"},
       "s.pdf: not written: the disk is full (no space left on device)"},
      {{"sign", d_ / "pack.pdf", c + "/s.tif", "--number", "5"}, "s.tif"},
      {{"issue", d_ / "pack.pdf", "--to", d_ / "to.txt", "--out", d_.dir(), "--ledger",
        c + "/novo.sqlite"},
       "novo.sqlite: the disk is full (no space left on device)"},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.args[0] + " " + k.args.back());
    cheio.enche();
    const SAIDA s = doc(k.args);
    EXPECT_EQ(s.status, 1) << s.err;
    EXPECT_NE(s.err.find(k.mensagem), std::string::npos) << s.err;
    EXPECT_EQ(s.err.find("renderer"), std::string::npos) << s.err;
  }
  // What issue left: each copy whole and issued with its digest, nothing else.
  std::set<std::string> emitidas;
  const SAIDA e = doc({"ledger", "export", "--json", "--ledger", d_ / "l.sqlite"});
  for (const nlohmann::json& l : linhasjson(e.out)) {
    EXPECT_NE(l["status"], "pending");
    if (l["status"] != "issued") continue;
    const std::string arquivo = l["file"];
    emitidas.insert(arquivo.substr(arquivo.find_last_of('/') + 1));
    EXPECT_EQ(sha256doarquivo(arquivo), l["file_sha256"]);
    EXPECT_EQ(doc({"verify", arquivo, "--ledger", d_ / "l.sqlite"}).status, 0) << arquivo;
  }
  EXPECT_EQ(conteudo(c + "/copias"), emitidas);
  EXPECT_EQ(cheio.arquivos(), std::set<std::string>{"copias"});
  EXPECT_EQ(conteudo(d_ / "tmp"), std::set<std::string>{});
}

}  // namespace

namespace {

// An encrypted PDF whose key-length field is wrong for its cipher (AES-128 saying 40 bits):
// qpdf opens it and finds it clean, but a copy written with its encryption kept would not
// decode. sign refuses, naming the page and the remedy, and writes nothing.
TEST(SaidaQueDecodifica, CifraComTamanhoDeChaveErrado) {
  EXIGE("gs", "ghostscript");
  EXIGE("qpdf", "qpdf");
  DIRTEMP d;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=pack.pdf " + PS, d);
  roda(
      "qpdf --allow-weak-crypto --object-streams=disable --encrypt u o 128 --use-aes=y -- "
      "pack.pdf aes.pdf",
      d);
  std::string pdf = learquivo(d / "aes.pdf");
  const size_t campo = pdf.find("/Length 128 /O");
  ASSERT_NE(campo, std::string::npos);
  pdf.replace(campo, 11, "/Length 40 ");
  escrevearquivo(d / "errada.pdf", pdf);
  const SAIDA check = executa("/usr/bin/qpdf", {"--check", "--password=u", d / "errada.pdf"});
  ASSERT_EQ(check.status, 0) << check.out << check.err;
  const SAIDA s = doc({"sign", d / "errada.pdf", d / "s.pdf", "--password", "u", "--number", "5"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.err.find("s.pdf: not written: the content of page 1 cannot be decoded in the "
                       "written file"),
            std::string::npos)
      << s.err;
  EXPECT_NE(s.err.find("qpdf --decrypt"), std::string::npos) << s.err;
  EXPECT_FALSE(existe(d / "s.pdf"));
  EXPECT_EQ(sobras(d.dir(), {}), std::set<std::string>{});
  // The same document encrypted as it says it is signs, and its output checks clean.
  const SAIDA bom = doc({"sign", d / "aes.pdf", d / "s.pdf", "--password", "u", "--number", "5"});
  ASSERT_EQ(bom.status, 0) << bom.err;
  EXPECT_EQ(executa("/usr/bin/qpdf", {"--check", "--password=u", d / "s.pdf"}).status, 0);
}

}  // namespace
