// The verify command through the built binary: how it stops on scans it cannot read, and the
// shape of a completed run (banners, the payload file, statistics, debug images).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "apoio.h"
#include "io/leimp.h"
#include "pagina.h"

namespace {

const std::string NOTA = "Nota: Numero de bits livres inserivel=268\n";
const std::string FASE1 =
    "<<Extraindo pontos isolados e redimensionando para tamanho canonico...>>\n";
const std::string FASE2 = "<<Fazendo auto-correlacao e corrigindo rotacao pequena e escala...>>\n";
const std::string FASE3 =
    "<<Fazendo correlacao-cruzada e corrigindo translacao e rotacao>45graus...>>\n";
const std::string FASE4 = "<<Extraindo bits...>>\n";
const std::string SEMCOEF = "  Coefs de auto-correlacao=0.000000 0.000000 0.000000 0.000000\n";
const std::string AUTOCORR = "Erro: Ha coeficiente auto-corr < mincorr \n";
const std::string SINCRONIA = "Erro: Sincronizacao de translacao \n";
const std::string CABECALHO = "Erro: O numero de bits pode ter sido lido com erro. \n";
const int NBITS = 120;

bool temestatisticas(const std::string& out) {
  return out.find("Menor coef-corr=") != std::string::npos ||
         out.find("Media coef-corr=") != std::string::npos;
}

// One page signed twice (seeds 7 and 11), the unmarked page, and the degenerate scans, all made
// once for the suite.
class Verificacao : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    d = new DIRTEMP;
    imp(geradoc(2200, 1700, 200, 5), (*d / "pagina.bmp").c_str());
    for (int i = 0; i < NBITS; i++) carga += (i * 5 + i / 7) % 3 ? '1' : '0';
    escrevearquivo(*d / "carga.vet", std::to_string(NBITS) + "\n\n" + carga + "\n");
    ASSERT_EQ(morvia({"s2s", "pagina.bmp", "carga.vet", "marcada7.bmp"}, d->dir()).status, 0);
    ASSERT_EQ(morvia({"s2s", "pagina.bmp", "carga.vet", "marcada11.bmp", "9", "12", "3", "2", "11"},
                     d->dir())
                  .status,
              0);
    for (const char* nome : {"pagina", "marcada7", "marcada11"}) {
      SAIDA s = executa(programa("printscan"),
                        {std::string(nome) + ".bmp", std::string(nome) + ".tga", "--toner", "1",
                         "--ganho", "0.05", "--borrao", "0.7", "--ruido", "3"},
                        d->dir());
      ASSERT_EQ(s.status, 0) << s.err;
    }
    imp(IMGGRY(2200, 1700, 245), (*d / "branca.tga").c_str());
    imp(IMGGRY(1, 1, 245), (*d / "um.tga").c_str());
    imp(IMGSHT(4, 4), (*d / "shorts.img").c_str());
    escrevearquivo(*d / "lixo.tga", "isto nao e imagem\n");
    // A black dot on paper at the centre: a valid dot, but alone.
    imp(IMGGRY(3, 3, {245, 245, 245, 245, 20, 245, 245, 245, 245}), (*d / "tres.tga").c_str());
  }
  static void TearDownTestSuite() {
    delete d;
    d = nullptr;
  }
  // A fresh, empty working directory for one run.
  std::string vazio(const std::string& nome) {
    const std::string dir = *d / nome;
    mkdir(dir.c_str(), 0755);
    return dir;
  }
  static std::string arq(const std::string& nome) { return *d / nome; }

  static DIRTEMP* d;
  static std::string carga;
};

DIRTEMP* Verificacao::d = nullptr;
std::string Verificacao::carga;

