// morvia-doc issue: one marked copy of a PDF per recipient, each with its own serial, and a
// ledger of who received which. Each page is rendered and checked once for all the copies; a
// copy differs from the others only in its dots.
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cstdio>
#include <string>
#include <vector>

#include "marking/abertura.h"
#include "marking/camada.h"
#include "marking/cobertura.h"
#include "marking/marcacao.h"
#include "frame/carga.h"
#include "commands/comandos.h"
#include "core/paralelo.h"
#include "core/sufixo.h"
#include "files/arquivointeiro.h"
#include "files/entradas.h"
#include "ledger/destinatarios.h"
#include "isolation/campos.h"
#include "isolation/fitaimagem.h"
#include "files/gravacao.h"
#include "io/pdf.h"
#include "isolation/isolamento.h"
#include "text/json.h"
#include "ledger/livro.h"
#include "marca.h"
#include "commands/opcoes.h"
#include "files/paginas.h"
#include "files/renderizada.h"
#include "frame/perfis.h"
#include "marking/escolha.h"
#include "marking/releitura.h"
#include "reading/feicao.h"
#include "reading/leiaute.h"
#include "files/resumo.h"
#include "text/minusculas.h"
#include "text/utf8.h"
#include "text/visivel.h"

namespace {

const char MODELOPADRAO[] = "{stem}-{serial}-{name}.pdf";

// A piece of the names template: text as written, or a field ({serial}, {stem}, {name} or a
// column) by its name.
struct PECA {
  bool campo = false;
  std::string texto;
};

struct PEDIDO {
  std::string documento, destinos, pasta, livro, modelo = MODELOPADRAO;
  std::vector<PECA> pecas;   // the template, parsed once
  std::string colunanome;    // --name-column, or "" for the column called name
  bool fazpasta = false;     // --out is missing: made before the first copy
  PDFAMARCAR pdf;
  ESQUEMA esquema;
  std::vector<MANEIRA> maneiras;  // the ways a page may be marked, the asked one first
  std::string leiaute;  // how the ledger names the layout: "seed 7", or "key " + fingerprint
  std::string chavenova;  // a new ledger key's file, written only once the copies can be made
  CHAVE chave;            // that key, drawn in memory
  SELO lacre;             // the key the ledger's rows are sealed with (ledger/lacre.h)
  bool temlacre = false;  // one is at hand
  std::vector<int> paginas;  // to mark, from 0
  std::vector<DESTINATARIO> pessoas;
  bool json = false;
  bool reemitir = false;  // --reissue: a new copy even for a recipient issued one before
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

// The template in pieces, or ERROUSO in one line: braces that pair up, no empty field, no
// folder, {serial} among the fields (no two copies share a name) and .pdf at the end (the copy
// is a PDF). The fields' names are checked against the recipients' columns by conferecampos.
std::vector<PECA> lemodelo(const std::string& modelo) {
  const std::string m = "--names '" + modelo + "': ";
  if (modelo.find('/') != std::string::npos) throw ERROUSO{m + "it names a file, not a path"};
  std::vector<PECA> pecas;
  bool serial = false;
  for (size_t i = 0; i < modelo.size();) {
    const size_t abre = modelo.find_first_of("{}", i);
    if (abre != i) {
      pecas.push_back({false, modelo.substr(i, abre - i)});
      i = std::min(abre, modelo.size());
      continue;
    }
    const size_t fecha = modelo.find_first_of("{}", i + 1);
    if (modelo[i] == '}' || fecha == std::string::npos || modelo[fecha] == '{')
      throw ERROUSO{m + "its braces do not pair up (a field is {NAME}; braces cannot be escaped)"};
    if (fecha == i + 1) throw ERROUSO{m + "{} names no field"};
    pecas.push_back({true, modelo.substr(i + 1, fecha - i - 1)});
    serial = serial || pecas.back().texto == "serial";
    i = fecha + 1;
  }
  if (!serial) throw ERROUSO{m + "it must hold {serial}, so that no two copies share a name"};
  const std::string fim = minusculas(pecas.back().campo ? "" : pecas.back().texto);
  if (fim.size() < 4 || fim.compare(fim.size() - 4, 4, ".pdf") != 0)
    throw ERROUSO{m + "it must end in .pdf"};
  return pecas;
}

// Every field of the template names something the recipients have, and no column hides a
// field of the copy's own ({serial}, {stem}, or {name} when another column names the person).
void conferecampos(const PEDIDO& p) {
  const std::string& to = p.destinos;
  std::vector<std::string> colunas;
  if (!p.pessoas.empty())
    for (const auto& [k, v] : p.pessoas[0].colunas) colunas.push_back(k);
  std::string lista;
  for (const std::string& c : colunas) {
    lista += ", {" + c + "}";
    const std::string l = minusculas(c);
    if (l == "serial" || l == "stem" || l == "name")
      throw ERROARQUIVO{to + ": the column " + c + " would hide the copy's {" + l +
                        "} in the file names: rename the column"};
  }
  for (const PECA& pc : p.pecas) {
    if (!pc.campo || pc.texto == "serial" || pc.texto == "stem" || pc.texto == "name" ||
        (!p.colunanome.empty() && pc.texto == p.colunanome))
      continue;
    if (std::find(colunas.begin(), colunas.end(), pc.texto) == colunas.end())
      throw ERROUSO{"--names '" + p.modelo + "': {" + pc.texto + "} is not a column of " + to +
                    " (the fields are {serial}, {stem}, {name}" + lista + ")"};
  }
}

// The copy's file name from the template: {stem}, {serial}, {name} and {COLUMN} for any of the
// recipient's columns, each made safe.
std::string nomedacopia(const PEDIDO& p, const DESTINATARIO& d, uint64_t serial) {
  std::string base = p.documento.substr(p.documento.find_last_of('/') + 1);
  if (terminaem(base.c_str(), ".pdf")) base.resize(base.size() - 4);
  std::string r;
  for (const PECA& pc : p.pecas) {
    if (!pc.campo) {
      r += pc.texto;
      continue;
    }
    std::string v = pc.texto == "stem" ? base : pc.texto == "serial" ? std::to_string(serial) : d.nome;
    for (const auto& [k, valor] : d.colunas)
      if (k == pc.texto) v = valor;
    r += seguro(v);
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
  const ARQUIVOINTEIRO a = leinteiro(nome);
  if (!a.abriu) throw ERROARQUIVO{nome + ": the file cannot be read: " + porquenaole(nome)};
  return a.bytes;
}

// The copies' folder takes new files, or is missing and its parent would take it (then it is
// made before the first copy).
void conferepasta(PEDIDO& p) {
  struct stat st;
  std::string porque;
  if (stat(p.pasta.c_str(), &st) == 0) {
    porque = S_ISDIR(st.st_mode) ? porquenaoescreve(p.pasta + "/x") : "it is not a folder";
  } else if (errno == ENOENT) {
    porque = porquenaoescreve(p.pasta);
    if (!porque.empty()) porque = "it is missing, and cannot be made: " + porque;
    p.fazpasta = porque.empty();
  } else {
    porque = std::strerror(errno);
  }
  if (!porque.empty()) throw ERROARQUIVO{p.pasta + ": the copies cannot be written there: " + porque};
}

// Who makes the copies' marks: --key, or with --no-key the seed; else the ledger's own key, read
// from beside a SQLite ledger (drawn when there is none yet, and written with the ledger), or
// named by MORVIA_KEY for a PostgreSQL one, which keeps no files.
AUTORIA autoriadacopia(const ARGUMENTOS& a, PEDIDO& p) {
  if (a.tem("--no-key") && a.tem("--key")) throw ERROUSO{"give --key or --no-key, not both"};
  if (a.tem("--seed") && !a.tem("--no-key"))
    throw ERROUSO{"--seed lays out unkeyed copies: give --no-key with it (copies are keyed by "
                  "default)"};
  if (a.tem("--key") || a.tem("--no-key")) return autoriade(a, false);
  const std::string ambiente = chavedoambiente();
  if (!ambiente.empty()) return autoriadoarquivo(ambiente, true);
  const std::string junto = chavedolivro(p.livro);
  if (junto.empty())
    throw ERROUSO{"a PostgreSQL ledger keeps no key file: give --key KEYFILE (or name one in "
                  "MORVIA_KEY), or --no-key for unkeyed copies"};
  struct stat st;
  if (lstat(junto.c_str(), &st) == 0 || errno != ENOENT) return autoriadoarquivo(junto, true);
  std::string erro;
  if (!novamac(leiautelegivel, p.chave, erro)) throw ERROARQUIVO{junto + ": " + erro};
  p.chavenova = junto;
  return autoriadachave(p.chave);
}

// The key the ledger's rows are sealed with: the ledger's own key beside a SQLite ledger
// (drawn, and written with the ledger, when there is none yet, whatever key the marks are made
// with); for a PostgreSQL ledger, which keeps no files, the key the copies are made with, or with
// --no-key the one MORVIA_KEY names (without one, issue is refused once the ledger is reached).
void lacredopedido(PEDIDO& p, const AUTORIA& autoria) {
  const std::string junto = chavedolivro(p.livro);
  if (junto.empty()) {
    const std::string ambiente = chavedoambiente();
    p.temlacre = !autoria.impressao.empty() || !ambiente.empty();
    if (p.temlacre)
      p.lacre = !autoria.impressao.empty() ? autoria.selo : autoriadoarquivo(ambiente, true).selo;
    return;
  }
  p.temlacre = true;
  struct stat st;
  if (p.chavenova.empty() && (lstat(junto.c_str(), &st) == 0 || errno != ENOENT)) {
    p.lacre = autoriadoarquivo(junto, true).selo;
    return;
  }
  std::string erro;
  if (p.chavenova.empty() && !novamac(leiautelegivel, p.chave, erro))
    throw ERROARQUIVO{junto + ": " + erro};
  p.chavenova = junto;
  p.lacre = selodachave(p.chave);
}

PEDIDO lepedido(int argc, char** argv) {
  const ARGUMENTOS a = separa(argc, argv);
  if (a.posicionais.size() != 1) throw ERROUSO{"issue takes one DOCUMENT"};
  if (!a.tem("--to")) throw ERROUSO{"give the recipients with --to FILE"};
  if (!a.tem("--out")) throw ERROUSO{"give the folder for the copies with --out FOLDER"};
  PEDIDO p;
  p.documento = a.posicionais[0];
  p.pasta = a.opcoes.at("--out");
  while (p.pasta.size() > 1 && p.pasta.back() == '/') p.pasta.pop_back();
  p.esquema.dpi = dpidoperfil(a);
  p.json = a.tem("--json");
  p.reemitir = a.tem("--reissue");
  if (a.tem("--names")) p.modelo = a.opcoes.at("--names");
  p.pecas = lemodelo(p.modelo);
  if (a.tem("--name-column")) p.colunanome = a.opcoes.at("--name-column");
  if (a.tem("--name-column") && p.colunanome.empty())
    throw ERROUSO{"--name-column needs the name of a column"};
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
  const AUTORIA autoria = autoriadacopia(a, p);
  lacredopedido(p, autoria);
  p.esquema.semente = autoria.semente;
  p.esquema.selo = autoria.selo;
  p.leiaute = leiautede(autoria);
  if (cargamaxima(perfildoc(p.esquema.dpi).bytes, p.esquema.selo) < 4)
    throw ERROUSO{"a serial does not fit beside a signature at " + std::to_string(p.esquema.dpi) +
                  " dpi: issue with --dpi 400 or with a MAC key"};
  // Without --dpi a page is tried at 400 dpi too, which holds more than 200 dpi.
  p.maneiras = maneirasde(p.esquema, false, a.tem("--dpi"));
  std::string erro;
  p.destinos = a.opcoes.at("--to");
  if (!ledestinatarios(lido(p.destinos), p.pessoas, erro, p.colunanome))
    throw ERROARQUIVO{p.destinos + ": " + erro};
  conferecampos(p);
  conferepasta(p);
  const std::string porquedoc = porquenaole(p.documento);
  if (!porquedoc.empty())
    throw ERROARQUIVO{p.documento + ": the file cannot be read: " + porquedoc};
  if (!comopdf(p.documento.c_str())) throw ERROARQUIVO{p.documento + ": issue takes a PDF"};
  p.pdf = abreparamarcar(QUEMMARCA::EMITIR, p.documento, p.documento, "", false);
  const int n = static_cast<int>(p.pdf.vistas.size());
  // Copies of no pages would be recorded issued with nothing in them to attribute.
  if (n == 0) throw ERROARQUIVO{p.documento + ": the document has no pages: there is nothing to issue"};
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
  IMGGRY cinza;        // rendered in grey, as verify reads it
  IMGBIN doc;          // that rendering thresholded, as it is marked
  std::string feicao;  // its look, as the ledger keeps it
};

// What the child that renders a page hands back: why it does not fit, or whether it already
// carries a mark, and the page.
struct RENDERIZADA {
  std::string pequena;
  bool marcada = false;
  IMGGRY cinza;
  std::string feicao;
};

template <class F, class R>
CAMPOSDE<R, RENDERIZADA> campos(F& f, R& r) {
  f(r.pequena, r.marcada, r.cinza, r.feicao);
}

// Renders the pages once; each is refused if it already carries a mark of this layout.
std::vector<PAGINAPRONTA> preparapaginas(const PEDIDO& p) {
  std::vector<PAGINAPRONTA> prontas(p.paginas.size());
  std::string falha;
  isola(
      static_cast<int>(p.paginas.size()),
      [&](int i) {
        const int k = p.paginas[i];
        IMGGRY cinza;
        renderizanagrade(cinza, p.pdf.renderizada, k, p.pdf.vistas[k], p.esquema.dpi);
        const IMGBIN doc(cinza);
        RENDERIZADA r;
        r.pequena = naocabe(doc, p.esquema);
        r.marcada = r.pequena.empty() && jamarcada(cinza, p.esquema);
        r.feicao = r.pequena.empty() ? textodafeicao(feicaodapagina(cinza)) : std::string();
        r.cinza = std::move(cinza);
        return empacota(r);
      },
      [&](int i, const TAREFAFEITA& d) {
        RENDERIZADA r;
        prontas[i].k = p.paginas[i];
        if (!d.ok || !desempacota(d.dados, r)) {
          if (falha.empty())
            falha = "page " + std::to_string(p.paginas[i] + 1) + " cannot be rendered";
        } else if (!r.pequena.empty() && falha.empty()) {
          falha = "page " + std::to_string(p.paginas[i] + 1) + ": " + r.pequena;
        } else {
          prontas[i].cinza = std::move(r.cinza);
          prontas[i].feicao = std::move(r.feicao);
          prontas[i].doc = docdapagina(p.pdf, prontas[i].k, p.esquema.dpi, prontas[i].cinza);
        }
        if (r.marcada && falha.empty()) {
          falha = "page " + std::to_string(p.paginas[i] + 1) +
                  " already carries a mark of this layout: issue copies of the unmarked original";
        }
      },
      fiosdamaquina());
  if (!falha.empty()) throw ERROARQUIVO{p.documento + ": " + falha};
  return prontas;
}

// One copy's layers: each page marked with the serial the first way that reads back (and
// through the print model, when a way does); "" in erro when all read. Runs in the copy's own
// child, page after page: copies run side by side.
std::vector<CAMADA> marcacopia(const PEDIDO& p, const std::vector<PAGINAPRONTA>& prontas,
                               uint64_t serial, std::string& erro) {
  CARGA c;
  cargadenumero(std::to_string(serial), c, erro);
  std::vector<CAMADA> camadas;
  erro.clear();
  for (const PAGINAPRONTA& pg : prontas) {
    const auto emperfil = [&](int dpi) {
      const VETORBIT embutido = embutidodacarga(c, perfildoc(dpi).bytes, p.esquema.selo);
      if (dpi != p.esquema.dpi) return pdfemperfil(p.pdf, pg.k, dpi, embutido);
      PAGINAEMPERFIL e;
      e.embutido = embutido;
      e.doc = pg.doc;
      e.vista = [&pg](const IMGBIN& feita) { return compontos(pg.cinza, pg.doc, feita); };
      e.modelo = modelodapagina(p.pdf, pg.k, e.vista);
      return e;
    };
    // Every page was checked for an earlier mark when it was rendered.
    const ESCOLHA e = marcaescolhendo(p.maneiras, emperfil, true, false,
                                      static_cast<unsigned>(pg.k + 1));
    if (e.fim != ESCOLHA::MARCADA && e.fim != ESCOLHA::FRACA) {
      erro = "page " + std::to_string(pg.k + 1) + " does not read back: " + e.motivo;
      return {};
    }
    camadas.push_back(camadade(pg.k, p.maneiras[e.maneira].esquema.dpi, e.doc, e.feita));
  }
  return camadas;
}

// Writes the copy to tmp; the first copy is rendered again to see that every dot shows (the
// pages' content, which stops some renderers early, is the same in every copy).
bool escrevecopia(const PEDIDO& p, const std::vector<CAMADA>& camadas, const std::string& tmp,
                  bool conferir, const std::string& iddocumento, std::string& erro) {
  std::vector<size_t> ausentes;
  if (!escreveeconfere(p.pdf, camadas, tmp,
                       conferir ? CONFERE::NOESCRITO : CONFERE::NAO, ausentes, erro, iddocumento))
    return false;
  if (!ausentes.empty()) {
    CAMADA c = camadas[ausentes[0]];
    bool anotada = false;
    erro = "the dots do not show on page " + std::to_string(c.pagina + 1) +
           " of the written copy (" + porquenaoaparecem(p.pdf, c, anotada) + ")";
  }
  return erro.empty();
}

// What the child that makes one copy hands back.
struct COPIAFEITA {
  bool ok = false, pulada = false;  // pulada: not started, a copy before it failed
  bool jaemitida = false;           // issued before (by this run or another): not made again
  uint64_t serial = 0;
  std::string arquivo, sha256, erro;
};

template <class F, class R>
CAMPOSDE<R, COPIAFEITA> campos(F& f, R& r) {
  f(r.ok, r.pulada, r.jaemitida, r.serial, r.arquivo, r.sha256, r.erro);
}

// Makes copy i in its own child: its serial taken from the ledger (a connection of its own),
// its pages marked and read back, its file written, checked (the first copy), put in place and
// recorded issued. A copy not written gives its serial back. A recipient issued this document
// before is not issued again (unless --reissue): its copy, file and all, stays as it is; a copy
// a run that ended left pending is made anew under its serial, over whatever file it left.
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
      livro->lacracom(p.lacre);
      const auto nomede = [&](uint64_t s) { return caminhoabsoluto(nomedacopia(p, d, s)); };
      RESERVA reserva;
      if (p.reemitir)
        reserva.serial = livro->reserva(iddoc, d, nomede);
      else
        reserva = livro->reservaunica(iddoc, d, nomede);
      r.serial = reserva.serial;
      if (reserva.como == RESERVADA::JAEMITIDA) {
        r.jaemitida = r.ok = true;
        r.arquivo = reserva.arquivo;
        return empacota(r);
      }
      r.arquivo = nomedacopia(p, d, r.serial);
      const std::vector<CAMADA> camadas = marcacopia(p, prontas, r.serial, r.erro);
      if (r.erro.empty()) tmp = temporarioao(r.arquivo, r.erro);
      // A document ID of the copy's own, by which the ledger knows the file without its dots.
      std::string id(16, '\0');
      randombytes_buf(&id[0], id.size());
      bool ok = !tmp.empty() && escrevecopia(p, camadas, tmp, i == 0, id, r.erro);
      if (ok) mododasaida(tmp, r.arquivo);
      // Put in place and recorded as one step that no ending signal cuts, and only while the
      // run that asked for it is alive: a copy on disk is a copy issued.
      SEMINTERRUPCAO juntos;
      ok = ok && execucaoviva(r.erro) &&
           (reserva.como == RESERVADA::RETOMADA ? publica(tmp, r.arquivo, r.erro)
                                                : publicanovo(tmp, r.arquivo, r.erro));
      if (!ok && !tmp.empty()) descartatemporario(tmp);
      if (ok) {
        // The digest recorded is that of the bytes on disk.
        r.sha256 = sha256doarquivo(r.arquivo);
        // Once in place the copy stays, recorded or not: a failure here leaves it pending.
        livro->emite(r.serial, caminhoabsoluto(r.arquivo), r.sha256,
                     static_cast<int>(prontas.size()));
        if (!p.pdf.cifrado) livro->poeidarquivo(r.serial, hexde({id.begin(), id.end()}));
        r.ok = true;
      } else {
        livro->descarta(r.serial);
      }
    }
  } catch (const ERROLIVRO& e) {
    r.erro = e.what();
  }
  return empacota(r);
}

