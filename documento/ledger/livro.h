// The ledger of issued copies: which document, which serial, to whom, when, in which file; and,
// on request, each read of a scan. Kept in SQLite (a file, by default) or PostgreSQL (shared by
// many machines), with one schema, versioned in the table morvia_ledger:
//
//   morvia_ledger    (key TEXT PRIMARY KEY, value TEXT)      -- 'schema' = '5'; 'id', the
//                                                            -- ledger's own, drawn at random;
//                                                            -- 'sealed', once every row is
//                                                            -- (its own seal)
//   morvia_documents (id TEXT PRIMARY KEY,                   -- sha256/dpi/layout
//                     sha256 TEXT, name TEXT, pages INTEGER, dpi INTEGER,
//                     layout TEXT,                           -- "seed 7", or "key " + fingerprint
//                     registered TEXT,                       -- UTC, ISO 8601
//                     seed INTEGER, proof TEXT,              -- the layout's seed and proof
//                     seal TEXT,                             -- ledger/lacre.h, with its pages
//                     copies INTEGER)                        -- copy rows recorded under it
//   morvia_pages     (document TEXT, page INTEGER,           -- each issued page (from 1) as it
//                     look TEXT)                             -- looks unmarked (reading/feicao.h)
//   morvia_copies    (serial BIGINT PRIMARY KEY, document TEXT REFERENCES morvia_documents,
//                     recipient TEXT, columns TEXT,          -- the row's other columns, JSON
//                     issued TEXT, file TEXT, file_sha256 TEXT, pages_marked INTEGER,
//                     status TEXT,                           -- 'pending', then 'issued'
//                     file_id TEXT,                          -- the copy's PDF document ID
//                     seal TEXT)                             -- ledger/lacre.h
//   morvia_reads     (scan_sha256 TEXT, file TEXT, page INTEGER, time TEXT, verdict TEXT,
//                     serial BIGINT,                         -- verify --record
//                     attribution TEXT, scan_size BIGINT,
//                     seq BIGINT)                            -- the order they were recorded in
//   morvia_reports   (sha256 TEXT, file TEXT, time TEXT)     -- verify --record --report
//   morvia_users     (name TEXT PRIMARY KEY, hash TEXT,      -- serve's accounts: an Argon2id
//                     created TEXT)                          -- hash (crypto_pwhash_str)
//   morvia_sessions  (token TEXT PRIMARY KEY, name TEXT,     -- the token's SHA-256, its form
//                     form TEXT, expires BIGINT)             -- token, Unix time it ends
//   morvia_actions   (time TEXT, name TEXT, action TEXT,     -- each sign-in, issue, read and
//                     detail TEXT)                           -- export through serve
//
// A ledger of an earlier schema is brought up when opened, a step a version, all in one
// transaction (columns and tables added, nothing taken away): from 1 to 2, its documents' seed
// and proof are read from their layout; from 2 to 3 it draws its id, and its rows are unsealed
// until ledger check --seal seals them; from 4 to 5 its documents' counts of copies are left
// unkept (NULL) until ledger check --seal counts and seals them.
//
// Each copy row and each document row (with its pages' looks) is sealed (ledger/lacre.h) by the
// key the ledger is given to seal with (lacracom): issue gives it the ledger's key, and a row is
// sealed anew whenever issue changes it, only when its seal still holds. Every read of a copy
// (busca, buscaarquivo, copias) and of a document's looks (feicoes) says whether the seals of the
// copy and its document hold, under the keys at hand (conferecom).
//
// A document's seal covers how many copy rows were recorded under it (reserva adds one, descarta
// takes one away, in the transaction that writes the copy, its document's row locked), so that
// ledger check sees a copy row deleted. Once every row of the ledger is sealed (by ledger check
// --seal, or from the first issue into an empty ledger), morvia_ledger says so under a seal of
// its own: from then on a row with no seal had it removed, and is altered, not unsealed.
//
// A copy is recorded pending before its file is written and issued once the file is in place,
// so a crash leaves a pending row (ledger check lists them), never an issued copy without its
// record; a serial is taken by inserting it, so two runs at once never share one. A recipient is
// known by its name and its other columns together (recipient and columns): issue finds the
// copy it made before for the same document and recipient, in the transaction that holds the
// document's row, and the run making a copy claims its serial (CONEXAO::reivindica), so that a
// pending copy of a run that has ended is told from one still being made.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ledger/conexao.h"
#include "ledger/destinatarios.h"
#include "ledger/lacre.h"
#include "ledger/usuarios.h"

