// The clone-model driver end to end on small trials: assembled equations, files compared line by
// line, the REML optimum against a dense likelihood, the one-way ANOVA, prompt, NaN and guards.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "clones/solucao_g_126.h"
#include "ensaio_teste.h"
#include "platform/console.h"
#include "platform/parada.h"
#include "sparse/matrizesparsa.h"
#include "tables/armazenamento.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/parametros.h"

using namespace teste_clones;

namespace {

// Row of the assembled copy as column -> value.
std::map<int, double> linha_a(int i) {
  std::map<int, double> r;
  int anterior = 0;
  for (int k = FATORACAO::APCOL(i); k >= 1; k = FATORACAO::APROX(k)) {
    EXPECT_GT(FATORACAO::AFILA(k), anterior) << "row " << i << " not sorted or repeated column";
    anterior = FATORACAO::AFILA(k);
    r[FATORACAO::AFILA(k)] = FATORACAO::AFORA(k);
  }
  EXPECT_EQ(static_cast<int>(r.size()), static_cast<int>(FATORACAO::ANOEL(i)));
  return r;
}

// Two clones with G the identity (additive codings (1,0) and (0,1)), two blocks, four records.
Ensaio ensaio_pequeno(const std::string& pasta) {
  Ensaio e;
  e.modelo = 6;
  e.clones = {"C1", "C2"};
  e.blocos = {"B1", "B2"};
  e.genotipos = {{2.0f, 1.0f}, {1.0f, 2.0f}};
  e.registros = {{"P1", 1, 1, 1, 1, 3, 10.0},
                 {"P2", 2, 1, 1, 1, 0, 12.0},
                 {"P3", 1, 2, 1, 1, 1, 14.0},
                 {"P4", 2, 2, 1, 1, -1, 20.0}};
  e.h2a = 0.5;
  e.h2g = 0.5;
  e.varfenotipica = 2.0;
  e.arqnome = pasta + "/ensaio.txt";
  return e;
}

std::string codigo15(const std::string& c) { return c + std::string(15 - c.size(), ' '); }

// The unbalanced trial of the clone tests with a tight tolerance, data file reml.txt.
Ensaio ensaio_reml(const std::string& pasta) {
  Ensaio e = ensaio_desbalanceado(pasta + "/reml.txt");
  e.tolerancia = 1.0e-13;
  return e;
}

}  // namespace

// The assembled copy: counts per block on the block elements, ZZ(f,f) on the diagonals and on the
// links between the additive and dominance equations of a clone, nothing for a clone without
// records, symmetric and sorted rows, observations rounded once to single precision.
TEST(CloneMontagem, EquacoesNaCopiaMontada) {
  Ensaio e;
  e.modelo = 6;
  e.clones = {"C1", "C2", "C3"};
  e.blocos = {"B1", "B2", "B3"};
  e.h2a = 0.3;
  e.h2g = 0.5;
  e.registros = {{"R1", 1, 1, 1, 1, 0, 0.1}, {"R2", 1, 1, 1, 1, 0, 2.0}, {"R3", 1, 2, 1, 1, 0, 3.0},
                 {"R4", 2, 3, 1, 1, 0, 4.0}, {"R5", 2, 1, 1, 1, 0, 5.0}};
  preparar(e);
  SOLUCAO_126::MATRIZMONTAR_126(6, 1.0);
  const int NB = 3, NF = 3;
  ASSERT_EQ(FATORACAO::NEQUACOES, NB + 2 * NF);
  // Clone 1: three records, two in block 1 and one in block 2, none in block 3.
  EXPECT_EQ(FATORACAO::ADIAGONAL(NB + 1), 3.0);
  EXPECT_EQ(FATORACAO::ADIAGONAL(NB + NF + 1), 3.0);
  auto aditivo = linha_a(NB + 1);
  EXPECT_EQ((std::map<int, double>{{1, 2.0}, {2, 1.0}, {NB + NF + 1, 3.0}}), aditivo);
  auto dominancia = linha_a(NB + NF + 1);
  EXPECT_EQ((std::map<int, double>{{1, 2.0}, {2, 1.0}, {NB + 1, 3.0}}), dominancia);
  // Clone 3 has no records: zero diagonals and empty rows.
  EXPECT_EQ(FATORACAO::ADIAGONAL(NB + 3), 0.0);
  EXPECT_EQ(FATORACAO::ADIAGONAL(NB + NF + 3), 0.0);
  EXPECT_EQ(FATORACAO::APCOL(NB + 3), 0);
  EXPECT_EQ(FATORACAO::APCOL(NB + NF + 3), 0);
  // Block rows: records per block on the diagonal, clone counts in both genetic columns.
  EXPECT_EQ(FATORACAO::ADIAGONAL(1), 3.0);
  EXPECT_EQ((std::map<int, double>{{NB + 1, 2.0}, {NB + 2, 1.0}, {NB + NF + 1, 2.0}, {NB + NF + 2, 1.0}}), linha_a(1));
  // Every element has its mirror.
  for (int i = 1; i <= FATORACAO::NEQUACOES; ++i) {
    EXPECT_EQ(FATORACAO::ASEQP(i), i);
    for (auto [j, v] : linha_a(i)) EXPECT_EQ(linha_a(j).at(i), v);
  }
  // 0.1 enters as the single-precision value.
  EXPECT_EQ(PRODUTOSCRUZADOS::XY(1), static_cast<double>(0.1f) + 2.0 + 5.0);
  EXPECT_EQ(PRODUTOSCRUZADOS::ZY(1), static_cast<double>(0.1f) + 2.0 + 3.0);
}

