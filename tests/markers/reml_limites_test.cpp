// The EM-REML iteration of the marker models at the edges of the proportion: an over-relaxed step
// that would leave [0, 1] on a trial whose optimum lies near 0, checked against the REML likelihood
// evaluated here, and the notice of a fit that ends without meeting its tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <string>
#include <vector>

#include "apoio.h"
#include "markers/processa.h"
#include "platform/parada.h"
#include "tables/constantes.h"

using namespace apoio;

namespace {

// 40 records of one block at 8 markers whose REML optimum of the proportion lies near 0: the
// over-relaxed step of weight 0.5 from 0.4 overshoots below 0 on the way down.
std::vector<Registro> dados_perto_de_zero() {
  const std::vector<std::pair<double, std::vector<double>>> linhas = {
      {8.8, {0, 2, 2, 0, 1, 2, 1, 2}},  {9.3, {1, 1, 2, 0, 0, 2, 1, 2}},  {10.8, {2, 1, 1, 2, 0, 0, 2, 0}},
      {9.1, {2, 0, 2, 0, 0, 2, 0, 1}},  {8.6, {0, 1, 1, 2, 2, 1, 2, 1}},  {11.1, {1, 0, 1, 0, 0, 0, 1, 0}},
      {8.9, {1, 2, 1, 2, 1, 1, 2, 1}},  {9.4, {1, 2, 0, 1, 2, 0, 1, 2}},  {11.2, {2, 2, 0, 2, 1, 2, 2, 2}},
      {10.9, {2, 2, 1, 1, 0, 0, 1, 2}}, {9.1, {1, 0, 1, 0, 1, 0, 0, 1}},  {10.5, {0, 0, 2, 2, 0, 1, 2, 2}},
      {11.2, {1, 2, 1, 2, 0, 0, 1, 0}}, {10.6, {0, 0, 1, 1, 2, 1, 0, 2}}, {10.7, {0, 1, 1, 1, 0, 1, 1, 1}},
      {9.3, {2, 2, 2, 0, 2, 2, 1, 1}},  {9.7, {2, 2, 2, 0, 1, 1, 1, 2}},  {10.9, {1, 2, 1, 0, 1, 2, 2, 2}},
      {11.2, {0, 0, 2, 2, 1, 1, 1, 2}}, {9.3, {1, 2, 1, 0, 2, 0, 2, 0}},  {10.3, {1, 1, 2, 1, 1, 2, 2, 1}},
      {10.6, {1, 2, 1, 1, 1, 0, 0, 2}}, {10.0, {2, 2, 0, 1, 2, 0, 2, 1}}, {10.6, {1, 2, 2, 0, 0, 2, 1, 1}},
      {10.3, {2, 0, 1, 0, 0, 1, 2, 2}}, {11.3, {1, 0, 0, 0, 2, 0, 1, 2}}, {10.6, {0, 1, 1, 2, 0, 2, 1, 2}},
      {10.6, {1, 1, 1, 2, 1, 1, 1, 2}}, {11.1, {1, 0, 1, 0, 0, 0, 1, 2}}, {9.9, {2, 0, 0, 2, 1, 2, 2, 2}},
      {10.1, {1, 2, 1, 0, 0, 2, 1, 0}}, {9.7, {2, 2, 0, 1, 2, 0, 0, 1}},  {9.0, {2, 0, 0, 2, 1, 0, 2, 0}},
      {9.8, {2, 0, 1, 0, 1, 2, 1, 0}},  {10.6, {1, 0, 0, 0, 2, 0, 0, 0}}, {7.8, {0, 0, 1, 2, 2, 1, 0, 1}},
      {9.2, {0, 1, 2, 2, 2, 1, 0, 1}},  {11.7, {0, 0, 0, 0, 0, 0, 1, 0}}, {10.9, {2, 0, 2, 2, 1, 1, 0, 1}},
      {10.4, {1, 2, 1, 1, 1, 0, 1, 1}}};
  std::vector<Registro> regs;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    regs.push_back({"R" + std::to_string(i + 1), linhas[i].first, linhas[i].second});
  }
  return regs;
}

