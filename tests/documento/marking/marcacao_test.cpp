// The marking steps as sign and issue run them: a page marked reads back and is then found to
// carry a mark; a page whose content stops the renderer before its dots is found out by
// rendering it written alone with them, or what was written, by the steps themselves and by
// both commands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <string>
#include <vector>

#include "apoio.h"
#include "frame/carga.h"
#include "imagens_teste.h"
#include "io/pdf.h"
#include "marking/marcacao.h"
#include "pares.h"

namespace {

// Two generated pages; the first ends its content with too few operands for a rectangle, where
// the renderer abandons the page (before any layer drawn after it).
void geradocumento(const DIRTEMP& d) {
  std::vector<IMGBIN> paginas;
  for (const char* semente : {"21", "22"}) {
    const std::string bmp = d / (std::string("g") + semente + ".bmp");
    ASSERT_EQ(executa(programa("geradoc"), {bmp, "200", semente}).status, 0);
    paginas.push_back(lido<IMGBIN>(bmp));
  }
  imppdf(paginas, (d / "base.pdf").c_str(), 200);
  const std::string base = d / "base.pdf", nome = d / "doc.pdf";
  QPDF pdf;
  pdf.processFile(base.c_str());
  QPDFObjectHandle p = QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle();
  p.addPageContents(QPDFObjectHandle::newStream(&pdf, "1 2 3 re f"), false);
  QPDFWriter w(pdf, nome.c_str());
  w.write();
}

TEST(Marcacao, PontosQueNaoAparecemAchadosNoQueFoiEscrito) {
  DIRTEMP d;
  geradocumento(d);
  ESQUEMA e;
  e.semente = 7;
  PDFAMARCAR pdf = abreparamarcar(QUEMMARCA::ASSINAR, "doc.pdf", d / "doc.pdf", "", false);
  renderizavel(QUEMMARCA::ASSINAR, "doc.pdf", pdf);
  ASSERT_EQ(pdf.vistas.size(), 2u);
  CARGA c;
  std::string erro;
  ASSERT_TRUE(cargadenumero("4242", c, erro)) << erro;
  const VETORBIT embutido = embutidodacarga(c, perfildoc(e.dpi).bytes, e.selo);
  std::vector<CAMADA> camadas;
  for (int k = 0; k < 2; k++) {
    IMGBIN pagina;
    lepdf(pagina, pdf.renderizada.c_str(), k, e.dpi * pdf.vistas[k].unidade);
    EXPECT_FALSE(jamarcada(IMGGRY(pagina), e));
    RELATOMARCA m;
    const IMGBIN feita = marcada(pagina, embutido, e, &m);
    EXPECT_GT(m.neg + m.pos, 1000);
    const RELEITURA l = releitura(IMGGRY(feita), embutido, e);
    EXPECT_EQ(l.r.veredito, VEREDITO::VERIFICADO) << motivodo(l.r);
    camadas.push_back(camadade(k, e.dpi, pagina, feita));
  }
  // Each page on its own, as sign checks a page once it is marked: the first's dots do not show,
  // the second's do, and the page written to check them is gone after.
  const std::string pasta = d / "tmp";
  ASSERT_EQ(mkdir(pasta.c_str(), 0700), 0);
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string tmpantes = tmpdir ? tmpdir : "";
  setenv("TMPDIR", pasta.c_str(), 1);
  PAGINASSOLTAS soltas(pdf.arquivo, pdf.senha);
  for (int k = 0; k < 2; k++) {
    bool aparecem = k == 0;
    EXPECT_TRUE(pontosaparecem(soltas, pdf, camadas[k], aparecem, erro)) << erro;
    EXPECT_EQ(aparecem, k == 1) << k;
  }
  if (tmpdir) setenv("TMPDIR", tmpantes.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_TRUE(conteudo(pasta).empty());
  rmdir(pasta.c_str());
  const std::set<std::string> antes = conteudo(d.dir());
  struct CASO {
    CONFERE onde;
    std::vector<size_t> ausentes;
  };
  const CASO casos[] = {
      {CONFERE::NAO, {}},
      {CONFERE::NOESCRITO, {0}},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(static_cast<int>(k.onde));
    std::vector<size_t> ausentes = {99};
    ASSERT_TRUE(escreveeconfere(pdf, camadas, d / "m.pdf", k.onde, ausentes, erro))
        << erro;
    EXPECT_EQ(ausentes, k.ausentes);
    std::set<std::string> esperado = antes;
    esperado.insert("m.pdf");
    EXPECT_EQ(conteudo(d.dir()), esperado);
    // The page that renders shows its mark: an earlier mark to the next marking.
    IMGBIN escrita;
    lepdf(escrita, (d / "m.pdf").c_str(), 1, e.dpi);
    RESULTADO achada;
    EXPECT_TRUE(jamarcada(IMGGRY(escrita), e, &achada));
    EXPECT_EQ(achada.carga, "4242");
    std::remove((d / "m.pdf").c_str());
  }
  // A layer on a page the document does not have is not written.
  camadas[1].pagina = 5;
  std::vector<size_t> ausentes;
  EXPECT_FALSE(escreveeconfere(pdf, camadas, d / "m.pdf", CONFERE::NOESCRITO, ausentes,
                               erro));
  EXPECT_NE(erro.find("no page 6"), std::string::npos) << erro;
  EXPECT_TRUE(ausentes.empty());
}

// Through the commands: sign refuses the page, or copies it unmarked with --allow-unmarked;
// issue issues no copy and gives its serial back.
TEST(Marcacao, ComandosRecusamAPaginaSemPontos) {
  DIRTEMP d;
  geradocumento(d);
  SAIDA s = doc({"sign", d / "doc.pdf", d / "m.pdf", "--number", "7"});
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.out.find("page 1: refused: the dots do not show on the written page (its content "
                       "stops renderers before they are drawn): leave it out with --pages, or "
                       "sign with --rasterize\npage 2: marked, "),
            std::string::npos)
      << s.out;
  EXPECT_FALSE(existe(d / "m.pdf"));
  s = doc({"sign", d / "doc.pdf", d / "m.pdf", "--number", "7", "--allow-unmarked"});
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out.rfind("page 1: copied unmarked: the dots do not show", 0), 0u) << s.out;
  EXPECT_NE(s.out.find("written: " + d / "m.pdf" + " (2 pages, 1 marked at 200 dpi)\n"),
            std::string::npos)
      << s.out;
  SAIDA v = doc({"verify", d / "m.pdf"});
  EXPECT_NE(v.out.find("page 2: verified (0 corrected), number: 7\n"), std::string::npos) << v.out;

