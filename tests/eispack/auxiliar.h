// Helpers of the dense linear algebra tests: column-major matrices with a declared row count,
// random symmetric matrices, random orthogonal matrices (products of Householder reflections built
// here, independent of the code under test), and residual checks written out in full.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "comum/pasta_temporaria.h"

namespace teste_eispack {

// Dense column-major matrix with nm rows and m columns, 1-based access.
struct Densa {
  std::int32_t nm = 0;
  std::int32_t m = 0;
  std::vector<double> v;
  Densa(std::int32_t linhas, std::int32_t colunas, double valor = 0.0)
      : nm(linhas), m(colunas), v(static_cast<std::size_t>(linhas) * colunas, valor) {}
  double& operator()(std::int32_t i, std::int32_t j) { return v[static_cast<std::size_t>(j - 1) * nm + (i - 1)]; }
  double operator()(std::int32_t i, std::int32_t j) const {
    return v[static_cast<std::size_t>(j - 1) * nm + (i - 1)];
  }
  double* dados() { return v.data(); }
};

inline double uniforme(std::mt19937& gerador, double a, double b) {
  return std::uniform_real_distribution<double>(a, b)(gerador);
}

// Random symmetric n x n matrix in an nm-row array (rows beyond n hold the sentinel).
inline Densa simetrica_aleatoria(std::int32_t nm, std::int32_t n, std::mt19937& gerador, double sentinela = 0.0) {
  Densa a(nm, n, sentinela);
  for (std::int32_t j = 1; j <= n; ++j)
    for (std::int32_t i = j; i <= n; ++i) {
      const double x = uniforme(gerador, -1.0, 1.0);
      a(i, j) = x;
      a(j, i) = x;
    }
  return a;
}

// Random orthogonal n x n matrix: the product of n random Householder reflections I - 2 w w'/w'w.
inline Densa ortogonal_aleatoria(std::int32_t n, std::mt19937& gerador) {
  Densa q(n, n);
  for (std::int32_t i = 1; i <= n; ++i) q(i, i) = 1.0;
  for (std::int32_t r = 0; r < n; ++r) {
    std::vector<double> w(static_cast<std::size_t>(n) + 1);
    double ww = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
      w[i] = uniforme(gerador, -1.0, 1.0);
      ww += w[i] * w[i];
    }
    // q = q (I - 2 w w' / w'w)
    for (std::int32_t i = 1; i <= n; ++i) {
      double qw = 0.0;
      for (std::int32_t k = 1; k <= n; ++k) qw += q(i, k) * w[k];
      for (std::int32_t k = 1; k <= n; ++k) q(i, k) -= 2.0 * qw * w[k] / ww;
    }
  }
  return q;
}

// Symmetric matrix Q diag(lambda) Q' with the given spectrum, in an nm-row array.
inline Densa com_espectro(std::int32_t nm, const std::vector<double>& lambda, std::mt19937& gerador) {
  const auto n = static_cast<std::int32_t>(lambda.size());
  const Densa q = ortogonal_aleatoria(n, gerador);
  Densa a(nm, n);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      double s = 0.0;
      for (std::int32_t k = 1; k <= n; ++k) s += q(i, k) * lambda[k - 1] * q(j, k);
      a(i, j) = s;
    }
  // Exactly symmetric.
  for (std::int32_t j = 1; j <= n; ++j)
    for (std::int32_t i = j + 1; i <= n; ++i) a(j, i) = a(i, j);
  return a;
}

inline double norma_max(const Densa& a, std::int32_t n) {
  double x = 0.0;
  for (std::int32_t j = 1; j <= n; ++j)
    for (std::int32_t i = 1; i <= n; ++i) x = std::max(x, std::fabs(a(i, j)));
  return x;
}

// Largest |A v - lambda v| over the rows, for the vector given by element getter vec(i).
template <class Getter>
double residuo(const Densa& a, std::int32_t n, double lambda, Getter vec) {
  double pior = 0.0;
  for (std::int32_t i = 1; i <= n; ++i) {
    double s = 0.0;
    for (std::int32_t k = 1; k <= n; ++k) s += a(i, k) * vec(k);
    pior = std::max(pior, std::fabs(s - lambda * vec(i)));
  }
  return pior;
}

// A folder of its own under the system temporary folder, `nome` followed by the process: removed when
// the test passed, kept when it failed (teste_comum::nova_pasta).
class PastaTemporaria {
 public:
  explicit PastaTemporaria(const std::string& nome) { caminho_ = teste_comum::nova_pasta(nome + "_"); }
  std::string arquivo(const std::string& nome) const { return (caminho_ / nome).string(); }

 private:
  std::filesystem::path caminho_;
};

inline std::vector<std::string> ler_linhas(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  std::vector<std::string> linhas;
  std::string linha;
  while (std::getline(f, linha)) linhas.push_back(linha);
  return linhas;
}

}  // namespace teste_eispack
