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

// c[t] -= f * s[t] for t in [0, n).
inline void subtrair(double* __restrict c, const double* __restrict s, double f, std::int64_t n) {
  for (std::int64_t t = 0; t < n; ++t) c[t] = c[t] - f * s[t];
}
}  // namespace

void fatorar_denso(double* A, std::int64_t m, double* diag, PivoDenso pivo, void* contexto) {
  // Column j of the packed block: its m - 1 - j entries below the diagonal, row i at [i - j - 1].
  auto coluna = [&](std::int64_t j) { return A + (j * (m - 1) - j * (j - 1) / 2); };
  const std::int64_t nb = LARGURA_PAINEL;
  std::vector<double> S(static_cast<std::size_t>(m * std::min(nb, m)));
  std::vector<double> Fp(static_cast<std::size_t>(m * std::min(nb, m)));
  for (std::int64_t j0 = 0; j0 < m; j0 += nb) {
    const std::int64_t j1 = std::min(j0 + nb, m);
    for (std::int64_t j = j0; j < j1; ++j) {
      const double r = pivo(contexto, j);
      double* col = coluna(j);
      double* s = S.data() + (j - j0) * m;
      double* fv = Fp.data() + (j - j0) * m;
      for (std::int64_t i = j + 1; i < m; ++i) {
        const double a = col[i - j - 1];
        const double f = r * a;
        s[i] = a;
        fv[i] = f;
        diag[i] = diag[i] - f * a;
        col[i - j - 1] = 0.0 - f;
      }
      for (std::int64_t jj = j + 1; jj < j1; ++jj) subtrair(coluna(jj), s + jj + 1, fv[jj], m - jj - 1);
    }
    // Trailing columns receive the panel's updates in column order.
    for (std::int64_t jj = j1; jj < m; ++jj) {
      double* c = coluna(jj);
      for (std::int64_t p = 0; p < j1 - j0; ++p) subtrair(c, S.data() + p * m + jj + 1, Fp[p * m + jj], m - jj - 1);
    }
  }
}

}  // namespace FATORACAO::interno
