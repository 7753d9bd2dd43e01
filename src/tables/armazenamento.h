// Shared module storage of the analyses: the genotype matrix and the eight stores that the readers,
// solvers and reports exchange data through. Scalars are 0 when the process starts (except
// INFINITO); arrays are created zero-filled by DADOS::ALOCAR (tables/dados.h) unless said otherwise.
// Arrays are 1-based and stored by columns.
#pragma once

#include <cstdint>
#include <string>

#include "platform/arranjos.h"

// The genotype matrix lives in namespace GENOTIPOS.
namespace GENOTIPOS {
// MARCADOR(i, m), single precision (MAXINDIVIDUOS, MAXMARCADORES): codes 1 to 5 the number read for
// record i and marker m; codes 6 to 10 and 15 the genotype 0, 1, 2 (or -1 missing) of family i.
extern plataforma::Matriz<float> MARCADOR;
}  // namespace GENOTIPOS

// Design cross-products, accumulated record by record by the equation assembly.
namespace PRODUTOSCRUZADOS {
extern plataforma::Vetor<float> XX;   // (MAXBLOCOS) records per block
extern plataforma::Matriz<float> ZZ;  // (MAXFAMILIAS, MAXFAMILIAS)
// Incidence of the third genetic effect: only its diagonal ZZZ(f, f, f) is ever used, so it is
// held as ZZZ(f), MAXFAMILIAS places; created only in codes 8 and 9 with C2FATOR5 not zero.
extern plataforma::Vetor<float> ZZZ;
extern plataforma::Vetor<float> WW;   // (MAXPARCELAS)
extern plataforma::Vetor<float> QQ;   // (MAXFATORES4)
extern plataforma::Matriz<float> XZ;  // (MAXBLOCOS, MAXFAMILIAS)
extern plataforma::Matriz<float> XW;  // (MAXBLOCOS, MAXPARCELAS)
extern plataforma::Matriz<float> XQ;  // (MAXBLOCOS, MAXFATORES4)
extern plataforma::Matriz<float> WZ;  // (MAXPARCELAS, MAXFAMILIAS)
extern plataforma::Matriz<float> WQ;  // (MAXPARCELAS, MAXFATORES4)
extern plataforma::Matriz<float> ZQ;  // (MAXFAMILIAS, MAXFATORES4)
extern plataforma::Vetor<float> Y;    // (MAXINDIVIDUOS) analysed value of each record
extern plataforma::Vetor<double> XY;  // (MAXBLOCOS)
extern plataforma::Vetor<double> ZY;  // (MAXFAMILIAS)
extern plataforma::Vetor<double> WY;  // (MAXPARCELAS)
extern plataforma::Vetor<double> QY;  // (MAXFATORES4)
}  // namespace PRODUTOSCRUZADOS

// Solution vectors of the last solved system, double precision.
namespace SOLUCOES {
extern plataforma::Vetor<double> A;     // (MAXFAMILIAS) markers or additive clone effects
extern plataforma::Vetor<double> B;     // (MAXBLOCOS) blocks
extern plataforma::Vetor<double> C;     // (MAXPARCELAS) plots
extern plataforma::Vetor<double> D;     // (MAXFAMILIAS) dominance
extern plataforma::Vetor<double> Q;     // (MAXFATORES4) factor-4 levels
extern plataforma::Vetor<double> P;     // (MAXFATORES5) third genetic effect
extern plataforma::Vetor<double> AAUX;  // (MAXFAMILIAS) work vector
}  // namespace SOLUCOES

// Dense inverse relationship matrices (MAXFAMILIAS, MAXFAMILIAS), double precision. Created only
// for the codes that read them (6 to 10 and 15); empty in codes 1 to 5 and 11 to 14.
namespace INVERSASRARIRADUS {
extern plataforma::Matriz<double> AA1;
extern plataforma::Matriz<double> A1;
extern plataforma::Matriz<double> D1;
// Natural logarithms of the determinants of the matrices whose inverses are A1 (G), D1 (D) and AA1
// (G o G in code 8, the AA matrix in code 9), taken once where each is inverted; the REML
// likelihood adds them for the effects it fits (0 until the matrix is built).
extern double LOGDETERMINANTEG;
extern double LOGDETERMINANTED;
extern double LOGDETERMINANTEAA;
}  // namespace INVERSASRARIRADUS

