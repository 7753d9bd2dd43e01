// The EM-REML iteration of the marker models: the fixed point against the REML likelihood
// evaluated here, the continuation prompt with scripted answers, the deviance criterion and a
// proportion that becomes NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "apoio.h"
#include "markers/processa.h"
#include "platform/parada.h"
#include "tables/constantes.h"

using namespace apoio;

namespace {

// REML log-likelihood (without the constant) of y = 1 mu + Z u + e, u ~ N(0, su I), e ~ N(0, se I),
// from the dense covariance V = su Z Z' + se I.
double log_verossimilhanca_reml(const std::vector<Registro>& regs, double su, double se) {
  const std::size_t n = regs.size();
  Matriz v(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      double zz = 0.0;
      for (std::size_t j = 0; j < regs[i].m.size(); ++j) zz += regs[i].m[j] * regs[k].m[j];
      v[i][k] = su * zz + (i == k ? se : 0.0);
    }
  }
  const Matriz vi = inversa(v);
  double xvx = 0.0, xvy = 0.0;
  std::vector<double> viy(n, 0.0), vi1(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      viy[i] += vi[i][k] * regs[k].y;
      vi1[i] += vi[i][k];
    }
    xvx += vi1[i];
    xvy += vi1[i] * regs[i].y;
  }
  double ypy = 0.0;
  for (std::size_t i = 0; i < n; ++i) ypy += regs[i].y * (viy[i] - vi1[i] * xvy / xvx);
  return -0.5 * (logdet(v) + std::log(xvx) + ypy);
}

int contar(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(RemlMarcadores, FixedPointMaximisesTheRemlLikelihood) {
  const auto regs = dados_diadicos(20, 5, {0.5, -0.25, 0.75, 0.125, -0.5});
  const auto pasta = pasta_teste("reml");
  parametros_padrao(1);
  PARAMETROS::OPCAOREML = 'R';
  PARAMETROS::TOLERANCIA = 1.0e-13;
  PARAMETROS::FATORRELAXACAO = 0.5;
  carregar(pasta, regs);
  ConsoleCapturado console;

  SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 1, 0);

  const double su = COMPONENTESVARIANCIA::VARADITIVA;
  const double se = COMPONENTESVARIANCIA::VARRESIDUAL;
  ASSERT_GT(su, 0.0);
  ASSERT_GT(se, 0.0);
  EXPECT_GT(SOLUCAO::ITERACOESAJUSTE, 2);
  EXPECT_NEAR(PARAMETROS::H2A, su / (su + se), 1e-10);

  // A maximum: no step around the estimate raises the likelihood, and the slope vanishes.
  const double l0 = log_verossimilhanca_reml(regs, su, se);
  const std::vector<std::pair<double, double>> direcoes = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  for (const auto& [du, de] : direcoes) {
    for (double passo : {-1e-3, 1e-3, -1e-2, 1e-2}) {
      const double l = log_verossimilhanca_reml(regs, su * (1 + passo * du), se * (1 + passo * de));
      EXPECT_LT(l, l0 + 1e-12) << "step " << passo << " along (" << du << ", " << de << ")";
    }
  }
  const double h = 1e-5;
  const double du = (log_verossimilhanca_reml(regs, su * (1 + h), se) - log_verossimilhanca_reml(regs, su * (1 - h), se)) / (2 * h);
  const double de = (log_verossimilhanca_reml(regs, su, se * (1 + h)) - log_verossimilhanca_reml(regs, su, se * (1 - h))) / (2 * h);
  EXPECT_LT(std::fabs(du), 1e-6);
  EXPECT_LT(std::fabs(de), 1e-6);

  // One console line per iteration: the counter and the change of H2A; the last at the tolerance.
  const auto linhas = separar_linhas(console.saida.str());
  ASSERT_EQ(static_cast<int>(linhas.size()), SOLUCAO::ITERACOESAJUSTE);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    std::istringstream s(linhas[i]);
    int contador = 0;
    double medida = -1.0;
    s >> contador >> medida;
    EXPECT_EQ(linhas[i][0], ' ');
    EXPECT_EQ(contador, static_cast<int>(i + 1));
    if (i + 1 == linhas.size()) {
      EXPECT_LE(medida, 1.0e-13);
    } else {
      EXPECT_GT(medida, 1.0e-13);
    }
  }
}

