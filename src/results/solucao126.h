// Clone-selection reports of the genomic clone models (codes 6, 7 and 10): variance components,
// ten correlations between phenotype, genetic values and heterozygosity, and the clones ranked by
// their genetic value with gains; code 6 adds inbreeding, effective size and differentiation.
// A clone's phenotype and levels are read from its own records (INDIVIDUOFAMILIA): f is the mean
// of their trait values, its factor-4 level and tree number those of its first record.
//
// The five reports of codes 6 to 10 share one scheme (SOLUCAO126::RELATORIO_CLONES) driven by a
// description of what each code prints (DESCRICAORELATORIO): the lines of its variance block,
// its header texts, the columns after "Heterozigose", its row layouts and the per-rank rows of
// code 6. A report of another code is one more description.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/arquivos.h"
#include "platform/arranjos.h"

namespace SOLUCAO126 {

// Pearson correlation of x(1..n) and y(1..n) from the one-pass sums (no guard: n below 2 or a
// constant list gives a value that is not finite).
double CORRELAC(std::int32_t& n, const plataforma::Vetor<double>& x, const plataforma::Vetor<double>& y);

// Quantities of the variance block.
enum class GRANDEZA {
  VA,         // VARADITIVA
  VD,         // VARDOMINANCIA
  VPARCELA,   // VARPARCELA
  VFATOR4,    // VARFATOR4
  VFATOR5,    // VARFATOR5
  VE,         // VARRESIDUAL
  VF,         // total variance
  H2A,        // VARADITIVA / Vf
  H2G,        // (VARADITIVA + VARDOMINANCIA) / Vf with its standard error
  C2D,        // VARDOMINANCIA / Vf
  C2PARCELA,  // VARPARCELA / Vf
  C2FATOR4,   // VARFATOR4 / Vf
  C2FATOR5,   // VARFATOR5 / Vf
  R,          // (((VA + VD) + VPARCELA) + VFATOR4) / Vf
  RGLOC,      // h2g / (VFATOR5 / Vf + h2g)
  MEDIA       // MEDIAGERAL
};

struct LINHAVARIANCIA {
  const char* ROTULO;
  GRANDEZA VALOR;
};

// Values of a clone row after "Heterozigose".
enum class COLUNA {
  ENDOGAMIA,  // F(k) of the clone at rank k (code 6)
  PEDFAM,     // Q(q), q the factor-4 level of the clone's first record
  GT,         // Q(q) + g
  GTT,        // (Q(q) + g) + T, T the factor-4 correction of the clone's records
  TERCEIRO,   // P(j), the third genetic effect
  TOTAL       // P(j) + g
};

// Summary values of code 6 printed at the end of some rows.
enum class RESUMO { FMEDIO, NEANTERIOR, R, NE, F, FST };

// A row of a given rank with its own layout, followed by summary values or a text.
struct LINHAPOSTO {
  std::int32_t POSTO;
  const char* FORMATO;
  std::vector<RESUMO> VALORES;
  const char* TEXTO;  // nullptr: none
};

// What a code prints.
struct DESCRICAORELATORIO {
  bool VFCOMFATOR5;                       // the total variance carries VARFATOR5 (last)
  std::vector<LINHAVARIANCIA> LINHASREML;  // variance block with REML estimation
  const char* CABECALHO[4];                // the four texts of the table header
  bool ENDOGAMIA;                         // code-6 statistics before the table
  bool LOCAL;                             // tree number of the clone's first record after its code
  std::vector<COLUNA> COLUNAS;            // values after "Heterozigose"
  const char* FORMATOLINHA;               // layout of every row not listed below
  std::vector<LINHAPOSTO> LINHASPOSTO;    // rows of their own layout by rank
};

// The scheme: appends the report described by `descricao` to the result file and closes it.
// Stops the run (status 1) when the clones do not fit after the records in the record table.
void RELATORIO_CLONES(plataforma::Saida& UNIDADERES, const DESCRICAORELATORIO& descricao);

// Report of code 6.
void RESOLVER126(plataforma::Saida& UNIDADERES);

}  // namespace SOLUCAO126

namespace SOLUCAO127 {
// Report of code 7: plot ("Vbloc") and factor-4 ("Vpedfam") lines, columns pedfam, gt and gtt.
void RESOLVER127(plataforma::Saida& UNIDADERES);
}  // namespace SOLUCAO127

namespace SOLUCAO130 {
// Report of code 10: as code 7 with "Vperm", "c2perm", the line "r" and no column gtt.
void RESOLVER130(plataforma::Saida& UNIDADERES);
}  // namespace SOLUCAO130
