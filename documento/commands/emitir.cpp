// morvia-doc issue: one marked copy of a PDF per recipient, each with its own serial, and a
// ledger of who received which. Each page is rendered and checked once for all the copies; a
// copy differs from the others only in its dots.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "marking/abertura.h"
#include "marking/camada.h"
#include "marking/marcacao.h"
#include "frame/carga.h"
#include "commands/comandos.h"
#include "core/paralelo.h"
#include "core/sufixo.h"
#include "files/entradas.h"
#include "ledger/destinatarios.h"
#include "isolation/fita.h"
#include "isolation/fitaimagem.h"
#include "files/gravacao.h"
#include "io/pdf.h"
#include "isolation/isolamento.h"
#include "text/json.h"
#include "ledger/livro.h"
#include "marca.h"
#include "commands/opcoes.h"
#include "files/paginas.h"
#include "frame/perfis.h"
#include "marking/releitura.h"
#include "files/resumo.h"
#include "text/utf8.h"
#include "text/visivel.h"

namespace {

const char MODELOPADRAO[] = "{stem}-{serial}-{name}.pdf";

struct PEDIDO {
  std::string documento, destinos, pasta, livro, modelo = MODELOPADRAO;
  PDFAMARCAR pdf;
  ESQUEMA esquema;
  std::string leiaute;  // how the ledger names the layout: "seed 7", or "key " + fingerprint
  std::vector<int> paginas;  // to mark, from 0
  std::vector<DESTINATARIO> pessoas;
  bool json = false;
};

// A part of a file name safe on any file system: no separators, reserved or control
// characters (C1 and bidirectional overrides included, which would hide how the name ends), no
// leading or trailing dots or blanks, at most 64 bytes (whole characters).
std::string seguro(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size();) {
    const int n = std::max(1, sequenciautf8(s, i));
    const unsigned char c = s[i];
    const bool ruim = n == 1 ? c < 0x20 || c == 0x7f || std::string("/\\:*?\"<>| ").find(c) !=
                                                            std::string::npos
                             : escondido(pontodecodigo(s, i, n));
    if (r.size() + n > 64) break;
    if (ruim) {
      if (r.empty() || r.back() != '_') r += '_';
    } else {
      r.append(s, i, n);
    }
    i += n;
  }
  while (!r.empty() && (r.back() == '.' || r.back() == '_')) r.pop_back();
  while (!r.empty() && (r.front() == '.' || r.front() == '_')) r.erase(0, 1);
  return r.empty() ? "copy" : r;
}

// The copy's file name from the template: {stem}, {serial}, {name} and {COLUMN} for any of the
// recipient's columns, each made safe.
std::string nomedacopia(const PEDIDO& p, const DESTINATARIO& d, uint64_t serial) {
  std::string base = p.documento.substr(p.documento.find_last_of('/') + 1);
  if (terminaem(base.c_str(), ".pdf")) base.resize(base.size() - 4);
  std::string r;
  for (size_t i = 0; i < p.modelo.size();) {
    const size_t fecha = p.modelo.find('}', i);
    if (p.modelo[i] != '{' || fecha == std::string::npos) {
      r += p.modelo[i++];
      continue;
    }
    const std::string campo = p.modelo.substr(i + 1, fecha - i - 1);
    std::string v = campo == "stem" ? base : campo == "serial" ? std::to_string(serial) : d.nome;
    for (const auto& [k, valor] : d.colunas)
      if (k == campo) v = valor;
    r += seguro(v);
    i = fecha + 1;
  }
  return p.pasta + "/" + r;
}

// The layout the ledger records: the seed, or the key's fingerprint (which reveals nothing of
// it).
std::string leiautede(const AUTORIA& autoria) {
  return autoria.impressao.empty() ? "seed " + std::to_string(autoria.semente)
                                   : "key " + autoria.impressao;
}

