// Unit vectors of the dense trailing block answered from the inverse of its Schur complement:
// checked against an inverse computed here by Gauss-Jordan elimination, through sequences that mix
// unit vectors, general right-hand sides and new factorizations, on near-singular pivots, and with
// the memory for the inverse refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sparse/auxiliar.h"

namespace {

using namespace teste_esparso;
namespace in = FATORACAO::interno;

// Inverse of M by Gauss-Jordan elimination with partial pivoting on [M | I].
Densa gauss_jordan(const Densa& M) {
  const int n = M.n;
  Densa A = M, X(n);
  for (int i = 1; i <= n; ++i) X(i, i) = 1.0;
  for (int k = 1; k <= n; ++k) {
    int p = k;
    for (int i = k + 1; i <= n; ++i)
      if (std::fabs(A(i, k)) > std::fabs(A(p, k))) p = i;
    for (int j = 1; j <= n; ++j) {
      std::swap(A(k, j), A(p, j));
      std::swap(X(k, j), X(p, j));
    }
    const double d = A(k, k);
    for (int j = 1; j <= n; ++j) {
      A(k, j) /= d;
      X(k, j) /= d;
    }
    for (int i = 1; i <= n; ++i) {
      if (i == k || A(i, k) == 0.0) continue;
      const double f = A(i, k);
      for (int j = 1; j <= n; ++j) {
        A(i, j) -= f * A(k, j);
        X(i, j) -= f * X(k, j);
      }
    }
  }
  return X;
}

// Largest difference between x and the reference, relative to the reference's largest entry.
double diferenca(const std::vector<double>& x, const std::vector<double>& ref) {
  double escala = 0.0, d = 0.0;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    escala = std::max(escala, std::fabs(ref[i]));
    d = std::max(d, std::fabs(x[i] - ref[i]));
  }
  return d / escala;
}

// The answers from the inverse of the block are switched on for these tests (they are off by default).
class InversaBloco : public ::testing::Test {
 protected:
  void SetUp() override {
    antes_ = in::INVERSA_DO_BLOCO;
    in::INVERSA_DO_BLOCO = true;
  }
  void TearDown() override { in::INVERSA_DO_BLOCO = antes_; }
  bool antes_ = false;
};

std::vector<double> resolver(const std::vector<double>& b) {
  for (std::size_t i = 0; i < b.size(); ++i) YSOLUCAO(static_cast<int>(i) + 1) = b[i];
  RESOLV();
  return std::vector<double>(YSOLUCAO.dados(), YSOLUCAO.dados() + b.size());
}

std::vector<double> unitario(int n, int c) {
  std::vector<double> e(static_cast<std::size_t>(n), 0.0);
  e[static_cast<std::size_t>(c) - 1] = 1.0;
  return e;
}

std::vector<double> coluna(const Densa& X, int c) {
  return std::vector<double>(X.v.begin() + static_cast<std::ptrdiff_t>(c - 1) * X.n,
                             X.v.begin() + static_cast<std::ptrdiff_t>(c) * X.n);
}

// Dense diagonal blocks of `bloco` equations followed by a border of `borda` equations coupled to
// every equation: the border ends the elimination order as the dense block.
Densa blocos_com_borda(int nblocos, int bloco, int borda, unsigned semente) {
  std::mt19937 g(semente);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const int n = nblocos * bloco + borda;
  Densa M(n);
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      const bool acoplado = j > nblocos * bloco || (i - 1) / bloco == (j - 1) / bloco;
      if (acoplado) M(i, j) = M(j, i) = u(g);
    }
  for (int i = 1; i <= n; ++i) {
    double s = 1.0;
    for (int j = 1; j <= n; ++j)
      if (j != i) s += std::fabs(M(i, j));
    M(i, i) = s;
  }
  return M;
}

