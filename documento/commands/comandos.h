// The commands of morvia-doc. Each takes the whole argv (argv[1] is the command's name) and
// returns the exit status; a usage error is thrown as ERROUSO, a file that cannot be used as
// ERROARQUIVO (commands/opcoes.h).
#pragma once

#include "commands/status.h"

STATUS assinar(int argc, char** argv);
STATUS verificar(int argc, char** argv);
STATUS decodificar(int argc, char** argv);
STATUS capacidade(int argc, char** argv);
STATUS gerachave(int argc, char** argv);
STATUS emitir(int argc, char** argv);
STATUS livros(int argc, char** argv);
STATUS servir(int argc, char** argv);
