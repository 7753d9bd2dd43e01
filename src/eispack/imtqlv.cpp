#include <cmath>

#include "eispack/eispack.h"
#include "eispack/indices.h"

using eispack_interno::vet;

// Eigenvalues of the symmetric tridiagonal matrix (diagonal D, sub-diagonal E(2..N)) by the
// implicit QL method, ascending in W, with IND(i) the number of the submatrix that gave W(i).
// D and E are kept; E2(1) is set to 0 and every split found by the negligibility test is marked
// by a zero in E2. IERR = l when eigenvalue l needed a 31st shift. RV1 is the working sub-diagonal.
void IMTQLV(std::int32_t N, const double* D_, const double* E_, double* E2_, double* W_, std::int32_t* IND_,
            std::int32_t& IERR, double* RV1_) {
  const auto D = vet(D_);
  const auto E = vet(E_);
  const auto E2 = vet(E2_);
  const auto W = vet(W_);
  const auto IND = vet(IND_);
  const auto RV1 = vet(RV1_);

  IERR = 0;
  if (N < 1) return;
  std::int32_t k = 0;    // end row of the last submatrix counted
  std::int32_t tag = 0;  // submatrix counter

  for (std::int32_t i = 1; i <= N; ++i) {
    W(i) = D(i);
    if (i >= 2) RV1(i - 1) = E(i);
  }
  E2(1) = 0.0;
  RV1(N) = 0.0;

  for (std::int32_t l = 1; l <= N; ++l) {
    std::int32_t j = 0;
    double p = 0.0;
    for (;;) {
      // End m of the active block: a negligible coupling, a split already in E2, or row N.
      std::int32_t m = l;
      bool nova_particao = false;  // true: stopped on a zero of E2, a submatrix starts after m
      for (;;) {
        if (m == N) break;
        const double tst1 = std::fabs(W(m)) + std::fabs(W(m + 1));
        const double tst2 = tst1 + std::fabs(RV1(m));
        if (tst2 == tst1) break;
        if (E2(m + 1) == 0.0) {
          nova_particao = true;
          break;
        }
        ++m;
      }

      bool contar = nova_particao;
      if (!nova_particao && m > k) {
        // A split of our own finding, beyond the submatrix already counted: mark it.
        if (m != N) E2(m + 1) = 0.0;
        contar = true;
      }
      if (contar) {
        k = m;
        tag = tag + 1;
      }

      p = W(l);
      if (m == l) break;  // converged

      if (j == 30) {
        IERR = l;
        return;
      }
      j = j + 1;

      // Shift.
      double g = (W(l + 1) - p) / (2.0 * RV1(l));
      double r = PYTHAG(g, 1.0);
      const double rs = (g >= 0.0 || std::isnan(g)) ? std::fabs(r) : -std::fabs(r);
      g = (W(m) - p) + RV1(l) / (g + rs);

      // QL sweep of plane rotations from row m up to row l.
      double s = 1.0;
      double c = 1.0;
      p = 0.0;
      bool recuperacao = false;
      for (std::int32_t i = m - 1; i >= l; --i) {
        const double f = s * RV1(i);
        const double b = c * RV1(i);
        r = PYTHAG(f, g);
        RV1(i + 1) = r;
        if (r == 0.0) {
          // Underflow: deflate here and scan again with the same iteration count.
          W(i + 1) = W(i + 1) - p;
          RV1(m) = 0.0;
          recuperacao = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = W(i + 1) - p;
        r = (W(i) - g) * s + 2.0 * c * b;
        p = s * r;
        W(i + 1) = g + p;
        g = c * r - b;
      }
      if (recuperacao) continue;

      W(l) = W(l) - p;
      RV1(l) = g;
      RV1(m) = 0.0;
    }

    // Insert p into the ascending list W(1..l-1) with its submatrix number; an equal value goes
    // after the earlier one and a NaN to position 1.
    std::int32_t i = l;
    while (i >= 2 && !(p >= W(i - 1))) {
      W(i) = W(i - 1);
      IND(i) = IND(i - 1);
      --i;
    }
    W(i) = p;
    IND(i) = tag;
  }
}