std::string lido(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  if (!f) throw ERROARQUIVO{nome + ": the file cannot be read: " + porquenaole(nome)};
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

PEDIDO lepedido(int argc, char** argv) {
  const ARGUMENTOS a =
      separa(argc, argv, {"--to", "--out", "--ledger", "--key", "--dpi", "--seed", "--pages", "--names"},
             {"--json"});
  if (a.posicionais.size() != 1) throw ERROUSO{"issue takes one DOCUMENT"};
  if (!a.tem("--to")) throw ERROUSO{"give the recipients with --to FILE"};
  if (!a.tem("--out")) throw ERROUSO{"give the folder for the copies with --out FOLDER"};
  PEDIDO p;
  p.documento = a.posicionais[0];
  p.pasta = a.opcoes.at("--out");
  while (p.pasta.size() > 1 && p.pasta.back() == '/') p.pasta.pop_back();
  p.esquema.dpi = dpidoperfil(a);
  p.json = a.tem("--json");
  if (a.tem("--names")) p.modelo = a.opcoes.at("--names");
  if (p.modelo.find("{serial}") == std::string::npos)
    throw ERROUSO{"--names must hold {serial}, so that no two copies share a name"};
  if (p.modelo.find('/') != std::string::npos) throw ERROUSO{"--names names a file, not a path"};
  if (a.tem("--ledger")) {
    p.livro = a.opcoes.at("--ledger");
  } else if (a.tem("--key")) {
    const std::string& k = a.opcoes.at("--key");
    const size_t barra = k.find_last_of('/');
    p.livro = (barra == std::string::npos ? std::string(".") : k.substr(0, barra)) +
              "/morvia-ledger.sqlite";
  } else {
    throw ERROUSO{"give the ledger with --ledger FILE (or a postgresql:// address)"};
  }
  const AUTORIA autoria = autoriade(a, false);
  p.esquema.semente = autoria.semente;
  p.esquema.selo = autoria.selo;
  p.leiaute = leiautede(autoria);
  if (cargamaxima(perfildoc(p.esquema.dpi).bytes, p.esquema.selo) < 4)
    throw ERROUSO{"a serial does not fit beside a signature at " + std::to_string(p.esquema.dpi) +
                  " dpi: issue with --dpi 400 or with a MAC key"};
  std::string erro;
  if (!ledestinatarios(lido(a.opcoes.at("--to")), p.pessoas, erro))
    throw ERROARQUIVO{a.opcoes.at("--to") + ": " + erro};
  const std::string porque = porquenaoescreve(p.pasta + "/x");
  if (!porque.empty()) throw ERROARQUIVO{p.pasta + ": the copies cannot be written there: " + porque};
  const std::string porquedoc = porquenaole(p.documento);
  if (!porquedoc.empty())
    throw ERROARQUIVO{p.documento + ": the file cannot be read: " + porquedoc};
  if (!comopdf(p.documento.c_str())) throw ERROARQUIVO{p.documento + ": issue takes a PDF"};
  p.pdf = abreparamarcar(QUEMMARCA::EMITIR, p.documento, p.documento, "", false);
  const int n = static_cast<int>(p.pdf.vistas.size());
  if (a.tem("--pages")) {
    p.paginas = listadepaginas(a.opcoes.at("--pages"), n);
  } else {
    for (int k = 0; k < n; k++) p.paginas.push_back(k);
  }
  renderizavel(QUEMMARCA::EMITIR, p.documento, p.pdf);
  return p;
}

// A page as rendered for every copy.
struct PAGINAPRONTA {
  int k = 0;
  IMGBIN doc;
};

// Renders the pages once; each is refused if it already carries a mark of this layout.
std::vector<PAGINAPRONTA> preparapaginas(const PEDIDO& p) {
  std::vector<PAGINAPRONTA> prontas(p.paginas.size());
  std::string falha;
  isola(
      static_cast<int>(p.paginas.size()),
      [&](int i) {
        const int k = p.paginas[i];
        IMGBIN doc;
        lepdf(doc, p.pdf.renderizada.c_str(), k, p.esquema.dpi * p.pdf.vistas[k].unidade);
        FITA f;
        f.poe(jamarcada(IMGGRY(doc), p.esquema));
        poeimagem(f, doc);
        return f.bytes();
      },
      [&](int i, const TAREFAFEITA& d) {
        FITA f(d.dados);
        bool marcada = false;
        prontas[i].k = p.paginas[i];
        if (!d.ok || !f.tira(marcada) || !tiraimagem(f, prontas[i].doc) || !f.acabou()) {
          if (falha.empty())
            falha = "page " + std::to_string(p.paginas[i] + 1) + " cannot be rendered";
        } else if (marcada && falha.empty()) {
          falha = "page " + std::to_string(p.paginas[i] + 1) +
                  " already carries a mark of this layout: issue copies of the unmarked original";
        }
      },
      fiosdamaquina());
  if (!falha.empty()) throw ERROARQUIVO{p.documento + ": " + falha};
  return prontas;
}

// One copy's layers: each page marked with the serial and read back; "" in erro when all read.
// Runs in the copy's own child, page after page: copies run side by side.
std::vector<CAMADA> marcacopia(const PEDIDO& p, const std::vector<PAGINAPRONTA>& prontas,
                               uint64_t serial, std::string& erro) {
  CARGA c;
  cargadenumero(std::to_string(serial), c, erro);
  const VETORBIT embutido = embutidodacarga(c, perfildoc(p.esquema.dpi).bytes, p.esquema.selo);
  std::vector<CAMADA> camadas;
  erro.clear();
  for (const PAGINAPRONTA& pg : prontas) {
    const IMGBIN feita = marcada(pg.doc, embutido, p.esquema);
    const RELEITURA l = releitura(IMGGRY(feita), embutido, p.esquema);
    if (l.r.veredito != VEREDITO::VERIFICADO) {
      erro = "page " + std::to_string(pg.k + 1) + " does not read back: " + motivodo(l.r);
      return {};
    }
    camadas.push_back(camadade(pg.k, pg.doc, feita));
  }
  return camadas;
}

// Writes the copy to tmp; the first copy is rendered again to see that every dot shows (the
// pages' content, which stops some renderers early, is the same in every copy).
bool escrevecopia(const PEDIDO& p, const std::vector<CAMADA>& camadas, const std::string& tmp,
                  bool conferir, std::string& erro) {
  std::vector<size_t> ausentes;
  if (!escreveeconfere(p.pdf, camadas, p.esquema.dpi, tmp,
                       conferir ? CONFERE::NOESCRITO : CONFERE::NAO, ausentes, erro))
    return false;
  if (!ausentes.empty())
    erro = "the dots do not show on page " + std::to_string(camadas[ausentes[0]].pagina + 1) +
           " of the written copy (its content stops renderers before they are drawn)";
  return erro.empty();
}

// What the child that makes one copy hands back.
struct COPIAFEITA {
  bool ok = false, pulada = false;  // pulada: not started, a copy before it failed
  uint64_t serial = 0;
  std::string arquivo, sha256, erro;
};

// Makes copy i in its own child: its serial taken from the ledger (a connection of its own),
// its pages marked and read back, its file written, checked (the first copy), put in place and
// recorded issued. A copy not written gives its serial back.
std::string fazcopia(const PEDIDO& p, const std::string& iddoc,
                     const std::vector<PAGINAPRONTA>& prontas, size_t i, bool parar) {
  COPIAFEITA r;
  r.pulada = parar;
  const DESTINATARIO& d = p.pessoas[i];
  std::unique_ptr<LIVRO> livro;
  std::string tmp;
  try {
    if (!parar) {
      livro = abrelivro(p.livro, false);
      r.serial = livro->reserva(iddoc, d, [&](uint64_t s) { return nomedacopia(p, d, s); });
      r.arquivo = nomedacopia(p, d, r.serial);
      const std::vector<CAMADA> camadas = marcacopia(p, prontas, r.serial, r.erro);
      if (r.erro.empty()) tmp = temporarioao(r.arquivo, r.erro);
      bool ok = !tmp.empty() && escrevecopia(p, camadas, tmp, i == 0, r.erro);
      if (ok) mododasaida(tmp, r.arquivo);
      ok = ok && publicanovo(tmp, r.arquivo, r.erro);
      if (!ok && !tmp.empty()) unlink(tmp.c_str());
      if (ok) {
        r.sha256 = sha256doarquivo(r.arquivo);
        // Once in place the copy stays, recorded or not: a failure here leaves it pending.
        livro->emite(r.serial, r.arquivo, r.sha256, static_cast<int>(prontas.size()));
        r.ok = true;
      } else {
        livro->descarta(r.serial);
      }
    }
  } catch (const ERROLIVRO& e) {
    r.erro = e.what();
  }
  FITA f;
  f.poe(r.ok).poe(r.pulada).poe(r.serial).poe(r.arquivo).poe(r.sha256).poe(r.erro);
  return f.bytes();
}

}  // namespace

