// The clone-model REML iteration at its limits: an over-relaxed step that would leave [0, 1] (checked
// against the REML likelihood evaluated here), records that leave no residual variation, a fit that
// ends without meeting its tolerance, and a trait far from zero.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "clones/solucao_g_126.h"
#include "ensaio_teste.h"
#include "platform/console.h"
#include "platform/parada.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/execucao.h"
#include "tables/parametros.h"

using namespace teste_clones;

namespace {

// Code 6 trial of six clones in two blocks at twelve markers, one record per clone and block, whose
// REML optimum of the proportion lies near 0. `dentro` false gives every clone the same value in
// both blocks (no variation within clones).
Ensaio ensaio_doze(const std::string& pasta, bool dentro = true) {
  Ensaio e;
  e.modelo = 6;
  e.clones = {"C1", "C2", "C3", "C4", "C5", "C6"};
  e.blocos = {"B1", "B2"};
  e.genotipos = {{2, 1, 2, 1, 2, 2, 2, 2, 0, 1, 0, 2}, {0, 0, 0, 1, 1, 0, 1, 2, 0, 2, 0, 0},
                 {2, 0, 1, 1, 0, 1, 0, 0, 0, 2, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 2},
                 {2, 2, 0, 0, 2, 0, 1, 1, 0, 1, 1, 0}, {0, 1, 0, 1, 1, 2, 2, 0, 2, 2, 2, 1}};
  const double b1[] = {10.9, 10.4, 9.5, 11.4, 10.5, 11.0};
  const double b2[] = {10.3, 10.7, 12.3, 9.1, 9.4, 10.8};
  for (int b = 0; b < 2; ++b) {
    for (int c = 0; c < 6; ++c) {
      Registro r;
      r.codigo = "P" + std::to_string(6 * b + c + 1);
      r.clone = c + 1;
      r.bloco = b + 1;
      r.arvore = 1;
      r.y = (b == 0 || !dentro) ? b1[c] : b2[c];
      e.registros.push_back(r);
    }
  }
  e.h2a = 0.99;
  e.h2g = 0.99;
  e.relaxacao = 3.0;
  e.tolerancia = 1.0e-5f;
  e.arqnome = pasta + "/d.txt";
  return e;
}

// The unbalanced trial of the clone tests shifted by `deslocamento`, over-relaxed by 0.5, data file
// diadico.txt.
Ensaio ensaio_diadico(const std::string& pasta, double deslocamento) {
  Ensaio e = ensaio_desbalanceado(pasta + "/diadico.txt", deslocamento);
  e.relaxacao = 0.5;
  e.tolerancia = 1.0e-12;
  return e;
}

// REML -2 log L (without the constant) at the proportion h, the scale s at its optimum:
// V = s H, H = h Z G Z' + (1 - h) I, blocks fixed; -2 log L = ln|H| + ln|X'H^-1 X| + (N - NB) ln s
// + (N - NB), s = y'P y / (N - NB). Observations rounded to single precision, as the fit holds them.
double perfil(const Ensaio& e, const Densa& G, double h, double* escala = nullptr) {
  const int N = static_cast<int>(e.registros.size()), NB = static_cast<int>(e.blocos.size());
  const int NF = static_cast<int>(e.clones.size());
  std::vector<double> y(N);
  for (int i = 0; i < N; ++i) y[i] = static_cast<double>(static_cast<float>(e.registros[i].y));
  Densa V(static_cast<std::size_t>(N) * N, 0.0);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      V[i * N + j] = h * G[(e.registros[i].clone - 1) * NF + e.registros[j].clone - 1] + (i == j ? 1.0 - h : 0.0);
  const PartesReml p = partes_reml(e, V, y);
  const double gl = N - NB;
  const double s = p.ypy / gl;
  if (escala != nullptr) *escala = s;
  return p.ldv + p.ldx + gl * std::log(s) + gl;
}

// Runs the clone model on the trial; returns the exit status of a stop (0 when none), with the text
// written to the error stream in `erro`.
int rodar(const Ensaio& e, const std::string& respostas, std::string* console = nullptr, std::string* erro = nullptr) {
  preparar(e);
  ConsoleDesviado desviado(respostas);
  std::ostringstream fluxo;
  plataforma::redirecionar_erro(&fluxo);
  double coefz = 1.0, coeffamilia = 1.0;
  int status = 0;
  try {
    SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, e.modelo);
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  plataforma::redirecionar_erro(nullptr);
  if (console != nullptr) *console = desviado.saida.str();
  if (erro != nullptr) *erro = fluxo.str();
  return status;
}

}  // namespace