// Every unit vector in increasing order matches the Gauss-Jordan inverse, on dense systems of sizes
// around the panel and tile widths of the inversion and on blocks with borders of several sizes
// (a border of one makes a dense block of one equation).
TEST_F(InversaBloco, VetoresUnitariosContraGaussJordan) {
  ArquivoErro erro;
  struct Caso {
    const char* nome;
    Densa M;
    bool com_parte_esparsa;
  };
  std::vector<Caso> casos = {
      {"denso 1", aleatoria_spd(1, 1.0, 1), false},        {"denso 2", aleatoria_spd(2, 1.0, 2), false},
      {"denso 7", aleatoria_spd(7, 1.0, 3), false},        {"denso 63", aleatoria_spd(63, 1.0, 4), false},
      {"denso 64", aleatoria_spd(64, 1.0, 5), false},      {"denso 65", aleatoria_spd(65, 1.0, 6), false},
      {"denso 131", aleatoria_spd(131, 1.0, 7), false},    {"denso 203", aleatoria_spd(203, 1.0, 8, true), false},
      {"borda 1", blocos_com_borda(12, 10, 1, 9), true},   {"borda 5", blocos_com_borda(20, 8, 5, 10), true},
      {"borda 70", blocos_com_borda(6, 15, 70, 11), true}, {"borda 130", blocos_com_borda(40, 10, 130, 12), true},
  };
  for (const Caso& caso : casos) {
    const int n = caso.M.n;
    const Densa X = gauss_jordan(caso.M);
    montar(caso.M);
    FATORA();
    if (caso.com_parte_esparsa) {
      ASSERT_GT(in::FATOR.k0, 1) << caso.nome;
      ASSERT_GT(in::FATOR.m, 0) << caso.nome;
    }
    double pior = 0.0;
    for (int c = 1; c <= n; ++c) pior = std::max(pior, diferenca(resolver(unitario(n, c)), coluna(X, c)));
    EXPECT_LT(pior, 1e-12) << caso.nome;
    EXPECT_EQ(in::inversa_do_bloco_pronta(), in::FATOR.m > 0) << caso.nome;
  }
}

// The inverse of the block alone, on compact factors written here (unit lower L with its negated
// multipliers by columns, positive pivots) of sizes 1 to beyond two panels: L D L' times it is I.
TEST_F(InversaBloco, InversaDoComplementoDeSchur) {
  std::mt19937 g(77);
  std::uniform_real_distribution<double> u(-0.3, 0.3);
  for (const int m : {1, 2, 3, 8, 9, 63, 64, 65, 127, 129, 150}) {
    in::FatorCompacto F;
    F.m = m;
    F.k0 = 3;  // two sparse positions before the block, which the inverse does not read
    F.n = m + 2;
    F.dinv.assign(static_cast<std::size_t>(F.n) + 1, 0.0);
    Densa L(m), D(m);
    for (int j = 1; j <= m; ++j) {
      L(j, j) = 1.0;
      D(j, j) = 0.5 + std::fabs(u(g)) * 5.0;
      F.dinv[F.k0 + j - 1] = 1.0 / D(j, j);
    }
    F.denso.assign(static_cast<std::size_t>(m) * (m - 1) / 2, 0.0);
    F.indice.assign(F.denso.size(), 0);
    for (int j = 0; j < m; ++j)
      for (int i = j + 1; i < m; ++i) {
        const double l = u(g);
        L(i + 1, j + 1) = l;
        F.em(i, j) = 0.0 - l;
        F.indice[static_cast<std::size_t>(F.deslocamento(j) + i - j - 1)] = i;
      }
    Densa S(m);  // L D L'
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= m; ++j) {
        double s = 0.0;
        for (int k = 1; k <= std::min(i, j); ++k) s += L(i, k) * D(k, k) * L(j, k);
        S(i, j) = s;
      }
    const Densa X = gauss_jordan(S);
    std::vector<double> inv;
    ASSERT_TRUE(in::inverter_bloco_denso(F, inv)) << "m " << m;
    ASSERT_EQ(inv.size(), static_cast<std::size_t>(m) * m);
    double pior = 0.0;
    for (int c = 1; c <= m; ++c) {
      const std::vector<double> col(inv.begin() + static_cast<std::ptrdiff_t>(c - 1) * m,
                                    inv.begin() + static_cast<std::ptrdiff_t>(c) * m);
      pior = std::max(pior, diferenca(col, coluna(X, c)));
      for (int i = 1; i <= m; ++i)
        ASSERT_EQ(inv[(i - 1) + static_cast<std::size_t>(c - 1) * m],
                  inv[(c - 1) + static_cast<std::size_t>(i - 1) * m]);
    }
    EXPECT_LT(pior, 1e-12) << "m " << m;
  }
}

