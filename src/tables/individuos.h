// Module INDIVIDUOS: the record table. Slots 1..NINDIVIDUOS are the data records; the slots above
// serve the reports as pseudo-records of families while ranking (tables/ranking.h). The readers
// append records themselves: NINDIVIDUOS += 1, then INDIVIDUOCAPACIDADE() when it exceeds
// MAXINDIVIDUOS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/arranjos.h"
#include "tables/constantes.h"

namespace INDIVIDUOS {

using CONSTANTES::MAXINDIVIDUOS;

extern plataforma::Vetor<std::string> INDIVIDUOCODIGO;     // 15-character codes
extern plataforma::Vetor<std::int32_t> INDIVIDUOPROXIMO;   // ranking links
extern plataforma::Vetor<std::int32_t> INDIVIDUOBLOCO;     // index into BLOCOS
extern plataforma::Vetor<std::int32_t> INDIVIDUOFAMILIA;   // index into FAMILIAS
extern plataforma::Vetor<std::int32_t> INDIVIDUOGRUPO;     // cross-validation group
extern plataforma::Vetor<std::int32_t> INDIVIDUOARVORE;    // tree number as read
extern plataforma::Vetor<std::int32_t> INDIVIDUOPARCELA;   // index into PARCELAS
extern plataforma::Vetor<std::int32_t> INDIVIDUOFATOR4;    // index into FATORES4
extern plataforma::Vetor<double> INDIVIDUODIAMETRO;        // value of the analysed trait
extern plataforma::Vetor<double> INDIVIDUOVALOR;           // working value, ranking key
extern plataforma::Vetor<double> INDIVIDUODEV;             // residual
extern std::int32_t INICIOLISTA;                           // head of the ranking list (0: empty)
extern std::int32_t NINDIVIDUOS;

// Creates the arrays with MAXINDIVIDUOS places (the run stops when they already exist).
void INDIVIDUOALOCAR();
// Releases the arrays (tests).
void INDIVIDUOLIBERAR();
// Index of the first record whose code equals `codigo` (trailing blanks ignored), or -1.
std::int32_t INDIVIDUOID(std::string_view codigo);
// The capacity message of the record table ("Indivíduos", MAXINDIVIDUOS); ends the run.
[[noreturn]] void INDIVIDUOCAPACIDADE();

}  // namespace INDIVIDUOS
