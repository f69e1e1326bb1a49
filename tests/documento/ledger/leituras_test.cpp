// The reads on record read back: ledger reads lists them for people (a header, aligned
// columns, each scan's SHA-256) and as JSON Lines with stable keys; export --reads gives them
// to programs; ledger list has a header and columns aligned whatever the names' lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apoio.h"
#include "documento/linhasjson.h"
#include "ledger/livro.h"

namespace {

// Where each of a row's columns starts: after a run of two blanks or more.
std::vector<size_t> inicios(const std::string& linha) {
  std::vector<size_t> r = {0};
  for (size_t i = 2; i < linha.size(); i++)
    if (linha[i] != ' ' && linha[i - 1] == ' ' && linha[i - 2] == ' ') r.push_back(i);
  return r;
}

// Two copies, one with a long name (in UTF-8) and one short; three reads, one of no copy.
struct LIVROCOMLEITURAS {
  DIRTEMP d;
  std::string onde = d / "ledger.sqlite";
  uint64_t ana = 0, bo = 0;
  const std::string sha1 = std::string(63, '1') + "a", sha2 = std::string(63, '2') + "b";

  LIVROCOMLEITURAS() {
    auto livro = abrelivro(onde, true);
    DOCUMENTOLIVRO doc;
    doc.sha256 = std::string(64, 'a');
    doc.nome = "board-pack.pdf";
    doc.paginas = 3;
    doc.leiaute = "seed 7";
    const std::string id = livro->documento(doc);
    DESTINATARIO p;
    p.nome = "Ana Conceição da Silva";
    ana = livro->reserva(id, p, [](uint64_t) { return "a.pdf"; });
    livro->emite(ana, "a.pdf", std::string(64, 'f'), 3);
    p.nome = "Bo";
    bo = livro->reserva(id, p, [](uint64_t) { return "b.pdf"; });
    livro->emite(bo, "b.pdf", std::string(64, 'e'), 3);
    LEITURALIVRO l;
    l.sha256scan = sha1;
    l.arquivo = "leak.pdf";
    l.pagina = 2;
    l.veredito = "verified";
    l.serial = ana;
    l.atribuicao = "attributed";
    l.tamanho = 123456;
    livro->registra(l);
    l.pagina = 3;
    l.veredito = "no mark";
    l.serial = 0;
    l.atribuicao = "";
    livro->registra(l);
    l.sha256scan = sha2;
    l.arquivo = "photo of desk.jpg";
    l.pagina = 1;
    l.veredito = "verified";
    l.serial = bo;
    l.atribuicao = "other_key";
    l.tamanho = -1;
    livro->registra(l);
  }
};

TEST(LivroLeituras, ListadasComSha256EmColunas) {
  LIVROCOMLEITURAS x;
  SAIDA s = doc({"ledger", "reads", "--ledger", x.onde});
  ASSERT_EQ(s.status, 0) << s.err;
  const std::vector<std::string> ls = linhas(s.out);
  ASSERT_EQ(ls.size(), 4u) << s.out;
  EXPECT_EQ(ls[0].rfind("TIME", 0), 0u) << ls[0];
  for (const char* c : {"FILE", "PAGE", "VERDICT", "SERIAL", "ATTRIBUTION", "SHA-256"})
    EXPECT_NE(ls[0].find(c), std::string::npos) << c;
  // Reads of one second come back in any order: each row is found by what it holds.
  const auto linhacom = [&](const std::string& t) {
    const auto l = std::find_if(ls.begin() + 1, ls.end(),
                                [&](const std::string& x) { return x.find(t) != std::string::npos; });
    return l == ls.end() ? std::string() : *l;
  };
  const std::string a = linhacom("attributed"), b = linhacom("no mark"), c = linhacom("other_key");
  EXPECT_NE(a.find("leak.pdf"), std::string::npos) << s.out;
  EXPECT_NE(a.find(std::to_string(x.ana)), std::string::npos) << s.out;
  EXPECT_NE(a.find(x.sha1), std::string::npos) << s.out;
  EXPECT_NE(b.find("leak.pdf"), std::string::npos) << s.out;
  EXPECT_NE(c.find("photo of desk.jpg"), std::string::npos) << s.out;
  EXPECT_NE(c.find(x.sha2), std::string::npos) << s.out;
  // Every column of every row starts where the header's does (the file name holds blanks, but
  // one at a time).
  const std::vector<size_t> cab = inicios(ls[0]);
  ASSERT_EQ(cab.size(), 7u) << ls[0];
  for (size_t i = 1; i < ls.size(); i++) EXPECT_EQ(inicios(ls[i]), cab) << ls[i];

  // One copy's reads alone.
  s = doc({"ledger", "reads", std::to_string(x.bo), "--ledger", x.onde});
  ASSERT_EQ(s.status, 0) << s.err;
  ASSERT_EQ(linhas(s.out).size(), 2u) << s.out;
  EXPECT_NE(s.out.find("other_key"), std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("leak.pdf"), std::string::npos) << s.out;
}

// As JSON Lines and through export: the same keys on every line, null for what was not recorded.
TEST(LivroLeituras, JsonEExportacao) {
  LIVROCOMLEITURAS x;
  SAIDA s = doc({"ledger", "reads", "--json", "--ledger", x.onde});
  ASSERT_EQ(s.status, 0) << s.err;
  std::vector<nlohmann::json> js = linhasjson(s.out);
  ASSERT_EQ(js.size(), 3u) << s.out;
  // Reads of one second come back in any order: by page (2, 3, 1 as recorded) instead.
  std::sort(js.begin(), js.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return (a["page"].get<int>() + 1) % 3 < (b["page"].get<int>() + 1) % 3;
  });
  // Every line has every key, in one order (read from the text: the parser sorts them).
  for (const std::string& l : linhas(s.out)) {
    size_t antes = 0;
    for (const char* k : {"time", "file", "scan_sha256", "scan_size", "page", "verdict", "serial",
                          "attribution"}) {
      const size_t onde = l.find(std::string("\"") + k + "\":");
      ASSERT_NE(onde, std::string::npos) << k << " " << l;
      EXPECT_GE(onde, antes) << k << " " << l;
      antes = onde;
    }
  }
  for (const nlohmann::json& j : js) EXPECT_EQ(j["time"].get<std::string>().size(), 20u) << j;
  EXPECT_EQ(js[0]["scan_sha256"], x.sha1);
  EXPECT_EQ(js[0]["scan_size"], 123456);
  EXPECT_EQ(js[0]["serial"], x.ana);
  EXPECT_EQ(js[0]["attribution"], "attributed");
  EXPECT_TRUE(js[1]["serial"].is_null());
  EXPECT_TRUE(js[1]["attribution"].is_null());
  EXPECT_TRUE(js[2]["scan_size"].is_null());
  EXPECT_EQ(doc({"ledger", "export", "--json", "--reads", "--ledger", x.onde}).out, s.out);