// Results of the last fit, left for the reports.
namespace COMPONENTESVARIANCIA {
extern double VARADITIVA;
extern double VARDOMINANCIA;
extern double VARPARCELA;
extern double VARFATOR4;
extern double VARFATOR5;
extern double VARRESIDUAL;
extern double MEDIAGERAL;
extern double DEVIANCE;
}  // namespace COMPONENTESVARIANCIA

// State of the REML iterations.
namespace ESTADOREML {
extern double LAMBDAADITIVO;
extern double LAMBDADOMINANCIA;
extern double LAMBDAPARCELA;
extern double LAMBDAFATOR4;
extern double LAMBDAFATOR5;
extern double TRACO;
extern double TRACOPARCELA;
extern double TRACOFATOR4;
extern double TRACOFATOR5;
extern bool USAMATRIZES;
extern bool USAMATRIZA1;
// Ratio of an effect whose proportion is 0: the single-precision 1.0E38 (9.999999680285692e+37).
extern double INFINITO;
}  // namespace ESTADOREML

// Per-family results of the solvers, double precision (MAXFAMILIAS); created by the solver of the
// run on its first call (RESULTADOSFAMILIAALOCAR).
namespace RESULTADOSFAMILIA {
extern plataforma::Vetor<double> FAMDIAGC22;
extern plataforma::Vetor<double> VARFAM;
extern plataforma::Vetor<double> H2FAM_I;
extern plataforma::Vetor<double> FAMAUX1;
extern plataforma::Vetor<double> FAMAUX2;
// Creates the five arrays with MAXFAMILIAS places (zero-filled) unless they exist already.
void RESULTADOSFAMILIAALOCAR();
}  // namespace RESULTADOSFAMILIA

// Cross-validation (jackknife) accumulators of codes 1 to 5.
namespace ACUMULADORESVALIDACAO {
extern std::int32_t NGRUPOS;
extern plataforma::Vetor<double> SOMAVALIDACAO;        // (MAXINDIVIDUOS)
extern plataforma::Vetor<double> SOMAMARCADORES;       // (MAXINDIVIDUOS), indexed by marker
extern plataforma::Vetor<double> SOMAVALORES;          // (MAXINDIVIDUOS)
extern plataforma::Vetor<double> VALOR_BMEDIO;         // (MAXINDIVIDUOS)
extern plataforma::Vetor<std::int32_t> NVALIDACOES;    // (MAXINDIVIDUOS)
extern plataforma::Vetor<double> VALOR_Y_CORRIG;       // (MAXINDIVIDUOS)
extern double SOMAMEDIAGERAL;
}  // namespace ACUMULADORESVALIDACAO

// Marker statistics of the clone models and of the marker quality control; created and released by
// the subsystems that use them.
namespace ESTATISTICASMARCADOR {
extern plataforma::Vetor<double> FREQUENCIA;           // (NMARCADORES)
extern plataforma::Vetor<double> HETEROZIGOSE;         // (NMARCADORES)
extern plataforma::Matriz<double> CENTRALIZACAO;       // (MAXFAMILIAS, NMARCADORES)
extern plataforma::Vetor<double> VALOR_1;              // (MAXMARCADORES)
extern plataforma::Vetor<double> VALOR_2;              // (MAXMARCADORES)
extern plataforma::Vetor<double> VALOR_3;              // (MAXMARCADORES)
extern plataforma::Vetor<double> MAF;                  // (MAXMARCADORES)
extern plataforma::Vetor<std::int32_t> MARCADOR_NOVO;  // (MAXMARCADORES)
extern plataforma::Vetor<std::string> MARCADOR_ID;     // (MAXMARCADORES) 255-character labels
extern double SOMAGDIAGONAL;
extern double SOMAGFORA;
}  // namespace ESTATISTICASMARCADOR
