/*
 * Holds every command's help and option table, and parses argv by that same table, so a row in
 * COMANDOSDOC decides both what the help prints and what separa accepts. A row whose value name is
 * set takes a value, one without is a switch. The help is wrapped to 80 columns by dobra, and each
 * option line is laid out by linhadaopcao. The values that separa collects are then checked by
 * helpers: inteiro for bounded numbers, dpidoperfil, sementede and listadepaginas, and autoriade
 * and autoriadoarquivo, which turn a key file into an AUTORIA. Bad input is thrown as ERROUSO, and
 * a key file that cannot be read is thrown as ERROARQUIVO.
 */
#include "commands/opcoes.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>

#include "frame/chave.h"
#include "core/aborta.h"

namespace {

// clang-format off
const OPCAO OPDPI       = {"--dpi", "200|400", "document resolution: 200 (default, letter or A4 at 2200 pixels) or 400"};
// These shared rows are copied into the option vectors of several commands below, so a change to
// one of them shows in every command that lists it.
const OPCAO OPSEMENTE   = {"--seed", "N", "layout seed shared by sign, issue and verify (default 7)"};
const OPCAO OPPAGINAS   = {"--pages", "LIST", "pages to mark, from 1, as in 1,3,5-7 (default all)"};
const OPCAO OPCHAVE     = {"--key", "KEYFILE", "a key file: marks only its holder can make (a signing key needs --dpi 400)"};
const OPCAO OPPUBLICA   = {"--public-key", "KEYFILE.pub", "a public key file: checks signed marks, cannot make them"};
const OPCAO OPJSON      = {"--json", nullptr, "one JSON object per line (JSON Lines)"};

// The rows follow the order the general help lists them in. Lookups go by the exact string in
// argv[1], so each name here must match a name in main's command table. Options that mean
// something slightly different per command, such as --json, --seed and --dpi for verify, are
// written inline rather than shared.
const std::vector<COMANDODOC> COMANDOSDOC = {
    {"sign",
     "morvia-doc sign INPUT OUTPUT (--text T | --number N | --hex H | --bits F.vet)\n"
     "                [--dpi 200|400] [--seed N] [--pages LIST]\n"
     "                [--holes EGPOS,EGNEG,FUROPOS,FURONEG] [--key KEYFILE]\n"
     "                [--password P] [--json] [--force] [--allow-unmarked] [--rasterize]\n",
     "marks every page of INPUT (PDF, multi-page TIFF, or an image) with the payload and writes\n"
     "OUTPUT by its suffix. A PDF from a PDF is the input plus a layer of dots, everything else\n"
     "kept; .tif (multi-page G4), .png, .bmp, .pbm or --rasterize write 1-bit pages. A page is\n"
     "marked only if it reads back; nothing is written unless every selected page is marked.\n"
     "An INPUT of - is standard input; an OUTPUT of - writes a PDF to standard output (the page\n"
     "lines then go to standard error). OUTPUT is a new file or a regular file, never an input.\n",
     {{"--text", "T", "the payload: a text (UTF-8)"},
      {"--number", "N", "the payload: a whole number up to 2^64 - 1"},
      {"--hex", "H", "the payload: bytes in hex"},
      {"--bits", "F.vet", "the payload: plain bits from a .vet file, with no frame"},
      OPDPI, OPSEMENTE, OPPAGINAS,
      {"--holes", "EGPOS,EGNEG,FUROPOS,FURONEG", "how the holes are cut (as morvia's)"},
      OPCHAVE,
      {"--password", "P", "the password of an encrypted PDF (the output stays encrypted)"},
      {"--json", nullptr, "one JSON object per page (JSON Lines), then a summary object"},
      {"--force", nullptr,
       "marks a digitally signed PDF (its signature no longer holds); a page already marked is "
       "still marked only if the new mark reads back, which a different payload never does"},
      {"--allow-unmarked", nullptr, "copies pages that cannot be marked through unmarked, and says so"},
      {"--rasterize", nullptr, "writes every page as a 1-bit image instead of adding a layer"}}},
    {"verify",
     "morvia-doc verify SCAN... [--dpi 200|400] [--seed N] [--scan-dpi N] [--json]\n"
     "                [--no-conditioning] [--paper letter|a4]\n"
     "                [--key KEYFILE | --public-key KEYFILE.pub] [--ledger L [--record]]\n"
     "                [--report FILE.html] [--overlay DIR] [--together]\n",
     "reads the payload back from scans (PDF, TIFF, PNG, JPEG, PNM, TGA, BMP): one line per\n"
     "page, \"verified\" only when the payload's check passes after correction. A SCAN of - is\n"
     "standard input. The report and the overlays never replace an input or an existing\n"
     "overlay.\n",
     {{"--dpi", "200|400",
       "document resolution; without it 200 is tried and then 400, and a page found at 400 says so"},
      OPSEMENTE,
      {"--scan-dpi", "N", "resolution of the scans (overrides what their files record)"},
      {"--json", nullptr, "one JSON object per page (JSON Lines)"},
      {"--no-conditioning", nullptr,
       "reads each page only as scanned (by default a page not verified is read again conditioned)"},
      {"--paper", "letter|a4", "the sheet of a photographed page (default: told by its proportions)"},
      OPCHAVE, OPPUBLICA,
      {"--ledger", "L", "looks a verified serial up in the ledger, and names whose copy it is"},
      {"--record", nullptr, "adds each read (the scan's SHA-256, time, verdict) to the ledger"},
      {"--report", "FILE.html",
       "writes an HTML report: a section per page, its verdict and the page as read"},
      {"--overlay", "DIR", "writes the picture of each page's read as a PNG into the folder"},
      {"--together", nullptr,
       "reads the pages as one leak: pages not verified alone that carry the same copy pool "
       "their evidence, and each pool is reported after the pages, naming them"}}},
    {"issue",
     "morvia-doc issue DOCUMENT --to RECIPIENTS --out FOLDER [--ledger L]\n"
     "                [--key K | --no-key [--seed N]] [--dpi 200|400] [--pages LIST]\n"
     "                [--names TEMPLATE] [--name-column C] [--reissue] [--json]\n",
     "one marked copy of a PDF per recipient, each with its own random serial, recorded in the\n"
     "ledger L: a SQLite file (default: morvia-ledger.sqlite beside --key) or postgresql://...\n"
     "Copies are keyed: with --key K, or MORVIA_KEY naming a key file, or else the ledger's own\n"
     "key L.key beside a SQLite ledger, made with it (mode 0600) and reused.\n"
     "RECIPIENTS is a CSV whose header names its columns (one of them name, or --name-column),\n"
     "separated by commas, semicolons or tabs, or one name per line. FOLDER is made when its\n"
     "parent exists. A recipient the ledger holds a copy of this document for (the same name\n"
     "and other columns) is not issued another: a run can be repeated, or run in chunks at once.\n",
     {{"--to", "RECIPIENTS", "the people: a CSV with a header, or one name per line"},
      {"--out", "FOLDER", "the folder the copies go to (made when missing)"},
      {"--ledger", "L", "the ledger the copies are recorded in (a file or postgresql://...)"},
      {"--key", "K", "a key file: marks only its holder can make (a signing key needs --dpi 400)"},
      {"--no-key", nullptr,
       "unkeyed copies: anyone with this program could make such a mark, so a read of one "
       "names its copy but cannot attribute it"},
      OPDPI,
      {"--seed", "N", "with --no-key, the copies' layout seed (default 7); the ledger keeps it"},
      OPPAGINAS,
      {"--names", "TEMPLATE",
       "the copies' file names (default {stem}-{serial}-{name}.pdf): {serial}, {stem}, {name} "
       "and {COLUMN} for a CSV column; holds {serial} and ends in .pdf"},
      {"--name-column", "C", "the CSV column that names the person (default: name)"},
      {"--reissue", nullptr,
       "a new copy for every recipient, even one issued this document before"},
      {"--json", nullptr, "one JSON object per copy (JSON Lines)"}}},
    {"ledger",
     "morvia-doc ledger list|show SERIAL|reads [SERIAL]|export --csv|--json [--reads]|check\n"
     "                --ledger L [--json] [--seal] [--key K] [--search TEXT]\n",
     "what a ledger holds: list the copies, show one, list the reads that verify recorded (of\n"
     "one copy when SERIAL is given, in the order recorded), export the copies (or with --reads\n"
     "the reads), check for copies a crash left pending and for rows whose seal does not hold.\n"
     "Seals are checked with the ledger's key: L.key beside a SQLite ledger, or for a\n"
     "PostgreSQL one the key given with --key or named by MORVIA_KEY.\n",
     {{"--ledger", "L", "the ledger: a SQLite file or postgresql://..."},
      {"--csv", nullptr, "export: as CSV"},
      {"--json", nullptr, "export and reads: as JSON Lines"},
      {"--reads", nullptr, "export: the recorded reads instead of the copies"},
      {"--search", "TEXT",
       "list, reads and export: only the copies whose recipient, columns, serial, document or "
       "file hold TEXT (case and accents aside), and the reads of those or naming TEXT"},
      {"--seal", nullptr,
       "check: first seals the rows written before seals (those with none), never one whose "
       "seal fails"},
      {"--key", "K", "check: the ledger's key, for a PostgreSQL ledger (default MORVIA_KEY)"}}},
    {"serve",
     "morvia-doc serve --ledger L [--key K] [--listen ADDR:PORT] [--max-upload MB]\n"
     "                [--secure-cookies]\n"
     "morvia-doc serve --add-user NAME --ledger L      (password on standard input)\n"
     "morvia-doc serve --remove-user NAME --ledger L\n",
     "serves web pages to issue copies (/issue), read leaks (/read) and look through the ledger\n"
     "(/ledger) to the users it holds, until SIGTERM. The jobs run as this program's issue and\n"
     "verify; every sign-in, issue, read and export is recorded in the ledger by user.\n",
     {{"--ledger", "L", "the ledger: a SQLite file or postgresql://... (made when missing)"},
      {"--key", "K", "the key file the jobs use (default: the ledger's own, or MORVIA_KEY)"},
      {"--listen", "ADDR:PORT", "where to listen (default 127.0.0.1:8470; port 0 takes a free one)"},
      {"--max-upload", "MB", "the largest request, in MB (default 50); larger ones get 413"},
      {"--secure-cookies", nullptr,
       "marks cookies Secure (behind a TLS proxy; one on this machine that sends "
       "X-Forwarded-Proto: https gets them anyway)"},
      {"--add-user", "NAME", "adds an account; its password is standard input's first line"},
      {"--remove-user", "NAME", "removes an account and ends its sessions"}}},
    {"decode",
     "morvia-doc decode F.vet [--dpi 200|400] [--json] [--key K | --public-key K.pub]\n",
     "checks the bits that `morvia v2s` or `morvia v4s` wrote to a .vet file.\n",
     {OPDPI, OPJSON, OPCHAVE, OPPUBLICA}},
    {"capacity",
     "morvia-doc capacity [--dpi 200|400] [--key K | --public-key K.pub]\n",
     "says how many bytes fit on a page and how many errors are then corrected.\n",
     {OPDPI, OPCHAVE, OPPUBLICA}},
    {"keygen",
     "morvia-doc keygen [--public] KEYFILE\n",
     "writes a secret key (mode 0600); with --public, a signing key pair: KEYFILE (secret) and\n"
     "KEYFILE.pub (public). A key never overwrites a file.\n",
     {{"--public", nullptr, "writes a signing key pair instead of a secret key"}}},
};
// clang-format on

const char STATUSDESAIDA[] =
    "Exit status: 0 success (every page verified); 1 usage or file error, a file or page\n"
    "that could not be read (verdict \"error\"), or a page that could not be marked;\n"
    "2 some page not verified.\n";

// texto's words on lines of at most 80 columns, each after recuo blanks (the first line's
// already written, primeira columns long).
std::string dobra(const std::string& texto, size_t recuo, size_t primeira) {
  // coluna tracks the current output column, starting at primeira because the caller has already
  // written that many columns on the first line.
  std::string r, palavra;
  size_t coluna = primeira;
  // poe emits the pending word. An empty word is skipped, so runs of blanks collapse to one.
  const auto poe = [&] {
    if (palavra.empty()) return;
    // A word wraps only when another word already sits on the line. A single word longer than the
    // room left is written on its own line rather than split. For example, with recuo 22, coluna
    // 75 and a 6-letter word, 75+1+6=82 is over 80, so the word starts a new line at column 22 and
    // ends at 28.
    if (coluna > recuo && coluna + 1 + palavra.size() > 80) {
      r += "\n" + std::string(recuo, ' ');
      coluna = recuo;
    } else if (coluna > recuo) {
      r += ' ';
      coluna++;
    }
    r += palavra;
    coluna += palavra.size();
    palavra.clear();
  };
  // A newline in the text counts as a blank, so the summaries' own line breaks are reflowed to 80
  // columns.
  for (char c : texto) {
    if (c == ' ' || c == '\n')
      poe();
    else
      palavra += c;
  }
  poe();
  return r + "\n";
}

// "  --dpi 200|400" and its help, the help on lines of its own when the name is long.
std::string linhadaopcao(const OPCAO& o) {
  // For example, this gives "  --dpi 200|400" (15 columns) for an option with a value, or "
  // --json" for a switch.
  std::string s = std::string("  ") + o.nome + (o.valor ? std::string(" ") + o.valor : "");
  // A short name is padded so its help starts at column 22. A longer one, such as "  --holes
  // EGPOS,..." at 37 columns, gets its help on the next line, indented 22.
  if (s.size() < 22)
    s.resize(22, ' ');
  else
    s += "\n" + std::string(22, ' ');
  // The third argument is 22 in both cases, because the line now ends at column 22 either way.
  return s + dobra(o.ajuda, 22, 22);
}

}  // namespace

