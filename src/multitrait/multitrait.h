// Multi-trait analyses of the genetic values left by the clone models in the family files
// (models 11 to 14). Each report collects the values of traits 1 to 99 from the family files under
// the data file's root, appends its sections to the result file and closes it before returning.
//   SOLUCAO101: selection indices, mean rank and gains (asks the console per trait for "A" and "R")
//   SOLUCAO102: genetic covariance and correlation matrices
//   SOLUCAO103: principal components, component-score file "_Disp.CSV"; value table and "_Cor.Txt"
//               when no family file exists
//   SOLUCAO104: genetic distances and Tocher clustering; a distance matrix from the data file when
//               no family file exists
#pragma once

#include <string>

#include "platform/arquivos.h"
#include "platform/arranjos.h"

namespace SOLUCAO101 {
void RESOLVER101(plataforma::Saida& UNIDADERES, const std::string& ARQNOME);
}

namespace SOLUCAO102 {
void RESOLVER102(plataforma::Saida& UNIDADERES, const std::string& ARQNOME);
}

namespace SOLUCAO103 {
void RESOLVER103(plataforma::Saida& UNIDADERES, const std::string& ARQNOME);
}

namespace SOLUCAO104 {
void RESOLVER104(plataforma::Saida& UNIDADERES, const std::string& ARQNOME);
// Tocher clustering of genotypes 1..NFAMILIAS from the distances in DISTANCIA (MAXFAMILIAS square,
// at least 2 * NFAMILIAS rows: the group sums are kept in rows NFAMILIAS + 1 onward); appends the
// group listing to UNIDADERES. The genotype block of DISTANCIA is left as it was.
void ANALISEAGRUPAMENTO(plataforma::Saida& UNIDADERES, plataforma::Matriz<double>& DISTANCIA);
}
