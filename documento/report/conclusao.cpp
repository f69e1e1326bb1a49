#include "report/conclusao.h"

#include <algorithm>
#include <utility>

#include "frame/carga.h"
#include "report/coincidencia.h"
#include "text/json.h"

namespace {

std::string plural(size_t n, const char* um, const char* varios) {
  return std::to_string(n) + " " + (n == 1 ? um : varios);
}

// "a", "a and b", "a, b and c".
std::string enumera(const std::vector<std::string>& partes) {
  std::string s;
  for (size_t i = 0; i < partes.size(); i++)
    s += (i == 0 ? "" : i + 1 == partes.size() ? " and " : ", ") + partes[i];
  return s;
}

// The subject of the first sentence: which of the n pages read are meant (k of them).
std::string quantas(size_t k, size_t n) {
  if (n == 1) return "The page read";
  if (k == n) return "All " + std::to_string(n) + " pages read";
  return std::to_string(k) + " of " + std::to_string(n) + " pages";
}

std::string verbo(size_t k, const char* um, const char* varios) { return k == 1 ? um : varios; }

// "copy 4230352540 of board-pack.pdf, issued to Ana Silva (Board, ana@x.org) on 2026-12-13".
std::string copiaemtexto(const COPIALIVRO& c) {
  const std::vector<std::string> v = valoresdascolunas(c);
  std::string s = "copy " + std::to_string(c.serial) + " of " + c.nomedocumento + ", issued to " +
                  c.destinatario;
  std::string juntos;
  for (const std::string& x : v) juntos += (juntos.empty() ? "" : ", ") + x;
  if (!juntos.empty()) s += " (" + juntos + ")";
  s += " on " + c.emitida.substr(0, 10);
  if (c.estado != ESTADOCOPIA::EMITIDA) s += " (its issue never completed: still pending)";
  return s;
}

// "copy 4230352540 of board-pack.pdf (issued to Ana Silva)": a copy the mark does not prove.
std::string copiacitada(const COPIALIVRO& c) {
  return "copy " + std::to_string(c.serial) + " of " + c.nomedocumento + " (issued to " +
         c.destinatario + ")";
}

// "the number 17", "the text "ACME copy 17"".
std::string cargaemtexto(const RESULTADO& r) {
  if (r.especie == ESPECIE::NUMERO) return "the number " + r.carga;
  return "the " + std::string(nomedaespecie(r.especie)) + " \"" + r.carga + "\"";
}

// What one group's pages carry, as the object of "carry" or "identify".
std::string oquecarrega(const PAGINALIDA& p, ATRIBUICAO a) {
  const COPIALIVRO& c = p.livro.copia;
  switch (a) {
    case ATRIBUICAO::ATRIBUIDA: return copiaemtexto(c);
    case ATRIBUICAO::SEMCHAVE: return "the unkeyed mark of " + copiaemtexto(c);
    case ATRIBUICAO::OUTRACHAVE:
      return "the number of " + copiacitada(c) + " in a mark not made with this ledger's key";
    case ATRIBUICAO::PAGINAALHEIA:
      return "the mark of " + copiacitada(c) + " on a page that is not one of " + c.nomedocumento;
    case ATRIBUICAO::NAOEMITIDA:
      return cargaemtexto(p.r) + ", which names no copy this ledger issued";
    default:
      if (p.livro.achada) return "the mark of " + copiaemtexto(c);
      return cargaemtexto(p.r);
  }
}

// How strong a proof is, as the end of a sentence: "; a random page would match ...".
std::string limite(double bits) {
  return "; a random page would match with a probability below " + umaem(bits) + ".";
}

// The least bits over the pages of the groups of one attribution (the weakest proof among them).
double menosbits(const std::vector<PAGINALIDA>& ps, const std::vector<GRUPO>& gs, ATRIBUICAO a,
                 const std::function<double(PROVA)>& bits, PROVA& prova) {
  double m = 1e9;
  for (const GRUPO& g : gs)
    if (g.atribuicao == a)
      for (size_t i : g.paginas)
        if (bits(ps[i].r.prova) < m) m = bits(ps[i].r.prova), prova = ps[i].r.prova;
  return m;
}

// The pages of the groups of one attribution, and how many groups those are.
std::vector<size_t> dogrupo(const std::vector<GRUPO>& gs, ATRIBUICAO a, size_t& quantos) {
  std::vector<size_t> r;
  quantos = 0;
  for (const GRUPO& g : gs)
    if (g.atribuicao == a) {
      quantos++;
      r.insert(r.end(), g.paginas.begin(), g.paginas.end());
    }
  std::sort(r.begin(), r.end());
  return r;
}

// What the marks of each attribution prove, a sentence for each present, in a fixed order.
std::string explicacoes(const std::vector<PAGINALIDA>& ps, const std::vector<GRUPO>& gs,
                        const std::function<double(PROVA)>& bits) {
  std::string s;
  size_t n = 0;
  PROVA prova = PROVA::CRC;
  if (!dogrupo(gs, ATRIBUICAO::ATRIBUIDA, n).empty()) {
    const double b = menosbits(ps, gs, ATRIBUICAO::ATRIBUIDA, bits, prova);
    s += std::string(n == 1 ? " The mark was " : " The marks were ") +
         (prova == PROVA::ASSINATURA ? "signed with this ledger's signing key"
                                     : "made with this ledger's key") +
         ", which no one else holds" + limite(b);
  }
  if (!dogrupo(gs, ATRIBUICAO::SEMCHAVE, n).empty()) {
    const double b = menosbits(ps, gs, ATRIBUICAO::SEMCHAVE, bits, prova);
    s += std::string(n == 1 ? " The copy was" : " The copies were") +
         " issued without a key: anyone with this program could have made such a mark, so it "
         "shows which copy it names, not who made it" + limite(b);
  }
  const std::vector<size_t> outra = dogrupo(gs, ATRIBUICAO::OUTRACHAVE, n);
  if (!outra.empty())
    s += " Not attributed: the mark on " + paginasemtexto(ps, outra) +
         " was not made with the key its copy was issued with; anyone who knows a serial can "
         "make such a mark with this program.";
  const std::vector<size_t> alheia = dogrupo(gs, ATRIBUICAO::PAGINAALHEIA, n);
  if (!alheia.empty())
    s += " Not attributed: the mark on " + paginasemtexto(ps, alheia) +
         " lies on a page that is not a page of the document its copy was issued from (a mark "
         "on a foreign page): a mark moved from one copy onto another page says nothing of who "
         "leaked that page.";
  const std::vector<size_t> nao = dogrupo(gs, ATRIBUICAO::NAOEMITIDA, n);
  if (!nao.empty())
    s += " Not attributed: this ledger issued no copy with the payload on " +
         paginasemtexto(ps, nao) + ".";
  return s;
}

// For groups with no ledger's word: a run without a ledger, or a copy not assessed.
std::string semlivro(const std::vector<PAGINALIDA>& ps, const std::vector<GRUPO>& gs,
                     const std::function<double(PROVA)>& bits) {
  size_t n = 0;
  if (dogrupo(gs, ATRIBUICAO::NENHUMA, n).empty()) return "";
  PROVA prova = PROVA::CRC;
  const double b = menosbits(ps, gs, ATRIBUICAO::NENHUMA, bits, prova);
  const bool comlivro = ps[gs[0].paginas[0]].livro.feita;
  std::string s = comlivro ? " Whether the mark was made with this ledger's key was not assessed."
                           : " No ledger was given: the payload is not looked up, so nothing here "
                             "says whose copy it is.";
  switch (prova) {
    case PROVA::CRC:
      s += " The mark carries no key: anyone with this program could make it";
      break;
    case PROVA::MAC: s += " The mark checks with the key given, which only its holders have"; break;
    default:
      s += " The mark's signature checks with the public key given: only the holder of its "
           "secret key could have made it";
  }
  return s + limite(b);
}

// The pages that carry no verified mark, by verdict: "2 show no mark and 1 could not be read".
std::string resto(const std::vector<PAGINALIDA>& ps) {
  size_t semmarca = 0, naover = 0, erros = 0;
  for (const PAGINALIDA& p : ps) {
    semmarca += p.r.veredito == VEREDITO::SEMMARCA;
    naover += p.r.veredito == VEREDITO::NAOVERIFICADO;
    erros += p.r.veredito == VEREDITO::ERRO;
  }
  std::vector<std::string> partes;
  if (semmarca) partes.push_back(std::to_string(semmarca) + verbo(semmarca, " shows", " show") + " no mark");
  if (naover)
    partes.push_back(std::to_string(naover) + verbo(naover, " has", " have") +
                     " dots that could not be verified");
  if (erros) partes.push_back(std::to_string(erros) + " could not be read");
  return enumera(partes);
}

}  // namespace

