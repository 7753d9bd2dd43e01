// Module SOLUCAO, marker-regression part (codes 1 to 5): the mixed-model equations
// y = X b + Z a + e with one block level and the markers as random (codes 1 to 4) or fixed (code 5)
// effects, their assembly into the sparse system, the per-iteration refresh with the shrinkage, and
// the EM-REML iteration of the additive proportion H2A. The structure routines of the same module
// (ELEMENTOINCLUIR, MATRIZCOPIAR, ...) live in sparse/solucao_estrutura.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/arranjos.h"

namespace SOLUCAO {

// Records of the fit that MATRIZMONTAR assembled last: REGISTROAJUSTE(k) is 1 when record k enters
// the sums (and the residual sum of squares of SISTEMASOLUCAO), 0 otherwise. Sized MAXINDIVIDUOS.
extern plataforma::Vetor<std::int32_t> REGISTROAJUSTE;

// When true, a single-marker fit (K >= 1) takes only the records that a validation group run has
// predicted (NVALIDACOES(k) > 0): the association tests of code 3 after a cross-validated run.
extern bool SOMENTEVALIDADOS;

// Iterations made by the last call of PROBLEMASOLUCAO (every pass, across continuation prompts).
extern std::int32_t ITERACOESAJUSTE;

// Notices of the single-marker fits (K >= 1) whose REML iteration did not converge, in fit order.
// They reach the console and the error file at once; the association table, written row by row
// while the fits run, writes them to the result file after its last row and empties the list.
extern std::vector<std::string> AVISOSMARCADORES;

// Assembles the equations of one fit: group 0 takes every record, group g >= 1 leaves out the
// records of validation group g; K < 1 builds the full model, K >= 1 marker K alone on all records.
// Sets NEQUACOES, fills XX, XY, XZ, ZZ, ZY, Y and the assembled copy A. COEFZ enters nothing.
void MATRIZMONTAR(std::int32_t grupo, double COEFZ, std::int32_t K);

// Y := A, then LAMBDAADITIVO added to every marker diagonal (code 1).
void MATRIZREMONTAR();

// Y := A, then each marker's own LAMBDAMARCADOR added to its diagonal (codes 2 to 4); for K >= 1
// only LAMBDAMARCADOR(K), on the single marker equation.
void MATRIZREMONTAR122(std::int32_t K);

// One fit of the marker model (assembly once, then the iteration); leaves B, A, VARADITIVA,
// VARRESIDUAL, MEDIAGERAL, H2A, FAMDIAGC22 and the residuals INDIVIDUOVALOR / INDIVIDUODEV.
void PROBLEMASOLUCAO(std::int32_t grupo, double COEFZ, double COEFFAMILIA, int MODELO, std::int32_t K);

// One pass on the refreshed working copy: factorization, solution into B and A, the residual
// variance, the diagonal of the inverse for the marker equations (FAMDIAGC22, TRACO) and the EM
// update of the marker variance.
void SISTEMASOLUCAO();

// Code 5, on the equations just factored (no shrinkage: Y held A): stops the run (status 1, console
// and error file) when they are singular, naming the cause: more marker effects than the records of
// the fit allow, or the markers whose columns are identical, constant or dependent on others; with
// REML also when they leave the residual no degree of freedom. The message suggests code 1.
void VERIFICARPOSTOFIXOS();

}  // namespace SOLUCAO
