// The symmetric eigen driver on random symmetric matrices, matrices of a prescribed spectrum
// (repeated eigenvalues included) and diagonal matrices. Every check is made in the test itself:
// residual A v - lambda v, orthonormality, order, trace, agreement with the spectrum the matrix
// was built from, and the argument checks of the driver.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eispack/auxiliar.h"
#include "eispack/eispack.h"

namespace {

using teste_eispack::Densa;
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct Resultado {
  std::vector<double> w;  // 1-based, w[0] unused
  Densa z;
  std::int32_t ierr = -99;
  Resultado(int nm, int n, int m) : w(static_cast<std::size_t>(n) + 1), z(nm, std::max(m, 1)) {}
};

// RSM on a copy of a (the driver destroys its matrix).
Resultado rodar_rsm(const Densa& a, int n, int m) {
  Densa copia = a;
  Resultado r(a.nm, n, m);
  std::vector<double> fwork(8 * static_cast<std::size_t>(std::max(n, 1)));
  std::vector<std::int32_t> iwork(static_cast<std::size_t>(std::max(n, 1)));
  RSM(a.nm, n, copia.dados(), r.w.data() + 1, m, r.z.dados(), fwork.data(), iwork.data(), r.ierr);
  return r;
}

// The checks every full decomposition must pass: ascending values, their sum equal to the trace,
// A v = lambda v and orthonormal columns, all relative to the size of A.
void verificar_decomposicao(const Densa& a, int n, const Resultado& r, const std::string& nome) {
  const double escala = std::max(1.0, teste_eispack::norma_max(a, n));
  const double tol = 1e-13 * n * escala;
  EXPECT_EQ(r.ierr, 0) << nome;
  double traco = 0.0, soma = 0.0;
  for (int i = 1; i <= n; ++i) {
    traco += a(i, i);
    soma += r.w[i];
    if (i > 1) {
      EXPECT_LE(r.w[i - 1], r.w[i]) << nome << " ordem em " << i;
    }
  }
  EXPECT_NEAR(soma, traco, tol) << nome;
  for (int j = 1; j <= n; ++j) {
    EXPECT_LE(teste_eispack::residuo(a, n, r.w[j], [&](int i) { return r.z(i, j); }), tol) << nome << " vetor " << j;
    for (int k = 1; k <= j; ++k) {
      double s = 0.0;
      for (int i = 1; i <= n; ++i) s += r.z(i, j) * r.z(i, k);
      EXPECT_NEAR(s, j == k ? 1.0 : 0.0, 1e-13 * n) << nome << " colunas " << j << ", " << k;
    }
  }
}

TEST(Rsm, MatrizesAleatoriasDeVariasOrdens) {
  std::mt19937 gerador(5555);
  for (int n : {1, 2, 3, 5, 10, 23, 40}) {
    const int nm = n + 3;  // a declared row count above the order
    const Densa a = teste_eispack::simetrica_aleatoria(nm, n, gerador, 77.0);
    const Resultado r = rodar_rsm(a, n, n);
    verificar_decomposicao(a, n, r, "n = " + std::to_string(n));
    // Rows beyond N of Z are never written.
    for (int j = 1; j <= n; ++j)
      for (int i = n + 1; i <= nm; ++i) EXPECT_EQ(r.z(i, j), 0.0);
  }
}

TEST(Rsm, EspectroPrescritoComValoresRepetidos) {
  struct Caso {
    std::string nome;
    std::vector<double> espectro;
  };
  const std::vector<Caso> casos = {
      {"distintos", {-3.0, -0.5, 0.25, 1.0, 2.0, 7.5}},
      {"tres iguais e dois iguais", {1.0, 1.0, 1.0, 2.0, 2.0, 5.0}},
      {"todos iguais menos um", {4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0, -1.0}},
      {"quase iguais", {1.0, 1.0 + 1e-10, 1.0 + 2e-10, 3.0, 3.0 + 1e-12}},
      {"zeros", {0.0, 0.0, 0.0, 1.0}},
      {"ordem 30", {}},
  };
  std::mt19937 gerador(2024);
  for (auto c : casos) {
    if (c.espectro.empty())
      for (int i = 0; i < 30; ++i) c.espectro.push_back(teste_eispack::uniforme(gerador, -5.0, 5.0));
    const int n = static_cast<int>(c.espectro.size());
    const Densa a = teste_eispack::com_espectro(n, c.espectro, gerador);
    std::vector<double> esperado = c.espectro;
    std::sort(esperado.begin(), esperado.end());

    const Resultado r = rodar_rsm(a, n, n);
    verificar_decomposicao(a, n, r, c.nome);
    // Values only (rational QL) and with vectors (implicit QL): both give the built spectrum.
    const Resultado so_valores = rodar_rsm(a, n, 0);
    EXPECT_EQ(so_valores.ierr, 0) << c.nome;
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(r.w[i], esperado[i - 1], 2e-13) << c.nome << " i = " << i;
      EXPECT_NEAR(so_valores.w[i], esperado[i - 1], 2e-13) << c.nome << " i = " << i;
      if (i > 1) {
        EXPECT_LE(so_valores.w[i - 1], so_valores.w[i]) << c.nome;
      }
    }
  }
}

