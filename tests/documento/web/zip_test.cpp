// The copies' ZIP read back by another reader (Python's zipfile, which checks every CRC), and
// the names an upload is kept under: never a path, whatever the sender wrote.
#include <gtest/gtest.h>

#include <string>

#include "apoio.h"
#include "web/estado.h"
#include "web/zip.h"

namespace {

TEST(ZipDasCopias, OutroLeitorConfereTudo) {
  if (!tem("python3")) GTEST_SKIP() << "python3 missing: install the Debian package python3";
  DIRTEMP d;
  std::string binario(70000, '\0');
  // Each byte is i*131 mod 251 (for example 262 mod 251 = 11 at i = 2), so the entry holds zero
  // bytes and repeats only every 251 bytes.
  for (size_t i = 0; i < binario.size(); i++) binario[i] = static_cast<char>(i * 131 % 251);
  escrevearquivo(d / "c.zip", zipguardado({{"a-1-Ana.pdf", binario}, {"b-2-José.pdf", "%PDF-1.4\n"},
                                            {"empty.pdf", ""}}));
  escrevearquivo(d / "le.py", "import sys, zipfile\n"
                              "z = zipfile.ZipFile(sys.argv[1])\n"
                              "assert z.testzip() is None\n"
                              "for i in z.infolist(): print(i.filename, i.file_size, i.compress_type)\n"
                              "print(z.read('a-1-Ana.pdf') == open(sys.argv[2], 'rb').read())\n");
  escrevearquivo(d / "bin", binario);
  const SAIDA s = executa("/bin/sh", {"-c", "python3 le.py c.zip bin"}, d.dir());
  ASSERT_EQ(s.status, 0) << s.err;
  // A compress_type of 0 is zipfile's ZIP_STORED, so every entry must be stored uncompressed; the
  // final True means the large entry reads back equal to the bytes written to bin.
  EXPECT_EQ(s.out, "a-1-Ana.pdf 70000 0\nb-2-José.pdf 9 0\nempty.pdf 0 0\nTrue\n");
}

TEST(NomeSeguro, NuncaUmCaminho) {
  const std::pair<const char*, const char*> casos[] = {
      {"scan.png", "scan.png"},
      {"../../x.png", "x.png"},
      {"..\\..\\y.png", "y.png"},
      {"/etc/passwd", "passwd"},
      {"..", "upload-3"},
      {"", "upload-3"},
      {".hidden.pdf", "hidden.pdf"},
      {"board pack (final).pdf", "board_pack__final_.pdf"},
      {"relatório.pdf", "relat__rio.pdf"},
      {"a\nb.png", "a_b.png"},
      {"dir/", "upload-3"},
  };
  // The second argument of nomeseguro shows in the fallback name upload-3, used when nothing
  // usable remains ('..', '', 'dir/'); ó, two bytes in UTF-8, becomes two underscores.
  for (const auto& c : casos) EXPECT_EQ(nomeseguro(c.first, 3), c.second) << c.first;
  // A 304-character name is cut to 100 characters with its extension kept: 96 a's, then .pdf.
  EXPECT_EQ(nomeseguro(std::string(300, 'a') + ".pdf", 1).size(), 100u);
  EXPECT_EQ(nomeseguro(std::string(300, 'a') + ".pdf", 1).substr(96), ".pdf");
}

}  // namespace
