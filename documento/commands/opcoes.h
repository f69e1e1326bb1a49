// Command-line options of morvia-doc: parsed strictly against a table, numbers whole and in range.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/erroarquivo.h"
#include "frame/autoria.h"
#include "frame/chave.h"
#include "frame/selo.h"

struct ARGUMENTOS {
  std::vector<std::string> posicionais;
  std::map<std::string, std::string> opcoes;  // "--dpi" -> "400"; a switch maps to ""
  bool tem(const char* o) const { return opcoes.count(o) != 0; }
};

// Thrown for a usage error; the message is one line, without the program's name.
struct ERROUSO {
  std::string msg;
};

// A file that cannot be used is thrown as ERROARQUIVO (files/erroarquivo.h).

// One option of a command: what the parser accepts and what the help says, from one row.
struct OPCAO {
  const char* nome;   // "--dpi"
  const char* valor;  // what it takes, as the help names it ("200|400"); nullptr for a switch
  const char* ajuda;  // one line
};

// A command as its help shows it: the usage lines, what it does, and its options.
struct COMANDODOC {
  const char* nome;
  const char* uso;     // "morvia-doc sign INPUT OUTPUT ...": one or more lines
  const char* resumo;  // a few lines on what it does
  std::vector<OPCAO> opcoes;
};

// Every command's row, in the order the help lists them.
const std::vector<COMANDODOC>& comandosdoc();

// The row of a command by name; nullptr for none.
const COMANDODOC* comandodoc(const std::string& nome);

// The help of one command (its usage, what it does, each of its options), and of the program.
std::string ajudadocomando(const COMANDODOC& c);
std::string ajudageral();

// Splits argv[2..] by the options of the command argv[1] in its table: those that take a value
// take the next argument (or --name=value), switches take none; anything else starting with
// "--" is refused.
ARGUMENTOS separa(int argc, char** argv);

// A whole decimal number in [minimo, maximo], or ERROUSO naming the option.
long inteiro(const std::string& opcao, const std::string& v, long minimo, long maximo);

// The profile's dpi from --dpi: 200 (default) or 400.
int dpidoperfil(const ARGUMENTOS& a);

// The seed from --seed: 1 .. 2^31 - 1, default SEMENTEPADRAO.
int sementede(const ARGUMENTOS& a);

// Pages from a list such as "1,3,5-7" (from 1), each at most n; returned from 0, in order.
std::vector<int> listadepaginas(const std::string& lista, int n);

// Who makes and who checks the marks (frame/autoria.h), from --key (--public-key too when
// publica) or else from --seed; the fingerprint is taken as the key is read, "" without --key.
AUTORIA autoriade(const ARGUMENTOS& a, bool publica);
// The same from a key file: one that makes marks (faz), or a public key.
AUTORIA autoriadoarquivo(const std::string& nome, bool faz);

// "morvia-doc 4.05": what --version prints and a report names itself by.
std::string nomeeversao();