// Another run created the ledger's key between this one's look and its write.
struct CHAVEDEOUTRA {};

// The ledger opened (made when new, with its key when one was drawn), the document registered
// with its layout and the look of each page to mark; the copies' folder, when missing, is made
// first. Nothing is left behind when this fails: the folder (empty), a key drawn for the ledger
// and a ledger made here are taken away.
std::unique_ptr<LIVRO> abreregistro(const PEDIDO& p, const std::vector<PAGINAPRONTA>& prontas,
                                    DOCUMENTOLIVRO& doc, std::string& iddoc) {
  if (p.fazpasta && mkdir(p.pasta.c_str(), 0777) != 0 && errno != EEXIST)
    throw ERROARQUIVO{p.pasta + ": the copies cannot be written there: " + std::strerror(errno)};
  std::string erro;
  bool existia = false;
  if (!p.chavenova.empty() && !gravachave(p.chavenova, p.chave, erro, &existia)) {
    // The folder stays for the run that made the key, and for this one's next try.
    if (existia) throw CHAVEDEOUTRA{};
    if (p.fazpasta) rmdir(p.pasta.c_str());
    throw ERROARQUIVO{p.chavenova + ": the ledger's key cannot be written: " + erro};
  }
  struct stat st;
  const bool novo = !ehpostgres(p.livro) && lstat(p.livro.c_str(), &st) != 0;
  try {
    std::unique_ptr<LIVRO> livro = abrelivro(p.livro, true);
    if (!p.temlacre)
      throw ERROLIVRO(livro->nome() + ": its rows are sealed with a key, which a PostgreSQL "
                      "ledger does not keep: name a key file in MORVIA_KEY (the copies' marks "
                      "stay unkeyed with --no-key)");
    livro->lacracom(p.lacre);
    // A ledger this run begins is sealed whole from its first row: a seal taken away later
    // cannot pass for one from before seals.
    livro->lacrainteiro();
    doc.sha256 = sha256doarquivo(p.documento);
    doc.nome = p.documento.substr(p.documento.find_last_of('/') + 1);
    doc.paginas = static_cast<int>(p.pdf.vistas.size());
    doc.dpi = p.esquema.dpi;
    doc.leiaute = p.leiaute;
    doc.semente = p.esquema.semente;
    doc.prova = nomedaprova(p.esquema.selo.prova);
    iddoc = livro->documento(doc);  // a first write: a ledger that cannot take one stops here
    for (const PAGINAPRONTA& pg : prontas) livro->poefeicao(iddoc, pg.k + 1, pg.feicao);
    if (!p.chavenova.empty())
      std::fprintf(stderr, "morvia-doc: the ledger's key was created as %s: back it up with the "
                           "ledger; without it no copy issued with it can be attributed\n",
                   visivel(p.chavenova).c_str());
    return livro;
  } catch (const ERROLIVRO& e) {
    if (novo) unlink(p.livro.c_str());
    if (!p.chavenova.empty()) unlink(p.chavenova.c_str());
    if (p.fazpasta) rmdir(p.pasta.c_str());
    throw ERROARQUIVO{e.what()};
  }
}

}  // namespace

