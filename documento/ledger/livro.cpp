#include "ledger/livro.h"

#include <sodium.h>

#include <cctype>
#include <iterator>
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
};

const char COPIA[] =
    "SELECT c.serial, c.document, d.name, d.sha256, c.recipient, c.columns, c.issued, c.file, "
    "c.file_sha256, c.status, c.pages_marked, d.layout, d.proof, d.seed, d.dpi, c.file_id FROM "
    "morvia_copies c JOIN morvia_documents d ON d.id = c.document";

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
  c.dpi = numerodolivro<int>(l.coluna("dpi"), "profile", std::stoi);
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
  try {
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
    }
    if (versao > VERSAOLIVRO)
      throw ERROLIVRO(c_->nome() + ": a ledger of schema " + escrita + ", newer than this " +
                      "morvia-doc reads (" + std::to_string(VERSAOLIVRO) + "): use a newer one");
    if (versao < 1) throw ERROLIVRO(c_->nome() + ": not a ledger (schema " + escrita + ")");
    c_->confirma();
  } catch (...) {
    try {
      c_->desfaz();
    } catch (const ERROLIVRO&) {
    }
    throw;
  }
}

std::string LIVRO::documento(const DOCUMENTOLIVRO& d) {
  c_->consulta(
      "INSERT INTO morvia_documents (id, sha256, name, pages, dpi, layout, registered, seed, proof) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (id) DO NOTHING",
      {d.id(), d.sha256, d.nome, std::to_string(d.paginas), std::to_string(d.dpi), d.leiaute,
       agorautc(), std::to_string(d.semente), d.prova});
  return d.id();
}

uint64_t LIVRO::reserva(const std::string& documento, const DESTINATARIO& d,
                        const std::function<std::string(uint64_t)>& nomede) {
  OBJETOJSON colunas;
  for (const auto& [k, v] : d.colunas) colunas.texto(k.c_str(), v);
  for (int tentativa = 0; tentativa < 1000; tentativa++) {
    // 1 .. 2^32 - 1: four bytes at most in the frame, leaving the most room for correction.
    const uint64_t serial = 1 + static_cast<uint64_t>(randombytes_uniform(UINT32_MAX));
    c_->consulta(
        "INSERT INTO morvia_copies (serial, document, recipient, columns, issued, file, "
        "file_sha256, pages_marked, status) VALUES ($1, $2, $3, $4, $5, $6, '', 0, 'pending') "
        "ON CONFLICT (serial) DO NOTHING",
        {std::to_string(serial), documento, d.nome, colunas.linha(), agorautc(), nomede(serial)});
    if (c_->alteradas() == 1) return serial;
  }
  throw ERROLIVRO(c_->nome() + ": no free serial found");
}

void LIVRO::emite(uint64_t serial, const std::string& arquivo, const std::string& sha256arquivo,
                  int paginas) {
  c_->consulta(
      "UPDATE morvia_copies SET status = 'issued', file = $2, file_sha256 = $3, pages_marked = $4, "
      "issued = $5 WHERE serial = $1 AND status = 'pending'",
      {std::to_string(serial), arquivo, sha256arquivo, std::to_string(paginas), agorautc()});
  if (c_->alteradas() != 1)
    throw ERROLIVRO(c_->nome() + ": copy " + std::to_string(serial) + " was not pending");
}

void LIVRO::descarta(uint64_t serial) {
  c_->consulta("DELETE FROM morvia_copies WHERE serial = $1 AND status = 'pending'",
               {std::to_string(serial)});
}

bool LIVRO::busca(uint64_t serial, COPIALIVRO& c) {
  const LINHAS l = c_->consulta(std::string(COPIA) + " WHERE c.serial = $1", {std::to_string(serial)});
  if (l.empty()) return false;
  c = copiada(l[0]);
  return true;
}

std::vector<COPIALIVRO> LIVRO::copias(bool sopendentes) {
  const LINHAS ls = c_->consulta(std::string(COPIA) +
                                 (sopendentes ? " WHERE c.status = 'pending'" : "") +
                                 " ORDER BY c.issued, c.serial");
  std::vector<COPIALIVRO> cs;
  for (const auto& l : ls) cs.push_back(copiada(l));
  return cs;
}

void LIVRO::registra(const LEITURALIVRO& l) {
  c_->consulta(
      "INSERT INTO morvia_reads (scan_sha256, file, page, time, verdict, serial, attribution, "
      "scan_size) VALUES ($1, $2, $3, $4, $5, CAST(NULLIF($6, '0') AS BIGINT), $7, "
      "CAST(NULLIF($8, '-1') AS BIGINT))",
      {l.sha256scan, l.arquivo, std::to_string(l.pagina), agorautc(), l.veredito,
       std::to_string(l.serial), l.atribuicao, std::to_string(l.tamanho)});
}

std::vector<LEITURALIVRO> LIVRO::leituras(uint64_t serial) {
  const std::string onde = serial ? " WHERE serial = $1" : "";
  const LINHAS ls = c_->consulta(
      "SELECT scan_sha256, file, page, time, verdict, serial, attribution, scan_size FROM "
      "morvia_reads" + onde + " ORDER BY time",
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
  c_->consulta(
      "INSERT INTO morvia_pages (document, page, look) VALUES ($1, $2, $3) ON CONFLICT "
      "(document, page) DO NOTHING",
      {documento, std::to_string(pagina), feicao});
}

std::vector<std::string> LIVRO::feicoes(const std::string& documento) {
  const LINHAS ls = c_->consulta(
      "SELECT page, look FROM morvia_pages WHERE document = $1 ORDER BY page", {documento});
  std::vector<std::string> r;
  for (const auto& l : ls) {
    const int k = numerodolivro<int>(l.coluna("page"), "page", std::stoi);
    if (k < 1 || k > 100000) continue;
    if (static_cast<int>(r.size()) < k) r.resize(k);
    r[k - 1] = l.coluna("look");
  }
  return r;
}

bool LIVRO::buscaarquivo(const std::string& sha256, const std::string& idarquivo, COPIALIVRO& c) {
  LINHAS l = c_->consulta(std::string(COPIA) + " WHERE c.file_sha256 = $1", {sha256});
  if (l.empty() && !idarquivo.empty())
    l = c_->consulta(std::string(COPIA) + " WHERE c.file_id = $1", {idarquivo});
  if (l.empty()) return false;
  c = copiada(l[0]);
  return true;
}

void LIVRO::poeidarquivo(uint64_t serial, const std::string& idarquivo) {
  c_->consulta("UPDATE morvia_copies SET file_id = $2 WHERE serial = $1",
               {std::to_string(serial), idarquivo});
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
