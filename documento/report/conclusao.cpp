#include "report/conclusao.h"

#include <algorithm>
#include <utility>

#include "frame/carga.h"
#include "isolation/enumeracao.h"
#include "ledger/palavrasdaatribuicao.h"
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

// A template of the ledger's table, as plain text (the report escapes the whole), its
// {paginas} filled with where the pages are.
std::string empalavras(const char* modelo, const CONSULTA& c, const std::string& paginas = "") {
  const ESCAPA mesmo = [](const std::string& x) { return x; };
  const std::string m = modelo ? modelo : "";
  const size_t k = m.find("{paginas}");
  if (k == std::string::npos) return preenche(m.c_str(), c, mesmo);
  return preenche(m.substr(0, k).c_str(), c, mesmo) + paginas +
         preenche(m.substr(k + 9).c_str(), c, mesmo);
}

const PALAVRASDAATRIBUICAO& palavras(ATRIBUICAO a) {
  const PALAVRASDAATRIBUICAO* p = palavrasda(a);
  return p ? *p : *palavrasda(ATRIBUICAO::NENHUMA);
}

// How a group's pages stand with the ledger: how many each way.
struct COMOESTAO {
  size_t n[quantosde<ATRIBUICAO>()] = {};
  size_t valores = 0, dacopia = 0;
  ATRIBUICAO unica = ATRIBUICAO::NENHUMA;  // the value, when all stand alike
};

COMOESTAO conta(const std::vector<PAGINALIDA>& ps, const GRUPO& g) {
  COMOESTAO c;
  for (size_t i : g.paginas) {
    const ATRIBUICAO a = atribuicaoda(ps[i]);
    const int k = static_cast<int>(a);
    if (c.n[k]++ == 0) {
      c.valores++;
      c.unica = a;
    }
    c.dacopia += palavras(a).dacopia;
  }
  return c;
}

// "1 attributed, 2 not attributed (mark on a foreign page)": a group's pages by how they stand,
// in the table's order.
std::string desdobra(const COMOESTAO& c) {
  std::vector<std::string> partes;
  for (int k = 0; k < quantosde<ATRIBUICAO>(); k++) {
    if (!c.n[k]) continue;
    const PALAVRASDAATRIBUICAO& w = palavras(static_cast<ATRIBUICAO>(k));
    partes.push_back(std::to_string(c.n[k]) + " " + w.rotulo +
                     (w.dacopia || !*w.porque ? "" : std::string(" (") + w.porque + ")"));
  }
  return enumera(partes);
}

// What one group's pages carry, as the object of "carry" or "identify", in two halves: the mark
// or copy (cabeca), and what the ledger says of it, when not every page is attributed (ressalva,
// ": not attributed, because..." or ": 1 attributed, 1 not attributed (...)").
struct OBJETODAFRASE {
  std::string cabeca, ressalva;
  bool identifica = false;  // every page is attributed, or some are and the rest are counted
};

OBJETODAFRASE oquecarrega(const std::vector<PAGINALIDA>& ps, const GRUPO& g) {
  const PAGINALIDA& p = ps[g.paginas[0]];
  const COPIALIVRO& c = p.livro.copia;
  const COMOESTAO n = conta(ps, g);
  OBJETODAFRASE o;
  if (!p.livro.achada || n.unica == ATRIBUICAO::NAOEMITIDA) {
    o.cabeca = cargaemtexto(p.r);
    if (n.unica == ATRIBUICAO::NAOEMITIDA) o.cabeca += ", which names no copy this ledger issued";
    return o;
  }
  // Marks mixed: no recipient is named, not even the one the page verified as.
  if (n.unica == ATRIBUICAO::MISTURADAS) {
    o.cabeca = cargaemtexto(p.r);
    o.ressalva = std::string(": not attributed, because ") + palavras(n.unica).motivo;
    return o;
  }
  const size_t atribuidas = n.n[static_cast<int>(ATRIBUICAO::ATRIBUIDA)];
  if (atribuidas > 0) {
    o.identifica = true;
    o.cabeca = copiaemtexto(c);
  } else if (n.dacopia > 0) {
    o.cabeca = "the unkeyed mark of " + copiaemtexto(c);
  } else {
    o.cabeca = "the mark of " + copiacitada(c);
  }
  if (n.valores > 1)
    o.ressalva = ": " + desdobra(n);
  else if (n.dacopia == 0)
    o.ressalva = std::string(": not attributed, because ") +
                 empalavras(palavras(n.unica).motivo, ps[g.paginas[0]].livro);
  return o;
}

