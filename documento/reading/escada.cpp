#include "reading/escada.h"

#include <memory>
#include <set>
#include <utility>

#include "files/paginas.h"
#include "isolation/isolamento.h"
#include "proc/diagnostico.h"
#include "reading/degraus.h"
#include "reading/fragmento.h"
#include "reading/quadratura.h"

namespace {

// The page as a profile sees it, and its diagnosis, each made when first needed.
struct NOPERFIL {
  int dpi = 0;
  double dpiscan = 0;  // the density it is read at
  IMGGRY pagina;
  bool feita = false, diagnosticada = false;
  DIAGNOSTICO d;
  FASE alcancada = FASE::ARQUIVO;  // how far its read as scanned got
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
LEITURA lenodegrauou(const PEDIDOLEITURA& p, const RESULTADO& base, const CAPTURA& captura,
                     const IMGGRY& pagina, const DIAGNOSTICO& d, int degrau, bool achar,
                     const std::string& folha) {
  const DEGRAU& k = DEGRAUS[degrau];
  RESULTADO b = base;
  b.condicionamento = k.condicionamento;
  if (!k.quadra) return leumavez(p, b, [&](RESULTADO& r) {
    IMGGRY g = degrau ? k.condiciona(pagina, r.dpi, d) : pagina;
    // A rung may resize the page (halving it): the picture's density follows.
    const double dpig = r.dpi * static_cast<double>(g.nc()) / pagina.nc();
    return IMAGEMLIDA{std::move(g), dpig, p.feicao && degrau ? pagina : IMGGRY()};
  });
  return leumavez(p, b, [&](RESULTADO& r) {
    QUADRATURA q = quadra(captura.bruta, r.dpi, folha);
    if (q.pagina.n() == 0) {
      r.motivo = !achar                           ? MOTIVO::PERDIDO
                 : q.achado == ACHADO::CORTADA ? MOTIVO::PAGINACORTADA
                                               : MOTIVO::SEMPAGINA;
      r.veredito = VEREDITO::SEMMARCA;
      return IMAGEMLIDA{};
    }
    r.dpiscan = q.dpi;
    IMGGRY g = k.condiciona(q.pagina, r.dpi, d);
    return IMAGEMLIDA{std::move(g), static_cast<double>(r.dpi),
                      p.feicao ? std::move(q.pagina) : IMGGRY()};
  });
}

// The density to read the page at: given, recorded where it fits the image, or guessed from a
// letter or A4 sheet; 0 when none of them.
double densidadeda(const COMOLER& c, double registrada, const IMGGRY& g) {
  if (c.dpiscan > 0) return c.dpiscan;
  if (densidadeconcorda(registrada, g.nl(), g.nc())) return registrada;
  return dpipelotamanho(g.nl(), g.nc());
}

class ESCALADA {
 public:
  ESCALADA(const COMOLER& c, const CAPTURA& captura, const RESULTADO& base)
      : c_(c), cap_(captura), r_(base) {
    r_.fase = FASE::DENSIDADE;
    dpi_ = densidadeda(c, captura.registrada, captura.bruta);
    camera_ = captura.registrada > 0 &&
              !densidadeconcorda(captura.registrada, captura.bruta.nl(), captura.bruta.nc());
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

  // Steps 1 to 4 until one verifies, then 5 and 6.
  LEITURA sobe() {
    using PASSO = bool (ESCALADA::*)();
    for (PASSO passo : {&ESCALADA::comoescaneada, &ESCALADA::degrausdoprimeiro,
                        &ESCALADA::outroperfil, &ESCALADA::restodaescada})
      if ((this->*passo)()) break;
    return conclusao();
  }

 private:
  // Step 1.
  bool comoescaneada() { return tenta(0, 0); }

  // Step 2: only while both profiles are in play, and before the other is tried.
  bool degrausdoprimeiro() {
    if (c_.condiciona && !achado_ && perfis_.size() > 1)
      for (int degrau : ordemdaescada(diagnostico(perfis_[0])))
        if (DEGRAUS[degrau].sintoma(perfis_[0].d) && (tenta(0, degrau) || achado_)) break;
    return melhor_.r.veredito == VEREDITO::VERIFICADO;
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

  // Step 5: on the image as it came, at the density given or recorded (a part shows no sheet to
  // guess it from). The picture stays the furthest whole-page read's: the fold has no page.
  void fragmento() {
    if (!c_.condiciona || melhor_.r.veredito == VEREDITO::VERIFICADO) return;
    const double d = c_.dpiscan > 0                         ? c_.dpiscan
                     : cap_.registrada > 0 && !camera_      ? cap_.registrada
                     : cap_.renderizada                     ? c_.perfis()[0]
                                                            : 0;
    if (!(d > 0)) return;
    RESULTADO base = r_;
    base.dpi = c_.perfis()[0];
    const RESULTADO t = lefragmento(cap_.bruta, d, c_.semente, c_.selo, base);
    if (t.veredito != VEREDITO::VERIFICADO) return;
    melhor_.r = t;
    melhor_.grupos.clear();
    melhor_.feicao.clear();
  }

  // Step 6. A photograph with no page in it: that, not the read as scanned, is what happened;
  // its picture stays the furthest read's, since the page finder has none to show.
  LEITURA conclusao() {
    fragmento();
    if (melhor_.r.veredito != VEREDITO::VERIFICADO && sempagina_.r.pagina > 0) {
      std::shared_ptr<EVIDENCIA> foto = melhor_.foto;
      melhor_ = sempagina_;
      if (!melhor_.foto) melhor_.foto = foto;
    }
    melhor_.r.dicachave = !c_.chave && melhor_.r.motivo == MOTIVO::SEMSINCRONIA;
    if (!melhor_.foto) return melhor_;
    // The picture must not cost the verdict: a failure past here hands back the record alone.
    LEITURA semfoto = melhor_;
    semfoto.foto.reset();
    aoabortar([semfoto] { return registro(semfoto); });
    if (melhor_.r.veredito != VEREDITO::VERIFICADO)
      for (NOPERFIL& np : perfis_)
        if (np.dpi == melhor_.r.dpi) {
          melhor_.foto->diagnostico = diagnostico(np);
          melhor_.foto->diagnosticada = true;
        }
    return melhor_;
  }

  void prepara(NOPERFIL& np) {
    if (np.feita) return;
    // A page rendered from a PDF is rendered again for another profile, as sharp as the first.
    np.pagina = cap_.renderizada && np.dpi != dpi_ ? cap_.renderiza(np.dpi)
                                                    : nadensidade(cap_.bruta, dpi_, np.dpi);
    np.dpiscan = cap_.renderizada ? np.dpi : dpi_ > 0 ? dpi_ : np.dpi;
    np.feita = true;
  }

  const DIAGNOSTICO& diagnostico(NOPERFIL& np) {
    prepara(np);
    if (!np.diagnosticada) np.d = diagnostica(np.pagina), np.diagnosticada = true;
    return np.d;
  }

  // One read; true when it ends the page's reading (verified). A read as scanned whose layout
  // matched (bits read) makes its profile the page's.
  bool tenta(size_t i, int degrau) {
    NOPERFIL& np = perfis_[i];
    if (!lidos_.insert({np.dpi, degrau}).second) return false;
    prepara(np);
    RESULTADO base = r_;
    base.dpi = np.dpi;
    base.dpiscan = np.dpiscan;
    const DIAGNOSTICO d = degrau ? diagnostico(np) : DIAGNOSTICO();
    const bool achar = degrau && (moldurada(d) || dpi_ <= 0 || camera_);
    LEITURA t = lenodegrauou(pedido_, base, cap_, np.pagina, d, degrau, achar, c_.folha);
    if (t.r.veredito == VEREDITO::VERIFICADO) {
      melhor_ = std::move(t);
      return true;
    }
    if (t.r.motivo == MOTIVO::SEMPAGINA || t.r.motivo == MOTIVO::PAGINACORTADA) sempagina_ = t;
    if (degrau == 0) {
      np.alcancada = t.r.fase;
      const bool fim = t.r.fase >= FASE::BITS;
      if (primeiro_ || melhorque(t.r, melhor_.r)) melhor_ = std::move(t);
      primeiro_ = false;
      if (fim) {  // the layout matched: the mark is of this profile
        perfis_ = {np};
        achado_ = true;
      }
    }
    return false;
  }

  const COMOLER& c_;
  const CAPTURA& cap_;
  RESULTADO r_;          // the page's record as known before any read
  double dpi_ = 0;       // the density the capture is taken to have; 0 when unknown
  bool camera_ = false;  // its file records a density that does not fit it (a phone's 72 dpi)
  PEDIDOLEITURA pedido_;
  std::vector<NOPERFIL> perfis_;
  LEITURA melhor_, sempagina_;
  bool primeiro_ = true, achado_ = false;
  std::set<std::pair<int, int>> lidos_;  // (profile, rung) already tried
};

}  // namespace

std::vector<int> COMOLER::perfis() const {
  if (dpi) return {dpi};
  return {200, 400};
}

LEITURA lepagina(const COMOLER& c, const CAPTURA& captura, const RESULTADO& base) {
  return ESCALADA(c, captura, base).sobe();
}

LEITURA lenodegrau(const PEDIDOLEITURA& p, const RESULTADO& base, const IMGGRY& pagina,
                   int degrau) {
  return lenodegrauou(p, base, CAPTURA(), pagina, DIAGNOSTICO(), degrau, false, "");
}
