// Drivers of the clone models with a third genetic effect (codes 8 and 9): the relationship
// inverses, the equations assembled once on a layout of each module's own, the EM-REML iteration
// with over-relaxation of H2A, H2G and C2FATOR5, then the general mean and the effect and deviance
// files (code 9 also the within-clone statistics of every clone).
#include "clones/solucao_g_128.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "genomic/solucao_126.h"
#include "platform/arranjos.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "tables/armazenamento.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/parametros.h"

namespace {

using SOLUCAO_126::DIFERE_DE_ZERO;
using SOLUCAO_126::ESQUEMAEQUACOES;

constexpr int ITERACOESPORPERGUNTA = 5000;

// Stops the run before the iteration, with the message on the error file and the error stream.
[[noreturn]] void parar_modelo(const std::string& texto) {
  plataforma::escrever(CONSTANTES::UNIDADEERR, "( a )", texto);
  plataforma::parar(1, texto);
}

// A residual degree of freedom and a clone are needed by the divisions of the solve pass.
void verificar_dados() {
  if (FAMILIAS::NFAMILIAS < 1) parar_modelo("Modelo de clones: nenhum clone genotipado nos dados");
  if (INDIVIDUOS::NINDIVIDUOS - BLOCOS::NBLOCOS < 1) {
    parar_modelo(plataforma::formatar("( a, i0, a, i0, a )", "Modelo de clones: ", INDIVIDUOS::NINDIVIDUOS,
                                      " registros para ", BLOCOS::NBLOCOS,
                                      " blocos; sem graus de liberdade para o res\xED" "duo"));
  }
}

// Creates a per-clone result array of MAXFAMILIAS places unless it exists already.
void criar_por_clone(plataforma::Vetor<double>& v) {
  if (!v.existe()) v.alocar(CONSTANTES::MAXFAMILIAS);
}

// The continuation prompt: true when the answer begins with "s" or "S". End of input counts as "n".
bool continuar(std::int32_t total) {
  plataforma::escrever_console(total, " itera\xE7\xF5" "es ! Continuar ? ");
  std::string linha;
  if (!plataforma::ler_linha_console(linha)) return false;
  for (char c : linha) {
    if (c != ' ' && c != '\t') return c == 's' || c == 'S';
  }
  return false;
}

// The steps of one module, so that both drivers run the same iteration.
struct ROTINAS {
  void (*MONTAR)(int, double);
  void (*REMONTAR)(int);
  void (*SISTEMA)(int);
  void (*DESVIOS)(int, double, double&, double&, double&, double&);
  const ESQUEMAEQUACOES* ESQUEMA;
  std::int32_t* ITERACOES;
};

// Assembly, iteration, general mean, effect and deviance files. Returns the total variance V of
// the last iteration. A proportion whose EM value is NaN ends the iteration at once (one line on
// the console and in the error file) and sets SOLUCAO_126::AJUSTE_NAN.
double iterar(const ROTINAS& r, double COEFZ, double COEFFAMILIA, const std::string& ARQNOME, int MODELO) {
  using namespace PARAMETROS;
  using namespace COMPONENTESVARIANCIA;
  using namespace ESTADOREML;

  VARADITIVA = 0.0;
  VARPARCELA = 0.0;
  VARFATOR4 = 0.0;
  VARDOMINANCIA = 0.0;
  VARFATOR5 = 0.0;
  VARRESIDUAL = 0.0;
  std::int32_t iteracao = 0;
  std::int32_t total = 0;

  r.MONTAR(MODELO, COEFZ);

  double dA = 0.0, dG = 0.0, dP = 0.0, dQ = 0.0, dAA = 0.0;
  double V = 0.0;
  double medida = 0.0;
  double DET = 0.0, LOGDET = 0.0, LOGL = 0.0, DESVIOS = 0.0;
  const bool reml = (OPCAOREML == 'R');
  const double F = FATORRELAXACAO;
  const double VF = VARFENOTIPICA;

  auto componentes_fixos = [&]() {
    VARADITIVA = VF * H2A;
    VARPARCELA = VF * C2PARCELA;
    VARFATOR4 = VF * C2FATOR4;
    VARDOMINANCIA = VF * (H2G - H2A);
    VARFATOR5 = VF * C2FATOR5;
    VARRESIDUAL = (1.0 - (H2G * (COEFZ * COEFZ) + C2PARCELA + C2FATOR4 + C2FATOR5 + C2EXTRA1 + C2EXTRA2)) * VF;
  };
  auto atualizar_proporcoes = [&]() {
    H2A = H2A - dA;
    H2G = H2G - dG;
    C2PARCELA = C2PARCELA - dP;
    C2FATOR4 = C2FATOR4 - dQ;
    C2FATOR5 = C2FATOR5 - dAA;
  };

  bool convergiu = false;
  while (!convergiu) {
    ++iteracao;
    ++*r.ITERACOES;
    if (reml) {
      H2A = H2A - F * dA;
      H2G = H2G - F * dG;
      C2PARCELA = C2PARCELA - F * dP;
      C2FATOR4 = C2FATOR4 - F * dQ;
      C2FATOR5 = C2FATOR5 - F * dAA;
    }

    // Ratios from the residual share S = (1 - H2G) - C2FATOR5.
    const double S = (1.0 - H2G) - C2FATOR5;
    LAMBDAADITIVO = (H2A == 0.0) ? INFINITO : S / H2A;
    LAMBDADOMINANCIA = ((H2G - H2A) == 0.0) ? INFINITO : S / (H2G - H2A);
    LAMBDAFATOR5 = (C2FATOR5 == 0.0) ? INFINITO : S / C2FATOR5;

    r.REMONTAR(MODELO);
    r.SISTEMA(MODELO);

    // Residual variance as it enters the total (adjusted by the family coefficient).
    double e = VARRESIDUAL;
    if (COEFFAMILIA - 2.0 > 1.0) {
      e = VARRESIDUAL - 0.75 * VARADITIVA;
    } else if (COEFFAMILIA - 1.0 > 0.5) {
      e = VARRESIDUAL - 0.5 * VARADITIVA;
    }
    if (!reml) componentes_fixos();
    V = VARADITIVA + VARPARCELA + VARFATOR4 + e + VARDOMINANCIA + VARFATOR5;

    // Changes of the proportions against their EM values, and the largest of them.
    dA = H2A - VARADITIVA / V;
    medida = std::fabs(dA);
    dG = H2G - (VARADITIVA + VARDOMINANCIA) / V;
    if (medida < std::fabs(dG)) medida = std::fabs(dG);
    dP = C2PARCELA - VARPARCELA / V;
    if (medida < std::fabs(dP)) medida = std::fabs(dP);
    dQ = C2FATOR4 - VARFATOR4 / V;
    if (medida < std::fabs(dQ)) medida = std::fabs(dQ);
    dAA = C2FATOR5 - VARFATOR5 / V;
    if (medida < std::fabs(dAA)) medida = std::fabs(dAA);

    bool proporcao_nan = false;
    if (reml) {
      proporcao_nan = std::isnan(H2A - dA) || std::isnan(H2G - dG) || std::isnan(C2PARCELA - dP) ||
                      std::isnan(C2FATOR4 - dQ) || std::isnan(C2FATOR5 - dAA);
      if (proporcao_nan) {
        const std::string texto = plataforma::formatar(
            "( a, i0, a )", "Propor\xE7\xE3o de vari\xE2ncia NaN na itera\xE7\xE3o ", *r.ITERACOES,
            "; itera\xE7\xE3o encerrada");
        plataforma::escrever_console(texto);
        plataforma::escrever(CONSTANTES::UNIDADEERR, "( a )", texto);
        SOLUCAO_126::AJUSTE_NAN = true;
      }
      const double anterior = DEVIANCE;
      r.DESVIOS(MODELO, COEFZ, DET, LOGDET, LOGL, DESVIOS);
      if (OPCAOCRITERIO == 'D') medida = std::fabs(DEVIANCE - anterior);
    }

    bool recusou = false;
    if (iteracao >= ITERACOESPORPERGUNTA && !proporcao_nan) {
      total += iteracao;
      if (continuar(total)) {
        iteracao = 0;
      } else {
        recusou = true;
      }
    }

    if (reml) plataforma::escrever_console(iteracao, medida);

    const bool acima = !(medida <= TOLERANCIA);
    if (acima && iteracao < ITERACOESPORPERGUNTA && reml && !recusou && !proporcao_nan) {
      atualizar_proporcoes();
    } else {
      if (reml) {
        atualizar_proporcoes();
      } else {
        componentes_fixos();
      }
      convergiu = true;
    }
  }

  double soma = 0.0;
  for (std::int32_t b = 1; b <= BLOCOS::NBLOCOS; ++b) soma = soma + SOLUCOES::B(b);
  MEDIAGERAL = soma / static_cast<double>(BLOCOS::NBLOCOS);

  SOLUCAO_126::GRAVAR_EFEITOS(*r.ESQUEMA, NOMESAIDA(ARQNOME, VARIAVELANALISADA, ".Efe"));
  SOLUCAO_126::GRAVAR_DESVIOS(*r.ESQUEMA, COEFZ, NOMESAIDA(ARQNOME, VARIAVELANALISADA, ".Dev"));
  return V;
}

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
  SOLUCAO_126::AJUSTE_NAN = false;
  ITERACOESREALIZADAS = 0;
  criar_por_clone(RESULTADOSFAMILIA::FAMDIAGC22);
  verificar_dados();

