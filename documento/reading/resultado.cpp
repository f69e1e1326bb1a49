#include "reading/resultado.h"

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
    {MOTIVO::MORTO,         "killed",           "the reading of the page was killed by a signal from outside the run"},
    {MOTIVO::PERDIDO,       "lost",             "the reading of the page ended without a result"},
    {MOTIVO::GRANDE,        "too_large",        "the image is larger than the limit on decoded pixels (150 megapixels unless MORVIA_MAX_MEGAPIXELS sets another, up to 400)"},
};

const char* const VEREDITOS[] = {"verified", "unverified", "no mark", "error"};

struct NOMECONDICIONAMENTO {
  CONDICIONAMENTO c;
  const char* nome;
};
const NOMECONDICIONAMENTO CONDICIONAMENTOS[] = {
    {CONDICIONAMENTO::NENHUM,      "none"},
    {CONDICIONAMENTO::PAGINAFUNDO, "page, background"},
    {CONDICIONAMENTO::CONTEUDO,    "content dots"},
    {CONDICIONAMENTO::FUNDO,       "background"},
    {CONDICIONAMENTO::TOM,         "tone"},
    {CONDICIONAMENTO::MEDIANA,     "median"},
    {CONDICIONAMENTO::REALCE,      "sharpen"},
    {CONDICIONAMENTO::METADE,      "halved, sharpen"},
    {CONDICIONAMENTO::FRAGMENTO,   "fragment"},
};
// clang-format on

const char* const ORIGENS[] = {"none", "file", "sheet", "dots", "given"};

const TEXTOMOTIVO& domotivo(MOTIVO m) {
  for (const TEXTOMOTIVO& t : MOTIVOS)
    if (t.motivo == m) return t;
  return MOTIVOS[0];
}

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

void poeparte(FITA& f, const PARTE& p) {
  f.poe(p.lida).poe(p.linhas).poe(p.colunas).poe(p.topo).poe(p.esquerda).poe(p.copias);
}
bool tiraparte(FITA& f, PARTE& p) {
  return f.tira(p.lida) && f.tira(p.linhas) && f.tira(p.colunas) && f.tira(p.topo) &&
         f.tira(p.esquerda) && f.tira(p.copias);
}

}  // namespace

const char* nomedaorigem(ORIGEMDPI o) { return ORIGENS[static_cast<int>(o)]; }
const char* nomedoveredito(VEREDITO v) { return VEREDITOS[static_cast<int>(v)]; }
const char* textodomotivo(MOTIVO m) { return domotivo(m).texto; }
const char* codigodomotivo(MOTIVO m) { return domotivo(m).codigo; }

const char* nomedocondicionamento(CONDICIONAMENTO c) {
  for (const NOMECONDICIONAMENTO& n : CONDICIONAMENTOS)
    if (n.c == c) return n.nome;
  return "none";
}

void paradoem(RESULTADO& r, FASE f, const std::string& detalhe) {
  r.fase = f;
  r.veredito = f <= FASE::DENSIDADE ? VEREDITO::ERRO : VEREDITO::SEMMARCA;
  r.motivo = motivodafase(f);
  r.especie = ESPECIE::BITS;
  r.detalhe = detalhe;
}

void poe(FITA& f, const RESULTADO& r) {
  f.poe(r.arquivo).poe(r.pagina);
  f.poeenum(r.veredito).poeenum(r.motivo).poeenum(r.fase).poeenum(r.especie);
  f.poe(r.carga).poe(r.bits).poe(r.corrigidos).poe(r.detalhe).poe(r.dpiscan);
  f.poe(r.dpi).poe(r.dpiachado).poe(r.dicachave);
  f.poeenum(r.condicionamento).poeenum(r.prova).poe(r.semente);
  poeparte(f, r.parte);
  f.poeenum(r.origemdpi).poe(r.dicaparte).poe(r.dicadpi).poe(r.dica400).poe(r.vazada);
}

bool tira(FITA& f, RESULTADO& r) {
  RESULTADO x;
  const bool ok =
      f.tira(x.arquivo) && f.tira(x.pagina) && f.tiraenum(x.veredito, VEREDITO::ERRO) &&
      f.tiraenum(x.motivo, MOTIVO::GRANDE) && f.tiraenum(x.fase, FASE::FIM) &&
      f.tiraenum(x.especie, ESPECIE::HEX) && f.tira(x.carga) && f.tira(x.bits) &&
      f.tira(x.corrigidos) && f.tira(x.detalhe) && f.tira(x.dpiscan) && f.tira(x.dpi) &&
      f.tira(x.dpiachado) && f.tira(x.dicachave) &&
      f.tiraenum(x.condicionamento, CONDICIONAMENTO::FRAGMENTO) &&
      f.tiraenum(x.prova, PROVA::ASSINATURA, PROVA::CRC) && f.tira(x.semente) &&
      tiraparte(f, x.parte) && f.tiraenum(x.origemdpi, ORIGEMDPI::DADA) &&
      f.tira(x.dicaparte) && f.tira(x.dicadpi) && f.tira(x.dica400) && f.tira(x.vazada);
  if (!ok) return false;
  r = std::move(x);
  return true;
}

std::string motivodo(const RESULTADO& r) {
  std::string s = textodomotivo(r.motivo);
  if (r.motivo == MOTIVO::ABERTURA) s += ": " + r.detalhe;
  if (r.dicaparte)
    s += r.dicadpi ? "; the image is a part of a page: give --scan-dpi if you know its density, "
                     "or a larger piece"
                   : "; the image is a part of a page: a larger piece may read";
  if (r.dica400) s += "; the mark looks like the 400 dpi profile's: try --dpi 400";
  if (r.dicachave) s += "; if the mark was made with a key, give --key or --public-key";
  return s;
}