// Fixed proportions on the two-clone trial, hand-computed: a = (-4/3, 4/3), b = (11, 17),
// |C| = 12, y'e = 28/3, L = 28/3 + ln 12; then the block lines of nearly equal block effects.
TEST(CloneArquivos, EfeitosEDesviosLinhaALinha) {
  const std::string pasta = pasta_temporaria();
  Ensaio e = ensaio_pequeno(pasta);
  e.reml = 'N';
  preparar(e);
  ConsoleDesviado console("");
  double coefz = 1.0, coeffamilia = 1.0;
  SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, 6);
  EXPECT_EQ(console.saida.str(), "");

  const std::vector<std::string> efe = {
      "Efeito  1", "Codigo      Efeito", " ",
      codigo15("C1") + "    -1.3333", codigo15("C2") + "     1.3333", " ",
      "Efeito  2", "Codigo      Efeito", " ",
      codigo15("B1") + "    11.0000", codigo15("B2") + "    17.0000", " "};
  EXPECT_EQ(linhas(pasta + "/ensaio_V000001.Efe"), efe);
  const std::vector<std::string> dev = {
      "Determinante;   0.120000E+02",
      "Log Determinante;       2.484907",
      "Log L;   -5.9091",
      "Desvios;    9.3333",
      "Deviance;   11.8182",
      "SQ Fixo;   36.0000",
      "QM Fixo;   36.0000",
      "Residuos ",
      "P1;C1;B1;      3;    0.3333",
      "P2;C2;B1;   -0.3333",
      "P3;C1;B2;      1;   -1.6667",
      "P4;C2;B2;    1.6667"};
  EXPECT_EQ(linhas(pasta + "/ensaio_V000001.Dev"), dev);

  // Fixed mode: components from the given proportions, proportions unchanged.
  EXPECT_EQ(COMPONENTESVARIANCIA::VARADITIVA, 1.0);
  EXPECT_EQ(COMPONENTESVARIANCIA::VARRESIDUAL, 1.0);
  EXPECT_EQ(PARAMETROS::H2A, 0.5);
  EXPECT_EQ(SOLUCAO_126::ITERACOESREALIZADAS, 1);
  EXPECT_DOUBLE_EQ(COMPONENTESVARIANCIA::MEDIAGERAL, 14.0);
  EXPECT_NEAR(COMPONENTESVARIANCIA::DEVIANCE, 28.0 / 3.0 + std::log(12.0), 1e-12);
  // Within-clone variance of the residuals y - a - b: 2 for both clones.
  for (int f = 1; f <= 2; ++f) {
    EXPECT_NEAR(RESULTADOSFAMILIA::VARFAM(f), 2.0, 1e-12);
    EXPECT_NEAR(RESULTADOSFAMILIA::H2FAM_I(f), 1.0 / 3.0, 1e-12);
  }
  EXPECT_NEAR(INDIVIDUOS::INDIVIDUODEV(3), -5.0 / 3.0, 1e-12);

  // Block effects equal but for their last bit (17.3 and the next double): the sum of their squares
  // less NB times the squared mean comes out -1.1e-13 by rounding, their squared deviations from
  // the mean are 1.3e-29; SQ Fixo and QM Fixo print 0.0000, not -0.0000.
  SOLUCOES::B(1) = 17.3;
  SOLUCOES::B(2) = std::nextafter(17.3, 18.0);
  COMPONENTESVARIANCIA::MEDIAGERAL = (SOLUCOES::B(1) + SOLUCOES::B(2)) / 2.0;
  SOLUCAO_126::GRAVAR_DESVIOS(SOLUCAO_126::ESQUEMA, 1.0, pasta + "/iguais.Dev");
  const auto iguais = linhas(pasta + "/iguais.Dev");
  ASSERT_GE(iguais.size(), 7u);
  EXPECT_EQ(iguais[5], "SQ Fixo;    0.0000");
  EXPECT_EQ(iguais[6], "QM Fixo;    0.0000");
  std::filesystem::remove_all(pasta);
}

