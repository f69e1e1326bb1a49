// Text from outside as HTML shows it: markup as references, and what visivel escapes (controls,
// hidden marks, malformed UTF-8) escaped before it, so an escape is never itself markup.
#include "text/emhtml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EmHtml, TextoEscapado) {
  const struct {
    std::string entra, sai;
  } casos[] = {
      {"ACME copy 17", "ACME copy 17"},
      {"<script>A&B", "&lt;script&gt;A&amp;B"},
      {"\"x\" 'y'", "&quot;x&quot; &#39;y&#39;"},
      {"a\nb\x01", "a\\nb\\x01"},           // one line, controls shown
      {"\xc2\x85", "\\u0085"},               // a C1 control
      {"caf\xc3\xa9", "caf\xc3\xa9"},        // UTF-8 kept
      {"a\xff<b", "a\\xff&lt;b"},            // malformed UTF-8 shown as bytes
      {"\xe2\x80", "\\xe2\\x80"},            // a sequence cut short
      {"abc\xe2\x80\xae<b>", "abc\\u202e&lt;b&gt;"},  // a right-to-left override
      {"\xe2\x81\xa6x\xe2\x80\x8f", "\\u2066x\\u200f"},  // an isolate, a mark
      {"\xc2\x9b" "2J", "\\u009b2J"},             // C1: CSI
  };
  for (const auto& c : casos) EXPECT_EQ(emhtml(c.entra), c.sai) << c.entra;
}

}  // namespace