  s = doc({"ledger", "export", "--csv", "--reads", "--ledger", x.onde});
  ASSERT_EQ(s.status, 0) << s.err;
  const std::vector<std::string> ls = linhas(s.out);
  ASSERT_EQ(ls.size(), 4u) << s.out;
  EXPECT_EQ(ls[0], "time,file,scan_sha256,scan_size,page,verdict,serial,attribution");
  EXPECT_NE(s.out.find(",leak.pdf," + x.sha1 + ",123456,2,verified," + std::to_string(x.ana) +
                       ",attributed\n"),
            std::string::npos)
      << s.out;
  EXPECT_NE(s.out.find(",3,no mark,,\n"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find(",photo of desk.jpg," + x.sha2 + ",,1,verified,"), std::string::npos) << s.out;
}

TEST(LivroLeituras, ListaComCabecalhoAlinhado) {
  LIVROCOMLEITURAS x;
  SAIDA s = doc({"ledger", "list", "--ledger", x.onde});
  ASSERT_EQ(s.status, 0) << s.err;
  const std::vector<std::string> ls = linhas(s.out);
  ASSERT_EQ(ls.size(), 3u) << s.out;
  EXPECT_EQ(inicios(ls[0]).size(), 5u) << ls[0];
  EXPECT_EQ(ls[0].rfind("SERIAL", 0), 0u) << ls[0];
  // The serials differ in length and the names in bytes per character; the columns still line
  // up (in characters: the recipient is last, so only the others matter).
  EXPECT_EQ(inicios(ls[1]), inicios(ls[0])) << s.out;
  EXPECT_EQ(inicios(ls[2]), inicios(ls[0])) << s.out;
}

TEST(LivroLeituras, UsoRecusado) {
  LIVROCOMLEITURAS x;
  const std::vector<std::vector<std::string>> errados = {
      {"ledger", "reads", "1", "2", "--ledger", x.onde},
      {"ledger", "list", "--reads", "--ledger", x.onde},
      {"ledger", "reads", "--csv", "--ledger", x.onde},
      {"ledger", "reads", "zero", "--ledger", x.onde},
      {"ledger", "list", "--json", "--ledger", x.onde},
  };
  for (const auto& a : errados) {
    const SAIDA s = doc(a);
    EXPECT_EQ(s.status, 1) << a[1] << " " << a[2];
    EXPECT_EQ(s.out, "") << a[2];
  }
}

}  // namespace
