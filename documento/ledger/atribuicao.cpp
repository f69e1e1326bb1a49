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

// The page read compared with each page of the copy's document as issued: the best match.
// False when the ledger kept no page of that document (issued by an earlier morvia-doc).
bool ATRIBUIDOR::comparapagina(CONSULTA& c, const std::vector<uint8_t>& feicao) {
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
  if (feicao.empty()) return true;
  for (size_t k = 0; k < guardadas->second.size(); k++) {
    const SEMELHANCA s = compara(guardadas->second[k], feicao);
    if (!s.comparavel || (c.comparada && s.r <= c.semelhanca)) continue;
    c.comparada = true;
    c.semelhanca = s.r;
    c.paginadoc = static_cast<int>(k) + 1;
  }
  if (c.comparada && c.semelhanca < MESMAPAGINA) c.paginadoc = 0;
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
  const bool guardadas = comparapagina(c, feicao);
  c.atribuicao = guardadas && !c.comparada                  ? ATRIBUICAO::NAOCONFERIDA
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
