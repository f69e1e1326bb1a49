#include "reading/resultado.h"

#include <cmath>
#include <cstdio>

#include "frame/carga.h"
#include "text/json.h"

namespace {

struct TEXTOMOTIVO {
  MOTIVO motivo;
  const char* codigo;
  const char* texto;
};

// clang-format off
const TEXTOMOTIVO MOTIVOS[] = {
    {MOTIVO::NENHUM,        "",                 ""},
    {MOTIVO::CHECAGEM,      "check_failed",     "bits read but the check failed: more errors than the code corrects, or not a frame"},
    {MOTIVO::DIFERE,        "bits_differ",      "bits read back differ from those embedded"},
    {MOTIVO::PEQUENA,       "page_too_small",   "the page is too small for this profile"},
    {MOTIVO::SEMPADRAO,     "no_dot_pattern",   "no dot pattern found (the auto-correlation of the dots is too weak)"},
    {MOTIVO::SEMSINCRONIA,  "no_sync",          "the dots do not match this seed's layout (no synchronisation)"},
    {MOTIVO::LEITURAMARCA,  "mark_unreadable",  "the mark's bits could not be read"},
    {MOTIVO::SEMPAGINA,     "no_page_found",    "no page found"},
    {MOTIVO::PAGINACORTADA, "page_cut",         "page cut by the image edge"},
    {MOTIVO::ABERTURA,      "cannot_open",      "the file cannot be read"},
    {MOTIVO::ARQUIVO,       "unreadable_file",  "the file cannot be read: it is damaged, or not a PDF or an image that morvia-doc reads"},
    {MOTIVO::CIFRADO,       "encrypted",        "the PDF is encrypted: decrypt it first (qpdf --decrypt --password=P IN OUT)"},
    {MOTIVO::MEMORIA,       "out_of_memory",    "the page ran out of memory"},
    {MOTIVO::CPU,           "cpu_time",         "the page took too long to read (over the processor-time limit)"},
    {MOTIVO::PAREDE,        "wall_time",        "the page took too long to read (over the wall-clock limit)"},
    {MOTIVO::QUEDA,         "crashed",          "the reading of the page crashed"},
    {MOTIVO::LANCAMENTO,    "no_process",       "no process could be started to read the page"},
    {MOTIVO::PERDIDO,       "lost",             "the reading of the page ended without a result"},
};
// clang-format on

const TEXTOMOTIVO& domotivo(MOTIVO m) {
  for (const TEXTOMOTIVO& t : MOTIVOS)
    if (t.motivo == m) return t;
  return MOTIVOS[0];
}

const char* const VEREDITOS[] = {"verified", "unverified", "no mark", "error"};

// Where each phase of the mark's reading stops when it fails.
MOTIVO motivodafase(FASE f) {
  switch (f) {
    case FASE::ARQUIVO: case FASE::DENSIDADE: return MOTIVO::ARQUIVO;
    case FASE::PONTOS: return MOTIVO::PEQUENA;
    case FASE::ESCALA: return MOTIVO::SEMPADRAO;
    case FASE::SINCRONIA: return MOTIVO::SEMSINCRONIA;
    default: return MOTIVO::LEITURAMARCA;
  }
}

// Text shown on one line: control characters (C0, DEL and C1) written as escapes.
template <class E>
bool tiraenum(FITA& f, E& e, E ultimo) {
  int32_t v = 0;
  if (!f.tira(v) || v < 0 || v > static_cast<int32_t>(ultimo)) return false;
  e = static_cast<E>(v);
  return true;
}

}  // namespace

std::string visivel(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); i++) {
    const unsigned char c = s[i];
    char b[8];
    if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else if (c == '\t') r += "\\t";
    else if (c < 0x20 || c == 0x7f) std::snprintf(b, sizeof b, "\\x%02x", c), r += b;
    else if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
             static_cast<unsigned char>(s[i + 1]) <= 0x9f)
      std::snprintf(b, sizeof b, "\\u%04x", static_cast<unsigned char>(s[++i])), r += b;
    else r += static_cast<char>(c);
  }
  return r;
}