ATRIBUICAO atribuicaoda(const PAGINALIDA& p) {
  if (p.r.veredito != VEREDITO::VERIFICADO || !p.livro.feita) return ATRIBUICAO::NENHUMA;
  if (!p.livro.achada) return ATRIBUICAO::NAOEMITIDA;
  return p.livro.atribuicao;
}

std::vector<GRUPO> agrupa(const std::vector<PAGINALIDA>& ps) {
  std::vector<GRUPO> gs;
  for (size_t i = 0; i < ps.size(); i++) {
    const RESULTADO& r = ps[i].r;
    if (r.veredito != VEREDITO::VERIFICADO) continue;
    const ATRIBUICAO a = atribuicaoda(ps[i]);
    const auto igual = [&](const GRUPO& g) {
      const RESULTADO& x = ps[g.paginas[0]].r;
      return g.atribuicao == a && x.especie == r.especie && x.carga == r.carga;
    };
    const auto g = std::find_if(gs.begin(), gs.end(), igual);
    if (g != gs.end())
      g->paginas.push_back(i);
    else
      gs.push_back(GRUPO{a, {i}});
  }
  return gs;
}

std::string paginasemtexto(const std::vector<PAGINALIDA>& ps, const std::vector<size_t>& quais) {
  // Each file once, in the order first met, with its pages as runs: "1-3", "5".
  std::vector<std::pair<std::string, std::vector<int>>> arquivos;
  for (size_t i : quais) {
    const RESULTADO& r = ps[i].r;
    auto a = std::find_if(arquivos.begin(), arquivos.end(),
                          [&](const auto& x) { return x.first == r.arquivo; });
    if (a == arquivos.end()) a = arquivos.insert(arquivos.end(), {r.arquivo, {}});
    if (r.pagina > 0) a->second.push_back(r.pagina);
  }
  std::vector<std::string> partes;
  for (auto& [nome, paginas] : arquivos) {
    std::sort(paginas.begin(), paginas.end());
    paginas.erase(std::unique(paginas.begin(), paginas.end()), paginas.end());
    std::vector<std::string> trechos;
    for (size_t k = 0; k < paginas.size();) {
      size_t f = k;
      while (f + 1 < paginas.size() && paginas[f + 1] == paginas[f] + 1) f++;
      trechos.push_back(std::to_string(paginas[k]) +
                        (f > k ? "-" + std::to_string(paginas[f]) : std::string()));
      k = f + 1;
    }
    std::string s = nome;
    if (!paginas.empty()) s += (paginas.size() == 1 ? " page " : " pages ") + enumera(trechos);
    partes.push_back(s);
  }
  std::string s;
  for (const std::string& p : partes) s += (s.empty() ? "" : ", ") + p;
  return s;
}

