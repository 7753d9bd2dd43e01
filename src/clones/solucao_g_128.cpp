// Drivers of the clone models with a third genetic effect (codes 8 and 9): the relationship
// inverses, then the iteration of the clone model (clones/iteracao_clone.h) on a layout of each
// module's own, with the residual share 1 - H2G - C2FATOR5; code 9 also the within-clone
// statistics of every clone.
#include "clones/solucao_g_128.h"

#include <cstdint>
#include <string>

#include "clones/iteracao_clone.h"
#include "genomic/solucao_126.h"
#include "tables/armazenamento.h"
#include "tables/parametros.h"

namespace {

using SOLUCAO_126::ESQUEMAEQUACOES;

// Solve pass on a layout; without a dominance block TRACO ends at 0 as the dominance step leaves it.
void resolver(const ESQUEMAEQUACOES& esquema) {
  SOLUCAO_126::RESOLVER_EQUACOES(esquema);
  if (ESTADOREML::USAMATRIZES && !esquema.DOMINANCIA) ESTADOREML::TRACO = 0.0;
}

}  // namespace

namespace SOLUCAO_128 {

SOLUCAO_126::ESQUEMAEQUACOES ESQUEMA;
std::int32_t ITERACOESREALIZADAS = 0;

// Layout fixed on the proportions as they stand, cross-products and A assembled once.
void MATRIZMONTAR_128(int MODELO, double COEFZ) {
  ESQUEMA = SOLUCAO_126::DEFINIR_ESQUEMA(MODELO);
  SOLUCAO_126::MONTAR_EQUACOES(ESQUEMA, COEFZ);
}

// Y := A plus the ratios times A1, D1, AA1 on the blocks of the assembled layout.
void MATRIZREMONTAR_128(int /*MODELO*/) { SOLUCAO_126::REMONTAR_EQUACOES(ESQUEMA); }

// One factorization, the solutions and the EM updates, the third effect's trace last.
void SISTEMASOLUCAO_128(int /*MODELO*/) { resolver(ESQUEMA); }

// Residuals, determinant, log-likelihood and DEVIANCE on the factor of the iteration.
void CALCULADESVIOS_128(int /*MODELO*/, double COEFZ, double& DET, double& LOGDET, double& LOGL, double& DESVIOS) {
  SOLUCAO_126::DESVIOS_VEROSSIMILHANCA(ESQUEMA, COEFZ, DET, LOGDET, LOGL, DESVIOS);
}

// The code-8 run (see the header); the main program passes COEFZ = COEFFAMILIA = 1 and MODELO 8.
void PROBLEMASOLUCAO_128(double& COEFZ, double& COEFFAMILIA, const std::string& ARQNOME, int MODELO,
                         plataforma::Saida& /*UNIDADERES*/) {
  ITERACOESREALIZADAS = 0;
  SOLUCAO_126::criar_por_clone(RESULTADOSFAMILIA::FAMDIAGC22);
  SOLUCAO_126::verificar_dados();

  // A1 and, from the same G, AA1 = (G o G)^-1; D1 only when dominance is in the model.
  DETERMINAR_MATRIZ_A1_RARIRADU(MODELO, ARQNOME);
  if (SOLUCAO_126::DIFERE_DE_ZERO(PARAMETROS::H2G - PARAMETROS::H2A)) DETERMINAR_MATRIZ_D1_RARIRADU(ARQNOME);

  const SOLUCAO_126::ROTINAS r{MATRIZMONTAR_128, MATRIZREMONTAR_128, SISTEMASOLUCAO_128, CALCULADESVIOS_128,
                               &ESQUEMA, &ITERACOESREALIZADAS};
  SOLUCAO_126::iterar_reml(r, SOLUCAO_126::PARTERESIDUAL::FATOR5, COEFZ, COEFFAMILIA, ARQNOME, MODELO);
}

}  // namespace SOLUCAO_128

namespace SOLUCAO_129 {

SOLUCAO_126::ESQUEMAEQUACOES ESQUEMA;
std::int32_t ITERACOESREALIZADAS = 0;

// Layout fixed on the proportions as they stand, cross-products and A assembled once.
void MATRIZMONTAR_129(int MODELO, double COEFZ) {
  ESQUEMA = SOLUCAO_126::DEFINIR_ESQUEMA(MODELO);
  SOLUCAO_126::MONTAR_EQUACOES(ESQUEMA, COEFZ);
}

// Y := A plus the ratios times A1, D1, AA1 on the blocks of the assembled layout.
void MATRIZREMONTAR_129(int /*MODELO*/) { SOLUCAO_126::REMONTAR_EQUACOES(ESQUEMA); }

// One factorization, the solutions and the EM updates, the third effect's trace last.
void SISTEMASOLUCAO_129(int /*MODELO*/) { resolver(ESQUEMA); }

// Residuals, determinant, log-likelihood and DEVIANCE on the factor of the iteration.
void CALCULADESVIOS_129(int /*MODELO*/, double COEFZ, double& DET, double& LOGDET, double& LOGL, double& DESVIOS) {
  SOLUCAO_126::DESVIOS_VEROSSIMILHANCA(ESQUEMA, COEFZ, DET, LOGDET, LOGL, DESVIOS);
}

// The code-9 run (see the header); AA1 holds the AA matrix read from its file on entry.
void PROBLEMASOLUCAO_129(double& COEFZ, double& COEFFAMILIA, const std::string& ARQNOME, int MODELO,
                         plataforma::Saida& /*UNIDADERES*/) {
  using namespace RESULTADOSFAMILIA;
  ITERACOESREALIZADAS = 0;
  SOLUCAO_126::criar_por_clone(H2FAM_I);
  SOLUCAO_126::criar_por_clone(VARFAM);
  SOLUCAO_126::criar_por_clone(FAMDIAGC22);
  SOLUCAO_126::verificar_dados();

  // A1, D1 when dominance is in the model, then AA1 (the matrix of the AA file) inverted in place.
  DETERMINAR_MATRIZ_A1_RARIRADU(ARQNOME);
  if (SOLUCAO_126::DIFERE_DE_ZERO(PARAMETROS::H2G - PARAMETROS::H2A)) DETERMINAR_MATRIZ_D1_RARIRADU(ARQNOME);
  MONTAR_INVERSA_MATRIZ_AA();

  const SOLUCAO_126::ROTINAS r{MATRIZMONTAR_129, MATRIZREMONTAR_129, SISTEMASOLUCAO_129, CALCULADESVIOS_129,
                               &ESQUEMA, &ITERACOESREALIZADAS};
  const double V =
      SOLUCAO_126::iterar_reml(r, SOLUCAO_126::PARTERESIDUAL::FATOR5, COEFZ, COEFFAMILIA, ARQNOME, MODELO);

  // Within-clone variance of y - c A - B, and the ratio of the additive variance to it (the total
  // variance for a clone with fewer than two records).
  SOLUCAO_126::estatisticas_por_clone(V, COEFFAMILIA);
}

}  // namespace SOLUCAO_129
