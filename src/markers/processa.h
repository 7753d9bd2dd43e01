// Group run and single-marker association tests of codes 1 to 5.
#pragma once

#include <cstdint>
#include <string>

#include "platform/arquivos.h"

// One group run: the fit of the code on the records outside `grupo` (0: all records), then the
// group's section of the result file. A code outside 1 to 5 does nothing. When the fit's H2A becomes
// NaN the fit stops the run (status 1) before the section is written.
void PROCESSA(std::int32_t grupo, int MODELO, double COEFFAMILIA, double COEFZ, plataforma::Saida& UNIDADERES,
              const std::string& ARQNOME, const std::string& ARQRESNOME);

// Codes 3 and 4: one fit of every marker alone (with its own shrinkage value) and its regression F
// test, one table row per marker, then the notices of the fits whose REML did not converge. Code 3
// tests VALOR_Y_CORRIG (replacing the analysed values), code 4 the observed values.
void PROCESSA_G03(int MODELO, double COEFFAMILIA, double COEFZ, plataforma::Saida& UNIDADERES,
                  const std::string& ARQNOME);