  escrevearquivo(d / "to.csv", "name\nAna\n");
  mkdir((d / "out").c_str(), 0755);
  SAIDA i = doc({"issue", d / "doc.pdf", "--to", d / "to.csv", "--out", d / "out", "--ledger",
                 d / "l.sqlite"});
  EXPECT_EQ(i.status, 1);
  EXPECT_EQ(i.out, "");
  EXPECT_EQ(i.err,
            "morvia-doc: the ledger's key was created as " + d / "l.sqlite.key" +
                ": back it up with the ledger; without it no copy issued with it can be "
                "attributed\n"
            "morvia-doc: the copy for Ana (line 2 of the recipients) was not issued: the dots do "
            "not show on page 1 of the written copy (its content stops renderers before they are "
            "drawn)\nmorvia-doc: 0 copies issued and recorded in " +
                d / "l.sqlite" + "; the others were not\n");
  EXPECT_TRUE(conteudo(d / "out").empty());
  SAIDA l = doc({"ledger", "export", "--csv", "--ledger", d / "l.sqlite"});
  EXPECT_EQ(l.status, 0) << l.err;
  EXPECT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), 1) << l.out;  // the header alone
}


// A sheet too small for the layout (A6, and a square of 125 mm) is refused in English, at
// either profile, with what would work and without advice that would fail the same way; A5,
// the smallest common sheet that takes it, is marked. issue refuses such a document at once.
TEST(Marcacao, FolhaPequenaDemaisRecusadaEmIngles) {
  EXIGE("gs", "ghostscript");
  DIRTEMP d;
  struct FOLHA {
    const char* nome;
    int largura, altura;  // points
    bool cabe;
  };
  for (const FOLHA& f : {FOLHA{"a6", 298, 420, false}, FOLHA{"quadrada", 354, 354, false},
                         FOLHA{"a5", 420, 595, true}}) {
    const std::string pdf = d / (std::string(f.nome) + ".pdf");
    ASSERT_EQ(executa("/usr/bin/gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                             "-dDEVICEWIDTHPOINTS=" + std::to_string(f.largura),
                             "-dDEVICEHEIGHTPOINTS=" + std::to_string(f.altura), "-dFIXEDMEDIA",
                             "-sOutputFile=" + pdf,
                             std::string(MORVIA_SOURCE_DIR) + "/samples/relatorio.ps"})
                  .status,
              0);
    for (const char* dpi : {"200", "400"}) {
      const SAIDA s = doc({"sign", pdf, d / "m.pdf", "--number", "5", "--pages", "1", "--dpi", dpi});
      if (f.cabe) {
        EXPECT_EQ(s.status, 0) << f.nome << " " << dpi << ": " << s.err;
        continue;
      }
      EXPECT_EQ(s.status, 1) << f.nome;
      EXPECT_NE(s.out.find("page 1: refused: the page is too small for the mark"),
                std::string::npos)
          << s.out;
      EXPECT_NE(s.out.find("at least 130 mm each way"), std::string::npos) << s.out;
      EXPECT_EQ(s.err.find("--dpi 400"), std::string::npos) << s.err;
      EXPECT_EQ(s.out.find("Erro"), std::string::npos) << s.out;
      EXPECT_FALSE(existe(d / "m.pdf"));
    }
    if (f.cabe) continue;
    const std::string lista = d / "to.txt";
    escrevearquivo(lista, "Ana\n");
    const SAIDA e = doc({"issue", pdf, "--to", lista, "--out", d.dir(), "--ledger",
                         d / "l.sqlite", "--pages", "1"});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.err.find("page 1: the page is too small for the mark"), std::string::npos)
        << e.err;
  }
}

}  // namespace
