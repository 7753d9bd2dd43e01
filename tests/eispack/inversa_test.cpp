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

// Sample correlation matrix of the columns of x (two-pass sums), in an nm-row array.
Densa correlacao_amostral(const std::vector<std::vector<double>>& x, int nm) {
  const int n = static_cast<int>(x.size());
  const std::size_t N = x[0].size();
  std::vector<double> media(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    for (double v : x[i]) media[i] += v;
    media[i] /= static_cast<double>(N);
  }
  Densa c(nm, nm);
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= n; ++k) {
      double s = 0.0;
      for (std::size_t j = 0; j < N; ++j) s += (x[i - 1][j] - media[i - 1]) * (x[k - 1][j] - media[k - 1]);
      c(i, k) = s;
    }
  Densa r(nm, nm);
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= n; ++k) r(i, k) = c(i, k) / std::sqrt(c(i, i) * c(k, k));
  return r;
}

// Matrices singular up to rounding give pivots of rounding size, far above the absolute threshold:
// they are reported singular by the test relative to the largest element (N * 2^-23 * max |a|),
// whatever the scale of the matrix. Matrices that are only ill-conditioned, and matrices of any
// scale, are still inverted: A times the result is the identity within cond(A) times the rounding.
TEST(InverteMatrizNaoSimetrica, SingularAMenosDeArredondamentoEMalCondicionada) {
  const std::vector<double> x = {51.2, 48.7, 50.3, 49.9, 52.4}, y = {20.1, 22.5, 19.8, 21.7, 20.6};
  std::vector<double> soma, afim;
  for (std::size_t j = 0; j < x.size(); ++j) {
    soma.push_back(x[j] + y[j]);
    afim.push_back(2.0 * x[j] - 3.0);
  }
  const double quase = 1.0 - 1e-15, proxima = 1.0 - 1e-5;
  struct Caso {
    std::string nome;
    Densa a;
    bool singular;
    double condicao;  // a bound of cond(A) for the identity check of an inverted matrix
  };
  auto por_linhas = [](int n, const std::vector<double>& v, double escala) {
    Densa a(n + 1, n + 1, 77.0);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) a(i, j) = v[static_cast<std::size_t>((i - 1) * n + (j - 1))] * escala;
    return a;
  };
  auto hilbert = [](int n) {
    Densa a(n + 1, n + 1, 77.0);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) a(i, j) = std::sqrt((2.0 * i - 1) * (2.0 * j - 1)) / (i + j - 1.0);
    return a;
  };
  const std::vector<Caso> casos = {
      {"correlacao 1 - 1e-15", por_linhas(2, {1, quase, quase, 1}, 1.0), true, 0},
      {"a mesma vezes 1e6", por_linhas(2, {1, quase, quase, 1}, 1e6), true, 0},
      {"a mesma vezes 1e-20", por_linhas(2, {1, quase, quase, 1}, 1e-20), true, 0},
      {"x, y e x + y", correlacao_amostral({x, y, soma}, 4), true, 0},
      {"x e 2x - 3", correlacao_amostral({x, afim}, 3), true, 0},
      {"correlacao 1 - 1e-5", por_linhas(2, {1, proxima, proxima, 1}, 1.0), false, 1e6},
      {"correlacao 0.5 vezes 1e-20", por_linhas(2, {1, 0.5, 0.5, 1}, 1e-20), false, 10},
      {"Hilbert 4 normalizada", hilbert(4), false, 1e5},
  };
  for (const auto& c : casos) {
    const int n = c.a.nm - 1;
    Densa inversa = c.a;
    std::int32_t ierr = 5;
    INVERTEMATRIZNAOSMETRICA(c.a.nm, n, inversa.dados(), ierr);
    if (c.singular) {
      EXPECT_EQ(ierr, 12) << c.nome;
    } else {
      EXPECT_EQ(ierr, 5) << c.nome;
      EXPECT_LE(distancia_identidade(c.a, inversa, n), c.condicao * 1e-15) << c.nome;
    }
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
