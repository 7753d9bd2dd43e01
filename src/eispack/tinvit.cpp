#include <cmath>

#include "eispack/eispack.h"
#include "eispack/indices.h"

using eispack_interno::mat;
using eispack_interno::Mat;
using eispack_interno::vet;
using eispack_interno::Vet;

namespace {

// Back substitution with the triangular factor of rows p..q (pivots RV1, superdiagonals RV2 and
// RV3); entries beyond row q count as 0.
void substituir(std::int32_t p, std::int32_t q, Vet<double> RV1, Vet<double> RV2, Vet<double> RV3,
                Vet<double> RV6) {
  for (std::int32_t i = q; i >= p; --i) {
    const double seguinte1 = (i + 1 <= q) ? RV6(i + 1) : 0.0;
    const double seguinte2 = (i + 2 <= q) ? RV6(i + 2) : 0.0;
    RV6(i) = (RV6(i) - RV2(i) * seguinte1 - RV3(i) * seguinte2) / RV1(i);
  }
}

// Projects out of RV6 the vectors of the `grupo` nearest earlier eigenvalues of submatrix `tag`
// (columns of Z before r), nearest first; x receives each projection in turn.
void ortogonalizar(std::int32_t r, std::int32_t grupo, std::int32_t tag, std::int32_t p, std::int32_t q,
                   Vet<const std::int32_t> IND, Mat<double> Z, Vet<double> RV6, double& x) {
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

// The elimination of the factorization applied to a new right-hand side in RV6; an interchange is
// recognised by RV1(i - 1) being exactly E(i).
void eliminar(std::int32_t p, std::int32_t q, Vet<const double> E, Vet<double> RV1, Vet<double> RV4,
              Vet<double> RV6) {
  for (std::int32_t i = p + 1; i <= q; ++i) {
    double u = RV6(i);
    if (RV1(i - 1) == E(i)) {
      u = RV6(i - 1);
      RV6(i - 1) = RV6(i);
    }
    RV6(i) = u - RV4(i) * RV6(i - 1);
  }
}

// Euclidean length of RV6(p..q).
double comprimento(std::int32_t p, std::int32_t q, Vet<double> RV6) {
  double u = 0.0;
  for (std::int32_t i = p; i <= q; ++i) u = PYTHAG(u, RV6(i));
  return u;
}

// Passes allowed after the five of the growth test, and the residual accepted then, in units of
// the growth limit gamma (k * 2^-52 * norm of the submatrix): the vector is then an exact
// eigenvector of a matrix within a small multiple of the rounding error of T.
constexpr std::int32_t PASSOS_RECUPERACAO = 5;
constexpr double RESIDUO_ACEITO = 100.0;

// A vector that did not reach the growth limit in five passes. When lambda lies a few rounding
// units from the eigenvalue, the last pivot of T - lambda I is larger than the perturbation and one
// solve from a right-hand side of size gamma can no longer grow to 1-norm 1, however often it is
// repeated; the direction of the iterate has converged all the same. The iteration goes on with
// the same factorization and the same orthogonalization, the right-hand side now scaled to unit
// length, until the unit iterate v has a residual |T v - W v| (Euclidean, rows p..q) of at most
// RESIDUO_ACEITO * gamma. Returns the scale that turns RV6 into v, or 0 when no pass gets there
// (the vector is then given up).
double recuperar(std::int32_t r, std::int32_t grupo, std::int32_t tag, std::int32_t p, std::int32_t q, double W,
                 double gamma, Vet<const double> D, Vet<const double> E, Vet<const std::int32_t> IND, Mat<double> Z,
                 Vet<double> RV1, Vet<double> RV2, Vet<double> RV3, Vet<double> RV4, Vet<double> RV6) {
  std::int32_t reinicio = p;
  double comprimento_iterado = comprimento(p, q, RV6);
  for (std::int32_t passo = 1; passo <= PASSOS_RECUPERACAO; ++passo) {
    if (comprimento_iterado > 0.0 && std::isfinite(comprimento_iterado)) {
      for (std::int32_t i = p; i <= q; ++i) RV6(i) = RV6(i) / comprimento_iterado;
    } else {
      // Nothing left to scale: start again from a unit vector, one row further each time.
      for (std::int32_t i = p; i <= q; ++i) RV6(i) = 0.0;
      RV6(reinicio) = 1.0;
      reinicio = (reinicio < q) ? reinicio + 1 : p;
    }
    eliminar(p, q, E, RV1, RV4, RV6);
    substituir(p, q, RV1, RV2, RV3, RV6);
    double x = 0.0;
    ortogonalizar(r, grupo, tag, p, q, IND, Z, RV6, x);

    comprimento_iterado = comprimento(p, q, RV6);
    if (!(comprimento_iterado > 0.0) || !std::isfinite(comprimento_iterado)) continue;
    const double escala = 1.0 / comprimento_iterado;
    double residuo = 0.0;
    for (std::int32_t i = p; i <= q; ++i) {
      double t = (D(i) - W) * RV6(i);
      if (i > p) t = t + E(i) * RV6(i - 1);
      if (i < q) t = t + E(i + 1) * RV6(i + 1);
      residuo = PYTHAG(residuo, t * escala);
    }
    if (residuo <= RESIDUO_ACEITO * gamma) return escala;
  }
  return 0.0;
}

}  // namespace

// Eigenvectors of the symmetric tridiagonal matrix (D, E) for the eigenvalues W(1..M), submatrix by
// submatrix (IND(r) = submatrix of W(r); zeros of E2(2..N) start a submatrix; sigma = 1 - E2(1)
// tells the order of W), by inverse iteration with at most 5 passes per vector. Vectors of close
// eigenvalues are orthogonalized against each other. Column r of Z gets the unit vector of W(r).
// A vector that has not grown enough in 5 passes is iterated further with unit scaling and taken
// once its residual is small; failing that, its column is zero and IERR = -r.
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
          substituir(p, q, RV1, RV2, RV3, RV6);

          // Orthogonalize against the vectors of the group's nearest earlier eigenvalues.
          if (grupo > 0) ortogonalizar(r, grupo, tag, p, q, IND, Z, RV6, x);

          nu = 0.0;
          for (std::int32_t i = p; i <= q; ++i) nu = nu + std::fabs(RV6(i));

          if (nu >= 1.0) {
            // Grown enough: normalize to unit Euclidean length.
            u = comprimento(p, q, RV6);
            x = 1.0 / u;
            break;
          }
          if (passo == 5) {
            x = recuperar(r, grupo, tag, p, q, W(r), gamma, D, E, IND, Z, RV1, RV2, RV3, RV4, RV6);
            if (x == 0.0) IERR = -r;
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

          eliminar(p, q, E, RV1, RV4, RV6);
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