const std::vector<COMANDODOC>& comandosdoc() { return COMANDOSDOC; }

// This is a linear search over the table. main also calls it with argv[1] when --help was given,
// so "morvia-doc --help" finds no row and falls back to the general help.
const COMANDODOC* comandodoc(const std::string& nome) {
  for (const COMANDODOC& c : COMANDOSDOC)
    if (nome == c.nome) return &c;
  return nullptr;
}

std::string ajudadocomando(const COMANDODOC& c) {
  // Each uso string already ends in a newline, so the extra "\n" leaves a blank line before the
  // summary.
  std::string s = std::string("Usage:\n  ") + c.uso + "\n" + c.resumo;
  if (!c.opcoes.empty()) s += "\nOptions:\n";
  for (const OPCAO& o : c.opcoes) s += linhadaopcao(o);
  return s + "\n" + STATUSDESAIDA;
}

std::string ajudageral() {
  std::string s = "Usage:\n";
  // Only the first line of each usage gets the two-blank indent; the continuation lines carry
  // their own.
  for (const COMANDODOC& c : COMANDOSDOC) s += std::string("  ") + c.uso;
  s += "  morvia-doc --version | --help\n\n";
  for (const COMANDODOC& c : COMANDOSDOC) {
    std::string nome = c.nome;
    // The command name is padded to 9 columns so every summary starts at the same column. resize
    // also cuts a longer name, and a 9-letter name would meet its summary with no blank between.
    nome.resize(9, ' ');
    s += nome + dobra(c.resumo, 9, 9);
  }
  s += "\n'morvia-doc COMMAND --help' lists the options of a command.\n\n";
  return s + STATUSDESAIDA;
}

