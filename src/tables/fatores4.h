// Module FATORES4: the factor-4 table, with each level's parent, family, plot and record count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/arranjos.h"
#include "tables/constantes.h"

namespace FATORES4 {

using CONSTANTES::MAXFATORES4;

extern plataforma::Vetor<std::string> FATOR4CODIGO;         // 15-character codes
extern plataforma::Vetor<std::int32_t> FATOR4PAI;
extern plataforma::Vetor<std::int32_t> FATOR4FAMILIA;
extern plataforma::Vetor<std::int32_t> FATOR4PARCELA;
extern plataforma::Vetor<std::int32_t> FATOR4INDIVIDUOS;
extern std::int32_t NFATORES4;

// Creates the arrays with MAXFATORES4 places (the run stops when they already exist).
void FATOR4ALOCAR();
// Releases the arrays (provisional tables, tests).
void FATOR4LIBERAR();
// Index of the first level whose code equals `codigo` (trailing blanks ignored), or -1.
std::int32_t FATOR4ID(std::string_view codigo);
// Appends a level with its parent, family and plot; above MAXFATORES4 the capacity message ends
// the run.
void FATOR4ADICIONAR(std::string_view codigo, std::int32_t pai, std::int32_t familia, std::int32_t parcela);

}  // namespace FATORES4
