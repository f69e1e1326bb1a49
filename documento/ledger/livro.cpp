#include "ledger/livro.h"

#include <sodium.h>

#include <cctype>
#include <iterator>
#include <map>
#include <cstdlib>
#include <stdexcept>

#include "ledger/palavrasdaatribuicao.h"
#include "text/json.h"
#include "text/relogio.h"
#include "text/visivel.h"

namespace {

// Schema 1, as the first morvia-doc laid it out; a new ledger is then brought up as an old one
// is, by the steps below.
const char* const ESQUEMA[] = {
    "CREATE TABLE morvia_ledger (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE morvia_documents (id TEXT PRIMARY KEY, sha256 TEXT NOT NULL, name TEXT NOT NULL, "
    "pages INTEGER NOT NULL, dpi INTEGER NOT NULL, layout TEXT NOT NULL, registered TEXT NOT NULL)",
    "CREATE TABLE morvia_copies (serial BIGINT PRIMARY KEY, document TEXT NOT NULL REFERENCES "
    "morvia_documents (id), recipient TEXT NOT NULL, columns TEXT NOT NULL, issued TEXT NOT NULL, "
    "file TEXT NOT NULL, file_sha256 TEXT NOT NULL, pages_marked INTEGER NOT NULL, status TEXT "
    "NOT NULL CHECK (status IN ('pending', 'issued')))",
    "CREATE TABLE morvia_reads (scan_sha256 TEXT NOT NULL, file TEXT NOT NULL, page INTEGER NOT "
    "NULL, time TEXT NOT NULL, verdict TEXT NOT NULL, serial BIGINT)",
    "INSERT INTO morvia_ledger (key, value) VALUES ('schema', '1')",
};

// The steps from each schema to the next: PASSOS[n - 1] brings a ledger of schema n to n + 1,
// and then its version is set. Columns and tables are added, never taken away, so that a copy
// issued before stays as it was; a new column is a new step, and VERSAOLIVRO one more.
const std::vector<const char*> PASSOS[] = {
    // 1 to 2: the layout's seed and proof, the pages' looks, the copy's file ID, the reads'
    // attribution and size, the reports, and serve's tables (ledger/usuarios.h).
    {
        "ALTER TABLE morvia_documents ADD COLUMN seed INTEGER",
        "ALTER TABLE morvia_documents ADD COLUMN proof TEXT",
        "UPDATE morvia_documents SET proof = 'none', seed = CAST(substr(layout, 6) AS INTEGER) "
        "WHERE layout LIKE 'seed %'",
        "CREATE TABLE morvia_pages (document TEXT NOT NULL REFERENCES morvia_documents (id), page "
        "INTEGER NOT NULL, look TEXT NOT NULL, PRIMARY KEY (document, page))",
        "ALTER TABLE morvia_copies ADD COLUMN file_id TEXT",
        "ALTER TABLE morvia_reads ADD COLUMN attribution TEXT",
        "ALTER TABLE morvia_reads ADD COLUMN scan_size BIGINT",
        "CREATE TABLE morvia_reports (sha256 TEXT NOT NULL, file TEXT NOT NULL, time TEXT NOT "
        "NULL)",
        "CREATE TABLE morvia_users (name TEXT PRIMARY KEY, hash TEXT NOT NULL, created TEXT NOT "
        "NULL)",
        "CREATE TABLE morvia_sessions (token TEXT PRIMARY KEY, name TEXT NOT NULL, form TEXT NOT "
        "NULL, expires BIGINT NOT NULL)",
        "CREATE TABLE morvia_actions (time TEXT NOT NULL, name TEXT NOT NULL, action TEXT NOT "
        "NULL, detail TEXT NOT NULL)",
    },
    // 2 to 3: the rows' seals (ledger/lacre.h); the ledger's id is drawn with it (VERSAOLACRE).
    {
        "ALTER TABLE morvia_documents ADD COLUMN seal TEXT",
        "ALTER TABLE morvia_copies ADD COLUMN seal TEXT",
    },
    // 3 to 4: the reads' order as recorded, which their time (to the second) does not keep.
    {
        "ALTER TABLE morvia_reads ADD COLUMN seq BIGINT",
        "CREATE INDEX morvia_reads_seq ON morvia_reads (seq)",
    },
    // 4 to 5: each document's count of copy rows, which its seal covers; not kept (NULL) until
    // ledger check --seal counts and seals it.
    {
        "ALTER TABLE morvia_documents ADD COLUMN copies INTEGER",
    },
};

// The schema that brings seals: a ledger reaching it draws its id.
constexpr int VERSAOLACRE = 3;

// The columns of a copy's row that issue writes, in the order they are sealed; then those of a
// document's row, as COPIA and DOCUMENTO name them.
const char* const CAMPOSCOPIA[] = {"serial", "document", "recipient", "columns", "issued", "file",
                                   "file_sha256", "pages_marked", "status", "file_id"};
enum { C_SERIAL, C_DOCUMENTO, C_DESTINATARIO, C_COLUNAS, C_EMITIDA, C_ARQUIVO, C_SHA256ARQUIVO,
       C_PAGINAS, C_ESTADO, C_IDARQUIVO };
const char* const CAMPOSDOCUMENTO[] = {"document_id", "sha256", "name", "pages", "dpi",
                                       "layout", "registered", "seed", "proof"};

const char DOCUMENTO[] =
    "SELECT id AS document_id, sha256, name, pages, dpi, layout, registered, seed, proof, seal AS "
    "document_seal, copies FROM morvia_documents";

template <size_t N>
std::vector<std::string> camposde(const LINHALIVRO& l, const char* const (&nomes)[N]) {
  std::vector<std::string> r;
  for (const char* n : nomes) r.push_back(l.coluna(n));
  return r;
}

const char* tipocopia = "copy";
const char* tipodocumento = "document";
// morvia_ledger 'sealed': the ledger's own record, bound to its id like every row.
const char* tipolivro = "ledger";
const char ROTULOINTEIRO[] = "every row sealed";

// A document's fields as its seal covers them: its count of copies last, once kept (a document
// sealed before counts were kept is checked without one).
std::vector<std::string> camposdodocumento(const LINHALIVRO& l) {
  std::vector<std::string> r = camposde(l, CAMPOSDOCUMENTO);
  if (!l.coluna("copies").empty()) r.push_back(l.coluna("copies"));
  return r;
}

// A document's seal, KEYID:MAC:PAGES:DIGEST, in its two halves; false when it does not read so.
bool partesdoselo(const std::string& selo, std::string& mac, std::string& paginas,
                  std::string& resumo) {
  const size_t a = selo.find(':'), b = selo.find(':', a + 1), c = selo.find(':', b + 1);
  if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return false;
  mac = selo.substr(0, b);
  paginas = selo.substr(b + 1, c - b - 1);
  resumo = selo.substr(c + 1);
  return true;
}

// "1 copy's record is", "2 copies' records are".
std::string registrosdecopias(long long n) {
  return std::to_string(n) + (n == 1 ? " copy's record is" : " copies' records are");
}

// A copy with its document's row, which may be gone (a ledger altered by hand): the copy is
// still found, and said to be altered.
const char COPIA[] =
    "SELECT c.serial, c.document, c.recipient, c.columns, c.issued, c.file, c.file_sha256, "
    "c.pages_marked, c.status, c.file_id, c.seal AS copy_seal, d.id AS document_id, d.sha256, "
    "d.name, d.pages, d.dpi, d.layout, d.registered, d.seed, d.proof, d.seal AS document_seal, "
    "d.copies FROM morvia_copies c LEFT JOIN morvia_documents d ON d.id = c.document";

// A recipient's other columns as the ledger keeps them: a JSON object, in the file's order.
std::string colunasde(const DESTINATARIO& d) {
  OBJETOJSON colunas;
  for (const auto& [k, v] : d.colunas) colunas.texto(k.c_str(), v);
  return colunas.linha();
}

// f in the transaction begun on c, committed when it ends, rolled back when it throws: all of
// it, or none.
void tudoounada(CONEXAO& c, const std::function<void()>& f) {
  try {
    f();
    c.confirma();
  } catch (...) {
    try {
      c.desfaz();
    } catch (const ERROLIVRO&) {
    }
    throw;
  }
}

// A whole number the ledger holds, or a refusal naming the column.
template <typename T>
T numerodolivro(const std::string& s, const char* coluna, T (*conversao)(const std::string&, size_t*, int)) {
  size_t fim = 0;
  try {
    const T v = conversao(s, &fim, 10);
    if (fim == s.size()) return v;
  } catch (const std::logic_error&) {
  }
  throw ERROLIVRO(std::string("the ledger holds a ") + coluna + " that is not a whole number: '" +
                  visivel(s) + "'");
}

COPIALIVRO copiada(const LINHALIVRO& l) {
  COPIALIVRO c;
  c.serial = numerodolivro<unsigned long long>(l.coluna("serial"), "serial", std::stoull);
  c.documento = l.coluna("document");
  c.nomedocumento = l.coluna("name");
  c.sha256documento = l.coluna("sha256");
  c.destinatario = l.coluna("recipient");
  c.colunas = l.coluna("columns");
  c.emitida = l.coluna("issued");
  c.arquivo = l.coluna("file");
  c.sha256arquivo = l.coluna("file_sha256");
  const std::string& estado = l.coluna("status");
  if (estado == nomedoestado(ESTADOCOPIA::EMITIDA))
    c.estado = ESTADOCOPIA::EMITIDA;
  else if (estado == nomedoestado(ESTADOCOPIA::PENDENTE))
    c.estado = ESTADOCOPIA::PENDENTE;
  else
    throw ERROLIVRO("copy " + l.coluna("serial") + " has an unknown status in the ledger: '" +
                    visivel(estado) + "'");
  c.paginas = numerodolivro<int>(l.coluna("pages_marked"), "page count", std::stoi);
  c.leiaute = l.coluna("layout");
  c.prova = l.coluna("proof");
  const std::string& semente = l.coluna("seed");
  c.semente = semente.empty() ? 0 : numerodolivro<int>(semente, "seed", std::stoi);
  const std::string& dpi = l.coluna("dpi");
  c.dpi = dpi.empty() ? c.dpi : numerodolivro<int>(dpi, "profile", std::stoi);
  c.idarquivo = l.coluna("file_id");
  return c;
}

}  // namespace

