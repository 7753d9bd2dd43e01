// Genomic clone models with a third genetic effect: code 8 (module SOLUCAO_128, the third effect's
// covariance is the element-wise square of the additive genomic matrix) and code 9 (module
// SOLUCAO_129, the covariance read from the AA matrix file). Blocks fixed; additive clone effects
// with A1, dominance clone effects with D1 when H2G differs from H2A, the third effect with AA1
// when C2FATOR5 is not 0; no plots or factor-4 levels. EM-REML with over-relaxation of the
// proportions H2A, H2G and C2FATOR5, then the ".Efe" and ".Dev" files.
//
// The equations, refresh, solve pass, likelihood and files are the generic routines of the clone
// model (clones/solucao_g_126.h) run on a layout of each module's own, fixed once at assembly; the
// iteration is the one of codes 6, 7 and 10 (clones/iteracao_clone.h) with the residual share
// 1 - H2G - C2FATOR5.
// The solve pass ends with the third effect's trace and variance (TRACOFATOR5, VARFATOR5).
#pragma once

#include <cstdint>
#include <string>

#include "clones/solucao_g_126.h"
#include "platform/arquivos.h"

namespace SOLUCAO_128 {

// The layout of the run, set by MATRIZMONTAR_128.
extern SOLUCAO_126::ESQUEMAEQUACOES ESQUEMA;

// Iterations made by the last call of PROBLEMASOLUCAO_128 (all of them, across the prompts).
extern std::int32_t ITERACOESREALIZADAS;

// Fixes the layout on the current proportions (NEQUACOES = NB + NF, + NF with dominance, + NF with
// the third effect), accumulates the cross-products and assembles the equations into A once.
void MATRIZMONTAR_128(int MODELO, double COEFZ);

// Working copy := A plus LAMBDAADITIVO A1, LAMBDADOMINANCIA D1, LAMBDAFATOR5 AA1 on the genetic
// blocks of the assembled layout.
void MATRIZREMONTAR_128(int MODELO);

// Factors the working copy, solves, leaves B, A, D, P, VARRESIDUAL, VARADITIVA, VARDOMINANCIA,
// VARFATOR5, FAMDIAGC22, TRACO and TRACOFATOR5; the factor stays in the working copy.
void SISTEMASOLUCAO_128(int MODELO);

// Residuals into INDIVIDUOVALOR, the determinant of the factored system, the REML log-likelihood
// and DEVIANCE (= -2 LOGL), with the deviation sum y'e.
void CALCULADESVIOS_128(int MODELO, double COEFZ, double& DET, double& LOGDET, double& LOGL, double& DESVIOS);

// The code-8 run: FAMDIAGC22, A1 with AA1 = (G o G)^-1, D1 when dominance is in the model, the
// equations, the iteration, the general mean and the files. UNIDADERES is not written.
void PROBLEMASOLUCAO_128(double& COEFZ, double& COEFFAMILIA, const std::string& ARQNOME, int MODELO,
                         plataforma::Saida& UNIDADERES);

}  // namespace SOLUCAO_128

namespace SOLUCAO_129 {

extern SOLUCAO_126::ESQUEMAEQUACOES ESQUEMA;
extern std::int32_t ITERACOESREALIZADAS;

// The same steps as those of SOLUCAO_128, on this module's layout.
void MATRIZMONTAR_129(int MODELO, double COEFZ);
void MATRIZREMONTAR_129(int MODELO);
void SISTEMASOLUCAO_129(int MODELO);
void CALCULADESVIOS_129(int MODELO, double COEFZ, double& DET, double& LOGDET, double& LOGL, double& DESVIOS);

// The code-9 run: FAMDIAGC22, VARFAM, H2FAM_I, A1, D1 when dominance is in the model, AA1 :=
// inverse of the AA matrix read into it beforehand, the equations, the iteration, the general
// mean, the files and the within-clone variance and heritability-like ratio of every clone.
// UNIDADERES is not written.
void PROBLEMASOLUCAO_129(double& COEFZ, double& COEFFAMILIA, const std::string& ARQNOME, int MODELO,
                         plataforma::Saida& UNIDADERES);

}  // namespace SOLUCAO_129
