// The overlays: the picture of each page's read as a PNG in a folder of the user's.
#pragma once

#include <string>
#include <vector>

// The folder, made when missing: "" when it takes files, else why not.
std::string preparapasta(const std::string& pasta);

// The overlay's file for page pagina (from 1) of input arquivo of dados (the inputs as the user
// named them): the input's name without folder or suffix, numbered by the input when an earlier
// input has the same name.
std::string nomedasobreposicao(const std::string& pasta, const std::vector<std::string>& dados,
                               int arquivo, int pagina);
