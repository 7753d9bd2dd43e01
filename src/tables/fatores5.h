// Module FATORES5: the factor-5 table. Nothing fills it; its capacity MAXFATORES5 sizes the
// solution of the third genetic effect (SOLUCOES::P).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/arranjos.h"
#include "tables/constantes.h"

namespace FATORES5 {

using CONSTANTES::MAXFATORES5;

extern plataforma::Vetor<std::string> FATOR5CODIGO;     // 15-character codes
extern plataforma::Vetor<std::int32_t> FATOR5FAMILIA;
extern std::int32_t NFATORES5;

// Creates the arrays with MAXFATORES5 places (the run stops when they already exist).
void FATOR5ALOCAR();
// Releases the arrays (tests).
void FATOR5LIBERAR();
// Index of the first level whose code equals `codigo` (trailing blanks ignored), or -1.
std::int32_t FATOR5ID(std::string_view codigo);
// Appends a level with its family; above MAXFATORES5 the capacity message ends the run.
void FATOR5ADICIONAR(std::string_view codigo, std::int32_t familia);

}  // namespace FATORES5