// Blocks numbered by the blocks written: with dominance the block effects are block 3; code 7
// without plots puts its factor-4 levels in block 4. A single block gives QM Fixo 0/0.
TEST(CloneArquivos, NumeracaoDosBlocosEQMFixoComUmBloco) {
  const std::string pasta = pasta_temporaria();
  Ensaio e = ensaio_pequeno(pasta);
  e.modelo = 7;
  e.reml = 'N';
  e.h2g = 0.6;
  // A third marker keeps the dominance matrix regular (on two markers the two codings are opposite).
  e.genotipos = {{2.0f, 1.0f, 1.0f}, {1.0f, 2.0f, 1.0f}};
  e.c2fator4 = 0.1;
  e.fatores4 = {"F1", "F2"};
  e.parcelas = {"Q1"};
  e.registros[1].fator4 = 2;
  e.registros[3].fator4 = 2;
  preparar(e);
  ConsoleDesviado console("");
  double coefz = 1.0, coeffamilia = 1.0;
  SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, 7);
  const auto efe = linhas(pasta + "/ensaio_V000001.Efe");
  ASSERT_EQ(efe.size(), 24u);
  EXPECT_EQ(efe[0], "Efeito  1");
  EXPECT_EQ(efe[6], "Efeito  2");
  EXPECT_EQ(efe[12], "Efeito  3");
  EXPECT_EQ(efe[15].substr(0, 15), codigo15("B1"));
  EXPECT_EQ(efe[18], "Efeito  4");
  EXPECT_EQ(efe[21].substr(0, 15), codigo15("F1"));

  Ensaio u = ensaio_pequeno(pasta);
  u.blocos = {"B1"};
  for (auto& r : u.registros) r.bloco = 1;
  u.reml = 'N';
  preparar(u);
  SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, u.arqnome, 6);
  const auto dev = linhas(pasta + "/ensaio_V000001.Dev");
  EXPECT_EQ(dev[5], "SQ Fixo;    0.0000");
  EXPECT_EQ(dev[6].substr(0, 8), "QM Fixo;");
  EXPECT_NE(dev[6].find("NaN"), std::string::npos) << dev[6];
  std::filesystem::remove_all(pasta);
}

