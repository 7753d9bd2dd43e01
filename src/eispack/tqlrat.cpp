#include <cmath>

#include "eispack/eispack.h"
#include "eispack/indices.h"

using eispack_interno::vet;

// Eigenvalues of the symmetric tridiagonal matrix with diagonal D and squared sub-diagonal
// E2(2..N) by the rational QL method with implicit shifts; D comes back ascending. IERR = l when
// eigenvalue l still needs an iteration after 30 (D(1..l-1) then hold eigenvalues found so far).
void TQLRAT(std::int32_t N, double* D_, double* E2_, std::int32_t& IERR) {
  const auto D = vet(D_);
  const auto E2 = vet(E2_);

  IERR = 0;
  if (N <= 1) return;

  for (std::int32_t i = 2; i <= N; ++i) E2(i - 1) = E2(i);  // E2(i) now couples rows i and i + 1

  double f = 0.0;
  double t = 0.0;
  double b = 0.0;
  double c = 0.0;
  E2(N) = 0.0;

  for (std::int32_t l = 1; l <= N; ++l) {
    std::int32_t j = 0;
    double h = std::fabs(D(l)) + std::sqrt(E2(l));
    // The splitting tolerance follows the largest norm estimate met so far; it is formed only
    // here, and a c that has underflowed to 0 is used as it is.
    if (!(t > h)) {
      t = h;
      b = EPSLON(t);
      c = b * b;
    }

    // First small sub-diagonal element from l on; E2(N) is 0, so the search ends at N at the latest
    // (also when a NaN has reached E2(N)).
    std::int32_t m = l;
    while (m < N && !(E2(m) <= c)) ++m;

    if (m != l) {
      for (;;) {
        if (j == 30) {
          IERR = l;
          return;
        }
        j = j + 1;

        // Shift from the leading 2 x 2 block.
        const std::int32_t l1 = l + 1;
        double s = std::sqrt(E2(l));
        double g = D(l);
        double p = (D(l1) - g) / (s + s);
        double r = PYTHAG(p, 1.0);
        const double rs = (p >= 0.0 || std::isnan(p)) ? std::fabs(r) : -std::fabs(r);
        D(l) = s / (p + rs);
        h = g - D(l);
        for (std::int32_t i = l1; i <= N; ++i) D(i) = D(i) - h;
        f = f + h;

        // Rational QL transformation; a zero g is replaced by b.
        g = D(m);
        if (g == 0.0) g = b;
        h = g;
        s = 0.0;
        for (std::int32_t i = m - 1; i >= l; --i) {
          p = g * h;
          r = p + E2(i);
          E2(i + 1) = s * r;
          s = E2(i) / r;
          D(i + 1) = h + s * (h + D(i));
          g = D(i) - E2(i) / g;
          if (g == 0.0) g = b;
          h = (g * p) / r;
        }

        E2(l) = s * g;
        D(l) = h;

        // Convergence test.
        if (h == 0.0) break;
        if (std::fabs(E2(l)) <= std::fabs(c / h)) break;
        E2(l) = h * E2(l);
        if (E2(l) != 0.0) continue;
        break;
      }
    }

    // Insert the eigenvalue into the ascending list D(1..l-1); an equal value goes after the
    // earlier one and a NaN to position 1.
    const double p = D(l) + f;
    std::int32_t i = l;
    while (i >= 2 && !(p >= D(i - 1))) {
      D(i) = D(i - 1);
      --i;
    }
    D(i) = p;
  }
}