// Issues a copy to each recipient the ledger has no copy of yet (or to each, with --reissue).
STATUS emiteatodos(const PEDIDO& p, const std::vector<PAGINAPRONTA>& prontas,
                   const DOCUMENTOLIVRO& doc, const std::string& iddoc, LIVRO& livro) {
  const bool progresso = isatty(STDERR_FILENO) && p.pessoas.size() > 1;
  int emitidas = 0, jafeitas = 0;
  bool parar = false;  // read by each copy's child as it starts
  STATUS status = STATUS::SUCESSO;
  isola(
      static_cast<int>(p.pessoas.size()),
      [&](int i) { return fazcopia(p, iddoc, prontas, static_cast<size_t>(i), parar); },
      [&](int i, const TAREFAFEITA& t) {
        const DESTINATARIO& d = p.pessoas[i];
        COPIAFEITA r;
        const bool lida = t.ok && desempacota(t.dados, r);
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
        if (r.jaemitida) {
          jafeitas++;
          std::fprintf(stderr, "morvia-doc: %s (line %d of the recipients) was issued copy %llu "
                               "of this document before, as %s: not issued again (--reissue "
                               "issues another)\n",
                       visivel(d.nome).c_str(), d.linha, static_cast<unsigned long long>(r.serial),
                       visivel(r.arquivo).c_str());
          if (p.json) {
            OBJETOJSON j;
            j.texto("recipient", d.nome).numero("serial", static_cast<double>(r.serial));
            j.texto("file", r.arquivo).texto("ledger", livro.nome()).texto("skipped", "issued_before");
            std::printf("%s\n", j.linha().c_str());
            std::fflush(stdout);
          }
          return;
        }
        emitidas++;
        if (p.json) {
          OBJETOJSON j;
          j.texto("recipient", d.nome).numero("serial", static_cast<double>(r.serial));
          j.texto("file", r.arquivo).texto("sha256", r.sha256);
          j.numero("pages_marked", static_cast<double>(prontas.size())).texto("ledger", livro.nome());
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
                 emitidas, emitidas == 1 ? "y" : "ies", visivel(livro.nome()).c_str());
    return status;
  }
  if (progresso) std::fputs("\r\033[K", stderr);
  if (!p.json && jafeitas == 0)
    std::printf("issued: %d cop%s of %s, recorded in %s\n", emitidas, emitidas == 1 ? "y" : "ies",
                visivel(doc.nome).c_str(), visivel(livro.nome()).c_str());
  else if (!p.json)
    std::printf("issued: %d cop%s of %s, recorded in %s; %d recipient%s issued before, not "
                "again\n",
                emitidas, emitidas == 1 ? "y" : "ies", visivel(doc.nome).c_str(),
                visivel(livro.nome()).c_str(), jafeitas, jafeitas == 1 ? " was" : "s were");
  return STATUS::SUCESSO;
}

STATUS emitir(int argc, char** argv) {
  // Runs that start together on a new SQLite ledger race to create its key: the one that finds
  // the winner's in place starts again with it (its pages rendered anew, for that key's layout).
  for (int vez = 0;; vez++) {
    PEDIDO p = lepedido(argc, argv);
    // The pages first: a run they refuse leaves no ledger, key or folder behind.
    const std::vector<PAGINAPRONTA> prontas = preparapaginas(p);
    DOCUMENTOLIVRO doc;
    std::string iddoc;
    std::unique_ptr<LIVRO> livro;
    try {
      livro = abreregistro(p, prontas, doc, iddoc);
    } catch (const CHAVEDEOUTRA&) {
      if (vez == 0) continue;
      throw ERROARQUIVO{p.chavenova + ": the ledger's key cannot be written: it exists"};
    }
    return emiteatodos(p, prontas, doc, iddoc, *livro);
  }
}
