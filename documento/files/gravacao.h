// Atomic output: a file is written under a temporary name in its own folder and renamed over
// its final name only when complete, so a reader never sees half a file.
#pragma once

#include <string>

// Creates an empty, unique temporary file beside destino, with the same suffix (writers choose
// the format by it); returns its name, or "" with the reason in erro. The file is removed in
// any ending of this process (isolation/temporarios.h) unless published or discarded first.
std::string temporarioao(const std::string& destino, std::string& erro);

// Removes a temporary file made by temporarioao.
void descartatemporario(const std::string& tmp);

// Gives tmp the mode the output gets: the file it replaces keeps its own, and a new file gets
// what the umask leaves (temporary files start as their owner's only).
void mododasaida(const std::string& tmp, const std::string& saida);

// Writes bytes to destino through a temporary file and publica: "" when done, else why not.
std::string gravabytes(const std::string& destino, const std::string& bytes);

// Why a write failed with errno e, in English: "the disk is full (no space left on device)" or
// "could not write it in full: ...".
std::string porquenaogravou(int e);

// What every writer says of a full disk.
inline constexpr char DISCOCHEIO[] = "the disk is full (no space left on device)";

// Flushes tmp to the disk and renames it to destino; on failure removes tmp and says why. A
// child whose run has ended (isolation/isolamento.h: execucaoviva) publishes nothing.
bool publica(const std::string& tmp, const std::string& destino, std::string& erro);

// "" when a file can be created at destino (its folder exists and takes new files), else why
// not, in the system's words.
std::string porquenaoescreve(const std::string& destino);

// As publica, but never over an existing file: false with "exists" when destino is there.
bool publicanovo(const std::string& tmp, const std::string& destino, std::string& erro);

// Copies the finished file tmp to standard output, all of it or false with the reason.
bool copiaparasaida(const std::string& tmp, std::string& erro);

// The folder for private temporary files: TMPDIR, or /tmp.
std::string pastatemporaria();

// Whether a and b name the same file (by any path, link or symbolic link); false when either
// does not exist.
bool mesmoarquivo(const std::string& a, const std::string& b);

// "" when an output may take the name destino: nothing is there, or a regular file (which a
// rename replaces). Else why not: a folder, or a device, pipe or socket, which a rename would
// replace by a plain file.
std::string porquenaosubstitui(const std::string& destino);
