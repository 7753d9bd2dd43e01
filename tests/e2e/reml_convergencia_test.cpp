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
  fs::copy(EXEMPLOS / "codigo1", pasta_, fs::copy_options::recursive);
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

  // Console: the prompt, the last iteration line, then the notice with that line's change.
  const auto console = apoio::linhas_de(e.saida);
  ASSERT_GE(console.size(), 3u);
  EXPECT_EQ(console[console.size() - 3], " 5000 itera\xE7\xF5" "es ! Continuar ? ");
  const std::string ultima = console.back();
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