constexpr int VERSAOLIVRO = 5;

struct DOCUMENTOLIVRO {
  std::string sha256, nome, leiaute;
  int paginas = 0, dpi = 200;
  int semente = 7;
  std::string prova = "none";  // nomedaprova: none, mac or signature
  std::string registrado;      // UTC, ISO 8601: filled when read back
  std::string id() const;
};

// A copy is recorded pending before its file is written, and issued once the file is in place.
enum class ESTADOCOPIA { PENDENTE, EMITIDA };

// "pending" or "issued", as the ledger stores and shows it.
const char* nomedoestado(ESTADOCOPIA e);

struct COPIALIVRO {
  uint64_t serial = 0;
  std::string documento, nomedocumento, sha256documento;
  std::string leiaute, prova;  // the document's layout ("seed 7", "key " + fingerprint), proof
  int semente = 0, dpi = 200;  // the document's layout seed (0 when not known) and profile
  std::string idarquivo;       // the copy's PDF document ID, as written
  std::string destinatario, colunas;  // colunas: a JSON object
  std::string emitida, arquivo, sha256arquivo;
  ESTADOCOPIA estado = ESTADOCOPIA::PENDENTE;
  int paginas = 0;
  // Whether the row and its document's (its pages' looks too) are as issue sealed them.
  SELAGEM selagem = SELAGEM::SEMSELO;
};

// A row of the ledger whose seal does not hold (or that ledger check --seal sealed), as ledger
// check names it.
struct FALHADOLACRE {
  bool documento = false;  // a document's row; else a copy's, unless livro
  bool livro = false;      // morvia_ledger's record that every row is sealed
  std::string id;          // the serial, or the document's id
  std::string nome;        // the recipient, or the document's name
  SELAGEM selagem = SELAGEM::ALTERADA;
  std::string porque;      // what does not hold, in English
};

// What ledger check --seal sealed, each row named (SEMSELO, and why it had no seal); or, in a
// ledger sealed whole, the rows with no seal it refused to seal (ALTERADA), nothing sealed.
struct LACRADAS {
  int copias = 0, documentos = 0;
  std::vector<FALHADOLACRE> seladas, recusadas;
};

// Whether a verified mark is attributed to the copy its payload names.
enum class ATRIBUICAO {
  NENHUMA,       // not looked up: the page is not verified, or there is no ledger
  ATRIBUIDA,     // a keyed copy of the ledger, made with its key, on a page of its document
  SEMCHAVE,      // a copy issued without a key: anyone with this program could make its mark
  NAOEMITIDA,    // no copy of the ledger carries this payload
  OUTRACHAVE,    // the copy was issued with a key (or a layout) the mark was not made with
  PAGINAALHEIA,  // the mark is on a page that is not a page of the copy's document
  NAOCONFERIDA,  // the page could not be compared with its document's (CONSULTA::semcomparacao
                 // says why): a mark can be moved, so not attributed
  ALTERADA,      // the ledger's record of the copy (or of its document) fails its seal
  NAOSELADA,     // the ledger's record of the copy (or of its document) carries no seal yet
                 // (written before seals)
  SELOSEMCHAVE,  // the record is sealed with a key not at hand (another ledger's, or one not
                 // given): it cannot be checked
  COMBINADAS,    // the page carries two copies' marks combined (ledger/mistura.h): CONSULTA's
                 // copia and outra, both named, neither alone
  MISTURADAS,    // several copies' marks are evident on the page, no pair clearly: none named
  QUANTOS,       // the bound (isolation/enumeracao.h)
};

