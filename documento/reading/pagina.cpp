/*
 * Reads one page of a file in the child process and returns its record encoded as bytes; the
 * one-layout form only wraps the several-layout one. The page is decoded once into a CAPTURA,
 * whose renderiza can redraw it at another density. lepagina then reads it with each COMOLER in
 * turn until one verifies or errs, and a failed check may send the raw capture on to lemetades.
 * The abort handler set first turns any failure after it into an error record for the file.
 */
#include "reading/pagina.h"

#include "files/paginas.h"
#include "isolation/isolamento.h"

std::string lepaginadoarquivo(const COMOLER& c, bool sobrepoe, const std::string& nome, int k,
                              const RESULTADO& base) {
  return lepaginadoarquivo(std::vector<COMOLER>{c}, sobrepoe, nome, k, base);
}

std::string lepaginadoarquivo(const std::vector<COMOLER>& cs, bool sobrepoe,
                              const std::string& nome, int k, const RESULTADO& base) {
  // The first COMOLER sets the record's proof, seed and profile; an empty cs makes at throw
  // std::out_of_range.
  const COMOLER& c = cs.at(0);
  LEITURA l;
  l.r = base;
  l.r.prova = c.selo.prova;
  l.r.semente = c.semente;
  l.r.dpi = c.perfis()[0];
  // A COMOLER with dpi 0 leaves the profile to be found, so the record marks it as found.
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
  const RESULTADO inicio = l.r;
  l = lepagina(c, captura, inicio);
  size_t lido = 0;  // the layout of the read kept
  for (size_t i = 1; i < cs.size() && l.r.veredito != VEREDITO::VERIFICADO &&
                     l.r.veredito != VEREDITO::ERRO;
       i++) {
    RESULTADO b = inicio;
    b.prova = cs[i].selo.prova;
    b.semente = cs[i].semente;
    LEITURA outra = lepagina(cs[i], captura, b);
    // A later layout's read replaces the kept one only if it verifies or reached a later phase. On
    // a tie the earlier read stays, so the first of the furthest is kept.
    if (outra.r.veredito == VEREDITO::VERIFICADO || outra.r.fase > l.r.fase)
      l = std::move(outra), lido = i;
  }
  // Bits read whose check failed: the page may be joined from two copies' parts.
  const double dpiscan = l.r.dpiscan > 0 ? l.r.dpiscan : captura.registrada;
  // Halves are tried only with the kept layout's own permission flags, a known density (the read's
  // own, else the file's recorded one), and a capture that was not rendered.
  if (l.r.veredito == VEREDITO::NAOVERIFICADO && l.r.motivo == MOTIVO::CHECAGEM &&
      cs[lido].condiciona && cs[lido].metades && dpiscan > 0 && !captura.renderizada) {
    RESULTADO b = inicio;
    b.dpi = l.r.dpi;
    b.prova = cs[lido].selo.prova;
    b.semente = cs[lido].semente;
    l.partes = lemetades(captura.bruta, dpiscan, cs[lido].semente, cs[lido].selo, b);
  }
  if (l.foto) finaliza(*l.foto, sobrepoe);
  return registro(l);
}
