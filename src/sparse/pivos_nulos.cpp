// Zero pivots of the factor held in Y, each measured against the diagonal of its own equation in A.
#include <cstdint>
#include <vector>

#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"

namespace FATORACAO {

std::vector<std::int32_t> PIVOSNULOS() {
  std::vector<std::int32_t> nulos;
  for (std::int32_t P = 1; P <= NEQUACOES; ++P) {
    const double a = ADIAGONAL(P);
    const double r = YDIAGONAL(P);
    // Pivot d = 1/r against the diagonal element a: d <= LIMITE_PIVO_RELATIVO a when r a is at least
    // its reciprocal. A replaced pivot, a zero diagonal element and a negative pivot (of a matrix
    // that is positive semi-definite, a rounding residue of zero) count as zero.
    const bool nulo = !(a > 0.0) || !(r > 0.0) || r >= interno::LIMITE_PIVO_GRANDE ||
                      !(r * a < 1.0 / LIMITE_PIVO_RELATIVO);
    if (nulo) nulos.push_back(P);
  }
  return nulos;
}

}  // namespace FATORACAO
