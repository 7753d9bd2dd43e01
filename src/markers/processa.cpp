// Group run (PROCESSA) and single-marker association tests (PROCESSA_G03) of codes 1 to 5.
#include "markers/processa.h"

#include <string>
#include <vector>

#include "markers/relatorio_grupo.h"
#include "markers/solucao_marcadores.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "tables/armazenamento.h"
#include "tables/individuos.h"
#include "tables/marcadores.h"
#include "tables/parametros.h"

namespace {

// The F limit: the single-precision 3.84 compared in double precision.
constexpr double LIMITEF = 3.84f;

}  // namespace

void PROCESSA(std::int32_t grupo, int MODELO, double COEFFAMILIA, double COEFZ, plataforma::Saida& UNIDADERES,
              const std::string& ARQNOME, const std::string& ARQRESNOME) {
  (void)ARQNOME;
  (void)ARQRESNOME;
  if (MODELO < 1 || MODELO > 5) return;
  // Without REML a fit makes one pass; its tolerance is then 1.0.
  if (PARAMETROS::OPCAOREML != 'R') PARAMETROS::TOLERANCIA = 1.0;

  SOLUCAO::PROBLEMASOLUCAO(grupo, COEFZ, COEFFAMILIA, MODELO, 0);
  if (MODELO == 1) {
    SOLUCAO121::RESOLVER121(UNIDADERES, grupo);
  } else if (MODELO == 5) {
    SOLUCAO125::RESOLVER125(UNIDADERES, grupo);
  } else {
    SOLUCAO122::RESOLVER122(UNIDADERES, grupo);
  }
}

// Per marker m: fit of m alone, SSR = B(1) XY(1) + A(1) ZY(1), SYY over the records of the fit,
// F = (SSR - XY(1)^2 / n) / ((SYY - SSR) / (n - 2)) with n = XX(1), "Sim" when F is above 3.84.
// SYY sums the squares (formed in double precision) of the single-precision values Y that XY and
// ZY hold, so that SYY - SSR is the residual sum of squares of the values the fit saw: squares of
// the double-precision values would add to it twice the values times their single-precision
// rounding, which grows with the square of the trait's mean.
void PROCESSA_G03(int MODELO, double COEFFAMILIA, double COEFZ, plataforma::Saida& UNIDADERES,
                  const std::string& ARQNOME) {
  (void)ARQNOME;
  using namespace INDIVIDUOS;
  using PRODUTOSCRUZADOS::XX;
  using PRODUTOSCRUZADOS::XY;
  using PRODUTOSCRUZADOS::ZY;

  const std::vector<std::string> sublinhado(100, "_");
  plataforma::escrever(UNIDADERES, "( //, 100 a, / )", sublinhado);

  // After a cross-validated run only the validated records carry a corrected value.
  const bool validados = MODELO == 3 && PARAMETROS::NINDIVIDUOSGRUPO != 0;
  if (MODELO == 3) {
    for (std::int32_t i = 1; i <= NINDIVIDUOS; ++i) {
      if (!validados || ACUMULADORESVALIDACAO::NVALIDACOES(i) > 0) {
        INDIVIDUODIAMETRO(i) = ACUMULADORESVALIDACAO::VALOR_Y_CORRIG(i);
      }
    }
  }
  if (PARAMETROS::OPCAOREML != 'R') PARAMETROS::TOLERANCIA = 1.0;

  plataforma::escrever(UNIDADERES, "( 3 a )", "Marcador                Lambda", "           mEst              F",
                       "  Significativo");

  SOLUCAO::SOMENTEVALIDADOS = validados;
  SOLUCAO::AVISOSMARCADORES.clear();
  for (std::int32_t m = 1; m <= PARAMETROS::NMARCADORES; ++m) {
    SOLUCAO::PROBLEMASOLUCAO(0, COEFZ, COEFFAMILIA, MODELO, m);
    const double ssr = SOLUCOES::B(1) * XY(1) + SOLUCOES::A(1) * ZY(1);
    double syy = 0.0;
    for (std::int32_t i = 1; i <= NINDIVIDUOS; ++i) {
      if (SOLUCAO::REGISTROAJUSTE(i) == 1) {
        const double y = static_cast<double>(PRODUTOSCRUZADOS::Y(i));
        syy = syy + y * y;
      }
    }
    // n - 2 is formed in single precision, as the count itself is held.
    const float glresiduo = XX(1) - 2.0f;
    const double f = (ssr - XY(1) * XY(1) / static_cast<double>(XX(1))) / ((syy - ssr) / static_cast<double>(glresiduo));
    const char* resposta = f > LIMITEF ? "Sim" : "N\xE3o";
    plataforma::escrever(UNIDADERES, "( a15, 3 f15.9, 2x, a )", MARCADORES::MARCADORCODIGO(m),
                         MARCADORES::LAMBDAMARCADOR(m), SOLUCOES::A(1), f, resposta);
  }
  SOLUCAO::SOMENTEVALIDADOS = false;
  // The notices of the fits that did not converge, one line each, after the table.
  for (const std::string& texto : SOLUCAO::AVISOSMARCADORES) plataforma::escrever(UNIDADERES, "( a )", texto);
  SOLUCAO::AVISOSMARCADORES.clear();
}
