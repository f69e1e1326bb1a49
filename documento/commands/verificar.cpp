// morvia-doc verify: every page of every scan read (reading/), one line each the moment it is
// known, in the order given; with a ledger, the copy each verified serial names; with --report
// and --overlay, the picture of each read; with --together, after the pages, the pools of pages
// read as one leak (reading/juntas.h).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/comandos.h"
#include "commands/linhas.h"
#include "commands/opcoes.h"
#include "core/paralelo.h"
#include "files/entradas.h"
#include "files/gravacao.h"
#include "files/resumo.h"
#include "isolation/isolamento.h"
#include "ledger/atribuicao.h"
#include "ledger/livro.h"
#include "ledger/mistura.h"
#include "proc/folhas.h"
#include "reading/arquivos.h"
#include "reading/juntas.h"
#include "reading/pagina.h"
#include "report/relatorio.h"
#include "report/sobreposicoes.h"
#include "text/relogio.h"
#include "text/visivel.h"

namespace {

struct PEDIDO {
  COMOLER como;
  std::vector<std::string> scans;  // as given; "-" is standard input
  std::vector<std::string> nomes;  // the files read: standard input's copy in place of "-"
  std::vector<std::string> erros;  // why a name is empty (standard input not copied)
  bool json = false;
  std::string livro;          // --ledger: where verified serials are looked up
  bool registra = false;      // --record: each read added to it
  std::string relatorio;      // --report: the HTML report's file
  std::string sobreposicoes;  // --overlay: the folder the pictures go to
  std::string chave;          // --key or --public-key: an input too
  AUTORIA autoria;            // from --key, --public-key or --seed
  bool autoriadada = false;   // one of them was given
  // The layouts each page is read with, in turn (more than one with a ledger), and who makes
  // the marks of each.
  std::vector<COMOLER> comos;
  std::vector<AUTORIA> autorias;
  bool juntas = false;        // --together: the pages read as one leak
};

PEDIDO lepedido(int argc, char** argv) {
  const ARGUMENTOS a = separa(argc, argv);
  if (a.posicionais.empty()) throw ERROUSO{"verify takes at least one SCAN"};
  PEDIDO p;
  p.scans = a.posicionais;
  if (std::count(p.scans.begin(), p.scans.end(), "-") > 1)
    throw ERROUSO{"standard input (-) can be given once"};
  COMOLER& c = p.como;
  if (a.tem("--dpi")) c.dpi = dpidoperfil(a);
  const AUTORIA autoria = autoriade(a, true);
  p.autoria = autoria;
  p.autoriadada = a.tem("--key") || a.tem("--public-key") || a.tem("--seed");
  c.semente = autoria.semente;
  c.selo = autoria.selo;
  c.chave = a.tem("--key") || a.tem("--public-key");
  if (c.chave) p.chave = a.opcoes.at(a.tem("--key") ? "--key" : "--public-key");
  if (a.tem("--scan-dpi")) c.dpiscan = inteiro("--scan-dpi", a.opcoes.at("--scan-dpi"), 50, 4800);
  if (a.tem("--paper")) {
    c.folha = a.opcoes.at("--paper");
    const auto conhecida = [&](const FOLHAPAPEL& f) { return c.folha == f.nome; };
    if (std::none_of(std::begin(FOLHAS), std::end(FOLHAS), conhecida))
      throw ERROUSO{"--paper is letter or a4"};
  }
  p.json = a.tem("--json");
  c.condiciona = !a.tem("--no-conditioning");
  if (a.tem("--ledger")) p.livro = a.opcoes.at("--ledger");
  p.registra = a.tem("--record");
  if (p.registra && p.livro.empty()) throw ERROUSO{"--record needs --ledger"};
  if (a.tem("--report")) p.relatorio = a.opcoes.at("--report");
  if (a.tem("--overlay")) p.sobreposicoes = a.opcoes.at("--overlay");
  while (p.sobreposicoes.size() > 1 && p.sobreposicoes.back() == '/') p.sobreposicoes.pop_back();
  if (p.relatorio == "-") throw ERROUSO{"--report takes a file name, not standard output"};
  c.foto = !p.relatorio.empty() || !p.sobreposicoes.empty();
  c.feicao = !p.livro.empty();
  c.metades = !p.livro.empty();  // two copies' parts joined are told by the ledger's copies
  p.comos = {c};
  p.autorias = {autoria};
  p.juntas = a.tem("--together");
  return p;
}

// With a ledger, each page is read with the layouts its copies were issued with, as the ledger
// lists them (ledger/atribuicao.h); a keyed layout whose key is not at hand is told once.
void comosdolivro(PEDIDO& p, LIVRO& livro) {
  LEIAUTESDOLIVRO l = leiautesdolivro(livro, p.livro, p.autoriadada ? &p.autoria : nullptr);
  for (const std::string& impressao : l.semchave)
    std::fprintf(stderr, "morvia-doc: %s: copies were issued with a key that is not at hand "
                 "(fingerprint %s): give it with --key (or name it in MORVIA_KEY) to read "
                 "their marks\n", visivel(livro.nome()).c_str(), visivel(impressao).c_str());
  p.autorias = std::move(l.autorias);
  const bool comchave = std::any_of(p.autorias.begin(), p.autorias.end(),
                                    [](const AUTORIA& a) { return a.selo.prova != PROVA::CRC; });
  p.comos.clear();
  for (const AUTORIA& a : p.autorias) {
    COMOLER c = p.como;
    c.semente = a.semente;
    c.selo = a.selo;
    c.chave = c.chave || comchave;
    p.comos.push_back(c);
  }
}

// Where each page's record goes, in the order of the inputs: its line, the ledger, the report's
// section and the overlay. Problems with the ledger or the pictures are told once and make the
// run's status 1; they never change a page's verdict.
class SAIDAS {
 public:
  explicit SAIDAS(const PEDIDO& p) : p_(p), resumos_(p.scans.size()) {}

