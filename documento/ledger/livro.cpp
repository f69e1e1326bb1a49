#include "ledger/livro.h"

#include <sodium.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "text/json.h"
#include "text/relogio.h"
#include "text/visivel.h"

namespace {

// Schema 1; a new ledger is then brought to 2 as an old one is.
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

// Schema 1 to 2: added, never taken away, so that a copy issued before stays as it was.
const char* const PARA2[] = {
    "ALTER TABLE morvia_documents ADD COLUMN seed INTEGER",
    "ALTER TABLE morvia_documents ADD COLUMN proof TEXT",
    "UPDATE morvia_documents SET proof = 'none', seed = CAST(substr(layout, 6) AS INTEGER) WHERE "
    "layout LIKE 'seed %'",
    "CREATE TABLE morvia_pages (document TEXT NOT NULL REFERENCES morvia_documents (id), page "
    "INTEGER NOT NULL, look TEXT NOT NULL, PRIMARY KEY (document, page))",
    "ALTER TABLE morvia_copies ADD COLUMN file_id TEXT",
    "ALTER TABLE morvia_reads ADD COLUMN attribution TEXT",
    "ALTER TABLE morvia_reads ADD COLUMN scan_size BIGINT",
    "CREATE TABLE morvia_reports (sha256 TEXT NOT NULL, file TEXT NOT NULL, time TEXT NOT NULL)",
    // The web front end (web/contas.h): its accounts, their sessions, and what each did.
    "CREATE TABLE morvia_users (name TEXT PRIMARY KEY, hash TEXT NOT NULL, created TEXT NOT NULL)",
    "CREATE TABLE morvia_sessions (token TEXT PRIMARY KEY, name TEXT NOT NULL, form TEXT NOT "
    "NULL, expires BIGINT NOT NULL)",
    "CREATE TABLE morvia_actions (time TEXT NOT NULL, name TEXT NOT NULL, action TEXT NOT NULL, "
    "detail TEXT NOT NULL)",
    "UPDATE morvia_ledger SET value = '2' WHERE key = 'schema'",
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

COPIALIVRO copiada(const std::vector<std::string>& l) {
  COPIALIVRO c;
  c.serial = numerodolivro<unsigned long long>(l[0], "serial", std::stoull);
  c.documento = l[1];
  c.nomedocumento = l[2];
  c.sha256documento = l[3];
  c.destinatario = l[4];
  c.colunas = l[5];
  c.emitida = l[6];
  c.arquivo = l[7];
  c.sha256arquivo = l[8];
  if (l[9] == nomedoestado(ESTADOCOPIA::EMITIDA))
    c.estado = ESTADOCOPIA::EMITIDA;
  else if (l[9] == nomedoestado(ESTADOCOPIA::PENDENTE))
    c.estado = ESTADOCOPIA::PENDENTE;
  else
    throw ERROLIVRO("copy " + l[0] + " has an unknown status in the ledger: '" + visivel(l[9]) +
                    "'");
  c.paginas = numerodolivro<int>(l[10], "page count", std::stoi);
  c.leiaute = l[11];
  c.prova = l[12];
  c.semente = l[13].empty() ? 0 : numerodolivro<int>(l[13], "seed", std::stoi);
  c.dpi = numerodolivro<int>(l[14], "profile", std::stoi);
  c.idarquivo = l[15];
  return c;
}

}  // namespace

const char* codigodaatribuicao(ATRIBUICAO a) {
  switch (a) {
    case ATRIBUICAO::ATRIBUIDA: return "attributed";
    case ATRIBUICAO::SEMCHAVE: return "unkeyed";
    case ATRIBUICAO::NAOEMITIDA: return "not_issued";
    case ATRIBUICAO::OUTRACHAVE: return "other_key";
    case ATRIBUICAO::PAGINAALHEIA: return "foreign_page";
    case ATRIBUICAO::NAOCONFERIDA: return "page_not_compared";
    default: return "";
  }
}

const char* codigodoarquivo(ARQUIVODACOPIA a) {
  return a == ARQUIVODACOPIA::IGUAL ? "same_bytes" : a == ARQUIVODACOPIA::ALTERADO ? "document_id" : "";
}

std::string DOCUMENTOLIVRO::id() const {
  return sha256 + "/" + std::to_string(dpi) + "/" + leiaute;
}

const char* nomedoestado(ESTADOCOPIA e) { return e == ESTADOCOPIA::EMITIDA ? "issued" : "pending"; }

LIVRO::LIVRO(std::unique_ptr<CONEXAO> c, bool criar) : c_(std::move(c)) {
  c_->exclusiva();
  try {
    if (!c_->temtabela("morvia_ledger")) {
      if (!criar) throw ERROLIVRO(c_->nome() + ": no ledger there");
      if (!c_->vazia()) throw ERROLIVRO(c_->nome() + ": not a ledger (it holds other tables)");
      for (const char* s : ESQUEMA) c_->consulta(s);
    }
    const LINHAS v = c_->consulta("SELECT value FROM morvia_ledger WHERE key = 'schema'");
    if (v.empty()) throw ERROLIVRO(c_->nome() + ": not a ledger (no schema version)");
    int versao = std::atoi(v[0][0].c_str());
    if (versao == 1) {
      for (const char* s : PARA2) c_->consulta(s);
      versao = 2;
    }
    if (versao > VERSAOLIVRO)
      throw ERROLIVRO(c_->nome() + ": a ledger of schema " + v[0][0] + ", newer than this " +
                      "morvia-doc reads (" + std::to_string(VERSAOLIVRO) + "): use a newer one");
    if (versao < 1) throw ERROLIVRO(c_->nome() + ": not a ledger (schema " + v[0][0] + ")");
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
    x.sha256scan = l[0];
    x.arquivo = l[1];
    x.pagina = numerodolivro<int>(l[2], "page", std::stoi);
    x.quando = l[3];
    x.veredito = l[4];
    x.serial = l[5].empty() ? 0 : numerodolivro<unsigned long long>(l[5], "serial", std::stoull);
    x.atribuicao = l[6];
    x.tamanho = l[7].empty() ? -1 : numerodolivro<long long>(l[7], "size", std::stoll);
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
    const int k = numerodolivro<int>(l[0], "page", std::stoi);
    if (k < 1 || k > 100000) continue;
    if (static_cast<int>(r.size()) < k) r.resize(k);
    r[k - 1] = l[1];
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
      "SELECT layout, MIN(registered), MIN(seed), MIN(proof), MIN(dpi) FROM morvia_documents "
      "GROUP BY layout ORDER BY MIN(registered)");
  std::vector<DOCUMENTOLIVRO> r;
  for (const auto& l : ls) {
    DOCUMENTOLIVRO d;
    d.leiaute = l[0];
    d.semente = l[2].empty() ? 0 : numerodolivro<int>(l[2], "seed", std::stoi);
    d.prova = l[3];
    d.dpi = numerodolivro<int>(l[4], "profile", std::stoi);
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
