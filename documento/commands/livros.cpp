// morvia-doc ledger: what a ledger holds, for people (list, show, reads) and programs (export,
// reads --json), and the copies a crash left pending and the rows whose seal fails (check).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "commands/comandos.h"
#include "text/json.h"
#include "text/utf8.h"
#include "text/visivel.h"
#include "ledger/livro.h"
#include "ledger/procura.h"
#include "commands/opcoes.h"
#include "reading/leiaute.h"

namespace {

const char USO[] = "ledger takes list, show SERIAL, reads [SERIAL], export or check";

// A CSV field: its control and hidden characters shown escaped (a row is one line, and reads
// as it is), quoted when it holds a comma or a quote. A field a spreadsheet would take for a
// formula (a recipient "=HYPERLINK(...)") starts with an apostrophe, so it shows as text.
std::string campocsv(const std::string& texto) {
  std::string s = visivel(texto);
  if (!texto.empty() && std::string("=+-@\t\r").find(texto[0]) != std::string::npos) s = "'" + s;
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string r = "\"";
  for (char c : s) r += c == '"' ? std::string("\"\"") : std::string(1, c);
  return r + "\"";
}

// Characters on screen of text visivel made (well-formed UTF-8): one per code point.
size_t largura(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += std::max(1, sequenciautf8(s, i))) n++;
  return n;
}

// Rows as aligned columns, two blanks apart; the last column is not padded. Every cell is
// already shown with visivel.
void imprimecolunas(const std::vector<std::vector<std::string>>& linhas) {
  std::vector<size_t> w;
  for (const auto& l : linhas)
    for (size_t k = 0; k < l.size(); k++) {
      if (w.size() <= k) w.resize(k + 1, 0);
      w[k] = std::max(w[k], largura(l[k]));
    }
  for (const auto& l : linhas) {
    std::string s;
    for (size_t k = 0; k < l.size(); k++) {
      s += l[k];
      if (k + 1 < l.size()) s += std::string(w[k] - largura(l[k]) + 2, ' ');
    }
    std::printf("%s\n", s.c_str());
  }
}

void lista(const std::vector<COPIALIVRO>& cs) {
  std::vector<std::vector<std::string>> linhas = {
      {"SERIAL", "STATUS", "ISSUED", "DOCUMENT", "RECIPIENT"}};
  for (const COPIALIVRO& c : cs)
    linhas.push_back({std::to_string(c.serial), nomedoestado(c.estado), visivel(c.emitida),
                      visivel(c.nomedocumento), visivel(c.destinatario)});
  imprimecolunas(linhas);
}

// The copies as JSON Lines, or as CSV: the copy's fields, then one column per recipient column
// (by name, in byte order), empty where a copy has none. The columns JSON cell stays
// for what reads it.
void exportacopias(const std::vector<COPIALIVRO>& cs, bool csv) {
  if (!csv) {
    for (const COPIALIVRO& c : cs) std::printf("%s\n", jsondacopia(c, true).c_str());
    return;
  }
  std::vector<std::vector<std::pair<std::string, std::string>>> campos(cs.size());
  std::vector<std::string> nomes;
  for (size_t i = 0; i < cs.size(); i++)
    if (objetodetextos(cs[i].colunas, campos[i]))
      for (const auto& campo : campos[i])
        if (std::find(nomes.begin(), nomes.end(), campo.first) == nomes.end())
          nomes.push_back(campo.first);
  std::sort(nomes.begin(), nomes.end());
  std::string cabecalho =
      "serial,status,recipient,columns,document,document_sha256,issued,file,file_sha256,"
      "pages_marked";
  for (const std::string& n : nomes) cabecalho += "," + campocsv(n);
  std::printf("%s\n", cabecalho.c_str());
  for (size_t i = 0; i < cs.size(); i++) {
    const COPIALIVRO& c = cs[i];
    std::string extras;
    for (const std::string& n : nomes) {
      const auto k = std::find_if(campos[i].begin(), campos[i].end(),
                                  [&n](const auto& campo) { return campo.first == n; });
      extras += "," + (k == campos[i].end() ? std::string() : campocsv(k->second));
    }
    std::printf("%llu,%s,%s,%s,%s,%s,%s,%s,%s,%d%s\n", static_cast<unsigned long long>(c.serial),
                nomedoestado(c.estado), campocsv(c.destinatario).c_str(),
                campocsv(jsondascolunas(c)).c_str(), campocsv(c.nomedocumento).c_str(),
                campocsv(c.sha256documento).c_str(), campocsv(c.emitida).c_str(),
                campocsv(c.arquivo).c_str(), campocsv(c.sha256arquivo).c_str(), c.paginas,
                extras.c_str());
  }
}

// One read as a JSON object, its keys stable: what was not recorded is null.
std::string jsondaleitura(const LEITURALIVRO& l) {
  OBJETOJSON j;
  j.texto("time", l.quando).texto("file", l.arquivo).texto("scan_sha256", l.sha256scan);
  if (l.tamanho < 0)
    j.bruto("scan_size", "null");
  else
    j.numero("scan_size", static_cast<double>(l.tamanho));
  j.numero("page", l.pagina).texto("verdict", l.veredito);
  if (l.serial == 0)
    j.bruto("serial", "null");
  else
    j.numero("serial", static_cast<double>(l.serial));
  if (l.atribuicao.empty())
    j.bruto("attribution", "null");
  else
    j.texto("attribution", l.atribuicao);
  return j.linha();
}

