#include <cmath>

#include "eispack/eispack.h"
#include "eispack/indices.h"

using eispack_interno::mat;
using eispack_interno::vet;

// Householder reduction of the symmetric matrix (lower triangle of A, diagonal included) to the
// tridiagonal matrix with diagonal D and sub-diagonal E(2..N); E2 gets the squares as scale^2 * h.
// Row i of A, columns 1..i-1, keeps scale * u of the reflection of step i; the diagonal of A comes
// back as it was and the strict upper triangle is never touched.
void TRED1(std::int32_t NM, std::int32_t N, double* A_, double* D_, double* E_, double* E2_) {
  const auto A = mat(A_, NM);
  const auto D = vet(D_);
  const auto E = vet(E_);
  const auto E2 = vet(E2_);

  // D starts as row N; row N of the lower triangle then holds the diagonal.
  for (std::int32_t i = 1; i <= N; ++i) {
    D(i) = A(N, i);
    A(N, i) = A(i, i);
  }

  for (std::int32_t i = N; i >= 1; --i) {
    const std::int32_t l = i - 1;
    double h = 0.0;
    double scale = 0.0;
    if (l < 1) {
      E(i) = 0.0;
      E2(i) = 0.0;
      continue;
    }

    for (std::int32_t k = 1; k <= l; ++k) scale = scale + std::fabs(D(k));

    if (scale == 0.0) {
      // Nothing to annihilate: bring the next row up and record no reflection.
      for (std::int32_t j = 1; j <= l; ++j) {
        D(j) = A(l, j);
        A(l, j) = A(i, j);
        A(i, j) = 0.0;
      }
      E(i) = 0.0;
      E2(i) = 0.0;
      continue;
    }

    for (std::int32_t k = 1; k <= l; ++k) {
      D(k) = D(k) / scale;
      h = D(k) * D(k) + h;
    }

    E2(i) = (scale * scale) * h;
    double f = D(l);
    // g takes the sign opposite to f; a negative zero and a NaN count as non-negative.
    double g = (f >= 0.0 || std::isnan(f)) ? -std::sqrt(h) : std::sqrt(h);
    E(i) = scale * g;
    h = h - f * g;
    D(l) = f - g;

    if (l != 1) {
      // E(1..l) = A u from the lower triangle alone (E(i) already holds its result higher up).
      for (std::int32_t j = 1; j <= l; ++j) E(j) = 0.0;
      for (std::int32_t j = 1; j <= l; ++j) {
        f = D(j);
        g = A(j, j) * f + E(j);
        for (std::int32_t k = j + 1; k <= l; ++k) {
          g = A(k, j) * D(k) + g;
          E(k) = A(k, j) * f + E(k);
        }
        E(j) = g;
      }

      f = 0.0;
      for (std::int32_t j = 1; j <= l; ++j) {
        E(j) = E(j) / h;
        f = E(j) * D(j) + f;
      }

      h = f / (h + h);

      for (std::int32_t j = 1; j <= l; ++j) E(j) = E(j) - h * D(j);

      // Rank-two update of the lower triangle of the leading l x l block.
      for (std::int32_t j = 1; j <= l; ++j) {
        f = D(j);
        g = E(j);
        for (std::int32_t k = j; k <= l; ++k) A(k, j) = (A(k, j) - f * E(k)) - g * D(k);
      }
    }

    // Row l of the reduced matrix goes to D for the next step; row l of A takes the saved diagonal
    // values and row i keeps the scaled reflection vector.
    for (std::int32_t j = 1; j <= l; ++j) {
      f = D(j);
      D(j) = A(l, j);
      A(l, j) = A(i, j);
      A(i, j) = f * scale;
    }
  }
}

// Back-transformation: applies the reflections of TRED1 (rows of the strict lower triangle of A,
// with E) to the M vectors in the columns of Z, in ascending order of the step's row.
void TRBAK1(std::int32_t NM, std::int32_t N, const double* A_, const double* E_, std::int32_t M, double* Z_) {
  const auto A = mat(A_, NM);
  const auto E = vet(E_);
  const auto Z = mat(Z_, NM);

  if (M == 0 || N == 1) return;

  for (std::int32_t i = 2; i <= N; ++i) {
    const std::int32_t l = i - 1;
    if (E(i) == 0.0) continue;  // no reflection at this step (a NaN counts as nonzero)
    for (std::int32_t j = 1; j <= M; ++j) {
      double s = 0.0;
      for (std::int32_t k = 1; k <= l; ++k) s = s + A(i, k) * Z(k, j);
      // Two divisions in this order: A(i, l) * E(i) is -scale^2 * h, and dividing twice keeps
      // the intermediate in range.
      s = (s / A(i, l)) / E(i);
      for (std::int32_t k = 1; k <= l; ++k) Z(k, j) = s * A(i, k) + Z(k, j);
    }
  }
}
