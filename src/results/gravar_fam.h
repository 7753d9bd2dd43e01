// Family file of the clone models (codes 6 to 10 and 15): the genetic value of every clone, then
// the clones ranked by their additive effect with accuracy, confidence limits and phenotypic mean.
// The value list at the top of the file is what the multi-trait analyses (codes 11 to 14) read.
#pragma once

#include <string>

// Writes root + "_V" + trait number (six digits) + ".Fam" from the solutions, FAMDIAGC22 and the
// variance components that the solver of the run left and the diagonal of the additive genomic
// matrix (from the genotypes), and closes it. Ranks the clones through
// FAMILIAS::FAMILIAPROXIMO with a head of its own; the record-table ranking list is not touched.
void GRAVAR_FAM(double& COEFZ, double& COEFFAMILIA, const std::string& ARQNOME);