// "attributed", "unkeyed", "not_issued", "other_key", "foreign_page", "page_not_compared",
// "ledger_altered", "ledger_unsealed", "ledger_unchecked", "copies_combined", "marks_mixed";
// "" for NENHUMA.
const char* codigodaatribuicao(ATRIBUICAO a);
// Whether the page counts as the copy's (the run's status): attributed, or unkeyed.
inline bool atribui(ATRIBUICAO a) { return a == ATRIBUICAO::ATRIBUIDA || a == ATRIBUICAO::SEMCHAVE; }

// Why a verified mark's page was not compared with its document's pages (NAOCONFERIDA).
enum class SEMCOMPARACAO {
  NENHUMA,   // it was compared (or not asked)
  SEMFEICAO, // the read gave no look of the page to compare
  POUCA,     // too little of a page to tell (a small part)
  LISA,      // too plain to tell (blank, or nearly)
  AMBIGUA,   // it matches more than one of the document's pages about as well
  QUANTOS,   // the bound (isolation/enumeracao.h)
};

// Where on its document's page a part read was found, in fractions of the page's layout (0 to
// 1, from its top and left); the whole page when not a part.
struct REGIAO {
  double topo = 0, esquerda = 0, altura = 1, largura = 1;
  bool inteira() const { return topo <= 0 && esquerda <= 0 && altura >= 1 && largura >= 1; }
};

// A file read that is a copy's PDF: the very bytes issued, or another file that carries the
// copy's document ID (the copy changed after issue: its dots may have been taken out).
enum class ARQUIVODACOPIA { NENHUM, IGUAL, ALTERADO };

// "same_bytes", "document_id"; "" for NENHUM.
const char* codigodoarquivo(ARQUIVODACOPIA a);

// What looking a verified payload up in a ledger gave: whether it was looked up, the copy it
// names when the ledger holds it, and whether the mark is attributed to that copy.
struct CONSULTA {
  bool feita = false;
  bool achada = false;
  COPIALIVRO copia;
  ATRIBUICAO atribuicao = ATRIBUICAO::NENHUMA;
  // The page was compared with the pages of the copy's document: the page it matches (from 1,
  // 0 for none) and how closely (a correlation, 1 for the same look).
  bool comparada = false;
  int paginadoc = 0;
  double semelhanca = 0;
  // A pool of parts read together: the pages its parts matched, in order (paginadoc the first),
  // when more than one did.
  std::vector<int> paginasdoc;
  // When it was a part of a page: where on the page it matched. When not compared: why.
  bool parte = false;
  REGIAO regiao;
  SEMCOMPARACAO semcomparacao = SEMCOMPARACAO::NENHUMA;
  // Whatever the page's verdict, the file it is on as the ledger knows it.
  ARQUIVODACOPIA arquivo = ARQUIVODACOPIA::NENHUM;
  COPIALIVRO copiadoarquivo;
  // COMBINADAS: the second copy whose mark the page carries (copia is the first).
  COPIALIVRO outra;
};

struct LEITURALIVRO {
  std::string sha256scan, arquivo, veredito;
  int pagina = 0;
  uint64_t serial = 0;  // 0 when the page gave none
  std::string atribuicao;  // codigodaatribuicao, "" when not looked up
  long long tamanho = -1;  // the scan's size in bytes, -1 when not known
  std::string quando;      // filled when read back
};

// What reservaunica found for a recipient.
enum class RESERVADA { NOVA, RETOMADA, JAEMITIDA };

struct RESERVA {
  RESERVADA como = RESERVADA::NOVA;
  uint64_t serial = 0;
  std::string arquivo;  // JAEMITIDA: the file the copy was issued as
};

