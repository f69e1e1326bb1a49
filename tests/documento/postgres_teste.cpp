/*
 * Starts one PostgreSQL cluster per test process, on the first request, and gives each caller a
 * new database on it. binarios picks the newest installed server; SERVIDOR makes a private
 * temporary folder, runs initdb and pg_ctl in it (through runuser as postgres when root) and
 * removes it at exit; bancopostgres creates each database through psql and says in porque why none
 * was made.
 */
#include "postgres_teste.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "apoio.h"

namespace {

// The newest installed server's bin folder, or "".
std::string binarios() {
  std::string melhor;
  DIR* d = opendir("/usr/lib/postgresql");
  if (!d) return "";
  while (dirent* e = readdir(d)) {
    const std::string b = std::string("/usr/lib/postgresql/") + e->d_name + "/bin";
    // The offset 20 skips "/usr/lib/postgresql/" in melhor, so atoi compares version numbers: "16"
    // beats "15".
    if (e->d_name[0] != '.' && access((b + "/initdb").c_str(), X_OK) == 0 &&
        (melhor.empty() || std::atoi(e->d_name) > std::atoi(melhor.c_str() + 20)))
      melhor = b;
  }
  closedir(d);
  return melhor;
}

class SERVIDOR {
 public:
  SERVIDOR() {
    bin_ = binarios();
    if (bin_.empty()) return;
    char modelo[] = "/tmp/morvia_pgXXXXXX";
    if (!mkdtemp(modelo)) return;
    pasta_ = modelo;
    // mkdtemp makes the folder 0700; 0755 lets other users enter it and reach the server's socket.
    chmod(pasta_.c_str(), 0755);
    if (geteuid() == 0) {
      const passwd* pw = getpwnam("postgres");
      if (!pw || chown(pasta_.c_str(), pw->pw_uid, pw->pw_gid) != 0) return;
      como_ = "runuser -u postgres -- ";
    }
    const std::string dados = pasta_ + "/dados";
    // Trust authentication for the user morvia; -E UTF8 fixes the encoding.
    if (roda(bin_ + "/initdb -D " + dados + " -A trust -U morvia --no-sync -E UTF8") != 0) return;
    // The socket lives only in pasta_, no TCP listener is opened, and -F turns off fsync.
    if (roda(bin_ + "/pg_ctl -D " + dados + " -l " + pasta_ + "/log -w -o \"-k " + pasta_ +
             " -c listen_addresses='' -F\" start") != 0)
      return;
    ok_ = true;
  }
  ~SERVIDOR() {
    // A test's child process that exits through exit() (as the library's fatal reports do)
    // runs this too: only the process that started the server stops it.
    if (getpid() != dono_) return;
    if (ok_) roda(bin_ + "/pg_ctl -D " + pasta_ + "/dados -m immediate -w stop");
    if (!pasta_.empty()) std::system(("rm -rf '" + pasta_ + "'").c_str());
  }
  bool ok() const { return ok_; }
  bool instalado() const { return !bin_.empty(); }
  std::string uri(const std::string& banco) const {
    return "postgresql:///" + banco + "?host=" + pasta_ + "&user=morvia";
  }
  int roda(const std::string& cmd) const {
    // Output is discarded; the result is system's status, nonzero when the command fails.
    return std::system((como_ + cmd + " >/dev/null 2>&1").c_str());
  }
  std::string psql(const std::string& sql) const {
    return bin_.empty() ? "" : bin_ + "/psql -X -q -h " + pasta_ + " -U morvia -d postgres -c \"" + sql + "\"";
  }

 private:
  std::string bin_, pasta_, como_;
  pid_t dono_ = getpid();
  bool ok_ = false;
};

}  // namespace

std::string bancopostgres(std::string& porque) {
  // Static, so the server starts on the first call and stops when the program exits.
  static SERVIDOR servidor;
  static int n = 0;
  if (!servidor.instalado()) {
    porque = "PostgreSQL absent: install the Debian package postgresql (make test installs it)";
    return "";
  }
  if (!servidor.ok()) {
    porque = "the tests' PostgreSQL server did not start";
    return "";
  }
  // Names such as t4321_1, t4321_2 stay distinct across calls.
  const std::string banco = "t" + std::to_string(getpid()) + "_" + std::to_string(++n);
  if (std::system((servidor.psql("CREATE DATABASE " + banco) + " >/dev/null 2>&1").c_str()) != 0) {
    porque = "the tests' PostgreSQL server refused a new database";
    return "";
  }
  return servidor.uri(banco);
}
