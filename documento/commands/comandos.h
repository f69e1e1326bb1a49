// The commands of morvia-doc. Each takes the whole argv (argv[1] is the command's name) and
// returns the exit status; a usage error is thrown as ERROUSO.
#pragma once

int assinar(int argc, char** argv);
int verificar(int argc, char** argv);
int decodificar(int argc, char** argv);
int capacidade(int argc, char** argv);
int gerachave(int argc, char** argv);
int emitir(int argc, char** argv);
int livros(int argc, char** argv);
