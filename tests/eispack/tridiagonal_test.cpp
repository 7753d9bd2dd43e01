// Steps of the symmetric eigen-solver on small matrices whose results are known in closed form:
// the Householder reduction and its back-transformation, the two QL eigenvalue routines and
// inverse iteration.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eispack/eispack.h"
#include "eispack/auxiliar.h"

namespace {

using teste_eispack::Densa;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// 1-based vector of n (index 0 unused) for the routines' pointers (element 1 at data() + 1).
struct V {
  std::vector<double> v;
  explicit V(int n, double x = 0.0) : v(static_cast<std::size_t>(n) + 1, x) {}
  double& operator()(int i) { return v[static_cast<std::size_t>(i)]; }
  double* p() { return v.data() + 1; }
};
struct VI {
  std::vector<std::int32_t> v;
  explicit VI(int n, std::int32_t x = 0) : v(static_cast<std::size_t>(n) + 1, x) {}
  std::int32_t& operator()(int i) { return v[static_cast<std::size_t>(i)]; }
  std::int32_t* p() { return v.data() + 1; }
};

// ---------------------------------------------------------------- TRED1 / TRBAK1

TEST(Tred1, OrdemUmDiagonalETridiagonal) {
  // N = 1: D(1) = A(1,1), E = E2 = 0, A unchanged.
  {
    Densa a(2, 1, 7.0);
    a(1, 1) = -3.5;
    V d(1), e(1, 9.0), e2(1, 9.0);
    TRED1(2, 1, a.dados(), d.p(), e.p(), e2.p());
    EXPECT_EQ(d(1), -3.5);
    EXPECT_EQ(e(1), 0.0);
    EXPECT_EQ(e2(1), 0.0);
    EXPECT_EQ(a(1, 1), -3.5);
    EXPECT_EQ(a(2, 1), 7.0);
  }
  // Diagonal: D is the diagonal in order, E and E2 zero, A unchanged, TRBAK1 leaves Z alone.
  {
    const std::vector<double> diag = {4.0, -1.0, 2.5, 0.0, 3.0};
    Densa a(5, 5);
    for (int i = 1; i <= 5; ++i) a(i, i) = diag[i - 1];
    const Densa original = a;
    V d(5), e(5, 9.0), e2(5, 9.0);
    TRED1(5, 5, a.dados(), d.p(), e.p(), e2.p());
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(d(i), diag[i - 1]);
      EXPECT_EQ(e(i), 0.0);
      EXPECT_EQ(e2(i), 0.0);
    }
    EXPECT_EQ(a.v, original.v);
    Densa z(5, 2, 0.25);
    TRBAK1(5, 5, a.dados(), e.p(), 2, z.dados());
    for (double x : z.v) EXPECT_EQ(x, 0.25);
  }
  // Tridiagonal: D is the diagonal, |E(i)| = |A(i,i-1)|, E2(i) = A(i,i-1)^2 up to rounding.
  {
    const std::vector<double> diag = {1.0, -2.0, 3.0, 0.5};
    const std::vector<double> sub = {0.0, 0.75, -1.5, 2.0};
    Densa a(4, 4);
    for (int i = 1; i <= 4; ++i) a(i, i) = diag[i - 1];
    for (int i = 2; i <= 4; ++i) a(i, i - 1) = a(i - 1, i) = sub[i - 1];
    V d(4), e(4), e2(4);
    TRED1(4, 4, a.dados(), d.p(), e.p(), e2.p());
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(d(i), diag[i - 1], 1e-15);
    for (int i = 2; i <= 4; ++i) {
      EXPECT_NEAR(std::fabs(e(i)), std::fabs(sub[i - 1]), 1e-15);
      EXPECT_NEAR(e2(i), sub[i - 1] * sub[i - 1], 1e-14);
    }
  }
}

TEST(Tred1, TrianguloSuperiorIgnoradoEDiagonalRestaurada) {
  std::mt19937 gerador(11);
  const int n = 7, nm = 9;
  Densa base = teste_eispack::simetrica_aleatoria(nm, n, gerador);
  const Densa original = base;
  Densa com_nan = base;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i < j; ++i) com_nan(i, j) = NaN;
  V d1(n), e1(n), f1(n), d2(n), e2(n), f2(n);
  TRED1(nm, n, base.dados(), d1.p(), e1.p(), f1.p());
  TRED1(nm, n, com_nan.dados(), d2.p(), e2.p(), f2.p());
  EXPECT_EQ(d1.v, d2.v);
  EXPECT_EQ(e1.v, e2.v);
  EXPECT_EQ(f1.v, f2.v);
  for (int j = 1; j <= n; ++j)
    for (int i = j; i <= n; ++i) EXPECT_EQ(base(i, j), com_nan(i, j));
  // The upper triangle was not written, the diagonal is back to its values on entry.
  for (int j = 1; j <= n; ++j) {
    EXPECT_EQ(base(j, j), original(j, j));
    for (int i = 1; i < j; ++i) EXPECT_TRUE(std::isnan(com_nan(i, j)));
  }
}