const char* codigodaatribuicao(ATRIBUICAO a) {
  const PALAVRASDAATRIBUICAO* p = palavrasda(a);
  return p ? p->codigo : "";
}

const char* codigodoarquivo(ARQUIVODACOPIA a) {
  return a == ARQUIVODACOPIA::IGUAL ? "same_bytes" : a == ARQUIVODACOPIA::ALTERADO ? "document_id" : "";
}

std::string DOCUMENTOLIVRO::id() const {
  return sha256 + "/" + std::to_string(dpi) + "/" + leiaute;
}

const char* nomedoestado(ESTADOCOPIA e) { return e == ESTADOCOPIA::EMITIDA ? "issued" : "pending"; }

LIVRO::LIVRO(std::unique_ptr<CONEXAO> c, bool criar) : c_(std::move(c)), usuarios_(*c_) {
  static_assert(VERSAOLIVRO == 1 + static_cast<int>(std::size(PASSOS)), "a step for each schema");
  c_->exclusiva();
  tudoounada(*c_, [&] {
    if (!c_->temtabela("morvia_ledger")) {
      if (!criar) throw ERROLIVRO(c_->nome() + ": no ledger there");
      if (!c_->vazia()) throw ERROLIVRO(c_->nome() + ": not a ledger (it holds other tables)");
      for (const char* s : ESQUEMA) c_->consulta(s);
    }
    const LINHAS v = c_->consulta("SELECT value FROM morvia_ledger WHERE key = 'schema'");
    if (v.empty()) throw ERROLIVRO(c_->nome() + ": not a ledger (no schema version)");
    const std::string& escrita = v[0].coluna("value");
    int versao = std::atoi(escrita.c_str());
    // Every step in the one transaction: a ledger is brought up whole, or left as it was.
    for (; versao >= 1 && versao < VERSAOLIVRO; versao++) {
      for (const char* s : PASSOS[versao - 1]) c_->consulta(s);
      c_->consulta("UPDATE morvia_ledger SET value = '" + std::to_string(versao + 1) +
                   "' WHERE key = 'schema'");
      if (versao + 1 != VERSAOLACRE) continue;
      // The ledger's own id, which every seal is bound to: a row copied from another ledger
      // (even one sealed with the same key) does not hold here.
      uint8_t id[16];
      randombytes_buf(id, sizeof id);
      char texto[2 * sizeof id + 1];
      sodium_bin2hex(texto, sizeof texto, id, sizeof id);
      c_->consulta("INSERT INTO morvia_ledger (key, value) VALUES ('id', $1)", {texto});
    }
    if (versao > VERSAOLIVRO)
      throw ERROLIVRO(c_->nome() + ": a ledger of schema " + escrita + ", newer than this " +
                      "morvia-doc reads (" + std::to_string(VERSAOLIVRO) + "): use a newer one");
    if (versao < 1) throw ERROLIVRO(c_->nome() + ": not a ledger (schema " + escrita + ")");
    const LINHAS id = c_->consulta("SELECT value FROM morvia_ledger WHERE key = 'id'");
    if (!id.empty()) id_ = id[0].coluna("value");
    leinteiro();
  });
}

