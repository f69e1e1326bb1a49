#include "reading/escada.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

#include "files/paginas.h"
#include "isolation/isolamento.h"
#include "proc/diagnostico.h"
#include "proc/folhas.h"
#include "proc/fundo.h"
#include "reading/degraus.h"
#include "reading/densidadelida.h"
#include "reading/fragmento.h"
#include "reading/malha.h"
#include "reading/homografia.h"
#include "reading/quadratura.h"

namespace {

// How near the lattice's density must come to a known one for a profile to agree with it.
constexpr double CONCORDANCIAMALHA = 0.05;

// The measured noise (DIAGNOSTICO::ruido) from which a scan is not read as scanned first.
constexpr int RUIDOSEMLEITURA = 7;

// The page as a profile sees it, and its diagnosis, each made when first needed.
struct NOPERFIL {
  int dpi = 0;
  double dpiscan = 0;  // the density it is read at
  IMGGRY pagina;
  bool feita = false, diagnosticada = false;
  DIAGNOSTICO d;
  FASE alcancada = FASE::ARQUIVO;  // how far its read as scanned got
  std::vector<LEITURAGRUPO> grupos;  // its read as scanned's groups, when it got that far
};

// Whether a is a better account of the page than b: verified, then the further phase reached.
bool melhorque(const RESULTADO& a, const RESULTADO& b) {
  if ((a.veredito == VEREDITO::VERIFICADO) != (b.veredito == VEREDITO::VERIFICADO))
    return a.veredito == VEREDITO::VERIFICADO;
  return a.fase > b.fase;
}

// One read through rung degrau of a page at the profile's density, or of the capture squared to
// its sheet when the rung squares. A photograph with no page in it says so only where the page
// had to be found (achar).
LEITURA lenodegrauou(const LEITORES& le, const PEDIDOLEITURA& p, const RESULTADO& base,
                     const CAPTURA& captura, const IMGGRY& pagina, const DIAGNOSTICO& d,
                     int degrau, bool achar, const std::string& folha) {
  const DEGRAU& k = DEGRAUS[degrau];
  RESULTADO b = base;
  b.condicionamento = k.condicionamento;
  if (!k.quadra) return le.umavez(p, b, [&](RESULTADO& r) {
    IMGGRY g = degrau ? k.condiciona(pagina, r.dpi, d) : pagina;
    // A rung may resize the page (halving it): the picture's density follows.
    const double dpig = r.dpi * static_cast<double>(g.nc()) / pagina.nc();
    return IMAGEMLIDA{std::move(g), dpig, p.feicao && degrau ? pagina : IMGGRY()};
  });
  return le.umavez(p, b, [&](RESULTADO& r) {
    QUADRATURA q = quadra(captura.bruta, r.dpi, folha);
    if (q.pagina.n() == 0) {
      r.motivo = !achar                           ? MOTIVO::PERDIDO
                 : q.achado == ACHADO::CORTADA ? MOTIVO::PAGINACORTADA
                                               : MOTIVO::SEMPAGINA;
      r.veredito = VEREDITO::SEMMARCA;
      return IMAGEMLIDA{};
    }
    r.dpiscan = q.dpi;
    r.origemdpi = ORIGEMDPI::FOLHA;
    IMGGRY g = k.condiciona(q.pagina, r.dpi, d);
    return IMAGEMLIDA{std::move(g), static_cast<double>(r.dpi),
                      p.feicao ? std::move(q.pagina) : IMGGRY()};
  });
}

// Whether a and b are within tolerancia of the larger.
bool proximo(double a, double b, double tolerancia) {
  return std::fabs(a - b) <= tolerancia * std::max(a, b);
}

// Whether an image of nl x nc pixels at dpi is smaller than any sheet: a part of a page.
bool menorquefolha(int nl, int nc, double dpi) {
  constexpr double FOLGA = 0.9;  // a scan's margins cut off, or a page a little trimmed
  return std::max(nl, nc) < FOLGA * FOLHAS[0].longo * dpi ||
         std::min(nl, nc) < FOLGA * FOLHAS[1].curto * dpi;
}

// g turned q quarter turns clockwise.
IMGGRY quartos(const IMGGRY& g, int q) {
  q = (q % 4 + 4) % 4;
  if (q == 0) return g;
  const int nl = q % 2 ? g.nc() : g.nl(), nc = q % 2 ? g.nl() : g.nc();
  IMGGRY r(nl, nc);
  for (int l = 0; l < g.nl(); l++)
    for (int c = 0; c < g.nc(); c++) {
      const int a = q == 1 ? c : q == 2 ? g.nl() - 1 - l : g.nc() - 1 - c;
      const int b = q == 1 ? g.nl() - 1 - l : q == 2 ? g.nc() - 1 - c : l;
      r.lin[a][b] = g.lin[l][c];
    }
  return r;
}

class ESCALADA;

// When a step runs, besides while no read has verified (the ladder stops at the first that does).
enum QUANDO : unsigned {
  SEMPRE = 0,
  CONDICIONANDO = 1u << 0,     // with conditioning (COMOLER::condiciona)
  DOISPERFIS = 1u << 1,        // both profiles still in play: no read as scanned matched its layout
  CAPTURADA = 1u << 2,         // a capture, not a page rendered from a PDF
  DENSIDADEDAPARTE = 1u << 3,  // a density a part of a page is read at (DENSIDADELIDA::parte)
  DENSIDADEINCERTA = 1u << 4,  // the density not known for sure (DENSIDADELIDA::sabida)
};

// A step of the ladder: when it runs, what it does (true when the page verified), and the frame
// checks it may make at one profile, which the false-match bound counts (leiturasporperfil).
// Steps that read through the rungs share them: a rung is read once at a profile whichever of
// them reaches it (ESCALADA::tenta), so the rungs' table counts them all.
struct PASSO {
  unsigned quando;
  bool (ESCALADA::*faz)();
  bool pelosdegraus;  // its reads are rungs of reading/degraus.h
  int leituras;       // frame checks of its own, at a profile
};

class ESCALADA {
 public:
  ESCALADA(const COMOLER& c, const CAPTURA& captura, const RESULTADO& base, const LEITORES& le)
      : c_(c), cap_(captura), le_(le), r_(base) {
    r_.fase = FASE::DENSIDADE;
    densidade_ = densidadelida(c.dpiscan, captura.registrada, captura.bruta,
                               captura.renderizada, c.perfis()[0]);
    for (int d : c.perfis()) {
      NOPERFIL np;
      np.dpi = d;
      perfis_.push_back(np);
    }
    pedido_.semente = c.semente;
    pedido_.selo = c.selo;
    pedido_.foto = c.foto;
    pedido_.feicao = c.feicao;
    melhor_.r = r_;
    sempagina_.r.pagina = 0;  // none yet
  }