// Unit vectors, general right-hand sides and unit vectors again, in and out of order and in the
// sparse part, then a new factorization of another matrix: each answer is the solution of its own
// system, and the inverse of the old factor is not used after the new one.
TEST_F(InversaBloco, SequenciasMistas) {
  ArquivoErro erro;
  const Densa M1 = blocos_com_borda(10, 9, 40, 21);
  const Densa M2 = blocos_com_borda(10, 9, 40, 22);
  const int n = M1.n;
  const Densa X1 = gauss_jordan(M1), X2 = gauss_jordan(M2);
  std::vector<double> geral(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) geral[i] = std::sin(1.0 + i);
  auto produto = [&](const Densa& X) {
    std::vector<double> r(static_cast<std::size_t>(n), 0.0);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) r[i - 1] += X(i, j) * geral[j - 1];
    return r;
  };
  const int ultimo = n, penultimo = n - 1;
  montar(M1);
  FATORA();
  // Steps: 0 = general right-hand side, c > 0 = unit vector c.
  const std::vector<int> passos = {penultimo - 5,  penultimo - 4, 0, ultimo, 3, 0, penultimo, 1, 2,
                                   penultimo - 10, ultimo};
  for (int c : passos) {
    const auto x = c == 0 ? resolver(geral) : resolver(unitario(n, c));
    EXPECT_LT(diferenca(x, c == 0 ? produto(X1) : coluna(X1, c)), 1e-12) << "passo " << c;
  }
  EXPECT_TRUE(in::inversa_do_bloco_pronta());
  montar(M2);
  FATORA();
  EXPECT_FALSE(in::inversa_do_bloco_pronta());
  for (int c : passos) {
    const auto x = c == 0 ? resolver(geral) : resolver(unitario(n, c));
    EXPECT_LT(diferenca(x, c == 0 ? produto(X2) : coluna(X2, c)), 1e-12) << "passo " << c;
  }
  // Refactoring the same matrix after a copy also starts afresh.
  SOLUCAO::MATRIZCOPIAR();
  FATORA();
  EXPECT_FALSE(in::inversa_do_bloco_pronta());
  EXPECT_LT(diferenca(resolver(unitario(n, ultimo)), coluna(X2, ultimo)), 1e-12);
}

