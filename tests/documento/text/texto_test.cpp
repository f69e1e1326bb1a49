// Text from outside as every output shows it: one escaping for the lines, the same characters
// escaped in JSON, a text payload that is not UTF-8 shown as bytes, ledger columns parsed
// before they are shown, and the image library's reports told in English.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/aborta.h"
#include "frame/carga.h"
#include "isolation/isolamento.h"
#include "reading/leitura.h"
#include "text/biblioteca.h"
#include "text/json.h"
#include "text/utf8.h"
#include "text/visivel.h"

namespace {

// What hides or forges, and how a line shows it.
struct ESCONDIDO {
  std::string entra, linha;
};

const std::vector<ESCONDIDO> ESCONDIDOS = {
    {"A\npage 1: marked\x1b[2J", "A\\npage 1: marked\\x1b[2J"},  // a false line, a cleared screen
    {"abc\xe2\x80\xae" "fdp.exe", "abc\\u202efdp.exe"},            // right-to-left override
    {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "\\u202a\\u202b\\u202c\\u202d"},
    {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u2066x\\u2069"},             // isolates
    {"\xe2\x80\x8e\xe2\x80\x8f", "\\u200e\\u200f"},               // marks
    {"a\xe2\x80\xa8" "b", "a\\u2028b"},                          // a line separator
    {"\xc2\x85\xc2\x9b" "2J", "\\u0085\\u009b2J"},                // C1: NEL, CSI
    {"\xff", "\\xff"},                                            // not UTF-8
    {"caf\xe9", "caf\\xe9"},                                      // Latin-1, not UTF-8
    {"\xe2\x80", "\\xe2\\x80"},                                   // a sequence cut short
    {"tab\there\r\x7f", "tab\\there\\r\\x7f"},
    {"Jos\xc3\xa9 \xc3\xbf \xe2\x82\xac", "Jos\xc3\xa9 \xc3\xbf \xe2\x82\xac"},  // text as it is
};

TEST(Visivel, EscondidoEForjadoMostradosEscapados) {
  for (const ESCONDIDO& c : ESCONDIDOS) EXPECT_EQ(visivel(c.entra), c.linha) << c.linha;
  // Shown twice, the same: a line escaped once is never escaped again into something else.
  for (const ESCONDIDO& c : ESCONDIDOS) EXPECT_EQ(visivel(visivel(c.entra)), c.linha);
}

// The JSON line holds none of what hides (the line itself reads as it is), parses, and gives
// back the text; a byte that is not UTF-8 comes back as the four characters "\xff", never as
// the character U+00FF.
TEST(Visivel, JsonEscapaOsMesmos) {
  for (const ESCONDIDO& c : ESCONDIDOS) {
    SCOPED_TRACE(c.linha);
    const std::string j = aspasjson(c.entra);
    EXPECT_EQ(visivel(j), j);  // nothing visivel would escape is left raw in the line
    const nlohmann::json v = nlohmann::json::parse(j);
    if (ehutf8(c.entra)) {
      EXPECT_EQ(v.get<std::string>(), c.entra);
    }
  }
  EXPECT_EQ(nlohmann::json::parse(aspasjson("\xff")).get<std::string>(), "\\xff");
  EXPECT_NE(aspasjson("\xff"), aspasjson("\xc3\xbf"));
  EXPECT_EQ(aspasjson("\xe2\x80\xae"), "\"\\u202e\"");
}

// A text payload that is not UTF-8 (a forged frame) is shown as its bytes, kind hex: never as
// the look-alike text "ÿ".
TEST(Carga, TextoQueNaoEhUtf8MostradoComoBytes) {
  CARGA c;
  c.especie = ESPECIE::TEXTO;
  c.bytes = {'A', 0xff};
  EXPECT_EQ(especiemostrada(c), ESPECIE::HEX);
  EXPECT_EQ(mostracarga(c), "41ff");
  CARGA y;
  std::string erro;
  ASSERT_TRUE(cargadetexto("A\xc3\xbf", y, erro));
  EXPECT_EQ(especiemostrada(y), ESPECIE::TEXTO);
  EXPECT_EQ(mostracarga(y), "A\xc3\xbf");
}

// Ledger columns: an object of strings or nothing; the members in their order.
TEST(Json, ObjetoDeTextos) {
  std::vector<std::pair<std::string, std::string>> campos;
  ASSERT_TRUE(objetodetextos(R"({"email":"a@x","dept":"Board, \"A\"","n":"\u202e"})", campos));
  ASSERT_EQ(campos.size(), 3u);
  EXPECT_EQ(campos[1].second, "Board, \"A\"");
  EXPECT_EQ(campos[2].second, "\xe2\x80\xae");
  EXPECT_TRUE(objetodetextos("{}", campos));
  EXPECT_TRUE(campos.empty());
  for (const char* ruim :
       {R"({}},"keyed":"signature","payload":"999")", R"({"a":1})", R"({"a":{"b":"c"}})",
        R"({"a":["b"]})", R"(["a"])", R"("a")", "", R"({"a":"b","a":"c"})", "{\"a\":\"\xff\"}",
        R"({"a":null})", R"({"a":"b"} {"c":"d"})"}) {
    EXPECT_FALSE(objetodetextos(ruim, campos)) << ruim;
    EXPECT_TRUE(campos.empty());
  }
}

// The library's reports never reach a user of morvia-doc as they are: every one is told in
// English, with what it is about when known.
TEST(Biblioteca, RelatoEmIngles) {
  struct CASO {
    const char* relato;
    const char* gist;
  };
  const CASO casos[] = {
      {"Erro: Ha coeficiente auto-corr < mincorr", "auto-correlation"},
      {"Erro: Sincronizacao de translacao", "synchronised"},
      {"Erro VETOR::aloca - Falta memoria", "memory"},
      {"Erro LePdf - Pagina inexistente", "not in the file"},
      {"Erro: Documento pequeno demais; minimo de linhas x colunas =", "too small"},
      {"Erro inesperado", "internal check"},
      {"", "internal check"},
  };
  for (const CASO& c : casos) {
    const std::string s = relatoemingles(c.relato);
    EXPECT_EQ(s.rfind("the image library stopped: ", 0), 0u) << s;
    EXPECT_NE(s.find(c.gist), std::string::npos) << s;
    for (const char* pt : {"Erro", " Ha ", "inexistente", "memoria", "demais"})
      EXPECT_EQ(s.find(pt), std::string::npos) << s;
  }
}

// A read whose child the library stopped: its detail is English, in the line, the JSON and the
// report alike.
TEST(Biblioteca, DetalheDeUmaLeituraParadaEmIngles) {
  TAREFAFEITA fim;
  isola(
      1,
      [](int) -> std::string {
        LEITURA l;
        aoabortar([&] {
          paradoem(l.r, FASE::ESCALA, "");
          return registro(l);
        });
        aborta("Erro: Ha coeficiente auto-corr < mincorr");
      },
      [&](int, const TAREFAFEITA& d) { fim = d; }, 1);
  ASSERT_EQ(fim.fim, FIM::FALHOU);
  RESULTADO base;
  base.arquivo = "scan.png";
  const LEITURA l = recebe(fim, base);
  EXPECT_EQ(l.r.detalhe,
            "the image library stopped: the dots' auto-correlation is too weak to measure the "
            "layout");
  RESULTADO erro = base;
  erro.veredito = VEREDITO::ERRO;
  TAREFAFEITA morto;
  morto.fim = FIM::FALHOU;
  morto.erro = "Erro LePng - Imagem grande demais";
  EXPECT_EQ(recebe(morto, erro).r.detalhe,
            "the image library stopped: the image is larger than the limit on decoded pixels (150 "
            "megapixels unless MORVIA_MAX_MEGAPIXELS sets another, up to 400)");
}

}  // namespace