class LIVRO {
 public:
  // Opens the ledger, laying out its schema when new and criar; refuses a database that is not
  // a ledger, or one of a newer schema.
  LIVRO(std::unique_ptr<CONEXAO> c, bool criar);
  // The key the rows written from now on are sealed with (a key at hand to check with too);
  // refused (ERROLIVRO) when it holds no secret. Without one, rows are written unsealed.
  void lacracom(const SELO& s);
  // A key at hand to check seals with; one that holds no secret is passed over.
  void conferecom(const SELO& s);
  // A ledger that holds no document or copy yet is sealed whole from here on, as issue writes
  // it with the key given to lacracom: recorded so, under its own seal (false when it holds rows
  // already, which ledger check --seal seals, or there is no key to seal with).
  bool lacrainteiro();
  // Registers the document (once) and returns its id; refused when it is registered and its
  // record fails its seal.
  std::string documento(const DOCUMENTOLIVRO& d);
  // A new serial drawn at random, unique in the ledger, recorded pending for d with the file
  // its copy will be written to, nomede(serial), and claimed as reservaunica's are; the
  // document's count of copies one more.
  // Refused when the document's record fails its seal.
  uint64_t reserva(const std::string& documento, const DESTINATARIO& d,
                   const std::function<std::string(uint64_t)>& nomede);
  // A copy of documento for d, once. A copy already issued to the same recipient (the same
  // name and the same other columns, each alike) is given back, not issued again (JAEMITIDA); a
  // pending one whose run has ended is taken over under its serial (RETOMADA); one another run
  // is making is waited for, then looked at again; else a new one is reserved as reserva does
  // (NOVA). The serial given is claimed (CONEXAO::reivindica) while this ledger stays open, so
  // that runs at once on one ledger, on one machine or many, make one copy a recipient.
  RESERVA reservaunica(const std::string& documento, const DESTINATARIO& d,
                       const std::function<std::string(uint64_t)>& nomede);
  // The copy in place as arquivo: recorded issued.
  void emite(uint64_t serial, const std::string& arquivo, const std::string& sha256arquivo,
             int paginas);
  // Forgets a pending copy whose file was not written; its document's count one less.
  void descarta(uint64_t serial);
  bool busca(uint64_t serial, COPIALIVRO& c);
  std::vector<COPIALIVRO> copias(bool sopendentes = false);
  void registra(const LEITURALIVRO& l);
  // The reads on record, in the order recorded; of one serial's copy when serial is not 0.
  std::vector<LEITURALIVRO> leituras(uint64_t serial = 0);
  // A report written by a recorded run, by its digest.
  void registrarelatorio(const std::string& sha256, const std::string& arquivo);
  // Each page's look (from 1) of a document, as issue recorded it; pages not recorded are "".
  // A page added to a sealed document seals it anew, once its seal is seen to hold.
  void poefeicao(const std::string& documento, int pagina, const std::string& feicao);
  std::vector<std::string> feicoes(const std::string& documento, SELAGEM* selagem = nullptr);
  // The copy whose file had this SHA-256 or this PDF document ID when issued.
  bool buscaarquivo(const std::string& sha256, const std::string& idarquivo, COPIALIVRO& c);
  // The copy's PDF document ID, once its file is written.
  void poeidarquivo(uint64_t serial, const std::string& idarquivo);
  // The layouts the ledger's documents were issued with, each once, in the order first used:
  // the layout, its seed (0 when not kept), proof and profile.
  std::vector<DOCUMENTOLIVRO> leiautes();
  // The documents registered, oldest first: name, sha256, pages, dpi, layout, registered.
  std::vector<DOCUMENTOLIVRO> documentos();
  // Every row whose seal does not hold: documents first (a document whose copy rows are more or
  // fewer than its sealed count among them), then copies, in the order recorded, then the
  // ledger's record that every row is sealed.
  std::vector<FALHADOLACRE> falhas();
  // Seals the rows that carry no seal (written before seals) and the counts of copies not kept
  // yet, with the key given to lacracom, then records the ledger sealed whole; a row whose seal
  // fails is never sealed again. In a ledger sealed whole, seals nothing: a row with no seal
  // there had it removed (recusadas). All or nothing, in one transaction.
  LACRADAS lacrasemselo();
  // serve's accounts, sessions and actions, kept beside the copies.
  USUARIOS& usuarios() { return usuarios_; }
  std::string nome() const { return c_->nome(); }