void LIVRO::lacracom(const SELO& s) {
  CHAVELACRE k;
  if (!chavedelacre(s, k))
    throw ERROLIVRO(c_->nome() + ": the ledger's rows are sealed with a secret key, and this one "
                    "holds none (a public key, or no key)");
  conferecom(s);
  for (size_t i = 0; i < chaves_.size(); i++)
    if (chaves_[i].id == k.id) lacre_ = static_cast<int>(i);
}

void LIVRO::conferecom(const SELO& s) {
  CHAVELACRE k;
  if (!chavedelacre(s, k)) return;
  for (const CHAVELACRE& x : chaves_)
    if (x.id == k.id) return;
  chaves_.push_back(std::move(k));
}

LINHALACRADA LIVRO::linha(const char* tipo, std::vector<std::string> campos) const {
  LINHALACRADA l;
  l.tipo = tipo;
  l.livro = id_;
  l.campos = std::move(campos);
  return l;
}

// Each page recorded and its look, in order, as a document's seal covers them.
std::vector<std::string> LIVRO::paginaslacradas(const std::string& documento) {
  std::vector<std::string> r;
  for (const auto& l : c_->consulta(
           "SELECT page, look FROM morvia_pages WHERE document = $1 ORDER BY page", {documento})) {
    r.push_back(l.coluna("page"));
    r.push_back(l.coluna("look"));
  }
  return r;
}

// A document's seal: the MAC over its row, how many pages' looks it has and their digest, then
// that count and digest, so that a check can tell its pages from its row.
std::string LIVRO::selododocumento(const std::vector<std::string>& campos,
                                   const std::vector<std::string>& paginas) {
  return selododocumento(campos, std::to_string(paginas.size() / 2), resumodetextos(paginas));
}

std::string LIVRO::selododocumento(std::vector<std::string> campos, const std::string& npaginas,
                                   const std::string& resumo) {
  campos.push_back(npaginas);
  campos.push_back(resumo);
  return lacra(chaves_[lacre_], linha(tipodocumento, campos)) + ":" + npaginas + ":" + resumo;
}

// The document's row against its seal, the pages' count and digest taken as the seal gives
// them: what issue checks before it seals the row anew, without reading every page's look.
SELAGEM LIVRO::selagemdalinha(const LINHALIVRO& l, std::string* porque) {
  const std::string& selo = l.coluna("document_seal");
  const auto diz = [&](SELAGEM s, const std::string& p) {
    if (porque) *porque = p;
    return s;
  };
  if (selo.empty())
    return inteiro_ ? diz(SELAGEM::ALTERADA, "its seal was removed")
                    : diz(SELAGEM::SEMSELO, "it carries no seal");
  std::string mac, npaginas, resumo;
  if (!partesdoselo(selo, mac, npaginas, resumo))
    return diz(SELAGEM::ALTERADA, "its seal does not read as one");
  std::vector<std::string> campos = camposdodocumento(l);
  campos.push_back(npaginas);
  campos.push_back(resumo);
  const SELAGEM s = conferelacre(chaves_, mac, linha(tipodocumento, campos));
  if (s == SELAGEM::SEMCHAVE)
    return diz(s, "sealed with a key not at hand (key ID " + chavedoselo(selo) + ")");
  if (s != SELAGEM::SELADA) return diz(s, "its record does not match its seal");
  // Sealed before counts were kept: in a ledger sealed whole, every count was sealed.
  if (inteiro_ && l.coluna("copies").empty())
    return diz(SELAGEM::ALTERADA, "its count of copies was removed");
  return diz(SELAGEM::SELADA, "");
}

SELAGEM LIVRO::selagemdodocumento(const LINHALIVRO& l, std::string* porque) {
  const SELAGEM s = selagemdalinha(l, porque);
  if (s != SELAGEM::SELADA) return s;
  std::string mac, npaginas, resumo;
  partesdoselo(l.coluna("document_seal"), mac, npaginas, resumo);
  const std::vector<std::string> paginas = paginaslacradas(l.coluna("document_id"));
  const std::string n = std::to_string(paginas.size() / 2);
  if (n != npaginas || resumodetextos(paginas) != resumo) {
    if (porque)
      *porque = "its pages' looks are not as sealed (" + n + " of " + npaginas +
                " pages' looks are there)";
    return SELAGEM::ALTERADA;
  }
  return s;
}

