// Sections 1 to 4 of models 13 and 14: values and trait statistics, covariance, correlation and
// standardized values.
#include <cmath>

#include "multitrait/comum.h"
#include "platform/formato.h"
#include "tables/constantes.h"
#include "tables/familias.h"

namespace MULTIVARIADA {

using plataforma::escrever;

namespace {

// A header started with `inicio` and a title "     Var" + trait number in two digits per trait.
std::string cabecalho(std::size_t largura, std::string_view inicio, const plataforma::Vetor<std::int32_t>& VARIAVEL) {
  Linha CABECALHO(largura);
  CABECALHO.iniciar(inicio);
  for (std::int32_t i = 1; i <= 99; ++i) {
    // Each title takes the trait number held in VARIAVEL(i), not i, padded to two digits; for
    // example, 3 becomes "     Var03".
    if (VARIAVEL(i) >= 1) CABECALHO.anexar(plataforma::formatar("( a, i2.2 )", "     Var", VARIAVEL(i)));
  }
  return CABECALHO.texto();
}

}  // namespace

// Section 1 must run first: its means and deviations feed the covariances, correlations and
// standardized values, and the caller reads s afterwards. Rows of VALOR are traits and columns are
// genotypes 1 to NFAMILIAS. Any trait with VARIAVEL(i) < 1 is skipped in every section.
void SECOES1A4(plataforma::Saida& UNIDADERES, int MODELO, const plataforma::Matriz<double>& VALOR,
               const plataforma::Vetor<std::int32_t>& VARIAVEL, Secoes& s,
               const std::function<void(plataforma::Matriz<double>&)>& ler_correlacao) {
  using FAMILIAS::FAMILIACODIGO;
  using FAMILIAS::NFAMILIAS;
  const std::size_t largura = (MODELO == 14) ? 2500 : 255;
  const double n = NFAMILIAS;
  s.MEDIA.alocar(99);
  s.VARIANCIA.alocar(99);
  s.DESVIO.alocar(99);
  s.COVAR.alocar(99, 99);
  s.CORRELACAO.alocar(99, 99);
  s.VALORPADRON.alocar(99, CONSTANTES::MAXFAMILIAS);
  Linha LINHA(largura);

  // Section 1: values, then mean, variance and standard deviation of every trait.
  escrever(UNIDADERES, "( 1x )");
  escrever(UNIDADERES, "( /, /, /, a )", "1. Valores Geneticos ");
  escrever(UNIDADERES, "( /, /, a )", cabecalho(largura, "  Genotipo", VARIAVEL));
  escrever(UNIDADERES, "( 1x )");
  for (std::int32_t j = 1; j <= NFAMILIAS; ++j) {
    LINHA.iniciar(plataforma::formatar("( a10 )", FAMILIACODIGO(j)));
    for (std::int32_t i = 1; i <= 99; ++i) {
      if (VARIAVEL(i) < 1) continue;
      LINHA.anexar_valor(VALOR(i, j));
      // Until the loop after this one, MEDIA and VARIANCIA hold the sum of the values and the sum
      // of their squares.
      s.MEDIA(i) = s.MEDIA(i) + VALOR(i, j);
      s.VARIANCIA(i) = s.VARIANCIA(i) + VALOR(i, j) * VALOR(i, j);
    }
    escrever(UNIDADERES, "( a )", LINHA.texto());
  }
  escrever(UNIDADERES, "( 1x )");
  LINHA.iniciar(plataforma::formatar("( a10 )", "Media"));
  for (std::int32_t i = 1; i <= 99; ++i) {
    if (VARIAVEL(i) < 1) continue;
    // One-pass variance (sum of squares minus sum squared over n, divided by n - 1). It needs the
    // raw sum, so it runs before MEDIA is divided. For values 2, 4 and 6: (56 - 144/3) / 2 = 4,
    // and the mean is 4.
    s.VARIANCIA(i) = (s.VARIANCIA(i) - s.MEDIA(i) * s.MEDIA(i) / n) / (n - 1.0);
    s.MEDIA(i) = s.MEDIA(i) / n;
    LINHA.anexar_valor(s.MEDIA(i));
  }
  escrever(UNIDADERES, "( a )", LINHA.texto());
  LINHA.iniciar(plataforma::formatar("( a10 )", "Variancia"));
  for (std::int32_t i = 1; i <= 99; ++i) {
    if (VARIAVEL(i) >= 1) LINHA.anexar_valor(s.VARIANCIA(i));
  }
  escrever(UNIDADERES, "( a )", LINHA.texto());
  LINHA.iniciar(plataforma::formatar("( a10 )", "Desvio"));
  for (std::int32_t i = 1; i <= 99; ++i) {
    if (VARIAVEL(i) < 1) continue;
    s.DESVIO(i) = std::sqrt(s.VARIANCIA(i));
    LINHA.anexar_valor(s.DESVIO(i));
  }
  escrever(UNIDADERES, "( a )", LINHA.texto());

  // Section 2: covariances (the diagonal is the variance).
  for (std::int32_t i = 1; i <= 99; ++i) {
    if (VARIAVEL(i) < 1) continue;
    for (std::int32_t k = 1; k <= 99; ++k) {
      if (VARIAVEL(k) < 1) continue;
      if (k == i) {
        s.COVAR(i, i) = s.VARIANCIA(i);
        continue;
      }
      double produtos = 0.0;
      for (std::int32_t j = 1; j <= NFAMILIAS; ++j) produtos = produtos + VALOR(i, j) * VALOR(k, j);
      // The means are already divided here, so the correction term is mean_i * mean_k * n. For x =
      // 1, 2, 3 and y = 2, 4, 6: (28 - 2*4*3) / 2 = 2. Both (i, k) and (k, i) are computed, which
      // keeps the matrix symmetric.
      s.COVAR(i, k) = (produtos - s.MEDIA(i) * s.MEDIA(k) * n) / (n - 1.0);
    }
  }
  escrever(UNIDADERES, "( 1x )");
  escrever(UNIDADERES, "( /, /, /, a )", "2. Matriz de Covariancia ");
  if (MODELO == 14) escrever(UNIDADERES, "( 1x )");
  escrever(UNIDADERES, "( /, /, a )", cabecalho(largura, " Variavel", VARIAVEL));
  if (MODELO != 14) escrever(UNIDADERES, "( 1x )");
  for (std::int32_t i = 1; i <= 99; ++i) {
    if (VARIAVEL(i) < 1) continue;
    LINHA.iniciar(plataforma::formatar("( i10 )", VARIAVEL(i)));
    for (std::int32_t k = 1; k <= 99; ++k) {
      if (VARIAVEL(k) >= 1) LINHA.anexar_valor(s.COVAR(i, k));
    }
    escrever(UNIDADERES, "( a )", LINHA.texto());
  }

  // Section 3: correlations, computed as they are written, or as read from the correlation file.
  escrever(UNIDADERES, "( 1x )");
  escrever(UNIDADERES, "( /, /, /, a )", "3. Matriz de Correlacao ");
  escrever(UNIDADERES, "( /, /, a )", cabecalho(largura, " Variavel", VARIAVEL));
  escrever(UNIDADERES, "( 1x )");
  // The callback fills CORRELACAO before any row is written. When it is given, the loop below
  // writes the read values unchanged and computes nothing.
  if (ler_correlacao) ler_correlacao(s.CORRELACAO);
  for (std::int32_t i = 1; i <= 99; ++i) {
    if (VARIAVEL(i) < 1) continue;
    LINHA.iniciar(plataforma::formatar("( i10 )", VARIAVEL(i)));
    for (std::int32_t k = 1; k <= 99; ++k) {
      if (VARIAVEL(k) < 1) continue;
      // On the diagonal COVAR is the variance, so each trait's correlation with itself is 1.
      if (!ler_correlacao) s.CORRELACAO(i, k) = s.COVAR(i, k) / (s.DESVIO(i) * s.DESVIO(k));
      LINHA.anexar_valor(s.CORRELACAO(i, k));
    }
    escrever(UNIDADERES, "( a )", LINHA.texto());
  }

  // Section 4: standardized values, kept (and written) in single precision.
  escrever(UNIDADERES, "( /, /, /, a )", "4. Valores Geneticos Padronizados");
  escrever(UNIDADERES, "( /, /, a )", cabecalho(largura, " Genotipo", VARIAVEL));
  escrever(UNIDADERES, "( 1x )");
  for (std::int32_t j = 1; j <= NFAMILIAS; ++j) {
    LINHA.iniciar(plataforma::formatar("( a10 )", FAMILIACODIGO(j)));
    for (std::int32_t i = 1; i <= 99; ++i) {
      if (VARIAVEL(i) < 1) continue;
      // For x = 6, mean 4 and deviation 2, the standardized value is 1. The float is widened back
      // to double for printing, so the report shows exactly the single-precision value kept in
      // VALORPADRON.
      s.VALORPADRON(i, j) = static_cast<float>((VALOR(i, j) - s.MEDIA(i)) / s.DESVIO(i));
      LINHA.anexar_valor(static_cast<double>(s.VALORPADRON(i, j)));
    }
    escrever(UNIDADERES, "( a )", LINHA.texto());
  }
}

}  // namespace MULTIVARIADA