// The residual lines of the deviance file are the model's residuals: the observation less its
// block, additive, dominance, plot and factor-4 effects, here with fixed proportions against the
// dense equations of the trial. "Desvios" is the sum of residual times observation over those same
// residuals, and "SQ Fixo" the number of clones times the squared deviations of the block effects
// from their mean ("QM Fixo" over NB - 1).
TEST(CloneArquivos, ResiduosDeTodosOsEfeitos) {
  struct Caso {
    const char* nome;
    int modelo;
    double h2a, h2g, c2parcela, c2fator4;
  };
  const std::vector<Caso> casos = {
      {"codigo 6 aditivo", 6, 0.3, 0.3, 0.0, 0.0},
      {"codigo 6 com dominancia", 6, 0.3, 0.45, 0.0, 0.0},
      {"codigo 7 com dominancia, parcelas e fator 4", 7, 0.3, 0.4, 0.15, 0.1},
      {"codigo 10 com parcelas", 10, 0.35, 0.35, 0.2, 0.0},
  };
  const int NF = 6, NB = 3;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string pasta = pasta_temporaria();
    Ensaio e = ensaio_desbalanceado(pasta + "/completo.txt");
    e.modelo = c.modelo;
    e.h2a = c.h2a;
    e.h2g = c.h2g;
    e.c2parcela = c.c2parcela;
    e.c2fator4 = c.c2fator4;
    e.reml = 'N';
    e.varfenotipica = 2.0;
    e.parcelas = {"Q1", "Q2", "Q3", "Q4", "Q5"};
    e.fatores4 = {"F1", "F2", "F3"};
    for (std::size_t k = 0; k < e.registros.size(); ++k) {
      e.registros[k].parcela = 1 + static_cast<int>(k * 3 % 5);
      e.registros[k].fator4 = 1 + static_cast<int>(k / 3 % 3);
      e.registros[k].arvore = static_cast<int>(k % 3);
    }
    preparar(e);
    ConsoleDesviado console("");
    double coefz = 1.0, coeffamilia = 1.0;
    SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, c.modelo);

    const double S = c.modelo == 6 ? 1.0 - c.h2g : 1.0 - c.h2g - c.c2parcela - c.c2fator4;
    const auto razao = [S](double p) { return p == 0.0 ? 0.0 : S / p; };
    const Referencia r = referencia_densa(e, 1.0, inversa(matriz_genomica(e, false), NF),
                                          inversa(matriz_genomica(e, true), NF), razao(c.h2a), razao(c.h2g - c.h2a),
                                          razao(c.c2parcela), razao(c.c2fator4));
    ASSERT_EQ(r.dom, c.h2g != c.h2a);
    std::vector<std::string> residuos;
    double desvios = 0.0;
    for (const Registro& reg : e.registros) {
      double x = reg.y - r.sol[reg.bloco - 1] - r.sol[r.oa + reg.clone - 1];
      if (r.dom) x -= r.sol[r.od + reg.clone - 1];
      if (r.parc) x -= r.sol[r.op + reg.parcela - 1];
      if (r.fat4) x -= r.sol[r.oq + reg.fator4 - 1];
      desvios += x * reg.y;
      std::string rotulo = reg.codigo + ";" + e.clones[reg.clone - 1] + ";" + e.blocos[reg.bloco - 1];
      if (reg.arvore >= 1) rotulo += ";" + std::string(6, ' ') + std::to_string(reg.arvore);
      residuos.push_back(rotulo + ";" + campo_f(x, 10, 4));
    }
    const double media = (r.sol[0] + r.sol[1] + r.sol[2]) / NB;
    double sq = 0.0;
    for (int b = 0; b < NB; ++b) sq += (r.sol[b] - media) * (r.sol[b] - media);
    sq *= NF;

    const auto dev = linhas(pasta + "/completo_V000001.Dev");
    ASSERT_EQ(dev.size(), 8 + e.registros.size());
    EXPECT_EQ(dev[3], "Desvios;" + campo_f(desvios, 10, 4));
    EXPECT_EQ(dev[5], "SQ Fixo;" + campo_f(sq, 10, 4));
    EXPECT_EQ(dev[6], "QM Fixo;" + campo_f(sq / (NB - 1), 10, 4));
    EXPECT_EQ(std::vector<std::string>(dev.begin() + 8, dev.end()), residuos);
    std::filesystem::remove_all(pasta);
  }
}

