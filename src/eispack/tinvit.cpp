#include <cmath>

#include "eispack/eispack.h"
#include "eispack/indices.h"

using eispack_interno::mat;
using eispack_interno::vet;

// Eigenvectors of the symmetric tridiagonal matrix (D, E) for the eigenvalues W(1..M), submatrix by
// submatrix (IND(r) = submatrix of W(r); zeros of E2(2..N) start a submatrix; sigma = 1 - E2(1)
// tells the order of W), by inverse iteration with at most 5 passes per vector. Vectors of close
// eigenvalues are orthogonalized against each other. Column r of Z gets the unit vector of W(r),
// or zeros and IERR = -r when it did not grow enough in 5 passes.
void TINVIT(std::int32_t NM, std::int32_t N, const double* D_, const double* E_, const double* E2_, std::int32_t M,
            const double* W_, const std::int32_t* IND_, double* Z_, std::int32_t& IERR, double* RV1_, double* RV2_,
            double* RV3_, double* RV4_, double* RV6_) {
  const auto D = vet(D_);
  const auto E = vet(E_);
  const auto E2 = vet(E2_);
  const auto W = vet(W_);
  const auto IND = vet(IND_);
  const auto Z = mat(Z_, NM);
  const auto RV1 = vet(RV1_);
  const auto RV2 = vet(RV2_);
  const auto RV3 = vet(RV3_);
  const auto RV4 = vet(RV4_);
  const auto RV6 = vet(RV6_);

  IERR = 0;
  if (M == 0 || N < 1) return;

  const double sigma = 1.0 - E2(1);
  std::int32_t tag = 0;
  std::int32_t q = 0;

  // Values kept from one vector to the next of the same submatrix.
  double lambda0 = 0.0;
  double nu = 0.0;     // submatrix norm, later the 1-norm of the iterate
  double tau = 0.0;    // grouping tolerance
  double eps = 0.0;    // perturbation
  double gamma = 0.0;  // growth limit
  double omega = 0.0;  // starting entry
  std::int32_t s = 0;  // restart row
  std::int32_t grupo = 0;
  double x = 1.0;  // multiplier of the factorization, or scale of the vector
  double u = 0.0;  // pending pivot
  double v = 0.0;  // its right neighbour

  do {
    // Next submatrix: rows p..q.
    const std::int32_t p = q + 1;
    q = p;
    while (q < N && E2(q + 1) != 0.0) ++q;
    tag = tag + 1;
    s = 0;

    for (std::int32_t r = 1; r <= M; ++r) {
      if (IND(r) != tag) continue;
      std::int32_t passo = 1;
      double lambda = W(r);

      bool guardar = false;
      if (s == 0) {
        x = 1.0;
        if (p == q) {
          RV6(p) = 1.0;
          guardar = true;
        } else {
          nu = std::fabs(D(p));
          for (std::int32_t i = p + 1; i <= q; ++i) {
            const double soma = std::fabs(D(i)) + std::fabs(E(i));
            if (soma >= nu) nu = soma;
          }
          tau = 1.0e-3 * nu;
          eps = EPSLON(nu);
          const double k = static_cast<double>(q - p + 1);
          gamma = k * eps;
          omega = gamma / std::sqrt(k);
          s = p;
          grupo = 0;
        }
      } else if (std::fabs(lambda - lambda0) >= tau) {
        grupo = 0;
      } else {
        // Coincident or misordered values are pushed one perturbation beyond the previous one.
        grupo = grupo + 1;
        if (sigma * (lambda - lambda0) <= 0.0) lambda = lambda0 + sigma * eps;
      }

      if (!guardar) {
        // Factor rows p..q of T - lambda I with interchanges (pivots RV1, superdiagonals RV2 and
        // RV3, multipliers RV4) and set the starting vector.
        v = 0.0;
        for (std::int32_t i = p; i <= q; ++i) {
          RV6(i) = omega;
          if (i > p) {
            if (std::fabs(E(i)) >= std::fabs(u)) {
              // Rows i - 1 and i interchanged.
              x = u / E(i);
              RV4(i) = x;
              RV1(i - 1) = E(i);
              RV2(i - 1) = D(i) - lambda;
              RV3(i - 1) = (i < q) ? E(i + 1) : 0.0;
              u = v - x * RV2(i - 1);
              v = -x * RV3(i - 1);
              continue;
            }
            x = E(i) / u;
            RV4(i) = x;
            RV1(i - 1) = u;
            RV2(i - 1) = v;
            RV3(i - 1) = 0.0;
          }
          u = D(i) - lambda - x * v;
          if (i < q) v = E(i + 1);
        }
        if (u == 0.0) u = eps;
        RV1(q) = u;
        RV2(q) = 0.0;
        RV3(q) = 0.0;

        for (;;) {
          // Back substitution; entries beyond row q count as 0.
          for (std::int32_t i = q; i >= p; --i) {
            const double seguinte1 = (i + 1 <= q) ? RV6(i + 1) : 0.0;
            const double seguinte2 = (i + 2 <= q) ? RV6(i + 2) : 0.0;
            RV6(i) = (RV6(i) - RV2(i) * seguinte1 - RV3(i) * seguinte2) / RV1(i);
          }

          // Orthogonalize against the vectors of the group's nearest earlier eigenvalues,
          // nearest first.
          if (grupo > 0) {
            std::int32_t j = r;
            for (std::int32_t jj = 1; jj <= grupo; ++jj) {
              do {
                --j;
              } while (j >= 1 && IND(j) != tag);
              if (j < 1) break;
              x = 0.0;
              for (std::int32_t i = p; i <= q; ++i) x = x + RV6(i) * Z(i, j);
              for (std::int32_t i = p; i <= q; ++i) RV6(i) = RV6(i) - x * Z(i, j);
            }
          }

          nu = 0.0;
          for (std::int32_t i = p; i <= q; ++i) nu = nu + std::fabs(RV6(i));

          if (nu >= 1.0) {
            // Grown enough: normalize to unit Euclidean length.
            u = 0.0;
            for (std::int32_t i = p; i <= q; ++i) u = PYTHAG(u, RV6(i));
            x = 1.0 / u;
            break;
          }
          if (passo == 5) {
            IERR = -r;
            x = 0.0;
            break;
          }
          if (nu != 0.0) {
            x = gamma / nu;
            for (std::int32_t i = p; i <= q; ++i) RV6(i) = RV6(i) * x;
          } else {
            // The vector vanished: restart it with gamma at the restart row, which runs on from
            // vector to vector within the submatrix.
            RV6(s) = gamma;
            s = s + 1;
            if (s > q) s = p;
          }

          // The elimination of the factorization applied to the new right-hand side; an
          // interchange is recognised by RV1(i - 1) being exactly E(i).
          for (std::int32_t i = p + 1; i <= q; ++i) {
            u = RV6(i);
            if (RV1(i - 1) == E(i)) {
              u = RV6(i - 1);
              RV6(i - 1) = RV6(i);
            }
            RV6(i) = u - RV4(i) * RV6(i - 1);
          }
          passo = passo + 1;
        }
      }

      // Store the vector, zero outside the rows of its submatrix.
      for (std::int32_t i = 1; i <= N; ++i) Z(i, r) = 0.0;
      for (std::int32_t i = p; i <= q; ++i) Z(i, r) = RV6(i) * x;
      lambda0 = lambda;
    }
  } while (q < N);
}
