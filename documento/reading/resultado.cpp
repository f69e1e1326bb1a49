/*
 * Turns a read's enums into the words that reports and JSON show, and fills a record that stopped
 * early. Reasons are looked up by value in one table holding a message and a code for each.
 * Verdict and origin names are indexed directly by the enum's value. Static assertions tie each
 * table to its enum.
 */
#include "reading/resultado.h"

namespace {

struct TEXTOMOTIVO {
  MOTIVO motivo;
  const char* codigo;
  const char* texto;
};

// clang-format off
constexpr TEXTOMOTIVO MOTIVOS[] = {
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

// The build stops here if cobre finds the table does not cover MOTIVO, so each new reason needs a
// row.
static_assert(cobre(MOTIVOS, &TEXTOMOTIVO::motivo), "a reason with no message, or out of order");

// nomedoveredito indexes this by the verdict's value, so its order must follow VEREDITO's; the
// same holds for ORIGENS.
constexpr const char* VEREDITOS[] = {"verified", "unverified", "no mark", "error"};
static_assert(cobre<VEREDITO>(VEREDITOS), "a verdict with no name");

struct NOMECONDICIONAMENTO {
  CONDICIONAMENTO c;
  const char* nome;
};
constexpr NOMECONDICIONAMENTO CONDICIONAMENTOS[] = {
    {CONDICIONAMENTO::NENHUM,      "none"},
    {CONDICIONAMENTO::PAGINAFUNDO, "page, background"},
    {CONDICIONAMENTO::CONTEUDO,    "content dots"},
    {CONDICIONAMENTO::FUNDO,       "background"},
    {CONDICIONAMENTO::TOM,         "tone"},
    {CONDICIONAMENTO::MEDIANA,     "median"},
    {CONDICIONAMENTO::REALCE,      "sharpen"},
    {CONDICIONAMENTO::METADE,      "halved, sharpen"},
    {CONDICIONAMENTO::FRAGMENTO,   "fragment"},
    {CONDICIONAMENTO::LIMIAR,      "threshold"},
    {CONDICIONAMENTO::LIMIARMEIO,  "threshold, middle"},
};
// clang-format on
static_assert(cobre(CONDICIONAMENTOS, &NOMECONDICIONAMENTO::c), "a conditioning with no name");

constexpr const char* ORIGENS[] = {"none", "file", "sheet", "dots", "given"};
static_assert(cobre<ORIGEMDPI>(ORIGENS), "an origin with no name");

// A linear search. A value not in the table, QUANTOS among them, gets NENHUM's empty message and
// code.
const TEXTOMOTIVO& domotivo(MOTIVO m) {
  for (const TEXTOMOTIVO& t : MOTIVOS)
    if (t.motivo == m) return t;
  return MOTIVOS[0];
}

// Where each phase of the mark's reading stops when it fails.
MOTIVO motivodafase(FASE f) {
  // BITS, FIM and any later phase all fall to LEITURAMARCA.
  switch (f) {
    case FASE::ARQUIVO: case FASE::DENSIDADE: return MOTIVO::ARQUIVO;
    case FASE::PONTOS: return MOTIVO::PEQUENA;
    case FASE::ESCALA: return MOTIVO::SEMPADRAO;
    case FASE::SINCRONIA: return MOTIVO::SEMSINCRONIA;
    default: return MOTIVO::LEITURAMARCA;
  }
}

}  // namespace

const char* nomedaorigem(ORIGEMDPI o) { return ORIGENS[static_cast<int>(o)]; }
const char* nomedoveredito(VEREDITO v) { return VEREDITOS[static_cast<int>(v)]; }
const char* textodomotivo(MOTIVO m) { return domotivo(m).texto; }
const char* codigodomotivo(MOTIVO m) { return domotivo(m).codigo; }

// Found by value, unlike the verdicts; a conditioning not listed is named "none".
const char* nomedocondicionamento(CONDICIONAMENTO c) {
  for (const NOMECONDICIONAMENTO& n : CONDICIONAMENTOS)
    if (n.c == c) return n.nome;
  return "none";
}

// Phase, verdict and reason are set together so they agree. especie is reset to BITS, as for any
// unverified record.
void paradoem(RESULTADO& r, FASE f, const std::string& detalhe) {
  r.fase = f;
  // Stopping at ARQUIVO or DENSIDADE is an error, because the page was never examined for dots; a
  // later stop is "no mark". For example, FASE::SINCRONIA gives SEMMARCA with SEMSINCRONIA.
  r.veredito = f <= FASE::DENSIDADE ? VEREDITO::ERRO : VEREDITO::SEMMARCA;
  r.motivo = motivodafase(f);
  r.especie = ESPECIE::BITS;
  r.detalhe = detalhe;
}

// Builds the message, then adds the hints in a fixed order, each after "; ": the part hint, the
// 400 dpi hint, then the key hint. Only ABERTURA appends the detail.
std::string motivodo(const RESULTADO& r) {
  std::string s = textodomotivo(r.motivo);
  if (r.motivo == MOTIVO::ABERTURA) s += ": " + r.detalhe;
  // dicadpi only changes the wording of the part hint; without dicaparte it adds nothing.
  if (r.dicaparte)
    s += r.dicadpi ? "; the image is a part of a page: give --scan-dpi if you know its density, "
                     "or a larger piece"
                   : "; the image is a part of a page: a larger piece may read";
  if (r.dica400) s += "; the mark looks like the 400 dpi profile's: try --dpi 400";
  if (r.dicachave) s += "; if the mark was made with a key, give --key or --public-key";
  return s;
}
