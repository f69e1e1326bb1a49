/*
 * Holds the one route table as a function-local static, built on the first call to rotas() under
 * the language's thread-safe static initialization. Every later call returns the same vector, so
 * the references it hands out stay valid while the program runs. The four ledger exports share
 * exportalivro, and their two flags choose the data and the format.
 */
#include "web/rotas.h"

const std::vector<ROTA>& rotas() {
  // In the export rows the first flag is true for reads and the second is true for CSV:
  // /ledger/reads.jsonl passes true, false, and /ledger/copies.csv passes false, true.
  static const std::vector<ROTA> t = {
      {"GET", "/", PAPEL::MEMBRO, inicio},
      {"GET", "/login", PAPEL::PUBLICO, login},
      {"POST", "/login", PAPEL::PUBLICO, entra},
      {"POST", "/logout", PAPEL::MEMBRO, sai},
      {"GET", "/read", PAPEL::MEMBRO, paginadeleitura},
      {"POST", "/read", PAPEL::MEMBRO, envialeitura},
      {"GET", R"(/read/([0-9a-f]{32}))", PAPEL::MEMBRO, mostraleitura},
      {"GET", R"(/read/([0-9a-f]{32})/report)", PAPEL::MEMBRO, relatoriodeleitura},
      {"GET", "/issue", PAPEL::MEMBRO, paginadeemissao},
      {"POST", "/issue", PAPEL::MEMBRO, enviaemissao},
      {"GET", R"(/issue/([0-9a-f]{32}))", PAPEL::MEMBRO, mostraemissao},
      {"GET", R"(/issue/([0-9a-f]{32})/copy/([0-9]+))", PAPEL::MEMBRO, baixacopia},
      {"GET", R"(/issue/([0-9a-f]{32})/copies\.zip)", PAPEL::MEMBRO, baixatodas},
      {"POST", R"(/issue/([0-9a-f]{32})/remove)", PAPEL::MEMBRO, removeemissao},
      {"GET", "/ledger", PAPEL::MEMBRO, paginadolivro},
      {"GET", R"(/ledger/copies\.csv)", PAPEL::MEMBRO,
       [](ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) { exportalivro(e, s, q, r, false, true); }},
      {"GET", R"(/ledger/copies\.jsonl)", PAPEL::MEMBRO,
       [](ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) { exportalivro(e, s, q, r, false, false); }},
      {"GET", R"(/ledger/reads\.csv)", PAPEL::MEMBRO,
       [](ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) { exportalivro(e, s, q, r, true, true); }},
      {"GET", R"(/ledger/reads\.jsonl)", PAPEL::MEMBRO,
       [](ESTADO& e, const SESSAO& s, const PEDIDOWEB& q, RESPOSTAWEB& r) { exportalivro(e, s, q, r, true, false); }},
  };
  return t;
}

// The parameter goes unread, so no field of the session can change the result.
PAPEL papeldasessao(const SESSAO&) { return PAPEL::MEMBRO; }