  // The ledger, before anything else.
  LIVRO* abrelivro() {
    if (p_.livro.empty()) return nullptr;
    try {
      livro_ = ::abrelivro(p_.livro, false);
    } catch (const ERROLIVRO& e) {
      throw ERROARQUIVO{e.what()};
    }
    return livro_.get();
  }

  // The report, once the inputs are known (originais: the files as given, whose digests it
  // records), before any page is read.
  void abrerelatorio(const std::vector<std::string>& originais) {
    originais_ = originais;
    if (p_.relatorio.empty()) return;
    CABECALHORELATORIO c;
    c.versao = nomeeversao();
    c.quando = agorautc(FORMATOHORA::LEGIVEL);
    c.livro = livro_ ? livro_->nome() : "";  // never the string given, which may hold a password
    // The first layout tried: the one given, or the ledger's own.
    c.selo = p_.comos[0].selo;
    c.semente = p_.comos[0].semente;
    c.impressao = p_.autorias[0].impressao;
    c.leiautes = static_cast<int>(p_.comos.size());
    c.dpis = p_.como.perfis();
    c.dpiscan = static_cast<int>(p_.como.dpiscan);
    c.condiciona = p_.como.condiciona;
    c.papel = p_.como.folha;
    c.registra = p_.registra;
    std::string erro;
    if (!relatorio_.abre(p_.relatorio, c, erro))
      throw ERROARQUIVO{p_.relatorio + ": cannot be written: " + erro};
  }

  // Each input's document ID (a PDF's), for the copy a file itself may be.
  void nomeiaids(std::vector<std::string> ids) { ids_ = std::move(ids); }

  // The overlays' files, one per page of each input, settled before any page is read.
  void nomeiasobreposicoes(std::vector<std::vector<std::string>> nomes) { nomes_ = std::move(nomes); }

  // Progress on standard error, when it is a terminal and there is more than one page.
  void mostraprogresso(int npaginas) { progresso_ = isatty(STDERR_FILENO) && npaginas > 1; }

  // grupos and partes: the read's groups and its parts that verified, for the marks of copies
  // combined (ledger/mistura.h).
  void entrega(RESULTADO r, std::shared_ptr<EVIDENCIA> foto, int arquivo,
               const std::vector<uint8_t>& feicao = {},
               const std::vector<LEITURAGRUPO>& grupos = {},
               const std::vector<PARTELIDA>& partes = {}) {
    ps_.push_back(PAGINALIDA{std::move(r), std::move(foto), CONSULTA()});
    PAGINALIDA& p = ps_.back();
    consulta(p, arquivo, feicao, grupos, partes);
    mostra(p);
    guarda(p, arquivo);
  }

  // The pools of pages read together, after every page: each one's line and report section;
  // the pages of a verified pool then count as verified in the run's status.
  // A pool's payload is looked up as a page's is; a verified pool's parts, each at the place
  // its read found, are compared with the copy's pages (ATRIBUIDOR::consultajuntas).
  void entregajuntas(std::vector<JUNTAS> js) {
    for (JUNTAS& j : js) {
      PAGINALIDA p{j.r, nullptr, CONSULTA()};
      consultajuntas(p, j.feicoes);
      std::printf("%s\n", (p_.json ? linhajson(j, p.livro) : linhadetexto(j, p.livro)).c_str());
      if (!p_.relatorio.empty()) relatorio_.juntas(j, p.livro);
      juntas_.push_back(std::move(j));
      consultasjuntas_.push_back(p.livro);
    }
    std::fflush(stdout);
  }

