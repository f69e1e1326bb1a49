// morvia-doc serve over HTTP as a client meets it (each route behind the gate: portao_test): the
// hidden token of a form, sign-in refused and then limited, an oversized upload refused while
// the server goes on, an upload's name never a path, eight uploads at once, and a server killed
// and started again on the same ledger with nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "apoio.h"
#include "documento/web/servidorteste.h"
#include "pares.h"

namespace {

// A served ledger with one account, ana, and its server.
struct AMBIENTE {
  DIRTEMP d;
  std::string livro = d / "l.sqlite";
  std::unique_ptr<SERVIDORTESTE> s;
  explicit AMBIENTE(const std::vector<std::string>& extras = {}) {
    adicionausuario(livro, "ana", "correct horse");
    s = std::make_unique<SERVIDORTESTE>(livro, d.dir(), extras);
  }
};

// Waits for a job's page to say it is done; its last body.
std::string esperafim(CLIENTETESTE& c, const std::string& caminho) {
  std::string corpo;
  for (int i = 0; i < 600; i++) {
    auto r = c.get(caminho);
    if (!r || r->status != 200) return "";
    corpo = r->body;
    if (corpo.find("http-equiv=\"refresh\"") == std::string::npos) return corpo;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return corpo;
}

TEST(Servir, DizOndeEscutaEGuardaNumaPastaPrivada) {
  AMBIENTE a;
  ASSERT_GT(a.s->porta(), 0) << a.s->primeira();
  struct stat st {};
  ASSERT_EQ(stat(a.s->pasta().c_str(), &st), 0) << a.s->pasta();
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // SIGTERM: the server ends well and takes its folder with it.
  EXPECT_EQ(a.s->para(SIGTERM), 0);
  EXPECT_FALSE(existe(a.s->pasta()));
}

TEST(Servir, SemCampoOcultoRecusa403) {
  AMBIENTE a;
  CLIENTETESTE c(a.s->porta());
  // The sign-in form's own token: a post without it (a form from another site) is refused.
  c.get("/login");
  EXPECT_EQ(c.post("/login", {{"user", "ana"}, {"password", "correct horse"}})->status, 403);
  EXPECT_EQ(c.cookie("morvia_session"), "");
  auto r = c.entra("ana", "correct horse");
  ASSERT_EQ(r->status, 303);
  EXPECT_EQ(r->get_header_value("Location"), "/read");
  const std::string cookie = r->get_header_value("Set-Cookie");
  for (const char* k : {"HttpOnly", "SameSite=Strict", "Max-Age="}) EXPECT_NE(cookie.find(k), std::string::npos) << cookie;
  EXPECT_EQ(cookie.find("Secure"), std::string::npos) << cookie;
  ASSERT_EQ(c.get("/read")->status, 200);
  const std::string ficha = c.ficha;
  ASSERT_EQ(ficha.size(), 64u);
  const httplib::MultipartFormDataItems scan = {{"scans", "not an image", "a.png", "image/png"}};
  struct CASO {
    const char* caminho;
    httplib::MultipartFormDataItems itens;
  };
  for (const CASO& k : std::vector<CASO>{{"/read", scan},
                                         {"/read", {scan[0], {"csrf", "ab" + ficha.substr(2), "", ""}}},
                                         {"/issue", {{"document", "%PDF-1.4", "d.pdf", "application/pdf"}}},
                                         {"/logout", {{"user", "ana", "", ""}}}}) {
    auto x = c.envia(k.caminho, k.itens);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->status, 403) << k.caminho;
  }
  // The session still holds; with its token the same post is taken.
  auto x = c.envia("/read", {scan[0], {"csrf", ficha, "", ""}});
  EXPECT_EQ(x->status, 303);
  // Signed out, the cookie opens nothing any more.
  c.ficha = ficha;
  EXPECT_EQ(c.post("/logout", {{"csrf", ficha}})->status, 303);
  EXPECT_EQ(c.get("/read")->status, 303);
}

TEST(Servir, SenhaErradaEDepoisLimite) {
  AMBIENTE a;
  CLIENTETESTE c(a.s->porta());
  auto r = c.entra("ana", "wrong horse");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 401);
  EXPECT_NE(r->body.find("Wrong user name or password."), std::string::npos);
  EXPECT_EQ(c.cookie("morvia_session"), "");
  EXPECT_EQ(c.entra("nobody", "correct horse")->status, 401);
  for (int i = 0; i < 3; i++) EXPECT_EQ(c.entra("ana", "guess" + std::to_string(i))->status, 401);
  // Five failures from this client: even the right password waits now.
  r = c.entra("ana", "correct horse");
  EXPECT_EQ(r->status, 429);
  EXPECT_FALSE(r->get_header_value("Retry-After").empty());
  EXPECT_EQ(c.cookie("morvia_session"), "");
  // Each refusal is on record with the name tried.
  a.s.reset();
  const SAIDA s = executa("/usr/bin/sqlite3", {a.livro, "SELECT name, action FROM morvia_actions"});
  if (s.status == 0) {
    EXPECT_NE(s.out.find("ana|sign-in refused"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("nobody|sign-in refused"), std::string::npos) << s.out;
  }
}

TEST(Servir, EnvioGrandeRecebe413EOServidorSegue) {
  AMBIENTE a;
  CLIENTETESTE c(a.s->porta());
  ASSERT_EQ(c.entra("ana", "correct horse")->status, 303);
  c.get("/read");
  const std::string grande(60u << 20, 'x');
  auto r = c.envia("/read", {{"csrf", c.ficha, "", ""}, {"scans", grande, "big.png", "image/png"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_NE(r->body.find("50 MB"), std::string::npos) << r->body.substr(0, 500);
  EXPECT_EQ(c.get("/read")->status, 200);
  EXPECT_EQ(conteudo(a.s->pasta()).size(), 0u);
}

// The sender names the file ../../x.png: it is kept as x.png inside the job's folder, never
// beside it, and gone once the read ends.
TEST(Servir, NomeDeEnvioNuncaECaminho) {
  DIRTEMP d;
  const std::string tmp = d / "a/b";
  ASSERT_EQ(system(("mkdir -p '" + tmp + "'").c_str()), 0);
  adicionausuario(d / "l.sqlite", "ana", "correct horse");
  SERVIDORTESTE s(d / "l.sqlite", tmp);
  CLIENTETESTE c(s.porta());
  ASSERT_EQ(c.entra("ana", "correct horse")->status, 303);
  c.get("/read");
  for (const char* nome : {"../../x.png", "..\\..\\y.png", "/etc/z.png", ".."}) {
    auto r = c.envia("/read", {{"csrf", c.ficha, "", ""}, {"scans", "not an image", nome, "image/png"}});
    ASSERT_EQ(r->status, 303) << nome;
    const std::string corpo = esperafim(c, r->get_header_value("Location"));
    EXPECT_NE(corpo.find("Done: "), std::string::npos) << corpo;
  }
  for (const std::string& f : {d / "a/x.png", d / "x.png", tmp + "/x.png", d / "a/y.png", tmp + "/y.png"})
    EXPECT_FALSE(existe(f)) << f;
  const std::string lista = c.get("/read")->body;
  for (const char* k : {">x.png<", ">y.png<", ">z.png<", ">upload-1<"}) EXPECT_NE(lista.find(k), std::string::npos) << k;
  EXPECT_EQ(conteudo(s.pasta()).size(), 0u);  // each job's folder went with its end
}

TEST(Servir, OitoEnviosDeUmaVez) {
  EXIGE("gs", "ghostscript");
  AMBIENTE a;
  DIRTEMP d;
  // A real page to read: the sample printed and scanned.
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r300 -dFirstPage=1 -dLastPage=1 -sOutputFile=p.pgm '" +
           std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps'", d);
  const std::string pagina = learquivo(d / "p.pgm");
  std::vector<std::thread> fios;
  std::vector<std::string> onde(8);
  for (int i = 0; i < 8; i++)
    fios.emplace_back([&, i] {
      CLIENTETESTE c(a.s->porta());
      if (c.entra("ana", "correct horse")->status != 303) return;
      c.get("/read");
      auto r = c.envia("/read", {{"csrf", c.ficha, "", ""}, {"scans", pagina, "page.pgm", "image/x-portable-graymap"}});
      if (r && r->status == 303) onde[i] = esperafim(c, r->get_header_value("Location"));
    });
  for (auto& f : fios) f.join();
  for (int i = 0; i < 8; i++) {
    EXPECT_NE(onde[i].find("Done: 1 page(s) read from 1 file(s)."), std::string::npos) << i << onde[i];
    EXPECT_NE(onde[i].find("id=\"report\""), std::string::npos) << i;
  }
}

// Copies issued through /issue, then the server killed (SIGKILL, no time to tidy up) and started
// again on the same ledger: the copies, the actions and the session are all still there.
TEST(Servir, MortoEReiniciadoNadaSePerde) {
  EXIGE("gs", "ghostscript");
  AMBIENTE a;
  roda("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=doc.pdf '" +
           std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps'", a.d);
  CLIENTETESTE c(a.s->porta());
  ASSERT_EQ(c.entra("ana", "correct horse")->status, 303);
  c.get("/issue");
  auto r = c.envia("/issue", {{"csrf", c.ficha, "", ""},
                              {"document", learquivo(a.d / "doc.pdf"), "board pack.pdf", "application/pdf"},
                              {"recipients", "name,email\nAna Silva,ana@x\nBo Chen,bo@x\n", "to.csv", "text/csv"},
                              {"pages", "1", "", ""}});
  ASSERT_EQ(r->status, 303) << r->body;
  const std::string corpo = esperafim(c, r->get_header_value("Location"));
  ASSERT_NE(corpo.find("2 of 2 copies of board_pack.pdf issued."), std::string::npos) << corpo;
  const std::string antes = doc({"ledger", "export", "--json", "--ledger", a.livro}).out;
  ASSERT_EQ(std::count(antes.begin(), antes.end(), '\n'), 2) << antes;
  EXPECT_EQ(a.s->para(SIGKILL), -1);
  a.s = std::make_unique<SERVIDORTESTE>(a.livro, a.d.dir());
  CLIENTETESTE c2(a.s->porta());
  c2.poecookie("morvia_session", c.cookie("morvia_session"));
  auto l = c2.get("/ledger");
  ASSERT_EQ(l->status, 200);  // the session lives in the ledger, not in the process
  for (const char* k : {"Ana Silva", "Bo Chen", "board_pack.pdf"}) EXPECT_NE(l->body.find(k), std::string::npos) << k;
  // The document's row as the ledger keeps it: its profile, then its keyed layout.
  EXPECT_NE(l->body.find("</td><td>200</td><td>key "), std::string::npos) << l->body;
  EXPECT_EQ(doc({"ledger", "export", "--json", "--ledger", a.livro}).out, antes);
  // The copies searched by any column, case aside, and exported as the ledger command does
  // (with a byte-order mark for spreadsheets), the search followed.
  // ("bo" alone finds both: the document is board_pack.pdf.)
  for (const char* q : {"/ledger?recipient=chen", "/ledger?q=BO%40x", "/ledger?q=CH%C3%8AN"}) {
    l = c2.get(q);
    EXPECT_EQ(l->body.find("Ana Silva"), std::string::npos) << q;
    EXPECT_NE(l->body.find("Bo Chen"), std::string::npos) << q;
  }
  EXPECT_NE(l->body.find("/ledger/copies.csv?q=CH%C3%8AN"), std::string::npos) << l->body;
  auto x = c2.get("/ledger/copies.csv");
  ASSERT_EQ(x->status, 200);
  EXPECT_EQ(x->body, "\xEF\xBB\xBF" + doc({"ledger", "export", "--csv", "--ledger", a.livro}).out);
  x = c2.get("/ledger/copies.csv?q=chen");
  ASSERT_EQ(x->status, 200);
  EXPECT_EQ(x->body, "\xEF\xBB\xBF" + doc({"ledger", "export", "--csv", "--ledger", a.livro,
                                           "--search", "chen"}).out);
  EXPECT_EQ(x->body.find("Ana Silva"), std::string::npos) << x->body;
  a.s.reset();
  const SAIDA s = executa("/usr/bin/sqlite3", {a.livro, "SELECT name, action FROM morvia_actions"});
  if (s.status == 0) {
    for (const char* k : {"ana|sign-in", "ana|issue", "ana|export"}) {
      EXPECT_NE(s.out.find(k), std::string::npos) << s.out;
    }
  }
}

}  // namespace
