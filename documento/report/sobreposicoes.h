// The overlays: the picture of each page's read as a PNG in a folder of the user's. Every name
// is settled before the first page is read, and no overlay replaces a file.
#pragma once

#include <string>
#include <vector>

// "" when pasta can take the overlays: a folder that takes new files, or a missing one whose
// parent does (fazpasta makes it); else why not. Nothing is made.
std::string porquenaotomapasta(const std::string& pasta);

// The folder, made when missing: "" when done, else why not.
std::string fazpasta(const std::string& pasta);

// The overlays' files of a run: for input i of dados (the inputs as the user named them),
// paginas[i] names, one per page: the input's name without folder or suffix and the page
// ("scan-page2.png"). An input whose names an earlier input already took is numbered by its
// place ("scan-2-page1.png" for the second input), so that no two pages share a file.
std::vector<std::vector<std::string>> nomesdassobreposicoes(const std::string& pasta,
                                                            const std::vector<std::string>& dados,
                                                            const std::vector<int>& paginas);

// Writes bytes as the new file nome, never over an existing one: "" when done, else why not.
std::string gravasobreposicao(const std::string& nome, const std::string& bytes);