SELAGEM LIVRO::selagemdacopia(const LINHALIVRO& l, std::string* porque) {
  const std::string& selo = l.coluna("copy_seal");
  SELAGEM s = conferelacre(chaves_, selo, linha(tipocopia, camposde(l, CAMPOSCOPIA)));
  // In a ledger sealed whole, no row was written without one.
  const bool removido = s == SELAGEM::SEMSELO && inteiro_;
  if (removido) s = SELAGEM::ALTERADA;
  if (porque)
    *porque = removido                 ? "its seal was removed"
              : s == SELAGEM::SEMSELO  ? "it carries no seal"
              : s == SELAGEM::SEMCHAVE ? "sealed with a key not at hand (key ID " +
                                             chavedoselo(selo) + ")"
              : s == SELAGEM::ALTERADA ? "its record does not match its seal"
                                       : "";
  if (!l.coluna("document_id").empty()) return s;
  if (porque) *porque = "its document's record is gone";
  return SELAGEM::ALTERADA;
}

SELAGEM LIVRO::selagemtoda(const LINHALIVRO& l) {
  return pior(selagemdacopia(l), selagemdodocumento(l));
}

// The seal of a row issue changes, its old seal checked first: a row whose seal does not hold
// is never sealed anew (that would vouch for whatever changed it), and one with none stays so
// (unless the ledger is sealed whole: then its seal was removed, and it is altered).
std::string LIVRO::novoselo(const char* tipo, SELAGEM antes, const std::string& selo,
                            const std::string& oque, const std::function<std::string()>& sela) {
  if (selo.empty() && antes == SELAGEM::SEMSELO) return "";
  if (antes != SELAGEM::SELADA || lacre_ < 0)
    throw ERROLIVRO(c_->nome() + ": the record of " + tipo + " " + oque +
                    (antes == SELAGEM::ALTERADA ? " does not match its seal"
                                                : " cannot be checked with the key at hand") +
                    ": it is not changed (ledger check names what fails)");
  return sela();
}

bool LIVRO::lacrainteiro() {
  if (lacre_ < 0) return false;
  bool inteiro = false;
  sozinho([&] {
    leinteiro();
    inteiro = inteiro_ ||
              (c_->consulta("SELECT id FROM morvia_documents LIMIT 1").empty() &&
               c_->consulta("SELECT serial FROM morvia_copies LIMIT 1").empty());
    if (inteiro && !inteiro_) gravainteiro();
  });
  return inteiro;
}

LINHALACRADA LIVRO::linhainteira() const { return linha(tipolivro, {ROTULOINTEIRO}); }

void LIVRO::leinteiro() {
  const LINHAS l = c_->consulta("SELECT value FROM morvia_ledger WHERE key = 'sealed'");
  inteiro_ = !l.empty();
  selointeiro_ = inteiro_ ? l[0].coluna("value") : "";
}

void LIVRO::gravainteiro() {
  selointeiro_ = lacra(chaves_[lacre_], linhainteira());
  c_->consulta("INSERT INTO morvia_ledger (key, value) VALUES ('sealed', $1)", {selointeiro_});
  inteiro_ = true;
}

std::string LIVRO::documento(const DOCUMENTOLIVRO& d) {
  // Its count of copies kept from the start, sealed with it.
  const std::vector<std::string> campos = {d.id(), d.sha256, d.nome, std::to_string(d.paginas),
                                           std::to_string(d.dpi), d.leiaute, agorautc(),
                                           std::to_string(d.semente), d.prova, "0"};
  leinteiro();
  c_->consulta(
      "INSERT INTO morvia_documents (id, sha256, name, pages, dpi, layout, registered, seed, proof, "
      "seal, copies) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, NULLIF($10, ''), 0) ON CONFLICT "
      "(id) DO NOTHING",
      {campos[0], campos[1], campos[2], campos[3], campos[4], campos[5], campos[6], campos[7],
       campos[8], lacre_ < 0 ? "" : selododocumento(campos, {})});
  if (c_->alteradas() == 0) {
    // Registered before: copies are not added to a document whose record was altered.
    const LINHAS l = c_->consulta(std::string(DOCUMENTO) + " WHERE id = $1", {d.id()});
    std::string porque;
    if (!l.empty() && selagemdodocumento(l[0], &porque) == SELAGEM::ALTERADA)
      throw ERROLIVRO(c_->nome() + ": the record of document " + visivel(d.nome) + " (" +
                      visivel(d.id()) + ") does not hold: " + porque +
                      "; no copy is added to it (ledger check names what fails)");
  }
  return d.id();
}

uint64_t LIVRO::reserva(const std::string& documento, const DESTINATARIO& d,
                        const std::function<std::string(uint64_t)>& nomede) {
  uint64_t serial = 0;
  comdocumento(documento, [&] {
    leinteiro();
    const LINHAS doc = c_->consulta(std::string(DOCUMENTO) + " WHERE id = $1", {documento});
    serial = novacopia(documento, d, nomede);
    if (!doc.empty()) conta(doc[0], 1);
  });
  return serial;
}

