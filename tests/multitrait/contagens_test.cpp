// Counts read from the direct-input files of codes 13 and 14 are checked against what the file can
// hold before anything is sized from them; the largest counts stop with a message, never a crash.
#include "multitrait/apoio.h"

namespace {

using teste::Ambiente;

// Code 14 without family files reads the genotype count n of its distance matrix from the data
// file; the n(n-1)/2 distances need at least n(n-1) - 1 characters. A count the file cannot hold
// stops in the file layer (status 2) naming the file, line 1 and the sizes; a count it can hold goes
// on to the reading, which finds a short matrix itself.
TEST(Contagens, MatrizDeDistanciasComContagemImpossivel) {
  struct Caso {
    std::string texto;
    int status;
    std::string detalhe;  // the rest of the message after "linha 1, campo 1: "
  };
  const std::vector<Caso> casos = {
      {"2000000000\n1 2 3\n", 2,
       "n\xFAmero de gen\xF3tipos 2000000000 imposs\xEDvel: a matriz pede 1999999999000000000 dist\xE2ncias (ao menos "
       "3999999997999999999 caracteres) e o arquivo tem 17 bytes"},
      {"2147483647\n", 2,
       "n\xFAmero de gen\xF3tipos 2147483647 imposs\xEDvel: a matriz pede 2305843005992468481 dist\xE2ncias (ao menos "
       "4611686011984936961 caracteres) e o arquivo tem 11 bytes"},
      {"65536\n1\n", 2,
       "n\xFAmero de gen\xF3tipos 65536 imposs\xEDvel: a matriz pede 2147450880 dist\xE2ncias (ao menos 4294901759 "
       "caracteres) e o arquivo tem 8 bytes"},
      {"5\n1 2 3\n", 2,
       "n\xFAmero de gen\xF3tipos 5 imposs\xEDvel: a matriz pede 10 dist\xE2ncias (ao menos 19 caracteres) e o arquivo "
       "tem 8 bytes"},
  };
  for (const auto& c : casos) {
    Ambiente amb("contagem14");
    amb.arquivo("ensaio.txt", c.texto);
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(14, linhas), c.status) << c.texto;
    EXPECT_TRUE(linhas.empty()) << c.texto;
    EXPECT_EQ(amb.erro.str(), "Erro no arquivo \"" + amb.arqnome + "\", linha 1, campo 1: " + c.detalhe + "\n");
  }
}

// Counts at the edge: a count past a 32-bit integer is unreadable, a matrix one row short that the
// file could still hold stops at the missing row, and a complete matrix of 4 runs to its end.
TEST(Contagens, MatrizDeDistanciasNosLimites) {
  {
    Ambiente amb("contagem14_grande");
    amb.arquivo("ensaio.txt", "3000000000\n1 2 3\n");
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(14, linhas), 2);
    EXPECT_NE(amb.erro.str().find(amb.arqnome), std::string::npos) << amb.erro.str();
  }
  {
    Ambiente amb("contagem14_curta");
    amb.arquivo("ensaio.txt", "4\n1 2 3\n4 5\n");  // 12 bytes: room for 6 distances, 3 + 2 given
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(14, linhas), 2);
    EXPECT_EQ(amb.erro.str().find("imposs\xEDvel"), std::string::npos) << amb.erro.str();
  }
  {
    Ambiente amb("contagem14_completa");
    amb.arquivo("ensaio.txt", "4\n1 2 3\n4 5\n6\n");
    const auto linhas = amb.executar(14);
    EXPECT_NE(teste::procurar(linhas, "8. Agrupamento ( Tocher ) de Distancias"), -1);
  }
}

}  // namespace
