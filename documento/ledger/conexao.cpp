/*
 * Finds a row's value by its column's name, in the list of names shared by the statement's rows.
 */
#include "ledger/conexao.h"

#include <algorithm>

const std::string& LINHALIVRO::coluna(const std::string& nome) const {
  const auto i = std::find(nomes_->begin(), nomes_->end(), nome);
  if (i == nomes_->end()) throw ERROLIVRO("the ledger's answer has no column " + nome);
  // The name's position indexes the value, since names and values both keep the statement's order.
  return valores_[static_cast<size_t>(i - nomes_->begin())];
}
