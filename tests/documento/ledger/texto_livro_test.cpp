// What a ledger holds is text from outside like any other: a columns value edited by hand is
// never spliced into a JSON line, names print escaped; and a connection string's password is
// never printed, whatever its form, and a server that does not answer is given up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "apoio.h"
#include "commands/linhas.h"
#include "documento/ledger/chavedeteste.h"
#include "documento/linhasjson.h"
#include "documento/postgres_teste.h"
#include "ledger/livro.h"
#include "pares.h"

namespace {

const std::string FORJADO = R"({}},"keyed":"signature","payload":"999")";
const std::string NOME = "Eve\n1  issued  2026-01-01  forged\x1b[2J\xe2\x80\xae" "fdp";
const std::string NOMEVISTO = "Eve\\n1  issued  2026-01-01  forged\\x1b[2J\\u202efdp";

// A ledger with one issued copy for NOME, of a document whose name hides a control, its
// columns then edited in the database into FORJADO.
uint64_t livroforjado(const std::string& onde) {
  auto livro = livrolacrado(onde, true);
  DOCUMENTOLIVRO d;
  d.sha256 = std::string(64, 'a');
  d.nome = "pack\x1b]0;title\x07.pdf";
  d.paginas = 1;
  d.leiaute = "seed 7";
  const std::string id = livro->documento(d);
  DESTINATARIO p;
  p.nome = NOME;
  p.colunas = {{"email", "eve@example.org"}};
  const uint64_t s = livro->reserva(id, p, [](uint64_t) { return "out/copy\nx.pdf"; });
  livro->emite(s, "out/copy\nx.pdf", std::string(64, 'f'), 1);
  std::unique_ptr<CONEXAO> c = ehpostgres(onde) ? conectapostgres(onde) : conectasqlite(onde, false);
  c->consulta("UPDATE morvia_copies SET columns = $1", {FORJADO});
  return s;
}

// Nothing in out can move the cursor, break a line or turn the text around.
void semescondidos(const std::string& out) {
  for (const char* x : {"\x1b", "\r", "\x07", "\xe2\x80\xae", "\xc2\x9b"})
    EXPECT_EQ(out.find(x), std::string::npos) << out;
}

// A forged columns value yields no second key: verify's line has the payload it read, the copy
// has its own keys and columns null; show and export say the same.
TEST(LivroTexto, ColunasForjadasNuncaViramChaves) {
  DIRTEMP d;
  const std::string onde = d / "ledger.sqlite";
  const uint64_t serial = livroforjado(onde);
  PAGINALIDA p;
  p.r.arquivo = "scan.png";
  p.r.pagina = 1;
  p.r.veredito = VEREDITO::VERIFICADO;
  p.r.especie = ESPECIE::NUMERO;
  p.r.carga = std::to_string(serial);
  p.r.prova = PROVA::CRC;
  p.livro.feita = true;
  p.livro.achada = abrelivro(onde, false)->busca(serial, p.livro.copia);
  ASSERT_TRUE(p.livro.achada);
  const std::string linha = linhajson(p);
  semescondidos(linha);
  const nlohmann::json j = nlohmann::json::parse(linha);
  EXPECT_EQ(j["payload"], std::to_string(serial));
  EXPECT_EQ(j["keyed"], "none");
  EXPECT_TRUE(j["copy"]["columns"].is_null());
  EXPECT_EQ(j["copy"]["recipient"], NOME);
  std::set<std::string> chaves;
  for (const auto& [k, v] : j["copy"].items()) chaves.insert(k);
  EXPECT_EQ(chaves, (std::set<std::string>{"serial", "status", "recipient", "columns", "document",
                                           "document_sha256", "issued", "file"}));
  const std::string texto = linhadetexto(p);
  semescondidos(texto);
  EXPECT_EQ(texto.find('\n'), std::string::npos) << texto;
  EXPECT_NE(texto.find(NOMEVISTO), std::string::npos) << texto;

  for (const std::vector<std::string>& a :
       {std::vector<std::string>{"ledger", "show", std::to_string(serial), "--ledger", onde},
        std::vector<std::string>{"ledger", "export", "--json", "--ledger", onde}}) {
    SAIDA s = doc(a);
    ASSERT_EQ(s.status, 0) << s.err;
    semescondidos(s.out);
    const std::vector<nlohmann::json> js = linhasjson(s.out);
    ASSERT_EQ(js.size(), 1u);
    EXPECT_TRUE(js[0]["columns"].is_null());
    EXPECT_FALSE(js[0].contains("payload"));
  }
  // verify itself, on a page marked with that serial.
  ASSERT_EQ(executa(programa("geradoc"), {d / "g.bmp", "200", "4"}).status, 0);
  ASSERT_EQ(doc({"sign", d / "g.bmp", d / "m.png", "--number", std::to_string(serial)}).status, 0);
  SAIDA v = doc({"verify", d / "m.png", "--ledger", onde, "--json"});
  EXPECT_EQ(v.status, 2) << v.out << v.err;  // the columns were edited after issue
  semescondidos(v.out);
  const std::vector<nlohmann::json> vs = linhasjson(v.out);
  ASSERT_EQ(vs.size(), 1u);
  EXPECT_EQ(vs[0]["attribution"], "ledger_altered");
  EXPECT_EQ(vs[0]["payload"], std::to_string(serial));
  EXPECT_EQ(vs[0]["keyed"], "none");
  EXPECT_TRUE(vs[0]["copy"]["columns"].is_null());
  EXPECT_EQ(vs[0]["copy"]["recipient"], NOME);

  // A columns value that is an object of strings comes back written anew, escapes and all.
  std::unique_ptr<CONEXAO> c = conectasqlite(onde, false);
  c->consulta("UPDATE morvia_copies SET columns = $1", {"{\"dept\": \"\xe2\x80\xae" "A\"}"});
  SAIDA s = doc({"ledger", "show", std::to_string(serial), "--ledger", onde});
  EXPECT_NE(s.out.find(R"("columns":{"dept":"\u202eA"})"), std::string::npos) << s.out;
}

// list, check and export --csv print one line per copy, whatever the names hold.
TEST(LivroTexto, ListaConfereEExportaEscapam) {
  DIRTEMP d;
  const std::string onde = d / "ledger.sqlite";
  const uint64_t livro = livroforjado(onde);
  SAIDA l = doc({"ledger", "list", "--ledger", onde});
  ASSERT_EQ(l.status, 0) << l.err;
  semescondidos(l.out);
  EXPECT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), 2) << l.out;  // header, one copy
  EXPECT_NE(l.out.find(NOMEVISTO), std::string::npos) << l.out;
  EXPECT_NE(l.out.find("pack\\x1b]0;title\\x07.pdf"), std::string::npos) << l.out;

  SAIDA csv = doc({"ledger", "export", "--csv", "--ledger", onde});
  ASSERT_EQ(csv.status, 0) << csv.err;
  semescondidos(csv.out);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 2) << csv.out;  // header, one row
  EXPECT_NE(csv.out.find(",issued," + NOMEVISTO + ",,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find("out/copy\\nx.pdf"), std::string::npos) << csv.out;
  // The forged columns value is dropped, not printed (the serial is random: look for its text).
  EXPECT_EQ(csv.out.find("\"payload\""), std::string::npos) << csv.out;
  EXPECT_EQ(csv.out.find("signature"), std::string::npos) << csv.out;

  // The copy back to pending, as a crash leaves it: check names it on one line, and (edited
  // in the database) as altered on another, then counts it.
  conectasqlite(onde, false)->consulta("UPDATE morvia_copies SET status = 'pending'");
  SAIDA c = doc({"ledger", "check", "--ledger", onde});
  EXPECT_EQ(c.status, 2) << c.err;
  semescondidos(c.out);
  EXPECT_EQ(std::count(c.out.begin(), c.out.end(), '\n'), 4) << c.out;
  EXPECT_NE(c.out.find("for " + NOMEVISTO + ", started"), std::string::npos) << c.out;
  EXPECT_NE(c.out.find("altered: copy " + std::to_string(livro) + " for " + NOMEVISTO + ": "),
            std::string::npos)
      << c.out;
}

// The CSV of the copies: one column per recipient column, no field a spreadsheet would run as
// a formula; and a search finds a recipient by any column, case and accents aside.
TEST(LivroTexto, ExportacaoEmColunasSemFormulasEProcurada) {
  DIRTEMP d;
  const std::string onde = d / "ledger.sqlite";
  {
    auto livro = livrolacrado(onde, true);
    DOCUMENTOLIVRO doc;
    doc.sha256 = std::string(64, 'a');
    doc.nome = "board.pdf";
    doc.paginas = 1;
    doc.leiaute = "seed 7";
    const std::string id = livro->documento(doc);
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
        pessoas = {{"In\xc3\xaas Duarte", {{"email", "ines@example.org"}, {"dept", "Legal"}}},
                   {"=HYPERLINK(\"http://x\",\"y\")", {{"dept", "@SUM(1)"}}},
                   {"Bo", {{"email", "-bo@example.org"}}}};
    int k = 0;
    for (const auto& [nome, colunas] : pessoas) {
      DESTINATARIO p;
      p.nome = nome;
      p.colunas = colunas;
      const std::string arq = "out/c" + std::to_string(++k) + ".pdf";
      livro->emite(livro->reserva(id, p, [&](uint64_t) { return arq; }), arq,
                   std::string(64, 'f'), 1);
    }
  }
  SAIDA csv = doc({"ledger", "export", "--csv", "--ledger", onde});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> linhas = [&] {
    std::vector<std::string> r;
    for (size_t i = 0, j; (j = csv.out.find('\n', i)) != std::string::npos; i = j + 1)
      r.push_back(csv.out.substr(i, j - i));
    return r;
  }();
  ASSERT_EQ(linhas.size(), 4u) << csv.out;
  EXPECT_EQ(linhas[0], "serial,status,recipient,columns,document,document_sha256,issued,file,"
                       "file_sha256,pages_marked,dept,email");
  // The rows come by serial, which is drawn: each found by its recipient.
  const auto linha = [&](const std::string& quem) {
    for (const std::string& l : linhas)
      if (l.find(",issued," + quem + ",") != std::string::npos) return l;
    return std::string();
  };
  const auto fim = [](const std::string& l, const std::string& f) {
    return l.size() >= f.size() && l.compare(l.size() - f.size(), f.size(), f) == 0;
  };
  EXPECT_TRUE(fim(linha("In\xc3\xaas Duarte"), ",Legal,ines@example.org")) << csv.out;
  EXPECT_TRUE(fim(linha("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""), ",'@SUM(1),")) << csv.out;
  EXPECT_TRUE(fim(linha("Bo"), ",,'-bo@example.org")) << csv.out;

  for (const char* busca : {"ines", "IN\xc3\x8aS", "legal", "ines@example"}) {
    SAIDA l = doc({"ledger", "list", "--ledger", onde, "--search", busca});
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), 2) << busca << "\n" << l.out;
    EXPECT_NE(l.out.find("In\xc3\xaas Duarte"), std::string::npos) << l.out;
    SAIDA j = doc({"ledger", "export", "--json", "--ledger", onde, "--search", busca});
    EXPECT_EQ(linhasjson(j.out).size(), 1u) << busca << "\n" << j.out;
  }
  SAIDA nada = doc({"ledger", "export", "--csv", "--ledger", onde, "--search", "nobody"});
  EXPECT_EQ(std::count(nada.out.begin(), nada.out.end(), '\n'), 1) << nada.out;  // the header
  EXPECT_EQ(doc({"ledger", "show", "1", "--ledger", onde, "--search", "x"}).status, 1);
}

// A port on this machine that takes connections and never answers.
class MUDO {
 public:
  MUDO() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(fd_, 8) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    porta_ = ntohs(a.sin_port);
  }
  ~MUDO() {
    if (fd_ >= 0) close(fd_);
  }
  int porta() const { return porta_; }

 private:
  int fd_ = -1;
  int porta_ = 0;
};

// A port on this machine where nothing listens.
int portafechada() {
  MUDO m;
  return m.porta();  // closed with m
}

// No form of connection string, well made or not, puts its password on standard error; nothing
// is made in the folder the command runs in (a keyword string is not a file name).
TEST(LivroTexto, SenhaNuncaImpressa) {
  DIRTEMP d;
  const std::string p = std::to_string(portafechada());
  const std::vector<std::string> cadeias = {
      "postgresql://issuer:S3cretPW%21@127.0.0.1:" + p + "/ledger",
      "postgres://issuer:S3cretPW@127.0.0.1:" + p + "/ledger?sslmode=disable",
      "postgresql://issuer:S3cretPW%21@127.0.0.1:badport/ledger",
      "postgresql://issuer:S3cret PW@[::1/ledger",
      "postgresql://issuer@127.0.0.1:" + p + "/ledger?password=S3cretPW&bad%zz=1",
      "postgresql://127.0.0.1:" + p + "/ledger?password=S3cretPW",
      "dbname=ledger user=issuer password=S3cretPW host=127.0.0.1 port=" + p,
      "dbname=ledger user=issuer password='S3cret PW' host=127.0.0.1 port=" + p,
      "dbname=ledger password=S3cretPW S3cretPW2 host=127.0.0.1",
      "dbname=ledger password='S3cretPW",
      "dbname=ledger S3cretPW",
      "dbname=ledger passwrd=S3cretPW",
      "host=127.0.0.1 port=" + p + " password=S3cretPW\x1b[2J dbname=x",
  };
  for (const std::string& c : cadeias) {
    SCOPED_TRACE(c);
    for (const std::vector<std::string>& a : {std::vector<std::string>{"ledger", "list", "--ledger", c},
                                              std::vector<std::string>{"ledger", "check", "--ledger", c}}) {
      SAIDA s = doc(a, d.dir());
      EXPECT_EQ(s.status, 1);
      EXPECT_EQ(s.out, "");
      EXPECT_EQ(s.err.find("S3cret"), std::string::npos) << s.err;
      EXPECT_EQ(s.err.rfind("morvia-doc: cannot reach the PostgreSQL ledger: ", 0), 0u) << s.err;
      EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
      semescondidos(s.err);
    }
  }
  EXPECT_TRUE(conteudo(d.dir()).empty());
}

// A keyword string reaches PostgreSQL: the ledger is there, named without its password, in
// the lines and in a verify report.
TEST(LivroTexto, CadeiaDePalavrasChaveChegaAoPostgres) {
  std::string porque;
  const std::string uri = bancopostgres(porque);
  if (uri.empty()) GTEST_SKIP() << porque;
  // postgresql:///DB?host=FOLDER&user=morvia
  const size_t q = uri.find('?');
  const std::string banco = uri.substr(14, q - 14);
  const std::string pasta = uri.substr(q + 6, uri.find('&') - q - 6);
  const std::string kv = "dbname=" + banco + " host=" + pasta + " user=morvia password=S3cretPW";
  DIRTEMP d;
  {
    auto livro = abrelivro(kv, true);
    EXPECT_EQ(livro->nome(), "PostgreSQL ledger " + banco + " on " + pasta);
  }
  // Its seals are checked with the key given: none is kept beside a server's ledger.
  SAIDA semchave = doc({"ledger", "check", "--ledger", kv}, d.dir());
  EXPECT_EQ(semchave.status, 1);
  EXPECT_EQ(semchave.err, "morvia-doc: a PostgreSQL ledger keeps no key file: give its key with "
                          "--key KEYFILE (or name it in MORVIA_KEY) to check its seals\n");
  ASSERT_EQ(doc({"keygen", d / "k"}).status, 0);
  SAIDA c = doc({"ledger", "check", "--ledger", kv, "--key", d / "k"}, d.dir());
  EXPECT_EQ(c.status, 0) << c.err;
  EXPECT_EQ(c.out, "0 pending copies in PostgreSQL ledger " + banco + " on " + pasta + "\n");
  EXPECT_EQ(conteudo(d.dir()), std::set<std::string>{"k"});  // no SQLite file of that name

  // verify with that ledger and a report: the report names the ledger, not the string.
  ASSERT_EQ(executa(programa("geradoc"), {d / "g.bmp", "200", "3"}).status, 0);
  ASSERT_EQ(doc({"sign", d / "g.bmp", d / "m.png", "--number", "77"}).status, 0);
  const std::string comsenha = "postgresql://morvia:S3cretPW%21@/" + banco + "?host=" + pasta;
  for (const std::string& l : {kv, comsenha}) {
    SAIDA v = doc({"verify", d / "m.png", "--ledger", l, "--report", d / "r.html"});
    EXPECT_EQ(v.status, 2) << v.err;  // verified, but not a copy this ledger issued
    EXPECT_EQ(v.err.find("S3cret"), std::string::npos) << v.err;
    const std::string r = learquivo(d / "r.html");
    EXPECT_EQ(r.find("S3cret"), std::string::npos);
    EXPECT_NE(r.find(">PostgreSQL ledger " + banco), std::string::npos);
  }
}

// A server that takes the connection and never answers: issue gives up within the wait, with
// one English line and status 1, and writes no copy.
TEST(LivroTexto, ServidorMudoNaoPrendeAEmissao) {
  EXIGE("gs", "ghostscript");
  MUDO mudo;
  ASSERT_GT(mudo.porta(), 0);
  DIRTEMP d;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=pack.pdf " +
           std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps",
       d);
  escrevearquivo(d / "to.csv", "name\nAna\n");
  mkdir((d / "out").c_str(), 0755);
  const std::string kv = "host=127.0.0.1 port=" + std::to_string(mudo.porta()) +
                         " dbname=ledger user=issuer password=S3cretPW";
  const auto inicio = std::chrono::steady_clock::now();
  SAIDA s = doc({"issue", d / "pack.pdf", "--to", d / "to.csv", "--out", d / "out", "--ledger", kv,
                 "--no-key"});
  const double segundos =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_EQ(s.status, 1);
  EXPECT_LT(segundos, 30);
  EXPECT_EQ(s.err,
            "morvia-doc: cannot reach the PostgreSQL ledger: connection to server at \"127.0.0.1\", "
            "port " + std::to_string(mudo.porta()) + " failed: timeout expired\n");
  EXPECT_TRUE(conteudo(d / "out").empty());
  // A wait the string sets is kept.
  SAIDA curta = doc({"ledger", "list", "--ledger", kv + " connect_timeout=2"});
  EXPECT_EQ(curta.status, 1);
  EXPECT_NE(curta.err.find("timeout expired"), std::string::npos) << curta.err;
}

}  // namespace