// ---------------------------------------------------------------- TQLRAT

TEST(Tqlrat, CasosPequenos) {
  struct Caso {
    std::string nome;
    std::vector<double> d, e2, esperado;
    double tol;
  };
  const std::vector<Caso> casos = {
      {"N = 1", {4.5}, {123.0}, {4.5}, 0.0},
      {"diagonal: so ordena", {3.0, -1.0, 2.0, -1.0}, {0.0, 0.0, 0.0, 0.0}, {-1.0, -1.0, 2.0, 3.0}, 0.0},
      {"2 x 2 com diagonal 2, 2 e sub-diagonal 1", {2.0, 2.0}, {0.0, 1.0}, {1.0, 3.0}, 1e-15},
      {"E2(1) nao tem efeito", {2.0, 2.0}, {1e300, 1.0}, {1.0, 3.0}, 1e-15},
      // Two 2 x 2 blocks [[1,1],[1,1]] and [[0,1],[1,0]] (split by E2(3) = 0): -1, 0, 1, 2.
      {"blocos", {1.0, 1.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 1.0}, {-1.0, 0.0, 1.0, 2.0}, 1e-15},
      // Two equal blocks: eigenvalues 1, 1, 3, 3 side by side.
      {"valores repetidos", {2.0, 2.0, 2.0, 2.0}, {0.0, 1.0, 0.0, 1.0}, {1.0, 1.0, 3.0, 3.0}, 1e-15},
  };
  for (const auto& c : casos) {
    const int n = static_cast<int>(c.d.size());
    V d(n), e2(n);
    for (int i = 1; i <= n; ++i) {
      d(i) = c.d[i - 1];
      e2(i) = c.e2[i - 1];
    }
    std::int32_t ierr = -99;
    TQLRAT(n, d.p(), e2.p(), ierr);
    EXPECT_EQ(ierr, 0) << c.nome;
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(d(i), c.esperado[i - 1], c.tol) << c.nome << " i = " << i;
    if (n == 1) {
      EXPECT_EQ(e2(1), 123.0) << c.nome;
    }
  }
}

// ---------------------------------------------------------------- IMTQLV

TEST(Imtqlv, ExemploSeisPorSeisComTresSubmatrizes) {
  const int n = 6;
  const std::vector<double> diag = {1, 2, 3, 0.5, 5, 6};
  const std::vector<double> sub = {0, 1, 0, 1, 0, 0.2};
  V d(n), e(n), e2(n), w(n), rv1(n);
  VI ind(n);
  for (int i = 1; i <= n; ++i) {
    d(i) = diag[i - 1];
    e(i) = sub[i - 1];
    e2(i) = sub[i - 1] * sub[i - 1];
  }
  std::int32_t ierr = -99;
  IMTQLV(n, d.p(), e.p(), e2.p(), w.p(), ind.p(), ierr, rv1.p());
  EXPECT_EQ(ierr, 0);
  // Closed forms of the three 2 x 2 blocks: (a + c -/+ sqrt((a - c)^2 + 4 b^2)) / 2.
  const double esperado[] = {(3.5 - std::sqrt(10.25)) / 2, (3 - std::sqrt(5.0)) / 2, (3 + std::sqrt(5.0)) / 2,
                             (3.5 + std::sqrt(10.25)) / 2, (11 - std::sqrt(1.16)) / 2, (11 + std::sqrt(1.16)) / 2};
  const std::int32_t ind_esperado[] = {2, 1, 1, 2, 3, 3};
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(w(i), esperado[i - 1], 1e-14) << i;
    EXPECT_EQ(ind(i), ind_esperado[i - 1]) << i;
  }
  EXPECT_NEAR(w(1), 0.149219, 5e-7);
  EXPECT_NEAR(w(6), 6.038516, 5e-7);
  EXPECT_EQ(e2(1), 0.0);
  EXPECT_EQ(e2(3), 0.0);
  EXPECT_EQ(e2(5), 0.0);
  EXPECT_NE(e2(2), 0.0);
  // D and E are handed on unchanged.
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(d(i), diag[i - 1]);
    EXPECT_EQ(e(i), sub[i - 1]);
  }
}

