// Clone-selection reports of the clone models with a third genetic effect (codes 8 and 9): the
// scheme of the clone reports with the third effect's variance and share in the variance block
// (code 9 also rgloc), its value P(j) and the total P(j) + g per clone, and for code 9 the tree
// number of the clone's first record in a column "Local".
#pragma once

#include "platform/arquivos.h"

namespace SOLUCAO128 {
// Report of code 8 on the result file; closes it.
void RESOLVER128(plataforma::Saida& UNIDADERES);
}  // namespace SOLUCAO128

namespace SOLUCAO129 {
// Report of code 9 on the result file; closes it.
void RESOLVER129(plataforma::Saida& UNIDADERES);
}  // namespace SOLUCAO129
