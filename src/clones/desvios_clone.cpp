// Residuals, REML log-likelihood and deviance of the genomic clone models, on the factor that the
// solution pass of the iteration left in the working copy.
#include <cmath>
#include <cstdint>

#include "clones/solucao_g_126.h"
#include "sparse/fatoracao.h"
#include "tables/armazenamento.h"
#include "tables/individuos.h"

namespace SOLUCAO_126 {

namespace {
// Single-precision 1.0E34: the deviance of a fit whose residual variance is not positive.
constexpr double DEVIANCE_INVALIDA = 1.0e34f;
}  // namespace

// Leaves in INDIVIDUOVALOR the residual of every record with all present effects removed (additive,
// block, dominance, plot, factor 4, third effect, in that order, each from the double-precision
// observation), the deviation sum y'e, the determinant of the coefficient matrix with its logarithm,
// the log-likelihood -L/2 and DEVIANCE = L, where
// L = y'e / s2e + ln|C| + sum over random effects with positive variance of (q ln s2 + ln|K|)
//     + (N - r) ln s2e,
// K the covariance matrix of the effect's levels (G, D, G o G or AA; the identity, ln|K| = 0, for
// plots and factor-4 levels). L is -2 log L_R less the constant (N - r_X) ln 2 pi, so runs on the same
// records that fit different effects compare.
//
// y'e is summed as e'e plus the penalty u'(lambda K^-1)u of every random effect of the equations:
// the same value at their solution (X'e = 0, and the equations of each random effect give
// u'Z'e = u'(lambda K^-1)u), but free of the trait's mean. A sum of y times e takes in the block
// solutions, of the size of the mean, times what X'e holds: the rounding of the solve and the
// single-precision rounding of the observations in the right-hand sides, so that it moves with the
// square of the mean. A solution slightly off moves e'e plus the penalties only by its error squared.
void DESVIOS_VEROSSIMILHANCA(const ESQUEMAEQUACOES& e, double COEFZ, double& DETERMINANTE,
                             double& LOGDETERMINANTE, double& LOGL, double& SOMADESVIOS) {
  using namespace INDIVIDUOS;
  using namespace SOLUCOES;
  using namespace COMPONENTESVARIANCIA;
  using namespace ESTADOREML;

  SOMADESVIOS = 0.0;
  const std::int32_t n = NINDIVIDUOS;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t f = INDIVIDUOFAMILIA(i);
    const std::int32_t b = INDIVIDUOBLOCO(i);
    INDIVIDUOVALOR(i) = INDIVIDUODIAMETRO(i);
    if (f >= 1) INDIVIDUOVALOR(i) = INDIVIDUOVALOR(i) - A(f) * COEFZ;
    if (b >= 1) INDIVIDUOVALOR(i) = INDIVIDUOVALOR(i) - B(b);
    if (f >= 1 && e.DOMINANCIA) INDIVIDUOVALOR(i) = INDIVIDUOVALOR(i) - D(f) * COEFZ;
    if (e.PARCELA) {
      const std::int32_t p = INDIVIDUOPARCELA(i);
      if (p >= 1) INDIVIDUOVALOR(i) = INDIVIDUOVALOR(i) - C(p);
    }
    if (e.FATOR4) {
      const std::int32_t q = INDIVIDUOFATOR4(i);
      if (q >= 1) INDIVIDUOVALOR(i) = INDIVIDUOVALOR(i) - Q(q);
    }
    if (f >= 1 && e.FATOR5) INDIVIDUOVALOR(i) = INDIVIDUOVALOR(i) - P(f) * COEFZ;
    SOMADESVIOS = SOMADESVIOS + INDIVIDUOVALOR(i) * INDIVIDUOVALOR(i);
  }
  SOMADESVIOS = SOMADESVIOS + FORMA_INVERSA(e.NF, INVERSASRARIRADUS::A1, LAMBDAADITIVO, A);
  if (e.DOMINANCIA) SOMADESVIOS = SOMADESVIOS + FORMA_INVERSA(e.NF, INVERSASRARIRADUS::D1, LAMBDADOMINANCIA, D);
  if (e.FATOR5) SOMADESVIOS = SOMADESVIOS + FORMA_INVERSA(e.NF, INVERSASRARIRADUS::AA1, LAMBDAFATOR5, P);
  // Plots and factor-4 levels are independent (K the identity): their penalty is lambda u'u.
  const auto quadrados = [](const plataforma::Vetor<double>& u, int n) {
    double soma = 0.0;
    for (int k = 1; k <= n; ++k) soma = soma + u(k) * u(k);
    return soma;
  };
  if (e.PARCELA) SOMADESVIOS = SOMADESVIOS + LAMBDAPARCELA * quadrados(C, e.NP);
  if (e.FATOR4) SOMADESVIOS = SOMADESVIOS + LAMBDAFATOR4 * quadrados(Q, e.NQ);

  DETERMINANTE = 0.0;
  LOGDETERMINANTE = 0.0;
  FATORACAO::DETERMINANTE(DETERMINANTE, LOGDETERMINANTE);

  std::int32_t r = e.NB;
  double L = SOMADESVIOS / VARRESIDUAL;
  L = L + LOGDETERMINANTE;
  if (VARADITIVA > 0.0) {
    L = L + static_cast<double>(e.NF) * std::log(VARADITIVA);
    L = L + INVERSASRARIRADUS::LOGDETERMINANTEG;
    r += e.NF;
  }
  if (e.DOMINANCIA && VARDOMINANCIA > 0.0) {
    L = L + static_cast<double>(e.NF) * std::log(VARDOMINANCIA);
    L = L + INVERSASRARIRADUS::LOGDETERMINANTED;
    r += e.NF;
  }
  if (e.PARCELA && VARPARCELA > 0.0) {
    L = L + static_cast<double>(e.NP) * std::log(VARPARCELA);
    r += e.NP;
  }
  if (e.FATOR4 && VARFATOR4 > 0.0) {
    L = L + static_cast<double>(e.NQ) * std::log(VARFATOR4);
    r += e.NQ;
  }
  if (e.FATOR5 && VARFATOR5 > 0.0) {
    L = L + static_cast<double>(e.NF) * std::log(VARFATOR5);
    L = L + INVERSASRARIRADUS::LOGDETERMINANTEAA;
    r += e.NF;
  }
  if (VARRESIDUAL > 0.0) {
    L = L + static_cast<double>(n - r) * std::log(VARRESIDUAL);
  } else {
    L = DEVIANCE_INVALIDA;
  }
  LOGL = -(L * 0.5);
  DEVIANCE = -(LOGL * 2.0);
}

// Likelihood of the clone model on the layout fixed by the assembly.
void CALCULADESVIOS_126(int /*MODELO*/, double COEFZ, double& DETERMINANTE, double& LOGDETERMINANTE,
                        double& LOGL, double& SOMADESVIOS) {
  DESVIOS_VEROSSIMILHANCA(ESQUEMA, COEFZ, DETERMINANTE, LOGDETERMINANTE, LOGL, SOMADESVIOS);
}

}  // namespace SOLUCAO_126