TEST(Imtqlv, DivisoesEOrdemUm) {
  struct Caso {
    std::string nome;
    std::vector<double> d, e, e2;
    std::vector<double> w;
    std::vector<std::int32_t> ind;
    std::vector<double> e2_final;  // NaN: not checked
  };
  const std::vector<Caso> casos = {
      {"N = 1", {2.5}, {9.0}, {9.0}, {2.5}, {1}, {0.0}},
      {"diagonal: cada linha uma submatriz",
       {3.0, 1.0, 2.0},
       {0.0, 0.0, 0.0},
       {0.0, 0.0, 0.0},
       {1.0, 2.0, 3.0},
       {2, 3, 1},
       {0.0, 0.0, 0.0}},
      // E2(2) = 0 with E(2) = 1: split exactly as if E(2) were 0.
      {"E2 zero com E nao nulo", {5.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}, {1.0, 5.0}, {2, 1}, {0.0, 0.0}},
      // A coupling negligible beside the diagonal is found by the scan and marked in E2.
      {"acoplamento desprezivel marcado",
       {1.0, 2.0, 4.0},
       {0.0, 1e-20, 1e-20},
       {0.0, 1e-40, 1e-40},
       {1.0, 2.0, 4.0},
       {1, 2, 3},
       {0.0, 0.0, 0.0}},
  };
  for (const auto& c : casos) {
    const int n = static_cast<int>(c.d.size());
    V d(n), e(n), e2(n), w(n), rv1(n);
    VI ind(n);
    for (int i = 1; i <= n; ++i) {
      d(i) = c.d[i - 1];
      e(i) = c.e[i - 1];
      e2(i) = c.e2[i - 1];
    }
    std::int32_t ierr = -99;
    IMTQLV(n, d.p(), e.p(), e2.p(), w.p(), ind.p(), ierr, rv1.p());
    EXPECT_EQ(ierr, 0) << c.nome;
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(w(i), c.w[i - 1], 1e-15) << c.nome << " i = " << i;
      EXPECT_EQ(ind(i), c.ind[i - 1]) << c.nome << " i = " << i;
      EXPECT_EQ(e2(i), c.e2_final[i - 1]) << c.nome << " i = " << i;
    }
  }
}

TEST(Imtqlv, NaNNaoConvergeETermina) {
  const int n = 4;
  V d(n, 1.0), e(n, 0.5), e2(n, 0.25), w(n), rv1(n);
  VI ind(n);
  d(3) = NaN;
  std::int32_t ierr = 0;
  IMTQLV(n, d.p(), e.p(), e2.p(), w.p(), ind.p(), ierr, rv1.p());
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(ind(1), 0);  // nothing was found, nothing inserted
}

// ---------------------------------------------------------------- TINVIT

// Residual |T v - lambda v| of a tridiagonal matrix (D, E) for column r of Z.
double residuo_tridiagonal(V& d, V& e, const Densa& z, int n, int r, double lambda) {
  double pior = 0.0;
  for (int i = 1; i <= n; ++i) {
    double s = d(i) * z(i, r);
    if (i > 1) s += e(i) * z(i - 1, r);
    if (i < n) s += e(i + 1) * z(i + 1, r);
    pior = std::max(pior, std::fabs(s - lambda * z(i, r)));
  }
  return pior;
}

TEST(Tinvit, SemVetoresEOrdemUm) {
  // M = 0: IERR = 0 and Z untouched.
  V d(2, 1.0), e(2, 1.0), e2(2, 1.0), w(2, 0.0), rv1(2), rv2(2), rv3(2), rv4(2), rv6(2);
  VI ind(2, 1);
  Densa z(2, 2, 0.5);
  std::int32_t ierr = 7;
  TINVIT(2, 2, d.p(), e.p(), e2.p(), 0, w.p(), ind.p(), z.dados(), ierr, rv1.p(), rv2.p(), rv3.p(), rv4.p(),
         rv6.p());
  EXPECT_EQ(ierr, 0);
  for (double x : z.v) EXPECT_EQ(x, 0.5);
}