// REML log-likelihood (without the constant) of y = 1 mu + Z u + e with V = s (h Z Z' + (1 - h) I),
// the scale s at its maximum for the proportion h: s = y'P y / (n - 1), P of H = h Z Z' + (1 - h) I.
// The observations enter rounded to single precision, as the fit holds them.
double perfil_reml(const std::vector<Registro>& regs, double h, double* escala = nullptr) {
  const std::size_t n = regs.size();
  Matriz v(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      double zz = 0.0;
      for (std::size_t j = 0; j < regs[i].m.size(); ++j) zz += regs[i].m[j] * regs[k].m[j];
      v[i][k] = h * zz + (i == k ? 1.0 - h : 0.0);
    }
  }
  std::vector<double> y(n);
  for (std::size_t i = 0; i < n; ++i) y[i] = static_cast<double>(static_cast<float>(regs[i].y));
  const Matriz vi = inversa(v);
  double xvx = 0.0, xvy = 0.0, yvy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      xvx += vi[i][k];
      xvy += vi[i][k] * y[k];
      yvy += y[i] * vi[i][k] * y[k];
    }
  }
  const double gl = static_cast<double>(n) - 1.0;
  const double s = (yvy - xvy * xvy / xvx) / gl;
  if (escala != nullptr) *escala = s;
  return -0.5 * (gl * std::log(s) + logdet(v) + std::log(xvx) + gl);
}

}  // namespace

// The reproduction: weight 0.5 from H2A = 0.4 with tolerance 1.0E-5 printed a negative V1 and a NaN
// standard error. The fit now ends inside [0, 1], at the maximum of the REML likelihood over the
// proportion (found here by a grid of step 0.0005 refined by golden section), with its scale.
TEST(RemlMarcadoresLimites, OverRelaxedStepStaysInsideAndReachesTheRemlMaximum) {
  const auto regs = dados_perto_de_zero();
  const auto pasta = pasta_teste("limites");
  parametros_padrao(1);
  PARAMETROS::OPCAOREML = 'R';
  PARAMETROS::H2A = 0.4;
  PARAMETROS::H2G = 0.4;
  PARAMETROS::FATORRELAXACAO = 0.5;
  carregar(pasta, regs);
  ConsoleCapturado console;

  SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 1, 0);

  const double su = COMPONENTESVARIANCIA::VARADITIVA;
  const double se = COMPONENTESVARIANCIA::VARRESIDUAL;
  EXPECT_LT(SOLUCAO::ITERACOESAJUSTE, 5000);
  EXPECT_EQ(console.saida.str().find("convergiu"), std::string::npos);
  ASSERT_GE(PARAMETROS::H2A, 0.0);
  ASSERT_LE(PARAMETROS::H2A, 1.0);
  EXPECT_GE(su, 0.0);
  EXPECT_GT(se, 0.0);

  // The maximum of the profile over [0, 1).
  double melhor = 0.0, lmelhor = -std::numeric_limits<double>::infinity();
  for (int k = 0; k < 2000; ++k) {
    const double h = 0.0005 * k;
    const double l = perfil_reml(regs, h);
    if (l > lmelhor) {
      lmelhor = l;
      melhor = h;
    }
  }
  double a = std::max(0.0, melhor - 0.0005), b = melhor + 0.0005;
  const double razao = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int k = 0; k < 60; ++k) {
    const double c = b - razao * (b - a), d = a + razao * (b - a);
    if (perfil_reml(regs, c) > perfil_reml(regs, d)) {
      b = d;
    } else {
      a = c;
    }
  }
  const double otimo = 0.5 * (a + b);
  double escala = 0.0;
  const double lotimo = perfil_reml(regs, otimo, &escala);

  // The proportion of the fit, su / (su + se), and its likelihood.
  const double h = su / (su + se);
  EXPECT_NEAR(PARAMETROS::H2A, h, 1e-12);
  // The change of the last iteration is below 1.0E-5, and EM creeps near the maximum: within 1.0E-3
  // of it, and within 1.0E-5 of its likelihood.
  EXPECT_NEAR(h, otimo, 1e-3) << "REML maximum at " << otimo;
  EXPECT_GT(perfil_reml(regs, h), lotimo - 1e-5) << std::setprecision(12) << h << " " << otimo;
  EXPECT_NEAR(su + se, escala, 1e-3 * escala);
}