std::vector<std::string> valoresdascolunas(const COPIALIVRO& c) {
  std::vector<std::pair<std::string, std::string>> campos;
  std::vector<std::string> r;
  if (!objetodetextos(c.colunas, campos)) return r;
  for (const auto& kv : campos)
    if (!kv.second.empty()) r.push_back(kv.second);
  return r;
}

std::string conclusao(const std::vector<PAGINALIDA>& ps, const std::function<double(PROVA)>& bits) {
  if (ps.empty()) return "No page was read: nothing is identified.";
  const std::vector<GRUPO> gs = agrupa(ps);
  size_t k = 0;
  for (const GRUPO& g : gs) k += g.paginas.size();
  const size_t n = ps.size();
  if (k == 0) {
    const std::string r = resto(ps);
    if (n == 1)
      return "The page read carries no mark that checks: it " + r.substr(r.find(' ') + 1) +
             ". Nothing is identified.";
    return "None of the " + std::to_string(n) + " pages read carries a mark that checks: " + r +
           ". Nothing is identified.";
  }
  const bool todasatribuidas = std::all_of(gs.begin(), gs.end(), [](const GRUPO& g) {
    return g.atribuicao == ATRIBUICAO::ATRIBUIDA;
  });
  std::string s = quantas(k, n);
  if (gs.size() == 1) {
    s += todasatribuidas ? verbo(k, " identifies ", " identify ") : verbo(k, " carries ", " carry ");
    s += oquecarrega(ps[gs[0].paginas[0]], gs[0].atribuicao) + ".";
  } else {
    s += todasatribuidas ? verbo(k, " identifies ", " identify ") + std::to_string(gs.size()) +
                               " different copies: "
                         : verbo(k, " carries ", " carry ") + std::to_string(gs.size()) +
                               " different marks: ";
    for (size_t i = 0; i < gs.size(); i++)
      s += std::string(i == 0 ? "" : i + 1 == gs.size() ? "; and " : "; ") +
           oquecarrega(ps[gs[i].paginas[0]], gs[i].atribuicao) + ", on " +
           plural(gs[i].paginas.size(), "page", "pages") + " (" +
           paginasemtexto(ps, gs[i].paginas) + ")";
    s += ".";
  }
  s += explicacoes(ps, gs, bits) + semlivro(ps, gs, bits);
  if (k < n) {
    const std::string r = resto(ps);
    s += n - k == 1 ? " The other page " + r.substr(r.find(' ') + 1) + "."
                    : " Of the other " + std::to_string(n - k) + " pages, " + r + ".";
  }
  return s;
}
