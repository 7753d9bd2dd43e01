// Helpers of the sparse-engine tests: building a system from a dense symmetric matrix, capturing
// the error file and the stop text, reading Y's lists, a dense Cholesky reference and the exact rank
// of an integer matrix.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "comum/pasta_temporaria.h"
#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"
#include "sparse/solucao_estrutura.h"
#include "tables/constantes.h"

namespace teste_esparso {

using namespace FATORACAO;

// Dense symmetric matrix by columns, 1-based access.
struct Densa {
  int n = 0;
  std::vector<double> v;
  explicit Densa(int n_) : n(n_), v(static_cast<std::size_t>(n_) * n_, 0.0) {}
  double& operator()(int i, int j) { return v[(i - 1) + static_cast<std::size_t>(j - 1) * n]; }
  double operator()(int i, int j) const { return v[(i - 1) + static_cast<std::size_t>(j - 1) * n]; }
};

// Creates the storage with the given capacities (elements: n*n when not given).
inline void alocar(int maxeq, std::int64_t maxel = -1) {
  CONSTANTES::MAXEQUACOES = maxeq;
  CONSTANTES::MAXELEMENTOS = static_cast<std::int32_t>(maxel < 0 ? static_cast<std::int64_t>(maxeq) * maxeq : maxel);
  FATORACAOALOCAR();
}

// Assembles M into A (reset, order, diagonal, both triangles row by row) and copies it into Y.
inline void montar(const Densa& M, std::int64_t maxel = -1, bool alocar_antes = true) {
  if (alocar_antes) alocar(M.n, maxel);
  INICIALIZAR_MATRIZESPARSA();
  NEQUACOES = M.n;
  for (int i = 1; i <= M.n; ++i) {
    ASEQP(i) = i;
    ADIAGONAL(i) = M(i, i);
  }
  std::int32_t k = 0;
  for (int i = 1; i <= M.n; ++i)
    for (int j = 1; j <= M.n; ++j)
      if (i != j && M(i, j) != 0.0) AELEMENTOINCLUIRDUPLO(M(i, j), i, j, k);
  SOLUCAO::MATRIZCOPIAR();
}

// Columns of row i of Y in list order.
inline std::vector<int> colunas_y(int i) {
  std::vector<int> c;
  for (std::int32_t e = YPCOL(i); e != 0; e = YPROX(e)) c.push_back(YFILA(e));
  return c;
}

inline std::vector<int> seqp(int n) {
  std::vector<int> s;
  for (int i = 1; i <= n; ++i) s.push_back(YSEQP(i));
  return s;
}

// Y's free chain, at most `limite` elements.
inline std::vector<int> cadeia_livre_y(std::int64_t limite) {
  std::vector<int> c;
  for (std::int32_t e = YLIVRE; e != 0 && static_cast<std::int64_t>(c.size()) < limite; e = YPROX(e)) c.push_back(e);
  return c;
}

// The error file redirected to a file of a temporary folder of the test's own: removed when the test
// passed, kept when it failed (teste_comum::nova_pasta).
class ArquivoErro {
 public:
  ArquivoErro() {
    caminho_ = (teste_comum::nova_pasta("vornace_esparso_") / "erro.Err").string();
    CONSTANTES::UNIDADEERR.criar(caminho_);
  }
  ~ArquivoErro() { CONSTANTES::UNIDADEERR.fechar(); }
  // Lines written so far (the file is closed to read it).
  std::vector<std::string> linhas() {
    CONSTANTES::UNIDADEERR.fechar();
    std::ifstream f(caminho_, std::ios::binary);
    std::vector<std::string> r;
    std::string l;
    while (std::getline(f, l)) r.push_back(l);
    return r;
  }

 private:
  std::string caminho_;
};

// Runs f, expecting a stop; returns its status and the text on the error stream.
template <class F>
std::pair<int, std::string> parada(F&& f) {
  std::ostringstream fluxo;
  plataforma::redirecionar_erro(&fluxo);
  int status = -1;
  try {
    f();
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  plataforma::redirecionar_erro(nullptr);
  return {status, fluxo.str()};
}

// Dense Cholesky M = L L' (lower triangle of L returned); false when not positive definite.
inline bool cholesky(const Densa& M, Densa& L) {
  const int n = M.n;
  for (int j = 1; j <= n; ++j) {
    double s = M(j, j);
    for (int k = 1; k < j; ++k) s -= L(j, k) * L(j, k);
    if (!(s > 0.0)) return false;
    L(j, j) = std::sqrt(s);
    for (int i = j + 1; i <= n; ++i) {
      double t = M(i, j);
      for (int k = 1; k < j; ++k) t -= L(i, k) * L(j, k);
      L(i, j) = t / L(j, j);
    }
  }
  return true;
}

inline std::vector<double> resolver_cholesky(const Densa& L, std::vector<double> b) {
  const int n = L.n;
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k < i; ++k) b[i - 1] -= L(i, k) * b[k - 1];
    b[i - 1] /= L(i, i);
  }
  for (int i = n; i >= 1; --i) {
    for (int k = i + 1; k <= n; ++k) b[i - 1] -= L(k, i) * b[k - 1];
    b[i - 1] /= L(i, i);
  }
  return b;
}

// Random symmetric positive-definite matrix: off-diagonal pairs with probability `densidade`,
// values in [-1, 1], diagonal the row's absolute sum plus 1 (or B B' + n I when `via_produto`).
inline Densa aleatoria_spd(int n, double densidade, unsigned semente, bool via_produto = false) {
  std::mt19937 gerador(semente);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_real_distribution<double> p(0.0, 1.0);
  Densa M(n);
  if (via_produto) {
    Densa B(n);
    for (auto& x : B.v) x = u(gerador);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        double s = 0.0;
        for (int k = 1; k <= n; ++k) s += B(i, k) * B(j, k);
        M(i, j) = s;
      }
    for (int i = 1; i <= n; ++i) M(i, i) += n;
    return M;
  }
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (p(gerador) < densidade) {
        const double x = u(gerador);
        M(i, j) = x;
        M(j, i) = x;
      }
  for (int i = 1; i <= n; ++i) {
    double s = 1.0 + u(gerador) * 0.5 + 0.5;
    for (int j = 1; j <= n; ++j)
      if (j != i) s += std::fabs(M(i, j));
    M(i, i) = s;
  }
  return M;
}

inline double erro_relativo(double a, double b) {
  const double escala = std::max({std::fabs(a), std::fabs(b), 1e-300});
  return std::fabs(a - b) / escala;
}

// Exact rank of an integer matrix (Bareiss fraction-free elimination with row pivoting).
inline int posto_exato(std::vector<std::vector<std::int64_t>> a) {
  std::int64_t anterior = 1;
  std::size_t r = 0;
  for (std::size_t c = 0; !a.empty() && c < a[0].size() && r < a.size(); ++c) {
    std::size_t p = r;
    while (p < a.size() && a[p][c] == 0) ++p;
    if (p == a.size()) continue;
    std::swap(a[p], a[r]);
    for (std::size_t i = r + 1; i < a.size(); ++i) {
      for (std::size_t j = c + 1; j < a[0].size(); ++j) a[i][j] = (a[r][c] * a[i][j] - a[i][c] * a[r][j]) / anterior;
      a[i][c] = 0;
    }
    anterior = a[r][c];
    ++r;
  }
  return static_cast<int>(r);
}

}  // namespace teste_esparso
