#include <cmath>
#include <limits>

#include "eispack/eispack.h"

// Rounding error expected in numbers of the size of X: the unit found from 4/3, whose binary
// expansion does not terminate, times |X| (2^-52 * |X| in double precision).
double EPSLON(double X) {
  const double a = 4.0 / 3.0;
  double eps = 0.0;
  do {
    const double b = a - 1.0;
    const double c = b + b + b;
    eps = std::fabs(c - 1.0);
  } while (eps == 0.0);
  return eps * std::fabs(X);
}

// sqrt(A^2 + B^2) by the cubically convergent iteration on p = max(|A|, |B|), never squaring the
// arguments themselves. Where the iteration could never end (a NaN B, two infinite arguments, or a
// NaN A with an infinite B, all of which make r NaN), it returns NaN for a NaN argument and
// +Infinity otherwise.
double PYTHAG(double A, double B) {
  const double absA = std::fabs(A);
  const double absB = std::fabs(B);
  // |B| when |B| >= |A| or when the two do not compare.
  double p = (absA > absB) ? absA : absB;
  if (p == 0.0) return 0.0;
  const double q = (absB > absA) ? absA : absB;
  const double qp = q / p;
  double r = qp * qp;
  if (std::isnan(r)) {
    if (std::isnan(A) || std::isnan(B)) return std::numeric_limits<double>::quiet_NaN();
    return std::numeric_limits<double>::infinity();
  }
  for (;;) {
    const double t = 4.0 + r;
    if (t == 4.0) break;
    const double s = r / t;
    const double u = 1.0 + 2.0 * s;
    p = u * p;
    const double su = s / u;
    r = (su * su) * r;
  }
  return p;
}