 private:
  SELAGEM selagemdacopia(const LINHALIVRO& l, std::string* porque = nullptr);
  SELAGEM selagemdodocumento(const LINHALIVRO& l, std::string* porque = nullptr);
  SELAGEM selagemdalinha(const LINHALIVRO& l, std::string* porque = nullptr);
  SELAGEM selagemtoda(const LINHALIVRO& l);
  std::vector<std::string> paginaslacradas(const std::string& documento);
  std::string selododocumento(const std::vector<std::string>& campos,
                              const std::vector<std::string>& paginas);
  std::string selododocumento(std::vector<std::string> campos, const std::string& npaginas,
                              const std::string& resumo);
  // The document's count of copies (when kept) moved by mais, sealed anew, in a transaction
  // that holds its row.
  void conta(const LINHALIVRO& documento, int mais);
  // f in a transaction that holds the document's row: writers of its count take turns, other
  // writers do not wait.
  void comdocumento(const std::string& documento, const std::function<void()>& f);
  // Reads morvia_ledger 'sealed' anew: a long-lived reader (serve) sees another run seal.
  void leinteiro();
  // Records the ledger sealed whole, with the key rows are sealed with.
  void gravainteiro();
  LINHALACRADA linhainteira() const;
  // Inserts a new pending copy of documento under a free serial drawn at random, claimed.
  uint64_t novacopia(const std::string& documento, const DESTINATARIO& d,
                     const std::function<std::string(uint64_t)>& nomede);
  std::string novoselo(const char* tipo, SELAGEM antes, const std::string& selo,
                       const std::string& oque, const std::function<std::string()>& sela);
  LINHALACRADA linha(const char* tipo, std::vector<std::string> campos) const;
  // f in a transaction that keeps other writers out: all of it, or none.
  void sozinho(const std::function<void()>& f);

  std::unique_ptr<CONEXAO> c_;
  USUARIOS usuarios_;
  std::string id_;                   // morvia_ledger 'id'
  std::vector<CHAVELACRE> chaves_;   // at hand, to check seals with
  int lacre_ = -1;                   // the one rows are sealed with, in chaves_
  bool inteiro_ = false;             // morvia_ledger holds 'sealed': the ledger sealed whole
  std::string selointeiro_;          // its value, the record's own seal
};

// The copy as one JSON object: serial, status, recipient, columns, document, document_sha256,
// issued, file; and, when inteira, file_sha256 and pages_marked. Columns that are not a JSON
// object of strings (a ledger edited by hand) are null: never copied into the line as they are.
std::string jsondacopia(const COPIALIVRO& c, bool inteira);

// The copy's columns written anew from what they parse to: a JSON object of strings, or ""
// when the ledger's text is not one.
std::string jsondascolunas(const COPIALIVRO& c);

// Whether onde names a PostgreSQL server: a postgresql:// (or postgres://) URI, or libpq's
// keyword form ("dbname=ledger host=db1 ..."), whose first word is a keyword and an equals sign.
bool ehpostgres(const std::string& onde);

// The key file kept beside a SQLite ledger: its name and ".key" ("" for a PostgreSQL ledger,
// which keeps no files).
std::string chavedolivro(const std::string& onde);
// The key file the environment names (MORVIA_KEY), or "".
std::string chavedoambiente();

// The ledger at onde: a PostgreSQL server (ehpostgres), or a SQLite file.
std::unique_ptr<LIVRO> abrelivro(const std::string& onde, bool criar);
