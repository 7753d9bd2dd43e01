// The EM-REML iteration of the genomic clone model shared by all its codes, and the driver of codes
// 6, 7 and 10: inverse genomic matrices, the equations assembled once, the iteration with
// over-relaxation of the variance proportions, then the general mean, the effect and deviance
// files and the per-clone within-clone variance and heritability-like ratio.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "clones/iteracao_clone.h"
#include "clones/solucao_g_126.h"
#include "genomic/solucao_126.h"
#include "platform/arranjos.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/armazenamento.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/convergencia.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/parametros.h"

namespace SOLUCAO_126 {

std::int32_t ITERACOESREALIZADAS = 0;

namespace {

constexpr int ITERACOESPORPERGUNTA = 5000;

// The residual share of the code's model, 1 minus the shares of its effects.
double parte_residual(PARTERESIDUAL parte, double h2g, double c2parcela, double c2fator4, double c2fator5) {
  if (parte == PARTERESIDUAL::PARCELAS) return 1.0 - h2g - c2parcela - c2fator4;
  if (parte == PARTERESIDUAL::FATOR5) return 1.0 - h2g - c2fator5;
  return 1.0 - h2g;
}

bool proporcao(double p) { return p >= 0.0 && p <= 1.0; }

// The over-relaxed step: every proportion moves on by its step beyond the EM value the last
// iteration left. When that would carry a share of the model (additive, dominance H2G - H2A, plot,
// factor-4, third effect) outside [0, 1] or the residual share below 0, the proportions stay at
// their EM values for this iteration. Proportions the code's model has no equations for (the plot
// and factor-4 shares of code 6, for instance) move on freely, as they enter no ratio.
void relaxar(PARTERESIDUAL parte, double passoA, double passoG, double passoP, double passoQ, double passoAA) {
  using namespace PARAMETROS;
  const double h2a = H2A - passoA;
  const double h2g = H2G - passoG;
  const double c2parcela = C2PARCELA - passoP;
  const double c2fator4 = C2FATOR4 - passoQ;
  const double c2fator5 = C2FATOR5 - passoAA;
  bool dentro = proporcao(h2a) && proporcao(h2g - h2a) && proporcao(h2g);
  if (parte == PARTERESIDUAL::PARCELAS) dentro = dentro && proporcao(c2parcela) && proporcao(c2fator4);
  if (parte == PARTERESIDUAL::FATOR5) dentro = dentro && proporcao(c2fator5);
  dentro = dentro && parte_residual(parte, h2g, c2parcela, c2fator4, c2fator5) >= 0.0;
  if (!dentro) return;
  H2A = h2a;
  H2G = h2g;
  C2PARCELA = c2parcela;
  C2FATOR4 = c2fator4;
  C2FATOR5 = c2fator5;
}

// The two ways records leave no residual variation, in the user's terms.
const std::string CLONES_IDENTICOS =
    "os registros de cada clone s\xE3o id\xEAnticos, descontado o efeito de bloco";
const std::string EFEITOS_REGISTROS = "o modelo tem tantos efeitos quanto registros";

// True when the blocks and the clones alone reproduce every record although the records outnumber
// those effects (a record left beyond the ones that fix them), so that the REML likelihood of any
// clone model on these records grows without bound as its residual variance goes to 0. Records are
// the edges of the graph of blocks and clones: the effects fixed by the records number the blocks
// and clones that have records less one per connected part; in each part the effects are fixed along
// a spanning tree from a root of 0, and every record must then be met within two units of the last
// place of the single-precision values.
bool sem_variacao_residual() {
  using namespace INDIVIDUOS;
  const std::int32_t NB = BLOCOS::NBLOCOS, NF = FAMILIAS::NFAMILIAS, NI = NINDIVIDUOS;
  if (NI < 1) return false;
  std::vector<std::vector<std::int32_t>> registros(static_cast<std::size_t>(NB + NF + 1));
  double maior = 0.0;
  for (std::int32_t i = 1; i <= NI; ++i) {
    const std::int32_t b = INDIVIDUOBLOCO(i), f = INDIVIDUOFAMILIA(i);
    if (b < 1 || b > NB || f < 1 || f > NF) return false;
    registros[static_cast<std::size_t>(b)].push_back(i);
    registros[static_cast<std::size_t>(NB + f)].push_back(i);
    maior = std::fmax(maior, std::fabs(static_cast<double>(static_cast<float>(INDIVIDUODIAMETRO(i)))));
  }
  const auto y = [](std::int32_t i) { return static_cast<double>(static_cast<float>(INDIVIDUODIAMETRO(i))); };
  std::vector<double> efeito(static_cast<std::size_t>(NB + NF + 1), 0.0);
  std::vector<bool> fixado(static_cast<std::size_t>(NB + NF + 1), false);
  std::vector<std::int32_t> fila;
  std::int32_t fixados = 0;
  for (std::int32_t raiz = 1; raiz <= NB + NF; ++raiz) {
    if (fixado[static_cast<std::size_t>(raiz)] || registros[static_cast<std::size_t>(raiz)].empty()) continue;
    fixado[static_cast<std::size_t>(raiz)] = true;
    fila.assign(1, raiz);
    while (!fila.empty()) {
      const std::int32_t no = fila.back();
      fila.pop_back();
      for (std::int32_t i : registros[static_cast<std::size_t>(no)]) {
        const std::int32_t outro = no <= NB ? NB + INDIVIDUOFAMILIA(i) : INDIVIDUOBLOCO(i);
        if (fixado[static_cast<std::size_t>(outro)]) continue;
        fixado[static_cast<std::size_t>(outro)] = true;
        efeito[static_cast<std::size_t>(outro)] = y(i) - efeito[static_cast<std::size_t>(no)];
        fila.push_back(outro);
        ++fixados;
      }
    }
  }
  if (NI <= fixados) return false;
  const double limite = 2.0 * std::ldexp(maior, -24);
  for (std::int32_t i = 1; i <= NI; ++i) {
    const double resto = y(i) - efeito[static_cast<std::size_t>(INDIVIDUOBLOCO(i))] -
                         efeito[static_cast<std::size_t>(NB + INDIVIDUOFAMILIA(i))];
    if (!(std::fabs(resto) <= limite)) return false;
  }
  return true;
}

// The cause of a NaN proportion: a proportion that entered the iteration as no number (its record of
// the parameter file), or variance components that are no finite numbers, from the analysed trait.
std::string causa_nan(double V) {
  using namespace PARAMETROS;
  struct Registro {
    int numero;
    const char* nome;
    double valor;
  };
  const Registro registros[] = {{10, "H2A", H2A},           {11, "C2PARCELA", C2PARCELA}, {12, "C2FATOR4", C2FATOR4},
                                {13, "C2FATOR5", C2FATOR5}, {17, "H2G", H2G}};
  std::string lista;
  for (const Registro& r : registros) {
    if (std::isfinite(r.valor)) continue;
    lista += (lista.empty() ? "" : ", ") + plataforma::formatar("( a, i0, a, a, a )", "registro ", r.numero, " (",
                                                                 r.nome, ")");
  }
  if (!lista.empty()) return lista + " do arquivo de par\xE2metros sem valor num\xE9rico finito";
  return "os componentes de vari\xE2ncia deixaram de ser n\xFAmeros finitos (vari\xE2ncia total " +
         std::string(plataforma::sem_brancos(plataforma::formatar_livre(V))) +
         "); verifique os valores da vari\xE1vel analisada (registro 9 do arquivo de par\xE2metros) no arquivo " +
         ARQNOME;
}

}  // namespace

// A residual degree of freedom and a clone are needed by the divisions of the solve pass.
void verificar_dados() {
  if (FAMILIAS::NFAMILIAS < 1) plataforma::parar(1, "Modelo de clones: nenhum clone genotipado nos dados");
  if (INDIVIDUOS::NINDIVIDUOS - BLOCOS::NBLOCOS < 1) {
    plataforma::parar(1, plataforma::formatar("( a, i0, a, i0, a )", "Modelo de clones: ", INDIVIDUOS::NINDIVIDUOS,
                                      " registros para ", BLOCOS::NBLOCOS,
                                      " blocos; sem graus de liberdade para o res\xED" "duo"));
  }
}

// A per-clone array of MAXFAMILIAS places, zero-filled when it is created here.
void criar_por_clone(plataforma::Vetor<double>& v) {
  if (!v.existe()) v.alocar(CONSTANTES::MAXFAMILIAS);
}

// The prompt line, then the first character of the answer's word decides; blank lines are passed
// over, and the end of the input counts as "n".
bool continuar(std::int32_t total) {
  plataforma::escrever_console(total, " itera\xE7\xF5" "es ! Continuar ? ");
  std::string palavra;
  if (!plataforma::ler_palavra_console(palavra) || palavra.empty()) return false;
  return palavra[0] == 's' || palavra[0] == 'S';
}

// The iteration of every code of the clone model (see the header); the module's steps come in `r`,
// the residual share of its code in `parte`.
double iterar_reml(const ROTINAS& r, PARTERESIDUAL parte, double COEFZ, double COEFFAMILIA,
                   const std::string& ARQNOME, int MODELO) {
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

  // Fixed-mode components from the given proportions.
  auto componentes_fixos = [&]() {
    VARADITIVA = VF * H2A;
    VARPARCELA = VF * C2PARCELA;
    VARFATOR4 = VF * C2FATOR4;
    VARDOMINANCIA = VF * (H2G - H2A);
    VARFATOR5 = VF * C2FATOR5;
    VARRESIDUAL = PROPORCAO_RESIDUAL(COEFZ) * VF;
  };
  auto atualizar_proporcoes = [&]() {
    H2A = H2A - dA;
    H2G = H2G - dG;
    C2PARCELA = C2PARCELA - dP;
    C2FATOR4 = C2FATOR4 - dQ;
    C2FATOR5 = C2FATOR5 - dAA;
  };

  if (reml && sem_variacao_residual()) {
    plataforma::parar(1, "Os dados n\xE3o t\xEAm varia\xE7\xE3o residual: " + CLONES_IDENTICOS +
                 ", e o REML levaria a vari\xE2ncia residual a 0; verifique a vari\xE1vel analisada (registro 9 do "
                 "arquivo de par\xE2metros) no arquivo " + ARQNOME);
  }

  bool convergiu = false;
  while (!convergiu) {
    ++iteracao;
    ++*r.ITERACOES;
    if (reml) relaxar(parte, F * dA, F * dG, F * dP, F * dQ, F * dAA);

    // Variance ratios from the residual share of the code.
    const double S = parte_residual(parte, H2G, C2PARCELA, C2FATOR4, C2FATOR5);
    LAMBDAADITIVO = (H2A == 0.0) ? INFINITO : S / H2A;
    LAMBDADOMINANCIA = ((H2G - H2A) == 0.0) ? INFINITO : S / (H2G - H2A);
    if (parte == PARTERESIDUAL::PARCELAS) {
      LAMBDAPARCELA = (C2PARCELA == 0.0) ? INFINITO : S / C2PARCELA;
      LAMBDAFATOR4 = (C2FATOR4 == 0.0) ? INFINITO : S / C2FATOR4;
    }
    if (parte == PARTERESIDUAL::FATOR5) LAMBDAFATOR5 = (C2FATOR5 == 0.0) ? INFINITO : S / C2FATOR5;

    r.REMONTAR(MODELO);
    r.SISTEMA(MODELO);
    if (reml && VARRESIDUAL <= 0.0) {
      plataforma::parar(1, plataforma::formatar("( a, i0, a )", "A vari\xE2ncia residual chegou a 0 na itera\xE7\xE3o ",
                                        *r.ITERACOES,
                                        ": n\xE3o resta varia\xE7\xE3o residual nos dados (" + CLONES_IDENTICOS + ", ou " +
                                            EFEITOS_REGISTROS + "); o REML n\xE3o tem solu\xE7\xE3o"));
    }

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

    // A proportion whose EM value is NaN stops the run, naming what made it so.
    if (reml) {
      if (std::isnan(H2A - dA) || std::isnan(H2G - dG) || std::isnan(C2PARCELA - dP) || std::isnan(C2FATOR4 - dQ) ||
          std::isnan(C2FATOR5 - dAA)) {
        plataforma::parar(1, plataforma::formatar("( a, i0, a )",
                                          "Propor\xE7\xE3o de vari\xE2ncia NaN na itera\xE7\xE3o ", *r.ITERACOES,
                                          ": " + causa_nan(V)));
      }
      const double anterior = DEVIANCE;
      r.DESVIOS(MODELO, COEFZ, DET, LOGDET, LOGL, DESVIOS);
      if (OPCAOCRITERIO == 'D') medida = std::fabs(DEVIANCE - anterior);
    }

    bool recusou = false;
    if (iteracao >= ITERACOESPORPERGUNTA) {
      total += iteracao;
      if (continuar(total)) {
        iteracao = 0;
      } else {
        recusou = true;
      }
    }

    if (reml) plataforma::escrever_console(iteracao, medida);

    const bool acima = !(medida <= TOLERANCIA);
    if (acima && iteracao < ITERACOESPORPERGUNTA && reml && !recusou) {
      atualizar_proporcoes();
    } else {
      if (reml) {
        atualizar_proporcoes();
        if (acima) CONVERGENCIAREML::AVISARNAOCONVERGIU(*r.ITERACOES, medida, TOLERANCIA);
      } else {
        componentes_fixos();
      }
      convergiu = true;
    }
  }

  double soma = 0.0;
  for (std::int32_t b = 1; b <= BLOCOS::NBLOCOS; ++b) soma = soma + SOLUCOES::B(b);
  MEDIAGERAL = soma / static_cast<double>(BLOCOS::NBLOCOS);

  GRAVAR_EFEITOS(*r.ESQUEMA, NOMESAIDA(ARQNOME, VARIAVELANALISADA, ".Efe"));
  GRAVAR_DESVIOS(*r.ESQUEMA, COEFZ, NOMESAIDA(ARQNOME, VARIAVELANALISADA, ".Dev"));
  return V;
}

// Sums and sums of squares of the residuals by clone, then the variance and the ratio of each clone.
void estatisticas_por_clone(double V, double COEFFAMILIA) {
  using namespace COMPONENTESVARIANCIA;
  using namespace INDIVIDUOS;
  using namespace RESULTADOSFAMILIA;
  const std::int32_t maxfamilias = CONSTANTES::MAXFAMILIAS;
  plataforma::Vetor<std::int32_t> NINDIVIDUOSFAM(maxfamilias);
  plataforma::Vetor<double> SOMAINDIVFAM(maxfamilias);
  plataforma::Vetor<double> SOMAQUADRINDIVFAM(maxfamilias);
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

// Runs one analysis of codes 6, 7 and 10 (or the additive-matrix step of code 15), leaving the
// solutions, variance components, MEDIAGERAL, DEVIANCE, FAMDIAGC22, VARFAM, H2FAM_I and FREQUENCIA
// in module storage and writing the ".Efe" and ".Dev" files.
void PROBLEMASOLUCAO_126(double& COEFZ, double& COEFFAMILIA, const std::string& ARQNOME, int MODELO) {
  using namespace PARAMETROS;
  using ESTATISTICASMARCADOR::CENTRALIZACAO;

  ITERACOESREALIZADAS = 0;

  // Set-up: per-clone results and marker statistics.
  RESULTADOSFAMILIA::RESULTADOSFAMILIAALOCAR();
  ESTATISTICASMARCADOR::FREQUENCIA.alocar(NMARCADORES);
  ESTATISTICASMARCADOR::HETEROZIGOSE.alocar(NMARCADORES);
  CENTRALIZACAO.alocar(CONSTANTES::MAXFAMILIAS, NMARCADORES);

  // Before any matrix is built (the genomic-matrix step of code 15 needs neither).
  if (MODELO != 15) verificar_dados();

  DETERMINAR_MATRIZ_A1_RARIRADU(MODELO, ARQNOME);
  if (MODELO == 15) {
    CENTRALIZACAO.liberar();
    return;
  }

  if (DIFERE_DE_ZERO(H2G - H2A)) DETERMINAR_MATRIZ_D1_RARIRADU(ARQNOME);
  if (MODELO == 8) MONTAR_INVERSA_MATRIZ_AA();

  PARTERESIDUAL parte = PARTERESIDUAL::GENETICA;
  if (MODELO == 7 || MODELO == 10) parte = PARTERESIDUAL::PARCELAS;
  if (MODELO == 8) parte = PARTERESIDUAL::FATOR5;
  const ROTINAS r{MATRIZMONTAR_126, MATRIZREMONTAR_126, SISTEMASOLUCAO_126, CALCULADESVIOS_126, &ESQUEMA,
                  &ITERACOESREALIZADAS};
  const double V = iterar_reml(r, parte, COEFZ, COEFFAMILIA, ARQNOME, MODELO);

  estatisticas_por_clone(V, COEFFAMILIA);
  CENTRALIZACAO.liberar();
  if (RESULTADOSFAMILIA::FAMAUX1.existe()) RESULTADOSFAMILIA::FAMAUX1.liberar();
}

}  // namespace SOLUCAO_126
