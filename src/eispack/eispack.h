// Dense linear algebra of the multi-trait analyses: the symmetric eigen-solver (Householder
// reduction TRED1, rational QL TQLRAT, implicit QL IMTQLV, inverse iteration TINVIT,
// back-transformation TRBAK1, driver RSM, helpers EPSLON and PYTHAG), the eigen driver
// AUTOVALORESVETORES that also writes the eigen file "<name>_Autov.Dad", and the in-place
// Gauss-Jordan inverse of a general matrix INVERTEMATRIZNAOSMETRICA.
//
// Calling conventions (as the algorithms are written):
// - A matrix is passed as a pointer to its element (1, 1), stored by columns with the declared row
//   count NM passed apart from the order N: element (i, j) is at offset (j - 1) * NM + (i - 1).
//   A plataforma::Matriz<double> with NM rows passes as M.dados().
// - A vector is passed as a pointer to its element 1 (Vetor::dados(), or a slice of a longer
//   work vector); indices run from 1.
// - Failures are reported only through IERR; no routine writes a message, except that
//   AUTOVALORESVETORES creates its eigen file through the file layer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/arranjos.h"

// Rounding unit for numbers of the size of X: 2^-52 * |X|.
double EPSLON(double X);

// sqrt(A^2 + B^2) without squaring the arguments. Always returns: NaN when the iteration would
// meet a NaN argument that it cannot resolve, +Infinity for two infinite arguments.
double PYTHAG(double A, double B);

// Householder reduction of the symmetric matrix in the lower triangle of A (NM x N) to tridiagonal
// form: diagonal in D, sub-diagonal in E(2..N) (E(1) = 0), its squares in E2. The reflections stay
// in the strict lower triangle of A; the diagonal of A comes back as it was.
void TRED1(std::int32_t NM, std::int32_t N, double* A, double* D, double* E, double* E2);

// Applies the reflections that TRED1 left in A and E to the M eigenvectors of the tridiagonal
// matrix held in the columns of Z (NM x M), giving eigenvectors of the matrix given to TRED1.
void TRBAK1(std::int32_t NM, std::int32_t N, const double* A, const double* E, std::int32_t M, double* Z);

// Eigenvalues of the tridiagonal matrix (diagonal D, squared sub-diagonal E2(2..N)) by rational QL;
// they come back ascending in D. E2 is destroyed. IERR = l when eigenvalue l needed more than 30
// iterations, else 0.
void TQLRAT(std::int32_t N, double* D, double* E2, std::int32_t& IERR);

// Eigenvalues of the tridiagonal matrix (D, E(2..N)) by implicit QL, ascending in W, with the number
// of the submatrix of each in IND. D and E are kept; the splits found are marked by zeros in E2.
// IERR = l when eigenvalue l was not found in 30 iterations. RV1 is work (N).
void IMTQLV(std::int32_t N, const double* D, const double* E, double* E2, double* W, std::int32_t* IND,
            std::int32_t& IERR, double* RV1);

// Eigenvectors of the tridiagonal matrix (D, E) for the M eigenvalues W with their submatrix numbers
// IND, by inverse iteration, into the columns of Z (NM x M). A vector that has not grown enough in
// 5 passes is iterated further with the same shift and taken once its residual is within a small
// multiple of the rounding error; IERR = -r when even then no unit vector of W(r), orthogonal to
// its group, is found (its column is zero). RV1..RV4, RV6 are work vectors (N).
void TINVIT(std::int32_t NM, std::int32_t N, const double* D, const double* E, const double* E2, std::int32_t M,
            const double* W, const std::int32_t* IND, double* Z, std::int32_t& IERR, double* RV1, double* RV2,
            double* RV3, double* RV4, double* RV6);

// All eigenvalues of the symmetric matrix in the lower triangle of A (NM x N), ascending in W, and
// when M >= 1 the unit eigenvectors of the M smallest in the columns of Z (NM x M). A is destroyed.
// FWORK is work (8 N), IWORK work (N). IERR: 0, 10 N (N or M above NM), l (values-only path, no
// convergence for eigenvalue l) or -r (vector of W(r) not converged).
void RSM(std::int32_t NM, std::int32_t N, double* A, double* W, std::int32_t M, double* Z, double* FWORK,
         std::int32_t* IWORK, std::int32_t& IERR);

// Eigenvalues (largest first, in AUTOVALORES(1..N), zeros up to NM) and eigenvectors (row i of
// AUTOVETORES is the vector of AUTOVALORES(i); all else zero, NM x NM) of the symmetric matrix in
// MATRIZ (NM x NM, read only), and the eigen file NOME (trailing blanks removed) + "_Autov.Dad".
// Returns the error result of RSM: 0, or -r when the vector of the r-th smallest eigenvalue was not
// found; the eigen file then ends after the matrix and the caller must not use the results.
// An order N outside 0..NM stops the run (status 1).
std::int32_t AUTOVALORESVETORES(std::int32_t NM, std::int32_t N, const double* MATRIZ, double* AUTOVALORES,
                                double* AUTOVETORES, const std::string& NOME);
// The same on platform arrays: MATRIZ and AUTOVETORES with NM rows and at least NM columns,
// AUTOVALORES with at least NM elements (else the run stops, status 1).
std::int32_t AUTOVALORESVETORES(std::int32_t NM, std::int32_t N, const plataforma::Matriz<double>& MATRIZ,
                                plataforma::Vetor<double>& AUTOVALORES, plataforma::Matriz<double>& AUTOVETORES,
                                const std::string& NOME);

// Replaces the leading N x N block of A (NM x NM) by its inverse, by Gauss-Jordan elimination on the
// diagonal without exchanges. A pivot below 1.0e-30 (single precision) in magnitude, or below
// N * 2^-23 times the largest finite |A(i, j)| given (singular up to single-precision rounding),
// sets IERR = 12 and returns at once, leaving the partial state; on success IERR is left as it was.
void INVERTEMATRIZNAOSMETRICA(std::int32_t NM, std::int32_t N, double* A, std::int32_t& IERR);
// The same on a platform matrix with NM rows and at least N columns (else the run stops, status 1).
void INVERTEMATRIZNAOSMETRICA(std::int32_t NM, std::int32_t N, plataforma::Matriz<double>& A, std::int32_t& IERR);
