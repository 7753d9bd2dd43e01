// General inverse INVERTEMATRIZNAOSMETRICA: small cases worked by hand (including the state left
// by a failing pivot and the threshold), and A times its inverse on random matrices.
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eispack/auxiliar.h"
#include "eispack/eispack.h"
#include "platform/arranjos.h"
#include "platform/parada.h"

namespace {

using teste_eispack::Densa;
const double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double LIMIAR = 1.0000000031710769e-30;  // single-precision 1.0e-30 read in double

TEST(InverteMatrizNaoSimetrica, CasosPequenos) {
  struct Caso {
    std::string nome;
    int n;
    std::vector<double> entrada;  // by rows
    std::vector<double> saida;    // by rows
    std::int32_t ierr;            // IERR after the call, starting from 5
  };
  const std::vector<Caso> casos = {
      {"2 x 2 nao simetrica", 2, {2, 1, 4, 3}, {1.5, -0.5, -2, 1}, 5},
      {"primeiro pivo nulo: nada muda", 2, {0, 1, 1, 0}, {0, 1, 1, 0}, 12},
      // The first step succeeds; the second pivot is 0: the partial state, not negated.
      {"singular: estado parcial", 2, {1, 2, 2, 4}, {-1, -2, -2, 0}, 12},
      {"ordem 1", 1, {4}, {0.25}, 5},
      {"pivo igual ao limiar passa", 1, {LIMIAR}, {1.0 / LIMIAR}, 5},
      {"pivo negativo igual ao limiar passa", 1, {-LIMIAR}, {-1.0 / LIMIAR}, 5},
      {"pivo logo abaixo do limiar falha", 1, {std::nextafter(LIMIAR, 0.0)}, {std::nextafter(LIMIAR, 0.0)}, 12},
      {"pivo 1e-30 em dupla precisao falha", 1, {1e-30}, {1e-30}, 12},
      {"pivo infinito da zero", 1, {INF}, {0.0}, 5},
      {"simetrica definida positiva", 2, {4, 2, 2, 3}, {0.375, -0.25, -0.25, 0.5}, 5},
  };
  for (const auto& c : casos) {
    const int nm = c.n + 1;  // one row and column more, holding a sentinel
    Densa a(nm, nm, 77.0);
    for (int i = 1; i <= c.n; ++i)
      for (int j = 1; j <= c.n; ++j) a(i, j) = c.entrada[(i - 1) * c.n + (j - 1)];
    std::int32_t ierr = 5;
    INVERTEMATRIZNAOSMETRICA(nm, c.n, a.dados(), ierr);
    EXPECT_EQ(ierr, c.ierr) << c.nome;
    for (int i = 1; i <= nm; ++i)
      for (int j = 1; j <= nm; ++j) {
        const double esperado = (i <= c.n && j <= c.n) ? c.saida[(i - 1) * c.n + (j - 1)] : 77.0;
        EXPECT_DOUBLE_EQ(a(i, j), esperado) << c.nome << " (" << i << ", " << j << ")";
      }
  }
}

TEST(InverteMatrizNaoSimetrica, OrdemZeroEPivoNaN) {
  Densa a(2, 2, 3.0);
  std::int32_t ierr = 5;
  INVERTEMATRIZNAOSMETRICA(2, 0, a.dados(), ierr);
  EXPECT_EQ(ierr, 5);
  for (double x : a.v) EXPECT_EQ(x, 3.0);

  // A pivot that is not a number passes the test and every element becomes NaN.
  Densa b(2, 2);
  b(1, 1) = NaN;
  b(1, 2) = 1.0;
  b(2, 1) = 1.0;
  b(2, 2) = 2.0;
  INVERTEMATRIZNAOSMETRICA(2, 2, b.dados(), ierr);
  EXPECT_EQ(ierr, 5);
  for (double x : b.v) EXPECT_TRUE(std::isnan(x));
}

// Largest |(X Y)(i, j) - delta(i, j)|.
double distancia_identidade(const Densa& x, const Densa& y, int n) {
  double pior = 0.0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = 0.0;
      for (int k = 1; k <= n; ++k) s += x(i, k) * y(k, j);
      pior = std::max(pior, std::fabs(s - (i == j ? 1.0 : 0.0)));
    }
  return pior;
}

TEST(InverteMatrizNaoSimetrica, ProdutoComAInversaEIdentidade) {
  std::mt19937 gerador(99);
  for (int n : {2, 3, 8, 25, 60}) {
    const int nm = 99;
    // Correlation-like: symmetric positive definite with unit diagonal (B B' scaled).
    Densa b(n, n);
    for (double& x : b.v) x = teste_eispack::uniforme(gerador, -1.0, 1.0);
    Densa r(nm, nm);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        double s = (i == j) ? 0.5 : 0.0;
        for (int k = 1; k <= n; ++k) s += b(i, k) * b(j, k);
        r(i, j) = s;
      }
    Densa correlacao(nm, nm);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) correlacao(i, j) = r(i, j) / std::sqrt(r(i, i) * r(j, j));
    Densa inversa = correlacao;
    std::int32_t ierr = 0;
    INVERTEMATRIZNAOSMETRICA(nm, n, inversa.dados(), ierr);
    EXPECT_EQ(ierr, 0) << n;
    EXPECT_LE(distancia_identidade(correlacao, inversa, n), 1e-10) << n;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j < i; ++j)
        EXPECT_NEAR(inversa(i, j), inversa(j, i), 1e-10 * std::fabs(inversa(i, i))) << n;

    // Not symmetric, with a dominant diagonal (no exchange needed): both products.
    Densa g(nm, nm);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) g(i, j) = teste_eispack::uniforme(gerador, -1.0, 1.0) + (i == j ? n : 0.0);
    Densa gi = g;
    INVERTEMATRIZNAOSMETRICA(nm, n, gi.dados(), ierr);
    EXPECT_EQ(ierr, 0) << n;
    EXPECT_LE(distancia_identidade(g, gi, n), 1e-12) << n;
    EXPECT_LE(distancia_identidade(gi, g, n), 1e-12) << n;
  }
}

TEST(InverteMatrizNaoSimetrica, MatrizDaPlataformaEDimensoes) {
  plataforma::Matriz<double> a(3, 3);
  a(1, 1) = 2.0;
  a(1, 2) = 1.0;
  a(2, 1) = 4.0;
  a(2, 2) = 3.0;
  a(3, 3) = 9.0;
  std::int32_t ierr = 0;
  INVERTEMATRIZNAOSMETRICA(3, 2, a, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(a(1, 1), 1.5);
  EXPECT_EQ(a(1, 2), -0.5);
  EXPECT_EQ(a(2, 1), -2.0);
  EXPECT_EQ(a(2, 2), 1.0);
  EXPECT_EQ(a(3, 3), 9.0);

  // An order above the declared row count, or a matrix with another row count, stops the run.
  std::ostringstream erro;
  plataforma::redirecionar_erro(&erro);
  struct Caso {
    int nm, n;
  };
  for (const Caso& c : {Caso{3, 4}, Caso{99, 2}}) {
    try {
      INVERTEMATRIZNAOSMETRICA(c.nm, c.n, a, ierr);
      ADD_FAILURE() << "sem parada para NM = " << c.nm << ", N = " << c.n;
    } catch (const plataforma::Parada& p) {
      EXPECT_EQ(p.status, 1);
    }
  }
  plataforma::redirecionar_erro(nullptr);
  EXPECT_NE(erro.str().find("INVERTEMATRIZNAOSMETRICA"), std::string::npos);
}

}  // namespace