ARGUMENTOS separa(int argc, char** argv) {
  // The command comes from argv[1], and parsing starts at argv[2].
  const COMANDODOC* c = argc > 1 ? comandodoc(argv[1]) : nullptr;
  if (!c) throw ERROUSO{"unknown command"};
  const auto opcao = [&](const std::string& nome) -> const OPCAO* {
    for (const OPCAO& o : c->opcoes)
      if (nome == o.nome) return &o;
    return nullptr;
  };
  ARGUMENTOS a;
  for (int i = 2; i < argc; i++) {
    std::string s = argv[i];
    // Anything not starting with "--" is positional, including "-" for standard input and
    // negative-looking words such as "-5".
    if (s.size() < 2 || s.compare(0, 2, "--") != 0) {
      a.posicionais.push_back(s);
      continue;
    }
    std::string valor;
    const size_t igual = s.find('=');
    const bool temigual = igual != std::string::npos;
    // The split is at the first '=', so "--text=a=b" gives the option "--text" with value "a=b",
    // and "--text=" gives an empty value.
    if (temigual) valor = s.substr(igual + 1), s = s.substr(0, igual);
    // The duplicate check uses the name after splitting, so "--dpi 200 --dpi=400" is refused as
    // well.
    if (a.tem(s.c_str())) throw ERROUSO{s + " given twice"};
    const OPCAO* o = opcao(s);
    // A switch written with '=' (for example "--json=1") matches neither branch and is reported as
    // an unknown option.
    if (o && !o->valor && !temigual) {
      a.opcoes[s] = "";
    } else if (o && o->valor) {
      if (!temigual) {
        // The next argument is taken whatever it looks like, so in "--text --json" the text is
        // "--json".
        if (i + 1 >= argc) throw ERROUSO{s + " needs a value"};
        valor = argv[++i];
      }
      a.opcoes[s] = valor;
    } else {
      throw ERROUSO{"unknown option " + s};
    }
  }
  // A ledger may be named in the environment instead, so that a postgresql:// one with its
  // password is not on the command line, which every local user can read.
  const char* livro = std::getenv("MORVIA_LEDGER");
  // MORVIA_LEDGER is used only by commands that have --ledger, only when --ledger was not given,
  // and never when it is empty; the command line wins.
  if (!a.tem("--ledger") && opcao("--ledger") && livro && *livro) a.opcoes["--ledger"] = livro;
  return a;
}

