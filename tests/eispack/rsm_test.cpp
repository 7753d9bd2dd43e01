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

// Correlation matrices (upper triangle by rows, unit diagonal) on which the plain inverse iteration
// gave up a vector: the eigenvalue from the implicit QL step lies a few rounding units from the
// true one, so the iterate never reaches the growth limit in five passes and its column came back
// zero. Each was found by searching random correlation matrices with the unmended routines; the
// last index is the vector that used to be lost. Every vector must now be there: unit length,
// orthogonal to the others and with A v = lambda v.
TEST(Rsm, VetoresQueNaoCresciamSaoRecuperados) {
  struct Caso {
    std::string nome;
    int n;
    std::vector<double> superior;
    int perdido;
  };
  const std::vector<Caso> casos = {
      {"tres variaveis, maior autovalor", 3, {-0.8427, -0.4702, 0.8578}, 3},
      {"quatro variaveis iguais a 0.61", 4, {0.61, 0.61, 0.61, 0.61, 0.61, 0.61}, 3},
      {"tres variaveis, quatro decimais", 3, {0.5798, -0.6101, -0.5682}, 3},
      {"tres variaveis, menor autovalor", 3, {-0.8052, 0.2774, 0.0338}, 1},
      {"tres variaveis, autovalor do meio", 3, {-0.87974401371497990, -0.44703727170630575, 0.39167131963600366}, 2},
      {"quatro variaveis", 4, {-0.1243, -0.4843, 0.6425, 0.6260, 0.2500, 0.3061}, 3},
      {"quatro variaveis, maior autovalor", 4, {-0.3505, -0.0403, -0.5999, -0.6760, 0.3243, -0.2000}, 4},
      {"cinco variaveis", 5, {0.4415, -0.2436, -0.4840, -0.3204, -0.6554, -0.1217, -0.6140, -0.1282, 0.5722, -0.3954}, 5},
      {"seis variaveis",
       6,
       {0.0130, -0.4909, 0.7792, -0.1387, 0.0294, 0.5545, 0.0152, -0.6045, -0.1675, -0.6916, -0.1766, 0.0365, -0.3152,
        -0.0716, 0.5051},
       6},
  };
  for (const auto& c : casos) {
    const int nm = 99;  // as the principal-component analysis calls it
    Densa a(nm, c.n);
    std::size_t k = 0;
    for (int i = 1; i <= c.n; ++i) {
      a(i, i) = 1.0;
      for (int j = i + 1; j <= c.n; ++j) a(i, j) = a(j, i) = c.superior[k++];
    }
    const Resultado r = rodar_rsm(a, c.n, c.n);
    verificar_decomposicao(a, c.n, r, c.nome);
    double norma = 0.0;
    for (int i = 1; i <= c.n; ++i) norma += r.z(i, c.perdido) * r.z(i, c.perdido);
    EXPECT_NEAR(norma, 1.0, 1e-14) << c.nome;
  }
  // The constant correlation c = 0.61: eigenvalues 1 + 3c and 1 - c (three times).
  Densa a(4, 4, 0.61);
  for (int i = 1; i <= 4; ++i) a(i, i) = 1.0;
  const Resultado r = rodar_rsm(a, 4, 4);
  for (int j = 1; j <= 3; ++j) EXPECT_NEAR(r.w[j], 0.39, 1e-14);
  EXPECT_NEAR(r.w[4], 2.83, 1e-14);
}