TEST(Rsm, MatrizDiagonalEOrdemUm) {
  // Diagonal: sorted values, unit vectors with +1 in the row of each value.
  const std::vector<double> diag = {3.0, -2.0, 0.5, 10.0, -7.0};
  const int n = 5;
  Densa a(n, n);
  for (int i = 1; i <= n; ++i) a(i, i) = diag[i - 1];
  const Resultado r = rodar_rsm(a, n, n);
  EXPECT_EQ(r.ierr, 0);
  const int linha_de[] = {0, 5, 2, 3, 1, 4};  // row of the j-th smallest value
  for (int j = 1; j <= n; ++j) {
    EXPECT_EQ(r.w[j], diag[linha_de[j] - 1]);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(r.z(i, j), i == linha_de[j] ? 1.0 : 0.0);
  }
  const Resultado valores = rodar_rsm(a, n, 0);
  for (int j = 1; j <= n; ++j) EXPECT_EQ(valores.w[j], diag[linha_de[j] - 1]);

  // N = 1 on both paths.
  Densa um(1, 1, -4.25);
  const Resultado r1 = rodar_rsm(um, 1, 1);
  EXPECT_EQ(r1.ierr, 0);
  EXPECT_EQ(r1.w[1], -4.25);
  EXPECT_EQ(r1.z(1, 1), 1.0);
  EXPECT_EQ(rodar_rsm(um, 1, 0).w[1], -4.25);
}

TEST(Rsm, ArgumentosForaDosLimitesEParteDosVetores) {
  std::mt19937 gerador(3);
  const int n = 4;
  Densa a = teste_eispack::simetrica_aleatoria(n, n, gerador);
  std::vector<double> w(n + 1, 5.0), fwork(8 * n, 6.0);
  std::vector<std::int32_t> iwork(n, 8);
  Densa z(n, n, 9.0);

  // N or M above NM: IERR = 10 N and nothing touched.
  struct Caso {
    int nm, n, m;
  };
  for (const Caso& c : {Caso{3, 4, 1}, Caso{4, 4, 5}}) {
    Densa copia = a;
    std::int32_t ierr = 0;
    RSM(c.nm, c.n, copia.dados(), w.data() + 1, c.m, z.dados(), fwork.data(), iwork.data(), ierr);
    EXPECT_EQ(ierr, 10 * c.n);
    EXPECT_EQ(copia.v, a.v);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(w[i], 5.0);
    for (double x : z.v) EXPECT_EQ(x, 9.0);
  }

  // M = 0 and M = -1: values only, Z and IWORK untouched.
  for (int m : {0, -1}) {
    Densa copia = a;
    std::int32_t ierr = -5;
    RSM(n, n, copia.dados(), w.data() + 1, m, z.dados(), fwork.data(), iwork.data(), ierr);
    EXPECT_EQ(ierr, 0);
    for (double x : z.v) EXPECT_EQ(x, 9.0);
    for (std::int32_t x : iwork) EXPECT_EQ(x, 8);
  }

  // 0 < M < N: the vectors of the M smallest values.
  const Resultado todos = rodar_rsm(a, n, n);
  const Resultado dois = rodar_rsm(a, n, 2);
  EXPECT_EQ(dois.ierr, 0);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(dois.w[j], todos.w[j]);
    EXPECT_LE(teste_eispack::residuo(a, n, dois.w[j], [&](int i) { return dois.z(i, j); }), 1e-13);
  }

  // The strict upper triangle is neither read nor written.
  Densa sujo = a;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i < j; ++i) sujo(i, j) = NaN;
  const Resultado r_sujo = rodar_rsm(sujo, n, n);
  EXPECT_EQ(r_sujo.w, todos.w);
  EXPECT_EQ(r_sujo.z.v, todos.z.v);
}

TEST(Rsm, EntradaNaNTermina) {
  const int n = 6;
  std::mt19937 gerador(9);
  for (int posicao : {1, 4, 6}) {
    Densa a = teste_eispack::simetrica_aleatoria(n, n, gerador);
    a(posicao, 1) = a(1, posicao) = NaN;
    const Resultado valores = rodar_rsm(a, n, 0);
    const Resultado vetores = rodar_rsm(a, n, n);
    // Both paths return; no check of the values, which are not numbers.
    SUCCEED() << valores.ierr << " " << vetores.ierr;
  }
}

}  // namespace
