// Dense in-place inverse of a symmetric positive-definite matrix by sweeping its pivots in order.
#pragma GCC optimize("O3")
#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"

namespace FATORACAO {

namespace {
// colJ(I) = colK(I) * kj + colJ(I) for every row I except K (columns J and K are distinct).
void atualizar_coluna(double* __restrict colJ, const double* __restrict colK, double kj, std::int64_t K, std::int64_t n) {
  for (std::int64_t I = 0; I < K - 1; ++I) colJ[I] = colK[I] * kj + colJ[I];
  for (std::int64_t I = K; I < n; ++I) colJ[I] = colK[I] * kj + colJ[I];
}
}  // namespace

// Sweeps pivots 1..N of MAT (N x N by columns, both triangles) and negates the result, which leaves
// the inverse. A pivot below 1.0E-20 (a NaN passes) sets IER = 12 and returns at once with MAT
// holding the sweep of the earlier pivots. Each coefficient off row and column K receives one
// update per pivot, MAT(I,K) * MAT(K,J) + MAT(I,J), from the scaled column K and the row K left by
// the previous pivot; the updates are made column by column.
void INVERSA(std::int32_t N, double* MAT, std::int32_t& IER) {
  if (N <= 0) return;
  const std::int64_t n = N;
  auto M = [&](std::int64_t i, std::int64_t j) -> double& { return MAT[(i - 1) + (j - 1) * n]; };
  for (std::int64_t K = 1; K <= n; ++K) {
    if (M(K, K) < interno::LIMITE_PIVO_INVERSA) {
      IER = 12;
      return;
    }
    M(K, K) = -(1.0 / M(K, K));
    const double pivo = M(K, K);
    double* colK = MAT + (K - 1) * n;
    for (std::int64_t I = 1; I <= n; ++I) {
      if (I != K) colK[I - 1] = colK[I - 1] * pivo;
    }
    for (std::int64_t J = 1; J <= n; ++J) {
      if (J == K) continue;
      atualizar_coluna(MAT + (J - 1) * n, colK, M(K, J), K, n);
    }
    for (std::int64_t I = 1; I <= n; ++I) {
      if (I != K) M(K, I) = M(I, K);
    }
  }
  for (std::int64_t k = 0; k < n * n; ++k) MAT[k] = -MAT[k];
}

void INVERSA(std::int32_t N, plataforma::Matriz<double>& MAT, std::int32_t& IER) {
  if (N <= 0) return;
  if (MAT.tamanho() < static_cast<std::int64_t>(N) * N) interno::parar_dimensao(static_cast<std::int64_t>(N) * N, MAT.tamanho());
  INVERSA(N, MAT.dados(), IER);
}

}  // namespace FATORACAO
