/*
 * Turns verify's JSON Lines into an HTML table and gives attribution codes the ledger's words
 * through palavrasdocodigo. Each value goes through visivel and then emhtml before it enters the
 * markup. The file cell comes from arquivoempalavras, which is handed emhtml to do its escaping.
 */
#include "web/leituras.h"

#include <nlohmann/json.hpp>

#include "ledger/palavrasdaatribuicao.h"
#include "text/visivel.h"
#include "web/html.h"

std::string atribuicaoemcelula(const std::string& codigo) {
  const PALAVRASDAATRIBUICAO* w = palavrasdocodigo(codigo);
  if (!w) return codigo;
  // A known code shows its label, with the reason in parentheses only when porque is non-empty.
  return std::string(w->rotulo) + (*w->porque ? std::string(" (") + w->porque + ")" : "");
}

std::string tabeladeleituras(const std::vector<std::string>& linhas) {
  std::string h = "<table id=\"pages\"><tr><th>File</th><th>Page</th><th>Verdict</th><th>Copy</th>"
                  "<th>Recipient</th><th>Attribution</th><th>File in the ledger</th></tr>";
  for (const std::string& l : linhas) {
    // The parse runs with exceptions off, so a malformed line yields a discarded value rather than
    // a throw, and the object test then skips it.
    const nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
    if (!j.is_object()) continue;
    const auto texto = [&](const char* k, const nlohmann::json& o) {
      if (!o.contains(k)) return std::string();
      // A non-string value, such as a page number, is shown as its JSON text; a missing key gives
      // an empty cell.
      return visivel(o[k].is_string() ? o[k].get<std::string>() : o[k].dump());
    };
    const auto objeto = [&](const char* k) {
      return j.contains(k) && j[k].is_object() ? j[k] : nlohmann::json::object();
    };
    const nlohmann::json copia = objeto("copy"), doarquivo = objeto("file_copy"),
                         outra = objeto("combined_copy");
    // Two copies combined: both serials and both recipients, neither alone.
    const auto ambas = [&](const char* k) {
      return texto(k, copia) + (outra.contains(k) ? " and " + texto(k, outra) : "");
    };
    const std::string arquivo = texto("file", j), codigo = texto("attribution", j);
    // The verdict says whether the mark checks; a mark the ledger refuses says so beside it.
    const PALAVRASDAATRIBUICAO* w = palavrasdocodigo(codigo);
    // The label is added only when the code's words are not those of a copy, e.g. "verified, "
    // followed by the refusing label.
    const std::string veredito =
        texto("verdict", j) + (w && !w->dacopia ? std::string(", ") + w->rotulo : "");
    CONSULTA c;
    c.arquivo = arquivodocodigo(texto("match", doarquivo));
    if (doarquivo.contains("serial") && doarquivo["serial"].is_number_unsigned())
      c.copiadoarquivo.serial = doarquivo["serial"].get<uint64_t>();
    c.copiadoarquivo.destinatario = texto("recipient", doarquivo);
    c.copiadoarquivo.nomedocumento = texto("document", doarquivo);
    // Only the part after the last '/' is shown. With no '/', find_last_of gives npos, and npos +
    // 1 wraps to 0, so the whole name stays.
    h += "<tr><td>" + emhtml(arquivo.substr(arquivo.find_last_of('/') + 1)) + "</td><td>" +
         emhtml(texto("page", j)) + "</td><td>" + emhtml(veredito) + "</td><td>" +
         emhtml(ambas("serial")) + "</td><td>" + emhtml(ambas("recipient")) +
         "</td><td>" + emhtml(atribuicaoemcelula(codigo)) + "</td><td>" +
         arquivoempalavras(c, emhtml) + "</td></tr>";
  }
  return h + "</table>";
}
