#include <algorithm>
#include <cmath>
#include <cstdint>

#include "eispack/eispack.h"
#include "eispack/indices.h"
#include "platform/arranjos.h"

using eispack_interno::mat;
using eispack_interno::parar_dimensao;

// Inverse of the leading N x N block of A, in place, by Gauss-Jordan elimination on the diagonal
// without exchanges: the N steps leave the negated inverse, which a final negation turns into the
// inverse. A pivot below the threshold sets IERR = 12 and returns with the partial state.
void INVERTEMATRIZNAOSMETRICA(std::int32_t NM, std::int32_t N, double* A_, std::int32_t& IERR) {
  // The absolute threshold is the single-precision 1.0e-30 compared in double
  // (1.0000000031710769e-30).
  constexpr double LIMIAR_PIVO = 1.0e-30f;
  // Single-precision rounding unit. The inverse serves quadratic forms of differences held and
  // summed in single precision (the Mahalanobis distances), and a correlation matrix of traits that
  // are equal or linear combinations of each other comes out of its one-pass sums with pivots of
  // rounding size far above 2^-52 (1e-15 to 1e-9 relative, growing with mean / standard deviation).
  // A pivot below N * 2^-23 * max |A(i, j)| is therefore taken as singular: above it the matrix is
  // merely ill-conditioned and is inverted.
  constexpr double ARREDONDAMENTO_SIMPLES = 0x1p-23;
  if (N > NM) parar_dimensao("INVERTEMATRIZNAOSMETRICA", NM, N);
  const auto A = mat(A_, NM);

  // The scale of the matrix given: its largest finite element in magnitude (NaN and infinite
  // elements do not count).
  double maior = 0.0;
  for (std::int32_t j = 1; j <= N; ++j)
    for (std::int32_t i = 1; i <= N; ++i) {
      const double a = std::fabs(A(i, j));
      if (std::isfinite(a) && a > maior) maior = a;
    }
  const double limiar = std::max(LIMIAR_PIVO, static_cast<double>(N) * ARREDONDAMENTO_SIMPLES * maior);

  for (std::int32_t k = 1; k <= N; ++k) {
    if (std::fabs(A(k, k)) < limiar) {
      IERR = 12;
      return;
    }
    const double d = -1.0 / A(k, k);
    A(k, k) = d;
    // Row k is not changed in this loop, so every update uses it as it stood before the step.
    for (std::int32_t j = 1; j <= N; ++j) {
      if (j == k) continue;
      A(j, k) = A(j, k) * d;
      for (std::int32_t i = 1; i <= N; ++i) {
        if (i == k) continue;
        A(j, i) = A(j, k) * A(k, i) + A(j, i);
      }
    }
    for (std::int32_t j = 1; j <= N; ++j) {
      if (j == k) continue;
      A(k, j) = A(k, j) * d;
    }
  }

  for (std::int32_t j = 1; j <= N; ++j)
    for (std::int32_t i = 1; i <= N; ++i) A(i, j) = -A(i, j);
}

void INVERTEMATRIZNAOSMETRICA(std::int32_t NM, std::int32_t N, plataforma::Matriz<double>& A, std::int32_t& IERR) {
  if (N < 0 || N > NM || A.linhas() != NM || A.colunas() < N) parar_dimensao("INVERTEMATRIZNAOSMETRICA", NM, N);
  INVERTEMATRIZNAOSMETRICA(NM, N, A.dados(), IERR);
}