  // The steps, in order (escada.h numbers them).
  static const PASSO PASSOS[];

  // Each step whose condition holds, until one verifies; then the conclusion.
  LEITURA sobe();

 private:
  bool cabe(unsigned quando) const {
    return (!(quando & CONDICIONANDO) || c_.condiciona) &&
           (!(quando & DOISPERFIS) || (!achado_ && perfis_.size() > 1)) &&
           (!(quando & CAPTURADA) || !cap_.renderizada) &&
           (!(quando & DENSIDADEDAPARTE) || densidade_.parte > 0) &&
           (!(quando & DENSIDADEINCERTA) || !densidade_.sabida);
  }

  bool verificada() const { return melhor_.r.veredito == VEREDITO::VERIFICADO; }

  // Step 1. A scan this noisy does not read as scanned: of 198 generated pages printed and
  // scanned by printscan with noise 4 to 18 (some blurred or heavier toned), none of the 36
  // whose noise measured 7 or more did, and 1 of the 36 at 6. Its median is read first; the
  // read as scanned still follows when that fails, so no read is lost, only one saved.
  bool comoescaneada() {
    if (cabe(CONDICIONANDO | CAPTURADA)) {
      prepara(perfis_[0]);
      if (ruidodaimagem(perfis_[0].pagina) >= RUIDOSEMLEITURA &&
          tenta(0, degraude(CONDICIONAMENTO::MEDIANA)))
        return true;
    }
    return tenta(0, 0);
  }