// At convergence the estimates maximise the dense REML likelihood, and the deviance printed is
// that likelihood's -2 log L (without the constant (N - p) ln 2 pi).
TEST(CloneReml, OtimoDaVerossimilhancaDensa) {
  struct Caso {
    double relaxacao;
    char criterio;
    double tolerancia;
  };
  for (const Caso caso : {Caso{0.0, 'P', 1.0e-13}, Caso{0.5, 'P', 1.0e-13}, Caso{0.5, 'D', 1.0e-11}}) {
    SCOPED_TRACE(std::string(1, caso.criterio) + " " + std::to_string(caso.relaxacao));
    const std::string pasta = pasta_temporaria();
    Ensaio e = ensaio_reml(pasta);
    e.relaxacao = caso.relaxacao;
    e.criterio = caso.criterio;
    e.tolerancia = caso.tolerancia;
    preparar(e);
    ConsoleDesviado console("");
    double coefz = 1.0, coeffamilia = 1.0;
    SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, 6);
    ASSERT_LT(SOLUCAO_126::ITERACOESREALIZADAS, 5000);
    const double s2a = COMPONENTESVARIANCIA::VARADITIVA, s2e = COMPONENTESVARIANCIA::VARRESIDUAL;
    ASSERT_GT(s2a, 0.0);
    const Densa G = matriz_g(e);
    const double otimo = menos2logl(e, {{s2a, &G, Nivel::CLONE}}, s2e);
    for (double fa : {0.99, 1.01, 1.0})
      for (double fe : {0.99, 1.01, 1.0}) {
        if (fa == 1.0 && fe == 1.0) continue;
        EXPECT_GT(menos2logl(e, {{s2a * fa, &G, Nivel::CLONE}}, s2e * fe), otimo) << fa << " " << fe;
      }
    EXPECT_NEAR(COMPONENTESVARIANCIA::DEVIANCE, otimo, 1e-7);
    // Proportions left at their EM values, the shares of the components.
    EXPECT_NEAR(PARAMETROS::H2A, s2a / (s2a + s2e), caso.criterio == 'D' ? 1e-5 : 1e-10);
    EXPECT_EQ(PARAMETROS::H2G, PARAMETROS::H2A);
    // The clone with a single record takes the total variance.
    EXPECT_DOUBLE_EQ(RESULTADOSFAMILIA::VARFAM(6), s2a + s2e);
    EXPECT_DOUBLE_EQ(RESULTADOSFAMILIA::H2FAM_I(6), s2a / (s2a + s2e));
    std::filesystem::remove_all(pasta);
  }
}

// G the identity, one block, balanced: REML gives the one-way ANOVA estimates.
TEST(CloneReml, AnovaComGIdentidade) {
  const int k = 5, n = 4;
  Ensaio e;
  e.modelo = 6;
  e.blocos = {"B1"};
  const double medias[] = {10.0, 12.5, 9.0, 11.0, 13.5};
  const double ruido[] = {0.5, -0.25, 0.75, -1.0};
  for (int f = 0; f < k; ++f) {
    e.clones.push_back("K" + std::to_string(f + 1));
    std::vector<float> g(k, 1.0f);
    g[f] = 2.0f;
    e.genotipos.push_back(g);
    for (int r = 0; r < n; ++r)
      e.registros.push_back({"K" + std::to_string(f) + "_" + std::to_string(r), f + 1, 1, 1, 1, 0,
                             medias[f] + ruido[(r + f) % n] * (1 + f % 2)});
  }
  double geral = 0.0;
  for (const auto& r : e.registros) geral += r.y;
  geral /= k * n;
  double ssb = 0.0, ssw = 0.0;
  for (int f = 0; f < k; ++f) {
    double m = 0.0;
    for (int r = 0; r < n; ++r) m += e.registros[f * n + r].y;
    m /= n;
    ssb += n * (m - geral) * (m - geral);
    for (int r = 0; r < n; ++r) ssw += (e.registros[f * n + r].y - m) * (e.registros[f * n + r].y - m);
  }
  const double msw = ssw / (k * n - k), msb = ssb / (k - 1);
  const std::string pasta = pasta_temporaria();
  e.arqnome = pasta + "/anova.txt";
  e.tolerancia = 1.0e-14;
  e.relaxacao = 0.5;
  preparar(e);
  ConsoleDesviado console("");
  double coefz = 1.0, coeffamilia = 1.0;
  SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, 6);
  EXPECT_NEAR(COMPONENTESVARIANCIA::VARRESIDUAL, msw, 1e-9);
  EXPECT_NEAR(COMPONENTESVARIANCIA::VARADITIVA, (msb - msw) / n, 1e-9);
  std::filesystem::remove_all(pasta);
}

