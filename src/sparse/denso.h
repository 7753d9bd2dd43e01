// Dense LDL' kernel of the factorization's trailing block.
#pragma once

#include <cstdint>

namespace FATORACAO::interno {

// Callback giving the reciprocal pivot of block column j (it reads the updated diagonal, writes the
// warnings and the reciprocal into Y, and may stop the run).
using PivoDenso = double (*)(void* contexto, std::int64_t j);

// Factors the m x m block A (packed by columns: the m - 1 - j entries below the diagonal of column
// j follow those of column j - 1; the diagonal in diag[0..m-1]) in place, right-looking by panels: column j ends holding 0 - f for every row i > j, with
// f = r * a(i, j) and r the reciprocal pivot; diag[i] loses f * a for every earlier column, and
// a(i, k) loses f(k) * a(i, j) for k > j, each coefficient in the order of the columns.
void fatorar_denso(double* A, std::int64_t m, double* diag, PivoDenso pivo, void* contexto);

}  // namespace FATORACAO::interno