// Weight 3 from h2a = h2g = 0.99: the first relaxed step falls below 0, and the iteration used to
// end on a NaN proportion at iteration 651. Such a step now takes the plain EM values, and the fit
// ends inside [0, 1] next to the maximum of the REML likelihood over the proportion (a grid of step
// 0.0005 refined by golden section).
TEST(CloneRemlLimites, PassoRelaxadoFicaEntreZeroEUm) {
  const std::string pasta = pasta_temporaria();
  const Ensaio e = ensaio_doze(pasta);
  std::string console, erro;
  ASSERT_EQ(rodar(e, "", &console, &erro), 0) << erro;
  EXPECT_LT(SOLUCAO_126::ITERACOESREALIZADAS, 5000);
  EXPECT_EQ(console.find("convergiu"), std::string::npos);
  const double va = COMPONENTESVARIANCIA::VARADITIVA, ve = COMPONENTESVARIANCIA::VARRESIDUAL;
  ASSERT_GE(PARAMETROS::H2A, 0.0);
  ASSERT_LE(PARAMETROS::H2A, 1.0);
  EXPECT_EQ(PARAMETROS::H2G, PARAMETROS::H2A);
  EXPECT_GE(va, 0.0);
  EXPECT_GT(ve, 0.0);

  const Densa G = matriz_g(e);
  double melhor = 0.0, lmelhor = std::numeric_limits<double>::infinity();
  for (int k = 0; k < 2000; ++k) {
    const double l = perfil(e, G, 0.0005 * k);
    if (l < lmelhor) {
      lmelhor = l;
      melhor = 0.0005 * k;
    }
  }
  double a = std::max(0.0, melhor - 0.0005), b = melhor + 0.0005;
  const double razao = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int k = 0; k < 60; ++k) {
    const double c = b - razao * (b - a), d = a + razao * (b - a);
    if (perfil(e, G, c) < perfil(e, G, d)) {
      b = d;
    } else {
      a = c;
    }
  }
  const double otimo = 0.5 * (a + b);
  const double lotimo = perfil(e, G, otimo);
  const double h = va / (va + ve);
  EXPECT_NEAR(PARAMETROS::H2A, h, 1e-12);
  // The maximum lies at the boundary 0, which EM approaches ever more slowly: the fit stops with a
  // last change below 1.0E-5 a little above it, on the way to it, with no better point beyond.
  EXPECT_LT(otimo, 1e-6);
  EXPECT_LT(h, 5e-3);
  EXPECT_LT(perfil(e, G, h), lotimo + 0.05) << std::setprecision(12) << h << " " << otimo;
  for (int k = 1; k <= 200; ++k) EXPECT_GT(perfil(e, G, h + 0.0005 * k), perfil(e, G, h)) << k;
  // The components at the proportion h (from the equations of the last iteration, one EM step
  // behind): their sum is the likelihood's scale there.
  double escala = 0.0;
  perfil(e, G, h, &escala);
  EXPECT_NEAR(va + ve, escala, 1e-4 * escala);
  std::filesystem::remove_all(pasta);
}

// Records that leave no residual variation (every clone with one value, apart from the block
// effect) stop the run before the iteration (status 1) with a message naming the cause, on the error
// stream and in the error file; no effect or deviance file is written.
TEST(CloneRemlLimites, SemVariacaoResidualParaComMensagem) {
  const std::string pasta = pasta_temporaria();
  const std::string mensagem =
      "Os dados n\xE3o t\xEAm varia\xE7\xE3o residual: os registros de cada clone s\xE3o id\xEAnticos, descontado o "
      "efeito de bloco, e o REML levaria a vari\xE2ncia residual a 0; verifique a vari\xE1vel analisada (registro 9 "
      "do arquivo de par\xE2metros) no arquivo " + pasta + "/d.txt\n";
  // The same value in both blocks; block 2 higher by 1.5 throughout; the same with a relaxation
  // weight of 0.5 from 0.3 (the run that reported h2a = 1.000002 and Ve = -0.000002).
  for (int caso = 0; caso < 3; ++caso) {
    SCOPED_TRACE(caso);
    Ensaio e = ensaio_doze(pasta, false);
    if (caso >= 1) {
      for (auto& r : e.registros) r.y += r.bloco == 2 ? 1.5 : 0.0;
    }
    if (caso == 2) {
      e.h2a = e.h2g = 0.3;
      e.relaxacao = 0.5;
    }
    CONSTANTES::UNIDADEERR.criar(pasta + "/d.txt.Err");
    plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);  // as the main program does
    std::string erro;
    const int status = rodar(e, "", nullptr, &erro);
    plataforma::registrar_arquivo_erro(nullptr);
    CONSTANTES::UNIDADEERR.fechar();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(erro, mensagem);
    EXPECT_EQ(linhas(pasta + "/d.txt.Err"), std::vector<std::string>{mensagem.substr(0, mensagem.size() - 1)});
    EXPECT_FALSE(std::filesystem::exists(pasta + "/d_V000001.Efe"));
    EXPECT_FALSE(std::filesystem::exists(pasta + "/d_V000001.Dev"));
  }
  std::filesystem::remove_all(pasta);
}

