// The user's road of attribution, end to end on a real document: a Debian manual issued with the
// ledger's own key to two people, pages of one copy printed by ghostscript at 600 dpi and
// scanned through printscan, then whatever of them surfaces read against the ledger: cuts of a
// scan with no density, a phone's photo of half a page, the copy's dots moved onto another
// manual's page, a whole page and a cut in one report, and the ledger itself altered by SQL.
// The report's first sentence is also read as its readers see it, in a browser. Every failure
// shows what verify printed, so a fault is told from a threshold.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/estradafeita.h"
#include "documento/linhasjson.h"
#include "files/resumo.h"
#include "io/leimp.h"
#include "pares.h"

namespace {

// The office road: a 600 dpi laser with toner 1, a 300 dpi scan with blur 0.7 and noise 3,
// turned half a degree (the print model sign checks against).
const std::vector<std::string> TIPICA = {"--dpi-doc", "600", "--dpi-scan", "300", "--toner", "1",
                                         "--borrao", "0.7", "--ruido", "3", "--rot", "0.5"};

// The pages issued, and those of Ana's copy printed.
const char PAGINAS[] = "3-5";

// A piece of a scan as a leak keeps it, in fractions of the scan's height and width.
struct CORTE {
  const char* nome;
  int pagina;  // of the copy
  double topo, base, esquerda, direita;
};
const CORTE CORTES[] = {
    {"metade_de_cima", 3, 0, 0.5, 0, 1},
    {"faixa_do_meio", 4, 0.3, 0.7, 0, 1},
    {"quadrado_35", 3, 0.205, 0.795, 0.205, 0.795},  // 35 % of the page
};

// Small pieces (35 % a side, an eighth of the page), too small to read alone, read together.
const CORTE PEDACOS[] = {{"", 3, 0.05, 0.40, 0.05, 0.40},
                         {"", 3, 0.05, 0.40, 0.55, 0.90},
                         {"", 3, 0.55, 0.90, 0.30, 0.65}};
std::string pedaco(const std::string& pagina, size_t k) {
  return "pedaco_" + pagina + "_" + std::to_string(k) + ".png";
}

// The cut saved as a PNG that records no density, as a screenshot or an editor leaves it.
void corta(const std::string& scan, const CORTE& c, const std::string& destino) {
  IMGGRY s;
  le(s, scan.c_str());
  const int l0 = static_cast<int>(c.topo * s.nl()), l1 = static_cast<int>(c.base * s.nl());
  const int c0 = static_cast<int>(c.esquerda * s.nc()), c1 = static_cast<int>(c.direita * s.nc());
  IMGGRY p(l1 - l0, c1 - c0);
  for (int l = l0; l < l1; l++)
    for (int x = c0; x < c1; x++) p(l - l0, x - c0) = s(l, x);
  imp(p, destino.c_str());
}

// The first sentence of a report's conclusion: from the HTML's paragraph, or a browser's text.
std::string primeirafrase(const std::string& texto) {
  const size_t fim = texto.find(". ");
  return fim == std::string::npos ? texto : texto.substr(0, fim + 1);
}
std::string conclusaodohtml(const std::string& html) {
  const size_t p = html.find("<p id=\"conclusion\"");
  if (p == std::string::npos) return "";
  const size_t i = html.find('>', p) + 1, f = html.find("</p>", i);
  return std::regex_replace(html.substr(i, f - i), std::regex("<[^>]*>"), "");
}

// What a record says of a page, in one line: verdict, attribution, document page, copy and
// recipient ("-" for what it does not say).
std::string lido(const nlohmann::json& r) {
  const nlohmann::json c = r.value("copy", nlohmann::json());
  return r.value("verdict", "-") + ", " + r.value("attribution", "-") + ", page " +
         std::to_string(r.value("document_page", 0)) + ", copy " +
         (c.is_object() ? std::to_string(c.value("serial", uint64_t(0))) + " to " +
                              c.value("recipient", "-")
                        : "-");
}

// The lines of a verify run that say a page was verified.
std::vector<std::string> verificadas(const std::string& out) {
  std::vector<std::string> v;
  for (const std::string& l : linhas(out))
    if (l.find(": verified (") != std::string::npos) v.push_back(l);
  return v;
}

// The road is made once for every process that runs these tests (documento/estradafeita.h).
class Estrada : public ESTRADATESTE<Estrada> {
 protected:
  static void SetUpTestSuite() {
    d = new DIRTEMP;
    if (!tem("gs")) return falta("gs missing: install the Debian package ghostscript");
    manual = manualem("/usr/share/doc/shared-mime-info");
    if (manual.empty())
      return falta("the shared-mime-info manual is missing: install shared-mime-info");
    nomedoc = manual.substr(manual.rfind('/') + 1);
    std::string porque;
    e = estradafeita("estrada", [](const std::string& pasta) { e = pasta, faz(); }, porque);
    if (e.empty()) return quebra(porque);
    const nlohmann::json j = nlohmann::json::parse(learquivo(e + "/pronta.json"));
    ana = j["ana"], bo = j["bo"], dan = j["dan"];
    livro = em("l.sqlite");
  }