// How strong a proof is, as the end of a sentence: "; a random page would match ...".
std::string limite(double bits) {
  return "; a random page would match with a probability below " + umaem(bits) + ".";
}

// The pages (in order) that stand one way with the ledger, and how many groups they are in.
std::vector<size_t> dogrupo(const std::vector<PAGINALIDA>& ps, const std::vector<GRUPO>& gs,
                            ATRIBUICAO a, size_t& quantos) {
  std::vector<size_t> r;
  quantos = 0;
  for (const GRUPO& g : gs) {
    bool neste = false;
    for (size_t i : g.paginas)
      if (atribuicaoda(ps[i]) == a) {
        r.push_back(i);
        neste = true;
      }
    quantos += neste;
  }
  std::sort(r.begin(), r.end());
  return r;
}

// The least bits over some pages (the weakest proof among them), and its proof.
double menosbits(const std::vector<PAGINALIDA>& ps, const std::vector<size_t>& quais,
                 const std::function<double(PROVA)>& bits, PROVA& prova) {
  double m = 1e9;
  for (size_t i : quais)
    if (bits(ps[i].r.prova) < m) m = bits(ps[i].r.prova), prova = ps[i].r.prova;
  return m;
}

// Whether some copy with attributed pages has others that are not: then what the attributed
// marks prove is said of their pages only.
bool misturada(const std::vector<PAGINALIDA>& ps, const std::vector<GRUPO>& gs) {
  for (const GRUPO& g : gs) {
    const COMOESTAO n = conta(ps, g);
    if (n.n[static_cast<int>(ATRIBUICAO::ATRIBUIDA)] > 0 && n.valores > 1) return true;
  }
  return false;
}

// What the marks of each attribution prove, a sentence for each present, in a fixed order.
std::string explicacoes(const std::vector<PAGINALIDA>& ps, const std::vector<GRUPO>& gs,
                        const std::function<double(PROVA)>& bits) {
  std::string s;
  size_t n = 0;
  PROVA prova = PROVA::CRC;
  const std::vector<size_t> atribuidas = dogrupo(ps, gs, ATRIBUICAO::ATRIBUIDA, n);
  if (!atribuidas.empty()) {
    const double b = menosbits(ps, atribuidas, bits, prova);
    const bool varias = atribuidas.size() > 1;
    s += misturada(ps, gs) ? std::string(varias ? " The marks on " : " The mark on ") +
                                 paginasemtexto(ps, atribuidas) + (varias ? " were " : " was ")
         : n == 1          ? " The mark was "
                           : " The marks were ";
    s += std::string(prova == PROVA::ASSINATURA ? "signed with this ledger's signing key"
                                                : "made with this ledger's key") +
         ", which no one else holds" + limite(b);
  }
  const std::vector<size_t> semchave = dogrupo(ps, gs, ATRIBUICAO::SEMCHAVE, n);
  if (!semchave.empty()) {
    const double b = menosbits(ps, semchave, bits, prova);
    s += std::string(n == 1 ? " The copy was" : " The copies were") +
         " issued without a key: anyone with this program could have made such a mark, so it "
         "shows which copy it names, not who made it" + limite(b);
  }
  for (int k = 0; k < quantosde<ATRIBUICAO>(); k++) {
    const ATRIBUICAO a = static_cast<ATRIBUICAO>(k);
    const PALAVRASDAATRIBUICAO& w = palavras(a);
    // Copies combined are said by their pairs, verified or not (combinadas).
    if (a == ATRIBUICAO::COMBINADAS || a == ATRIBUICAO::MISTURADAS) continue;
    const std::vector<size_t> quais = dogrupo(ps, gs, a, n);
    if (quais.empty() || !*w.explicacao) continue;
    s += " " + empalavras(w.explicacao, ps[quais[0]].livro, paginasemtexto(ps, quais));
  }
  return s;
}

