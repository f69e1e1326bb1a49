// A connection to the database that holds a ledger: SQLite (a file) or PostgreSQL (a server).
// Statements are written once for both, with $1, $2 ... parameters passed as text; each side
// turns them into its own calls, and gives the rows back with their columns' names. Only the
// ledger's own files (ledger/) hold SQL: the rest of the program asks them. Every failure is
// thrown as ERROLIVRO with the database's reason.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct ERROLIVRO : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One row a statement gave, each value found by its column's name: the table's name for a
// column, the AS name for anything else (an aggregate's name differs between the engines).
class LINHALIVRO {
 public:
  LINHALIVRO(std::shared_ptr<const std::vector<std::string>> nomes,
             std::vector<std::string> valores)
      : nomes_(std::move(nomes)), valores_(std::move(valores)) {}
  // NULL reads as "". A name the statement does not give is the program's fault, thrown as
  // ERROLIVRO naming it.
  const std::string& coluna(const std::string& nome) const;
  // The values in the statement's order.
  const std::vector<std::string>& valores() const { return valores_; }

 private:
  std::shared_ptr<const std::vector<std::string>> nomes_;  // shared by a statement's rows
  std::vector<std::string> valores_;
};

using LINHAS = std::vector<LINHALIVRO>;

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
  // Claims the copy of this serial for as long as the connection lives (the run making it holds
  // it, and loses it when it ends, however it ends): false when another connection holds it;
  // with esperar, waits until that one lets it go. Runs on many machines share a PostgreSQL
  // ledger's claims (its advisory locks); a SQLite ledger's are locks on a file beside it, its
  // name and ".claims".
  virtual bool reivindica(uint64_t serial, bool esperar) = 0;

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