long inteiro(const std::string& opcao, const std::string& v, long minimo, long maximo) {
  // errno is cleared so that an ERANGE seen below can only come from this strtol.
  errno = 0;
  char* fim = nullptr;
  const long k = std::strtol(v.c_str(), &fim, 10);
  // v.empty() is tested before v[0] is read. The leading blank and '+' tests refuse forms that
  // strtol would accept, so " 5" and "+5" fail like "5x" and "5 ".
  if (v.empty() || *fim != '\0' || errno == ERANGE || k < minimo || k > maximo || v[0] == ' ' ||
      v[0] == '+')
    throw ERROUSO{opcao + " must be a whole number from " + std::to_string(minimo) + " to " +
                  std::to_string(maximo) + ", not '" + v + "'"};
  return k;
}

int dpidoperfil(const ARGUMENTOS& a) {
  // The value must be exactly "200" or "400", so "0400" or "400dpi" are refused.
  if (!a.tem("--dpi")) return 200;
  const std::string& v = a.opcoes.at("--dpi");
  if (v != "200" && v != "400") throw ERROUSO{"--dpi must be 200 or 400, not '" + v + "'"};
  return v == "200" ? 200 : 400;
}

int sementede(const ARGUMENTOS& a) {
  // The cast to int keeps the value, because inteiro has already bounded it by INT_MAX.
  return a.tem("--seed") ? static_cast<int>(inteiro("--seed", a.opcoes.at("--seed"), 1, INT_MAX))
                         : SEMENTEPADRAO;
}

