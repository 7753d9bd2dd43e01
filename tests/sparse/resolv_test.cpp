// Solves, determinant and the dense inverse.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <limits>

#include "sparse/auxiliar.h"

namespace {

using namespace teste_esparso;

TEST(Resolv, ExemploDoisPorDoisEmAmbosOsCaminhos) {
  for (bool simples : {false, true}) {
    ArquivoErro erro;
    Densa M(2);
    M(1, 1) = 4;
    M(1, 2) = M(2, 1) = 2;
    M(2, 2) = 3;
    montar(M);
    FATORACAO::interno::TRANSCRICAO_SIMPLES = simples;
    FATORA();
    YSOLUCAO(1) = 1.0;
    YSOLUCAO(2) = 0.0;
    RESOLV();
    EXPECT_DOUBLE_EQ(YSOLUCAO(1), 0.375);
    EXPECT_DOUBLE_EQ(YSOLUCAO(2), -0.25);
    double det = 0, logdet = 0;
    DETERMINANTE(det, logdet);
    EXPECT_DOUBLE_EQ(det, 8.0);
    EXPECT_DOUBLE_EQ(logdet, 2.0794415416798357);
    DETERM(det, logdet);
    EXPECT_DOUBLE_EQ(det, 8.0);
    // A right-hand side of zeros stays zeros.
    YSOLUCAO(1) = YSOLUCAO(2) = 0.0;
    RESOLV();
    EXPECT_EQ(YSOLUCAO(1), 0.0);
    EXPECT_EQ(YSOLUCAO(2), 0.0);
    FATORACAO::interno::TRANSCRICAO_SIMPLES = false;
  }
}

TEST(Resolv, SistemaDiagonalEOrdemZero) {
  ArquivoErro erro;
  Densa M(3);
  M(1, 1) = 2;
  M(2, 2) = 4;
  M(3, 3) = 8;
  montar(M);
  FATORA();
  YSOLUCAO(1) = YSOLUCAO(2) = YSOLUCAO(3) = 1.0;
  RESOLV();
  EXPECT_EQ(YSOLUCAO(1), 0.5);
  EXPECT_EQ(YSOLUCAO(2), 0.25);
  EXPECT_EQ(YSOLUCAO(3), 0.125);
  // The alternative substitution on a diagonal factor multiplies by the stored reciprocal's inverse.
  YSOLUCAO(1) = YSOLUCAO(2) = YSOLUCAO(3) = 1.0;
  RESOLVDIRETA();
  EXPECT_EQ(YSOLUCAO(1), 2.0);
  EXPECT_EQ(YSOLUCAO(3), 8.0);
  NEQUACOES = 0;
  YSOLUCAO(1) = 7.0;
  RESOLV();
  EXPECT_EQ(YSOLUCAO(1), 7.0);
  double det = 5, logdet = 5;
  DETERMINANTE(det, logdet);
  EXPECT_EQ(det, 1.0);
  EXPECT_EQ(logdet, 0.0);
}

// Reciprocal pivots that are not positive are left out; underflow and overflow of the product.
TEST(Resolv, DeterminanteComPivosForaDaRegra) {
  alocar(3);
  NEQUACOES = 3;
  struct Caso {
    std::vector<double> reciprocos;
    double det, logdet;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Caso> casos = {
      {{0.5, -1.0, nan}, 2.0, std::log(2.0)},
      {{0.0, 0.25, 0.5}, 8.0, std::log(8.0)},
      {{1e-200, 1e-200, 1e-200}, 1.0000000150474662e+30, 3 * 200 * std::log(10.0)},
      {{1e200, 1e200, 1.0}, 0.0, -400 * std::log(10.0)},
  };
  for (const auto& c : casos) {
    for (int i = 1; i <= 3; ++i) YDIAGONAL(i) = c.reciprocos[i - 1];
    double det = 0, logdet = 0;
    DETERMINANTE(det, logdet);
    EXPECT_EQ(det, c.det);
    EXPECT_LE(erro_relativo(logdet, c.logdet), 1e-14);
  }
}

// Unit vectors give the inverse column by column, symmetric, equal to the dense reference; a
// second factorization replaces the compact copy that the solves reuse.
TEST(Resolv, VetoresUnitariosDaoAInversa) {
  ArquivoErro erro;
  for (unsigned semente : {1u, 2u}) {
    const int n = 45;
    const Densa M = aleatoria_spd(n, semente == 1 ? 1.0 : 0.1, semente, semente == 1);
    montar(M);
    FATORA();
    Densa L(n);
    ASSERT_TRUE(cholesky(M, L));
    Densa inv(n);
    for (int c = 1; c <= n; ++c) {
      for (int i = 1; i <= n; ++i) YSOLUCAO(i) = i == c ? 1.0 : 0.0;
      RESOLV();
      for (int i = 1; i <= n; ++i) inv(i, c) = YSOLUCAO(i);
    }
    for (int c = 1; c <= n; ++c) {
      std::vector<double> e(n, 0.0);
      e[c - 1] = 1.0;
      const auto ref = resolver_cholesky(L, e);
      for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(inv(i, c), ref[i - 1], 1e-13 * (1.0 + std::fabs(ref[i - 1])));
        EXPECT_NEAR(inv(i, c), inv(c, i), 1e-14);
      }
    }
  }
}

TEST(Inversa, CasosPequenos) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Caso {
    const char* nome;
    int n;
    std::vector<double> entrada, saida;
    int ier;
  };
  const double a = 4, b = 1.5, c = 2, det = a * c - b * b;
  const std::vector<Caso> casos = {
      {"um", 1, {4.0}, {0.25}, -1},
      {"dois", 2, {a, b, b, c}, {c / det, -b / det, -b / det, a / det}, -1},
      {"segundo_pivo_negativo", 2, {1, 2, 2, 1}, {-1, -2, -2, -3}, 12},
      {"zero_na_primeira", 2, {0, 1, 1, 3}, {0, 1, 1, 3}, 12},
      {"limite_em_dupla_passa", 1, {1e-20}, {1e20}, -1},
      {"abaixo_do_limite_simples", 1, {9.9e-21}, {9.9e-21}, 12},
      {"ordem_zero", 0, {3.0}, {3.0}, -1},
  };
  for (const auto& k : casos) {
    std::vector<double> m = k.entrada;
    std::int32_t ier = -1;
    FATORACAO::INVERSA(k.n, m.data(), ier);
    EXPECT_EQ(ier, k.ier) << k.nome;
    for (std::size_t i = 0; i < m.size(); ++i) EXPECT_LE(erro_relativo(m[i], k.saida[i]), 1e-15) << k.nome << " " << i;
  }
  // A pivot that is not a number passes the test and spreads.
  std::vector<double> m = {nan, 1, 1, 2};
  std::int32_t ier = 0;
  FATORACAO::INVERSA(2, m.data(), ier);
  EXPECT_EQ(ier, 0);
  EXPECT_TRUE(std::isnan(m[3]));
}