const char* nomedoveredito(VEREDITO v) { return VEREDITOS[static_cast<int>(v)]; }
const char* textodomotivo(MOTIVO m) { return domotivo(m).texto; }
const char* codigodomotivo(MOTIVO m) { return domotivo(m).codigo; }

DECODIFICACAO julga(RESULTADO& r, const std::vector<uint8_t>& lido, const std::vector<double>& confianca,
           const SELO& s) {
  r.prova = nomedaprova(s.prova);
  r.fase = FASE::FIM;
  const DECODIFICACAO d = decodificaquadro(lido, confianca, s);
  if (d.verificado) {
    r.veredito = VEREDITO::VERIFICADO;
    r.especie = nomedaespecie(d.carga.especie);
    r.carga = mostracarga(d.carga);
    r.corrigidos = d.corrigidos;
    r.motivo = MOTIVO::NENHUM;
    r.detalhe.clear();
    return d;
  }
  r.veredito = VEREDITO::NAOVERIFICADO;
  r.especie = "bits";
  r.bits.clear();
  for (bool b : bitsdoquadro(lido)) r.bits += b ? '1' : '0';
  r.motivo = MOTIVO::CHECAGEM;
  return d;
}

DECODIFICACAO julgagrupos(RESULTADO& r, const std::vector<LEITURAGRUPO>& grupos, int bytes,
                          const SELO& s) {
  std::vector<bool> bits(grupos.size());
  std::vector<double> confianca(bytes, 1);
  for (size_t k = 0; k < grupos.size(); k++) {
    bits[k] = grupos[k].bit;
    confianca[k / 8] = std::min(confianca[k / 8], grupos[k].coef);
  }
  return julga(r, bytesdosbits(bits), confianca, s);
}

void paradoem(RESULTADO& r, FASE f, const std::string& detalhe) {
  r.fase = f;
  r.veredito = f <= FASE::DENSIDADE ? VEREDITO::ERRO : VEREDITO::SEMMARCA;
  r.motivo = motivodafase(f);
  r.especie = "bits";
  r.detalhe = detalhe;
}

MOTIVO motivodofim(FIM f) {
  switch (f) {
    case FIM::MEMORIA: return MOTIVO::MEMORIA;
    case FIM::CPU: return MOTIVO::CPU;
    case FIM::PAREDE: return MOTIVO::PAREDE;
    case FIM::SINAL: return MOTIVO::QUEDA;
    case FIM::LANCAMENTO: return MOTIVO::LANCAMENTO;
    default: return MOTIVO::PERDIDO;
  }
}

void poe(FITA& f, const RESULTADO& r) {
  f.poe(r.arquivo).poe(r.pagina).poe(static_cast<int32_t>(r.veredito));
  f.poe(static_cast<int32_t>(r.motivo)).poe(static_cast<int32_t>(r.fase));
  f.poe(r.especie).poe(r.carga).poe(r.bits).poe(r.corrigidos).poe(r.detalhe).poe(r.dpiscan);
  f.poe(r.dpi).poe(r.dpiachado).poe(r.dicachave).poe(r.condicionamento).poe(r.prova);
  f.poe(r.parte).poe(r.partelinhas).poe(r.partecolunas).poe(r.partetopo).poe(r.parteesquerda);
  f.poe(r.copias);
  f.poe(static_cast<bool>(r.evidencia));
  if (r.evidencia) poe(f, *r.evidencia);
}

