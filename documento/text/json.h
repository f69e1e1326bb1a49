// JSON Lines output: one object per line, keys in the order they are added.
#pragma once

#include <string>
#include <utility>
#include <vector>

// s as a JSON string literal. Control characters (C0, DEL, C1), the marks and overrides of
// bidirectional text and the line separators are written as \u escapes, so that the line
// itself shows nothing hidden; a byte that is not part of well-formed UTF-8 becomes the text
// "\xff" (as visivel shows it), never a character it is not.
std::string aspasjson(const std::string& s);

// The members of a JSON object whose values are all strings, in their order; false for
// anything else (malformed JSON, another type, a value that is not a string, a key given twice).
bool objetodetextos(const std::string& json, std::vector<std::pair<std::string, std::string>>& campos);

class OBJETOJSON {
 public:
  OBJETOJSON& texto(const char* chave, const std::string& v) { return campo(chave, aspasjson(v)); }
  OBJETOJSON& numero(const char* chave, double v);
  OBJETOJSON& logico(const char* chave, bool v) { return campo(chave, v ? "true" : "false"); }
  // A value that is already JSON (an object this program wrote).
  OBJETOJSON& bruto(const char* chave, const std::string& json) { return campo(chave, json); }
  std::string linha() const { return s_ + "}"; }

 private:
  OBJETOJSON& campo(const char* chave, const std::string& v) {
    s_ += (s_.size() > 1 ? "," : "") + aspasjson(chave) + ":" + v;
    return *this;
  }
  std::string s_ = "{";
};
