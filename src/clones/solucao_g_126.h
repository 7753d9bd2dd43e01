// Genomic clone model of codes 6, 7 and 10 (and the genomic-matrix step of code 15): the
// mixed-model equations of blocks, additive and dominance clone effects, plots and factor-4
// levels; the EM-REML iteration with over-relaxation (clones/iteracao_clone.h, shared with codes 8
// and 9); traces of the inverse by unit-vector solves; the REML log-likelihood and deviance; the
// effect (".Efe") and deviance (".Dev") files.
//
// The equation layout (ESQUEMAEQUACOES) is decided once, when the equations are assembled, and
// kept with its offsets for the refresh, the solve, the likelihood and the effect file of the run.
// The generic routines below (MONTAR_EQUACOES, REMONTAR_EQUACOES, RESOLVER_EQUACOES,
// DESVIOS_VEROSSIMILHANCA, GRAVAR_EFEITOS, GRAVAR_DESVIOS) also carry the third genetic effect
// of codes 8 and 9, so the third-effect models reuse them with a layout of their own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/arranjos.h"

namespace SOLUCAO_126 {

// Rows of the mixed-model equations: the block equations first, then each present random effect
// right after the previous present one (additive, dominance, third effect, plots, factor-4).
// INICIO* is the row before the first row of the effect (its offset).
struct ESQUEMAEQUACOES {
  int MODELO = 0;
  int NB = 0, NF = 0, NP = 0, NQ = 0;
  bool DOMINANCIA = false;
  bool FATOR5 = false;
  bool PARCELA = false;
  bool FATOR4 = false;
  int INICIOADITIVO = 0;
  int INICIODOMINANCIA = 0;
  int INICIOFATOR5 = 0;
  int INICIOPARCELA = 0;
  int INICIOFATOR4 = 0;
  int NEQUACOES = 0;
};

// The layout of the run, set by the assembly.
extern ESQUEMAEQUACOES ESQUEMA;

// Iterations made by the last call of PROBLEMASOLUCAO_126 (all of them, across the prompts).
extern std::int32_t ITERACOESREALIZADAS;

// A proportion or a difference of proportions counts as present when it is not 0 (NaN counts).
inline bool DIFERE_DE_ZERO(double x) { return !(x == 0.0); }

// Layout from the model code, the counts and the current proportions (dominance when H2G - H2A is
// not 0; plots and factor-4 levels for codes 7 and 10; the third effect for codes 8 and 9).
ESQUEMAEQUACOES DEFINIR_ESQUEMA(int MODELO);

// Generic steps over a layout (also used by the third-effect models).
void MONTAR_EQUACOES(const ESQUEMAEQUACOES& esquema, double COEFZ);
void REMONTAR_EQUACOES(const ESQUEMAEQUACOES& esquema);
void RESOLVER_EQUACOES(const ESQUEMAEQUACOES& esquema);
void DESVIOS_VEROSSIMILHANCA(const ESQUEMAEQUACOES& esquema, double COEFZ, double& DETERMINANTE,
                             double& LOGDETERMINANTE, double& LOGL, double& SOMADESVIOS);
void GRAVAR_EFEITOS(const ESQUEMAEQUACOES& esquema, const std::string& NOMEARQUIVO);
void GRAVAR_DESVIOS(const ESQUEMAEQUACOES& esquema, double COEFZ, const std::string& NOMEARQUIVO);

// Adds lambda times a dense inverse relationship matrix (leading NF x NF block) to the NF rows of
// the working copy that follow `inicio`, both triangles.
void ADICIONAR_INVERSA_Y(int inicio, int NF, const plataforma::Matriz<double>& K, double LAMBDA);

// u'(LAMBDA K)u over the leading NF block, K's entries as ADICIONAR_INVERSA_Y adds them: the
// penalty of a random effect in the equations' quadratic form.
double FORMA_INVERSA(int NF, const plataforma::Matriz<double>& K, double LAMBDA, const plataforma::Vetor<double>& u);

// Trace of K times the block of the inverse coefficient matrix after `inicio`, by one unit-vector
// solve per level; with `diagonal`, FAMDIAGC22 takes the diagonal of that block.
double TRACO_BLOCO(int inicio, int NF, const plataforma::Matriz<double>* K, bool diagonal);

// The routines of the clone model.
void MATRIZMONTAR_126(int MODELO, double COEFZ);
void MATRIZREMONTAR_126(int MODELO);
void SISTEMASOLUCAO_126(int MODELO);
void PARCELA_TRACO();
void FATOR4_TRACO();
void FATOR5_TRACO();
void CALCULADESVIOS_126(int MODELO, double COEFZ, double& DETERMINANTE, double& LOGDETERMINANTE,
                        double& LOGL, double& SOMADESVIOS);
void PROBLEMASOLUCAO_126(double& COEFZ, double& COEFFAMILIA, const std::string& ARQNOME, int MODELO);

}  // namespace SOLUCAO_126
