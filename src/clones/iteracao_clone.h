// The EM-REML iteration of the genomic clone model, one implementation for every code: codes 6, 7
// and 10 (PROBLEMASOLUCAO_126) and codes 8 and 9 (PROBLEMASOLUCAO_128, PROBLEMASOLUCAO_129) run it
// with their module's steps, their layout and iteration counter, and the residual share of their
// code. Also the guards before the iteration and the per-clone statistics after it.
// Internal to the clones component.
#pragma once

#include <cstdint>
#include <string>

#include "clones/solucao_g_126.h"
#include "platform/arranjos.h"

namespace SOLUCAO_126 {

// The steps of one module, the layout its files are written on and the counter of its iterations.
struct ROTINAS {
  void (*MONTAR)(int, double);
  void (*REMONTAR)(int);
  void (*SISTEMA)(int);
  void (*DESVIOS)(int, double, double&, double&, double&, double&);
  const ESQUEMAEQUACOES* ESQUEMA;
  std::int32_t* ITERACOES;
};

// The residual share S of the variance ratios and the ratios it sets besides LAMBDAADITIVO and
// LAMBDADOMINANCIA: S = 1 - H2G (GENETICA); S = 1 - H2G - C2PARCELA - C2FATOR4 with LAMBDAPARCELA
// and LAMBDAFATOR4 (PARCELAS); S = 1 - H2G - C2FATOR5 with LAMBDAFATOR5 (FATOR5).
enum class PARTERESIDUAL { GENETICA, PARCELAS, FATOR5 };

// Stops unless there is a genotyped clone and a residual degree of freedom (the solve pass divides
// by both).
void verificar_dados();

// Creates a per-clone result array of MAXFAMILIAS places unless it exists already.
void criar_por_clone(plataforma::Vetor<double>& v);

// The continuation prompt after `total` iterations: true when the answer begins with "s" or "S";
// end of input counts as "n".
bool continuar(std::int32_t total);

// Zeroes the variance components, assembles the equations, iterates to convergence or to a declined
// prompt (then with the notice that REML did not converge), then leaves MEDIAGERAL and writes the
// ".Efe" and ".Dev" files. Returns the total variance V of the last iteration. With REML, records
// that leave no residual variation, a residual variance that reaches 0, or a proportion that
// becomes NaN stop the run (status 1) with a message naming the cause.
double iterar_reml(const ROTINAS& r, PARTERESIDUAL parte, double COEFZ, double COEFFAMILIA,
                   const std::string& ARQNOME, int MODELO);

// Within-clone variance VARFAM of the residuals left in INDIVIDUOVALOR and the heritability-like
// ratio H2FAM_I of every clone (V for a clone with fewer than two records).
void estatisticas_por_clone(double V, double COEFFAMILIA);

}  // namespace SOLUCAO_126
