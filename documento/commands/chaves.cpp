// morvia-doc keygen: a new key file, or a signing key pair.
#include <cstdio>

#include "frame/chave.h"
#include "reading/leiaute.h"
#include "commands/comandos.h"
#include "commands/opcoes.h"

STATUS gerachave(int argc, char** argv) {
  const ARGUMENTOS a = separa(argc, argv);
  if (a.posicionais.size() != 1) throw ERROUSO{"keygen takes one KEYFILE"};
  const std::string nome = a.posicionais[0];
  std::string erro;
  // With --public, a signing key pair is written, the secret key under nome and the public one
  // under nome.pub; without it, a single secret key file is written.
  const bool par = a.tem("--public");
  // Either generator reports its failure in erro, which is printed before returning FALHA, with no
  // "written" line.
  if (!(par ? gerapar(nome, leiautelegivel, erro) : geramac(nome, leiautelegivel, erro))) {
    std::fprintf(stderr, "morvia-doc: %s\n", erro.c_str());
    return STATUS::FALHA;
  }
  if (par)
    std::printf("written: %s (secret signing key, keep it private) and %s.pub (public key)\n",
                nome.c_str(), nome.c_str());
  else
    std::printf("written: %s (secret key, readable by you only; keep a copy somewhere safe)\n",
                nome.c_str());
  return STATUS::SUCESSO;
}
