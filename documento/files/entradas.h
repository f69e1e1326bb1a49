// The files a command is given: "-" stands for standard input, copied once to a temporary file
// (the readers seek and reread), and a file that cannot be opened is told in the system's words
// before any child is started for it.
#pragma once

#include <string>

#include "core/vetorbit.h"

// The name to read for what the user gave: itself, or for "-" a private temporary copy of
// standard input, removed when the process ends. "" with the reason in erro when the copy
// fails.
std::string arquivodaentrada(const std::string& dado, std::string& erro);

// Removes nome when this process ends (not when a child of it does).
void apagaaofim(const std::string& nome);

// The file a PDF's pages are rendered from: the PDF itself when it is not encrypted and the
// renderer opens it; otherwise a private copy that qpdf rewrites (decrypted with senha, damage
// recovered), removed when the process ends. "" with the reason in erro when no copy is made.
std::string pdfrenderizavel(const std::string& pdf, const std::string& senha, bool cifrado,
                            std::string& erro);

// The bits of a payload file (.vet), read in a child: false with the reason, in English, when
// the file cannot be opened or is not one.
bool levetor(const std::string& nome, VETORBIT& v, std::string& erro);

// "" when nome is a non-empty regular file this process can read, else why not ("No such file
// or directory", "it is a directory", "it is empty").
std::string porquenaole(const std::string& nome);

// nome from the root: as it is when absolute, else under the working folder (lexically: nothing
// is resolved, so a file not yet made has one too). What a record kept beyond this run names.
std::string caminhoabsoluto(const std::string& nome);
