#include "commands/linhas.h"

#include <cmath>

#include "frame/carga.h"
#include "text/json.h"
#include "text/visivel.h"

namespace {

// What the ledger says of a verified payload, after it.
std::string dolivro(const PAGINALIDA& p) {
  const CONSULTA& c = p.livro;
  if (!c.feita) return "";
  if (!c.achada) return "; not issued by this ledger";
  return "; copy " + visivel(p.r.carga) + " of " + visivel(c.copia.nomedocumento) +
         ", issued to " + visivel(c.copia.destinatario) + " on " +
         visivel(c.copia.emitida.substr(0, 10)) +
         (c.copia.estado == ESTADOCOPIA::EMITIDA ? "" : " (still pending)");
}

}  // namespace

std::string linhadetexto(const PAGINALIDA& p) {
  const RESULTADO& r = p.r;
  std::string s = visivel(r.arquivo);
  if (r.pagina > 0) s += ", page " + std::to_string(r.pagina);
  s += std::string(": ") + nomedoveredito(r.veredito);
  if (r.veredito == VEREDITO::VERIFICADO)
    return s + " (" + std::to_string(r.corrigidos) + " corrected" +
           (r.prova == PROVA::CRC ? "" : std::string(", keyed: ") + nomedaprova(r.prova)) +
           (r.dpiachado && r.dpi != 200 ? ", found at " + std::to_string(r.dpi) + " dpi" : "") +
           "), " + nomedaespecie(r.especie) + ": " + visivel(r.carga) + dolivro(p);
  if (r.veredito == VEREDITO::NAOVERIFICADO) return s + " (bits read, check failed): " + r.bits;
  return s + ": " + visivel(motivodo(r));
}

std::string linhajson(const PAGINALIDA& p) {
  const RESULTADO& r = p.r;
  OBJETOJSON o;
  o.texto("file", r.arquivo).numero("page", r.pagina).texto("verdict", nomedoveredito(r.veredito));
  if (r.veredito == VEREDITO::VERIFICADO) o.texto("payload", r.carga);
  if (r.veredito == VEREDITO::NAOVERIFICADO) o.texto("bits", r.bits);
  o.texto("kind", nomedaespecie(r.especie)).numero("corrected", r.corrigidos);
  o.texto("reason", motivodo(r)).numero("scan_dpi", std::round(r.dpiscan));
  o.texto("conditioning", nomedocondicionamento(r.condicionamento));
  o.texto("keyed", nomedaprova(r.prova)).texto("reason_code", codigodomotivo(r.motivo));
  o.numero("dpi", r.dpi).texto("detail", r.detalhe);
  o.texto("density_from", nomedaorigem(r.origemdpi));
  if (p.livro.feita) o.bruto("copy", p.livro.achada ? jsondacopia(p.livro.copia, false) : "null");
  if (r.parte.lida) {
    OBJETOJSON parte;
    parte.numero("rows", r.parte.linhas).numero("cols", r.parte.colunas);
    parte.numero("tile_top", r.parte.topo).numero("tile_left", r.parte.esquerda);
    parte.numero("copies", std::round(r.parte.copias * 10) / 10);
    o.bruto("part", parte.linha());
  }
  return o.linha();
}

std::string linhadetexto(const JUNTAS& j) {
  std::string s = "together:";
  for (size_t k = 0; k < j.nomes.size(); k++)
    s += (k ? "; " : " ") + visivel(j.nomes[k].arquivo) + ", page " +
         std::to_string(j.nomes[k].pagina);
  const RESULTADO& r = j.r;
  s += std::string(": ") + nomedoveredito(r.veredito);
  if (r.veredito == VEREDITO::VERIFICADO)
    return s + " (" + std::to_string(r.corrigidos) + " corrected" +
           (r.prova == PROVA::CRC ? "" : std::string(", keyed: ") + nomedaprova(r.prova)) +
           "), " + nomedaespecie(r.especie) + ": " + visivel(r.carga);
  return s + " (bits read, check failed): " + r.bits;
}

std::string linhajson(const JUNTAS& j) {
  std::string paginas = "[";
  for (size_t k = 0; k < j.nomes.size(); k++) {
    OBJETOJSON p;
    p.texto("file", j.nomes[k].arquivo).numero("page", j.nomes[k].pagina);
    paginas += (k ? "," : "") + p.linha();
  }
  const RESULTADO& r = j.r;
  OBJETOJSON o;
  o.bruto("together", paginas + "]").texto("verdict", nomedoveredito(r.veredito));
  if (r.veredito == VEREDITO::VERIFICADO) o.texto("payload", r.carga);
  if (r.veredito == VEREDITO::NAOVERIFICADO) o.texto("bits", r.bits);
  o.texto("kind", nomedaespecie(r.especie)).numero("corrected", r.corrigidos);
  o.texto("reason", motivodo(r)).texto("keyed", nomedaprova(r.prova));
  o.texto("reason_code", codigodomotivo(r.motivo)).numero("dpi", r.dpi);
  return o.linha();
}

STATUS statusdos(const std::vector<PAGINALIDA>& ps) {
  STATUS s = STATUS::SUCESSO;
  for (const PAGINALIDA& p : ps) {
    if (p.r.veredito == VEREDITO::ERRO) return STATUS::FALHA;
    if (p.r.veredito != VEREDITO::VERIFICADO || (p.livro.feita && !p.livro.achada))
      s = STATUS::NAOVERIFICADO;
  }
  return s;
}
