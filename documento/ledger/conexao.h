// A connection to the database that holds a ledger: SQLite (a file) or PostgreSQL (a server).
// Statements are written once for both, with $1, $2 ... parameters passed as text; each side
// turns them into its own calls. Every failure is thrown as ERROLIVRO with the database's reason.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct ERROLIVRO : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using LINHAS = std::vector<std::vector<std::string>>;  // NULL reads as ""

class CONEXAO {
 public:
  virtual ~CONEXAO() = default;
  // Runs one statement; its rows.
  LINHAS consulta(const std::string& sql, const std::vector<std::string>& ps = {}) {
    return executa(sql, ps);
  }
  // Rows the last statement inserted, changed or deleted.
  virtual long alteradas() = 0;
  // A transaction that keeps other writers out until it ends (for laying out the schema).
  virtual void exclusiva() = 0;
  void confirma() { consulta("COMMIT"); }
  void desfaz() { consulta("ROLLBACK"); }
  // Whether the database has a table of that name.
  virtual bool temtabela(const std::string& nome) = 0;
  // Whether a ledger may be laid out in it: a SQLite file with no table at all; any PostgreSQL
  // database, whose tables may belong to others.
  virtual bool vazia() = 0;
  // How to name it in a message, without a password.
  virtual std::string nome() const = 0;

 protected:
  virtual LINHAS executa(const std::string& sql, const std::vector<std::string>& ps) = 0;
};

// A SQLite file; created (readable by its owner only) when criar and absent.
std::unique_ptr<CONEXAO> conectasqlite(const std::string& arquivo, bool criar);

// A PostgreSQL server, by a connection URI (postgresql://...) or keyword string
// ("dbname=ledger host=db1 user=issuer password=..."). A server that does not answer is given
// up after 10 seconds, unless the string sets connect_timeout. No message it throws holds the
// password, and what libpq says is shown escaped, on one line.
std::unique_ptr<CONEXAO> conectapostgres(const std::string& url);
