/*
 * Builds the frame of every page: one fixed stylesheet inlined in the head, a header whose menu
 * and sign-out form appear only for a signed-in user, then the body appended as it is given. The
 * title and the user name pass through emhtml, but the body does not, so callers escape what they
 * put into it. The sign-out form carries the hidden token field, which is what lets its POST to
 * /logout pass the gate's token check.
 */
#include "web/html.h"


namespace {

const char ESTILOPAGINA[] =
    "body{font-family:sans-serif;margin:0;color:#222;background:#fafafa}"
    "header{background:#234;color:#fff;padding:.6em 1.2em;display:flex;gap:1.2em;align-items:center}"
    "header a{color:#fff}header form{margin-left:auto}main{padding:1em 1.2em;max-width:70em}"
    "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.25em .5em;text-align:left}"
    "label{display:block;margin:.6em 0 .2em}.erro{color:#a00}.ok{color:#060}"
    "iframe{width:100%;height:80vh;border:1px solid #ccc;background:#fff}"
    "progress{width:20em}";

}  // namespace

std::string campooculto(const std::string& ficha) {
  // The token is escaped because it sits inside a quoted attribute value. The field name comes
  // from CAMPOFORMULARIO, so the gate reads the same name back.
  return std::string("<input type=\"hidden\" name=\"") + CAMPOFORMULARIO + "\" value=\"" +
         emhtml(ficha) + "\">";
}

std::string paginahtml(const std::string& titulo, const std::string& usuario,
                       const std::string& ficha, const std::string& corpo, int recarga) {
  std::string h = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
  // Only a positive recarga adds the refresh tag; 0 or a negative value leaves the page static.
  if (recarga > 0) h += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(recarga) + "\">";
  h += "<title>" + emhtml(titulo) + " - morvia-doc</title><style>" + ESTILOPAGINA + "</style></head><body>";
  h += "<header><strong>morvia-doc</strong>";
  if (!usuario.empty())
    h += "<a href=\"/read\">Read a leak</a><a href=\"/issue\">Issue copies</a>"
         "<a href=\"/ledger\">Ledger</a><form method=\"post\" action=\"/logout\">" +
         campooculto(ficha) + emhtml(usuario) + " <button>Sign out</button></form>";
  h += "</header><main><h1>" + emhtml(titulo) + "</h1>\n" + corpo + "</main></body></html>\n";
  return h;
}