// A fit that ends without meeting its tolerance writes one line saying so, with the iterations, the
// last change and the tolerance, to the console, the error file and the result file; the fit itself
// and the report are those of the last iteration. A fit that converges writes no such line.
TEST(RemlMarcadoresLimites, FitStoppedBeforeConvergenceSaysSo) {
  struct Caso {
    const char* nome;
    double tolerancia;
    std::string respostas;
    int iteracoes;  // 0: converges
  };
  const std::vector<Caso> casos = {
      {"end of input at the prompt", -1.0, "", 5000},
      {"n at the prompt", -1.0, "n\n", 5000},
      {"s, then n", -1.0, "s\nn\n", 10000},
      {"NaN tolerance", std::numeric_limits<double>::quiet_NaN(), "", 5000},
      {"converged", 1.0e-5, "", 0},
  };
  const auto regs = dados_diadicos(8, 2, {0.5, -0.25});
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto pasta = pasta_teste("naoconvergiu");
    parametros_padrao(1);
    PARAMETROS::OPCAOREML = 'R';
    PARAMETROS::TOLERANCIA = caso.tolerancia;
    carregar(pasta, regs);
    const auto erro = (pasta / "dados.txt.Err").string();
    const auto res = (pasta / "dados_V000001.Res").string();
    CONSTANTES::UNIDADEERR.criar(erro);
    EXECUCAO::UNIDADERES->criar(res);
    ConsoleCapturado console(caso.respostas);

    SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 1, 0);
    EXECUCAO::UNIDADERES->fechar();
    CONSTANTES::UNIDADEERR.fechar();

    const auto linhas = separar_linhas(console.saida.str());
    if (caso.iteracoes == 0) {
      EXPECT_EQ(console.saida.str().find("convergiu"), std::string::npos);
      EXPECT_TRUE(ler_linhas(erro).empty());
      EXPECT_TRUE(ler_linhas(res).empty());
      continue;
    }
    ASSERT_EQ(SOLUCAO::ITERACOESAJUSTE, caso.iteracoes);
    // The last change is the measure of the last iteration line.
    ASSERT_GE(linhas.size(), 2u);
    std::istringstream ultima(linhas[linhas.size() - 2]);
    int contador = 0;
    double medida = 0.0;
    ultima >> contador >> medida;
    // e10.4 writes four digits after "0."; printf's "%.3E" rounds the change to the same four.
    const std::string digitos = fmt("%.3E", medida);
    const int expoente = std::stoi(digitos.substr(digitos.find('E') + 1)) + 1;
    const std::string mudanca = "0." + digitos.substr(0, 1) + digitos.substr(2, 3) +
                                fmt("E%c%02d", expoente < 0 ? '-' : '+', std::abs(expoente));
    const std::string tolerancia = std::isnan(caso.tolerancia) ? "NaN" : "-.1000E+01";
    const std::string esperado = "REML n\xE3o convergiu: " + std::to_string(caso.iteracoes) +
                                 " itera\xE7\xF5" "es, \xFAltima mudan\xE7" "a " + mudanca + ", toler\xE2ncia " +
                                 tolerancia;
    EXPECT_EQ(linhas.back(), " " + esperado);
    EXPECT_EQ(ler_linhas(erro), std::vector<std::string>{esperado});
    EXPECT_EQ(ler_linhas(res), std::vector<std::string>{esperado});
  }
}

// Adding a constant to every record changes no variance component: a trial and the same trial
// shifted by 5000 (both exact in single precision) give the same estimates, for the ridge of code 1
// and the per-marker shrinkage of code 2.
TEST(RemlMarcadoresLimites, ShiftOfTheTraitLeavesTheComponents) {
  for (const int modelo : {1, 2}) {
    SCOPED_TRACE(modelo);
    double su[2], se[2], h2a[2];
    for (int k = 0; k < 2; ++k) {
      auto regs = dados_diadicos(30, 5, {0.5, -0.25, 0.75, 0.125, -0.5});
      for (auto& r : regs) r.y += k == 0 ? 0.0 : 5000.0;
      const auto pasta = pasta_teste("deslocamento");
      parametros_padrao(modelo);
      PARAMETROS::OPCAOREML = 'R';
      PARAMETROS::TOLERANCIA = 1.0e-12;
      PARAMETROS::FATORRELAXACAO = 0.5;
      carregar(pasta, regs);
      lambdas({1.0f, 2.0f, 0.5f, 1.5f, 1.0f});
      ConsoleCapturado console;
      SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, modelo, 0);
      su[k] = COMPONENTESVARIANCIA::VARADITIVA;
      se[k] = COMPONENTESVARIANCIA::VARRESIDUAL;
      h2a[k] = PARAMETROS::H2A;
    }
    EXPECT_NEAR(su[1], su[0], 1e-6 * su[0]);
    EXPECT_NEAR(se[1], se[0], 1e-6 * se[0]);
    EXPECT_NEAR(h2a[1], h2a[0], 1e-6);
  }
}
