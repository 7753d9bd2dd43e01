// Helpers of the table tests: a scratch directory per test, whole-file reads, stop capture.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comum/pasta_temporaria.h"
#include "platform/parada.h"

namespace teste_tabelas {

// A fresh directory under the system temporary directory, named after the process and the test:
// removed when the test passed, kept when it failed (teste_comum::nova_pasta).
class DiretorioTemporario {
 public:
  DiretorioTemporario() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string nome = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : nome) {
      if (c == '/') c = '_';
    }
    caminho_ = teste_comum::nova_pasta("vornace_tabelas_", nome);
  }
  std::string arquivo(const std::string& nome) const { return (caminho_ / nome).string(); }

 private:
  std::filesystem::path caminho_;
};

inline std::string ler_arquivo(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void gravar_arquivo(const std::string& nome, const std::string& conteudo) {
  std::ofstream f(nome, std::ios::binary);
  f << conteudo;
}

// The 24 records of a valid parameter file; a test replaces one of them.
inline std::vector<std::string> registros_base() {
  return {"dados.txt", "      6", "S", "R", "         100", "           0", "   1.000000", "           2",
          "           1", "   0.300000", "   0.000000", "   0.000000", "   0.000000", "   0.000000",
          "   0.000000", "   0.000000", "   0.300000", "   0.000000", "P 1.00000E-05", "  10.000000",
          "genotipos.txt", " ", "  1.000", "aa.txt"};
}

// The text of a parameter file of these records, one a line.
inline std::string juntar(const std::vector<std::string>& registros) {
  std::string texto;
  for (const auto& r : registros) texto += r + "\n";
  return texto;
}

// Runs `acao`, which must stop the run; returns the exit status and leaves the stop text in `texto`.
template <class F>
int status_da_parada(F&& acao, std::string* texto = nullptr) {
  std::ostringstream erro;
  plataforma::redirecionar_erro(&erro);
  int status = -1;
  try {
    acao();
  } catch (const plataforma::Parada& parada) {
    status = parada.status;
  }
  plataforma::redirecionar_erro(nullptr);
  if (texto != nullptr) *texto = erro.str();
  return status;
}

}  // namespace teste_tabelas
