#include "ledger/destinatarios.h"

#include <algorithm>
#include <cctype>

#include "text/minusculas.h"
#include "text/utf8.h"

namespace {

struct REGISTRO {
  std::vector<std::string> campos;
  int linha = 0;
};

// Whether s is UTF-8 without control characters other than tabs and line ends; else the
// offending byte's offset in ruim.
bool textolimpo(const std::string& s, size_t& ruim) {
  for (size_t i = 0; i < s.size();) {
    const int n = sequenciautf8(s, i);
    const unsigned char c = s[i];
    const bool permitido = c == '\t' || c == '\n' || c == '\r';
    if (n == 0 || (n == 1 && ((c < 0x20 && !permitido) || c == 0x7f))) {
      ruim = i;
      return false;
    }
    i += n;
  }
  return true;
}

std::string apara(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The separator of a CSV: of comma, semicolon and tab, the one its first non-blank line holds
// most often outside quotes (a spreadsheet saves with a semicolon where the comma is the decimal
// point); a comma when it holds none.
char separadorde(const std::string& texto) {
  size_t i = texto.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return ',';
  i = texto.rfind('\n', i);
  i = i == std::string::npos ? 0 : i + 1;
  const char candidatos[] = {',', ';', '\t'};
  size_t contagem[3] = {0, 0, 0};
  for (bool aspas = false; i < texto.size() && (aspas || texto[i] != '\n'); i++) {
    if (texto[i] == '"') aspas = !aspas;
    for (int k = 0; k < 3 && !aspas; k++) contagem[k] += texto[i] == candidatos[k];
  }
  int melhor = 0;
  for (int k = 1; k < 3; k++)
    if (contagem[k] > contagem[melhor]) melhor = k;
  return candidatos[melhor];
}

// The CSV records of texto (RFC 4180, with LF or CRLF line ends, fields separated by sep);
// false with erro on an unclosed quote or text after a closing quote.
bool registros(const std::string& texto, char sep, std::vector<REGISTRO>& rs, std::string& erro) {
  size_t i = 0;
  int linha = 1;
  const size_t n = texto.size();
  while (i < n) {
    REGISTRO r;
    r.linha = linha;
    std::string campo;
    bool fim = false;
    while (!fim) {
      campo.clear();
      if (i < n && texto[i] == '"') {
        const int abre = linha;
        i++;
        for (;;) {
          if (i >= n) {
            erro = "line " + std::to_string(abre) + ": a quote is never closed";
            return false;
          }
          if (texto[i] == '"') {
            if (i + 1 < n && texto[i + 1] == '"') {
              campo += '"';
              i += 2;
              continue;
            }
            i++;
            break;
          }
          if (texto[i] == '\n') linha++;
          campo += texto[i++];
        }
        if (i < n && texto[i] != sep && texto[i] != '\n' && texto[i] != '\r') {
          erro = "line " + std::to_string(linha) + ": text after a closing quote";
          return false;
        }
      } else {
        while (i < n && texto[i] != sep && texto[i] != '\n' && texto[i] != '\r') campo += texto[i++];
      }
      r.campos.push_back(campo);
      if (i < n && texto[i] == sep) {
        i++;
        continue;
      }
      if (i < n && texto[i] == '\r') i++;
      if (i < n && texto[i] == '\n') i++;
      linha++;
      fim = true;
    }
    rs.push_back(std::move(r));
  }
  return true;
}

bool embranco(const REGISTRO& r) {
  return std::all_of(r.campos.begin(), r.campos.end(),
                     [](const std::string& c) { return apara(c).empty(); });
}

// A plain list: each non-blank line is a name, commas and all.
void lista(const std::string& texto, std::vector<DESTINATARIO>& ds) {
  size_t inicio = 0;
  int linha = 1;
  while (inicio <= texto.size()) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string l = texto.substr(inicio, fim - inicio);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    l = apara(l);
    if (!l.empty()) ds.push_back({l, {}, linha});
    inicio = fim + 1;
    linha++;
  }
}

// A table's header: every column named, none twice (a column named twice would be stored twice
// and name the file after one of them).
bool cabecalhovalido(const std::vector<std::string>& cabecalho, int linha, std::string& erro) {
  for (size_t k = 0; k < cabecalho.size(); k++) {
    if (cabecalho[k].empty()) {
      erro = "line " + std::to_string(linha) + ": column " + std::to_string(k + 1) +
             " of the header has no name";
      return false;
    }
    for (size_t j = 0; j < k; j++)
      if (minusculas(cabecalho[j]) == minusculas(cabecalho[k])) {
        erro = "line " + std::to_string(linha) + ": the column " + cabecalho[k] +
               " is in the header twice";
        return false;
      }
  }
  return true;
}

// The rows after the header h, each as wide as it, the person named in column colnome.
bool linhas(const std::vector<REGISTRO>& rs, size_t h, const std::vector<std::string>& cabecalho,
            int colnome, std::vector<DESTINATARIO>& ds, std::string& erro) {
  for (size_t i = h + 1; i < rs.size(); i++) {
    const REGISTRO& r = rs[i];
    if (embranco(r)) continue;
    if (r.campos.size() != cabecalho.size()) {
      erro = "line " + std::to_string(r.linha) + ": " + std::to_string(r.campos.size()) +
             " fields where the header has " + std::to_string(cabecalho.size());
      return false;
    }
    DESTINATARIO d;
    d.linha = r.linha;
    d.nome = apara(r.campos[colnome]);
    if (d.nome.empty()) {
      erro = "line " + std::to_string(r.linha) + ": the name is empty";
      return false;
    }
    for (size_t k = 0; k < cabecalho.size(); k++)
      if (static_cast<int>(k) != colnome) d.colunas.push_back({cabecalho[k], r.campos[k]});
    ds.push_back(std::move(d));
  }
  return true;
}

bool le(const std::string& textodado, const std::string& coluna, std::vector<DESTINATARIO>& ds,
        std::string& erro) {
  // A byte-order mark some spreadsheets write is not part of the first field.
  const std::string texto =
      textodado.compare(0, 3, "\xEF\xBB\xBF") == 0 ? textodado.substr(3) : textodado;
  size_t ruim = 0;
  if (!textolimpo(texto, ruim)) {
    const std::string antes = texto.substr(0, std::min(ruim, texto.size()));
    erro = "line " + std::to_string(1 + std::count(antes.begin(), antes.end(), '\n')) +
           ": not UTF-8 text, or a control character";
    return false;
  }
  std::vector<REGISTRO> rs;
  if (!registros(texto, separadorde(texto), rs, erro)) return false;
  // The header: the first record that is not blank.
  size_t h = 0;
  while (h < rs.size() && embranco(rs[h])) h++;
  const std::string procurada = coluna.empty() ? "name" : minusculas(apara(coluna));
  int colnome = -1;
  std::vector<std::string> cabecalho;
  if (h < rs.size())
    for (size_t k = 0; k < rs[h].campos.size(); k++) {
      cabecalho.push_back(apara(rs[h].campos[k]));
      if (minusculas(cabecalho.back()) == procurada && colnome < 0) colnome = static_cast<int>(k);
    }
  // A table (a header of several columns, every row as wide) without the column that names the
  // person is refused: read as a list, its header would become a recipient and each row one
  // name, commas and all.
  bool tabela = colnome >= 0 || !coluna.empty();
  if (!tabela && cabecalho.size() > 1) {
    tabela = true;
    for (size_t i = h + 1; i < rs.size() && tabela; i++)
      tabela = embranco(rs[i]) || rs[i].campos.size() == cabecalho.size();
  }
  if (tabela && colnome < 0) {
    std::string achadas;
    for (const std::string& c : cabecalho) achadas += (achadas.empty() ? "" : ", ") + c;
    erro = "line " + std::to_string(h < rs.size() ? rs[h].linha : 1) + ": the header has no " +
           procurada + " column (it has " + achadas + ")" +
           (coluna.empty() ? ": name the person's column with --name-column (for a list of names "
                            "with commas: a first line name, and each name in quotes)"
                          : "");
    return false;
  }
  if (colnome < 0)
    lista(texto, ds);
  else if (!cabecalhovalido(cabecalho, rs[h].linha, erro) ||
           !linhas(rs, h, cabecalho, colnome, ds, erro))
    return false;
  if (ds.empty()) {
    erro = "no recipient in it";
    return false;
  }
  for (const DESTINATARIO& d : ds)
    if (d.nome.find_first_of("\r\n") != std::string::npos) {
      erro = "line " + std::to_string(d.linha) + ": a name runs over two lines";
      return false;
    }
  return true;
}

}  // namespace

bool ledestinatarios(const std::string& texto, std::vector<DESTINATARIO>& ds, std::string& erro,
                     const std::string& coluna) {
  ds.clear();
  if (le(texto, coluna, ds, erro)) return true;
  ds.clear();
  return false;
}
