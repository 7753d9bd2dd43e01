// End-to-end run of a REML fit that ends without meeting its tolerance: the shipped code-1 example
// with an over-relaxation weight of 2 swings without end, and the end of input at the prompt after
// 5000 iterations ends the fit.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

const fs::path EXEMPLOS = fs::path(VORNACE_FIXTURES) / ".." / "examples";

class RemlConvergencia : public apoio::TesteEmPasta {
 protected:
  RemlConvergencia() : TesteEmPasta("vornace_convergencia_") {}
};

// Occurrences of `parte` in `texto`.
int contar(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

}  // namespace

// Record 23 = 2.000: the fit stops at the prompt with the end of input; one line says so on the
// console, in the error file and in the result file (before the variance components), and the run
// still ends with status 0 and its report. With the shipped weight the fit converges and no such
// line is written.
TEST_F(RemlConvergencia, ExemploCodigo1ComPeso2) {
  apoio::copiar_exemplo(EXEMPLOS / "codigo1", pasta_);
  const std::string aviso = "REML n\xE3o convergiu: 5000 itera\xE7\xF5" "es, \xFAltima mudan\xE7" "a ";
  const std::string tolerancia = ", toler\xE2ncia 0.1000E-04";

  apoio::Execucao e = apoio::executar(pasta_, "codigo1.par");
  ASSERT_EQ(e.status, 0);
  EXPECT_EQ(contar(e.saida, "convergiu"), 0);
  EXPECT_EQ(contar(apoio::ler(pasta_ / "dados_V000001.Res"), "convergiu"), 0);

  std::string parametros = apoio::ler(pasta_ / "codigo1.par");
  const auto linhas = apoio::linhas_de(parametros);
  ASSERT_EQ(linhas.size(), 24u);
  ASSERT_EQ(linhas[22], "0.500");
  parametros.replace(parametros.find("\n0.500\n") + 1, 5, "2.000");
  apoio::gravar(pasta_ / "peso2.par", parametros);
  e = apoio::executar(pasta_, "peso2.par");
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.erro, "");

  // Console: the prompt, the last iteration line, the notice with that line's change, then the
  // closing line that counts it as the one warning of the error file.
  const auto console = apoio::linhas_de(e.saida);
  ASSERT_GE(console.size(), 4u);
  EXPECT_EQ(console[console.size() - 4], " 5000 itera\xE7\xF5" "es ! Continuar ? ");
  EXPECT_EQ(console.back(), " A execu\xE7\xE3o terminou com 1 aviso no arquivo de erros \"dados.txt.Err\".");
  const std::string ultima = console[console.size() - 2];
  ASSERT_EQ(ultima.substr(0, aviso.size() + 1), " " + aviso);
  EXPECT_EQ(ultima.substr(ultima.size() - tolerancia.size()), tolerancia);
  const std::string linha = ultima.substr(1);

  const auto erro = apoio::linhas_de(apoio::ler(pasta_ / "dados.txt.Err"));
  ASSERT_FALSE(erro.empty());
  EXPECT_EQ(erro.back(), linha);
  const auto resultado = apoio::linhas_de(apoio::ler(pasta_ / "dados_V000001.Res"));
  int posicao = -1, componentes = -1;
  for (int i = 0; i < static_cast<int>(resultado.size()); ++i) {
    if (resultado[static_cast<std::size_t>(i)] == linha) posicao = i;
    if (resultado[static_cast<std::size_t>(i)].rfind("1. Componentes", 0) == 0 && componentes < 0) componentes = i;
  }
  EXPECT_GE(posicao, 0);
  EXPECT_LT(posicao, componentes);
  EXPECT_EQ(contar(apoio::ler(pasta_ / "dados_V000001.Res"), "convergiu"), 1);
}

// Record 19 with an empty tolerance (it reads 0) on the shipped code-6 example: the change never
// becomes exactly 0, the end of input at the prompt ends the fit, and the notice shows the
// tolerance 0; the run ends with status 0 and its family file.
TEST_F(RemlConvergencia, ExemploCodigo6ComToleranciaZero) {
  apoio::copiar_exemplo(EXEMPLOS / "codigo6", pasta_);
  std::string parametros = apoio::ler(pasta_ / "codigo6.par");
  ASSERT_NE(parametros.find("\nP1.0E-5\n"), std::string::npos);
  parametros.replace(parametros.find("\nP1.0E-5\n") + 1, 7, "P");
  apoio::gravar(pasta_ / "zero.par", parametros);
  const apoio::Execucao e = apoio::executar(pasta_, "zero.par");
  EXPECT_EQ(e.status, 0);
  const auto console = apoio::linhas_de(e.saida);
  ASSERT_GE(console.size(), 2u);
  EXPECT_EQ(console.back(), " A execu\xE7\xE3o terminou com 1 aviso no arquivo de erros \"ensaio.txt.Err\".");
  const std::string inicio = " REML n\xE3o convergiu: 5000 itera\xE7\xF5" "es, \xFAltima mudan\xE7" "a 0.";
  const std::string fim = ", toler\xE2ncia 0.0000E+00";
  const std::string ultima = console[console.size() - 2];
  ASSERT_EQ(ultima.substr(0, inicio.size()), inicio);
  EXPECT_EQ(ultima.substr(ultima.size() - fim.size()), fim);
  EXPECT_EQ(apoio::linhas_de(apoio::ler(pasta_ / "ensaio.txt.Err")).back(), ultima.substr(1));
  EXPECT_EQ(contar(apoio::ler(pasta_ / "ensaio_V000001.Res"), ultima.substr(1)), 1);
  EXPECT_TRUE(fs::exists(pasta_ / "ensaio_V000001.Fam"));
}
