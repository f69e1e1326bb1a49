#include <libpq-fe.h>

#include <cstdlib>

#include "ledger/conexao.h"

namespace {

// Where the ledger's tables are locked while its schema is laid out.
constexpr const char* TRAVA = "SELECT pg_advisory_xact_lock(7366787)";

class POSTGRES : public CONEXAO {
 public:
  explicit POSTGRES(const std::string& url) {
    pg_ = PQconnectdb(url.c_str());
    if (!pg_ || PQstatus(pg_) != CONNECTION_OK) {
      const std::string e = pg_ ? PQerrorMessage(pg_) : "out of memory";
      PQfinish(pg_);
      pg_ = nullptr;
      throw ERROLIVRO("cannot reach the PostgreSQL ledger: " + apara(e));
    }
    nome_ = std::string("PostgreSQL ledger ") + PQdb(pg_) + " on " +
            (PQhost(pg_) && *PQhost(pg_) ? PQhost(pg_) : "the local socket");
    consulta("SET client_min_messages = warning");
  }
  ~POSTGRES() override { PQfinish(pg_); }

  LINHAS executa(const std::string& sql, const std::vector<std::string>& ps) override {
    std::vector<const char*> v;
    for (const std::string& p : ps) v.push_back(p.c_str());
    PGresult* r = PQexecParams(pg_, sql.c_str(), static_cast<int>(v.size()), nullptr, v.data(),
                               nullptr, nullptr, 0);
    struct LIMPA {
      PGresult* r;
      ~LIMPA() { PQclear(r); }
    } limpa{r};
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
      throw ERROLIVRO(nome_ + ": " + apara(PQresultErrorMessage(r)));
    alteradas_ = std::atol(PQcmdTuples(r));
    LINHAS linhas;
    for (int i = 0; i < PQntuples(r); i++) {
      std::vector<std::string> l;
      for (int c = 0; c < PQnfields(r); c++) l.push_back(PQgetvalue(r, i, c));
      linhas.push_back(std::move(l));
    }
    return linhas;
  }

  long alteradas() override { return alteradas_; }
  void exclusiva() override {
    consulta("BEGIN");
    consulta(TRAVA);
  }
  bool temtabela(const std::string& nome) override {
    return !consulta("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() AND "
                     "tablename = $1",
                     {nome})
                .empty();
  }
  // A database may be shared with other programs: a ledger is laid out beside their tables.
  bool vazia() override { return true; }
  std::string nome() const override { return nome_; }

 private:
  static std::string apara(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }
  PGconn* pg_ = nullptr;
  std::string nome_;
  long alteradas_ = 0;
};

}  // namespace

std::unique_ptr<CONEXAO> conectapostgres(const std::string& url) {
  return std::make_unique<POSTGRES>(url);
}
