/*
 * Filters the ledger's copies and reads by a search text, keeping their input order. achacopia
 * tests one copy against its recipient, the values of its recipient columns, its document's name,
 * its file and its serial. copiasprocuradas keeps the copies it finds. leiturasprocuradas reuses
 * that filter to gather the found copies' serials, then keeps a read whose serial is among them or
 * whose own file, verdict or attribution holds the text.
 */
#include "ledger/procura.h"

#include <initializer_list>
#include <set>
#include <utility>

#include "text/json.h"
#include "text/pesquisa.h"

namespace {

bool achacopia(const COPIALIVRO& c, const std::string& busca) {
  std::vector<std::pair<std::string, std::string>> campos;
  std::string colunas;
  // Column names are not searched: "email" would find every copy of a list that has one.
  if (objetodetextos(c.colunas, campos))
    for (const auto& campo : campos) colunas += campo.second + '\n';
  for (const std::string* t :
       std::initializer_list<const std::string*>{&c.destinatario, &colunas, &c.nomedocumento, &c.arquivo})
    if (achanapesquisa(*t, busca)) return true;
  // The serial is matched as its decimal text.
  return achanapesquisa(std::to_string(c.serial), busca);
}

}  // namespace

std::vector<COPIALIVRO> copiasprocuradas(const std::vector<COPIALIVRO>& copias,
                                         const std::string& busca) {
  std::vector<COPIALIVRO> r;
  for (const COPIALIVRO& c : copias)
    if (busca.empty() || achacopia(c, busca)) r.push_back(c);
  return r;
}

std::vector<LEITURALIVRO> leiturasprocuradas(const std::vector<LEITURALIVRO>& leituras,
                                             const std::vector<COPIALIVRO>& copias,
                                             const std::string& busca) {
  if (busca.empty()) return leituras;
  std::set<uint64_t> seriais;
  for (const COPIALIVRO& c : copiasprocuradas(copias, busca)) seriais.insert(c.serial);
  std::vector<LEITURALIVRO> r;
  for (const LEITURALIVRO& l : leituras)
    if ((l.serial && seriais.count(l.serial)) || achanapesquisa(l.arquivo, busca) ||
        achanapesquisa(l.veredito, busca) || achanapesquisa(l.atribuicao, busca))
      r.push_back(l);
  return r;
}
