// morvia-doc: marks the pages of a document with a checked, error-corrected payload and reads it
// back from scans of the printout.
#include <cstdio>
#include <cstring>

#include "commands/comandos.h"
#include "core/aborta.h"
#include "commands/opcoes.h"
#include "text/visivel.h"

// morvia-doc starts quietly: a run that goes well writes nothing on standard error.
bool faixanainicio() { return false; }

namespace {

const char USO[] =
    "Usage:\n"
    "  morvia-doc sign INPUT OUTPUT (--text T | --number N | --hex H | --bits F.vet)\n"
    "                  [--dpi 200|400] [--seed N] [--pages LIST]\n"
    "                  [--holes EGPOS,EGNEG,FUROPOS,FURONEG] [--key KEYFILE]\n"
    "                  [--password P] [--json] [--force] [--allow-unmarked] [--rasterize]\n"
    "  morvia-doc verify SCAN... [--dpi 200|400] [--seed N] [--scan-dpi N] [--json]\n"
    "                  [--no-conditioning] [--paper letter|a4]\n"
    "                  [--key KEYFILE | --public-key KEYFILE.pub] [--ledger L [--record]]\n"
    "                  [--report FILE.html] [--overlay DIR]\n"
    "  morvia-doc issue DOCUMENT --to RECIPIENTS --out FOLDER [--ledger L] [--key K]\n"
    "                  [--dpi 200|400] [--seed N] [--pages LIST] [--names TEMPLATE] [--json]\n"
    "  morvia-doc ledger list|show SERIAL|export --csv|--json|check --ledger L\n"
    "  morvia-doc decode F.vet [--dpi 200|400] [--json] [--key K | --public-key K.pub]\n"
    "  morvia-doc capacity [--dpi 200|400] [--key K | --public-key K.pub]\n"
    "  morvia-doc keygen [--public] KEYFILE\n"
    "  morvia-doc --version | --help\n"
    "\n"
    "sign     marks every page of INPUT (PDF, multi-page TIFF, or an image) with the payload\n"
    "         and writes OUTPUT by its suffix. A PDF from a PDF is the input plus a layer of\n"
    "         dots, everything else kept; .tif (multi-page G4), .png, .bmp, .pbm or\n"
    "         --rasterize write 1-bit pages. A page is marked only if it reads back; nothing\n"
    "         is written unless every selected page is marked.\n"
    "verify   reads the payload back from scans (PDF, TIFF, PNG, JPEG, PNM, TGA, BMP): one line\n"
    "         per page, \"verified\" only when the payload's check passes after correction.\n"
    "         A file named - is standard input; sign's OUTPUT - writes a PDF to standard\n"
    "         output (the page lines then go to standard error).\n"
    "issue    one marked copy of a PDF per recipient (a CSV with a name column, or one name\n"
    "         per line), each with its own random serial, named by TEMPLATE (default\n"
    "         {stem}-{serial}-{name}.pdf; {COLUMN} for any column), recorded in the ledger L:\n"
    "         a SQLite file (default: morvia-ledger.sqlite beside --key) or postgresql://...\n"
    "ledger   what a ledger holds: list, show one copy, export all, check for copies a crash\n"
    "         left pending.\n"
    "decode   checks the bits that `morvia v2s` or `morvia v4s` wrote to a .vet file.\n"
    "capacity says how many bytes fit on a page and how many errors are then corrected.\n"
    "keygen   writes a secret key (mode 0600); with --public, a signing key pair: KEYFILE\n"
    "         (secret) and KEYFILE.pub (public). A key never overwrites a file.\n"
    "\n"
    "  --dpi      document resolution: 200 (default, letter or A4 at 2200 pixels) or 400;\n"
    "             verify without it tries 200 and then 400, and says when it found 400\n"
    "  --seed     layout seed shared by sign and verify (default 7)\n"
    "  --pages    pages to mark, from 1, as in 1,3,5-7 (default all)\n"
    "  --password the password of an encrypted PDF to sign (the output stays encrypted)\n"
    "  --force    marks pages that already carry a mark, and digitally signed PDFs\n"
    "  --allow-unmarked  copies pages that cannot be marked through unmarked, and says so\n"
    "  --rasterize  writes every page as a 1-bit image instead of adding a layer\n"
    "  --scan-dpi resolution of the scans (overrides what their files record)\n"
    "  --paper    the sheet of a photographed page (default: told by its proportions)\n"
    "  --json     one JSON object per page (JSON Lines); sign adds a summary object\n"
    "  --no-conditioning  reads each page only as scanned (by default a page not verified is\n"
    "             read again conditioned: squared from a photo, light evened, tones\n"
    "             stretched, denoised or sharpened, whichever the page seems to need first)\n"
    "  --key      a key file: marks only its holder can make (positions and proof come from\n"
    "             the key); a signing key needs --dpi 400\n"
    "  --public-key  a public key file: checks signed marks, cannot make them\n"
    "  --ledger   verify: looks a verified serial up, and names whose copy it is\n"
    "  --record   verify: adds each read (the scan's SHA-256, time, verdict) to the ledger\n"
    "  --report   verify: writes an HTML report, a section per page with its verdict and the\n"
    "             page as read with the dots and the layout found drawn over it\n"
    "  --overlay  verify: writes that picture of each page as a PNG into the folder\n"
    "\n"
    "Exit status: 0 success (every page verified); 1 usage or file error, a file or page\n"
    "that could not be read (verdict \"error\"), or a page that could not be marked;\n"
    "2 some page not verified.\n";

struct COMANDO {
  const char* nome;
  STATUS (*roda)(int, char**);
};
const COMANDO COMANDOS[] = {
    {"sign", assinar},        {"verify", verificar}, {"decode", decodificar},
    {"capacity", capacidade}, {"keygen", gerachave}, {"issue", emitir},
    {"ledger", livros},
};

bool pedeajuda(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (pedeajuda(argc, argv)) {
    std::fputs(USO, stdout);
    return static_cast<int>(STATUS::SUCESSO);
  }
  if (argc == 2 && !std::strcmp(argv[1], "--version")) {
    std::printf("%s\n", nomeeversao().c_str());
    return static_cast<int>(STATUS::SUCESSO);
  }
  try {
    if (argc < 2) throw ERROUSO{"no command given"};
    for (const COMANDO& c : COMANDOS)
      if (!std::strcmp(argv[1], c.nome)) return static_cast<int>(c.roda(argc, argv));
    throw ERROUSO{std::string("unknown command '") + argv[1] + "'"};
  } catch (const ERROUSO& e) {
    std::fprintf(stderr, "morvia-doc: %s\nTry 'morvia-doc --help'.\n", visivel(e.msg).c_str());
    return static_cast<int>(STATUS::FALHA);
  } catch (const ERROARQUIVO& e) {
    std::fprintf(stderr, "morvia-doc: %s\n", visivel(e.msg).c_str());  // names from outside
    return static_cast<int>(STATUS::FALHA);
  }
}