RESERVA LIVRO::reservaunica(const std::string& documento, const DESTINATARIO& d,
                            const std::function<std::string(uint64_t)>& nomede) {
  for (;;) {
    RESERVA r;
    uint64_t fazendo = 0;  // a copy of d another run is making
    comdocumento(documento, [&] {
      leinteiro();
      const LINHAS ja = c_->consulta(
          "SELECT serial, status, file FROM morvia_copies WHERE document = $1 AND recipient = $2 "
          "AND columns = $3 ORDER BY CASE status WHEN 'issued' THEN 0 ELSE 1 END, serial",
          {documento, d.nome, colunasde(d)});
      for (const LINHALIVRO& l : ja) {
        r.serial = numerodolivro<unsigned long long>(l.coluna("serial"), "serial", std::stoull);
        r.arquivo = l.coluna("file");
        if (l.coluna("status") == nomedoestado(ESTADOCOPIA::EMITIDA)) {
          r.como = RESERVADA::JAEMITIDA;
          return;
        }
        if (c_->reivindica(r.serial, false)) {
          r.como = RESERVADA::RETOMADA;
          r.arquivo.clear();
          return;
        }
        fazendo = r.serial;
      }
      if (fazendo) return;
      const LINHAS doc = c_->consulta(std::string(DOCUMENTO) + " WHERE id = $1", {documento});
      r.serial = novacopia(documento, d, nomede);
      r.arquivo.clear();
      if (!doc.empty()) conta(doc[0], 1);
    });
    if (!fazendo) return r;
    // Its run holds the claim until it has recorded the copy, or given it up: waited for out of
    // the transaction, which that run needs to finish.
    c_->reivindica(fazendo, true);
  }
}

uint64_t LIVRO::novacopia(const std::string& documento, const DESTINATARIO& d,
                          const std::function<std::string(uint64_t)>& nomede) {
  for (int tentativa = 0; tentativa < 1000; tentativa++) {
    // 1 .. 2^32 - 1: four bytes at most in the frame, leaving the most room for correction.
    const uint64_t serial = 1 + static_cast<uint64_t>(randombytes_uniform(UINT32_MAX));
    // Claimed before its row is seen: no other run takes it over as a pending copy left behind.
    if (!c_->reivindica(serial, false)) continue;
    const std::vector<std::string> campos = {std::to_string(serial), documento, d.nome,
                                             colunasde(d), agorautc(), nomede(serial), "",
                                             "0", nomedoestado(ESTADOCOPIA::PENDENTE), ""};
    c_->consulta(
        "INSERT INTO morvia_copies (serial, document, recipient, columns, issued, file, "
        "file_sha256, pages_marked, status, seal) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, "
        "NULLIF($10, '')) ON CONFLICT (serial) DO NOTHING",
        {campos[0], campos[1], campos[2], campos[3], campos[4], campos[5], campos[6], campos[7],
         campos[8], lacre_ < 0 ? "" : lacra(chaves_[lacre_], linha(tipocopia, campos))});
    if (c_->alteradas() == 1) return serial;
  }
  throw ERROLIVRO(c_->nome() + ": no free serial found");
}

void LIVRO::conta(const LINHALIVRO& d, int mais) {
  const std::string id = d.coluna("document_id");
  std::string porque;
  const SELAGEM antes = selagemdalinha(d, &porque);
  if (antes == SELAGEM::ALTERADA)
    throw ERROLIVRO(c_->nome() + ": the record of document " + visivel(d.coluna("name")) + " (" +
                    visivel(id) + ") does not hold: " + porque +
                    "; its copies are not changed (ledger check names what fails)");
  const std::string& kept = d.coluna("copies");
  if (kept.empty()) return;  // not kept yet: ledger check --seal counts them
  std::vector<std::string> campos = camposdodocumento(d);
  campos.back() = std::to_string(
      numerodolivro<long long>(kept, "count of copies", std::stoll) + mais);
  const std::string& antigo = d.coluna("document_seal");
  const std::string selo = novoselo(tipodocumento, antes, antigo, visivel(id), [&] {
    std::string mac, npaginas, resumo;
    partesdoselo(antigo, mac, npaginas, resumo);
    return selododocumento(campos, npaginas, resumo);
  });
  c_->consulta("UPDATE morvia_documents SET copies = $2, seal = NULLIF($3, '') WHERE id = $1",
               {id, campos.back(), selo});
}

void LIVRO::comdocumento(const std::string& documento, const std::function<void()>& f) {
  c_->consulta("BEGIN");
  tudoounada(*c_, [&] {
    // A write first, that changes nothing: PostgreSQL holds the row to the end, and SQLite takes
    // its write lock waiting its turn (a transaction that has read cannot wait for it).
    c_->consulta("UPDATE morvia_documents SET copies = copies WHERE id = $1", {documento});
    f();
  });
}

void LIVRO::emite(uint64_t serial, const std::string& arquivo, const std::string& sha256arquivo,
                  int paginas) {
  leinteiro();
  const LINHAS l = c_->consulta(std::string(COPIA) + " WHERE c.serial = $1 AND c.status = $2",
                                {std::to_string(serial), nomedoestado(ESTADOCOPIA::PENDENTE)});
  long mudadas = 0;
  if (!l.empty()) {
    std::vector<std::string> campos = camposde(l[0], CAMPOSCOPIA);
    campos[C_ESTADO] = nomedoestado(ESTADOCOPIA::EMITIDA);
    campos[C_ARQUIVO] = arquivo;
    campos[C_SHA256ARQUIVO] = sha256arquivo;
    campos[C_PAGINAS] = std::to_string(paginas);
    campos[C_EMITIDA] = agorautc();
    const std::string& antigo = l[0].coluna("copy_seal");
    const std::string selo =
        novoselo(tipocopia, selagemdacopia(l[0]), antigo,
                 std::to_string(serial), [&] { return lacra(chaves_[lacre_], linha(tipocopia, campos)); });
    c_->consulta(
        "UPDATE morvia_copies SET status = $6, file = $2, file_sha256 = $3, pages_marked = $4, "
        "issued = $5, seal = NULLIF($7, '') WHERE serial = $1 AND status = 'pending' AND "
        "COALESCE(seal, '') = $8",
        {campos[C_SERIAL], arquivo, sha256arquivo, campos[C_PAGINAS], campos[C_EMITIDA], campos[C_ESTADO],
         selo, antigo});
    mudadas = c_->alteradas();
  }
  if (mudadas != 1)
    throw ERROLIVRO(c_->nome() + ": copy " + std::to_string(serial) + " was not pending");
}

