// Result section of one group run of codes 1 to 5: group heading, variance components, block
// effects, marker effects ranked by size and the genomic values of the records (validation and
// estimation populations), with the group's additions to the cross-validation accumulators.
// One report serves every code; RESOLVER122 and RESOLVER125 are thin aliases of RESOLVER121.
#pragma once

#include <cstdint>

#include "platform/arquivos.h"

namespace SOLUCAO121 {
// Appends the section of `grupo` (0: the fit without cross-validation) to the open result file.
void RESOLVER121(plataforma::Saida& UNIDADERES, std::int32_t grupo);
}  // namespace SOLUCAO121

namespace SOLUCAO122 {
inline void RESOLVER122(plataforma::Saida& UNIDADERES, std::int32_t grupo) {
  SOLUCAO121::RESOLVER121(UNIDADERES, grupo);
}
}  // namespace SOLUCAO122

namespace SOLUCAO125 {
inline void RESOLVER125(plataforma::Saida& UNIDADERES, std::int32_t grupo) {
  SOLUCAO121::RESOLVER121(UNIDADERES, grupo);
}
}  // namespace SOLUCAO125