TEST(Tinvit, ExemploSeisPorSeisEDiagonal) {
  // The 6 x 6 example: vectors of unit length, zero outside their submatrix, T v = lambda v.
  {
    const int n = 6, nm = 8;
    const std::vector<double> diag = {1, 2, 3, 0.5, 5, 6};
    const std::vector<double> sub = {0, 1, 0, 1, 0, 0.2};
    V d(n), e(n), e2(n), w(n), rv1(n), rv2(n), rv3(n), rv4(n), rv6(n);
    VI ind(n);
    for (int i = 1; i <= n; ++i) {
      d(i) = diag[i - 1];
      e(i) = sub[i - 1];
      e2(i) = sub[i - 1] * sub[i - 1];
    }
    std::int32_t ierr = -99;
    IMTQLV(n, d.p(), e.p(), e2.p(), w.p(), ind.p(), ierr, rv1.p());
    Densa z(nm, n, 9.0);
    TINVIT(nm, n, d.p(), e.p(), e2.p(), n, w.p(), ind.p(), z.dados(), ierr, rv1.p(), rv2.p(), rv3.p(), rv4.p(),
           rv6.p());
    EXPECT_EQ(ierr, 0);
    const int primeira[] = {0, 1, 3, 5};  // first row of submatrix t
    for (int r = 1; r <= n; ++r) {
      double norma2 = 0.0;
      for (int i = 1; i <= n; ++i) {
        const int t = ind(r);
        if (i < primeira[t] || i > primeira[t] + 1) {
          EXPECT_EQ(z(i, r), 0.0) << "r = " << r << " i = " << i;
        }
        norma2 += z(i, r) * z(i, r);
      }
      EXPECT_NEAR(norma2, 1.0, 1e-14) << r;
      EXPECT_LE(residuo_tridiagonal(d, e, z, n, r, w(r)), 1e-14) << r;
      EXPECT_EQ(z(7, r), 9.0);  // rows beyond N are not written
      EXPECT_EQ(z(8, r), 9.0);
    }
  }
  // A diagonal matrix: column r is the unit vector of the row of submatrix IND(r), with +1.
  {
    const int n = 4;
    V d(n), e(n), e2(n), w(n), rv1(n), rv2(n), rv3(n), rv4(n), rv6(n);
    VI ind(n);
    const std::vector<double> diag = {2.0, -1.0, 7.0, 0.0};
    for (int i = 1; i <= n; ++i) d(i) = diag[i - 1];
    std::int32_t ierr = -99;
    IMTQLV(n, d.p(), e.p(), e2.p(), w.p(), ind.p(), ierr, rv1.p());
    Densa z(n, n, 3.0);
    TINVIT(n, n, d.p(), e.p(), e2.p(), n, w.p(), ind.p(), z.dados(), ierr, rv1.p(), rv2.p(), rv3.p(), rv4.p(),
           rv6.p());
    EXPECT_EQ(ierr, 0);
    for (int r = 1; r <= n; ++r)
      for (int i = 1; i <= n; ++i) EXPECT_EQ(z(i, r), i == ind(r) ? 1.0 : 0.0) << "r = " << r << " i = " << i;
  }
}

TEST(Tinvit, ValoresProximosNaMesmaSubmatrizSaoOrtogonalizados) {
  // Wilkinson's W21+: D(i) = |11 - i|, E = 1; its largest eigenvalues come in pairs that agree to
  // about 1e-14, inside one unreduced submatrix, so each pair is one group of close values.
  const int n = 21;
  V d(n), e(n, 1.0), e2(n, 1.0), w(n), rv1(n), rv2(n), rv3(n), rv4(n), rv6(n);
  VI ind(n);
  for (int i = 1; i <= n; ++i) d(i) = std::fabs(11.0 - i);
  e(1) = 0.0;
  std::int32_t ierr = -99;
  IMTQLV(n, d.p(), e.p(), e2.p(), w.p(), ind.p(), ierr, rv1.p());
  ASSERT_EQ(ierr, 0);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(ind(i), 1);
  EXPECT_LT(w(n) - w(n - 1), 1e-12);  // the closest pair
  Densa z(n, n);
  TINVIT(n, n, d.p(), e.p(), e2.p(), n, w.p(), ind.p(), z.dados(), ierr, rv1.p(), rv2.p(), rv3.p(), rv4.p(),
         rv6.p());
  EXPECT_EQ(ierr, 0);
  for (int r = 1; r <= n; ++r) {
    EXPECT_LE(residuo_tridiagonal(d, e, z, n, r, w(r)), 1e-12) << r;
    for (int c = 1; c <= r; ++c) {
      double s = 0.0;
      for (int i = 1; i <= n; ++i) s += z(i, r) * z(i, c);
      EXPECT_NEAR(s, r == c ? 1.0 : 0.0, 1e-12) << r << ", " << c;
    }
  }
}

