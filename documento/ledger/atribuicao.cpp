#include "ledger/atribuicao.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "files/erroarquivo.h"
#include "reading/feicao.h"

namespace {

bool mesmoleiaute(const AUTORIA& a, const AUTORIA& b) {
  return a.semente == b.semente && a.selo.prova == b.selo.prova;
}

// The keys at hand for a ledger's keyed documents: the one given, the one MORVIA_KEY names, the
// one kept beside a SQLite ledger.
std::vector<AUTORIA> chavesamao(const std::string& onde, const AUTORIA* dada) {
  std::vector<AUTORIA> r;
  if (dada) r.push_back(*dada);
  for (const std::string& nome : {chavedoambiente(), chavedolivro(onde)}) {
    struct stat st;
    if (nome.empty() || (lstat(nome.c_str(), &st) != 0 && errno == ENOENT)) continue;
    CHAVE k;
    std::string erro;
    if (!lechave(nome, k, erro)) throw ERROARQUIVO{erro};
    r.push_back(autoriadachave(k));
  }
  return r;
}

}  // namespace

LEIAUTESDOLIVRO leiautesdolivro(LIVRO& livro, const std::string& onde, const AUTORIA* dada) {
  const std::vector<AUTORIA> mao = chavesamao(onde, dada);
  for (const AUTORIA& a : mao) livro.conferecom(a.selo);  // the keys the rows' seals are checked with
  std::vector<AUTORIA> lista;
  LEIAUTESDOLIVRO r;
  if (dada) lista.push_back(*dada);
  for (const DOCUMENTOLIVRO& d : livro.leiautes()) {
    if (d.leiaute.rfind("seed ", 0) == 0) {
      AUTORIA a;
      a.semente = d.semente > 0 ? d.semente : std::atoi(d.leiaute.c_str() + 5);
      lista.push_back(a);
      continue;
    }
    const std::string impressao = d.leiaute.substr(d.leiaute.find(' ') + 1);
    const auto faz = [&](const AUTORIA& a) {
      return a.impressao == impressao ||
             (d.semente > 0 && a.semente == d.semente && nomedaprova(a.selo.prova) == d.prova);
    };
    const auto achada = std::find_if(mao.begin(), mao.end(), faz);
    if (achada != mao.end())
      lista.push_back(*achada);
    else
      r.semchave.push_back(impressao);
  }
  lista.push_back(AUTORIA());
  for (const AUTORIA& a : lista)
    if (std::none_of(r.autorias.begin(), r.autorias.end(),
                     [&](const AUTORIA& b) { return mesmoleiaute(a, b); }))
      r.autorias.push_back(a);
  return r;
}

// Whether the mark was made as the copy was issued: with its document's layout and proof (a
// ledger of the first schema kept a keyed document's key by fingerprint only).
bool ATRIBUIDOR::comoemitida(const RESULTADO& r, const COPIALIVRO& c) const {
  if (c.semente > 0) return r.semente == c.semente && nomedaprova(r.prova) == c.prova;
  if (c.leiaute.rfind("seed ", 0) == 0)
    return r.prova == PROVA::CRC && "seed " + std::to_string(r.semente) == c.leiaute;
  for (const AUTORIA& a : autorias_)
    if (a.semente == r.semente && a.selo.prova == r.prova) return "key " + a.impressao == c.leiaute;
  return false;
}

namespace {

// A part's look matches its page from MESMAPARTE, clearly no page of the document below
// ALHEIAPARTE; between the two it is too little to tell. Either look matches its page only
// when better than every other page by MARGEMPAGINA. (Measured: bench/partes_bench.sh.)
constexpr double MESMAPARTE = 0.7, ALHEIAPARTE = 0.4, MARGEMPAGINA = 0.15;
// The share of a part's cells read that must lie on the page where it is compared.
constexpr double COBERTURAPARTE = 0.7;

// Where the look read lies on the page's layout at the offset s found, as fractions of it.
REGIAO regiaode(const LIDA& l, const SEMELHANCA& s) {
  const auto fracao = [](int x, int desvio) {
    const int celula = x - LADOFEICAO - desvio * LADOFEICAO / 2;
    return std::clamp(celula / static_cast<double>(LADOFEICAO), 0.0, 1.0);
  };
  REGIAO g;
  g.topo = fracao(l.a0, s.dl);
  g.esquerda = fracao(l.b0, s.dc);
  g.altura = fracao(l.a1, s.dl) - g.topo;
  g.largura = fracao(l.b1, s.dc) - g.esquerda;
  return g;
}

}  // namespace

