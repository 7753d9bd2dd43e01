// Module EXECUCAO: the run context of the main program (result file, output names, coefficients of
// the solvers, selection method of code 11, the one clock reading of the run) and the date and time
// lines of the result file. The error file UNIDADEERR lives in CONSTANTES.
#pragma once

#include <cstdint>
#include <string>

#include "platform/arquivos.h"
#include "tables/constantes.h"

namespace EXECUCAO {

using CONSTANTES::UNIDADEERR;

// The result file; UNIDADERES points at ARQUIVORES, which the main program creates.
extern plataforma::Saida ARQUIVORES;
extern plataforma::Saida* UNIDADERES;
extern std::string ARQERRNOME;  // error-file name (full length)
extern std::string ARQRESNOME;  // result-file name (full length)
extern double COEFZ;            // 1.0
extern double COEFFAMILIA;      // 1.0
extern char OPCAOSELECAO;       // selection method letter of code 11
extern std::int32_t DATAHORA[6];  // year, month, day, hour, minute, second (local time)

// Reads the local date and time once into DATAHORA.
void LER_RELOGIO();

// Writes the two lines "Data : dd/mm/yyyy" and "Hora : hh:mm:ss" of DATAHORA to `saida`.
void ESCREVER_DATA_HORA(plataforma::Saida& saida);

}  // namespace EXECUCAO