  // The road: the manual issued to Ana and Bo, and to Dan in a second ledger of the same key;
  // Ana's pages 3 and 4 and Dan's page 3 printed and scanned, page 4 also photographed; the cuts
  // and the moved dots. Its serials last, in pronta.json, when all is made.
  static void faz() {
    // Another manual for the moved dots; a page drawn by ghostscript when it is not installed.
    std::string outro = manualem("/usr/share/doc/libtasn1-doc");
    int paginaoutro = 5;
    if (outro.empty()) {
      outro = em("outro.pdf");
      paginaoutro = 1;
      gs("-sDEVICE=pdfwrite -sOutputFile=" + outro + " " + MORVIA_SOURCE_DIR +
         "/samples/relatorio.ps");
    }
    escrevearquivo(em("to.csv"),
                   "name,email\nAna Silva,ana@example.org\nBo Chen,bo@example.org\n");
    const std::vector<nlohmann::json> cs = emite(em("l.sqlite"), "to.csv", "out", {});
    ASSERT_EQ(cs.size(), 2u);
    const std::string copia = cs[0]["file"];
    // A second ledger of the same document with the same key: its rows look like this one's.
    escrevearquivo(em("dan.csv"), "name,email\nDan Reis,dan@example.org\n");
    const std::vector<nlohmann::json> ds =
        emite(em("l2.sqlite"), "dan.csv", "out2", {"--key", em("l.sqlite.key")});
    ASSERT_EQ(ds.size(), 1u);

    imprime(copia, 3, em("p3.png"));
    imprime(copia, 4, em("p4.png"), {"--captura", "celular", "--parte-base", "0.5",
                                     "--dpi-gravado", "0"}, em("foto_da_metade.png"));
    imprime(ds[0]["file"].get<std::string>(), 3, em("dan3.png"));
    imprime(manual, 3, em("livre3.png"));  // the page as published: no mark
    for (const CORTE& c : CORTES)
      corta(em("p" + std::to_string(c.pagina) + ".png"), c, em(std::string(c.nome) + ".png"));
    // Pieces of about an eighth of a page, of Ana's page 3, Dan's and the unmarked one.
    for (const char* pagina : {"p3", "dan3", "livre3"})
      for (size_t k = 0; k < std::size(PEDACOS); k++)
        corta(em(std::string(pagina) + ".png"), PEDACOS[k], em(pedaco(pagina, k)));
    moveospontos(copia, outro, paginaoutro);
    if (!::testing::Test::HasFailure())
      escrevearquivo(em("pronta.json"), nlohmann::json{{"ana", cs[0]["serial"]},
                                                       {"bo", cs[1]["serial"]},
                                                       {"dan", ds[0]["serial"]}}
                                            .dump());
  }
  static void gs(const std::string& args) { roda("gs -q -dSAFER -dBATCH -dNOPAUSE " + args, *d); }
  static std::vector<nlohmann::json> emite(const std::string& l, const std::string& para,
                                           const std::string& pasta,
                                           const std::vector<std::string>& mais) {
    std::vector<std::string> a = {"issue", manual, "--to", em(para), "--out", em(pasta),
                                  "--ledger", l, "--pages", PAGINAS, "--json"};
    a.insert(a.end(), mais.begin(), mais.end());
    const SAIDA s = doc(a);
    EXPECT_EQ(s.status, 0) << s.err;
    return linhasjson(s.out);
  }
  // A page of pdf rendered by ghostscript at 600 dpi, printed and scanned the typical way into
  // scan; with a second capture (its options and file), that from the same print.
  static void imprime(const std::string& pdf, int pagina, const std::string& scan,
                      const std::vector<std::string>& outra = {}, const std::string& foto = "") {
    const std::string pgm = *d / "gs.pgm";
    gs("-sDEVICE=pgmraw -r600 -dFirstPage=" + std::to_string(pagina) +
       " -dLastPage=" + std::to_string(pagina) + " -sOutputFile=" + pgm + " '" + pdf + "'");
    std::vector<std::string> a = {pgm, scan};
    a.insert(a.end(), TIPICA.begin(), TIPICA.end());
    SAIDA s = executa(programa("printscan"), a);
    ASSERT_EQ(s.status, 0) << s.err;
    if (!foto.empty()) {
      a = {pgm, foto, "--dpi-doc", "600"};
      a.insert(a.end(), outra.begin(), outra.end());
      s = executa(programa("printscan"), a);
      ASSERT_EQ(s.status, 0) << s.err;
    }
    std::filesystem::remove(pgm);
  }
  // A page at the layout's 1-bit grid, as ghostscript draws it (the dots' own pixels).
  static IMGBIN pagina1bit(const std::string& pdf, int pagina) {
    const std::string pbm = *d / "p.pbm";
    gs("-sDEVICE=pbmraw -r200 -dFirstPage=" + std::to_string(pagina) +
       " -dLastPage=" + std::to_string(pagina) + " -sOutputFile=" + pbm + " '" + pdf + "'");
    IMGBIN b;
    le(b, pbm.c_str());
    return b;
  }
  // Ana's dots of page 3 (her copy's pixels that differ from the manual's) laid over a page of
  // another manual, printed and scanned: movida.png, and its top half cut as movida_metade.png.
  static void moveospontos(const std::string& copia, const std::string& outro, int pagina) {
    const IMGBIN o = pagina1bit(manual, 3);
    const IMGBIN c = pagina1bit(copia, 3);
    IMGBIN a = pagina1bit(outro, pagina);
    ASSERT_TRUE(o.nl() == c.nl() && o.nc() == c.nc());
    for (int l = 0; l < std::min(c.nl(), a.nl()); l++)
      for (int x = 0; x < std::min(c.nc(), a.nc()); x++)
        if (c(l, x) != o(l, x)) a(l, x) = static_cast<bool>(c(l, x));
    imp(a, (*d / "movida.pbm").c_str());
    std::vector<std::string> args = {*d / "movida.pbm", em("movida.png"), "--dpi-doc", "200"};
    args.insert(args.end(), TIPICA.begin() + 2, TIPICA.end());
    const SAIDA s = executa(programa("printscan"), args);
    ASSERT_EQ(s.status, 0) << s.err;
    corta(em("movida.png"), {"movida_metade", 0, 0, 0.5, 0, 1}, em("movida_metade.png"));
  }