// Pivots of the dense block that keep almost nothing of their row: a nearly dependent pair of
// equations (a pivot of about 1e-9 of its diagonal, no warning), an exactly dependent pair (pivot
// replaced by the near-zero rule), and the pair made indefinite (a negative pivot of about 1e-5 of
// its diagonal, no warning). The inverse of the block is not taken, and every unit vector, in
// increasing order and back, is the plain solve on the linked rows bit for bit; where the matrix is
// invertible it is also its column of the Gauss-Jordan inverse to the precision the pivot leaves.
TEST_F(InversaBloco, PivoQuaseNuloResolveComoOCaminhoSimples) {
  ArquivoErro erro;
  struct Caso {
    double perturbacao;
    double tolerancia;  // against Gauss-Jordan; 0 = singular, not compared
  };
  for (const Caso caso : {Caso{1e-9, 1e-4}, Caso{0.0, 0.0}, Caso{-1e-5, 1e-8}}) {
    Densa M = aleatoria_spd(40, 1.0, 31);
    const int n = M.n;
    // Equation n - 1 becomes equation n plus a small multiple of the identity.
    for (int i = 1; i <= n; ++i) {
      if (i == n - 1 || i == n) continue;
      M(n - 1, i) = M(i, n - 1) = M(n, i);
    }
    M(n - 1, n) = M(n, n - 1) = M(n, n);
    M(n - 1, n - 1) = M(n, n) * (1.0 + caso.perturbacao);
    montar(M);
    FATORA();
    ASSERT_GE(in::FATOR.posicao[n - 1], in::FATOR.k0) << caso.perturbacao;
    ASSERT_GE(in::FATOR.posicao[n], in::FATOR.k0) << caso.perturbacao;
    std::vector<std::vector<double>> simples(static_cast<std::size_t>(n) + 1);
    in::TRANSCRICAO_SIMPLES = true;
    for (int c = 1; c <= n; ++c) simples[c] = resolver(unitario(n, c));
    in::TRANSCRICAO_SIMPLES = false;
    for (int c = 1; c <= n; ++c)
      ASSERT_EQ(resolver(unitario(n, c)), simples[c]) << "perturbacao " << caso.perturbacao << " coluna " << c;
    for (int c = n; c >= 1; --c)
      ASSERT_EQ(resolver(unitario(n, c)), simples[c]) << "perturbacao " << caso.perturbacao << " coluna " << c;
    EXPECT_FALSE(in::inversa_do_bloco_pronta()) << caso.perturbacao;
    if (caso.tolerancia > 0.0) {
      const Densa X = gauss_jordan(M);
      for (int c = 1; c <= n; ++c)
        EXPECT_LT(diferenca(simples[c], coluna(X, c)), caso.tolerancia) << caso.perturbacao << " coluna " << c;
    }
  }
}

// The equations of the dense block in increasing order (answered a block at a time, but the first,
// which takes the exact solve) and in decreasing order (answered one at a time) give the same
// numbers bit for bit, on the sparse rows and on the block.
TEST_F(InversaBloco, BlocosIguaisAUmAUm) {
  ArquivoErro erro;
  const Densa M = blocos_com_borda(8, 10, 45, 51);
  const int n = M.n;
  montar(M);
  FATORA();
  std::vector<int> do_bloco;
  for (int c = 1; c <= n; ++c)
    if (in::FATOR.posicao[c] >= in::FATOR.k0) do_bloco.push_back(c);
  ASSERT_GT(do_bloco.size(), 40u);
  std::vector<std::vector<double>> crescente(static_cast<std::size_t>(n) + 1);
  for (int c : do_bloco) crescente[c] = resolver(unitario(n, c));
  ASSERT_TRUE(in::inversa_do_bloco_pronta());
  for (auto c = do_bloco.rbegin(); c + 1 != do_bloco.rend(); ++c)
    ASSERT_EQ(resolver(unitario(n, *c)), crescente[*c]) << "coluna " << *c;
}

// Without memory for the inverse the unit vectors take the block solves: the numbers of the plain
// solve on the linked rows, bit for bit.
TEST_F(InversaBloco, SemMemoriaResolveComoAntes) {
  ArquivoErro erro;
  const Densa M = blocos_com_borda(5, 10, 70, 41);
  const int n = M.n;
  montar(M);
  FATORA();
  std::vector<std::vector<double>> simples(static_cast<std::size_t>(n) + 1);
  in::TRANSCRICAO_SIMPLES = true;
  for (int c = 1; c <= n; ++c) simples[c] = resolver(unitario(n, c));
  in::TRANSCRICAO_SIMPLES = false;
  const std::int64_t limite = in::LIMITE_INVERSA_BLOCO;
  in::LIMITE_INVERSA_BLOCO = 0;
  for (int c = 1; c <= n; ++c) ASSERT_EQ(resolver(unitario(n, c)), simples[c]) << "coluna " << c;
  EXPECT_FALSE(in::inversa_do_bloco_pronta());
  in::LIMITE_INVERSA_BLOCO = limite;
}

}  // namespace