  void progride(int lidas, int n) const {
    if (progresso_ && lidas < n) std::fprintf(stderr, "[%d of %d pages read]", lidas, n);
  }

  STATUS fecha() {
    if (!p_.relatorio.empty()) {
      std::string erro, sha256;
      if (!relatorio_.fecha(erro, &sha256)) {
        std::fprintf(stderr, "morvia-doc: %s: cannot be written: %s\n",
                     visivel(p_.relatorio).c_str(), visivel(erro).c_str());
        errodaevidencia_ = true;
      } else if (p_.registra && livro_) {
        try {
          livro_->registrarelatorio(sha256, caminhoabsoluto(p_.relatorio));
        } catch (const ERROLIVRO& e) {
          std::fprintf(stderr, "morvia-doc: %s\n", visivel(e.what()).c_str());
          errodolivro_ = true;
        }
      }
    }
    return errodolivro_ || errodaevidencia_ ? STATUS::FALHA : statusdos(contadas());
  }

 private:
  // A scan's size in bytes as given, -1 when not known.
  long long tamanho(int arquivo) const {
    struct stat st;
    return !originais_[arquivo].empty() && stat(originais_[arquivo].c_str(), &st) == 0
               ? static_cast<long long>(st.st_size)
               : -1;
  }

  // SHA-256 of a scan as given (before a damaged PDF's name is replaced by its rewritten copy),
  // read when first needed: what a report and the ledger record.
  const std::string& resumo(int arquivo) {
    if (resumos_[arquivo].empty() && !originais_[arquivo].empty())
      resumos_[arquivo] = sha256doarquivo(originais_[arquivo]);
    return resumos_[arquivo];
  }

  // The records the run's status counts: a page in a verified pool by its pool.
  std::vector<PAGINALIDA> contadas() const {
    std::vector<PAGINALIDA> v;
    const auto juntada = [&](const RESULTADO& r) {
      for (const JUNTAS& j : juntas_)
        if (j.r.veredito == VEREDITO::VERIFICADO)
          for (const PAGINANOMEADA& n : j.nomes)
            if (n.arquivo == r.arquivo && n.pagina == r.pagina) return true;
      return false;
    };
    for (const PAGINALIDA& p : ps_)
      if (!juntada(p.r)) v.push_back(p);
    for (size_t k = 0; k < juntas_.size(); k++)
      v.push_back(PAGINALIDA{juntas_[k].r, nullptr, consultasjuntas_[k]});
    return v;
  }

  // The copy a verified serial names, whether the mark is attributed to it (or the page
  // carries two copies' marks combined), and the read recorded.
  void consulta(PAGINALIDA& p, int arquivo, const std::vector<uint8_t>& feicao,
                const std::vector<LEITURAGRUPO>& grupos = {},
                const std::vector<PARTELIDA>& partes = {}) {
    if (!livro_) return;
    const RESULTADO& r = p.r;
    // Made once the layouts the pages are read with are settled.
    if (!atribuidor_) atribuidor_ = std::make_unique<ATRIBUIDOR>(*livro_, p_.autorias);
    if (!misturador_) misturador_ = std::make_unique<MISTURADOR>(*livro_, p_.autorias);
    ORIGEM origem;
    if (r.pagina > 0 && arquivo >= 0) origem = ORIGEM{arquivo, resumo(arquivo), ids_[arquivo]};
    try {
      atribuidor_->consulta(p.livro, r, feicao, origem);
      if (arquivo >= 0) {
        std::vector<std::string> cargas;
        for (const PARTELIDA& x : partes) cargas.push_back(x.r.carga);
        misturador_->julga(p.livro, r, grupos, cargas);
      }
      if (!p_.registra || arquivo < 0) return;  // a pool's pages are each on record
      LEITURALIVRO l;
      l.sha256scan = resumo(arquivo);
      l.arquivo = r.arquivo;
      l.pagina = r.pagina;
      l.veredito = nomedoveredito(r.veredito);
      l.serial = p.livro.achada ? p.livro.copia.serial : 0;
      l.atribuicao = codigodaatribuicao(p.livro.atribuicao);
      l.tamanho = tamanho(arquivo);
      livro_->registra(l);
    } catch (const ERROLIVRO& e) {
      if (!errodolivro_) std::fprintf(stderr, "morvia-doc: %s\n", visivel(e.what()).c_str());
      errodolivro_ = true;
    }
  }