// Every fatal path: status 1, the exact message, nothing written, no statistics.
TEST_F(Verificacao, FalhasNaoEscrevemNada) {
  const struct {
    const char* nome;
    std::string scan;
    std::string out;  // the whole standard output, or empty to check only its last line
    std::string ultima;
    std::string err;
  } casos[] = {
      {"pagina em branco", "branca.tga",
       NOTA + FASE1 + "  #furos recuperados: neg (pt/br)=0   pos (br/pt)=0\n" + FASE2 + SEMCOEF, "",
       AUTOCORR},
      {"1 x 1", "um.tga",
       NOTA + FASE1 + "  #furos recuperados: neg (pt/br)=0   pos (br/pt)=0\n" + FASE2 + SEMCOEF, "",
       AUTOCORR},
      // The dot's right-hand neighbour lies outside the scan and reads as the background 0, so
      // the black dot is counted as a white one. Alone, it leaves the mask empty.
      {"3 x 3 com um ponto", "tres.tga",
       NOTA + FASE1 + "  #furos recuperados: neg (pt/br)=0   pos (br/pt)=1\n" + FASE2 + SEMCOEF, "",
       AUTOCORR},
      // Text alone has a few dot-like specks but no period.
      {"pagina sem marca", "pagina.tga", "", "  Coefs de auto-correlacao=", AUTOCORR},
      {"scan inexistente", "nao.tga", NOTA, "", "Erro TipoImg - Abertura  nao.tga\n"},
      {"scan ilegivel", "lixo.tga", NOTA, "",
       "Erro TipoImg - Formato deve ser JPG ou um dos nao-compactados: BMP-1bit ou TGA-8bits ou "
       "TGA-24bits ou .TXT (MAT) ou .IMG ou .AVIou PBM ou PGM ou PPM \n"},
      // A native file of shorts is no grey image.
      {"scan de shorts", "shorts.img", NOTA, "", "Tipo de imagem invalido  shorts.img\n"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    const std::string saida = "falha_" + k.scan;
    const std::string dir = vazio(saida);
    SAIDA s = morvia({"v2s", k.scan, saida + "/saida.vet"}, d->dir());
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.err, k.err);
    if (!k.out.empty()) {
      EXPECT_EQ(s.out, k.out);
    }
    const std::vector<std::string> ls = linhas(s.out);
    ASSERT_FALSE(ls.empty());
    EXPECT_EQ(ls.back().rfind(k.ultima, 0), 0u) << s.out;
    EXPECT_FALSE(temestatisticas(s.out));
    EXPECT_TRUE(conteudo(dir).empty());
  }
}

// A page signed with seed 11 and verified with the default 7: the template is another one, so
// either no orientation synchronises or the header is not trusted.
TEST_F(Verificacao, OutraSementeNaoSincroniza) {
  const std::string dir = vazio("outra_semente");
  SAIDA s = morvia({"v2s", arq("marcada11.tga"), "saida.vet"}, dir);
  EXPECT_EQ(s.status, 1);
  const std::vector<std::string> ls = linhas(s.out);
  ASSERT_FALSE(ls.empty());
  if (s.err == SINCRONIA) {
    int rotacoes = 0;
    for (const std::string& l : ls) rotacoes += l.rfind("  Testando rotacao", 0) == 0;
    EXPECT_EQ(rotacoes, 4);
    EXPECT_EQ(ls.back().rfind("  Coefs de correlacao-cruzada=", 0), 0u) << s.out;
  } else {
    EXPECT_EQ(s.err, CABECALHO);
    EXPECT_TRUE(std::regex_match(
        ls.back(), std::regex("Coeficiente de correlacao minima=[0-9.]+ muito pequena")))
        << s.out;
  }
  EXPECT_FALSE(temestatisticas(s.out));
  EXPECT_TRUE(conteudo(dir).empty());
  // With its own seed the same scan reads back.
  s = morvia({"v2s", arq("marcada11.tga"), "saida.vet", "11"}, dir);
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(learquivo(dir + "/saida.vet").substr(0, 5), std::to_string(NBITS) + "\n\n");
}

// A completed run: the four banners in order, the payload file, then the two statistics lines;
// the silent letter writes nothing else into the working directory.
TEST_F(Verificacao, SaidaCompleta) {
  const std::string dir = vazio("silenciosa");
  SAIDA s = morvia({"v2s", arq("marcada7.tga"), "saida.vet"}, dir);
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.err, "");
  const char* const modelo[] = {
      "Nota: Numero de bits livres inserivel=268",
      "<<Extraindo pontos isolados e redimensionando para tamanho canonico\\.\\.\\.>>",
      "  #furos recuperados: neg \\(pt/br\\)=[0-9]+   pos \\(br/pt\\)=[0-9]+",
      "<<Fazendo auto-correlacao e corrigindo rotacao pequena e escala\\.\\.\\.>>",
      "  Coefs de auto-correlacao=[0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+",
      "<<Fazendo correlacao-cruzada e corrigindo translacao e rotacao>45graus\\.\\.\\.>>",
      "  Testando rotacao   0 graus\\.\\.\\.",
      "  Coefs de correlacao-cruzada=[0-9.]+ [0-9.]+ [0-9.]+ [0-9.]+",
      "  Sincronizei em linic=-?[0-9]+ cinic=-?[0-9]+",
      "<<Extraindo bits\\.\\.\\.>>",
      "  Numero de bits escondidos=120",
      "Menor coef-corr=[0-9.]+  Menor tau=[0-9.]+",
      "Media coef-corr=[0-9.]+  Media tau=[0-9.]+",
  };
  const std::vector<std::string> ls = linhas(s.out);
  ASSERT_EQ(ls.size(), std::size(modelo)) << s.out;
  for (size_t i = 0; i < ls.size(); i++)
    EXPECT_TRUE(std::regex_match(ls[i], std::regex(modelo[i]))) << i << ": " << ls[i];
  EXPECT_EQ(conteudo(dir), std::set<std::string>{"saida.vet"});
  const std::string vet = learquivo(dir + "/saida.vet");
  ASSERT_EQ(vet.substr(0, 5), "120\n\n");
  std::string bits;
  for (char c : vet.substr(5))
    if (c == '0' || c == '1') bits += c;
  EXPECT_EQ(bits, carga);
}

