#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/gravacao.h"
#include "isolation/temporarios.h"
#include "ledger/conexao.h"

namespace {

class SQLITE : public CONEXAO {
 public:
  SQLITE(const std::string& arquivo, bool criar) : arquivo_(arquivo) {
    struct stat st;
    // A symbolic link is refused, not written through: the ledger is made and kept its owner's
    // alone (mode 0600) only where its name says.
    if (lstat(arquivo.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      throw ERROLIVRO(arquivo + ": the ledger is a symbolic link: give the file itself");
    if (stat(arquivo.c_str(), &st) != 0) {
      if (!criar) throw ERROLIVRO(arquivo + ": no ledger there (" + std::strerror(errno) + ")");
      // Created here, so that it is its owner's alone from the start: it holds people's names.
      const int fd = open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
      if (fd < 0 && errno != EEXIST)
        throw ERROLIVRO(arquivo + ": cannot create the ledger: " + std::strerror(errno));
      if (fd >= 0) close(fd);
      criado_ = fd >= 0;
      // Until its schema is committed, a run that ends (a signal, an error) takes the new
      // ledger and its journal away with it: a half-made ledger is no ledger.
      if (criado_) notatemporario(arquivo_), notatemporario(arquivo_ + "-journal");
    } else if (!S_ISREG(st.st_mode)) {
      throw ERROLIVRO(arquivo + ": not a ledger (not a file)");
    }
    try {
      if (sqlite3_open_v2(arquivo.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                          nullptr) != SQLITE_OK) {
        const std::string e = db_ ? sqlite3_errmsg(db_) : "out of memory";
        throw ERROLIVRO(arquivo + ": cannot open the ledger: " + e);
      }
      sqlite3_busy_timeout(db_, 60000);
      sqlite3_extended_result_codes(db_, 1);
      consulta("PRAGMA foreign_keys = ON");
    } catch (...) {
      solta();
      throw;
    }
  }
  ~SQLITE() override { solta(); }

  LINHAS executa(const std::string& sql, const std::vector<std::string>& ps) override {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) falha("");
    struct FECHA {
      sqlite3_stmt* s;
      ~FECHA() { sqlite3_finalize(s); }
    } fecha{st};
    for (size_t k = 0; k < ps.size(); k++) {
      const int i = sqlite3_bind_parameter_index(st, ("$" + std::to_string(k + 1)).c_str());
      if (i > 0 && sqlite3_bind_text(st, i, ps[k].c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK)
        falha("");
    }
    auto nomes = std::make_shared<std::vector<std::string>>();
    for (int c = 0; c < sqlite3_column_count(st); c++) {
      const char* n = sqlite3_column_name(st, c);
      nomes->push_back(n ? n : "");
    }
    LINHAS linhas;
    for (;;) {
      const int r = sqlite3_step(st);
      if (r == SQLITE_DONE && criado_ && sql == "COMMIT") guarda();
      if (r == SQLITE_DONE) break;
      if (r != SQLITE_ROW) falha("");
      std::vector<std::string> l;
      for (int c = 0; c < sqlite3_column_count(st); c++) {
        const unsigned char* t = sqlite3_column_text(st, c);
        l.push_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      linhas.emplace_back(nomes, std::move(l));
    }
    return linhas;
  }

  long alteradas() override { return sqlite3_changes(db_); }
  void exclusiva() override { consulta("BEGIN IMMEDIATE"); }
  bool temtabela(const std::string& nome) override {
    return !consulta("SELECT name FROM sqlite_master WHERE type = 'table' AND name = $1", {nome})
                .empty();
  }
  bool vazia() override { return consulta("SELECT name FROM sqlite_master").empty(); }
  std::string nome() const override { return arquivo_; }
  bool reivindica(uint64_t serial, bool esperar) override {
    if (reivindicacoes_ < 0)
      reivindicacoes_ = open((arquivo_ + ".claims").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (reivindicacoes_ < 0)
      throw ERROLIVRO(arquivo_ + ".claims: the copies' claims cannot be kept: " +
                      std::strerror(errno));
    // A lock of the open file, not of the process: two connections of one program exclude
    // each other too, and closing one lets go of its claims only.
    struct flock f = {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    f.l_start = static_cast<off_t>(serial);
    f.l_len = 1;
    while (fcntl(reivindicacoes_, esperar ? F_OFD_SETLKW : F_OFD_SETLK, &f) != 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EACCES) return false;
      throw ERROLIVRO(arquivo_ + ".claims: " + std::strerror(errno));
    }
    return true;
  }

 private:
  void solta() {
    sqlite3_close(db_);
    db_ = nullptr;
    if (reivindicacoes_ >= 0) close(reivindicacoes_);
    reivindicacoes_ = -1;
    // A ledger made here that never took its schema (a full disk) is not left behind empty.
    struct stat st;
    if (criado_ && stat(arquivo_.c_str(), &st) == 0 && st.st_size == 0) unlink(arquivo_.c_str());
    criado_ = false;
  }
  // The new ledger's first transaction (its schema) is committed: it is a ledger, kept.
  void guarda() {
    esquecetemporario(arquivo_);
    esquecetemporario(arquivo_ + "-journal");
  }
  [[noreturn]] void falha(const std::string&) {
    const int c = sqlite3_extended_errcode(db_);
    std::string e = sqlite3_errmsg(db_);
    if ((c & 0xff) == SQLITE_NOTADB) e = "not a ledger (not a SQLite database)";
    if ((c & 0xff) == SQLITE_FULL) e = DISCOCHEIO;
    throw ERROLIVRO(arquivo_ + ": " + e);
  }
  std::string arquivo_;
  sqlite3* db_ = nullptr;
  bool criado_ = false;  // the file was made by this connection
  int reivindicacoes_ = -1;  // the claims' file, once one is made
};

}  // namespace

std::unique_ptr<CONEXAO> conectasqlite(const std::string& arquivo, bool criar) {
  return std::make_unique<SQLITE>(arquivo, criar);
}