// Prompt every 5000 iterations: "s" continues with the counter reset (the iteration line shows 0),
// anything else or the end of input ends the iteration with the proportions updated. The answer is
// read as a free-format word: empty or blank lines before it are passed over, and blank lines up to
// the end of input still count as "n".
TEST(CloneReml, PerguntaACada5000Iteracoes) {
  struct Caso {
    const char* respostas;
    int iteracoes;
  };
  for (const Caso caso : {Caso{"s\nn\n", 10000}, Caso{"", 5000}, Caso{"N\n", 5000}, Caso{"\n  \n Sim\n\nn\n", 10000},
                          Caso{"\n \n", 5000}}) {
    SCOPED_TRACE(caso.respostas);
    const std::string pasta = pasta_temporaria();
    Ensaio e = ensaio_pequeno(pasta);
    e.tolerancia = -1.0;
    preparar(e);
    ConsoleDesviado console(caso.respostas);
    double coefz = 1.0, coeffamilia = 1.0;
    SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, 6);
    EXPECT_EQ(SOLUCAO_126::ITERACOESREALIZADAS, caso.iteracoes);
    const std::string texto = console.saida.str();
    EXPECT_NE(texto.find("\n 5000 itera\xE7\xF5" "es ! Continuar ? \n"), std::string::npos);
    if (caso.iteracoes == 10000) {
      EXPECT_NE(texto.find("\n 5000 itera\xE7\xF5" "es ! Continuar ? \n 0 "), std::string::npos);
      EXPECT_NE(texto.find("\n 10000 itera\xE7\xF5" "es ! Continuar ? \n 5000 "), std::string::npos);
    } else {
      EXPECT_NE(texto.find("\n 5000 itera\xE7\xF5" "es ! Continuar ? \n 5000 "), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::exists(pasta + "/ensaio_V000001.Dev"));
    std::filesystem::remove_all(pasta);
  }
}