  // What the ledger says of a pool: a verified one's parts compared by their looks. A pool is
  // on record by its pages.
  void consultajuntas(PAGINALIDA& p, const std::vector<std::vector<uint8_t>>& feicoes) {
    if (!livro_ || p.r.veredito != VEREDITO::VERIFICADO) return;
    if (!atribuidor_) atribuidor_ = std::make_unique<ATRIBUIDOR>(*livro_, p_.autorias);
    try {
      atribuidor_->consultajuntas(p.livro, p.r, feicoes);
    } catch (const ERROLIVRO& e) {
      if (!errodolivro_) std::fprintf(stderr, "morvia-doc: %s\n", visivel(e.what()).c_str());
      errodolivro_ = true;
    }
  }

  // The record's line, and for an error its one-line report on standard error; a progress line
  // on a terminal is cleared first.
  void mostra(const PAGINALIDA& p) const {
    const RESULTADO& r = p.r;
    if (progresso_) std::fputs("\r\033[K", stderr);
    if (r.veredito == VEREDITO::ERRO) {
      const std::string pagina = r.pagina > 0 ? ", page " + std::to_string(r.pagina) : "";
      std::fprintf(stderr, "morvia-doc: %s%s: %s\n", visivel(r.arquivo).c_str(), pagina.c_str(),
                   visivel(motivodo(r)).c_str());
    }
    std::printf("%s\n", (p_.json ? linhajson(p) : linhadetexto(p)).c_str());
    std::fflush(stdout);
  }

  // The report's section and the overlay of a record, then its picture let go.
  void guarda(PAGINALIDA& p, int arquivo) {
    if (!p_.relatorio.empty()) relatorio_.pagina(p, resumo(arquivo), tamanho(arquivo));
    if (!p_.sobreposicoes.empty() && p.foto && !p.foto->sobreposicao.empty()) {
      const std::string nome = nomes_[arquivo][p.r.pagina - 1];
      const std::string porque = gravasobreposicao(nome, p.foto->sobreposicao);
      if (!porque.empty()) {
        std::fprintf(stderr, "morvia-doc: %s: cannot be written: %s\n", visivel(nome).c_str(),
                     visivel(porque).c_str());
        errodaevidencia_ = true;
      }
    }
    p.foto.reset();
  }

  const PEDIDO& p_;
  std::vector<std::string> originais_, resumos_;
  std::vector<std::vector<std::string>> nomes_;
  std::unique_ptr<LIVRO> livro_;
  std::unique_ptr<ATRIBUIDOR> atribuidor_;
  std::unique_ptr<MISTURADOR> misturador_;
  std::vector<std::string> ids_;
  RELATORIO relatorio_;
  std::vector<PAGINALIDA> ps_;
  std::vector<JUNTAS> juntas_;
  std::vector<CONSULTA> consultasjuntas_;  // what the ledger says of each pool
  bool progresso_ = false;
  bool errodolivro_ = false, errodaevidencia_ = false;
};

// The report's file and the overlays' folder, checked before any work: the report names no
// input, ledger or key (by any path or link) and is a regular file or a new name, and the
// folder takes files. Nothing is made here.
void confereondeescreve(const PEDIDO& p) {
  const auto entrada = [&](const std::string& nome) {
    for (const std::string& s : p.scans)
      if (s != "-" && mesmoarquivo(s, nome)) return true;
    return (!p.livro.empty() && mesmoarquivo(p.livro, nome)) ||
           (!p.chave.empty() && mesmoarquivo(p.chave, nome));
  };
  if (!p.relatorio.empty()) {
    std::string porque = porquenaoescreve(p.relatorio);
    if (porque.empty()) porque = porquenaosubstitui(p.relatorio);
    if (porque.empty() && entrada(p.relatorio))
      porque = "it is an input of this run: write the report to another file";
    if (!porque.empty()) throw ERROARQUIVO{p.relatorio + ": cannot be written: " + porque};
  }
  if (!p.sobreposicoes.empty()) {
    const std::string porque = porquenaotomapasta(p.sobreposicoes);
    if (!porque.empty())
      throw ERROARQUIVO{p.sobreposicoes + ": cannot take the overlays: " + porque};
  }
}

// The overlays' names once the pages are counted: refused when one is taken (an input, the
// report, a file there from before), then the folder made.
std::vector<std::vector<std::string>> nomeiasobreposicoes(const PEDIDO& p,
                                                          const std::vector<int>& paginas) {
  if (p.sobreposicoes.empty()) return {};
  const std::vector<std::vector<std::string>> nomes =
      nomesdassobreposicoes(p.sobreposicoes, p.scans, paginas);
  for (const std::vector<std::string>& ns : nomes)
    for (const std::string& n : ns) {
      struct stat st;
      if (lstat(n.c_str(), &st) == 0 || n == p.relatorio)
        throw ERROARQUIVO{n + ": the overlay would replace a file there: remove it, or give "
                              "another --overlay folder"};
    }
  const std::string porque = fazpasta(p.sobreposicoes);
  if (!porque.empty()) throw ERROARQUIVO{p.sobreposicoes + ": cannot take the overlays: " + porque};
  return nomes;
}

struct PAGINA {
  int arquivo, pagina;  // pagina from 0
};

// Every page of the files that have pages, and the order the records go out in: each file's
// error or its pages ((file, first page index) or (file, -1) for an error).
void ordena(const std::vector<ARQUIVOLIDO>& arquivos, std::vector<PAGINA>& paginas,
            std::vector<std::pair<int, int>>& ordem) {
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
}

}  // namespace