void LIVRO::descarta(uint64_t serial) {
  const std::vector<std::string> qual = {std::to_string(serial)};
  const LINHAS c = c_->consulta(
      "SELECT document FROM morvia_copies WHERE serial = $1 AND status = 'pending'", qual);
  if (c.empty()) return;
  const std::string documento = c[0].coluna("document");
  comdocumento(documento, [&] {
    leinteiro();
    const LINHAS d = c_->consulta(std::string(DOCUMENTO) + " WHERE id = $1", {documento});
    c_->consulta(
        "DELETE FROM morvia_copies WHERE serial = $1 AND status = 'pending' AND document = $2",
        {qual[0], documento});
    if (c_->alteradas() == 1 && !d.empty()) conta(d[0], -1);
  });
}

bool LIVRO::busca(uint64_t serial, COPIALIVRO& c) {
  leinteiro();
  const LINHAS l = c_->consulta(std::string(COPIA) + " WHERE c.serial = $1", {std::to_string(serial)});
  if (l.empty()) return false;
  c = copiada(l[0]);
  c.selagem = selagemtoda(l[0]);
  return true;
}

std::vector<COPIALIVRO> LIVRO::copias(bool sopendentes) {
  leinteiro();
  const LINHAS ls = c_->consulta(std::string(COPIA) +
                                 (sopendentes ? " WHERE c.status = 'pending'" : "") +
                                 " ORDER BY c.issued, c.serial");
  std::vector<COPIALIVRO> cs;
  std::map<std::string, SELAGEM> documentos;  // each document's pages read once
  for (const auto& l : ls) {
    cs.push_back(copiada(l));
    auto d = documentos.find(l.coluna("document"));
    if (d == documentos.end())
      d = documentos.emplace(l.coluna("document"), selagemdodocumento(l)).first;
    cs.back().selagem = pior(selagemdacopia(l), d->second);
  }
  return cs;
}

void LIVRO::registra(const LEITURALIVRO& l) {
  c_->consulta(
      "INSERT INTO morvia_reads (scan_sha256, file, page, time, verdict, serial, attribution, "
      "scan_size, seq) VALUES ($1, $2, $3, $4, $5, CAST(NULLIF($6, '0') AS BIGINT), $7, "
      "CAST(NULLIF($8, '-1') AS BIGINT), (SELECT COALESCE(MAX(seq), 0) + 1 FROM morvia_reads))",
      {l.sha256scan, l.arquivo, std::to_string(l.pagina), agorautc(), l.veredito,
       std::to_string(l.serial), l.atribuicao, std::to_string(l.tamanho)});
}

std::vector<LEITURALIVRO> LIVRO::leituras(uint64_t serial) {
  const std::string onde = serial ? " WHERE serial = $1" : "";
  const LINHAS ls = c_->consulta(
      "SELECT scan_sha256, file, page, time, verdict, serial, attribution, scan_size FROM "
      "morvia_reads" + onde + " ORDER BY COALESCE(seq, 0), time",
      serial ? std::vector<std::string>{std::to_string(serial)} : std::vector<std::string>{});
  std::vector<LEITURALIVRO> r;
  for (const auto& l : ls) {
    LEITURALIVRO x;
    x.sha256scan = l.coluna("scan_sha256");
    x.arquivo = l.coluna("file");
    x.pagina = numerodolivro<int>(l.coluna("page"), "page", std::stoi);
    x.quando = l.coluna("time");
    x.veredito = l.coluna("verdict");
    const std::string& lido = l.coluna("serial");
    x.serial = lido.empty() ? 0 : numerodolivro<unsigned long long>(lido, "serial", std::stoull);
    x.atribuicao = l.coluna("attribution");
    const std::string& tamanho = l.coluna("scan_size");
    x.tamanho = tamanho.empty() ? -1 : numerodolivro<long long>(tamanho, "size", std::stoll);
    r.push_back(x);
  }
  return r;
}

void LIVRO::registrarelatorio(const std::string& sha256, const std::string& arquivo) {
  c_->consulta("INSERT INTO morvia_reports (sha256, file, time) VALUES ($1, $2, $3)",
               {sha256, arquivo, agorautc()});
}

void LIVRO::poefeicao(const std::string& documento, int pagina, const std::string& feicao) {
  // One writer at a time, so that a seal covers every page recorded.
  sozinho([&] {
    // Its row held too, against an issue counting its copies.
    c_->consulta("UPDATE morvia_documents SET copies = copies WHERE id = $1", {documento});
    leinteiro();
    const LINHAS d = c_->consulta(std::string(DOCUMENTO) + " WHERE id = $1", {documento});
    const SELAGEM antes = d.empty() ? SELAGEM::SEMSELO : selagemdodocumento(d[0]);
    c_->consulta(
        "INSERT INTO morvia_pages (document, page, look) VALUES ($1, $2, $3) ON CONFLICT "
        "(document, page) DO NOTHING",
        {documento, std::to_string(pagina), feicao});
    if (c_->alteradas() == 1 && !d.empty()) {
      const std::string& antigo = d[0].coluna("document_seal");
      const std::string selo = novoselo(tipodocumento, antes, antigo, visivel(documento), [&] {
        return selododocumento(camposdodocumento(d[0]), paginaslacradas(documento));
      });
      if (!selo.empty())
        c_->consulta("UPDATE morvia_documents SET seal = $2 WHERE id = $1", {documento, selo});
    }
  });
}