// A fit ended at the prompt (end of input, or "n") writes one line saying that REML did not
// converge, with the iterations, the last change and the tolerance, to the console, the error file
// and the result file; the effect and deviance files are written as before. A converged fit writes
// no such line.
TEST(CloneRemlLimites, AjusteSemConvergenciaDizIsso) {
  struct Caso {
    const char* respostas;
    double tolerancia;
    int iteracoes;
  };
  for (const Caso caso : {Caso{"", -1.0, 5000}, Caso{"n\n", std::numeric_limits<double>::quiet_NaN(), 5000},
                          Caso{"s\nn\n", -1.0, 10000}, Caso{"", 1.0e-5, 0}}) {
    SCOPED_TRACE(caso.respostas);
    const std::string pasta = pasta_temporaria();
    Ensaio e = ensaio_diadico(pasta, 0.0);
    e.tolerancia = caso.tolerancia;
    CONSTANTES::UNIDADEERR.criar(pasta + "/d.txt.Err");
    plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);  // as the main program does
    EXECUCAO::UNIDADERES->criar(pasta + "/d.Res");
    std::string console;
    ASSERT_EQ(rodar(e, caso.respostas, &console), 0);
    EXECUCAO::UNIDADERES->fechar();
    plataforma::registrar_arquivo_erro(nullptr);
    CONSTANTES::UNIDADEERR.fechar();
    EXPECT_TRUE(std::filesystem::exists(pasta + "/diadico_V000001.Dev"));
    const auto linhas_console = linhas(pasta + "/d.Res");
    if (caso.iteracoes == 0) {
      EXPECT_EQ(console.find("convergiu"), std::string::npos);
      EXPECT_TRUE(linhas(pasta + "/d.txt.Err").empty());
      EXPECT_TRUE(linhas(pasta + "/d.Res").empty());
      std::filesystem::remove_all(pasta);
      continue;
    }
    EXPECT_EQ(SOLUCAO_126::ITERACOESREALIZADAS, caso.iteracoes);
    // The last change is the measure of the last iteration line, written in e10.4.
    std::istringstream texto(console);
    std::vector<std::string> l;
    for (std::string s; std::getline(texto, s);) l.push_back(s);
    ASSERT_GE(l.size(), 2u);
    std::istringstream ultima(l[l.size() - 2]);
    int contador = 0;
    double medida = 0.0;
    ultima >> contador >> medida;
    char digitos[32];
    std::snprintf(digitos, sizeof digitos, "%.3E", medida);
    const std::string d(digitos);
    const int expoente = std::stoi(d.substr(d.find('E') + 1)) + 1;
    char mudanca[32];
    std::snprintf(mudanca, sizeof mudanca, "0.%c%sE%c%02d", d[0], d.substr(2, 3).c_str(), expoente < 0 ? '-' : '+',
                  std::abs(expoente));
    const std::string esperado = "REML n\xE3o convergiu: " + std::to_string(caso.iteracoes) + " itera\xE7\xF5" "es, "
                                 "\xFAltima mudan\xE7" "a " + mudanca + ", toler\xE2ncia " +
                                 (std::isnan(caso.tolerancia) ? "NaN" : "-.1000E+01");
    EXPECT_EQ(l.back(), " " + esperado);
    EXPECT_EQ(linhas(pasta + "/d.txt.Err"), std::vector<std::string>{esperado});
    EXPECT_EQ(linhas(pasta + "/d.Res"), std::vector<std::string>{esperado});
    std::filesystem::remove_all(pasta);
  }
}

// Adding a constant to every record changes no variance component: a trial and the same trial
// shifted by 5000 (both exact in single precision) give the same estimates.
TEST(CloneRemlLimites, DeslocamentoNaoMudaOsComponentes) {
  const std::string pasta = pasta_temporaria();
  double va[2], ve[2], h2a[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(rodar(ensaio_diadico(pasta, k == 0 ? 0.0 : 5000.0), ""), 0);
    va[k] = COMPONENTESVARIANCIA::VARADITIVA;
    ve[k] = COMPONENTESVARIANCIA::VARRESIDUAL;
    h2a[k] = PARAMETROS::H2A;
  }
  EXPECT_NEAR(va[1], va[0], 1e-6 * va[0]);
  EXPECT_NEAR(ve[1], ve[0], 1e-6 * ve[0]);
  EXPECT_NEAR(h2a[1], h2a[0], 1e-6);
  std::filesystem::remove_all(pasta);
}
