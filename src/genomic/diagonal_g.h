// Diagonal of the additive genomic matrix of the clone models, for the reports that weigh a clone
// against its own prior variance (the family file's accuracy).
#pragma once

#include "platform/arranjos.h"

namespace SOLUCAO_126 {

// DIAGONAL(f) := G(f, f) for f = 1..NFAMILIAS, G = W W' / s as the additive step builds it (W the
// additive coding of GENOTIPOS::MARCADOR, s the mean diagonal of W W'), computed from the genotypes
// without forming G. Every sum runs from 0.0 in the builder's order, so the values are G's own.
// A scale of 0 (no informative marker) leaves values that are not numbers.
void DIAGONAL_MATRIZ_A(plataforma::Vetor<double>& DIAGONAL);

}  // namespace SOLUCAO_126
