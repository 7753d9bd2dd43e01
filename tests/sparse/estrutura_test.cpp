// Storage rules of the sparse system: inserts, lookup, copy, reset, identity, exhausted chains.
#include <cmath>
#include <limits>

#include "sparse/auxiliar.h"

namespace {

using namespace teste_esparso;

std::vector<int> colunas_a(int i) {
  std::vector<int> c;
  for (std::int32_t e = APCOL(i); e != 0; e = APROX(e)) c.push_back(AFILA(e));
  return c;
}

// Every element and equation of A as after a reset.
void esperar_a_reinicializada() {
  EXPECT_EQ(ALIVRE, 1);
  for (int i = 1; i <= MAXEQUACOES; ++i) {
    ASSERT_EQ(APCOL(i), 0);
    ASSERT_EQ(ANOEL(i), 0);
    ASSERT_EQ(ASEQP(i), 0);
    ASSERT_EQ(ADIAGONAL(i), 9.999999747378752e-06);
  }
  for (std::int64_t k = 1; k <= MAXELEMENTOS; ++k) {
    ASSERT_EQ(AFILA(k), 0);
    ASSERT_EQ(APROX(k), k < MAXELEMENTOS ? k + 1 : 0) << k;
    ASSERT_EQ(AFORA(k), 0.0);
  }
}

// Y equal to A over both capacities.
void esperar_y_igual_a() {
  EXPECT_EQ(YLIVRE, ALIVRE);
  for (int i = 1; i <= MAXEQUACOES; ++i) {
    ASSERT_EQ(YPCOL(i), APCOL(i));
    ASSERT_EQ(YNOEL(i), ANOEL(i));
    ASSERT_EQ(YSEQP(i), ASEQP(i));
    ASSERT_EQ(YDIAGONAL(i), ADIAGONAL(i));
  }
  for (std::int64_t k = 1; k <= MAXELEMENTOS; ++k) {
    ASSERT_EQ(YFILA(k), AFILA(k)) << k;
    ASSERT_EQ(YPROX(k), APROX(k)) << k;
    ASSERT_EQ(YFORA(k), AFORA(k)) << k;
  }
}

TEST(Estrutura, ResetDeixaCadeiaSequencialMesmoDepoisDeUso) {
  alocar(6, 40);
  INICIALIZAR_MATRIZESPARSA();
  esperar_a_reinicializada();
  std::int32_t k = 0;
  NEQUACOES = 6;
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      if (i != j) SOLUCAO::ELEMENTOINCLUIR(0.5f, i, j, k);
  EXPECT_EQ(k, 30);
  EXPECT_EQ(ALIVRE, 31);
  INICIALIZAR_MATRIZESPARSA();
  esperar_a_reinicializada();
}

TEST(Estrutura, InsercaoOrdenaPorColunaEContaElementos) {
  alocar(12, 20);
  INICIALIZAR_MATRIZESPARSA();
  std::int32_t k = -7;
  // Zero of either sign changes nothing, not even the element argument.
  SOLUCAO::ELEMENTOINCLUIR(0.0f, 3, 5, k);
  SOLUCAO::ELEMENTOINCLUIR(-0.0f, 3, 5, k);
  EXPECT_EQ(k, -7);
  EXPECT_EQ(ALIVRE, 1);
  EXPECT_EQ(ANOEL(3), 0);
  struct Caso {
    int coluna;
    std::vector<int> esperado;
    int elemento;
  };
  const std::vector<Caso> casos = {
      {2, {2}, 1}, {9, {2, 9}, 2}, {5, {2, 5, 9}, 3},
      {5, {2, 5, 5, 9}, 4},    // a repeated column goes after the existing one
      {1, {1, 2, 5, 5, 9}, 5}, // new head
      {12, {1, 2, 5, 5, 9, 12}, 6},
  };
  for (const auto& c : casos) {
    SOLUCAO::ELEMENTOINCLUIR(0.25f * c.coluna, 3, c.coluna, k);
    EXPECT_EQ(k, c.elemento);
    EXPECT_EQ(colunas_a(3), c.esperado);
    EXPECT_EQ(ANOEL(3), static_cast<int>(c.esperado.size()));
    EXPECT_EQ(AFORA(k), static_cast<double>(0.25f * c.coluna));
  }
  EXPECT_EQ(APCOL(3), 5);
  EXPECT_EQ(ALIVRE, 7);
  // The repeated column: the earlier element is found first.
  SOLUCAO::MATRIZCOPIAR();
  EXPECT_EQ(SOLUCAO::YELEMENTOACHAR(3, 5), 3);
  EXPECT_EQ(SOLUCAO::YELEMENTOACHAR(3, 7), -1);
  EXPECT_EQ(SOLUCAO::YELEMENTOACHAR(4, 1), -1);
  // A value of single precision is widened, not rounded further.
  SOLUCAO::ELEMENTOINCLUIR(0.1f, 4, 1, k);
  EXPECT_EQ(AFORA(k), static_cast<double>(0.1f));
  // NaN is inserted like any other value.
  SOLUCAO::ELEMENTOINCLUIR(std::numeric_limits<float>::quiet_NaN(), 4, 2, k);
  EXPECT_EQ(ANOEL(4), 2);
  EXPECT_TRUE(std::isnan(AFORA(k)));
}

TEST(Estrutura, InsercaoEmYUsaCadeiaPropriaSemTocarA) {
  alocar(4, 10);
  INICIALIZAR_MATRIZESPARSA();
  std::int32_t k = 0;
  SOLUCAO::ELEMENTOINCLUIR(1.0f, 1, 2, k);
  SOLUCAO::ELEMENTOINCLUIR(1.0f, 2, 1, k);
  SOLUCAO::MATRIZCOPIAR();
  esperar_y_igual_a();
  SOLUCAO::YELEMENTOINCLUIR(0.0, 1, 3, k);  // zero: nothing
  EXPECT_EQ(YLIVRE, 3);
  SOLUCAO::YELEMENTOINCLUIR(2.5, 1, 3, k);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(YLIVRE, 4);
  EXPECT_EQ(colunas_y(1), (std::vector<int>{2, 3}));
  EXPECT_EQ(YFORA(3), 2.5);
  EXPECT_EQ(SOLUCAO::YELEMENTOACHAR(1, 3), 3);
  // A keeps element 3 free and unchanged.
  EXPECT_EQ(ALIVRE, 3);
  EXPECT_EQ(AFILA(3), 0);
  EXPECT_EQ(APROX(3), 4);
  EXPECT_EQ(AFORA(3), 0.0);
  EXPECT_EQ(colunas_a(1), (std::vector<int>{2}));
}

// The copy rewrites only the range either copy may have changed: after factorizations, fill-in,
// Y inserts, resets and inserts made directly on A's arrays, Y must still equal A everywhere.
TEST(Estrutura, CopiaAcompanhaTodasAsMudancas) {
  ArquivoErro erro;
  Densa grande = aleatoria_spd(12, 0.3, 7);
  montar(grande, 400);
  esperar_y_igual_a();
  FATORA();
  std::int32_t k = 0;
  SOLUCAO::MATRIZCOPIAR();
  esperar_y_igual_a();
  for (auto [i, j] : {std::pair{2, 7}, std::pair{7, 2}, std::pair{1, 12}, std::pair{12, 1}}) {
    const std::int32_t achado = SOLUCAO::YELEMENTOACHAR(i, j);
    if (achado > 0) {
      YFORA(achado) += 0.5;
    } else {
      SOLUCAO::YELEMENTOINCLUIR(0.5, i, j, k);
    }
  }
  FATORA();
  // A smaller system replaces the first one.
  Densa pequena = aleatoria_spd(5, 0.8, 8);
  montar(pequena, 400, false);
  esperar_y_igual_a();
  FATORA();
  // An insert done by hand on A's arrays, as a builder of its own may do, then a hand reset.
  const std::int32_t e = ALIVRE;
  ALIVRE = APROX(e);
  AFILA(e) = 1;
  AFORA(e) = 4.0;
  APROX(e) = 0;
  APCOL(4) = e;
  ANOEL(4) = 1;
  SOLUCAO::MATRIZCOPIAR();
  esperar_y_igual_a();
  for (std::int64_t j = 1; j <= MAXELEMENTOS; ++j) {
    AFILA(j) = 0;
    APROX(j) = static_cast<std::int32_t>(j < MAXELEMENTOS ? j + 1 : 0);
    AFORA(j) = 0.0;
  }
  ALIVRE = 1;
  SOLUCAO::MATRIZCOPIAR();
  esperar_y_igual_a();
  INICIALIZAR_MATRIZESPARSA();
  esperar_a_reinicializada();
}

// The identity of order n fills exactly the first n*n places, by columns.
TEST(Estrutura, IdentidadeDaOrdemPedida) {
  for (int n : {0, 1, 3}) {
    std::vector<double> M(16, 7.0);
    SOLUCAO::MATRIZ_INICIALIZAR_COMO_UNITARIA(n, M.data());
    for (int k = 0; k < 16; ++k) {
      const double esperado = k >= n * n ? 7.0 : (k % n == k / n ? 1.0 : 0.0);
      EXPECT_EQ(M[k], esperado) << n << " " << k;
    }
  }
}

TEST(Estrutura, CadeiaLivreEsgotadaParaAExecucao) {
  alocar(3, 2);
  INICIALIZAR_MATRIZESPARSA();
  std::int32_t k = 0;
  SOLUCAO::ELEMENTOINCLUIR(1.0f, 1, 2, k);
  SOLUCAO::ELEMENTOINCLUIR(1.0f, 2, 1, k);
  EXPECT_EQ(ALIVRE, 0);
  // Each copy stops with its own text, then the elements needed and the capacity.
  auto [status, texto] = parada([&] { SOLUCAO::ELEMENTOINCLUIR(1.0f, 1, 3, k); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(texto, "A_ELEMENTOINCLUIR - DIMENSAO DA AN INSUFICIENTE (elementos necess\xE1rios: mais de 2; capacidade: 2)\n");
  EXPECT_EQ(ANOEL(1), 1);
  SOLUCAO::MATRIZCOPIAR();
  auto [status_y, texto_y] = parada([&] { SOLUCAO::YELEMENTOINCLUIR(2.0, 3, 1, k); });
  EXPECT_EQ(status_y, 1);
  EXPECT_EQ(texto_y, "FATORA - DIMENSAO DA YN INSUFICIENTE (elementos necess\xE1rios: mais de 2; capacidade: 2)\n");
  auto [status_d, texto_d] = parada([&] { AELEMENTOINCLUIRDUPLO(2.0, 3, 1, k); });
  EXPECT_EQ(status_d, 1);
  EXPECT_EQ(texto_d, texto);
  // No element at all: the reset still points the chain at element 1, which does not exist.
  alocar(3, 0);
  INICIALIZAR_MATRIZESPARSA();
  EXPECT_EQ(ALIVRE, 1);
  EXPECT_EQ(parada([&] { SOLUCAO::ELEMENTOINCLUIR(1.0f, 1, 2, k); }).first, 1);
  // A row beyond the equation capacity has no place either.
  alocar(3, 9);
  INICIALIZAR_MATRIZESPARSA();
  EXPECT_EQ(parada([&] { SOLUCAO::ELEMENTOINCLUIR(1.0f, 4, 2, k); }).first, 1);
  EXPECT_EQ(ALIVRE, 1);
  SOLUCAO::MATRIZCOPIAR();
  EXPECT_EQ(SOLUCAO::YELEMENTOACHAR(4, 1), -1);
}

}  // namespace
