// Module DADOS: sizing of the tables and shared work arrays, once per run, from the counts of the
// data (NFAMILIAS, NINDIVIDUOS, NBLOCOS, NPARCELAS, NFATORES4, NFATORES5, MAXMARCADORES) and the
// variance proportions of the parameter file.
#pragma once

#include <cstdint>

namespace DADOS {

// Sets every capacity (CONSTANTES), creates the seven entity tables, the genotype matrix, the
// cross-products, solutions, dense inverses and jackknife accumulators, the sparse system
// (FATORACAO::FATORACAOALOCAR) and the marker table, then empties the record, family and block
// tables. MODELO is the model code 1 to 15, or 101 to 104 from the multi-trait analyses. A size that
// cannot be held ends the run with a message (exit status 1), before anything is created: a capacity
// beyond 32 bits, or storage beyond the machine's physical memory (the message names the equations,
// the elements and the memory needed).
// Codes 1 to 5 and 101 to 104 get no dense inverses (A1, D1, AA1 stay empty), 101 to 104 no sparse
// system; ZZZ is created (as its diagonal) only in codes 8 and 9 with C2FATOR5 not zero.
// Every array it creates must not exist: a caller that used provisional tables (setting a capacity,
// calling the table's ...ALOCAR, then ...ID and ...ADICIONAR) releases them with ...LIBERAR first;
// otherwise the run stops (exit status 1).
void ALOCAR(int MODELO);

// Releases everything ALOCAR created in this component (not the sparse system), so that ALOCAR
// may run again in the same process (tests).
void LIBERAR();

// Extra equation levels of the model code: the families once more for dominance (codes 6 to 10 and
// 15, H2G - H2A not zero), the plots and factor-4 levels (codes 7, 10), the families for the third
// effect (codes 8, 9, C2FATOR5 not zero). A NaN or negative value counts as not zero.
std::int64_t NIVEISEXTRAS(int MODELO, std::int64_t familias, std::int64_t parcelas, std::int64_t fatores4);

// Element capacity of the sparse system from the blocks of the model: the square of the order for
// codes 1 to 6, 8 and 9 (dense marker block, or genetic blocks and blocks made dense by the relationship
// inverses and the fill-in); the square of the families for code 15 (the additive genomic matrix
// alone); for codes 7 and 10 the square of that dense part plus room for the plot and factor-4
// equations from their incidences (bounded by the records), never more than the square of the
// order. Uses the presence tests of NIVEISEXTRAS on the proportions of the parameter file.
std::int64_t CAPACIDADEELEMENTOS(int MODELO, std::int64_t familias, std::int64_t blocos, std::int64_t individuos,
                                 std::int64_t parcelas, std::int64_t fatores4);

}  // namespace DADOS
