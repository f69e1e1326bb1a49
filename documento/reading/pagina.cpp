#include "reading/pagina.h"

#include "files/paginas.h"
#include "isolation/isolamento.h"

std::string lepaginadoarquivo(const COMOLER& c, bool sobrepoe, const std::string& nome, int k,
                              const RESULTADO& base) {
  LEITURA l;
  l.r = base;
  l.r.prova = c.selo.prova;
  l.r.dpi = c.perfis()[0];
  l.r.dpiachado = c.dpi == 0;
  // A page that cannot be decoded, or a failure between reads, is an error of the file's.
  aoabortar([&] {
    paradoem(l.r, l.r.fase, "");
    return registro(l);
  });
  CAPTURA captura;
  captura.bruta = paginascan(nome.c_str(), k, l.r.dpi, captura.registrada, &captura.renderizada);
  captura.renderiza = [&](int dpi) {
    double outra = 0;
    return paginascan(nome.c_str(), k, dpi, outra);
  };
  l.r.fase = FASE::DENSIDADE;
  l = lepagina(c, captura, l.r);
  if (l.foto) finaliza(*l.foto, sobrepoe);
  return registro(l);
}
