// Solves and determinant on the factor that FATORA leaves in Y.
#include <cmath>
#include <vector>

#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"

namespace FATORACAO::interno {

bool TRANSCRICAO_SIMPLES = false;

namespace {
std::vector<double> x_trabalho;

// s + sum of v[i] * x[i] over [ini, fim), the terms gathered in four partial sums.
inline double somar_produtos(double s, const double* __restrict v, const double* __restrict x, std::int64_t ini,
                             std::int64_t fim) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  std::int64_t i = ini;
  for (; i + 4 <= fim; i += 4) {
    s0 = s0 + v[i] * x[i];
    s1 = s1 + v[i + 1] * x[i + 1];
    s2 = s2 + v[i + 2] * x[i + 2];
    s3 = s3 + v[i + 3] * x[i + 3];
  }
  for (; i < fim; ++i) s0 = s0 + v[i] * x[i];
  return s + ((s0 + s1) + (s2 + s3));
}
}  // namespace

// The solve on the compact copy of the factor, in elimination positions: forward pass with the
// same zero test and the same order of additions as on the linked rows, backward pass by rows.
void RESOLV_RAPIDA() {
  const FatorCompacto& F = FATOR;
  if (!F.valido || F.n != NEQUACOES) {
    RESOLV_SIMPLES();
    return;
  }
  const std::int32_t N = F.n;
  if (!F.denso_completo) {
    // Coefficients of the dense block outside the pattern are zeros that a non-finite entry would
    // turn into NaN; such a right-hand side takes the linked path.
    for (std::int32_t i = 1; i <= N; ++i) {
      if (!std::isfinite(YSOLUCAO(i))) {
        RESOLV_SIMPLES();
        return;
      }
    }
  }
  const std::int32_t k0 = F.k0;
  const std::int64_t m = F.m;
  x_trabalho.resize(static_cast<std::size_t>(N) + 1);
  double* x = x_trabalho.data();
  double* ys = YSOLUCAO.dados() - 1;
  for (std::int32_t i = 1; i <= N; ++i) x[i] = ys[F.seq[i]];

  for (std::int32_t i = 1; i < k0; ++i) {
    const double b = x[i];
    if (b == 0.0) continue;
    x[i] = F.dinv[i] * b;
    for (std::int64_t t = F.ini[i]; t < F.ini[i + 1]; ++t) x[F.pos[t]] = x[F.pos[t]] + F.val[t] * b;
  }
  double* xd = x + k0;  // position k0 + r at xd[r]
  const double* D = F.denso.data();
  for (std::int64_t j = 0; j < m; ++j) {
    const double b = xd[j];
    if (b == 0.0) continue;
    xd[j] = F.dinv[k0 + j] * b;
    const double* col = D + F.deslocamento(j);
    double* abaixo = xd + j + 1;
    const std::int64_t comprimento = m - 1 - j;
    for (std::int64_t t = 0; t < comprimento; ++t) abaixo[t] = abaixo[t] + col[t] * b;
  }
  for (std::int64_t j = m - 1; j >= 0; --j) xd[j] = somar_produtos(xd[j], D + F.deslocamento(j), xd + j + 1, 0, m - 1 - j);
  for (std::int32_t i = k0 - 1; i >= 1; --i) {
    double s = x[i];
    for (std::int64_t t = F.ini[i]; t < F.ini[i + 1]; ++t) s = s + F.val[t] * x[F.pos[t]];
    x[i] = s;
  }
  for (std::int32_t i = 1; i <= N; ++i) ys[F.seq[i]] = x[i];
}

}  // namespace FATORACAO::interno

namespace FATORACAO {

// Replaces YSOLUCAO(1..NEQUACOES) by the solution of M x = YSOLUCAO with the factor in Y.
void RESOLV() {
  if (interno::TRANSCRICAO_SIMPLES) {
    interno::RESOLV_SIMPLES();
  } else {
    interno::RESOLV_RAPIDA();
  }
}

// Alternative substitution: a pass dividing by the stored multipliers in elimination order, then a
// pass in reverse order dividing by the reciprocal pivots.
void RESOLVDIRETA() {
  const std::int32_t N = NEQUACOES;
  for (std::int32_t k = 1; k <= N; ++k) {
    const std::int32_t P = YSEQP(k);
    double s = YSOLUCAO(P);
    for (std::int32_t e = YPCOL(P); e != 0; e = YPROX(e)) {
      if (YFORA(e) != 0.0) s = s - YSOLUCAO(YFILA(e)) / YFORA(e);
    }
    YSOLUCAO(P) = s;
  }
  for (std::int32_t k = N; k >= 1; --k) {
    const std::int32_t P = YSEQP(k);
    const double b = YSOLUCAO(P);
    if (b == 0.0) continue;
    YSOLUCAO(P) = b / YDIAGONAL(P);
    for (std::int32_t e = YPCOL(P); e != 0; e = YPROX(e)) {
      YSOLUCAO(YFILA(e)) = YSOLUCAO(YFILA(e)) - b * YFORA(e) / YDIAGONAL(P);
    }
  }
}

// Determinant from the positive reciprocal pivots (their product inverted, or 1.0E30 when the
// product underflows to zero) and its logarithm, the sum of the logarithms of the pivots.
void DETERMINANTE(double& DETERMINANTE_, double& LOGARITMO) {
  DETERMINANTE_ = 1.0;
  LOGARITMO = 0.0;
  for (std::int32_t i = 1; i <= NEQUACOES; ++i) {
    const double y = YDIAGONAL(i);
    if (y > 0.0) {
      DETERMINANTE_ = DETERMINANTE_ * y;
      LOGARITMO = LOGARITMO - std::log(y);
    }
  }
  if (DETERMINANTE_ == 0.0) {
    DETERMINANTE_ = interno::DETERMINANTE_SUBSTITUTO;
  } else {
    DETERMINANTE_ = 1.0 / DETERMINANTE_;
  }
}

void DETERM(double& DETERMINANTE_, double& LOGARITMO) { DETERMINANTE(DETERMINANTE_, LOGARITMO); }

}  // namespace FATORACAO
