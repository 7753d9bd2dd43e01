// Dumps of the row lists of A and Y.
#include <filesystem>

#include "sparse/auxiliar.h"

namespace {

using namespace teste_esparso;

std::vector<std::string> ler(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  std::vector<std::string> r;
  std::string l;
  while (std::getline(f, l)) r.push_back(l);
  return r;
}

TEST(Mostrar, DumpDeAEDeYComAsDuasFormas) {
  ArquivoErro erro;
  const std::string nome = (teste_comum::nova_pasta("vornace_esparso_") / "dump.txt").string();
  Densa M(4);
  M(1, 1) = 2.5;
  M(2, 2) = 1.0e9;   // E form from 1.0E9 on
  M(3, 3) = 1.5e8;   // F form, too wide: asterisks
  M(4, 4) = -3.0;
  M(1, 2) = M(2, 1) = 0.75;
  M(3, 1) = M(1, 3) = -1.25;
  montar(M);
  FATORACAO::MATRIZ_A_MOSTRAR(nome + "   ");
  const std::vector<std::string> esperado = {
      "",
      "      1       2.500000",
      "               1     2       0.750000",
      "               2     3      -1.250000",
      "",
      "      2   0.100000E+10",
      "               3     1   0.750000E+00",
      "",
      "      3***************",
      "               4     1      -1.250000",
      "",
      "      4      -3.000000",
  };
  EXPECT_EQ(ler(nome), esperado);
  // Y before factorization dumps the same lists.
  FATORACAO::MATRIZMOSTRAR(nome);
  EXPECT_EQ(ler(nome), esperado);
  NEQUACOES = 0;
  FATORACAO::MATRIZMOSTRAR(nome);
  EXPECT_TRUE(ler(nome).empty());
  EXPECT_TRUE(std::filesystem::exists(nome));
  std::filesystem::remove(nome);
}

}  // namespace