STATUS verificar(int argc, char** argv) {
  PEDIDO p = lepedido(argc, argv);
  SAIDAS saidas(p);
  if (LIVRO* livro = saidas.abrelivro()) {
    try {
      comosdolivro(p, *livro);
    } catch (const ERROLIVRO& e) {
      throw ERROARQUIVO{e.what()};
    }
  }
  confereondeescreve(p);
  for (const std::string& s : p.scans) {
    std::string erro;
    p.nomes.push_back(arquivodaentrada(s, erro));
    p.erros.push_back(erro);
  }
  const std::vector<std::string> originais = p.nomes;  // before a damaged PDF's is replaced
  const std::vector<ARQUIVOLIDO> arquivos = contaarquivos(p.scans, p.nomes, p.erros);
  std::vector<int> porarquivo;
  std::vector<std::string> ids;
  for (const ARQUIVOLIDO& a : arquivos) porarquivo.push_back(a.paginas), ids.push_back(a.iddocumento);
  saidas.nomeiaids(ids);
  saidas.nomeiasobreposicoes(nomeiasobreposicoes(p, porarquivo));
  saidas.abrerelatorio(originais);
  std::vector<PAGINA> paginas;
  std::vector<std::pair<int, int>> ordem;
  ordena(arquivos, paginas, ordem);
  const int n = static_cast<int>(paginas.size());
  saidas.mostraprogresso(n);
  size_t proxima = 0;
  // The files that could not be read, up to the next page in order.
  const auto errosate = [&] {
    for (; proxima < ordem.size() && ordem[proxima].second < 0; proxima++)
      saidas.entrega(arquivos[ordem[proxima].first].erro, nullptr, ordem[proxima].first);
  };
  errosate();
  const auto base = [&](int i) {
    RESULTADO b;
    b.arquivo = p.scans[paginas[i].arquivo];
    b.pagina = paginas[i].pagina + 1;
    b.prova = p.como.selo.prova;
    return b;
  };
  std::vector<PAGINAJUNTAVEL> juntaveis;
  isola(
      n,
      [&](int i) {
        return lepaginadoarquivo(p.comos, !p.sobreposicoes.empty(), p.nomes[paginas[i].arquivo],
                                 paginas[i].pagina, base(i));
      },
      [&](int i, const TAREFAFEITA& d) {
        LEITURA l = recebe(d, base(i));
        if (p.juntas && l.r.veredito != VEREDITO::VERIFICADO && !l.grupos.empty())
          juntaveis.push_back(PAGINAJUNTAVEL{i, l.grupos, l.feicao});
        saidas.entrega(std::move(l.r), std::move(l.foto), paginas[i].arquivo, l.feicao, l.grupos,
                       l.partes);
        proxima++;
        errosate();
        saidas.progride(i + 1, n);
      },
      fiosdamaquina(), LIMITESPAGINA);
  if (p.juntas) {
    std::sort(juntaveis.begin(), juntaveis.end(),
              [](const PAGINAJUNTAVEL& a, const PAGINAJUNTAVEL& b) { return a.indice < b.indice; });
    std::vector<JUNTAS> js = juntapaginas(juntaveis, p.comos[0].selo);
    for (JUNTAS& j : js) {
      // Judged with the first layout's key: its seed is the mark's, as the ledger checks.
      j.r.semente = p.comos[0].semente;
      for (int i : j.paginas) j.nomes.push_back(PAGINANOMEADA{base(i).arquivo, base(i).pagina});
    }
    saidas.entregajuntas(std::move(js));
  }
  return saidas.fecha();
}
