// Module FAMILIAS: the family table. A family is a marker in codes 1 to 5, a genotyped clone (one
// row of MARCADOR) in codes 6 to 10 and 15, a genotype of the family files in codes 11 to 14.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/arranjos.h"
#include "tables/constantes.h"

namespace FAMILIAS {

using CONSTANTES::MAXFAMILIAS;

extern plataforma::Vetor<std::string> FAMILIACODIGO;  // 15-character codes
extern plataforma::Vetor<std::int32_t> FAMILIAPROXIMO;  // links of a family ranking list
extern std::int32_t NFAMILIAS;
// Head of the family ranking list through FAMILIAPROXIMO (0: empty), for the owner of that list.
extern std::int32_t INICIOLISTAFAMILIA;

// Creates the arrays with MAXFAMILIAS places (the run stops when they already exist).
void FAMILIAALOCAR();
// Releases the arrays (provisional tables of the readers and of the multi-trait analyses, tests).
void FAMILIALIBERAR();
// Index of the first family whose code equals `codigo` (trailing blanks ignored), or -1.
std::int32_t FAMILIAID(std::string_view codigo);
// Appends a family at NFAMILIAS + 1; above MAXFAMILIAS the capacity message ends the run.
void FAMILIAADICIONAR(std::string_view codigo);

}  // namespace FAMILIAS