bool tira(FITA& f, RESULTADO& r) {
  RESULTADO x;
  const bool ok = f.tira(x.arquivo) && f.tira(x.pagina) &&
                  tiraenum(f, x.veredito, VEREDITO::ERRO) && tiraenum(f, x.motivo, MOTIVO::PERDIDO) &&
                  tiraenum(f, x.fase, FASE::FIM) && f.tira(x.especie) && f.tira(x.carga) &&
                  f.tira(x.bits) && f.tira(x.corrigidos) && f.tira(x.detalhe) &&
                  f.tira(x.dpiscan) && f.tira(x.dpi) && f.tira(x.dpiachado) &&
                  f.tira(x.dicachave) && f.tira(x.condicionamento) && f.tira(x.prova);
  bool comevidencia = false;
  if (!ok || !f.tira(x.parte) || !f.tira(x.partelinhas) || !f.tira(x.partecolunas) ||
      !f.tira(x.partetopo) || !f.tira(x.parteesquerda) || !f.tira(x.copias) ||
      !f.tira(comevidencia))
    return false;
  if (comevidencia) {
    x.evidencia = std::make_shared<EVIDENCIA>();
    if (!tira(f, *x.evidencia)) return false;
  }
  r = std::move(x);
  return true;
}

std::string motivodo(const RESULTADO& r) {
  std::string s = textodomotivo(r.motivo);
  if (r.motivo == MOTIVO::ABERTURA) s += ": " + r.detalhe;
  if (r.dicachave) s += "; if the mark was made with a key, give --key or --public-key";
  return s;
}

std::string linhadetexto(const RESULTADO& r) {
  std::string s = visivel(r.arquivo);
  if (r.pagina > 0) s += ", page " + std::to_string(r.pagina);
  s += std::string(": ") + nomedoveredito(r.veredito);
  if (r.veredito == VEREDITO::VERIFICADO)
    return s + " (" + std::to_string(r.corrigidos) + " corrected" +
           (r.prova == "none" ? "" : ", keyed: " + r.prova) +
           (r.dpiachado && r.dpi != 200 ? ", found at " + std::to_string(r.dpi) + " dpi" : "") +
           "), " + r.especie + ": " + visivel(r.carga) +
           (!r.consultada ? ""
            : r.achada    ? "; copy " + r.carga + " of " + visivel(r.copia.nomedocumento) +
                             ", issued to " + visivel(r.copia.destinatario) + " on " +
                             r.copia.emitida.substr(0, 10) +
                             (r.copia.estado == "issued" ? "" : " (still pending)")
                          : "; not issued by this ledger");
  if (r.veredito == VEREDITO::NAOVERIFICADO) return s + " (bits read, check failed): " + r.bits;
  return s + ": " + motivodo(r);
}

std::string linhajson(const RESULTADO& r) {
  OBJETOJSON o;
  o.texto("file", r.arquivo).numero("page", r.pagina).texto("verdict", nomedoveredito(r.veredito));
  if (r.veredito == VEREDITO::VERIFICADO) o.texto("payload", r.carga);
  if (r.veredito == VEREDITO::NAOVERIFICADO) o.texto("bits", r.bits);
  o.texto("kind", r.especie).numero("corrected", r.corrigidos).texto("reason", motivodo(r));
  o.numero("scan_dpi", std::round(r.dpiscan)).texto("conditioning", r.condicionamento);
  o.texto("keyed", r.prova).texto("reason_code", codigodomotivo(r.motivo));
  o.numero("dpi", r.dpi).texto("detail", r.detalhe);
  if (r.consultada) o.bruto("copy", r.achada ? jsondacopia(r.copia, false) : "null");
  if (r.parte) {
    OBJETOJSON parte;
    parte.numero("rows", r.partelinhas).numero("cols", r.partecolunas);
    parte.numero("tile_top", r.partetopo).numero("tile_left", r.parteesquerda);
    parte.numero("copies", std::round(r.copias * 10) / 10);
    o.bruto("part", parte.linha());
  }
  return o.linha();
}

int statusdos(const std::vector<RESULTADO>& rs) {
  int s = 0;
  for (const RESULTADO& r : rs) {
    if (r.veredito == VEREDITO::ERRO) return 1;
    if (r.veredito != VEREDITO::VERIFICADO || (r.consultada && !r.achada)) s = 2;
  }
  return s;
}
