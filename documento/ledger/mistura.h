// Two copies combined: whether a page's groups, as read, carry one copy's mark, two copies' marks
// laid over each other (scans averaged, blended in unequal shares, or a page whose groups are
// read from two copies' dots), or more than two.
//
// The statistic. A group's soft value is y = +coef for a 1 read, -coef for a 0. Against a copy
// C's frame bits (x_C = +1 or -1, its serial framed as issued), C's mark alone reads
// y x_C = m + noise on every group. Against a pair (A, B) the groups fall in S, where their
// frames agree, and D, where they differ: a mix in shares wA, wB reads y x_A = (wA + wB) m on S
// and (wA - wB) m on D, so the fit y = a x_A + b x_B gives b = (mean_S - mean_D) / 2, B's share
// of the mark, with the noise pooled from both sets. Which groups lie in S depends on the two
// frames only, never on the read, so for a copy whose mark is not on the page b is noise about
// 0 and its t is near a standard normal's: a second mark is evident only when its t passes
// limiardamistura(tests) = sqrt(2 ln(tests / ALFAMISTURA)), which bounds the chance that any
// test passes by chance by ALFAMISTURA / 2 (a normal's tail is below exp(-t^2 / 2) / 2). The
// tests are every pair of candidates and each third mark tried against a pair. A genuine single
// copy's page is that null case for every other copy, so it is never called mixed but with
// that chance.
//
// The mark present: the copy whose single fit is largest (or the one a verified read names),
// itself past the same bound. Two marks: the best second copy B, past the bound. Then a third
// copy C is fitted against what the pair leaves; one past the bound (three or more copies'
// marks) makes the page mixed, naming none.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "extracao.h"
#include "frame/autoria.h"
#include "ledger/livro.h"
#include "reading/resultado.h"

// The bound on naming a mark by chance, over all the tests of one page. A 70/30 blend of two
// scans (not registered to each other) shows its smaller share at t of 6 to 7 over the 264
// groups of the usual profile (bench/mistura_bench.sh), a genuine copy's page others' at t of 2
// or less: one in a million keeps the bar below the first (5.6 for three copies) and far above
// the second.
constexpr double ALFAMISTURA = 1e-6;

enum class MISTURA {
  NENHUMA,  // no candidate's mark evident
  UMA,      // one copy's mark, and no other's
  PAR,      // two copies' marks, and no third's
  VARIAS,   // more than two copies' marks evident
};

struct PESOMISTURA {
  MISTURA mistura = MISTURA::NENHUMA;
  int a = -1, b = -1;      // the candidates: the mark present; the second, for PAR
  double ta = 0, tb = 0;   // A's t alone; B's t against the pair fit
  double tc = 0;           // the best third copy's t against the pair
  double parteb = 0;       // B's share of the pair's marks, b / (a + b)
  double limiar = 0;       // the bound the t's were held to
};

// The groups read (frame bits in order) weighed against each candidate's frame bits (a
// candidate of another size is passed over). dada: the candidate a verified read names, -1 for
// none.
PESOMISTURA pesamistura(const std::vector<LEITURAGRUPO>& grupos,
                        const std::vector<std::vector<bool>>& quadros, int dada = -1);

// The t bound for this many tests.
double limiardamistura(double testes);

// A copy's frame bits: its serial as a number, framed in bytes bytes with the proof of selo.
std::vector<bool> quadrodacopia(uint64_t serial, int bytes, const SELO& selo);

// What the ledger's copies say of a page's groups: the copies whose marks the read could carry
// (issued with the layout and proof it was read with, with the key at hand), weighed.
struct MISTURALIDA {
  PESOMISTURA peso;
  std::vector<COPIALIVRO> copias;  // the candidates weighed, in the ledger's order
};

class MISTURADOR {
 public:
  MISTURADOR(LIVRO& livro, std::vector<AUTORIA> autorias)
      : livro_(livro), autorias_(std::move(autorias)) {}
  // r: the read (its layout, proof, and payload when verified); grupos: its groups.
  MISTURALIDA pesa(const RESULTADO& r, const std::vector<LEITURAGRUPO>& grupos);
  // What the marks on a page say together, into c (the ledger's answer for the read r, as
  // ATRIBUIDOR gave it): the marks evident are the verified read's, the pair or more its groups
  // show (pesa), and the payloads of its parts that verified (partes). Two marks, both copies
  // of this ledger made with the layout read and both records sealed: COMBINADAS, naming both
  // (copia the one the page verified as, or the larger share); more, or a mark this ledger
  // cannot name: MISTURADAS, naming none. One mark or none: c is left as it was.
  void julga(CONSULTA& c, const RESULTADO& r, const std::vector<LEITURAGRUPO>& grupos,
             const std::vector<std::string>& partes);

 private:
  const AUTORIA* autoriadacopia(const COPIALIVRO& c) const;
  LIVRO& livro_;
  std::vector<AUTORIA> autorias_;
  bool lidas_ = false;
  std::vector<COPIALIVRO> copias_;  // every copy, read once
  // The candidates of each way a page is read (seed, proof, frame bytes), framed once: a run
  // of many pages weighs the same copies on each.
  struct CANDIDATOS {
    std::vector<size_t> copias;  // indices into copias_
    std::vector<std::vector<bool>> quadros;
  };
  std::map<std::tuple<int, PROVA, int>, CANDIDATOS> candidatos_;
};