std::vector<std::string> LIVRO::feicoes(const std::string& documento, SELAGEM* selagem) {
  const LINHAS ls = c_->consulta(
      "SELECT page, look FROM morvia_pages WHERE document = $1 ORDER BY page", {documento});
  std::vector<std::string> r;
  for (const auto& l : ls) {
    const int k = numerodolivro<int>(l.coluna("page"), "page", std::stoi);
    if (k < 1 || k > 100000) continue;
    if (static_cast<int>(r.size()) < k) r.resize(k);
    r[k - 1] = l.coluna("look");
  }
  if (selagem) {
    leinteiro();
    const LINHAS d = c_->consulta(std::string(DOCUMENTO) + " WHERE id = $1", {documento});
    *selagem = d.empty() ? SELAGEM::ALTERADA : selagemdodocumento(d[0]);
  }
  return r;
}

bool LIVRO::buscaarquivo(const std::string& sha256, const std::string& idarquivo, COPIALIVRO& c) {
  leinteiro();
  LINHAS l = c_->consulta(std::string(COPIA) + " WHERE c.file_sha256 = $1", {sha256});
  if (l.empty() && !idarquivo.empty())
    l = c_->consulta(std::string(COPIA) + " WHERE c.file_id = $1", {idarquivo});
  if (l.empty()) return false;
  c = copiada(l[0]);
  c.selagem = selagemtoda(l[0]);
  return true;
}

void LIVRO::poeidarquivo(uint64_t serial, const std::string& idarquivo) {
  leinteiro();
  const LINHAS l = c_->consulta(std::string(COPIA) + " WHERE c.serial = $1", {std::to_string(serial)});
  if (l.empty()) return;
  std::vector<std::string> campos = camposde(l[0], CAMPOSCOPIA);
  campos[C_IDARQUIVO] = idarquivo;
  const std::string& antigo = l[0].coluna("copy_seal");
  const std::string selo = novoselo(tipocopia, selagemdacopia(l[0]), antigo, campos[C_SERIAL], [&] {
    return lacra(chaves_[lacre_], linha(tipocopia, campos));
  });
  c_->consulta(
      "UPDATE morvia_copies SET file_id = $2, seal = NULLIF($3, '') WHERE serial = $1 AND "
      "COALESCE(seal, '') = $4",
      {campos[C_SERIAL], idarquivo, selo, antigo});
}

std::vector<FALHADOLACRE> LIVRO::falhas() {
  leinteiro();
  std::vector<FALHADOLACRE> r;
  // The copy rows there are under each document, read once, against the count its seal covers.
  std::map<std::string, long long> ha;
  for (const LINHALIVRO& l :
       c_->consulta("SELECT document, COUNT(*) AS n FROM morvia_copies GROUP BY document"))
    ha[l.coluna("document")] = numerodolivro<long long>(l.coluna("n"), "count", std::stoll);
  for (const LINHALIVRO& l : c_->consulta(std::string(DOCUMENTO) + " ORDER BY registered, id")) {
    FALHADOLACRE f;
    f.documento = true;
    f.id = l.coluna("document_id");
    f.nome = l.coluna("name");
    f.selagem = selagemdodocumento(l, &f.porque);
    const std::string& contadas = l.coluna("copies");
    if (f.selagem == SELAGEM::SELADA && contadas.empty()) {
      f.selagem = SELAGEM::SEMSELO;
      f.porque = "its count of copies carries no seal yet";
    } else if (f.selagem == SELAGEM::SELADA) {
      const long long n = numerodolivro<long long>(contadas, "count of copies", std::stoll);
      const long long h = ha[f.id];
      if (n != h) f.selagem = SELAGEM::ALTERADA;
      const std::string quantas =
          " (" + std::to_string(n) + " recorded under it, " + std::to_string(h) + " there)";
      if (n > h) f.porque = registrosdecopias(n - h) + " missing" + quantas;
      if (n < h) f.porque = registrosdecopias(h - n) + " more than recorded" + quantas;
    }
    if (f.selagem != SELAGEM::SELADA) r.push_back(f);
  }
  for (const LINHALIVRO& l : c_->consulta(std::string(COPIA) + " ORDER BY c.issued, c.serial")) {
    FALHADOLACRE f;
    f.selagem = selagemdacopia(l, &f.porque);
    if (f.selagem == SELAGEM::SELADA) continue;
    f.id = l.coluna("serial");
    f.nome = l.coluna("recipient");
    r.push_back(f);
  }
  if (inteiro_) {
    FALHADOLACRE f;
    f.livro = true;
    f.selagem = conferelacre(chaves_, selointeiro_, linhainteira());
    f.porque = f.selagem == SELAGEM::SEMCHAVE
                   ? "sealed with a key not at hand (key ID " + chavedoselo(selointeiro_) + ")"
                   : "its record does not match its seal";
    if (f.selagem != SELAGEM::SELADA) r.push_back(f);
  }
  return r;
}