// For groups with no ledger's word: a run without a ledger, or a copy not assessed.
std::string semlivro(const std::vector<PAGINALIDA>& ps, const std::vector<GRUPO>& gs,
                     const std::function<double(PROVA)>& bits) {
  size_t n = 0;
  const std::vector<size_t> quais = dogrupo(ps, gs, ATRIBUICAO::NENHUMA, n);
  if (quais.empty()) return "";
  PROVA prova = PROVA::CRC;
  const double b = menosbits(ps, quais, bits, prova);
  const bool comlivro = ps[quais[0]].livro.feita;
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

// What the pages whose marks are two copies' combined (or several mixed) carry, verified whole
// or not: a sentence for each pair of copies (and one for the mixed), their pages named.
std::string combinadas(const std::vector<PAGINALIDA>& ps) {
  std::vector<std::vector<size_t>> grupos;
  for (size_t i = 0; i < ps.size(); i++) {
    const CONSULTA& c = ps[i].livro;
    if (!c.feita ||
        (c.atribuicao != ATRIBUICAO::COMBINADAS && c.atribuicao != ATRIBUICAO::MISTURADAS))
      continue;
    const auto igual = [&](const std::vector<size_t>& g) {
      const CONSULTA& x = ps[g[0]].livro;
      return x.atribuicao == c.atribuicao &&
             (c.atribuicao == ATRIBUICAO::MISTURADAS ||
              (x.copia.serial == c.copia.serial && x.outra.serial == c.outra.serial));
    };
    const auto g = std::find_if(grupos.begin(), grupos.end(), igual);
    if (g != grupos.end())
      g->push_back(i);
    else
      grupos.push_back({i});
  }
  std::string s;
  for (const std::vector<size_t>& g : grupos) {
    const CONSULTA& c = ps[g[0]].livro;
    s += " " + empalavras(palavras(c.atribuicao).explicacao, c, paginasemtexto(ps, g));
  }
  return s;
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
    const auto igual = [&](const GRUPO& g) {
      const RESULTADO& x = ps[g.paginas[0]].r;
      return x.especie == r.especie && x.carga == r.carga;
    };
    const auto g = std::find_if(gs.begin(), gs.end(), igual);
    if (g != gs.end())
      g->paginas.push_back(i);
    else
      gs.push_back(GRUPO{{i}});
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
    const std::string r = resto(ps), juntas = combinadas(ps);
    const std::string fim = juntas.empty() ? ". Nothing is identified." : "." + juntas;
    if (n == 1)
      return "The page read carries no mark that checks: it " + r.substr(r.find(' ') + 1) + fim;
    return "None of the " + std::to_string(n) + " pages read carries a mark that checks: " + r +
           fim;
  }
  std::vector<OBJETODAFRASE> os;
  bool identificam = true;
  for (const GRUPO& g : gs) {
    os.push_back(oquecarrega(ps, g));
    identificam = identificam && os.back().identifica;
  }
  std::string s = quantas(k, n);
  if (gs.size() == 1) {
    s += identificam ? verbo(k, " identifies ", " identify ") : verbo(k, " carries ", " carry ");
    s += os[0].cabeca + os[0].ressalva + ".";
  } else {
    s += identificam ? verbo(k, " identifies ", " identify ") + std::to_string(gs.size()) +
                           " different copies: "
                     : verbo(k, " carries ", " carry ") + std::to_string(gs.size()) +
                           " different marks: ";
    for (size_t i = 0; i < gs.size(); i++)
      s += std::string(i == 0 ? "" : i + 1 == gs.size() ? "; and " : "; ") + os[i].cabeca +
           ", on " + plural(gs[i].paginas.size(), "page", "pages") + " (" +
           paginasemtexto(ps, gs[i].paginas) + ")" + os[i].ressalva;
    s += ".";
  }
  s += explicacoes(ps, gs, bits) + semlivro(ps, gs, bits);
  if (k < n) {
    const std::string r = resto(ps);
    s += n - k == 1 ? " The other page " + r.substr(r.find(' ') + 1) + "."
                    : " Of the other " + std::to_string(n - k) + " pages, " + r + ".";
  }
  return s + combinadas(ps);
}