// The reads: aligned columns for people, JSON Lines or CSV for programs.
void leituras(const std::vector<LEITURALIVRO>& ls, const char* forma) {
  const std::string f = forma;
  if (f == "json") {
    for (const LEITURALIVRO& l : ls) std::printf("%s\n", jsondaleitura(l).c_str());
    return;
  }
  if (f == "csv") {
    std::printf("time,file,scan_sha256,scan_size,page,verdict,serial,attribution\n");
    for (const LEITURALIVRO& l : ls)
      std::printf("%s,%s,%s,%s,%d,%s,%s,%s\n", campocsv(l.quando).c_str(),
                  campocsv(l.arquivo).c_str(), campocsv(l.sha256scan).c_str(),
                  l.tamanho < 0 ? "" : std::to_string(l.tamanho).c_str(), l.pagina,
                  campocsv(l.veredito).c_str(), l.serial ? std::to_string(l.serial).c_str() : "",
                  campocsv(l.atribuicao).c_str());
    return;
  }
  std::vector<std::vector<std::string>> linhas = {
      {"TIME", "FILE", "PAGE", "VERDICT", "SERIAL", "ATTRIBUTION", "SHA-256"}};
  for (const LEITURALIVRO& l : ls)
    linhas.push_back({visivel(l.quando), visivel(l.arquivo), std::to_string(l.pagina),
                      visivel(l.veredito), l.serial ? std::to_string(l.serial) : "-",
                      l.atribuicao.empty() ? "-" : visivel(l.atribuicao), visivel(l.sha256scan)});
  imprimecolunas(linhas);
}

// How ledger check names a row whose seal does not hold.
const char* nomedafalha(SELAGEM s) {
  return s == SELAGEM::ALTERADA ? "altered" : s == SELAGEM::SEMCHAVE ? "unchecked" : "unsealed";
}

// The ledger's key, to check its rows' seals with (and with --seal to seal them): L.key beside a
// SQLite ledger (drawn for --seal when there is none), --key or MORVIA_KEY for a PostgreSQL one.
void chavesdolacre(LIVRO& livro, const ARGUMENTOS& a, bool selar) {
  const std::string onde = a.opcoes.at("--ledger");
  const std::string junto = chavedolivro(onde);
  std::string dada = a.tem("--key") ? a.opcoes.at("--key") : chavedoambiente();
  if (junto.empty() && dada.empty())
    throw ERROARQUIVO{"a PostgreSQL ledger keeps no key file: give its key with --key KEYFILE "
                      "(or name it in MORVIA_KEY) to check its seals"};
  if (!dada.empty()) livro.conferecom(autoriadoarquivo(dada, true).selo);
  if (junto.empty()) {
    if (selar) livro.lacracom(autoriadoarquivo(dada, true).selo);
    return;
  }
  struct stat st;
  if (lstat(junto.c_str(), &st) == 0 || errno != ENOENT) {
    const SELO s = autoriadoarquivo(junto, true).selo;
    if (selar) livro.lacracom(s);
    livro.conferecom(s);
    return;
  }
  if (!selar) return;
  CHAVE k;
  std::string erro;
  if (!novamac(leiautelegivel, k, erro) || !gravachave(junto, k, erro))
    throw ERROARQUIVO{junto + ": the ledger's key cannot be written: " + erro};
  std::printf("made the ledger's key %s\n", visivel(junto).c_str());
  livro.lacracom(selodachave(k));
}

// A row as ledger check names it, and why.
std::string linhadafalha(const FALHADOLACRE& f) {
  const std::string quem =
      f.livro       ? std::string("the ledger's record that every row is sealed")
      : f.documento ? "document " + visivel(f.nome) + " (" + visivel(f.id) + ")"
                    : "copy " + visivel(f.id) + " for " + visivel(f.nome);
  return quem + ": " + f.porque;
}

