// Module ARVORES: the distinct tree numbers (integers) of the field-trial data, with the largest
// tree number. Its capacity is MAXINDIVIDUOS.
#pragma once

#include <cstdint>

#include "platform/arranjos.h"
#include "tables/constantes.h"

namespace ARVORES {

using CONSTANTES::MAXINDIVIDUOS;

extern plataforma::Vetor<std::int32_t> ARVORECODIGO;  // tree numbers
extern double MAIORARVORE;                            // largest tree number
extern std::int32_t NARVORES;

// Creates the array with MAXINDIVIDUOS places (the run stops when it already exists).
void ARVOREALOCAR();
// Releases the array (tests).
void ARVORELIBERAR();
// Index of the first entry holding tree number `codigo`, or -1.
std::int32_t ARVOREID(std::int32_t codigo);
// Appends a tree number; above MAXINDIVIDUOS the capacity message ("Arvores") ends the run.
void ARVOREADICIONAR(std::int32_t codigo);

}  // namespace ARVORES
