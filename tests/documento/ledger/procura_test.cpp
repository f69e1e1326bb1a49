/*
 * Tests the ledger's search: copiasprocuradas keeps the copies whose recipient, column values,
 * serial or document name hold the query, ignoring case and accents, and leiturasprocuradas keeps
 * the reads that match by their own fields or by the copy their serial names; an empty query keeps
 * everything.
 */
#include "ledger/procura.h"

#include <gtest/gtest.h>

namespace {

COPIALIVRO copia(uint64_t serial, const char* quem, const char* colunas, const char* doc) {
  COPIALIVRO c;
  c.serial = serial;
  c.destinatario = quem;
  c.colunas = colunas;
  c.nomedocumento = doc;
  // The file path carries the recipient too, e.g. "Bo" gives "out/Bo.pdf".
  c.arquivo = std::string("out/") + quem + ".pdf";
  return c;
}

// Only serials, in the order returned, so each case checks both what is found and that input order
// is kept.
std::vector<uint64_t> seriais(const std::vector<COPIALIVRO>& cs) {
  std::vector<uint64_t> r;
  for (const COPIALIVRO& c : cs) r.push_back(c.serial);
  return r;
}

}  // namespace

TEST(Procura, AchaEmCadaColunaSemCaixaNemAcento) {
  const std::vector<COPIALIVRO> cs = {
      copia(1041, "In\xc3\xaas Duarte", R"({"email":"ines@example.org","dept":"Legal"})", "board.pdf"),
      copia(1042, "Bo Li", R"({"email":"bo@example.org","dept":"Finance"})", "board.pdf"),
      copia(2001, "Ana", "not json", "draft.pdf"),
  };
  struct CASO {
    const char* busca;
    std::vector<uint64_t> achados;
  } casos[] = {
      {"", {1041, 1042, 2001}},
      {"ines", {1041}},
      {"IN\xc3\x8aS", {1041}},
      {"bo@example", {1042}},
      {"finance", {1042}},
      {"1042", {1042}},
      {"DRAFT", {2001}},
      {"email", {}},  // a column's name is not its value
      {"nobody", {}},
  };
  for (const CASO& c : casos) EXPECT_EQ(seriais(copiasprocuradas(cs, c.busca)), c.achados) << c.busca;
}

TEST(Procura, LeiturasPelaCopiaOuPeloQueGuardam) {
  const std::vector<COPIALIVRO> cs = {copia(7, "In\xc3\xaas", "{}", "a.pdf"),
                                      copia(8, "Bo", "{}", "a.pdf")};
  std::vector<LEITURALIVRO> ls(3);
  ls[0].serial = 7, ls[0].arquivo = "scan1.png", ls[0].veredito = "verified";
  ls[1].serial = 8, ls[1].arquivo = "scan2.png", ls[1].veredito = "verified";
  // No serial set here, so only its own file name can match "ines".
  ls[2].arquivo = "leak-ines.png", ls[2].veredito = "no_mark";
  // scan1.png matches through copy 7's recipient; scan2.png's copy, Bo, does not.
  const auto r = leiturasprocuradas(ls, cs, "ines");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].arquivo, "scan1.png");
  EXPECT_EQ(r[1].arquivo, "leak-ines.png");
  EXPECT_EQ(leiturasprocuradas(ls, cs, "").size(), 3u);
}
