// Inverse of the trailing Schur complement S = L22 D22 L22' of the compact factor, for answering
// unit vectors that fall in the dense block: W = L22^-1 by panels from the last, then
// S^-1 = W' D22^-1 W by panels from the first, both through one packed matrix product kernel.
// The sums run in another order than the substitutions, so the values agree with them to rounding.
#pragma GCC optimize("O3")
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "sparse/fatoracao_interna.h"

namespace FATORACAO::interno {

std::int64_t LIMITE_INVERSA_BLOCO = std::int64_t{1} << 28;  // 2 GiB of doubles

namespace {

typedef double Quad __attribute__((vector_size(32)));

constexpr std::int64_t MR = 8;    // rows of the register tile
constexpr std::int64_t NR = 4;    // columns of the register tile
constexpr std::int64_t KC = 256;  // depth of one packed pass
constexpr std::int64_t MC = 128;  // rows of one packed pass
constexpr std::int64_t NB = 64;   // panel width of the inversion and of the product

// C(i, j) += sum_k A(i, k) B(k, j) for i < M, j < N, k < K, with A(i, k) at a[i * ai + k * ak],
// B(k, j) at b[k * bk + j * bj] and C(i, j) at c[i + j * ldc]. Both operands are packed into
// tiles of MR rows and NR columns; the tile sums are kept in registers across a pass of depth KC.
__attribute__((target_clones("avx2", "default"))) void multiplicar(std::int64_t M, std::int64_t N, std::int64_t K,
                                                                   const double* a, std::int64_t ai, std::int64_t ak,
                                                                   const double* b, std::int64_t bk, std::int64_t bj,
                                                                   double* c, std::int64_t ldc) {
  if (M <= 0 || N <= 0 || K <= 0) return;
  const std::int64_t Np = (N + NR - 1) / NR * NR;
  // Packing buffers kept from call to call: every entry read is written first.
  static std::vector<double> Bp, Ap;
  if (Bp.size() < static_cast<std::size_t>(KC * Np)) Bp.resize(static_cast<std::size_t>(KC * Np));
  if (Ap.size() < static_cast<std::size_t>(KC * MC)) Ap.resize(static_cast<std::size_t>(KC * MC));
  for (std::int64_t p0 = 0; p0 < K; p0 += KC) {
    const std::int64_t kc = std::min(KC, K - p0);
    // B packed by slivers of NR columns, each sliver k by k.
    for (std::int64_t j0 = 0; j0 < Np; j0 += NR) {
      double* dst = Bp.data() + j0 * kc;
      for (std::int64_t p = 0; p < kc; ++p)
        for (std::int64_t jj = 0; jj < NR; ++jj) {
          const std::int64_t j = j0 + jj;
          dst[p * NR + jj] = j < N ? b[(p0 + p) * bk + j * bj] : 0.0;
        }
    }
    for (std::int64_t i0 = 0; i0 < M; i0 += MC) {
      const std::int64_t mc = std::min(MC, M - i0);
      const std::int64_t mp = (mc + MR - 1) / MR * MR;
      for (std::int64_t r0 = 0; r0 < mp; r0 += MR) {
        double* dst = Ap.data() + r0 * kc;
        for (std::int64_t p = 0; p < kc; ++p)
          for (std::int64_t ii = 0; ii < MR; ++ii) {
            const std::int64_t i = i0 + r0 + ii;
            dst[p * MR + ii] = i < M ? a[i * ai + (p0 + p) * ak] : 0.0;
          }
      }
      for (std::int64_t j0 = 0; j0 < Np; j0 += NR) {
        const double* bp = Bp.data() + j0 * kc;
        for (std::int64_t r0 = 0; r0 < mp; r0 += MR) {
          const double* ap = Ap.data() + r0 * kc;
          Quad s00 = {0, 0, 0, 0}, s01 = s00, s02 = s00, s03 = s00, s10 = s00, s11 = s00, s12 = s00, s13 = s00;
          for (std::int64_t p = 0; p < kc; ++p) {
            Quad a0, a1;
            std::memcpy(&a0, ap + p * MR, sizeof a0);
            std::memcpy(&a1, ap + p * MR + 4, sizeof a1);
            const double* bb = bp + p * NR;
            const Quad b0 = {bb[0], bb[0], bb[0], bb[0]};
            const Quad b1 = {bb[1], bb[1], bb[1], bb[1]};
            const Quad b2 = {bb[2], bb[2], bb[2], bb[2]};
            const Quad b3 = {bb[3], bb[3], bb[3], bb[3]};
            s00 += a0 * b0;
            s10 += a1 * b0;
            s01 += a0 * b1;
            s11 += a1 * b1;
            s02 += a0 * b2;
            s12 += a1 * b2;
            s03 += a0 * b3;
            s13 += a1 * b3;
          }
          double t[NR][MR];
          std::memcpy(&t[0][0], &s00, 32);
          std::memcpy(&t[0][4], &s10, 32);
          std::memcpy(&t[1][0], &s01, 32);
          std::memcpy(&t[1][4], &s11, 32);
          std::memcpy(&t[2][0], &s02, 32);
          std::memcpy(&t[2][4], &s12, 32);
          std::memcpy(&t[3][0], &s03, 32);
          std::memcpy(&t[3][4], &s13, 32);
          const std::int64_t ni = std::min(MR, mc - r0);
          const std::int64_t nj = std::min(NR, N - j0);
          for (std::int64_t jj = 0; jj < nj; ++jj) {
            double* cc = c + (i0 + r0) + (j0 + jj) * ldc;
            for (std::int64_t ii = 0; ii < ni; ++ii) cc[ii] += t[jj][ii];
          }
        }
      }
    }
  }
}

}  // namespace

// Leaves in S (m x m by columns, both triangles) the inverse of L22 D22 L22' of the dense block of F;
// false, with S emptied, when the block is too large for the memory cap, the memory cannot be had,
// or a value of the inverse is not finite.
bool inverter_bloco_denso(const FatorCompacto& F, std::vector<double>& S) {
  const std::int64_t m = F.m;
  if (m <= 0 || m * m > LIMITE_INVERSA_BLOCO) {
    std::vector<double>().swap(S);
    return false;
  }
  std::vector<double> T;
  try {
    S.assign(static_cast<std::size_t>(m * m), 0.0);
    T.assign(static_cast<std::size_t>(m * NB), 0.0);
  } catch (const std::bad_alloc&) {
    std::vector<double>().swap(S);
    return false;
  }
  auto at = [&](std::int64_t i, std::int64_t j) -> double& { return S[static_cast<std::size_t>(i + j * m)]; };
  // L22 with its unit diagonal; the compact columns hold the negated multipliers by block row.
  for (std::int64_t j = 0; j < m; ++j) {
    at(j, j) = 1.0;
    const std::int64_t base = F.deslocamento(j);
    for (std::int64_t t = 0; t < m - 1 - j; ++t) at(F.indice[base + t], j) = 0.0 - F.denso[base + t];
  }

  // W = L22^-1 in place, panels from the last: W_JJ = L_JJ^-1, then W_BJ = -W_BB (L_BJ W_JJ).
  std::vector<double> v(static_cast<std::size_t>(NB));
  const std::int64_t paineis = (m + NB - 1) / NB;
  for (std::int64_t pp = paineis - 1; pp >= 0; --pp) {
    const std::int64_t j0 = pp * NB;
    const std::int64_t j1 = std::min(m, j0 + NB);
    const std::int64_t w = j1 - j0;
    for (std::int64_t j = j1 - 2; j >= j0; --j) {
      // Column j of the diagonal block: -W(j+1.., j+1..) L(j+1.., j).
      for (std::int64_t i = j + 1; i < j1; ++i) {
        double s = 0.0;
        for (std::int64_t k = j + 1; k <= i; ++k) s += at(i, k) * at(k, j);
        v[i - j0] = s;
      }
      for (std::int64_t i = j + 1; i < j1; ++i) at(i, j) = 0.0 - v[i - j0];
    }
    const std::int64_t r = m - j1;
    if (r == 0) continue;
    std::fill(T.begin(), T.begin() + r * w, 0.0);
    multiplicar(r, w, w, &at(j1, j0), 1, m, &at(j0, j0), 1, m, T.data(), r);
    for (std::int64_t t = 0; t < r * w; ++t) T[t] = 0.0 - T[t];
    for (std::int64_t j = j0; j < j1; ++j)
      for (std::int64_t i = j1; i < m; ++i) at(i, j) = 0.0;
    // W_BB is lower triangular: the rows of each band need only the columns up to the band.
    for (std::int64_t i0 = 0; i0 < r; i0 += MC) {
      const std::int64_t mi = std::min(MC, r - i0);
      multiplicar(mi, w, i0 + mi, &at(j1 + i0, j1), 1, m, T.data(), 1, r, &at(j1 + i0, j0), m);
    }
  }

  // S^-1(i, j) = sum over k >= max(i, j) of W(k, i) d_k^-1 W(k, j), lower triangle by panels from the
  // first; each panel's columns of W are read for the last time by the panel itself, so its results
  // replace them (and are mirrored into the upper triangle, which W does not use) once it is done.
  std::vector<double> Y(static_cast<std::size_t>(m * NB));
  for (std::int64_t j0 = 0; j0 < m; j0 += NB) {
    const std::int64_t j1 = std::min(m, j0 + NB);
    const std::int64_t w = j1 - j0;
    const std::int64_t r = m - j0;
    for (std::int64_t j = j0; j < j1; ++j)
      for (std::int64_t k = j0; k < m; ++k) Y[(k - j0) + (j - j0) * r] = F.dinv[F.k0 + k] * at(k, j);
    std::fill(T.begin(), T.begin() + r * w, 0.0);
    for (std::int64_t i0 = 0; i0 < r; i0 += MC) {
      const std::int64_t mi = std::min(MC, r - i0);
      // Rows j0 + i0 .. : W(k, i) is zero for k < i, so the sum starts at the band's first row.
      const std::int64_t kk = i0 < w ? 0 : i0;
      multiplicar(mi, w, r - kk, &at(j0 + kk, j0 + i0), m, 1, Y.data() + kk, 1, r, T.data() + i0, r);
    }
    for (std::int64_t j = j0; j < j1; ++j)
      for (std::int64_t i = j; i < m; ++i) {
        const double s = T[(i - j0) + (j - j0) * r];
        at(i, j) = s;
        at(j, i) = s;
      }
  }
  for (const double x : S) {
    if (!std::isfinite(x)) {
      std::vector<double>().swap(S);
      return false;
    }
  }
  return true;
}

}  // namespace FATORACAO::interno
