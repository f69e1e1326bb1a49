// morvia-doc serve: the web front end (web/servidor.h) for the people who issue copies and
// trace leaks, and its accounts (--add-user, --remove-user), kept in the ledger.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "commands/comandos.h"
#include "commands/opcoes.h"
#include "ledger/livro.h"
#include "text/visivel.h"
#include "web/contas.h"
#include "web/servidor.h"

namespace {

// "ADDR:PORT", "[v6]:PORT" or ":PORT" into the configuration.
void lelisten(const std::string& v, CONFIGSERVIDOR& c) {
  // The last colon splits address from port, so "[::1]:8470" gives "[::1]" and "8470", and ":8470"
  // gives an empty address.
  const size_t d = v.rfind(':');
  if (d == std::string::npos)
    throw ERROUSO{"--listen takes ADDR:PORT, as 127.0.0.1:8470 or [::1]:8470, not '" + visivel(v) + "'"};
  std::string a = v.substr(0, d);
  // A bracketed IPv6 address loses its brackets: "[::1]" becomes "::1".
  if (a.size() >= 2 && a.front() == '[' && a.back() == ']') a = a.substr(1, a.size() - 2);
  // With an empty address, as in ":8470", the configuration keeps the address it already had.
  if (!a.empty()) c.endereco = a;
  // inteiro refuses a port outside 0 to 65535, naming "--listen's port" in its message.
  c.porta = static_cast<int>(inteiro("--listen's port", v.substr(d + 1), 0, 65535));
}

// --add-user or --remove-user on the ledger: the password from standard input's first line.
STATUS contas(const ARGUMENTOS& a, const std::string& onde) {
  std::unique_ptr<LIVRO> livro = abrelivro(onde, true);
  CONTAS cs(*livro);
  if (a.tem("--remove-user")) {
    const std::string nome = a.opcoes.at("--remove-user");
    if (!cs.remove(nome))
      throw ERROARQUIVO{livro->nome() + ": no user '" + visivel(nome) + "' to remove"};
    std::printf("removed user %s from %s\n", visivel(nome).c_str(), visivel(livro->nome()).c_str());
    return STATUS::SUCESSO;
  }
  const std::string nome = a.opcoes.at("--add-user");
  // A name that visivel would change is refused, so names are stored and printed exactly as given.
  if (nome.empty() || nome.size() > 100 || visivel(nome) != nome)
    throw ERROUSO{"--add-user: a name of 1 to 100 printable characters"};
  // The prompt goes to standard error and only on a terminal, so a password piped in produces no
  // prompt and standard output keeps only the result line.
  if (isatty(STDIN_FILENO)) std::fprintf(stderr, "Password for %s (one line): ", nome.c_str());
  std::string senha;
  std::getline(std::cin, senha);
  // A CRLF line ending is trimmed, so "secret12\r" is stored as "secret12"; an empty standard
  // input leaves the password empty and the length check refuses it.
  if (!senha.empty() && senha.back() == '\r') senha.pop_back();
  if (senha.size() < 8)
    throw ERROUSO{"--add-user: give a password of at least 8 characters on standard input's first line"};
  // adiciona returns false for a name already present, and the message tells the user to remove it
  // first.
  if (!cs.adiciona(nome, senha))
    throw ERROARQUIVO{livro->nome() + ": user '" + visivel(nome) + "' exists already: remove it "
                      "first with --remove-user to give a new password"};
  std::printf("added user %s to %s\n", visivel(nome).c_str(), visivel(livro->nome()).c_str());
  return STATUS::SUCESSO;
}

}  // namespace

STATUS servir(int argc, char** argv) {
  const ARGUMENTOS a = separa(argc, argv);
  if (!a.posicionais.empty()) throw ERROUSO{"serve takes no file names: give --ledger L"};
  if (!a.tem("--ledger"))
    throw ERROUSO{"give the ledger with --ledger L or MORVIA_LEDGER (a SQLite file or postgresql://...)"};
  if (a.tem("--add-user") && a.tem("--remove-user")) throw ERROUSO{"give --add-user or --remove-user, not both"};
  try {
    // The account commands return here, before any server setting such as --listen or --key is
    // read.
    if (a.tem("--add-user") || a.tem("--remove-user")) return contas(a, a.opcoes.at("--ledger"));
    CONFIGSERVIDOR c;
    c.livro = a.opcoes.at("--ledger");
    if (a.tem("--key")) c.chave = a.opcoes.at("--key");
    if (a.tem("--listen")) lelisten(a.opcoes.at("--listen"), c);
    if (a.tem("--max-upload"))
      c.maximo = static_cast<size_t>(inteiro("--max-upload", a.opcoes.at("--max-upload"), 1, 4000)) << 20;
    c.cookiesseguros = a.tem("--secure-cookies");
    c.programa = "/proc/self/exe";
    char b[4096];
    // readlink does not add a terminating NUL, so only its returned length is copied; on failure
    // the configuration keeps the literal "/proc/self/exe".
    const ssize_t n = readlink("/proc/self/exe", b, sizeof b - 1);
    if (n > 0) c.programa.assign(b, static_cast<size_t>(n));
    return servir(c) == 0 ? STATUS::SUCESSO : STATUS::FALHA;
  } catch (const ERROLIVRO& e) {
    throw ERROARQUIVO{e.what()};
  }
}