  // Step 2: before the other profile is tried.
  bool degrausdoprimeiro() {
    for (int degrau : ordemdaescada(diagnostico(perfis_[0])))
      if (DEGRAUS[degrau].sintoma(perfis_[0].d) && (tenta(0, degrau) || achado_)) break;
    return verificada();
  }

  // Step 3.
  bool outroperfil() {
    for (size_t i = 1; i < perfis_.size(); i++)
      if (tenta(i, 0)) return true;
    return false;
  }

  // Step 4: the profiles whose dots formed a pattern, or else the furthest read.
  bool restodaescada() {
    if (!c_.condiciona) return false;
    std::vector<size_t> escada;
    for (size_t i = 0; i < perfis_.size(); i++)
      if (perfis_[i].alcancada >= FASE::SINCRONIA) escada.push_back(i);
    if (escada.empty()) {
      size_t m = 0;
      for (size_t i = 1; i < perfis_.size(); i++)
        if (perfis_[i].alcancada > perfis_[m].alcancada) m = i;
      escada = {m};
    }
    for (int degrau : ordemdaescada(diagnostico(perfis_[escada[0]])))
      for (size_t i : escada)
        if (tenta(i, degrau)) return true;
    return false;
  }

  // Step 5: a layout matched by chance (bits read) set a profile aside: a 400 dpi mark's dots
  // can match the usual layout. Each profile set aside is read as scanned and up its ladder, as
  // after "no mark".
  bool perfisdeixados() {
    std::vector<NOPERFIL> deixados;
    deixados.swap(deixados_);
    for (NOPERFIL& np : deixados) {
      perfis_ = {np};
      achado_ = false;
      if (tenta(0, 0) || restodaescada()) return true;
    }
    return false;
  }

  // Step 6: on the image as it came, at the density given or recorded (a part shows no sheet to
  // guess it from), at the first profile. The picture stays the furthest whole-page read's: the
  // fold has no page.
  bool fragmento() {
    fragmentolido_ = densidade_.parte;
    RESULTADO base = r_;
    base.dpi = c_.perfis()[0];
    base.origemdpi = densidade_.origemdaparte;
    std::vector<uint8_t> feicao;
    const RESULTADO t = le_.parte(cap_.bruta, densidade_.parte, c_.semente, c_.selo, base,
                                  &gruposdaparte_, c_.feicao ? &feicao : nullptr);
    if (t.veredito != VEREDITO::VERIFICADO) {
      feicaodaparte_ = std::move(feicao);
      return false;
    }
    daparte(t, std::move(feicao));
    return true;
  }

  // Step 7: the density and the turn from the dots' own lattice (reading/malha.h). A density
  // not known for sure (none, a placeholder, a sheet guessed) is the lattice's at each profile;
  // one known picks the profiles the lattice agrees with. The page is read as scanned at a
  // density new to it, then as a part of a page the way the lattice lies and upside down.
  bool pelospontos() {
    const MALHA m = medemalhaisolada(cap_.bruta);
    if (!m.achada) return false;
    const bool sabida = densidade_.sabida;
    const double conhecida = densidade_.dpi;
    std::vector<int> perfis = c_.perfis();
    if (melhor_.r.dpi != perfis[0]) std::reverse(perfis.begin(), perfis.end());
    if (sabida) {
      std::vector<int> concordam;
      for (int dpi : perfis)
        if (proximo(densidadedamalha(m, dpi), conhecida, CONCORDANCIAMALHA))
          concordam.push_back(dpi);
      if (!concordam.empty()) perfis = concordam;
    }
    for (int dpi : perfis) {
      const double d = sabida ? conhecida : densidadedamalha(m, dpi);
      const ORIGEMDPI o = sabida ? densidade_.origem : ORIGEMDPI::PONTOS;
      if (!sabida) densidadedospontos_ = d;
      if (!sabida && !(conhecida > 0 && proximo(d, conhecida, 0.02)) && comoescaneadaem(dpi, d))
        return true;
      for (int q : {m.quartos, m.quartos + 2}) {
        if (q == 0 && dpi == c_.perfis()[0] && proximo(d, fragmentolido_, 0.005)) continue;
        RESULTADO base = r_;
        base.dpi = dpi;
        base.origemdpi = o;
        std::vector<LEITURAGRUPO> grupos;
        std::vector<uint8_t> feicao;
        const RESULTADO t = le_.parte(quartos(cap_.bruta, q), d, c_.semente, c_.selo, base,
                                      &grupos, c_.feicao ? &feicao : nullptr);
        if (gruposdaparte_.empty() && !grupos.empty()) {
          gruposdaparte_ = std::move(grupos);
          if (t.veredito != VEREDITO::VERIFICADO) feicaodaparte_ = feicao;
        }
        if (t.veredito != VEREDITO::VERIFICADO) continue;
        daparte(t, std::move(feicao));
        return true;
      }
    }
    return false;
  }

