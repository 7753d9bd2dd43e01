// Model 12: genetic covariance and correlation matrices of the traits found in the family files.
#include <cmath>

#include "multitrait/comum.h"
#include "multitrait/multitrait.h"
#include "platform/formato.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace SOLUCAO102 {

using plataforma::escrever;

namespace {

// Header of both matrices: " Variavel" and " Var. " with the number of every trait present.
std::string cabecalho(const plataforma::Vetor<std::int32_t>& VARIAVEL) {
  MULTIVARIADA::Linha CABECALHO(255);
  CABECALHO.iniciar(" Variavel");
  for (std::int32_t V = 1; V <= 99; ++V) {
    if (VARIAVEL(V) != 0) CABECALHO.anexar(plataforma::formatar("( a, i4 )", " Var. ", V));
  }
  return CABECALHO.texto();
}

}  // namespace

// Collects the values (rows by trait number), computes mean, variance, standard deviation and the
// covariance of every ordered pair of present traits, writes the covariance and the correlation
// matrices (correlations formed as they are written) and closes the result file.
void RESOLVER102(plataforma::Saida& UNIDADERES, const std::string& ARQNOME) {
  using FAMILIAS::NFAMILIAS;
  plataforma::Matriz<double> VALOR;
  plataforma::Vetor<std::int32_t> VARIAVEL;
  MULTIVARIADA::ColetaConfig config;
  config.MODELO = 102;
  config.variaveis = PARAMETROS::NVARIAVEIS;
  MULTIVARIADA::COLETAR(ARQNOME, config, VALOR, VARIAVEL);

  plataforma::Vetor<double> DESVIO(99), MEDIA(99), VARIANCIA(99);
  plataforma::Matriz<double> COVAR(99, 99);
  escrever(UNIDADERES, "( 1x )");

  // Sums, then variance (one-pass form, divisor n - 1), mean and standard deviation.
  const double n = NFAMILIAS;
  for (std::int32_t j = 1; j <= NFAMILIAS; ++j) {
    for (std::int32_t V = 1; V <= 99; ++V) {
      if (VARIAVEL(V) == 0) continue;
      MEDIA(V) = MEDIA(V) + VALOR(V, j);
      VARIANCIA(V) = VARIANCIA(V) + VALOR(V, j) * VALOR(V, j);
    }
  }
  for (std::int32_t V = 1; V <= 99; ++V) {
    if (VARIAVEL(V) == 0) continue;
    VARIANCIA(V) = (VARIANCIA(V) - MEDIA(V) * MEDIA(V) / n) / (n - 1.0);
    MEDIA(V) = MEDIA(V) / n;
    DESVIO(V) = std::sqrt(VARIANCIA(V));
  }
  for (std::int32_t a = 1; a <= 99; ++a) {
    if (VARIAVEL(a) == 0) continue;
    for (std::int32_t b = 1; b <= 99; ++b) {
      if (VARIAVEL(b) == 0) continue;
      if (a == b) {
        COVAR(a, b) = VARIANCIA(a);
        continue;
      }
      double produtos = 0.0;
      for (std::int32_t j = 1; j <= NFAMILIAS; ++j) produtos = produtos + VALOR(a, j) * VALOR(b, j);
      COVAR(a, b) = (produtos - MEDIA(a) * MEDIA(b) * n) / (n - 1.0);
    }
  }

  MULTIVARIADA::Linha LINHA(255);
  for (int matriz = 1; matriz <= 2; ++matriz) {
    escrever(UNIDADERES, "( 1x )");
    escrever(UNIDADERES, "( /, /, /, a )",
             matriz == 1 ? "Matriz de Covariancia Genetica " : "Matriz de Correlacao Genetica ");
    escrever(UNIDADERES, "( /, /, a )", cabecalho(VARIAVEL));
    for (std::int32_t I = 1; I <= 99; ++I) {
      if (VARIAVEL(I) == 0) continue;
      LINHA.iniciar(plataforma::formatar("( i10 )", I));
      for (std::int32_t J = 1; J <= 99; ++J) {
        if (VARIAVEL(J) == 0) continue;
        LINHA.anexar_valor(matriz == 1 ? COVAR(I, J) : COVAR(I, J) / (DESVIO(I) * DESVIO(J)));
      }
      escrever(UNIDADERES, "( a )", LINHA.texto());
    }
  }
  UNIDADERES.fechar();
}

}  // namespace SOLUCAO102