LACRADAS LIVRO::lacrasemselo() {
  if (lacre_ < 0) throw ERROLIVRO(c_->nome() + ": no key to seal the ledger's rows with");
  LACRADAS r;
  sozinho([&] {
    // Every document's row held, against an issue counting its copies meanwhile.
    c_->consulta("UPDATE morvia_documents SET copies = copies");
    leinteiro();
    const LINHAS documentos = c_->consulta(std::string(DOCUMENTO) +
                                           " WHERE COALESCE(seal, '') = '' OR copies IS NULL "
                                           "ORDER BY registered, id");
    // A copy whose document's row is gone is left to ledger check to name.
    const LINHAS copias = c_->consulta(std::string(COPIA) +
                                       " WHERE COALESCE(c.seal, '') = '' AND d.id IS NOT NULL "
                                       "ORDER BY c.issued, c.serial");
    std::map<std::string, std::string> ha;
    if (!inteiro_ && !documentos.empty())
      for (const LINHALIVRO& l :
           c_->consulta("SELECT document, COUNT(*) AS n FROM morvia_copies GROUP BY document"))
        ha[l.coluna("document")] = l.coluna("n");
    for (const LINHALIVRO& l : documentos) {
      FALHADOLACRE f;
      f.documento = true;
      f.id = l.coluna("document_id");
      f.nome = l.coluna("name");
      f.selagem = selagemdodocumento(l, &f.porque);
      // Sealed whole, a row with no seal (or count) lost it after: named, never sealed.
      if (inteiro_) {
        if (f.selagem == SELAGEM::ALTERADA) r.recusadas.push_back(f);
        continue;
      }
      if (f.selagem == SELAGEM::SELADA)
        f.porque = "its count of copies carried no seal";
      else if (f.selagem != SELAGEM::SEMSELO)
        continue;  // a seal that fails, or cannot be checked, is never vouched for
      std::vector<std::string> campos = camposde(l, CAMPOSDOCUMENTO);
      campos.push_back(ha.count(f.id) ? ha[f.id] : "0");
      c_->consulta("UPDATE morvia_documents SET copies = $2, seal = $3 WHERE id = $1",
                   {f.id, campos.back(), selododocumento(campos, paginaslacradas(f.id))});
      f.selagem = SELAGEM::SEMSELO;
      r.seladas.push_back(f);
      r.documentos++;
    }
    for (const LINHALIVRO& l : copias) {
      FALHADOLACRE f;
      f.id = l.coluna("serial");
      f.nome = l.coluna("recipient");
      f.selagem = selagemdacopia(l, &f.porque);
      if (inteiro_) {
        r.recusadas.push_back(f);
        continue;
      }
      const std::vector<std::string> campos = camposde(l, CAMPOSCOPIA);
      c_->consulta("UPDATE morvia_copies SET seal = $2 WHERE serial = $1",
                   {campos[C_SERIAL], lacra(chaves_[lacre_], linha(tipocopia, campos))});
      r.seladas.push_back(f);
      r.copias++;
    }
    if (!inteiro_) gravainteiro();
  });
  return r;
}

void LIVRO::sozinho(const std::function<void()>& f) {
  c_->exclusiva();
  tudoounada(*c_, f);
}

std::vector<DOCUMENTOLIVRO> LIVRO::leiautes() {
  const LINHAS ls = c_->consulta(
      "SELECT layout, MIN(registered) AS since, MIN(seed) AS seed, MIN(proof) AS proof, "
      "MIN(dpi) AS dpi FROM morvia_documents GROUP BY layout ORDER BY MIN(registered)");
  std::vector<DOCUMENTOLIVRO> r;
  for (const auto& l : ls) {
    DOCUMENTOLIVRO d;
    d.leiaute = l.coluna("layout");
    const std::string& semente = l.coluna("seed");
    d.semente = semente.empty() ? 0 : numerodolivro<int>(semente, "seed", std::stoi);
    d.prova = l.coluna("proof");
    d.dpi = numerodolivro<int>(l.coluna("dpi"), "profile", std::stoi);
    r.push_back(d);
  }
  return r;
}

std::vector<DOCUMENTOLIVRO> LIVRO::documentos() {
  const LINHAS ls = c_->consulta(
      "SELECT name, sha256, pages, dpi, layout, registered FROM morvia_documents ORDER BY "
      "registered");
  std::vector<DOCUMENTOLIVRO> r;
  for (const auto& l : ls) {
    DOCUMENTOLIVRO d;
    d.nome = l.coluna("name");
    d.sha256 = l.coluna("sha256");
    d.paginas = numerodolivro<int>(l.coluna("pages"), "page count", std::stoi);
    d.dpi = numerodolivro<int>(l.coluna("dpi"), "profile", std::stoi);
    d.leiaute = l.coluna("layout");
    d.registrado = l.coluna("registered");
    r.push_back(d);
  }
  return r;
}

std::string jsondascolunas(const COPIALIVRO& c) {
  std::vector<std::pair<std::string, std::string>> campos;
  if (!objetodetextos(c.colunas, campos)) return "";
  OBJETOJSON o;
  for (const auto& [k, v] : campos) o.texto(k.c_str(), v);
  return o.linha();
}

std::string jsondacopia(const COPIALIVRO& c, bool inteira) {
  OBJETOJSON j;
  j.numero("serial", static_cast<double>(c.serial)).texto("status", nomedoestado(c.estado));
  const std::string colunas = jsondascolunas(c);
  j.texto("recipient", c.destinatario).bruto("columns", colunas.empty() ? "null" : colunas);
  j.texto("document", c.nomedocumento).texto("document_sha256", c.sha256documento);
  j.texto("issued", c.emitida).texto("file", c.arquivo);
  if (inteira) j.texto("file_sha256", c.sha256arquivo).numero("pages_marked", c.paginas);
  return j.linha();
}

bool ehpostgres(const std::string& onde) {
  if (onde.rfind("postgresql://", 0) == 0 || onde.rfind("postgres://", 0) == 0) return true;
  // libpq's keyword form: a file name seldom starts with a word and "=" (write ./a=b for one).
  size_t i = onde.find_first_not_of(" \t\n\r\f\v");
  const size_t inicio = i;
  while (i < onde.size() && (std::isalnum(static_cast<unsigned char>(onde[i])) || onde[i] == '_'))
    i++;
  if (i == inicio || inicio == std::string::npos) return false;
  i = onde.find_first_not_of(" \t\n\r\f\v", i);
  return i != std::string::npos && onde[i] == '=';
}

std::string chavedolivro(const std::string& onde) {
  return ehpostgres(onde) ? "" : onde + ".key";
}

std::string chavedoambiente() {
  const char* v = std::getenv("MORVIA_KEY");
  return v ? v : "";
}

std::unique_ptr<LIVRO> abrelivro(const std::string& onde, bool criar) {
  if (sodium_init() < 0) throw ERROLIVRO("libsodium could not start");
  return std::make_unique<LIVRO>(
      ehpostgres(onde) ? conectapostgres(onde) : conectasqlite(onde, criar), criar);
}
