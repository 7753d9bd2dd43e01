// Module CONVERGENCIAREML: the notice of a REML iteration (codes 1 to 10) that ended without meeting
// its tolerance, after a declined continuation prompt or with a tolerance no change can meet.
#pragma once

#include <cstdint>
#include <string>

namespace CONVERGENCIAREML {

// The notice: "REML não convergiu", the fit named by `ajuste` when it is not empty (" no ajuste do
// marcador M01"), then the iterations made, the last change and the tolerance in "e10.4".
std::string TEXTONAOCONVERGIU(std::int32_t iteracoes, double medida, double tolerancia,
                              const std::string& ajuste = "");

// Writes the notice as one line to the console, the error file and, unless `no_resultado` is false,
// the result file (each when open), and returns it. The run goes on: the report that follows holds
// the values of the last iteration.
std::string AVISARNAOCONVERGIU(std::int32_t iteracoes, double medida, double tolerancia, const std::string& ajuste = "",
                               bool no_resultado = true);

}  // namespace CONVERGENCIAREML