STATUS confere(LIVRO& livro, const ARGUMENTOS& a) {
  const bool selar = a.tem("--seal");
  chavesdolacre(livro, a, selar);
  if (selar) {
    // Each row sealed is named: one whose seal was taken away before the first --seal shows.
    const LACRADAS l = livro.lacrasemselo();
    for (const FALHADOLACRE& f : l.seladas) std::printf("sealed: %s\n", linhadafalha(f).c_str());
    for (const FALHADOLACRE& f : l.recusadas)
      std::printf("not sealed: %s\n", linhadafalha(f).c_str());
    if (!l.recusadas.empty())
      std::printf("nothing sealed: %s was sealed whole, so its %zu record%s with no seal had %s "
                  "removed\n",
                  visivel(livro.nome()).c_str(), l.recusadas.size(),
                  l.recusadas.size() == 1 ? "" : "s", l.recusadas.size() == 1 ? "it" : "theirs");
    else
      std::printf("sealed %d cop%s and %d document%s in %s\n", l.copias,
                  l.copias == 1 ? "y" : "ies", l.documentos, l.documentos == 1 ? "" : "s",
                  visivel(livro.nome()).c_str());
  }
  const std::vector<COPIALIVRO> cs = livro.copias(true);
  for (const COPIALIVRO& c : cs)
    std::printf("pending: copy %llu for %s, started %s\n",
                static_cast<unsigned long long>(c.serial), visivel(c.destinatario).c_str(),
                visivel(c.emitida).c_str());
  std::printf("%zu pending cop%s in %s\n", cs.size(), cs.size() == 1 ? "y" : "ies",
              visivel(livro.nome()).c_str());
  const std::vector<FALHADOLACRE> fs = livro.falhas();
  for (const FALHADOLACRE& f : fs)
    std::printf("%s: %s\n", nomedafalha(f.selagem), linhadafalha(f).c_str());
  if (!fs.empty())
    std::printf("%zu record%s whose seal does not hold in %s%s\n", fs.size(),
                fs.size() == 1 ? "" : "s", visivel(livro.nome()).c_str(),
                std::any_of(fs.begin(), fs.end(),
                            [](const FALHADOLACRE& f) { return f.selagem == SELAGEM::SEMSELO; })
                    ? " (ledger check --seal seals those written before seals)"
                    : "");
  return cs.empty() && fs.empty() ? STATUS::SUCESSO : STATUS::NAOVERIFICADO;
}

STATUS mostra(LIVRO& livro, const std::string& numero) {
  const long serial = inteiro("serial", numero, 1, 4294967295L);
  COPIALIVRO c;
  if (!livro.busca(static_cast<uint64_t>(serial), c)) {
    std::fprintf(stderr, "morvia-doc: copy %ld is not in %s\n", serial, visivel(livro.nome()).c_str());
    return STATUS::NAOVERIFICADO;
  }
  std::printf("%s\n", jsondacopia(c, true).c_str());
  return STATUS::SUCESSO;
}

// The action and its arguments, refused before the ledger is opened when they do not fit.
void confereuso(const ARGUMENTOS& a) {
  if (a.posicionais.empty()) throw ERROUSO{USO};
  const std::string acao = a.posicionais[0];
  const size_t n = a.posicionais.size();
  const bool certo = ((acao == "list" || acao == "export" || acao == "check") && n == 1) ||
                     (acao == "show" && n == 2) || (acao == "reads" && n <= 2);
  if (!certo) throw ERROUSO{USO};
  if (acao == "export" && a.tem("--csv") == a.tem("--json"))
    throw ERROUSO{"ledger export takes --csv or --json"};
  if (a.tem("--reads") && acao != "export") throw ERROUSO{"--reads goes with ledger export"};
  if (a.tem("--seal") && acao != "check") throw ERROUSO{"--seal goes with ledger check"};
  if (a.tem("--key") && acao != "check") throw ERROUSO{"--key goes with ledger check"};
  if (a.tem("--csv") && acao != "export") throw ERROUSO{"--csv goes with ledger export"};
  if (a.tem("--json") && acao != "export" && acao != "reads")
    throw ERROUSO{"--json goes with ledger export or ledger reads"};
  if (a.tem("--search") && acao != "list" && acao != "export" && acao != "reads")
    throw ERROUSO{"--search goes with ledger list, reads or export"};
  if (!a.tem("--ledger"))
    throw ERROUSO{"give the ledger with --ledger FILE (or a postgresql:// address)"};
}

}  // namespace

STATUS livros(int argc, char** argv) {
  const ARGUMENTOS a = separa(argc, argv);
  confereuso(a);
  const std::string acao = a.posicionais[0];
  try {
    std::unique_ptr<LIVRO> livro = abrelivro(a.opcoes.at("--ledger"), false);
    if (acao == "show") return mostra(*livro, a.posicionais[1]);
    if (acao == "check") return confere(*livro, a);
    const std::string busca = a.tem("--search") ? a.opcoes.at("--search") : "";
    // Reads are found by their copies too: those are read only when searching.
    const auto achadas = [&](const std::vector<LEITURALIVRO>& ls) {
      return busca.empty() ? ls : leiturasprocuradas(ls, livro->copias(), busca);
    };
    if (acao == "reads") {
      const uint64_t serial = a.posicionais.size() == 2
                                  ? static_cast<uint64_t>(inteiro("serial", a.posicionais[1], 1, 4294967295L))
                                  : 0;
      leituras(achadas(livro->leituras(serial)), a.tem("--json") ? "json" : "text");
    } else if (acao == "export" && a.tem("--reads")) {
      leituras(achadas(livro->leituras()), a.tem("--csv") ? "csv" : "json");
    } else if (acao == "export") {
      exportacopias(copiasprocuradas(livro->copias(), busca), a.tem("--csv"));
    } else {
      lista(copiasprocuradas(livro->copias(), busca));
    }
    return STATUS::SUCESSO;
  } catch (const ERROLIVRO& e) {
    throw ERROARQUIVO{e.what()};
  }
}
