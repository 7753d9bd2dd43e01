// Module PARCELAS: the plot table, with each plot's parent, family and record count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/arranjos.h"
#include "tables/constantes.h"

namespace PARCELAS {

using CONSTANTES::MAXPARCELAS;

extern plataforma::Vetor<std::string> PARCELACODIGO;        // 15-character codes
extern plataforma::Vetor<std::int32_t> PARCELAPAI;
extern plataforma::Vetor<std::int32_t> PARCELAFAMILIA;
extern plataforma::Vetor<std::int32_t> PARCELAINDIVIDUOS;
extern std::int32_t NPARCELAS;

// Creates the arrays with MAXPARCELAS places (the run stops when they already exist).
void PARCELAALOCAR();
// Releases the arrays (provisional tables, tests).
void PARCELALIBERAR();
// Index of the first plot whose code equals `codigo` (trailing blanks ignored), or -1.
std::int32_t PARCELAID(std::string_view codigo);
// Appends a plot with its parent and family; above MAXPARCELAS the capacity message ends the run.
void PARCELAADICIONAR(std::string_view codigo, std::int32_t pai, std::int32_t familia);

}  // namespace PARCELAS
