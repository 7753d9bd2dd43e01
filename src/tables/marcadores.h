// Module MARCADORES: the marker table (code, shrinkage value, count of missing genotypes).
// Its count is the parameter NMARCADORES (record 5 of the parameter file), which the marker-list
// reader recounts by appending; its capacity is MAXMARCADORES.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/arranjos.h"
#include "tables/constantes.h"
#include "tables/parametros.h"

namespace MARCADORES {

using CONSTANTES::MAXMARCADORES;
using PARAMETROS::NMARCADORES;

extern plataforma::Vetor<std::string> MARCADORCODIGO;  // 15-character codes
extern plataforma::Vetor<float> LAMBDAMARCADOR;        // per-marker shrinkage value
extern plataforma::Vetor<float> MARCADOR_NA;           // missing genotypes of the marker

// Creates the arrays with MAXMARCADORES places (the run stops when they already exist).
void MARCADORALOCAR();
// Releases the arrays (provisional tables, tests).
void MARCADORLIBERAR();
// Index of the first marker whose code equals `codigo` (trailing blanks ignored), or -1.
std::int32_t MARCADORID(std::string_view codigo);
// Appends a marker at NMARCADORES + 1; above MAXMARCADORES the capacity message ends the run.
void MARCADORADICIONAR(std::string_view codigo);

}  // namespace MARCADORES
