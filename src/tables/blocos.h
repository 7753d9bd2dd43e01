// Module BLOCOS: the block table (fixed effects of the equations).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/arranjos.h"
#include "tables/constantes.h"

namespace BLOCOS {

using CONSTANTES::MAXBLOCOS;

extern plataforma::Vetor<std::string> BLOCOCODIGO;  // 15-character codes
extern std::int32_t NBLOCOS;

// Creates the array with MAXBLOCOS places (the run stops when it already exists).
void BLOCOALOCAR();
// Releases the array (provisional tables, tests).
void BLOCOLIBERAR();
// Index of the first block whose code equals `codigo` (trailing blanks ignored), or -1.
std::int32_t BLOCOID(std::string_view codigo);
// Appends a block at NBLOCOS + 1; above MAXBLOCOS the capacity message ends the run.
void BLOCOADICIONAR(std::string_view codigo);

}  // namespace BLOCOS
