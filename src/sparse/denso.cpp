// Dense LDL' kernel. Each coefficient receives its updates one column at a time in column order,
// exactly as the right-looking elimination does; the panels only change which coefficients are
// visited first, so that the trailing block is swept once per panel instead of once per column.
#pragma GCC optimize("O3")
#include "sparse/denso.h"

#include <algorithm>
#include <vector>

namespace FATORACAO::interno {

namespace {
constexpr std::int64_t LARGURA_PAINEL = 32;

// c[i] -= f * s[i] for i in [ini, fim).
inline void subtrair(double* __restrict c, const double* __restrict s, double f, std::int64_t ini, std::int64_t fim) {
  for (std::int64_t i = ini; i < fim; ++i) c[i] = c[i] - f * s[i];
}
}  // namespace

void fatorar_denso(double* A, std::int64_t m, double* diag, PivoDenso pivo, void* contexto) {
  const std::int64_t nb = LARGURA_PAINEL;
  std::vector<double> S(static_cast<std::size_t>(m * std::min(nb, m)));
  std::vector<double> Fp(static_cast<std::size_t>(m * std::min(nb, m)));
  for (std::int64_t j0 = 0; j0 < m; j0 += nb) {
    const std::int64_t j1 = std::min(j0 + nb, m);
    for (std::int64_t j = j0; j < j1; ++j) {
      const double r = pivo(contexto, j);
      double* col = A + j * m;
      double* s = S.data() + (j - j0) * m;
      double* fv = Fp.data() + (j - j0) * m;
      for (std::int64_t i = j + 1; i < m; ++i) {
        const double a = col[i];
        const double f = r * a;
        s[i] = a;
        fv[i] = f;
        diag[i] = diag[i] - f * a;
        col[i] = 0.0 - f;
      }
      for (std::int64_t jj = j + 1; jj < j1; ++jj) subtrair(A + jj * m, s, fv[jj], jj + 1, m);
    }
    // Trailing columns receive the panel's updates in column order.
    for (std::int64_t jj = j1; jj < m; ++jj) {
      double* c = A + jj * m;
      for (std::int64_t p = 0; p < j1 - j0; ++p) subtrair(c, S.data() + p * m, Fp[p * m + jj], jj + 1, m);
    }
  }
}

}  // namespace FATORACAO::interno
