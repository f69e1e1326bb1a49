#include <libpq-fe.h>

#include <cstdlib>
#include <set>

#include "ledger/conexao.h"
#include "text/visivel.h"

namespace {

// Where the ledger's tables are locked while its schema is laid out.
constexpr const char* TRAVA = "SELECT pg_advisory_xact_lock(7366787)";

// Seconds to wait for a server that does not answer, unless the string sets its own.
constexpr const char* ESPERA = "10";

std::string apara(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// libpq's message on one line, with every secret of the connection string put out of sight
// and what is left shown escaped.
std::string semsegredos(std::string s, const std::vector<std::string>& segredos) {
  s = apara(s);
  for (size_t i; (i = s.find('\n')) != std::string::npos;)
    s.replace(i, s.find_first_not_of(" \t", i + 1) - i, "; ");
  for (const std::string& x : segredos)
    if (!x.empty())
      for (size_t i; (i = s.find(x)) != std::string::npos;) s.replace(i, x.size(), "***");
  return visivel(s);
}

// libpq's keywords, which its messages may quote without revealing anything.
std::set<std::string> palavraschave() {
  std::set<std::string> r;
  PQconninfoOption* o = PQconndefaults();
  for (PQconninfoOption* x = o; x && x->keyword; x++) r.insert(x->keyword);
  PQconninfoFree(o);
  return r;
}

// A message on a string libpq could not parse: whatever it quotes from the string (which may be
// a piece of the password) replaced by "...", unless it is one of its keywords.
std::string semcitacoes(const std::string& s) {
  const std::set<std::string> chaves = palavraschave();
  std::string r;
  for (size_t i = 0; i < s.size();) {
    const size_t a = s.find('"', i);
    const size_t b = a == std::string::npos ? a : s.find('"', a + 1);
    if (b == std::string::npos) {
      r.append(s, i, std::string::npos);
      break;
    }
    const std::string dentro = s.substr(a + 1, b - a - 1);
    r.append(s, i, a - i);
    r += "\"" + (dentro.size() <= 1 || chaves.count(dentro) ? dentro : std::string("...")) + "\"";
    i = b + 1;
  }
  return r;
}

// The password as written in a URI (percent-encoded, between "user:" and "@", or as the
// password parameter), which libpq may quote back as it was written.
std::vector<std::string> senhasescritas(const std::string& url) {
  std::vector<std::string> r;
  const size_t esquema = url.find("://");
  if (esquema != std::string::npos) {
    const size_t fim = url.find_first_of("/?", esquema + 3);
    const size_t arroba = url.rfind('@', fim == std::string::npos ? std::string::npos : fim);
    if (arroba != std::string::npos && arroba > esquema) {
      const size_t dois = url.find(':', esquema + 3);
      if (dois != std::string::npos && dois < arroba) r.push_back(url.substr(dois + 1, arroba - dois - 1));
    }
  }
  for (size_t i = 0; (i = url.find("password", i)) != std::string::npos; i += 8) {
    size_t j = url.find_first_not_of(" \t", i + 8);
    if (j == std::string::npos || url[j] != '=') continue;
    j = url.find_first_not_of(" \t", j + 1);
    if (j == std::string::npos) break;
    const bool aspas = url[j] == '\'';
    const size_t fim = aspas ? url.find('\'', j + 1) : url.find_first_of(" \t&", j);
    r.push_back(url.substr(j + aspas, fim == std::string::npos ? std::string::npos : fim - j - aspas));
  }
  return r;
}

class POSTGRES : public CONEXAO {
 public:
  explicit POSTGRES(const std::string& url) {
    segredos_ = senhasescritas(url);
    char* erro = nullptr;
    PQconninfoOption* opcoes = PQconninfoParse(url.c_str(), &erro);
    if (!opcoes) {
      const std::string e = erro ? erro : "out of memory";
      PQfreemem(erro);
      throw ERROLIVRO("cannot reach the PostgreSQL ledger: its connection string is malformed (" +
                      semsegredos(semcitacoes(e), segredos_) +
                      "): write it as postgresql://USER@HOST/DATABASE or as dbname=DATABASE "
                      "host=HOST ...");
    }
    bool comespera = false;
    for (PQconninfoOption* o = opcoes; o->keyword; o++) {
      const std::string k = o->keyword;
      if (k == "password" && o->val && *o->val) segredos_.insert(segredos_.begin(), o->val);
      if (k == "connect_timeout" && o->val && *o->val) comespera = true;
    }
    PQconninfoFree(opcoes);
    // The string last, so that what it sets wins over the wait given here.
    const char* chaves[] = {"connect_timeout", "dbname", nullptr};
    const char* valores[] = {comespera ? "" : ESPERA, url.c_str(), nullptr};
    pg_ = PQconnectdbParams(comespera ? chaves + 1 : chaves, comespera ? valores + 1 : valores, 1);
    if (!pg_ || PQstatus(pg_) != CONNECTION_OK) {
      const std::string e = pg_ ? PQerrorMessage(pg_) : "out of memory";
      PQfinish(pg_);
      pg_ = nullptr;
      throw ERROLIVRO("cannot reach the PostgreSQL ledger: " + semsegredos(e, segredos_));
    }
    nome_ = visivel(std::string("PostgreSQL ledger ") + PQdb(pg_) + " on " +
                    (PQhost(pg_) && *PQhost(pg_) ? PQhost(pg_) : "the local socket"));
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
      throw ERROLIVRO(nome_ + ": " + semsegredos(PQresultErrorMessage(r), segredos_));
    alteradas_ = std::atol(PQcmdTuples(r));
    auto nomes = std::make_shared<std::vector<std::string>>();
    for (int c = 0; c < PQnfields(r); c++) nomes->push_back(PQfname(r, c));
    LINHAS linhas;
    for (int i = 0; i < PQntuples(r); i++) {
      std::vector<std::string> l;
      for (int c = 0; c < PQnfields(r); c++) l.push_back(PQgetvalue(r, i, c));
      linhas.emplace_back(nomes, std::move(l));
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
  bool reivindica(uint64_t serial, bool esperar) override {
    // Held by the session, whatever becomes of its transactions; keyed apart from TRAVA's.
    const std::string chave = "(7366788, ($1::bigint - 2147483648)::int)";
    if (esperar) {
      consulta("SELECT pg_advisory_lock" + chave, {std::to_string(serial)});
      return true;
    }
    const LINHAS l = consulta("SELECT pg_try_advisory_lock" + chave + "::text AS ok",
                              {std::to_string(serial)});
    return !l.empty() && l[0].coluna("ok") == "true";
  }

 private:
  PGconn* pg_ = nullptr;
  std::string nome_;
  std::vector<std::string> segredos_;  // the password, as parsed and as written
  long alteradas_ = 0;
};

}  // namespace

std::unique_ptr<CONEXAO> conectapostgres(const std::string& url) {
  return std::make_unique<POSTGRES>(url);
}