TEST(RemlMarcadores, ContinuationPromptFollowsTheScriptedAnswers) {
  struct Caso {
    const char* nome;
    std::string respostas;
    int iteracoes;
    int perguntas;
  };
  const std::vector<Caso> casos = {
      {"s then n", "s\nn\n", 10000, 2},
      {"end of input counts as n", "", 5000, 1},
      {"S then another letter", "S\nq\n", 10000, 2},
      {"blank lines are skipped before the answer", "\n   \n  n\n", 5000, 1},
  };
  const auto regs = dados_diadicos(8, 2, {0.5, -0.25});
  const std::string pergunta = " itera\xE7\xF5" "es ! Continuar ? ";
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto pasta = pasta_teste("pergunta");
    parametros_padrao(1);
    PARAMETROS::OPCAOREML = 'R';
    PARAMETROS::TOLERANCIA = -1.0;  // never converges: only the prompt ends the fit
    carregar(pasta, regs);
    ConsoleCapturado console(caso.respostas);

    SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 1, 0);

    EXPECT_EQ(SOLUCAO::ITERACOESAJUSTE, caso.iteracoes);
    const std::string texto = console.saida.str();
    EXPECT_EQ(contar(texto, pergunta), caso.perguntas);
    EXPECT_NE(texto.find("\n 5000" + pergunta + "\n"), std::string::npos);
    if (caso.perguntas == 2) {
      EXPECT_NE(texto.find("\n 10000" + pergunta + "\n"), std::string::npos);
      // After a "s" the iteration line shows the restarted counter 0.
      const auto depois = texto.substr(texto.find(pergunta) + pergunta.size() + 1, 3);
      EXPECT_EQ(depois, " 0 ");
    }
  }
}

TEST(RemlMarcadores, DevianceCriterionStopsAfterOneIterationWithOneWarning) {
  const auto regs = dados_diadicos(8, 2, {0.5, -0.25});
  const auto pasta = pasta_teste("deviance");
  parametros_padrao(1);
  PARAMETROS::OPCAOREML = 'R';
  PARAMETROS::OPCAOCRITERIO = 'D';
  carregar(pasta, regs);
  const auto erro = (pasta / "dados.txt.Err").string();
  CONSTANTES::UNIDADEERR.criar(erro);
  plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
  ConsoleCapturado console;

  SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 1, 0);
  EXPECT_EQ(SOLUCAO::ITERACOESAJUSTE, 1);
  EXPECT_DOUBLE_EQ(PARAMETROS::H2A, COMPONENTESVARIANCIA::VARADITIVA /
                                        (COMPONENTESVARIANCIA::VARADITIVA + COMPONENTESVARIANCIA::VARRESIDUAL));
  SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 1, 0);
  EXPECT_EQ(SOLUCAO::ITERACOESAJUSTE, 1);
  plataforma::registrar_arquivo_erro(nullptr);
  CONSTANTES::UNIDADEERR.fechar();

  const std::string aviso =
      " Aviso: o crit\xE9rio da deviance (D) n\xE3o se aplica aos modelos de marcadores; o ajuste parou ap\xF3s uma "
      "itera\xE7\xE3o.";
  EXPECT_EQ(separar_linhas(console.saida.str()), (std::vector<std::string>{" 1 0", aviso, " 1 0"}));
  EXPECT_EQ(ler_linhas(erro), std::vector<std::string>{aviso});
}

// A NaN factor of the shrinkage ratio (record 7) makes H2A NaN in the first iteration: the run stops
// there (status 1) with one message, on the error stream and in the error file, that names the
// record; the group's section is not written.
TEST(RemlMarcadores, ProportionBecomingNaNStopsTheRunNamingItsRecord) {
  const auto regs = dados_diadicos(8, 2, {0.5, -0.25});
  const auto pasta = pasta_teste("nan");
  parametros_padrao(1);
  PARAMETROS::OPCAOREML = 'R';
  PARAMETROS::FATORLAMBDA = std::numeric_limits<double>::quiet_NaN();
  carregar(pasta, regs);
  const auto erro = (pasta / "dados.txt.Err").string();
  const auto res = (pasta / "dados_V000001.Res").string();
  CONSTANTES::UNIDADEERR.criar(erro);
  plataforma::Saida saida;
  saida.criar(res);
  ConsoleCapturado console("s\n");
  std::ostringstream fluxoerro;
  plataforma::redirecionar_erro(&fluxoerro);

  int status = -1;
  try {
    PROCESSA(0, 1, 1.0, 1.0, saida, PARAMETROS::ARQNOME, res);
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  plataforma::redirecionar_erro(nullptr);
  saida.fechar();
  CONSTANTES::UNIDADEERR.fechar();

  EXPECT_EQ(status, 1);
  EXPECT_EQ(SOLUCAO::ITERACOESAJUSTE, 1);
  const std::string linha =
      "H2A deixou de ser um n\xFAmero (NaN) na itera\xE7\xE3o 1: o fator do lambda (registro 7 do arquivo de "
      "par\xE2metros) \xE9 NaN; execu\xE7\xE3o encerrada.";
  EXPECT_EQ(fluxoerro.str(), linha + "\n");
  EXPECT_EQ(console.saida.str().find("Continuar"), std::string::npos);
  ASSERT_FALSE(ler_linhas(erro).empty());
  EXPECT_EQ(ler_linhas(erro).back(), " " + linha);
  EXPECT_TRUE(ler_linhas(res).empty());
}