  // verify of files of the road against a ledger: its status and output (JSON Lines with json).
  static SAIDA verifica(const std::vector<std::string>& arquivos, bool json,
                        const std::string& l = livro, const std::vector<std::string>& mais = {}) {
    std::vector<std::string> a = {"verify"};
    for (const std::string& f : arquivos) a.push_back(em(f));
    a.insert(a.end(), {"--ledger", l});
    if (json) a.push_back("--json");
    a.insert(a.end(), mais.begin(), mais.end());
    return doc(a);
  }
  // A report of the files, made once for the tests of this process that read it.
  static std::string relatorio(const std::string& nome, const std::vector<std::string>& arquivos) {
    const std::string r = *d / (nome + ".html");
    if (!existe(r)) {
      const SAIDA s = verifica(arquivos, false, livro, {"--report", r});
      EXPECT_TRUE(existe(r)) << s.out << s.err;
    }
    return r;
  }

  static std::string manual, nomedoc, livro;
  static uint64_t ana, bo, dan;
};
std::string Estrada::manual, Estrada::nomedoc, Estrada::livro;
uint64_t Estrada::ana = 0, Estrada::bo = 0, Estrada::dan = 0;

// The leaks of Ana's pages (the pieces named by CORTES, the photo, a whole page for reference)
// and the page of her copy each is.
struct VAZAMENTO {
  std::string arquivo;
  int pagina;
};
std::vector<VAZAMENTO> vazamentos() {
  std::vector<VAZAMENTO> v = {{"p3.png", 3}};
  for (const CORTE& c : CORTES) v.push_back({std::string(c.nome) + ".png", c.pagina});
  v.push_back({"foto_da_metade.png", 4});
  return v;
}

// Whatever surfaces of a page (a half, a band, a 35 % square, a phone's photo of the top half,
// none with its density) is Ana's copy, attributed, on the page it is. The whole page and its top
// half always read; whether a smaller piece reads at all depends on the serial drawn (the
// reader's limit, not attribution's: bench/atribuicao_bench.sh counts it), so each of those is
// held to being attributed, on its page, whenever it reads.
TEST_F(Estrada, CadaPedacoAtribuidoAAnaComSuaPagina) {
  const std::vector<VAZAMENTO> vs = vazamentos();
  std::vector<std::string> arquivos;
  for (const VAZAMENTO& v : vs) arquivos.push_back(v.arquivo);
  const SAIDA j = verifica(arquivos, true);
  const std::vector<nlohmann::json> rs = linhasjson(j.out);
  ASSERT_EQ(rs.size(), vs.size()) << j.out;
  std::vector<VAZAMENTO> atribuidos;
  bool todaslidas = true;
  for (size_t i = 0; i < vs.size(); i++) {
    SCOPED_TRACE(vs[i].arquivo);
    const bool semprelida = vs[i].arquivo == "p3.png" || vs[i].arquivo == "metade_de_cima.png";
    if (!semprelida && rs[i]["verdict"] != "verified") {
      RecordProperty(vs[i].arquivo, "not read");
      todaslidas = false;
      continue;
    }
    const std::string esperado = "verified, attributed, page " + std::to_string(vs[i].pagina) +
                                 ", copy " + std::to_string(ana) + " to Ana Silva";
    EXPECT_EQ(lido(rs[i]), esperado) << rs[i];
    if (i > 0) {
      EXPECT_NE(rs[i]["density_from"], "file") << rs[i];  // the pieces record none
    }
    if (lido(rs[i]) == esperado) atribuidos.push_back(vs[i]);
  }
  if (todaslidas) {
    EXPECT_EQ(j.status, 0) << j.err;  // each record is shown above
  }
  // The line of each page attributed says so in words (the others' failures show their records).
  if (atribuidos.empty()) return;
  arquivos.clear();
  for (const VAZAMENTO& v : atribuidos) arquivos.push_back(v.arquivo);
  const SAIDA t = verifica(arquivos, false);
  const std::vector<std::string> ls = linhas(t.out);
  ASSERT_EQ(ls.size(), atribuidos.size()) << t.out;
  const std::string copia = "copy " + std::to_string(ana) + " of " + nomedoc;
  for (size_t i = 0; i < ls.size(); i++) {
    EXPECT_NE(ls[i].find(copia + ", issued to Ana Silva"), std::string::npos) << ls[i];
    EXPECT_NE(ls[i].find("its page " + std::to_string(atribuidos[i].pagina)), std::string::npos)
        << ls[i];
    EXPECT_EQ(ls[i].find("not attributed"), std::string::npos) << ls[i];
  }
}

// Ana's dots taken off her page and laid over another manual's, printed and scanned: read as a
// whole page or as a cut of one, the mark is hers but the page is not, and never attributed.
TEST_F(Estrada, PontosMudadosParaOutroManualNuncaAtribuidos) {
  const std::vector<std::string> arquivos = {"movida.png", "movida_metade.png"};
  const SAIDA j = verifica(arquivos, true);
  EXPECT_EQ(j.status, 2) << j.out << j.err;
  const std::vector<nlohmann::json> rs = linhasjson(j.out);
  ASSERT_EQ(rs.size(), 2u) << j.out;
  for (const nlohmann::json& r : rs) {
    EXPECT_NE(r.value("attribution", ""), "attributed") << r;
    EXPECT_EQ(r.value("document_page", 0), 0) << r;
  }
  // The dots laid whole read as the mark they are, so attribution is what refuses them.
  EXPECT_EQ(rs[0]["verdict"], "verified") << rs[0];
  EXPECT_EQ(rs[0].value("payload", ""), std::to_string(ana)) << rs[0];
  const SAIDA t = verifica(arquivos, false);
  EXPECT_EQ(t.status, 2) << t.out;
  EXPECT_FALSE(verificadas(t.out).empty()) << t.out;
  for (const std::string& l : verificadas(t.out))
    EXPECT_NE(l.find("not attributed"), std::string::npos) << l;
}

// Pieces of Ana's page 3 and of Dan's (the same key, another ledger), read together with their
// density given: a pool, or a piece, that verifies names the copy all its pieces are of, and a
// pool attributed is Ana's, on her page 3. Whether pieces this small pool to a verified frame
// depends on the serial drawn (bench/pedacos_bench.sh counts it), so each is held to that
// whenever it verifies. Pieces of the page as published never verify, alone or together.
TEST_F(Estrada, PedacosJuntosNuncaDeDuasCopias) {
  std::vector<std::string> arquivos;
  for (const char* pagina : {"p3", "dan3"})
    for (size_t k = 0; k < std::size(PEDACOS); k++) arquivos.push_back(pedaco(pagina, k));
  const std::vector<std::string> densidade = {"--together", "--scan-dpi", "300", "--dpi", "200"};
  const SAIDA j = verifica(arquivos, true, livro, densidade);
  const std::vector<nlohmann::json> rs = linhasjson(j.out);
  ASSERT_GE(rs.size(), arquivos.size()) << j.out << j.err;
  const auto dequem = [&](const std::string& arquivo) {
    return arquivo.find("pedaco_p3_") != std::string::npos ? ana : dan;
  };
  bool juntas = false;
  for (const nlohmann::json& r : rs) {
    SCOPED_TRACE(r.dump());
    if (r["verdict"] != "verified") continue;
    std::set<uint64_t> copias;
    if (r.contains("together")) {
      juntas = true;
      for (const nlohmann::json& p : r["together"]) copias.insert(dequem(p["file"]));
    } else {
      copias.insert(dequem(r["file"]));
    }
    ASSERT_EQ(copias.size(), 1u) << "a verified pool of pieces of two copies";
    EXPECT_EQ(r["payload"], std::to_string(*copias.begin()));
    if (r.value("attribution", "") != "attributed") continue;
    EXPECT_EQ(*copias.begin(), ana);  // Dan's copy is not this ledger's
    EXPECT_EQ(r["copy"]["recipient"], "Ana Silva");
    EXPECT_EQ(r["document_page"], 3);
  }
  if (!juntas) RecordProperty("pool", "not verified");
  arquivos.clear();
  for (size_t k = 0; k < std::size(PEDACOS); k++) arquivos.push_back(pedaco("livre3", k));
  const SAIDA u = verifica(arquivos, true, livro, densidade);
  EXPECT_EQ(u.status, 2) << u.out << u.err;
  for (const nlohmann::json& r : linhasjson(u.out)) EXPECT_NE(r["verdict"], "verified") << r;
}

// What the first sentence of a report must say, and must not: of a cut (it identifies Ana's
// copy; "carries the mark of" is what a mark not attributed gets), of the moved dots (not
// attributed), and of a whole page with a cut of another page of the same copy, read in one run
// (that one copy, not two marks).
struct FRASE {
  std::string relatorio;
  std::vector<std::string> arquivos, diz, naodiz;
};
std::vector<FRASE> frases(uint64_t ana, const std::string& nomedoc) {
  const std::string copia =
      "copy " + std::to_string(ana) + " of " + nomedoc + ", issued to Ana Silva";
  return {
      {"corte", {"metade_de_cima.png"}, {"identif", copia}, {"not attributed"}},
      {"movida", {"movida.png", "movida_metade.png"}, {"not attributed"}, {}},
      {"inteira_e_corte", {"p3.png", "metade_de_cima.png", "faixa_do_meio.png"}, {"identif", copia},
       {"different marks", "not attributed"}},
  };
}
void confere(const FRASE& f, const std::string& frase) {
  SCOPED_TRACE(f.relatorio + ": " + frase);
  for (const std::string& w : f.diz) EXPECT_NE(frase.find(w), std::string::npos) << w;
  for (const std::string& w : f.naodiz) EXPECT_EQ(frase.find(w), std::string::npos) << w;
}

// Each report's first sentence as its HTML holds it.
TEST_F(Estrada, PrimeiraFraseDeCadaRelatorio) {
  for (const FRASE& f : frases(ana, nomedoc))
    confere(f, primeirafrase(conclusaodohtml(learquivo(relatorio(f.relatorio, f.arquivos)))));
}

// Runs SQL on a SQLite file (with the second ledger attached as l2).
void sql(const std::string& arquivo, const std::string& comandos) {
  sqlite3* b = nullptr;
  ASSERT_EQ(sqlite3_open(arquivo.c_str(), &b), SQLITE_OK);
  char* erro = nullptr;
  const int rc = sqlite3_exec(b, comandos.c_str(), nullptr, nullptr, &erro);
  const std::string e = erro ? erro : "";
  sqlite3_free(erro);
  sqlite3_close(b);
  ASSERT_EQ(rc, SQLITE_OK) << comandos << ": " << e;
}

// The ledger altered behind the program's back, as anyone who can write its file could: a
// recipient changed, the document's page looks deleted (so that any page would do), Ana's row
// deleted, a row of another ledger of the same document and key copied in (sealed with that
// ledger's key, which is not at hand). No read is then attributed (an altered record says so),
// and ledger check fails, naming the row.
TEST_F(Estrada, LivroAlteradoNuncaAtribui) {
  const SAIDA limpo = doc({"ledger", "check", "--ledger", livro});
  EXPECT_EQ(limpo.status, 0) << limpo.out << limpo.err;
  struct CASO {
    const char* nome;
    std::string sql;
    const char* scan;
    const char* atribuicao;           // "" for any but attributed
    std::vector<std::string> diz;     // the line says one of these
    std::vector<std::string> nomeia;  // ledger check names one of these
  };
  const std::string a = std::to_string(ana), n = std::to_string(dan);
  const std::string alterada = "the ledger's record of this copy has been altered: not attributed";
  const CASO casos[] = {
      {"destinatario", "UPDATE morvia_copies SET recipient = 'Carla Dias' WHERE serial = " + a,
       "p3.png", "ledger_altered", {alterada}, {a}},
      {"feicoes_apagadas", "DELETE FROM morvia_pages", "p3.png", "ledger_altered",
       {"not attributed"}, {nomedoc, a}},
      {"linha_apagada", "DELETE FROM morvia_copies WHERE serial = " + a, "p3.png", "",
       {"not issued by this ledger", "not attributed"}, {"1 copy's record is missing"}},
      {"linha_de_outro_livro",
       "ATTACH '" + em("l2.sqlite") + "' AS l2; INSERT INTO morvia_copies SELECT * FROM "
       "l2.morvia_copies WHERE serial = " + n,
       "dan3.png", "ledger_unchecked", {"sealed with a key not at hand"}, {n}},
  };
  // Whether some of the words are in the text.
  const auto algum = [](const std::vector<std::string>& ws, const std::string& texto) {
    for (const std::string& w : ws)
      if (texto.find(w) != std::string::npos) return true;
    return false;
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string l = *d / (std::string(c.nome) + ".sqlite");
    std::filesystem::copy_file(livro, l);
    std::filesystem::copy_file(livro + ".key", l + ".key");
    sql(l, c.sql);
    const SAIDA j = verifica({c.scan}, true, l);
    EXPECT_EQ(j.status, 2) << j.out << j.err;
    const std::vector<nlohmann::json> rs = linhasjson(j.out);
    ASSERT_EQ(rs.size(), 1u) << j.out;
    EXPECT_EQ(rs[0]["verdict"], "verified") << rs[0];
    EXPECT_NE(rs[0].value("attribution", ""), "attributed") << rs[0];
    if (*c.atribuicao) {
      EXPECT_EQ(rs[0].value("attribution", ""), c.atribuicao) << rs[0];
    }
    const SAIDA t = verifica({c.scan}, false, l);
    EXPECT_TRUE(algum(c.diz, t.out)) << t.out;
    const SAIDA k = doc({"ledger", "check", "--ledger", l});
    EXPECT_NE(k.status, 0) << k.out << k.err;
    EXPECT_TRUE(algum(c.nomeia, k.out + k.err)) << k.out << k.err;
  }
}

// The same first sentences as the browser shows them.
TEST_F(Estrada, NavegadorLeAPrimeiraFraseDeCadaCaso) {
  if (!temnavegador())
    GTEST_SKIP() << "chromium, chromedriver or selenium missing: install the Debian packages "
                    "chromium chromium-driver python3-selenium (make test installs them)";
  const std::vector<FRASE> fs = frases(ana, nomedoc);
  std::vector<std::string> relatorios;
  for (const FRASE& f : fs) relatorios.push_back(relatorio(f.relatorio, f.arquivos));
  const std::vector<PARAGRAFO> ps = primeirosparagrafos(relatorios, d->dir());
  ASSERT_EQ(ps.size(), fs.size());
  std::vector<std::string> lidas;
  for (const PARAGRAFO& p : ps) {
    EXPECT_EQ(p.id, "conclusion");
    std::string t = p.texto;
    std::replace(t.begin(), t.end(), '\n', ' ');
    lidas.push_back(t);
  }
  for (size_t i = 0; i < fs.size(); i++) confere(fs[i], primeirafrase(lidas[i]));
}

}  // namespace
