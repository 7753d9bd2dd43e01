// Helpers of the platform tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace teste_plataforma {

// The whole file as bytes ("" when it cannot be opened).
inline std::string conteudo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace teste_plataforma
