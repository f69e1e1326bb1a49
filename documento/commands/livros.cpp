// morvia-doc ledger: what a ledger holds, for people (list, show) and programs (export), and the
// copies a crash left pending (check).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/comandos.h"
#include "text/json.h"
#include "text/visivel.h"
#include "ledger/livro.h"
#include "commands/opcoes.h"

namespace {

// A CSV field: its control and hidden characters shown escaped (a row is one line, and reads
// as it is), quoted when it holds a comma or a quote.
std::string campocsv(const std::string& texto) {
  const std::string s = visivel(texto);
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string r = "\"";
  for (char c : s) r += c == '"' ? std::string("\"\"") : std::string(1, c);
  return r + "\"";
}

}  // namespace

STATUS livros(int argc, char** argv) {
  const ARGUMENTOS a = separa(argc, argv);
  if (a.posicionais.empty()) throw ERROUSO{"ledger takes list, show SERIAL, export or check"};
  if (!a.tem("--ledger")) throw ERROUSO{"give the ledger with --ledger FILE (or a postgresql:// address)"};
  const std::string acao = a.posicionais[0];
  const size_t esperados = acao == "show" ? 2 : 1;
  if ((acao != "list" && acao != "show" && acao != "export" && acao != "check") ||
      a.posicionais.size() != esperados)
    throw ERROUSO{"ledger takes list, show SERIAL, export or check"};
  if (acao == "export" && a.tem("--csv") == a.tem("--json"))
    throw ERROUSO{"ledger export takes --csv or --json"};
  try {
    std::unique_ptr<LIVRO> livro = abrelivro(a.opcoes.at("--ledger"), false);
    if (acao == "show") {
      const long serial = inteiro("serial", a.posicionais[1], 1, 4294967295L);
      COPIALIVRO c;
      if (!livro->busca(static_cast<uint64_t>(serial), c)) {
        std::fprintf(stderr, "morvia-doc: copy %ld is not in %s\n", serial,
                     visivel(livro->nome()).c_str());
        return STATUS::NAOVERIFICADO;
      }
      std::printf("%s\n", jsondacopia(c, true).c_str());
      return STATUS::SUCESSO;
    }
    const std::vector<COPIALIVRO> cs = livro->copias(acao == "check");
    if (acao == "check") {
      for (const COPIALIVRO& c : cs)
        std::printf("pending: copy %llu for %s, started %s\n",
                    static_cast<unsigned long long>(c.serial), visivel(c.destinatario).c_str(),
                    visivel(c.emitida).c_str());
      std::printf("%zu pending cop%s in %s\n", cs.size(), cs.size() == 1 ? "y" : "ies",
                  visivel(livro->nome()).c_str());
      return cs.empty() ? STATUS::SUCESSO : STATUS::NAOVERIFICADO;
    }
    if (acao == "export" && a.tem("--csv")) {
      std::printf("serial,status,recipient,columns,document,document_sha256,issued,file,file_sha256,"
                  "pages_marked\n");
      for (const COPIALIVRO& c : cs)
        std::printf("%llu,%s,%s,%s,%s,%s,%s,%s,%s,%d\n", static_cast<unsigned long long>(c.serial),
                    nomedoestado(c.estado), campocsv(c.destinatario).c_str(),
                    campocsv(jsondascolunas(c)).c_str(), campocsv(c.nomedocumento).c_str(),
                    campocsv(c.sha256documento).c_str(), campocsv(c.emitida).c_str(),
                    campocsv(c.arquivo).c_str(), campocsv(c.sha256arquivo).c_str(), c.paginas);
      return STATUS::SUCESSO;
    }
    for (const COPIALIVRO& c : cs) {
      if (acao == "export")
        std::printf("%s\n", jsondacopia(c, true).c_str());
      else
        std::printf("%llu  %-7s  %s  %s  %s\n", static_cast<unsigned long long>(c.serial),
                    nomedoestado(c.estado), visivel(c.emitida).c_str(),
                    visivel(c.nomedocumento).c_str(), visivel(c.destinatario).c_str());
    }
    return STATUS::SUCESSO;
  } catch (const ERROLIVRO& e) {
    throw ERROARQUIVO{e.what()};
  }
}
