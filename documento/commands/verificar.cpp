// morvia-doc verify: every page of every scan read, brought to the document's density, and its
// frame corrected and checked.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <algorithm>
#include <functional>
#include <set>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commands/comandos.h"
#include "core/aborta.h"
#include "core/paralelo.h"
#include "isolation/isolamento.h"
#include "commands/opcoes.h"
#include "files/paginas.h"
#include "perfil.h"
#include "proc/condicionamento.h"
#include "proc/diagnostico.h"
#include "proc/fundo.h"
#include "reading/quadratura.h"
#include "frame/quadro.h"
#include "reading/resultado.h"
#include "verifica.h"
#include "frame/chave.h"
#include "marking/camada.h"
#include "files/entradas.h"
#include "reading/escada.h"
#include "reading/evidencia.h"
#include "files/gravacao.h"
#include "io/pdf.h"
#include "frame/perfis.h"
#include "files/resumo.h"
#include "isolation/fita.h"
#include "report/relatorio.h"
#include "reading/fragmento.h"

namespace {

struct PEDIDO {
  std::vector<std::string> scans;  // as given; "-" is standard input
  std::vector<std::string> nomes;  // the files read: standard input's copy in place of "-"
  std::vector<std::string> erros;  // why a name is empty (standard input not copied)
  int dpi = 0;                     // given by --dpi; 0 to find it
  int semente = SEMENTEPADRAO;
  SELO selo;
  bool chave = false;  // a key was given
  double dpiscan = 0;  // given by --scan-dpi; 0 when not
  std::string folha;   // given by --paper; empty when not
  bool json = false;
  bool condiciona = true;
  std::string livro;      // --ledger: where verified serials are looked up
  bool registra = false;  // --record: each read added to it
  std::string relatorio;  // --report: the HTML report's file
  std::string sobreposicoes;  // --overlay: the folder the pictures go to
  // A picture of each page's read is made.
  bool evidencia() const { return !relatorio.empty() || !sobreposicoes.empty(); }
};

// The profiles a page is read with: the one given, or both, the usual one first.
std::vector<int> perfisdo(const PEDIDO& p) {
  if (p.dpi) return {p.dpi};
  return {200, 400};
}

struct PAGINA {
  int arquivo, pagina;  // pagina from 0
};

PEDIDO lepedido(int argc, char** argv) {
  const ARGUMENTOS a =
      separa(argc, argv,
             {"--dpi", "--seed", "--scan-dpi", "--key", "--public-key", "--paper", "--ledger",
              "--report", "--overlay"},
             {"--json", "--no-conditioning", "--record"});
  if (a.posicionais.empty()) throw ERROUSO{"verify takes at least one SCAN"};
  PEDIDO p;
  p.scans = a.posicionais;
  if (std::count(p.scans.begin(), p.scans.end(), "-") > 1)
    throw ERROUSO{"standard input (-) can be given once"};
  if (a.tem("--dpi")) p.dpi = dpidoperfil(a);
  const AUTORIA autoria = autoriade(a, true);
  p.semente = autoria.semente;
  p.selo = autoria.selo;
  p.chave = a.tem("--key") || a.tem("--public-key");
  if (a.tem("--scan-dpi")) p.dpiscan = inteiro("--scan-dpi", a.opcoes.at("--scan-dpi"), 50, 4800);
  if (a.tem("--paper")) {
    p.folha = a.opcoes.at("--paper");
    const auto conhecida = [&](const FOLHAPAPEL& f) { return p.folha == f.nome; };
    if (std::none_of(std::begin(FOLHAS), std::end(FOLHAS), conhecida))
      throw ERROUSO{"--paper is letter or a4"};
  }
  p.json = a.tem("--json");
  p.condiciona = !a.tem("--no-conditioning");
  if (a.tem("--ledger")) p.livro = a.opcoes.at("--ledger");
  p.registra = a.tem("--record");
  if (p.registra && p.livro.empty()) throw ERROUSO{"--record needs --ledger"};
  if (a.tem("--report")) p.relatorio = a.opcoes.at("--report");
  if (a.tem("--overlay")) p.sobreposicoes = a.opcoes.at("--overlay");
  if (p.relatorio == "-") throw ERROUSO{"--report takes a file name, not standard output"};
  return p;
}

// The density to read the page at: given, recorded where it fits the image, or guessed from a
// letter or A4 sheet; 0 when none of them.
double densidadeda(const PEDIDO& p, double registrada, const IMGGRY& g) {
  if (p.dpiscan > 0) return p.dpiscan;
  if (densidadeconcorda(registrada, g.nl(), g.nc())) return registrada;
  return dpipelotamanho(g.nl(), g.nc());
}

std::string registro(const RESULTADO& r) {
  FITA f;
  poe(f, r);
  return f.bytes();
}

// The record a child handed back, its hook's when it stopped on a fatal report (the report
// then its detail), or one saying how the child ended. base is the record as the parent knows it.
RESULTADO recebe(const TAREFAFEITA& d, const RESULTADO& base) {
  RESULTADO r = base;
  FITA f(d.dados);
  if ((d.ok || d.fim == FIM::FALHOU) && tira(f, r) && f.acabou()) {
    if (!d.ok && r.detalhe.empty()) r.detalhe = d.erro;
    return r;
  }
  r = base;
  r.veredito = VEREDITO::ERRO;  // the reading did not end: nothing is known of a mark
  r.motivo = motivodofim(d.fim);
  r.detalhe = d.erro;
  return r;
}

// One read of a page brought to the profile's density, in a child of its own: as scanned
// (degrau 0) or through a rung. The child reports how far it got when a phase ends it.
RESULTADO le(const PEDIDO& p, const IMGGRY& bruta, const IMGGRY& pagina, const DIAGNOSTICO& d,
             bool achar, int degrau, const RESULTADO& base) {
  RESULTADO feito = base;
  feito.condicionamento = ESCADA[degrau].nome;
  feito.fase = FASE::PONTOS;
  const int n = perfildoc(feito.dpi).bytes;
  isola(
      1,
      [&](int) {
        RESULTADO r = feito;
        int fase = 1;
        GEOMETRIA geo;
        std::shared_ptr<EVIDENCIA> ev;
        aoabortar([&] {
          paradoem(r, static_cast<FASE>(static_cast<int>(FASE::PONTOS) + fase - 1), "");
          if (ev) anota(*ev, geo, {}, {}, p.semente), r.evidencia = ev;
          return registro(r);
        });
        IMGGRY g;
        if (ESCADA[degrau].quadra) {
          QUADRATURA q = quadra(bruta, r.dpi, p.folha);
          if (q.pagina.n() == 0) {
            // A photograph with no page in it says so only where the page had to be found.
            r.motivo = !achar                           ? MOTIVO::PERDIDO
                       : q.achado == ACHADO::CORTADA ? MOTIVO::PAGINACORTADA
                                                     : MOTIVO::SEMPAGINA;
            r.veredito = VEREDITO::SEMMARCA;
            return registro(r);
          }
          r.dpiscan = q.dpi;
          g = ESCADA[degrau].condiciona(q.pagina, r.dpi, d);
        } else {
          g = degrau ? ESCADA[degrau].condiciona(pagina, r.dpi, d) : pagina;
        }
        usaperfil(r.dpi);
        // A rung may resize the page (halving it): the picture's density follows.
        const double dpig = ESCADA[degrau].quadra ? r.dpi : r.dpi * double(g.nc()) / pagina.nc();
        if (p.evidencia()) ev = std::make_shared<EVIDENCIA>(comecaevidencia(g, dpig));
        const std::vector<LEITURAGRUPO> grupos =
            verificagrupos(std::move(g), p.semente, 8 * n, &fase, ev ? &geo : nullptr);
        const DECODIFICACAO dec = julgagrupos(r, grupos, n, p.selo);
        if (ev) {
          anota(*ev, geo, grupos, dec.bytescorrigidos, p.semente);
          ev->paridade = dec.paridade;
          r.evidencia = ev;
        }
        return registro(r);
      },
      [&](int, const TAREFAFEITA& t) { feito = recebe(t, feito); }, 1,
      LIMITES{600, 900, LIMITES().memoria});
  return feito;
}

// Whether a is a better account of the page than b: verified, then the further phase reached.
bool melhor(const RESULTADO& a, const RESULTADO& b) {
  if ((a.veredito == VEREDITO::VERIFICADO) != (b.veredito == VEREDITO::VERIFICADO))
    return a.veredito == VEREDITO::VERIFICADO;
  return a.fase > b.fase;
}

// The page as a profile sees it, and its diagnosis, each made when first needed.
struct NOPERFIL {
  int dpi;
  double dpiscan = 0;  // the density it is read at
  IMGGRY pagina;
  bool feita = false, diagnosticada = false;
  DIAGNOSTICO d;
  FASE alcancada = FASE::ARQUIVO;  // how far its read as scanned got
};

// In the page's child: the page decoded once, then read in grandchildren (so that a read's
// fatal report ends only that read): as scanned, then up the ladder. Without --dpi the usual
// profile goes first, through the rungs its diagnosis calls for, before the other is tried; a
// profile whose layout matched (bits read) is the page's, and one whose dots form no pattern
// at all is left out of the rest of the ladder.
std::string lepagina(const PEDIDO& p, const PAGINA& pg) {
  RESULTADO r;
  r.arquivo = p.scans[pg.arquivo];
  r.pagina = pg.pagina + 1;
  r.prova = nomedaprova(p.selo.prova);
  r.dpi = perfisdo(p)[0];
  r.dpiachado = p.dpi == 0;
  aoabortar([&] {
    paradoem(r, r.fase, "");
    return registro(r);
  });
  double registrada = 0;
  bool renderizada = false;
  const char* nome = p.nomes[pg.arquivo].c_str();
  const IMGGRY bruta = paginascan(nome, pg.pagina, r.dpi, registrada, &renderizada);
  r.fase = FASE::DENSIDADE;
  const double dpi = densidadeda(p, registrada, bruta);
  const bool camera = registrada > 0 && !densidadeconcorda(registrada, bruta.nl(), bruta.nc());
  std::vector<NOPERFIL> perfis;
  for (int d : perfisdo(p)) {
    NOPERFIL np;
    np.dpi = d;
    perfis.push_back(np);
  }
  const auto prepara = [&](NOPERFIL& np) {
    if (np.feita) return;
    // A page rendered from a PDF is rendered again for another profile, as sharp as the first.
    double outra = 0;
    np.pagina = renderizada && np.dpi != dpi ? paginascan(nome, pg.pagina, np.dpi, outra)
                                             : nadensidade(bruta, dpi, np.dpi);
    np.dpiscan = renderizada ? np.dpi : dpi > 0 ? dpi : np.dpi;
    np.feita = true;
  };
  const auto diagnostico = [&](NOPERFIL& np) -> const DIAGNOSTICO& {
    prepara(np);
    if (!np.diagnosticada) np.d = diagnostica(np.pagina), np.diagnosticada = true;
    return np.d;
  };
  RESULTADO melhorlido = r, sempagina;
  sempagina.pagina = 0;  // none yet
  bool primeiro = true, achado = false;
  std::set<std::pair<int, int>> lidos;  // (profile, rung) already tried
  // One read; true when it ends the page's reading (verified, or its layout matched).
  const auto tenta = [&](size_t i, int degrau) {
    NOPERFIL& np = perfis[i];
    if (!lidos.insert({np.dpi, degrau}).second) return false;
    prepara(np);
    RESULTADO base = r;
    base.dpi = np.dpi;
    base.dpiscan = np.dpiscan;
    const DIAGNOSTICO d = degrau ? diagnostico(np) : DIAGNOSTICO();
    const bool achar = degrau && (moldurada(d) || dpi <= 0 || camera);
    const RESULTADO t = le(p, bruta, np.pagina, d, achar, degrau, base);
    if (t.veredito == VEREDITO::VERIFICADO) {
      melhorlido = t;
      return true;
    }
    if (degrau == 0) {
      np.alcancada = t.fase;
      if (primeiro || melhor(t, melhorlido)) melhorlido = t;
      primeiro = false;
      if (t.fase >= FASE::BITS) {  // the layout matched: the mark is of this profile
        perfis = {np};
        achado = true;
      }
    }
    if (t.motivo == MOTIVO::SEMPAGINA || t.motivo == MOTIVO::PAGINACORTADA) sempagina = t;
    return false;
  };
  // A part of a page, tried last: on the image as it came, at the density given or recorded
  // (a part shows no sheet to guess it from).
  const auto fragmento = [&] {
    if (!p.condiciona || melhorlido.veredito == VEREDITO::VERIFICADO) return;
    const double d = p.dpiscan > 0                   ? p.dpiscan
                     : registrada > 0 && !camera      ? registrada
                     : renderizada                    ? perfisdo(p)[0]
                                                      : 0;
    if (!(d > 0)) return;
    RESULTADO base = r;
    base.dpi = perfisdo(p)[0];
    const RESULTADO t = lefragmento(bruta, d, p.semente, p.selo, base);
    if (t.veredito != VEREDITO::VERIFICADO) return;
    // The picture stays the furthest whole-page read's: the fold has no page to show.
    std::shared_ptr<EVIDENCIA> foto = melhorlido.evidencia;
    melhorlido = t;
    melhorlido.evidencia = foto;
  };
  const auto fim = [&] {
    fragmento();
    // A photograph with no page in it: that, not the read as scanned, is what happened.
    // Its picture stays the furthest read's: the page finder has none to show.
    if (melhorlido.veredito != VEREDITO::VERIFICADO && sempagina.pagina > 0) {
      std::shared_ptr<EVIDENCIA> foto = melhorlido.evidencia;
      melhorlido = sempagina;
      if (!melhorlido.evidencia) melhorlido.evidencia = foto;
    }
    melhorlido.dicachave = !p.chave && melhorlido.motivo == MOTIVO::SEMSINCRONIA;
    if (melhorlido.evidencia) {
      // The picture must not cost the verdict: a failure past here hands back the record alone.
      RESULTADO semfoto = melhorlido;
      semfoto.evidencia.reset();
      aoabortar([semfoto] { return registro(semfoto); });
      EVIDENCIA& e = *melhorlido.evidencia;
      if (melhorlido.veredito != VEREDITO::VERIFICADO)
        for (NOPERFIL& np : perfis)
          if (np.dpi == melhorlido.dpi) e.diagnostico = diagnostico(np), e.diagnosticada = true;
      finaliza(e, !p.sobreposicoes.empty());
    }
    return registro(melhorlido);
  };
  if (tenta(0, 0)) return fim();
  if (p.condiciona && !achado && perfis.size() > 1)
    for (int degrau : ordemdaescada(diagnostico(perfis[0])))
      if (ESCADA[degrau].sintoma(perfis[0].d) && (tenta(0, degrau) || achado)) break;
  if (melhorlido.veredito == VEREDITO::VERIFICADO) return fim();
  for (size_t i = 1; i < perfis.size(); i++)
    if (tenta(i, 0)) return fim();
  if (!p.condiciona) return fim();
  // The ladder goes on with the profiles whose dots formed a pattern, or else the furthest read.
  std::vector<size_t> escada;
  for (size_t i = 0; i < perfis.size(); i++)
    if (perfis[i].alcancada >= FASE::SINCRONIA) escada.push_back(i);
  if (escada.empty()) {
    size_t m = 0;
    for (size_t i = 1; i < perfis.size(); i++)
      if (perfis[i].alcancada > perfis[m].alcancada) m = i;
    escada = {m};
  }
  for (int degrau : ordemdaescada(diagnostico(perfis[escada[0]])))
    for (size_t i : escada)
      if (tenta(i, degrau)) return fim();
  return fim();
}

// What a file is, for the records of its pages: its page count, or an error record.
struct ARQUIVOLIDO {
  int paginas = 0;
  RESULTADO erro;
};

// Counts the pages of every file (each in a child), the unreadable ones told before any child.
// The pages of a file, counted in a child: 0 with the reason in erro when it cannot be read.
// A PDF the renderer cannot open is rewritten first by the structure library, which recovers
// damaged cross-references and streams, and nome then names the rewritten copy.
void contapaginasde(std::vector<std::string*> nomes, std::vector<ARQUIVOLIDO*> a) {
  constexpr int32_t CIFRADO = -1;  // in place of a count: the PDF needs a password
  const auto conta = [&](const std::vector<int>& quais, const std::function<void(int)>& antes) {
    isola(
        static_cast<int>(quais.size()),
        [&](int k) {
          FITA f;
          try {
            antes(quais[k]);
          } catch (const SENHAERRADA&) {
            return f.poe(CIFRADO).bytes();
          }
          f.poe(static_cast<int32_t>(contapaginas(nomes[quais[k]]->c_str())));
          return f.bytes();
        },
        [&](int k, const TAREFAFEITA& d) {
          ARQUIVOLIDO& x = *a[quais[k]];
          FITA f(d.dados);
          int32_t paginas = 0;
          if (d.ok && f.tira(paginas) && f.acabou() && paginas > 0) {
            x.paginas = paginas;
            return;
          }
          if (d.ok && paginas == CIFRADO) {
            x.erro.motivo = MOTIVO::CIFRADO;
            return;
          }
          x.erro.detalhe = d.ok ? "it holds no page" : d.erro;
          x.erro.fase = FASE::ARQUIVO;
        },
        fiosdamaquina());
  };
  std::vector<int> todos(nomes.size());
  for (size_t i = 0; i < nomes.size(); i++) todos[i] = static_cast<int>(i);
  conta(todos, [](int) {});
  std::vector<int> reparar;
  std::vector<std::string> copias(nomes.size());
  for (int i : todos) {
    if (a[i]->paginas > 0 || !comopdf(nomes[i]->c_str())) continue;
    std::string erro;
    copias[i] = temporarioao(pastatemporaria() + "/morvia-doc.pdf", erro);
    if (copias[i].empty()) continue;
    apagaaofim(copias[i]);
    reparar.push_back(i);
  }
  conta(reparar, [&](int i) {
    decifra(*nomes[i], "", copias[i]);
    *nomes[i] = copias[i];
  });
  for (int i : reparar)
    if (a[i]->paginas > 0) *nomes[i] = copias[i];
}

std::vector<ARQUIVOLIDO> contaarquivos(PEDIDO& p) {
  const int n = static_cast<int>(p.scans.size());
  std::vector<ARQUIVOLIDO> a(n);
  std::vector<int> abriveis;
  for (int i = 0; i < n; i++) {
    a[i].erro.arquivo = p.scans[i];
    a[i].erro.pagina = 0;
    paradoem(a[i].erro, FASE::ARQUIVO, "");
    std::string porque = p.nomes[i].empty() ? p.erros[i] : porquenaole(p.nomes[i]);
    if (porque.empty() && ehchave(p.nomes[i].c_str()))
      porque = "it is a key file of morvia-doc, not a page";
    if (porque.empty()) {
      abriveis.push_back(i);
    } else {
      a[i].erro.motivo = MOTIVO::ABERTURA;
      a[i].erro.detalhe = porque;
    }
  }
  std::vector<std::string*> nomes;
  std::vector<ARQUIVOLIDO*> lidos;
  for (int i : abriveis) nomes.push_back(&p.nomes[i]), lidos.push_back(&a[i]);
  contapaginasde(nomes, lidos);
  return a;
}

// The overlays' folder, made when missing; "" when it takes files, else why not.
std::string preparapasta(const std::string& pasta) {
  if (mkdir(pasta.c_str(), 0777) != 0 && errno != EEXIST) return std::strerror(errno);
  struct stat st;
  if (stat(pasta.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  return porquenaoescreve(pasta + "/page.png");
}

// The overlay's file name for a page: the scan's name without folder or suffix, numbered by the
// input when an earlier input has the same name.
std::string nomedasobreposicao(const PEDIDO& p, int arquivo, int pagina) {
  const auto base = [&](int i) {
    if (p.scans[i] == "-") return std::string("stdin");
    std::string s = p.scans[i];
    const size_t barra = s.find_last_of('/');
    if (barra != std::string::npos) s = s.substr(barra + 1);
    const size_t ponto = s.find_last_of('.');
    if (ponto != std::string::npos && ponto > 0) s = s.substr(0, ponto);
    return s.empty() ? std::string("scan") : s;
  };
  std::string b = base(arquivo);
  for (int i = 0; i < arquivo; i++)
    if (base(i) == b) {
      b += "-" + std::to_string(arquivo + 1);
      break;
    }
  return p.sobreposicoes + "/" + b + "-page" + std::to_string(pagina) + ".png";
}

std::string agoraemutc() {
  const std::time_t t = std::time(nullptr);
  std::tm u{};
  gmtime_r(&t, &u);
  char b[64];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S UTC", &u);
  return b;
}

// The record's line, and for an error its one-line report on standard error; a progress line
// on a terminal is cleared first.
void mostra(const PEDIDO& p, const RESULTADO& r, bool progresso) {
  if (progresso) std::fputs("\r\033[K", stderr);
  if (r.veredito == VEREDITO::ERRO) {
    const std::string pagina = r.pagina > 0 ? ", page " + std::to_string(r.pagina) : "";
    std::fprintf(stderr, "morvia-doc: %s%s: %s\n", r.arquivo.c_str(), pagina.c_str(),
                 motivodo(r).c_str());
  }
  std::printf("%s\n", (p.json ? linhajson(r) : linhadetexto(r)).c_str());
  std::fflush(stdout);
}

}  // namespace

int verificar(int argc, char** argv) {
  PEDIDO p = lepedido(argc, argv);
  std::unique_ptr<LIVRO> livro;
  if (!p.livro.empty()) {
    try {
      livro = abrelivro(p.livro, false);
    } catch (const ERROLIVRO& e) {
      throw ERROARQUIVO{e.what()};
    }
  }
  RELATORIO relatorio;
  if (!p.relatorio.empty()) {
    const std::string porque = porquenaoescreve(p.relatorio);
    if (!porque.empty()) throw ERROARQUIVO{p.relatorio + ": cannot be written: " + porque};
  }
  if (!p.sobreposicoes.empty()) {
    const std::string porque = preparapasta(p.sobreposicoes);
    if (!porque.empty()) throw ERROARQUIVO{p.sobreposicoes + ": cannot take the overlays: " + porque};
  }
  for (const std::string& s : p.scans) {
    std::string erro;
    p.nomes.push_back(arquivodaentrada(s, erro));
    p.erros.push_back(erro);
  }
  // The files as given, before a damaged PDF's name is replaced by its rewritten copy: their
  // digests are what a report or the ledger records.
  const std::vector<std::string> originais = p.nomes;
  if (!p.relatorio.empty()) {
    CABECALHORELATORIO c;
    c.versao = nomeeversao();
    c.quando = agoraemutc();
    c.livro = p.livro;
    c.selo = p.selo;
    c.semente = p.semente;
    c.dpis = perfisdo(p);
    std::string erro;
    if (!relatorio.abre(p.relatorio, c, erro))
      throw ERROARQUIVO{p.relatorio + ": cannot be written: " + erro};
  }
  const std::vector<ARQUIVOLIDO> arquivos = contaarquivos(p);
  std::vector<PAGINA> paginas;
  std::vector<RESULTADO> rs;
  // Records go out in the order of the files, each file's error or its pages.
  std::vector<std::pair<int, int>> ordem;  // (file, first page index) or (file, -1) for an error
  for (int i = 0; i < static_cast<int>(arquivos.size()); i++) {
    if (arquivos[i].paginas == 0) {
      ordem.push_back({i, -1});
      continue;
    }
    for (int k = 0; k < arquivos[i].paginas; k++) {
      ordem.push_back({i, static_cast<int>(paginas.size())});
      paginas.push_back({i, k});
    }
  }
  const int n = static_cast<int>(paginas.size());
  const bool progresso = isatty(STDERR_FILENO) && n > 1;
  size_t proxima = 0;
  std::vector<std::string> resumos(p.scans.size());  // SHA-256 of each scan, read when first needed
  const auto resumo = [&](int arquivo) -> const std::string& {
    if (resumos[arquivo].empty() && !originais[arquivo].empty())
      resumos[arquivo] = sha256doarquivo(originais[arquivo]);
    return resumos[arquivo];
  };
  bool errodolivro = false;
  // The ledger's part: the copy a verified serial names, and the read recorded.
  const auto consulta = [&](RESULTADO& r, int arquivo) {
    if (!livro) return;
    try {
      if (r.veredito == VEREDITO::VERIFICADO) {
        r.consultada = true;
        char* fim = nullptr;
        const unsigned long long serial = std::strtoull(r.carga.c_str(), &fim, 10);
        r.achada = r.especie == "number" && *fim == '\0' && livro->busca(serial, r.copia);
      }
      if (!p.registra) return;
      LEITURALIVRO l;
      l.sha256scan = resumo(arquivo);
      l.arquivo = r.arquivo;
      l.pagina = r.pagina;
      l.veredito = nomedoveredito(r.veredito);
      l.serial = r.achada ? r.copia.serial : 0;
      livro->registra(l);
    } catch (const ERROLIVRO& e) {
      if (!errodolivro) std::fprintf(stderr, "morvia-doc: %s\n", e.what());
      errodolivro = true;
    }
  };
  bool errodaevidencia = false;
  // The report's section and the overlay of a record, then its picture let go.
  const auto guarda = [&](RESULTADO& r, int arquivo) {
    if (!p.relatorio.empty()) relatorio.pagina(r, resumo(arquivo));
    if (!p.sobreposicoes.empty() && r.evidencia && !r.evidencia->sobreposicao.empty()) {
      const std::string nome = nomedasobreposicao(p, arquivo, r.pagina);
      const std::string porque = gravabytes(nome, r.evidencia->sobreposicao);
      if (!porque.empty()) {
        std::fprintf(stderr, "morvia-doc: %s: cannot be written: %s\n", nome.c_str(), porque.c_str());
        errodaevidencia = true;
      }
    }
    r.evidencia.reset();
  };
  // The files that could not be read, up to the next page in order.
  const auto errosate = [&] {
    for (; proxima < ordem.size() && ordem[proxima].second < 0; proxima++) {
      rs.push_back(arquivos[ordem[proxima].first].erro);
      consulta(rs.back(), ordem[proxima].first);
      mostra(p, rs.back(), progresso);
      guarda(rs.back(), ordem[proxima].first);
    }
  };
  errosate();
  isola(
      n, [&](int i) { return lepagina(p, paginas[i]); },
      [&](int i, const TAREFAFEITA& d) {
        RESULTADO base;
        base.arquivo = p.scans[paginas[i].arquivo];
        base.pagina = paginas[i].pagina + 1;
        base.prova = nomedaprova(p.selo.prova);
        rs.push_back(recebe(d, base));
        consulta(rs.back(), paginas[i].arquivo);
        proxima++;
        mostra(p, rs.back(), progresso);
        guarda(rs.back(), paginas[i].arquivo);
        errosate();
        if (progresso && i + 1 < n) std::fprintf(stderr, "[%d of %d pages read]", i + 1, n);
      },
      fiosdamaquina(), LIMITES{600, 1800, LIMITES().memoria});
  if (!p.relatorio.empty()) {
    std::string erro;
    if (!relatorio.fecha(erro)) {
      std::fprintf(stderr, "morvia-doc: %s: cannot be written: %s\n", p.relatorio.c_str(), erro.c_str());
      errodaevidencia = true;
    }
  }
  return errodolivro || errodaevidencia ? 1 : statusdos(rs);
}