// The look read compared with each page of the copy's document as issued: the page it matches
// clearly and better than the others, or why none. False when the ledger kept no page of that
// document (issued by an earlier morvia-doc).
bool ATRIBUIDOR::comparapagina(CONSULTA& c, const RESULTADO& r,
                               const std::vector<uint8_t>& feicao) {
  auto guardadas = feicoes_.find(c.copia.documento);
  if (guardadas == feicoes_.end()) {
    // Decoded once per document: every page of a leak is compared with the same pages.
    std::vector<std::vector<uint8_t>> fs;
    for (const std::string& t : livro_.feicoes(c.copia.documento)) {
      fs.emplace_back();
      if (!feicaodotexto(t, fs.back())) fs.back().clear();
    }
    guardadas = feicoes_.emplace(c.copia.documento, std::move(fs)).first;
  }
  if (guardadas->second.empty()) return false;
  c.parte = r.parte.lida;
  if (feicao.empty()) {
    c.semcomparacao = SEMCOMPARACAO::SEMFEICAO;
    return true;
  }
  const LIDA lida = examina(feicao);
  if (lida.celulas < (c.parte ? POUCASPARTE : LADOFEICAO * LADOFEICAO / 10)) {
    c.semcomparacao = SEMCOMPARACAO::POUCA;
    return true;
  }
  if (lida.lisa) {
    c.semcomparacao = SEMCOMPARACAO::LISA;
    return true;
  }
  // The best page, and the best of the others.
  SEMELHANCA melhor, segunda;
  for (size_t k = 0; k < guardadas->second.size(); k++) {
    const SEMELHANCA s = compara(guardadas->second[k], feicao, c.parte ? COBERTURAPARTE : 0);
    if (!s.comparavel) continue;
    if (!melhor.comparavel || s.r > melhor.r) {
      segunda = melhor;
      melhor = s;
      c.paginadoc = static_cast<int>(k) + 1;
    } else if (!segunda.comparavel || s.r > segunda.r) {
      segunda = s;
    }
  }
  if (!melhor.comparavel) {
    c.paginadoc = 0;
    c.semcomparacao = SEMCOMPARACAO::POUCA;
    return true;
  }
  c.comparada = true;
  c.semelhanca = melhor.r;
  const double mesma = c.parte ? MESMAPARTE : MESMAPAGINA;
  if (melhor.r >= mesma && segunda.comparavel && melhor.r - segunda.r < MARGEMPAGINA)
    c.semcomparacao = SEMCOMPARACAO::AMBIGUA;
  else if (melhor.r < mesma && c.parte && melhor.r >= ALHEIAPARTE)
    c.semcomparacao = SEMCOMPARACAO::POUCA;
  if (melhor.r < mesma || c.semcomparacao != SEMCOMPARACAO::NENHUMA) c.paginadoc = 0;
  if (c.parte && c.paginadoc > 0) c.regiao = regiaode(lida, melhor);
  return true;
}

void ATRIBUIDOR::atribui(CONSULTA& c, const RESULTADO& r, const std::vector<uint8_t>& feicao) {
  // A record that fails its seal (or has none to check) names no one, whatever the mark says.
  if (c.achada && c.copia.selagem != SELAGEM::SELADA) {
    c.atribuicao = c.copia.selagem == SELAGEM::ALTERADA   ? ATRIBUICAO::ALTERADA
                   : c.copia.selagem == SELAGEM::SEMCHAVE ? ATRIBUICAO::SELOSEMCHAVE
                                                          : ATRIBUICAO::NAOSELADA;
    return;
  }
  if (!c.achada) {
    c.atribuicao = ATRIBUICAO::NAOEMITIDA;
    return;
  }
  if (!comoemitida(r, c.copia)) {
    c.atribuicao = ATRIBUICAO::OUTRACHAVE;
    return;
  }
  // A document issued before its pages were kept is attributed as it was then.
  const bool guardadas = comparapagina(c, r, feicao);
  c.atribuicao = guardadas && c.semcomparacao != SEMCOMPARACAO::NENHUMA ? ATRIBUICAO::NAOCONFERIDA
                 : guardadas && c.paginadoc == 0            ? ATRIBUICAO::PAGINAALHEIA
                 : c.copia.prova == nomedaprova(PROVA::CRC) ? ATRIBUICAO::SEMCHAVE
                                                            : ATRIBUICAO::ATRIBUIDA;
}

// The copy the file itself is, by its bytes or its document ID: looked up once per file.
void ATRIBUIDOR::arquivodacopia(CONSULTA& c, const ORIGEM& o) {
  auto [achado, novo] = arquivos_.emplace(o.indice, CONSULTA());
  if (novo && !o.sha256.empty() &&
      livro_.buscaarquivo(o.sha256, o.idarquivo, achado->second.copiadoarquivo))
    achado->second.arquivo = achado->second.copiadoarquivo.sha256arquivo == o.sha256
                                 ? ARQUIVODACOPIA::IGUAL
                                 : ARQUIVODACOPIA::ALTERADO;
  c.arquivo = achado->second.arquivo;
  c.copiadoarquivo = achado->second.copiadoarquivo;
}

void ATRIBUIDOR::consulta(CONSULTA& c, const RESULTADO& r, const std::vector<uint8_t>& feicao,
                          const ORIGEM& origem) {
  if (origem.indice >= 0) arquivodacopia(c, origem);
  if (r.veredito != VEREDITO::VERIFICADO) return;
  c.feita = true;
  char* fim = nullptr;
  const unsigned long long serial = std::strtoull(r.carga.c_str(), &fim, 10);
  c.achada = r.especie == ESPECIE::NUMERO && *fim == '\0' && livro_.busca(serial, c.copia);
  atribui(c, r, feicao);
}