std::vector<int> listadepaginas(const std::string& lista, int n) {
  std::set<int> paginas;
  size_t i = 0;
  // Using <= lets an empty last part be read, so "", "1," or "1,,3" reach inteiro with an empty
  // string and are refused.
  while (i <= lista.size()) {
    size_t fim = lista.find(',', i);
    if (fim == std::string::npos) fim = lista.size();
    const std::string parte = lista.substr(i, fim - i);
    // With no dash, both ends come from the same text. Dashes split at the first one, so "1-2-3"
    // leaves "2-3" as the upper end and inteiro refuses it, and "5-" or "-3" leave an empty end.
    const size_t traco = parte.find('-');
    const std::string de = parte.substr(0, traco);
    const std::string ate = traco == std::string::npos ? de : parte.substr(traco + 1);
    const long a = inteiro("--pages", de, 1, INT_MAX), b = inteiro("--pages", ate, 1, INT_MAX);
    // A backwards range is reported before the bounds check, and b is checked against n before the
    // loop, so a huge range such as 1-2000000 never iterates past n.
    if (a > b) throw ERROUSO{"--pages: the range " + parte + " runs backwards"};
    if (b > n)
      throw ERROUSO{"--pages: page " + std::to_string(b) + " is out of range (the input has " +
                    std::to_string(n) + (n == 1 ? " page)" : " pages)")};
    // The std::set drops duplicates and keeps the order. For example, "1,3,5-7" with n=10 gives
    // {0,2,4,5,6}, and "3,1-3" gives {0,1,2}.
    for (long k = a; k <= b; k++) paginas.insert(static_cast<int>(k - 1));
    i = fim + 1;
  }
  return std::vector<int>(paginas.begin(), paginas.end());
}

