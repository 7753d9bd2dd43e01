#include <cstddef>

#include "eispack/eispack.h"

// All eigenvalues of the symmetric matrix in the lower triangle of A, ascending in W, and for
// M >= 1 the unit eigenvectors of the M smallest in Z. Values only: TRED1 then TQLRAT. Vectors:
// TRED1, IMTQLV, TINVIT and TRBAK1, with no test of IERR between them, so the code returned is the
// one inverse iteration leaves. FWORK is cut into eight slices of N.
void RSM(std::int32_t NM, std::int32_t N, double* A, double* W, std::int32_t M, double* Z, double* FWORK,
         std::int32_t* IWORK, std::int32_t& IERR) {
  IERR = 10 * N;
  if (N > NM || M > NM) return;

  const auto fatia = [&](int s) { return FWORK + static_cast<std::ptrdiff_t>(s - 1) * N; };

  if (M <= 0) {
    // The diagonal of the reduction goes straight into W, where TQLRAT turns it into eigenvalues.
    TRED1(NM, N, A, W, fatia(1), fatia(2));
    TQLRAT(N, W, fatia(2), IERR);
    return;
  }

  TRED1(NM, N, A, fatia(1), fatia(2), fatia(3));
  IMTQLV(N, fatia(1), fatia(2), fatia(3), W, IWORK, IERR, fatia(4));
  TINVIT(NM, N, fatia(1), fatia(2), fatia(3), M, W, IWORK, Z, IERR, fatia(4), fatia(5), fatia(6), fatia(7),
         fatia(8));
  TRBAK1(NM, N, A, fatia(2), M, Z);
}
