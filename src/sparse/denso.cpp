// Dense LDL' kernel. Each coefficient receives its updates one column at a time in column order,
// exactly as the right-looking elimination does; the panels only change which coefficients are
// visited first, so that the trailing block is swept once per panel instead of once per column.
#pragma GCC optimize("O3")
#include "sparse/denso.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace FATORACAO::interno {

namespace {
constexpr std::int64_t LARGURA_PAINEL = 32;

// Two lanes of double precision handled by one instruction; each lane is an ordinary IEEE double
// operation, so the results are those of the scalar code.
typedef double Par __attribute__((vector_size(16)));
inline Par carregar(const double* p) {
  Par v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void guardar(double* p, Par v) { std::memcpy(p, &v, sizeof v); }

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
    // Trailing columns receive the panel's updates in column order, eight rows at a time held in
    // registers across the panel.
    const std::int64_t largura = j1 - j0;
    for (std::int64_t jj = j1; jj < m; ++jj) {
      double* c = coluna(jj);
      const std::int64_t n = m - jj - 1;
      const double* s0 = S.data() + jj + 1;
      std::int64_t t = 0;
      for (; t + 8 <= n; t += 8) {
        Par c0 = carregar(c + t), c1 = carregar(c + t + 2), c2 = carregar(c + t + 4), c3 = carregar(c + t + 6);
        for (std::int64_t p = 0; p < largura; ++p) {
          const double fp = Fp[p * m + jj];
          const Par f = {fp, fp};
          const double* sp = s0 + p * m + t;
          c0 = c0 - f * carregar(sp);
          c1 = c1 - f * carregar(sp + 2);
          c2 = c2 - f * carregar(sp + 4);
          c3 = c3 - f * carregar(sp + 6);
        }
        guardar(c + t, c0);
        guardar(c + t + 2, c1);
        guardar(c + t + 4, c2);
        guardar(c + t + 6, c3);
      }
      if (t < n) {
        for (std::int64_t p = 0; p < largura; ++p) subtrair(c + t, s0 + p * m + t, Fp[p * m + jj], n - t);
      }
    }
  }
}

}  // namespace FATORACAO::interno