// A proportion that becomes NaN stops the run in that iteration (status 1) with a message on the
// error stream naming the record that made it so; no effect or deviance file is written.
TEST(CloneReml, ProporcaoNaNEncerraAIteracao) {
  const std::string pasta = pasta_temporaria();
  Ensaio e = ensaio_pequeno(pasta);
  e.c2fator4 = std::numeric_limits<double>::quiet_NaN();
  preparar(e);
  ConsoleDesviado console("");
  std::ostringstream erro;
  plataforma::redirecionar_erro(&erro);
  double coefz = 1.0, coeffamilia = 1.0;
  int status = 0;
  try {
    SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, 6);
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  plataforma::redirecionar_erro(nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(SOLUCAO_126::ITERACOESREALIZADAS, 1);
  EXPECT_EQ(erro.str(),
            "Propor\xE7\xE3o de vari\xE2ncia NaN na itera\xE7\xE3o 1: registro 12 (C2FATOR4) do arquivo de "
            "par\xE2metros sem valor num\xE9rico finito\n");
  EXPECT_FALSE(std::filesystem::exists(pasta + "/ensaio_V000001.Efe"));
  EXPECT_FALSE(std::filesystem::exists(pasta + "/ensaio_V000001.Dev"));
  std::filesystem::remove_all(pasta);
}

// No residual degree of freedom, or no clone: a message and exit status 1 before any matrix.
TEST(CloneReml, SemGrausDeLiberdadeOuSemClones) {
  const std::string pasta = pasta_temporaria();
  Ensaio um = ensaio_pequeno(pasta);
  um.blocos = {"B1", "B2", "B3", "B4"};
  for (int i = 0; i < 4; ++i) um.registros[i].bloco = i + 1;
  Ensaio nenhum = ensaio_pequeno(pasta);
  nenhum.clones.clear();
  nenhum.genotipos.clear();
  for (auto& r : nenhum.registros) r.clone = 0;
  for (const Ensaio* e : {&um, &nenhum}) {
    preparar(*e);
    std::ostringstream erro;
    plataforma::redirecionar_erro(&erro);
    double coefz = 1.0, coeffamilia = 1.0;
    int status = 0;
    try {
      SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e->arqnome, 6);
    } catch (const plataforma::Parada& p) {
      status = p.status;
    }
    plataforma::redirecionar_erro(nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_NE(erro.str().find("Modelo de clones"), std::string::npos) << erro.str();
    EXPECT_FALSE(std::filesystem::exists(pasta + "/ensaio_V000001.Efe"));
  }
  std::filesystem::remove_all(pasta);
}

// Code 15 stops after the additive matrix: frequencies and A1 filled, no files, DEVIANCE untouched.
TEST(CloneReml, Codigo15SoMatrizAditiva) {
  const std::string pasta = pasta_temporaria();
  Ensaio e = ensaio_pequeno(pasta);
  e.modelo = 15;
  preparar(e);
  COMPONENTESVARIANCIA::DEVIANCE = 123.0;
  double coefz = 1.0, coeffamilia = 1.0;
  SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, 15);
  EXPECT_EQ(COMPONENTESVARIANCIA::DEVIANCE, 123.0);
  EXPECT_EQ(ESTATISTICASMARCADOR::FREQUENCIA(1), 0.75);
  EXPECT_EQ(ESTATISTICASMARCADOR::FREQUENCIA(2), 0.75);
  EXPECT_NEAR(INVERSASRARIRADUS::A1(1, 1), 1.0, 1e-12);
  EXPECT_NEAR(INVERSASRARIRADUS::A1(1, 2), 0.0, 1e-12);
  EXPECT_FALSE(ESTATISTICASMARCADOR::CENTRALIZACAO.existe());
  EXPECT_FALSE(std::filesystem::exists(pasta + "/ensaio_V000001.Efe"));
  std::filesystem::remove_all(pasta);
}

// Code 6 has no plot equations: a plot proportion from the parameter file returns to 0 at the end of
// every iteration and starts the next at -F times its last change, which keeps the measure at
// least 0.1 x 0.5^(k-1) in iteration k.
TEST(CloneReml, ProporcaoDeParcelaNoCodigo6VoltaAZero) {
  const std::string pasta = pasta_temporaria();
  Ensaio e = ensaio_reml(pasta);
  e.c2parcela = 0.1;
  e.relaxacao = 0.5;
  e.tolerancia = 1.0e-5;
  preparar(e);
  ConsoleDesviado console("");
  double coefz = 1.0, coeffamilia = 1.0;
  SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, 6);
  // The iteration lines: " k measure".
  std::istringstream linhas_console(console.saida.str());
  int k = 0, lidas = 0;
  double medida = 0.0;
  while (linhas_console >> k >> medida) {
    ++lidas;
    EXPECT_EQ(k, lidas);
    EXPECT_GE(medida, 0.1 * std::pow(0.5, k - 1) * (1.0 - 1e-12)) << k;
  }
  EXPECT_EQ(lidas, SOLUCAO_126::ITERACOESREALIZADAS);
  // 0.1 x 0.5^(k-1) <= 1e-5 first at k = 15.
  EXPECT_GE(SOLUCAO_126::ITERACOESREALIZADAS, 15);
  EXPECT_EQ(PARAMETROS::C2PARCELA, 0.0);
  EXPECT_EQ(COMPONENTESVARIANCIA::VARPARCELA, 0.0);
  std::filesystem::remove_all(pasta);
}