  // A1 and, from the same G, AA1 = (G o G)^-1; D1 whether or not dominance is in the model.
  DETERMINAR_MATRIZ_A1_RARIRADU(MODELO, ARQNOME);
  DETERMINAR_MATRIZ_D1_RARIRADU(ARQNOME);

  const ROTINAS r{MATRIZMONTAR_128, MATRIZREMONTAR_128, SISTEMASOLUCAO_128, CALCULADESVIOS_128, &ESQUEMA,
                  &ITERACOESREALIZADAS};
  iterar(r, COEFZ, COEFFAMILIA, ARQNOME, MODELO);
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
  using namespace COMPONENTESVARIANCIA;
  SOLUCAO_126::AJUSTE_NAN = false;
  ITERACOESREALIZADAS = 0;

  const std::int32_t maxfamilias = CONSTANTES::MAXFAMILIAS;
  plataforma::Vetor<std::int32_t> NINDIVIDUOSFAM(maxfamilias);
  plataforma::Vetor<double> SOMAINDIVFAM(maxfamilias);
  plataforma::Vetor<double> SOMAQUADRINDIVFAM(maxfamilias);
  criar_por_clone(H2FAM_I);
  criar_por_clone(VARFAM);
  criar_por_clone(FAMDIAGC22);
  verificar_dados();