AUTORIA autoriade(const ARGUMENTOS& a, bool publica) {
  AUTORIA r;
  // --public-key counts only when publica is true; otherwise it is ignored here even if it was
  // parsed.
  const bool chave = a.tem("--key"), pub = publica && a.tem("--public-key");
  // The checks run in order: a seed with a key first, then both key kinds, then neither, which
  // falls back to the seed.
  if ((chave || pub) && a.tem("--seed"))
    throw ERROUSO{"--seed cannot go with a key: the key gives the layout"};
  if (chave && pub) throw ERROUSO{"give --key or --public-key, not both"};
  if (!chave && !pub) {
    r.semente = sementede(a);
    return r;
  }
  const std::string nome = a.opcoes.at(chave ? "--key" : "--public-key");
  // The second argument is chave, so a --key file must be one that makes marks and a --public-key
  // file must be a public key.
  return autoriadoarquivo(nome, chave);
}

AUTORIA autoriadoarquivo(const std::string& nome, bool faz) {
  CHAVE k;
  std::string erro;
  // A key file that cannot be read is a file error, which main prints without the "Try --help"
  // line. A key of the wrong kind is a usage error instead.
  if (!lechave(nome, k, erro)) throw ERROARQUIVO{erro};
  if (faz && k.tipo == TIPOCHAVE::PUBLICA)
    throw ERROUSO{nome + " is a public key: it checks marks (--public-key) but cannot make them"};
  if (!faz && k.tipo != TIPOCHAVE::PUBLICA)
    throw ERROUSO{nome + " is " + nomedotipo(k.tipo) + ", not a public key"};
  return autoriadachave(k);
}

std::string nomeeversao() {
  char b[32];
  // %02d pads the minor version, so versions 4 and 5 print as "morvia-doc 4.05".
  std::snprintf(b, sizeof b, "morvia-doc %d.%02d", VERSAO_MAIOR, VERSAO_MENOR);
  return b;
}