TEST(Inversa, MatrizAleatoriaContraCholesky) {
  const int n = 30;
  const Densa M = aleatoria_spd(n, 1.0, 31, true);
  Densa L(n);
  ASSERT_TRUE(cholesky(M, L));
  plataforma::Matriz<double> mat(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) mat(i, j) = M(i, j);
  std::int32_t ier = 0;
  FATORACAO::INVERSA(n, mat, ier);
  EXPECT_EQ(ier, 0);
  for (int c = 1; c <= n; ++c) {
    std::vector<double> e(n, 0.0);
    e[c - 1] = 1.0;
    const auto ref = resolver_cholesky(L, e);
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(mat(i, c), ref[i - 1], 1e-12 * (1.0 + std::fabs(ref[i - 1])));
  }
}

}  // namespace

namespace {

using namespace teste_esparso;

// Columns of the inverse by unit vectors in the given order, plus a general right-hand side
// solved at `intercalar` (0: none).
std::vector<std::vector<double>> colunas_inversa(int n, const std::vector<int>& ordem, int intercalar) {
  std::vector<std::vector<double>> r(n + 1);
  int contador = 0;
  for (int c : ordem) {
    if (++contador == intercalar) {
      for (int i = 1; i <= n; ++i) YSOLUCAO(i) = 0.5 * i;
      RESOLV();
    }
    for (int i = 1; i <= n; ++i) YSOLUCAO(i) = i == c ? 1.0 : 0.0;
    RESOLV();
    r[c].assign(YSOLUCAO.dados(), YSOLUCAO.dados() + n);
  }
  return r;
}

// Random symmetric matrix, coupled with probability `densidade`, off-diagonals in (-1, 1) and
// diagonals of either sign in (-2, 2): indefinite, with pivots that may come out near zero.
Densa aleatoria_indefinida(int n, double densidade, unsigned semente) {
  std::mt19937 g(semente);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_real_distribution<double> p(0.0, 1.0);
  Densa M(n);
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (p(g) < densidade) M(i, j) = M(j, i) = u(g);
  for (int i = 1; i <= n; ++i) M(i, i) = 2.0 * u(g);
  return M;
}

// Bit patterns of a vector, so that the comparison also tells the sign of a zero.
std::vector<std::uint64_t> bits(const std::vector<double>& x) {
  std::vector<std::uint64_t> b(x.size());
  std::memcpy(b.data(), x.data(), x.size() * sizeof(double));
  return b;
}

// With the engine's default settings, the unit vectors e_1 .. e_n solved in turn (as the traces
// and the inverses of the callers do) give the plain solve on the linked rows bit for bit: on
// well-conditioned systems, on systems with a nearly dependent pair of equations, and on random
// indefinite and singular systems whose dense block has pivots near zero.
TEST(Resolv, VetoresUnitariosIguaisAoCaminhoSimples) {
  ArquivoErro erro;
  struct Caso {
    std::string nome;
    Densa M;
  };
  // The order 300 takes the blocks of a run two at a time, on two threads.
  std::vector<Caso> casos = {{"definida densa", aleatoria_spd(90, 1.0, 7)},
                             {"definida esparsa", aleatoria_spd(150, 0.05, 8)},
                             {"definida densa de ordem 300", aleatoria_spd(300, 1.0, 10)},
                             {"indefinida de ordem 290", aleatoria_indefinida(290, 0.3, 11)}};
  {
    Densa M = aleatoria_spd(60, 1.0, 9);  // equation 59 = equation 60 up to 1e-10 of the diagonal
    for (int i = 1; i <= 58; ++i) M(59, i) = M(i, 59) = M(60, i);
    M(59, 60) = M(60, 59) = M(60, 60);
    M(59, 59) = M(60, 60) * (1.0 + 1e-10);
    casos.push_back({"quase dependente", M});
  }
  for (unsigned s = 1; s <= 40; ++s) casos.push_back({"indefinida " + std::to_string(s), aleatoria_indefinida(48, 0.6, s)});
  {
    Densa M = aleatoria_indefinida(48, 1.0, 77);  // singular: two equal rows
    for (int i = 1; i <= 48; ++i) M(1, i) = M(i, 1) = M(2, i);
    M(1, 1) = M(1, 2) = M(2, 1) = M(2, 2);
    casos.push_back({"singular", M});
  }
  for (const Caso& caso : casos) {
    const int n = caso.M.n;
    std::vector<int> crescente;
    for (int c = 1; c <= n; ++c) crescente.push_back(c);
    montar(caso.M);
    FATORA();
    ASSERT_GT(FATORACAO::interno::FATOR.m, 1) << caso.nome;
    FATORACAO::interno::TRANSCRICAO_SIMPLES = true;
    const auto referencia = colunas_inversa(n, crescente, 0);
    FATORACAO::interno::TRANSCRICAO_SIMPLES = false;
    const auto obtido = colunas_inversa(n, crescente, 0);
    for (int c = 1; c <= n; ++c) ASSERT_EQ(bits(obtido[c]), bits(referencia[c])) << caso.nome << " coluna " << c;
  }
}

// Unit vectors answered from blocks solved together give the numbers of the plain solve on the
// linked rows, whatever the order of the calls and with other solves and factorizations in between.
// With the inverse of the dense block switched on, its columns add the same terms in another order,
// so there they are compared to 1e-12 relative to the largest entry of the column instead.
TEST(Resolv, BlocosDeVetoresUnitariosIguaisAUmAUm) {
  ArquivoErro erro;
  for (const bool inversa : {false, true}) {
    FATORACAO::interno::INVERSA_DO_BLOCO = inversa;
    auto iguais = [inversa](const std::vector<double>& a, const std::vector<double>& b) {
      if (!inversa) return a == b;
      double escala = 0.0;
      for (double x : b) escala = std::max(escala, std::fabs(x));
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= 1e-12 * escala)) return false;
      return true;
    };
    std::vector<Densa> sistemas = {aleatoria_spd(70, 1.0, 3), aleatoria_spd(130, 0.04, 4), aleatoria_spd(9, 0.5, 5)};
    for (const Densa& M : sistemas) {
      const int n = M.n;
      std::vector<int> crescente, decrescente, do_meio;
      for (int c = 1; c <= n; ++c) crescente.push_back(c);
      for (int c = n; c >= 1; --c) decrescente.push_back(c);
      for (int c = n / 2; c <= n; ++c) do_meio.push_back(c);
      montar(M);
      FATORA();
      FATORACAO::interno::TRANSCRICAO_SIMPLES = true;
      const auto referencia = colunas_inversa(n, crescente, 0);
      FATORACAO::interno::TRANSCRICAO_SIMPLES = false;
      struct Caso {
        std::vector<int> ordem;
        int intercalar;
        bool refatorar;
      };
      const std::vector<Caso> casos = {{crescente, 0, false},
                                       {decrescente, 0, false},
                                       {crescente, n / 3 + 2, false},
                                       {do_meio, 0, true},
                                       {crescente, 0, true}};
      for (const auto& caso : casos) {
        if (caso.refatorar) {
          SOLUCAO::MATRIZCOPIAR();
          FATORA();
        }
        const auto obtido = colunas_inversa(n, caso.ordem, caso.intercalar);
        for (int c : caso.ordem) ASSERT_TRUE(iguais(obtido[c], referencia[c])) << "n " << n << " coluna " << c;
      }
      // A new system of another order replaces the solutions computed ahead.
      montar(aleatoria_spd(n, 0.3, 99));
      FATORA();
      FATORACAO::interno::RESOLUCAO_EM_BLOCO = false;
      const auto outra = colunas_inversa(n, crescente, 0);
      FATORACAO::interno::RESOLUCAO_EM_BLOCO = true;
      const auto outra_bloco = colunas_inversa(n, crescente, 0);
      for (int c = 1; c <= n; ++c) ASSERT_TRUE(iguais(outra_bloco[c], outra[c])) << "n " << n << " coluna " << c;
    }
  }
  FATORACAO::interno::INVERSA_DO_BLOCO = false;
}

}  // namespace
