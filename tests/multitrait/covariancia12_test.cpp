// Model 12: the covariance and correlation report, whole lines against statistics computed here by
// the two-pass formulas.
#include "multitrait/apoio.h"

namespace {

using teste::Ambiente;
using teste::f104;
using teste::largura;

// Traits 2 and 5 (G4, missing from trait 5, is left out of both): header titles by trait number,
// rows labelled by it, covariance and correlation against the two-pass forms over G1 to G3.
TEST(Relatorio12, MatrizesDeCovarianciaECorrelacao) {
  Ambiente amb("r12");
  amb.familia(2, {{"G1", 10}, {"G2", 12}, {"G3", 14}, {"G4", 11.5}});
  amb.familia(5, {{"G1", 5}, {"G2", 9}, {"G3", 4}});
  const auto linhas = amb.executar(12);

  const std::vector<double> x = {10, 12, 14}, y = {5, 9, 4};
  const double vx = teste::covariancia(x, x), vy = teste::covariancia(y, y), cxy = teste::covariancia(x, y);
  const double r = cxy / std::sqrt(vx * vy);
  const std::string cab = largura(" Variavel Var.    2 Var.    5", 255);
  const std::vector<std::string> esperado = {
      "",
      "",
      "",
      "",
      "",
      "Matriz de Covariancia Genetica ",
      "",
      "",
      cab,
      largura("         2" + f104(vx) + f104(cxy), 255),
      largura("         5" + f104(cxy) + f104(vy), 255),
      "",
      "",
      "",
      "",
      "Matriz de Correlacao Genetica ",
      "",
      "",
      cab,
      largura("         2" + f104(1.0) + f104(r), 255),
      largura("         5" + f104(r) + f104(1.0), 255),
  };
  EXPECT_EQ(linhas, esperado);
}

// One family value of -9999.9999: the variance of trait 1 does not fit its ten columns. The line,
// built value by value and written as a text, holds the asterisks, and the console warns about them
// with the line and the columns of the field.
TEST(Relatorio12, ValorGrandeDemaisNaMatrizEAvisado) {
  Ambiente amb("r12_grande");
  amb.familia(1, {{"A", -9999.9999}, {"B", 1}, {"C", 2}});
  amb.familia(2, {{"A", 3.5}, {"B", 1}, {"C", 2}});
  const auto linhas = amb.executar(12);
  const std::vector<double> x = {-9999.9999, 1, 2}, y = {3.5, 1, 2};
  ASSERT_GT(teste::covariancia(x, x), 1.0e6);
  ASSERT_EQ(linhas.size(), 21u);
  EXPECT_EQ(linhas[9], largura("         1**********" + f104(teste::covariancia(x, y)), 255));
  const std::string aviso = " Aviso: valor grande demais para o seu campo no arquivo \"" +
                            (amb.pasta / "ensaio.Res").string() +
                            "\", escrito com asteriscos (o primeiro na linha 10, colunas 11 a 20).";
  EXPECT_EQ(teste::linhas_de(amb.console.str()).back(), aviso);
}

// No family file: the run stops before the report writes anything.
TEST(Relatorio12, SemArquivoDeFamilia) {
  Ambiente amb("r12_vazio");
  std::vector<std::string> linhas;
  EXPECT_EQ(amb.executar_parada(12, linhas), 1);
  EXPECT_TRUE(linhas.empty());
}

// One trait: the covariance is its variance and the correlation 1.
TEST(Relatorio12, UmaVariavel) {
  Ambiente amb("r12_uma");
  amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 6}});
  const auto linhas = amb.executar(12);
  ASSERT_EQ(linhas.size(), 19u);
  EXPECT_EQ(linhas[9], largura("         1" + f104(7.0), 255));
  EXPECT_EQ(linhas[18], largura("         1" + f104(1.0), 255));
}

}  // namespace