  // Step 8: a part photographed under perspective: the lattice made regular by the homography
  // its windows fit (reading/homografia.h), its light evened, then read as a part of a page at
  // each profile, as it lies and upside down.
  bool emperspectiva() {
    for (int dpi : c_.perfis()) {
      IMGGRY plana = desentorta(cap_.bruta, dpi);
      if (plana.n() == 0) return false;
      // A photograph's light falls off: evened over 5 mm blocks, as the ladder's rung does.
      plana = normalizafundo(plana, static_cast<int>(std::lround(dpi / 5.08)), 250);
      for (int q : {0, 2}) {
        RESULTADO base = r_;
        base.dpi = dpi;
        base.origemdpi = ORIGEMDPI::PONTOS;
        std::vector<uint8_t> feicao;
        const RESULTADO t = le_.parte(quartos(plana, q), dpi, c_.semente, c_.selo, base, nullptr,
                                      c_.feicao ? &feicao : nullptr);
        if (t.veredito != VEREDITO::VERIFICADO) continue;
        daparte(t, std::move(feicao));
        return true;
      }
    }
    return false;
  }

  // A part's verified read is the page's, with the part's look (none when not asked).
  void daparte(const RESULTADO& t, std::vector<uint8_t> feicao) {
    melhor_.r = t;
    melhor_.grupos.clear();
    melhor_.feicao = std::move(feicao);
  }

  // One read as scanned at profile dpi with the page taken to be at density d (the dots'):
  // true when it verifies.
  bool comoescaneadaem(int dpi, double d) {
    RESULTADO base = r_;
    base.dpi = dpi;
    base.dpiscan = d;
    base.origemdpi = ORIGEMDPI::PONTOS;
    const IMGGRY pagina = nadensidade(cap_.bruta, d, dpi);
    LEITURA t = lenodegrauou(le_, pedido_, base, cap_, pagina, DIAGNOSTICO(), 0, false, c_.folha);
    if (t.r.veredito != VEREDITO::VERIFICADO) {
      if (melhorque(t.r, melhor_.r)) melhor_ = std::move(t);
      return false;
    }
    melhor_ = std::move(t);
    return true;
  }

  // Step 9. A photograph with no page in it: that, not the read as scanned, is what happened;
  // its picture stays the furthest read's, since the page finder has none to show.
  LEITURA conclusao() {
    if (!verificada() && sempagina_.r.pagina > 0) {
      std::shared_ptr<EVIDENCIA> foto = melhor_.foto;
      melhor_ = sempagina_;
      if (!melhor_.foto) melhor_.foto = foto;
    }
    aconselha(melhor_.r);
    // For pages read together: a part's groups when no whole-page read got as far.
    // With them, the part's look where that read placed it, for a pool that verifies.
    if (!verificada() && melhor_.grupos.empty() && !gruposdaparte_.empty()) {
      melhor_.grupos = gruposdaparte_;
      melhor_.feicao = feicaodaparte_;
    }
    if (!melhor_.foto) return melhor_;
    // The picture must not cost the verdict: a failure past here hands back the record alone.
    LEITURA semfoto = melhor_;
    semfoto.foto.reset();
    aoabortar([semfoto] { return registro(semfoto); });
    if (!verificada())
      for (NOPERFIL& np : perfis_)
        if (np.dpi == melhor_.r.dpi) {
          melhor_.foto->diagnostico = diagnostico(np);
          melhor_.foto->diagnosticada = true;
        }
    return melhor_;
  }