void ATRIBUIDOR::consultajuntas(CONSULTA& c, const RESULTADO& r,
                                const std::vector<std::vector<uint8_t>>& feicoes) {
  RESULTADO parte = r;
  parte.parte.lida = true;
  // Without a look, as for one part: what the ledger and the seal say before any comparison.
  consulta(c, parte, {});
  if (c.atribuicao != ATRIBUICAO::NAOCONFERIDA) return;
  const CONSULTA antes = c;
  std::vector<int> casadas;
  std::map<SEMCOMPARACAO, int> porques;
  double menor = 1;
  bool alheia = false;
  for (const std::vector<uint8_t>& f : feicoes) {
    CONSULTA k = antes;
    k.semcomparacao = SEMCOMPARACAO::NENHUMA;
    comparapagina(k, parte, f);
    if (k.semcomparacao != SEMCOMPARACAO::NENHUMA) {
      porques[k.semcomparacao]++;
    } else if (k.paginadoc > 0) {
      // Where on the page: the box around the parts matched, when they are of one page.
      const REGIAO& g = k.regiao;
      if (casadas.empty()) c.regiao = g;
      const REGIAO a = c.regiao;
      const double fim = std::max(a.topo + a.altura, g.topo + g.altura),
                   direita = std::max(a.esquerda + a.largura, g.esquerda + g.largura);
      c.regiao.topo = std::min(a.topo, g.topo);
      c.regiao.esquerda = std::min(a.esquerda, g.esquerda);
      c.regiao.altura = fim - c.regiao.topo;
      c.regiao.largura = direita - c.regiao.esquerda;
      casadas.push_back(k.paginadoc);
      menor = std::min(menor, k.semelhanca);
    } else {
      alheia = true;  // compared, and clearly no page of the document
    }
  }
  if (alheia || casadas.empty()) {
    c.paginadoc = 0;
    c.comparada = alheia;
    c.atribuicao = alheia ? ATRIBUICAO::PAGINAALHEIA : ATRIBUICAO::NAOCONFERIDA;
    c.semcomparacao = alheia ? SEMCOMPARACAO::NENHUMA : SEMCOMPARACAO::SEMFEICAO;
    int mais = 0;
    for (const auto& [porque, n] : porques)
      if (!alheia && n > mais) mais = n, c.semcomparacao = porque;
    return;
  }
  std::sort(casadas.begin(), casadas.end());
  casadas.erase(std::unique(casadas.begin(), casadas.end()), casadas.end());
  c.comparada = true;
  c.semelhanca = menor;
  c.semcomparacao = SEMCOMPARACAO::NENHUMA;
  c.paginadoc = casadas[0];
  if (casadas.size() > 1) c.paginasdoc = casadas;
  c.parte = casadas.size() == 1;  // a place on one page; parts of several pages have none
  c.atribuicao = c.copia.prova == nomedaprova(PROVA::CRC) ? ATRIBUICAO::SEMCHAVE
                                                          : ATRIBUICAO::ATRIBUIDA;
}

namespace {

// A span of the layout (a fraction of it) in words: "half", "third", ...; "" when it is all of
// it, "strip" when too thin for a fraction.
const char* fracaoem(double s) {
  return s >= 0.85 ? "" : s >= 0.6 ? "two thirds" : s >= 0.4 ? "half" : s >= 0.28 ? "third"
                    : s >= 0.18 ? "quarter" : "strip";
}

// The side a span's middle lies towards: 0 for the start (top, left), 1 the middle, 2 the end.
int lado(double inicio, double tamanho) {
  const double meio = inicio + tamanho / 2;
  return meio < 0.4 ? 0 : meio > 0.6 ? 2 : 1;
}

}  // namespace

std::string ondenapagina(const REGIAO& r) {
  static const char* const VERTICAL[] = {"top", "middle", "bottom"};
  static const char* const HORIZONTAL[] = {"left", "centre", "right"};
  const std::string fl = fracaoem(r.altura), fc = fracaoem(r.largura);
  const int v = lado(r.topo, r.altura), h = lado(r.esquerda, r.largura);
  if (fl.empty() && fc.empty()) return "the whole page";
  if (fc.empty())  // the page's width: a band across it
    return fl == "strip" ? std::string("a strip across the ") + VERTICAL[v]
                         : std::string(VERTICAL[v]) + " " + fl;
  if (fl.empty())  // the page's height: a band down it
    return fc == "strip" ? std::string("a strip down the ") + (h == 1 ? "middle" : HORIZONTAL[h])
                         : std::string(h == 1 ? "middle" : HORIZONTAL[h]) + " " + fc;
  if (v == 1 && h == 1) return "middle";
  const std::string onde = std::string(VERTICAL[v]) + " " + HORIZONTAL[h];
  if (v == 1 || h == 1) return onde;
  if (fl == "half" && fc == "half") return onde + " quarter";
  const bool pequena = r.altura < 0.4 && r.largura < 0.4;
  return pequena ? onde + " corner" : onde;
}
