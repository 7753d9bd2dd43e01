// Diagonal of the additive genomic matrix from the genotypes.
#include "genomic/diagonal_g.h"

#include <cstdint>

#include "genomic/genomica_interna.h"
#include "tables/armazenamento.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace SOLUCAO_126 {

// (W W')(f, f) = sum over the markers of W(f, m)^2, the markers in ascending order; the walk goes
// marker by marker over the genotype columns and keeps one running sum per clone.
void DIAGONAL_MATRIZ_A(plataforma::Vetor<double>& DIAGONAL) {
  const auto& MARCADOR = GENOTIPOS::MARCADOR;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  const std::int32_t m = PARAMETROS::NMARCADORES;
  DIAGONAL.alocar(n);
  for (std::int32_t j = 1; j <= m; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) {
      const float x = MARCADOR(i, j);
      // The additive coding: genotype value - 1, 0 for a missing genotype.
      const double w = GENOMICA::CLASSEGENOTIPO(x) < 0 ? 0.0 : static_cast<double>(x) - 1.0;
      DIAGONAL(i) = DIAGONAL(i) + w * w;
    }
  }
  double s = 0.0;
  for (std::int32_t i = 1; i <= n; ++i) s = s + DIAGONAL(i);
  s = s / static_cast<double>(n);
  for (std::int32_t i = 1; i <= n; ++i) DIAGONAL(i) = DIAGONAL(i) / s;
}

}  // namespace SOLUCAO_126