  // What would have helped a page not verified (RESULTADO::dicaparte, dica400, dicachave).
  void aconselha(RESULTADO& r) const {
    const bool verificada = r.veredito == VEREDITO::VERIFICADO;
    const double d = densidadedospontos_ > 0 ? densidadedospontos_ : densidade_.dpi;
    // A density not known for sure: none of a scan's, or a placeholder's.
    r.vazada = !cap_.renderizada && !densidade_.sabida;
    r.dicaparte = !verificada && !cap_.renderizada &&
                  (d > 0 ? menorquefolha(cap_.bruta.nl(), cap_.bruta.nc(), d)
                         : r.motivo == MOTIVO::PAGINACORTADA && !densidade_.camera);
    r.vazada = r.vazada || r.dicaparte;
    r.dicadpi = r.dicaparte && !densidade_.sabida;
    r.dica400 = !verificada && c_.dpi == 0 && r.dpi == 400 && r.fase >= FASE::SINCRONIA;
    // A part too small to read shows dots out of the layout as a keyed mark does: its size, not
    // a key, is the likelier cause.
    r.dicachave = !c_.chave && r.motivo == MOTIVO::SEMSINCRONIA && !r.dicaparte;
  }

  void prepara(NOPERFIL& np) {
    if (np.feita) return;
    const double dpi = densidade_.dpi;
    // A page rendered from a PDF is rendered again for another profile, as sharp as the first.
    np.pagina = cap_.renderizada && np.dpi != dpi ? cap_.renderiza(np.dpi)
                                                   : nadensidade(cap_.bruta, dpi, np.dpi);
    np.dpiscan = cap_.renderizada ? np.dpi : dpi > 0 ? dpi : np.dpi;
    np.feita = true;
  }

  const DIAGNOSTICO& diagnostico(NOPERFIL& np) {
    prepara(np);
    if (!np.diagnosticada) np.d = diagnostica(np.pagina), np.diagnosticada = true;
    return np.d;
  }

  // One read; true when it ends the page's reading (verified). A read as scanned whose layout
  // matched (bits read) makes its profile the page's. A rung is read once at a profile.
  bool tenta(size_t i, int degrau) {
    NOPERFIL& np = perfis_[i];
    if (!lidos_.insert({np.dpi, degrau}).second) return false;
    prepara(np);
    RESULTADO base = r_;
    base.dpi = np.dpi;
    base.dpiscan = np.dpiscan;
    base.origemdpi = densidade_.origem;
    const DIAGNOSTICO d = degrau ? diagnostico(np) : DIAGNOSTICO();
    const bool achar = degrau && (moldurada(d) || densidade_.dpi <= 0 || densidade_.camera);
    LEITURA t = lenodegrauou(le_, pedido_, base, cap_, np.pagina, d, degrau, achar, c_.folha);
    if (degrau == 0) np.grupos = t.grupos;
    if (t.r.veredito == VEREDITO::VERIFICADO) {
      // Read in black and white, the page keeps its groups' shades as scanned: where a second
      // copy's fainter mark shows (ledger/mistura.h).
      if (DEGRAUS[degrau].binaria && !np.grupos.empty() && np.grupos.size() == t.grupos.size())
        t.grupos = np.grupos;
      melhor_ = std::move(t);
      return true;
    }
    if (t.r.motivo == MOTIVO::SEMPAGINA || t.r.motivo == MOTIVO::PAGINACORTADA) sempagina_ = t;
    if (degrau == 0) {
      np.alcancada = t.r.fase;
      const bool fim = t.r.fase >= FASE::BITS;
      if (primeiro_ || melhorque(t.r, melhor_.r)) melhor_ = std::move(t);
      primeiro_ = false;
      if (fim && !achado_) {  // the layout matched: the mark is likely of this profile
        for (const NOPERFIL& o : perfis_)
          if (o.dpi != np.dpi) deixados_.push_back(o);
        perfis_ = {np};
        achado_ = true;
      }
    }
    return false;
  }