// The statistics come only after the payload file is written: when it cannot be written, the run
// stops with the writer's message and prints none.
TEST_F(Verificacao, EstatisticasDepoisDoArquivo) {
  const std::string dir = vazio("sem_escrita");
  SAIDA s = morvia({"v2s", arq("marcada7.tga"), "falta/saida.vet"}, dir);
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.err, "Erro imp(VETORBIT,nome) - abertura de  falta/saida.vet\n");
  EXPECT_EQ(linhas(s.out).back(), "  Numero de bits escondidos=120") << s.out;
  EXPECT_FALSE(temestatisticas(s.out));
  EXPECT_TRUE(conteudo(dir).empty());
}

// A full disk when the payload file is written: the writer's report, no statistics.
TEST_F(Verificacao, DiscoCheioEhFatal) {
  const std::string dir = vazio("disco_cheio");
  ASSERT_EQ(symlink("/dev/full", (dir + "/saida.vet").c_str()), 0);
  SAIDA s = morvia({"v2s", arq("marcada7.tga"), "saida.vet"}, dir);
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.err, "Erro imp(VETORBIT,nome) - Escrita de  saida.vet\n");
  EXPECT_EQ(linhas(s.out).back(), "  Numero de bits escondidos=120") << s.out;
  EXPECT_FALSE(temestatisticas(s.out));
}

// The debug letter writes every intermediate image, and prints the corner line; nothing else of
// the output changes.
TEST_F(Verificacao, DepuracaoEscreveAsImagens) {
  const std::string dir = vazio("depuracao");
  SAIDA sil = morvia({"v2s", arq("marcada7.tga"), "silenciosa.vet"}, dir);
  SAIDA dep = morvia({"v2d", arq("marcada7.tga"), "saida.vet"}, dir);
  ASSERT_EQ(dep.status, 0) << dep.err;
  EXPECT_EQ(dep.err, "");
  EXPECT_EQ(conteudo(dir), (std::set<std::string>{"_v01.bmp", "_v02.bmp", "_v04.bmp", "_v05.tga",
                                                  "_v07.tga", "_v08.tga", "_v11.tga", "_v12.tga",
                                                  "_v12b.tga", "_v13.tga", "_v14.tga", "_v15.tga",
                                                  "_v16.tga", "saida.vet", "silenciosa.vet"}));
  EXPECT_EQ(learquivo(dir + "/saida.vet"), learquivo(dir + "/silenciosa.vet"));
  std::string semcanto;
  const std::regex canto(
      "  v de autocorr \\(ul,ur,dl,dr\\)=n=4 \\[(\\[-?[0-9]+ -?[0-9]+\\] ){4}\\]");
  int cantos = 0;
  for (const std::string& l : linhas(dep.out)) {
    if (l.rfind("  v de autocorr", 0) == 0) {
      cantos++;
      EXPECT_TRUE(std::regex_match(l, canto)) << l;
    } else {
      semcanto += l + "\n";
    }
  }
  EXPECT_EQ(cantos, 1);
  EXPECT_EQ(semcanto, sil.out);
  EXPECT_NE(dep.out, sil.out);

  // Sizes: the scan, the canonical square, its auto-correlation, the grid with its margin, the
  // template tile and its cross-correlation with the grid.
  const struct {
    const char* nome;
    int nl, nc;
  } imagens[] = {{"_v01.bmp", 2200, 1700}, {"_v02.bmp", 512, 512}, {"_v04.bmp", 512, 512},
                 {"_v05.tga", 512, 512},   {"_v07.tga", 512, 512}, {"_v08.tga", 1023, 1023},
                 {"_v11.tga", 544, 544},   {"_v12.tga", 256, 256}, {"_v12b.tga", 256, 256},
                 {"_v13.tga", 799, 799},   {"_v14.tga", 544, 544}, {"_v15.tga", 544, 544},
                 {"_v16.tga", 544, 544}};
  for (const auto& k : imagens) {
    SCOPED_TRACE(k.nome);
    const std::string nome = dir + "/" + k.nome;
    int nl = 0, nc = 0;
    if (std::string(k.nome).find(".bmp") != std::string::npos) {
      IMGBIN b;
      le(b, nome.c_str());
      nl = b.nl(), nc = b.nc();
    } else if (std::string(k.nome) == "_v16.tga") {  // the positions drawn in colour
      IMGCOR c;
      le(c, nome.c_str());
      nl = c.nl(), nc = c.nc();
    } else {
      IMGGRY g;
      le(g, nome.c_str());
      nl = g.nl(), nc = g.nc();
    }
    EXPECT_EQ(nl, k.nl);
    EXPECT_EQ(nc, k.nc);
  }
}

}  // namespace