TEST(Tinvit, ValorRepetidoSemSegundoVetorFalhaEmCincoPassos) {
  // The eigenvalue 3 of [[2, 1], [1, 2]] given twice for its one submatrix. The first vector is
  // (1, 1) / sqrt 2. The second value is moved one perturbation away and its iterate is
  // orthogonalized against the first vector; what remains lies along (1, -1), which the solves
  // shrink (eigenvalue 1 of T), so it never grows to 1-norm 1: after the fifth pass the vector is
  // given up with a zero column and IERR = -2.
  const int n = 2;
  V d(n, 2.0), e(n, 1.0), e2(n, 1.0), w(n), rv1(n), rv2(n), rv3(n), rv4(n), rv6(n);
  VI ind(n, 1);
  e(1) = 0.0;
  e2(1) = 0.0;
  w(1) = w(2) = 3.0;
  Densa z(n, n, 5.0);
  std::int32_t ierr = -99;
  TINVIT(n, n, d.p(), e.p(), e2.p(), n, w.p(), ind.p(), z.dados(), ierr, rv1.p(), rv2.p(), rv3.p(), rv4.p(),
         rv6.p());
  EXPECT_EQ(ierr, -2);
  EXPECT_NEAR(std::fabs(z(1, 1)), std::sqrt(0.5), 1e-14);
  EXPECT_NEAR(z(1, 1), z(2, 1), 1e-14);
  EXPECT_EQ(z(1, 2), 0.0);
  EXPECT_EQ(z(2, 2), 0.0);
}

TEST(Tinvit, ValorPoucoForaDoAutovalorERecuperadoOuRecusado) {
  // T = [[2, 1], [1, 2]] (eigenvalues 1 and 3, vectors (1, -1) and (1, 1) over sqrt 2), with the
  // value 3 given a little off. The submatrix norm is 3, so the growth limit is
  // gamma = 2 * 2^-52 * 3 = 1.33e-15: a value off by more than about gamma can never make the
  // iterate grow to 1-norm 1 and the plain iteration gives the vector up after five passes. A few
  // rounding units off, the iteration goes on and returns the unit vector (1, 1) / sqrt 2 with its
  // residual; a value that is no eigenvalue at all still gives a zero column and IERR = -2.
  struct Caso {
    double desvio;
    bool encontrado;
  };
  const std::vector<Caso> casos = {{4e-15, true}, {2e-14, true}, {1e-13, true}, {-2e-14, true}, {0.1, false}};
  for (const Caso& c : casos) {
    const int n = 2;
    V d(n, 2.0), e(n, 1.0), e2(n, 1.0), w(n), rv1(n), rv2(n), rv3(n), rv4(n), rv6(n);
    VI ind(n, 1);
    e(1) = 0.0;
    e2(1) = 0.0;
    w(1) = 1.0;
    w(2) = 3.0 + c.desvio;
    Densa z(n, n, 5.0);
    std::int32_t ierr = -99;
    TINVIT(n, n, d.p(), e.p(), e2.p(), n, w.p(), ind.p(), z.dados(), ierr, rv1.p(), rv2.p(), rv3.p(), rv4.p(),
           rv6.p());
    EXPECT_NEAR(std::fabs(z(1, 1)), std::sqrt(0.5), 1e-15) << c.desvio;
    EXPECT_NEAR(z(1, 1), -z(2, 1), 1e-15) << c.desvio;
    if (c.encontrado) {
      EXPECT_EQ(ierr, 0) << c.desvio;
      EXPECT_NEAR(std::fabs(z(1, 2)), std::sqrt(0.5), 1e-15) << c.desvio;
      EXPECT_NEAR(z(1, 2), z(2, 2), 1e-15) << c.desvio;
      EXPECT_NEAR(z(1, 2) * z(1, 2) + z(2, 2) * z(2, 2), 1.0, 1e-15) << c.desvio;
      EXPECT_NEAR(z(1, 1) * z(1, 2) + z(2, 1) * z(2, 2), 0.0, 1e-15) << c.desvio;
      EXPECT_LE(residuo_tridiagonal(d, e, z, n, 2, 3.0), 1e-15) << c.desvio;
    } else {
      EXPECT_EQ(ierr, -2) << c.desvio;
      EXPECT_EQ(z(1, 2), 0.0);
      EXPECT_EQ(z(2, 2), 0.0);
    }
  }
}

}  // namespace
