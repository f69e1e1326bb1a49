// The ledger of issued copies: which document, which serial, to whom, when, in which file; and,
// on request, each read of a scan. Kept in SQLite (a file, by default) or PostgreSQL (shared by
// many machines), with one schema, versioned in the table morvia_ledger:
//
//   morvia_ledger    (key TEXT PRIMARY KEY, value TEXT)      -- 'schema' = '1'
//   morvia_documents (id TEXT PRIMARY KEY,                   -- sha256/dpi/layout
//                     sha256 TEXT, name TEXT, pages INTEGER, dpi INTEGER,
//                     layout TEXT,                           -- "seed 7", or "key " + fingerprint
//                     registered TEXT)                       -- UTC, ISO 8601
//   morvia_copies    (serial BIGINT PRIMARY KEY, document TEXT REFERENCES morvia_documents,
//                     recipient TEXT, columns TEXT,          -- the row's other columns, JSON
//                     issued TEXT, file TEXT, file_sha256 TEXT, pages_marked INTEGER,
//                     status TEXT)                           -- 'pending', then 'issued'
//   morvia_reads     (scan_sha256 TEXT, file TEXT, page INTEGER, time TEXT, verdict TEXT,
//                     serial BIGINT)                         -- verify --record
//
// A copy is recorded pending before its file is written and issued once the file is in place,
// so a crash leaves a pending row (ledger check lists them), never an issued copy without its
// record; a serial is taken by inserting it, so two runs at once never share one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ledger/conexao.h"
#include "ledger/destinatarios.h"

constexpr int VERSAOLIVRO = 1;

struct DOCUMENTOLIVRO {
  std::string sha256, nome, leiaute;
  int paginas = 0, dpi = 200;
  std::string id() const;
};

// A copy is recorded pending before its file is written, and issued once the file is in place.
enum class ESTADOCOPIA { PENDENTE, EMITIDA };

// "pending" or "issued", as the ledger stores and shows it.
const char* nomedoestado(ESTADOCOPIA e);

struct COPIALIVRO {
  uint64_t serial = 0;
  std::string documento, nomedocumento, sha256documento;
  std::string destinatario, colunas;  // colunas: a JSON object
  std::string emitida, arquivo, sha256arquivo;
  ESTADOCOPIA estado = ESTADOCOPIA::PENDENTE;
  int paginas = 0;
};

// What looking a verified payload up in a ledger gave: whether it was looked up, and the copy it
// names when the ledger holds it.
struct CONSULTA {
  bool feita = false;
  bool achada = false;
  COPIALIVRO copia;
};

struct LEITURALIVRO {
  std::string sha256scan, arquivo, veredito;
  int pagina = 0;
  uint64_t serial = 0;  // 0 when the page gave none
};

class LIVRO {
 public:
  // Opens the ledger, laying out its schema when new and criar; refuses a database that is not
  // a ledger, or one of a newer schema.
  LIVRO(std::unique_ptr<CONEXAO> c, bool criar);
  // Registers the document (once) and returns its id.
  std::string documento(const DOCUMENTOLIVRO& d);
  // A new serial drawn at random, unique in the ledger, recorded pending for d with the file
  // its copy will be written to, nomede(serial).
  uint64_t reserva(const std::string& documento, const DESTINATARIO& d,
                   const std::function<std::string(uint64_t)>& nomede);
  // The copy in place as arquivo: recorded issued.
  void emite(uint64_t serial, const std::string& arquivo, const std::string& sha256arquivo,
             int paginas);
  // Forgets a pending copy whose file was not written.
  void descarta(uint64_t serial);
  bool busca(uint64_t serial, COPIALIVRO& c);
  std::vector<COPIALIVRO> copias(bool sopendentes = false);
  void registra(const LEITURALIVRO& l);
  std::string nome() const { return c_->nome(); }

 private:
  std::unique_ptr<CONEXAO> c_;
};

// The copy as one JSON object: serial, status, recipient, columns, document, document_sha256,
// issued, file; and, when inteira, file_sha256 and pages_marked. Columns that are not a JSON
// object of strings (a ledger edited by hand) are null: never copied into the line as they are.
std::string jsondacopia(const COPIALIVRO& c, bool inteira);

// The copy's columns written anew from what they parse to: a JSON object of strings, or ""
// when the ledger's text is not one.
std::string jsondascolunas(const COPIALIVRO& c);

// Whether onde names a PostgreSQL server: a postgresql:// (or postgres://) URI, or libpq's
// keyword form ("dbname=ledger host=db1 ..."), whose first word is a keyword and an equals sign.
bool ehpostgres(const std::string& onde);

// The ledger at onde: a PostgreSQL server (ehpostgres), or a SQLite file.
std::unique_ptr<LIVRO> abrelivro(const std::string& onde, bool criar);