STATUS emitir(int argc, char** argv) {
  PEDIDO p = lepedido(argc, argv);
  std::unique_ptr<LIVRO> livro;
  DOCUMENTOLIVRO doc;
  std::string iddoc;
  try {
    livro = abrelivro(p.livro, true);
    doc.sha256 = sha256doarquivo(p.documento);
    doc.nome = p.documento.substr(p.documento.find_last_of('/') + 1);
    doc.paginas = static_cast<int>(p.pdf.vistas.size());
    doc.dpi = p.esquema.dpi;
    doc.leiaute = p.leiaute;
    iddoc = livro->documento(doc);  // a first write: a ledger that cannot take one stops here
  } catch (const ERROLIVRO& e) {
    throw ERROARQUIVO{e.what()};
  }
  const std::vector<PAGINAPRONTA> prontas = preparapaginas(p);
  const bool progresso = isatty(STDERR_FILENO) && p.pessoas.size() > 1;
  int emitidas = 0;
  bool parar = false;  // read by each copy's child as it starts
  STATUS status = STATUS::SUCESSO;
  isola(
      static_cast<int>(p.pessoas.size()),
      [&](int i) { return fazcopia(p, iddoc, prontas, static_cast<size_t>(i), parar); },
      [&](int i, const TAREFAFEITA& t) {
        const DESTINATARIO& d = p.pessoas[i];
        COPIAFEITA r;
        FITA f(t.dados);
        const bool lida = t.ok && f.tira(r.ok) && f.tira(r.pulada) && f.tira(r.serial) &&
                          f.tira(r.arquivo) && f.tira(r.sha256) && f.tira(r.erro) && f.acabou();
        if (!lida) r.erro = t.ok ? "its result was lost" : descricaodofim(t.fim, t.sinal);
        if (progresso) std::fputs("\r\033[K", stderr);
        if (r.pulada) return;
        if (!r.ok) {
          parar = true;
          status = STATUS::FALHA;
          std::fprintf(stderr, "morvia-doc: the copy for %s (line %d of the recipients) was not "
                               "issued: %s\n",
                       visivel(d.nome).c_str(), d.linha, visivel(r.erro).c_str());
          return;
        }
        emitidas++;
        if (p.json) {
          OBJETOJSON j;
          j.texto("recipient", d.nome).numero("serial", static_cast<double>(r.serial));
          j.texto("file", r.arquivo).texto("sha256", r.sha256);
          j.numero("pages_marked", static_cast<double>(prontas.size())).texto("ledger", livro->nome());
          std::printf("%s\n", j.linha().c_str());
        } else {
          std::printf("%s: copy %llu, %s\n", visivel(d.nome).c_str(),
                      static_cast<unsigned long long>(r.serial), visivel(r.arquivo).c_str());
        }
        std::fflush(stdout);
        if (progresso)
          std::fprintf(stderr, "[%d of %zu copies issued]", emitidas, p.pessoas.size());
      },
      fiosdamaquina());
  if (status != STATUS::SUCESSO) {
    std::fprintf(stderr, "morvia-doc: %d cop%s issued and recorded in %s; the others were not\n",
                 emitidas, emitidas == 1 ? "y" : "ies", visivel(livro->nome()).c_str());
    return status;
  }
  if (progresso) std::fputs("\r\033[K", stderr);
  if (!p.json)
    std::printf("issued: %d cop%s of %s, recorded in %s\n", emitidas, emitidas == 1 ? "y" : "ies",
                visivel(doc.nome).c_str(), visivel(livro->nome()).c_str());
  return STATUS::SUCESSO;
}
