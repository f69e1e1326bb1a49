// The pages of serve as HTML: one look (plain CSS, no script), text escaped wherever it comes
// from outside, and the hidden anti-forgery field every form carries.
#pragma once

#include <string>

#include "text/emhtml.h"  // the one escaping of text from outside

// The name of the hidden anti-forgery field of every form.
constexpr const char* CAMPOFORMULARIO = "csrf";

// The hidden field with the session's form token.
std::string campooculto(const std::string& ficha);

// A whole page: title, the signed-in user's menu (none when usuario is empty), the body as
// given (already HTML). recarga > 0 reloads the page after that many seconds (a job's progress).
std::string paginahtml(const std::string& titulo, const std::string& usuario,
                       const std::string& ficha, const std::string& corpo, int recarga = 0);
