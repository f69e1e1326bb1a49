// The seals of the ledger's rows: a MAC over each copy row and each document row (with its
// pages' looks), so that a row changed by hand, copied from another ledger (even one sharing the
// key) or stripped of its pages is told from one issue wrote. "Made with this ledger's key"
// covers a mark; a seal covers which recipient a serial maps to.
//
// The MAC is keyed BLAKE2b under a subkey derived from the key's secret (libsodium's KDF, a
// context of its own): never the key itself, and nothing a mark's MAC could be mistaken for. It
// covers, each length-prefixed, a label, the row's kind, the ledger's own random id
// (morvia_ledger 'id') and the row's fields in order, the row's identity (serial, document id)
// among them. A seal is written "KEYID:MAC" (16 and 64 hex digits), KEYID naming the sealing key
// without revealing it, so that a row sealed with a key not at hand is said to be so, not
// altered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/selo.h"

// Whether a row's seal holds, for whoever reads the row.
enum class SELAGEM {
  SELADA,    // its seal holds
  ALTERADA,  // its seal fails: the row (or its document's, or a page's look) changed after issue
  SEMSELO,   // it carries no seal (written before seals)
  SEMCHAVE,  // sealed with a key not at hand: it cannot be checked
};

// The worse of two, for a copy and its document: ALTERADA, then SEMCHAVE, SEMSELO, SELADA.
SELAGEM pior(SELAGEM a, SELAGEM b);

// A sealing key: the subkey and its id.
struct CHAVELACRE {
  std::string id;              // 16 hex digits
  std::vector<uint8_t> bytes;  // 32
};

// The sealing key of a key that proves marks (a MAC key, or a secret signing key); false for a
// public key or none, which hold no secret to seal with.
bool chavedelacre(const SELO& s, CHAVELACRE& k);

// A row as sealed: its kind ("copy", "document"), the ledger's id, its fields in order.
struct LINHALACRADA {
  const char* tipo = "";
  std::string livro;
  std::vector<std::string> campos;
};

// The row's seal under k, "KEYID:MAC".
std::string lacra(const CHAVELACRE& k, const LINHALACRADA& l);

// Whether selo ("" for none) holds for the row, under the key among chaves that it names.
SELAGEM conferelacre(const std::vector<CHAVELACRE>& chaves, const std::string& selo,
                     const LINHALACRADA& l);

// The KEYID a seal names ("" for none).
std::string chavedoselo(const std::string& selo);

// A digest (64 hex digits) of texts, each length-prefixed: a document's pages' looks.
std::string resumodetextos(const std::vector<std::string>& textos);