  const COMOLER& c_;
  const CAPTURA& cap_;
  const LEITORES& le_;
  RESULTADO r_;              // the page's record as known before any read
  DENSIDADELIDA densidade_;  // the density the capture is taken to have, and its source
  double fragmentolido_ = 0;       // the density step 6 read the part at; 0 when it did not
  double densidadedospontos_ = 0;  // the lattice's, when step 7 read at it
  std::vector<LEITURAGRUPO> gruposdaparte_;  // of the first read as a part whose bits were read
  std::vector<uint8_t> feicaodaparte_;       // and the part's look where that read placed it
  PEDIDOLEITURA pedido_;
  std::vector<NOPERFIL> perfis_;
  std::vector<NOPERFIL> deixados_;  // profiles set aside when another's layout matched
  LEITURA melhor_, sempagina_;
  bool primeiro_ = true, achado_ = false;
  std::set<std::pair<int, int>> lidos_;  // (profile, rung) already tried
};

// The ladder, steps 1 to 8 (escada.h tells each). Steps 1 to 5 read the page whole through the
// rungs; 6 to 8 read it as a part of a page (LEITURASFRAGMENTO frame checks each).
const PASSO ESCALADA::PASSOS[] = {
    {SEMPRE, &ESCALADA::comoescaneada, true, 0},
    {CONDICIONANDO | DOISPERFIS, &ESCALADA::degrausdoprimeiro, true, 0},
    {SEMPRE, &ESCALADA::outroperfil, true, 0},
    {CONDICIONANDO, &ESCALADA::restodaescada, true, 0},
    {SEMPRE, &ESCALADA::perfisdeixados, true, 0},
    // One part, at the first profile.
    {CONDICIONANDO | DENSIDADEDAPARTE, &ESCALADA::fragmento, false, LEITURASFRAGMENTO},
    // At each profile: the page whole at the dots' density, then a part as it lies and upside
    // down.
    {CONDICIONANDO | CAPTURADA, &ESCALADA::pelospontos, false, 1 + 2 * LEITURASFRAGMENTO},
    // At each profile: a part unwarped, as it lies and upside down.
    {CONDICIONANDO | CAPTURADA | DENSIDADEINCERTA, &ESCALADA::emperspectiva, false,
     2 * LEITURASFRAGMENTO},
};

LEITURA ESCALADA::sobe() {
  for (const PASSO& p : PASSOS)
    if (cabe(p.quando) && (this->*p.faz)()) break;
  return conclusao();
}

}  // namespace

std::vector<int> COMOLER::perfis() const {
  if (dpi) return {dpi};
  return {200, 400};
}

int leiturasporperfil() {
  bool pelosdegraus = false;
  int n = 0;
  for (const PASSO& p : ESCALADA::PASSOS) {
    pelosdegraus = pelosdegraus || p.pelosdegraus;
    n += p.leituras;
  }
  // A page whose check failed is read again as halves and quarters (reading/pagina.h).
  return (pelosdegraus ? NDEGRAUS : 0) + n + LEITURASMETADES;
}

LEITURA lepagina(const COMOLER& c, const CAPTURA& captura, const RESULTADO& base,
                 const LEITORES& le) {
  return ESCALADA(c, captura, base, le).sobe();
}

LEITURA lenodegrau(const PEDIDOLEITURA& p, const RESULTADO& base, const IMGGRY& pagina,
                   int degrau) {
  return lenodegrauou(LEITORES(), p, base, CAPTURA(), pagina, DIAGNOSTICO(), degrau, false, "");
}