  // A1, D1 (always), then AA1 (the matrix of the AA file) inverted in place.
  DETERMINAR_MATRIZ_A1_RARIRADU(ARQNOME);
  DETERMINAR_MATRIZ_D1_RARIRADU(ARQNOME);
  MONTAR_INVERSA_MATRIZ_AA();

  const ROTINAS r{MATRIZMONTAR_129, MATRIZREMONTAR_129, SISTEMASOLUCAO_129, CALCULADESVIOS_129, &ESQUEMA,
                  &ITERACOESREALIZADAS};
  const double V = iterar(r, COEFZ, COEFFAMILIA, ARQNOME, MODELO);

  // Within-clone variance of the residuals y - c A - B of the deviance file, and the ratio of the
  // additive variance to it (the total variance for a clone with fewer than two records).
  using namespace INDIVIDUOS;
  for (std::int32_t i = 1; i <= NINDIVIDUOS; ++i) {
    const std::int32_t f = INDIVIDUOFAMILIA(i);
    if (f < 1) continue;
    const double x = INDIVIDUOVALOR(i);
    SOMAINDIVFAM(f) += x;
    SOMAQUADRINDIVFAM(f) += x * x;
    NINDIVIDUOSFAM(f) += 1;
  }
  for (std::int32_t f = 1; f <= FAMILIAS::NFAMILIAS; ++f) {
    const std::int32_t n = NINDIVIDUOSFAM(f);
    const double S = SOMAINDIVFAM(f);
    const double Q = SOMAQUADRINDIVFAM(f);
    if (n > 1) {
      VARFAM(f) = (Q - S * S / static_cast<double>(n)) / static_cast<double>(n - 1);
      H2FAM_I(f) = VARADITIVA / (VARADITIVA / COEFFAMILIA + VARPARCELA + VARFATOR4 + VARFAM(f));
    } else {
      VARFAM(f) = V;
      H2FAM_I(f) = VARADITIVA / V;
    }
  }
}

}  // namespace SOLUCAO_129
