// The people copies are issued to: a CSV file with a header row that has a `name` column (every
// other column kept, in order), or a plain list, one name per line. A file whose first line has
// several fields and whose every row has as many is a table: without the name column it is
// refused, naming the columns it has. UTF-8; fields are separated by commas, semicolons or tabs,
// whichever the first line holds most often outside quotes, and may be quoted ("..."), with ""
// for a quote and separators or line breaks inside.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct DESTINATARIO {
  std::string nome;
  std::vector<std::pair<std::string, std::string>> colunas;  // the row's other columns
  int linha = 0;                                              // where its row starts, from 1
};

// The recipients in texto, in order; or false with erro naming the line and what is wrong
// (a row with another number of fields than the header, an unclosed quote, bytes that are not
// UTF-8, a control character, an empty name, no recipient at all, a column named twice, a
// table without the name column). A first line that has a field "name" (in any case), or coluna
// when given, is a CSV header; otherwise every non-blank line is a name. With coluna the file
// must be a table that has it.
bool ledestinatarios(const std::string& texto, std::vector<DESTINATARIO>& ds, std::string& erro,
                     const std::string& coluna = "");
