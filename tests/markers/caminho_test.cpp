// The group report and the path of codes 1 to 5: whole result files compared line by line with
// lines built from dense fits computed here; jackknife statistics recomputed here; the refusals of
// group layouts that leave no fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "apoio.h"
#include "markers/caminho.h"
#include "markers/relatorio_grupo.h"
#include "platform/parada.h"
#include "relatorio_apoio.h"
#include "tables/constantes.h"

using namespace apoio;

namespace {

// Opens the result and error files of a path run in `pasta` and fixes the clock reading.
struct ArquivosRun {
  // Paths of the run's result and error files, kept so the caller can read both back after fechar.
  std::string res, erro;
  explicit ArquivosRun(const std::filesystem::path& pasta) {
    res = (pasta / "dados_V000001.Res").string();
    erro = (pasta / "dados.txt.Err").string();
    // The report writes through UNIDADERES, so it has to point at the result file just opened
    // before the path runs.
    EXECUCAO::ARQUIVORES.criar(res);
    EXECUCAO::UNIDADERES = &EXECUCAO::ARQUIVORES;
    CONSTANTES::UNIDADEERR.criar(erro);
    // The run's error file, as the main program registers it: a stop copies its message there.
    plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
    // A fixed clock of year, month, day, hour, minute and second: the report prints it as the two
    // DATAHORA lines below, day first, so 2014, 3, 5, 9, 7, 45 gives 05/03/2014 and 09:07:45.
    const std::int32_t data[6] = {2014, 3, 5, 9, 7, 45};
    for (int i = 0; i < 6; ++i) EXECUCAO::DATAHORA[i] = data[i];
  }
  void fechar() {
    // The registration is dropped before the files close, so nothing registered still points at
    // the closed error file.
    plataforma::registrar_arquivo_erro(nullptr);
    EXECUCAO::ARQUIVORES.fechar();
    CONSTANTES::UNIDADEERR.fechar();
  }
};

// The date and time lines the report prints from the clock that ArquivosRun sets; the expected
// files insert them right after the group sections.
const std::vector<std::string> DATAHORA = {"Data : 05/03/2014", "Hora : 09:07:45"};

// Arithmetic mean: one sum divided by the count.
double media(const std::vector<double>& x) {
  double s = 0.0;
  for (double v : x) s += v;
  return s / static_cast<double>(x.size());
}

// Sample standard deviation and correlation, two-pass.
double desvio(const std::vector<double>& x) {
  // Two passes, the mean first and then the squared deviations, divided by n - 1 as a sample
  // variance; a single value gives 0/0.
  const double m = media(x);
  double s = 0.0;
  for (double v : x) s += (v - m) * (v - m);
  return std::sqrt(s / static_cast<double>(x.size() - 1));
}
// The covariance over n - 1 divided by the two sample deviations; the n - 1 factors cancel, so
// this is the Pearson correlation of the paired values.
double correlacao(const std::vector<double>& x, const std::vector<double>& y) {
  const double mx = media(x), my = media(y);
  double s = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) s += (x[i] - mx) * (y[i] - my);
  return s / static_cast<double>(x.size() - 1) / (desvio(x) * desvio(y));
}

// The share of the phenotypic variance that the markers explain together in a fit with components
// V1 and Ve: V1 S / (V1 S + Ve), S the sum over the markers of the sample variance of their codes
// over the records of that fit.
double parte_marcadores(const std::vector<Registro>& regs, const std::vector<bool>& entra, double v1, double ve) {
  // S: each marker adds the square of its sample deviation, that is its sample variance over the
  // records in the fit.
  double s = 0.0;
  // The marker count is read from the first record, so regs must not be empty and every record
  // must carry the same number of markers.
  for (std::size_t j = 0; j < regs[0].m.size(); ++j) {
    std::vector<double> coluna;
    for (std::size_t k = 0; k < regs.size(); ++k) {
      // Only records that entered the fit count; for a cross-validated fit, those outside the
      // left-out group.
      if (entra[k]) coluna.push_back(regs[k].m[j]);
    }
    s += desvio(coluna) * desvio(coluna);
  }
  // For V1 = 1, Ve = 1 and S = 0.5 this gives 0.5 / 1.5 = 1/3.
  return v1 * s / (v1 * s + ve);
}

}  // namespace

TEST(RelatorioGrupo, VarianceBlockWithRemlShowsNineLinesWithTheStandardError) {
  // The four lines that open the variance block: two blank lines, the title and a blank line.
  const std::vector<std::string> inicio = {"", "", "1. Componentes de Vari\xE2ncia ( REML Individual )", ""};
  // The fixed-effect table that follows the block, showing the mean of 10 that B(1) is set to
  // below.
  const std::vector<std::string> blocos = {"", "", "Ef. Fixo     Media", " B1         10.0000"};
  struct Caso {
    char reml;
    std::vector<std::string> linhas;
  };
  // With V1 = 1 and Ve = 3: Vf = 4, c2e1 = 1/4, CV1% = 100 sqrt(1) / 10 = 10, CVe% = 100 sqrt(3) /
  // 10 = 17.320508, Vard = 2 x 3 / 2 markers = 3 and Sed = sqrt(3); the error 0.1 is sqrt(8 x 0.25
  // / 200) for the 200 records, the form the code 5 test below uses.
  const std::vector<Caso> casos = {
      {'R',
       {"   V1          =        1.000000", "   Ve          =        3.000000", "   Vf          =        4.000000",
        "   c2e1        =        0.250000 +-  0.1000", "   CV1%        =       10.000000",
        "   CVe%        =       17.320508", "   Vard        =        3.000000", "   Sed         =        1.732051",
        "   M\xE9" "dia geral =       10.000000"}},
      // Only the upper-case letter means REML.
      {'r', {"   h2          =        0.500000", "   M\xE9" "dia geral =       10.000000"}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.reml);
    const auto pasta = pasta_teste("bloco_reml");
    parametros_padrao(1);
    PARAMETROS::OPCAOREML = caso.reml;
    carregar(pasta, dados_diadicos(200, 2, {0.5, -0.25}));
    // The components and the mean are set directly, so the block prints these values and no fit
    // runs before RESOLVER121.
    COMPONENTESVARIANCIA::VARADITIVA = 1.0;
    COMPONENTESVARIANCIA::VARRESIDUAL = 3.0;
    COMPONENTESVARIANCIA::MEDIAGERAL = 10.0;
    SOLUCOES::B(1) = 10.0;
    const auto res = (pasta / "r.Res").string();
    plataforma::Saida saida;
    saida.criar(res);
    // Writes the single-run report (group 0) into the file opened here, not into the run's result
    // file.
    SOLUCAO121::RESOLVER121(saida, 0);
    saida.fechar();
    std::vector<std::string> esperadas = inicio;
    esperadas.insert(esperadas.end(), caso.linhas.begin(), caso.linhas.end());
    esperadas.insert(esperadas.end(), blocos.begin(), blocos.end());
    // The report goes on past the fixed-effect table, so only its first lines are compared.
    auto linhas = ler_linhas(res);
    ASSERT_GE(linhas.size(), esperadas.size());
    linhas.resize(esperadas.size());
    comparar_linhas(linhas, esperadas);
  }
}

TEST(RelatorioGrupo, SingleRunSectionAndGeneticValuesMatchDenseFit) {
  struct Caso {
    int modelo;
    bool tabela_final;
  };
  // Codes 1 and 5 end the file with the table of genetic values; code 4 does not, because its
  // association table follows instead.
  for (const Caso caso : {Caso{1, true}, Caso{5, true}, Caso{4, false}}) {
    SCOPED_TRACE(caso.modelo);
    const auto pasta = pasta_teste("simples");
    parametros_padrao(caso.modelo);
    auto regs = dados_diadicos(9, 3, {0.5, -0.25, 0.75});
    regs[4].codigo = "INDIVIDUO_LONGO";  // 15 characters, cut to 9 in the tables
    carregar(pasta, regs);
    // Expected shrinkage per marker: 1 for code 1 under the default parameters, the values given
    // to lambdas for code 4, and none for code 5, which fits the markers as fixed effects.
    std::vector<double> lambda = {1.0, 1.0, 1.0};
    if (caso.modelo == 4) {
      lambdas({0.5f, 2.0f, 1.0f});
      lambda = {0.5, 2.0, 1.0};
    }
    if (caso.modelo == 5) lambda = {0.0, 0.0, 0.0};
    // A record with a blank code takes part in the fit but stands in no table of the report.
    INDIVIDUOS::INDIVIDUOCODIGO(3) = std::string(15, ' ');
    ArquivosRun arquivos(pasta);
    ConsoleCapturado console;

    CAMINHO_MARCADORES();
    arquivos.fechar();

    // The reference solution: every record, the blank-coded one included, enters the dense fit.
    const auto denso = ajuste_denso(regs, std::vector<bool>(regs.size(), true), lambda);
    auto regs_relatorio = regs;
    // Record 3 (index 2) is left out of the records that the expected group section lists.
    regs_relatorio.erase(regs_relatorio.begin() + 2);
    std::vector<std::string> esperadas = secao_grupo(0, 0.5, denso.b, denso.a, regs_relatorio, {});
    esperadas.insert(esperadas.end(), DATAHORA.begin(), DATAHORA.end());
    // Genetic values of all nine records from the dense marker effects; u + g adds the fitted mean
    // b.
    const auto g = valores_genomicos(regs, denso.a);
    if (caso.tabela_final) {
      acrescentar(esperadas, {"", "", "", "Valores Gen\xE9ticos na Populacao de Estimacao", "", "",
                              "  Ordem Indiv\xED" "duo          g     u + g"});
      int n = 0;
      for (std::size_t i : ordem_decrescente(g)) {
        // In the closing table record 3 still takes its rank by g, with an empty code.
        esperadas.push_back(linha_registro(++n, i == 2 ? "" : regs[i].codigo, g[i], g[i] + denso.b));
      }
    }
    auto linhas = ler_linhas(arquivos.res);
    if (caso.modelo == 4) linhas.resize(esperadas.size());  // the association tests follow
    comparar_linhas(linhas, esperadas);
    // A single run validates nothing: each record's corrected value is g + b of the one fit, its
    // validation count is 0, and its sum of values is its own y, except record 3, whose blank code
    // leaves 0.
    for (int i = 1; i <= 9; ++i) {
      EXPECT_NEAR(ACUMULADORESVALIDACAO::VALOR_Y_CORRIG(i), g[static_cast<std::size_t>(i - 1)] + denso.b, 1e-10);
      EXPECT_EQ(ACUMULADORESVALIDACAO::NVALIDACOES(i), 0);
      EXPECT_EQ(ACUMULADORESVALIDACAO::SOMAVALORES(i), i == 3 ? 0.0 : regs[static_cast<std::size_t>(i - 1)].y);
    }
    // The accumulated mean equals the single fit's mean.
    EXPECT_NEAR(ACUMULADORESVALIDACAO::SOMAMEDIAGERAL, denso.b, 1e-10);
    // A single run writes nothing to the console, unlike the per-group lines of cross-validation.
    EXPECT_EQ(console.saida.str(), "");
  }
}

TEST(CaminhoMarcadores, CrossValidationSectionsJackknifeAndStatistics) {
  struct Caso {
    const char* nome;
    int registros;
    std::vector<std::int32_t> grupos;
  };
  // The second case puts record 5 in no group (-1): it enters both fits but is never validated.
  const std::vector<Caso> casos = {
      {"10 records in 2 groups of 5", 10, {1, 2, 2, 1, 1, 2, 1, 2, 2, 1}},
      {"11 records, one in no group", 11, {2, 1, 1, 2, -1, 1, 2, 2, 1, 2, 1}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto pasta = pasta_teste("validacao");
    parametros_padrao(1);
    PARAMETROS::NINDIVIDUOSGRUPO = 5;
    const auto regs = dados_gerais(caso.registros, 3, {0.5, -0.25, 0.75});
    carregar(pasta, regs, caso.grupos);
    // The group column yields two groups in both cases.
    ASSERT_EQ(ACUMULADORESVALIDACAO::NGRUPOS, 2);
    ArquivosRun arquivos(pasta);
    ConsoleCapturado console;

    CAMINHO_MARCADORES();
    arquivos.fechar();

    // Group fits recomputed here, each without its own records.
    std::vector<std::string> esperadas;
    const std::size_t n = regs.size();
    // v and bgrupo keep, for each validated record, g and the mean of the fit that left its group
    // out; media_a and media_b average the two fits' solutions.
    std::vector<double> v(n, 0.0), bgrupo(n, 0.0), media_a(3, 0.0);
    double media_b = 0.0;
    for (int g = 1; g <= 2; ++g) {
      std::vector<bool> entra(n);
      // The fit for group g uses every record outside it, including the one in no group.
      for (std::size_t k = 0; k < n; ++k) entra[k] = caso.grupos[k] != g;
      const auto denso = ajuste_denso(regs, entra, {1.0, 1.0, 1.0});
      const auto secao = secao_grupo(g, 0.5, denso.b, denso.a, regs, caso.grupos);
      esperadas.insert(esperadas.end(), secao.begin(), secao.end());
      const auto gv = valores_genomicos(regs, denso.a);
      for (std::size_t k = 0; k < n; ++k) {
        if (caso.grupos[k] == g) {
          v[k] = gv[k];
          bgrupo[k] = denso.b;
        }
      }
      // Dividing by 2, the number of groups, turns the sums into the mean over the fits.
      for (std::size_t j = 0; j < 3; ++j) media_a[j] += denso.a[j] / 2.0;
      media_b += denso.b / 2.0;
    }
    esperadas.insert(esperadas.end(), DATAHORA.begin(), DATAHORA.end());
    // After the group sections and the clock lines come the jackknife table and its statistics.
    acrescentar(esperadas, {"", "", SUBLINHADO, "", "", "", "", "Populacao de Validacao ( Jacknife )", "", "",
                            "  Ordem Indiv\xED" "duo          g     u + g         f"});
    std::vector<double> chave, ug, f, vv;
    std::vector<std::size_t> validados;
    for (std::size_t k = 0; k < n; ++k) {
      // Records with no group (code below 1) have no out-of-group prediction, so they stay out of
      // the table and the statistics.
      if (caso.grupos[k] < 1) continue;
      validados.push_back(k);
      chave.push_back(v[k]);
    }
    int rank = 0;
    // Ranks by decreasing g; validados maps each rank position back to its record.
    for (std::size_t i : ordem_decrescente(chave)) {
      const std::size_t k = validados[i];
      esperadas.push_back(linha_registro(++rank, regs[k].codigo, v[k], v[k] + bgrupo[k], regs[k].y));
    }
    for (std::size_t k : validados) {
      ug.push_back(v[k] + bgrupo[k]);
      f.push_back(regs[k].y);
      vv.push_back(v[k]);
    }
    // rgf correlates the predicted u + g with the observed f over the validated records.
    const double rgf = correlacao(ug, f);
    // Without REML the fit of the last group has V1 = 2 x 0.5 and Ve = (1 - 0.5) x 2.
    std::vector<bool> ultimo(n);
    for (std::size_t k = 0; k < n; ++k) ultimo[k] = caso.grupos[k] != 2;
    // With V1 = Ve = 1, h2 = S / (S + 1) over the records of the last fit, the one that leaves
    // group 2 out.
    const double h2 = parte_marcadores(regs, ultimo, 1.0, 1.0);
    // rgg divides rgf by sqrt(h2); bfg = rgf sd(f) / sd(g) is the slope of f regressed on g.
    acrescentar(esperadas, {fmt("rgf =  %10.4f", rgf), fmt("rgg =  %10.4f", rgf / std::sqrt(h2)),
                            fmt("DesvPad (g) =  %10.4f", desvio(vv)), fmt("DesvPad (f) =  %10.4f", desvio(f)),
                            fmt("bfg =  %10.4f", rgf * desvio(f) / desvio(vv))});
    acrescentar(esperadas, {"", "", "", "M\xE9" "dia dos Efeitos dos Marcadores Gen\xE9ticos", "", "", "",
                            "  Ordem Marcador     e1     "});
    rank = 0;
    // Markers are ranked by their effect averaged over the group fits; each line gives the rank,
    // the marker number and the mean effect.
    for (std::size_t j : ordem_decrescente(media_a)) {
      esperadas.push_back(fmt("%7d %9d %10.4f", ++rank, static_cast<int>(j + 1), media_a[j]));
    }
    acrescentar(esperadas, {"", "", "", "Valores Gen\xE9ticos na Populacao de Estimacao", "", "",
                            "  Ordem Indiv\xED" "duo          g     u + g"});
    // The closing table applies the averaged effects and the averaged mean to every record,
    // validated or not.
    const auto gmedio = valores_genomicos(regs, media_a);
    rank = 0;
    for (std::size_t k : ordem_decrescente(gmedio)) {
      esperadas.push_back(linha_registro(++rank, regs[k].codigo, gmedio[k], gmedio[k] + media_b));
    }

    comparar_linhas(ler_linhas(arquivos.res), esperadas);
    // The console gets one line per group fit, in group order.
    EXPECT_EQ(separar_linhas(console.saida.str()), (std::vector<std::string>{" Grupo 1", " Grupo 2"}));
    // A run that meets no problem leaves the error file empty.
    EXPECT_EQ(ler_linhas(arquivos.erro), std::vector<std::string>{});
    for (std::size_t k = 0; k < n; ++k) {
      const auto i = static_cast<std::int64_t>(k + 1);
      // A validated record is predicted once and holds that fit's corrected value and its own
      // observation; an unvalidated one keeps zeros.
      if (caso.grupos[k] >= 1) {
        EXPECT_EQ(ACUMULADORESVALIDACAO::NVALIDACOES(i), 1);
        EXPECT_NEAR(ACUMULADORESVALIDACAO::VALOR_Y_CORRIG(i), v[k] + bgrupo[k], 1e-10);
        EXPECT_NEAR(ACUMULADORESVALIDACAO::SOMAVALORES(i), regs[k].y, 1e-12);
      } else {
        EXPECT_EQ(ACUMULADORESVALIDACAO::NVALIDACOES(i), 0);
        EXPECT_EQ(ACUMULADORESVALIDACAO::VALOR_Y_CORRIG(i), 0.0) << "an unvalidated record got a corrected value";
      }
    }
  }
}

TEST(CaminhoMarcadores, GroupLayoutsThatLeaveNoFitStopBeforeAnyFit) {
  struct Caso {
    const char* nome;
    int registros;
    std::int32_t tamanho;
    std::string trecho;
    bool constante = false;  // every record with the same trait value
  };
  // The refusal of a trait that never varies names the variable, its line in the parameter file
  // and the data file.
  const std::string sem_variacao =
      "A vari\xE1vel 1 (registro 9 do arquivo de par\xE2metros) n\xE3o varia entre os registros do arquivo de dados ";
  // Each layout would give some fit fewer than two records, or a trait with one value; the stop
  // has to come before any fit writes to the result file.
  const std::vector<Caso> casos = {
      {"group larger than the records", 4, 5, "nenhum grupo de valida\xE7\xE3o"},
      {"one record left in each fit", 3, 2, "pelo menos 2 registros"},
      {"a single record", 1, 0, "pelo menos 2 registros"},
      {"one value of the trait", 6, 0, sem_variacao, true},
      {"one value of the trait, cross-validated", 6, 3, sem_variacao, true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto pasta = pasta_teste("recusa");
    parametros_padrao(1);
    PARAMETROS::NINDIVIDUOSGRUPO = caso.tamanho;
    auto regs = dados_diadicos(caso.registros, 2, {0.5, -0.25});
    if (caso.constante) {
      for (auto& r : regs) r.y = 12.5;
    }
    carregar(pasta, regs);
    ArquivosRun arquivos(pasta);
    std::ostringstream fluxoerro;
    // Captures the stop message sent to standard error, so its text can be checked.
    plataforma::redirecionar_erro(&fluxoerro);
    ConsoleCapturado console;
    // Stays -1 if no stop is raised, which fails the status check.
    int status = -1;
    try {
      CAMINHO_MARCADORES();
    } catch (const plataforma::Parada& p) {
      status = p.status;
    }
    plataforma::redirecionar_erro(nullptr);
    arquivos.fechar();
    EXPECT_EQ(status, 1);
    EXPECT_NE(fluxoerro.str().find(caso.trecho), std::string::npos) << fluxoerro.str();
    const auto erro = ler_linhas(arquivos.erro);
    // The registered error file receives the message as exactly one line.
    ASSERT_EQ(erro.size(), 1u);
    EXPECT_NE(erro[0].find(caso.trecho), std::string::npos);
    if (caso.constante) {
      // For the constant trait the message goes on with the data file name, the count of values
      // and their common value to four decimals.
      EXPECT_NE(fluxoerro.str().find(sem_variacao + PARAMETROS::ARQNOME + ": todos os 6 valores s\xE3o iguais a 12.5000."),
                std::string::npos)
          << fluxoerro.str();
    }
    // The stop comes before any section is written: the result file and the console stay empty.
    EXPECT_EQ(ler_linhas(arquivos.res), std::vector<std::string>{});
    EXPECT_EQ(console.saida.str(), "");
  }
}

// rgg divides rgf by the root of the share of the phenotypic variance that all markers explain
// together in the fit of the last group, with that fit's V1 and Ve (REML, random and fixed markers).
// rgf is recomputed here from the corrected values and f left for the validated records.
TEST(CaminhoMarcadores, RggDividesRgfByTheRootOfTheMarkersShareOfTheLastFit) {
  // Four groups of five records each, plus record 21 in no group.
  const std::vector<std::int32_t> grupos = {3, 1, 4, 2, 2, 1, 3, 4, 1, 2, 4, 3, 2, 1, 3, 4, 1, 2, 3, 4, -1};
  const auto regs = dados_gerais(21, 3, {0.9, -0.6, 0.4});
  // Code 1 with random markers and code 5 with fixed markers, both under REML.
  for (const int modelo : {1, 5}) {
    SCOPED_TRACE(modelo);
    const auto pasta = pasta_teste("rgg");
    parametros_padrao(modelo);
    PARAMETROS::OPCAOREML = 'R';
    PARAMETROS::NINDIVIDUOSGRUPO = 5;
    carregar(pasta, regs, grupos);
    ASSERT_EQ(ACUMULADORESVALIDACAO::NGRUPOS, 4);
    ArquivosRun arquivos(pasta);
    ConsoleCapturado console;

    CAMINHO_MARCADORES();
    arquivos.fechar();

    std::vector<double> ug, f;
    for (std::size_t k = 0; k < regs.size(); ++k) {
      if (grupos[k] < 1) continue;
      const auto i = static_cast<std::int64_t>(k + 1);
      // The accumulators give the prediction and the observed value kept for each validated
      // record.
      ug.push_back(ACUMULADORESVALIDACAO::VALOR_Y_CORRIG(i));
      f.push_back(ACUMULADORESVALIDACAO::SOMAVALORES(i));
    }
    const double rgf = correlacao(ug, f);
    std::vector<bool> ultimo(regs.size());
    // The last fit leaves group 4 out.
    for (std::size_t k = 0; k < regs.size(); ++k) ultimo[k] = grupos[k] != 4;
    // After the run the components hold the values of the last fit, the one for group 4.
    const double h2 = parte_marcadores(regs, ultimo, COMPONENTESVARIANCIA::VARADITIVA,
                                       COMPONENTESVARIANCIA::VARRESIDUAL);
    ASSERT_GT(h2, 0.0);
    const double rgg = rgf / std::sqrt(h2);
    EXPECT_GT(rgf, 0.0);
    // With h2 below 1 and rgf above 0, rgg must exceed rgf.
    EXPECT_GT(rgg, rgf);
    // One marker's share, V1 / (V1 + Ve), would give another line.
    EXPECT_NE(fmt("%10.4f", rgg), fmt("%10.4f", rgf / std::sqrt(PARAMETROS::H2A)));

    const auto linhas = ler_linhas(arquivos.res);
    // rgg has to print on the line right after rgf.
    const auto l = std::find(linhas.begin(), linhas.end(), fmt("rgf =  %10.4f", rgf));
    ASSERT_NE(l, linhas.end());
    ASSERT_NE(l + 1, linhas.end());
    EXPECT_EQ(*(l + 1), fmt("rgg =  %10.4f", rgg));
  }
}

// Code 5 fits the markers as fixed effects: Ve is the residual sum of squares of the least-squares
// fit over n minus the mean and the marker effects, and every line of the variance block follows
// from it (V1 = (trace Ve + a'a) / q with the trace of the marker block of the inverse).
TEST(RelatorioGrupo, Code5ResidualVarianceCountsTheMarkerEffects) {
  // 30 records and 6 markers, so Ve has 30 - 1 - 6 = 23 degrees of freedom.
  const auto regs = dados_gerais(30, 6, {0.9, -0.6, 0.4, 0.0, 0.25, -0.3});
  const auto pasta = pasta_teste("fixos");
  parametros_padrao(5);
  PARAMETROS::OPCAOREML = 'R';
  carregar(pasta, regs);
  ArquivosRun arquivos(pasta);
  ConsoleCapturado console;

  CAMINHO_MARCADORES();
  arquivos.fechar();

  const std::size_t q = 6;
  // Zero shrinkage makes the dense fit the least-squares fit of the mean and the six marker
  // effects.
  const auto d = ajuste_denso(regs, std::vector<bool>(regs.size(), true), std::vector<double>(q, 0.0));
  double rss = 0.0;
  for (const auto& r : regs) {
    double e = r.y - d.b;
    for (std::size_t j = 0; j < q; ++j) e -= d.a[j] * r.m[j];
    rss += e * e;
  }
  const double ve = rss / (30.0 - 1.0 - static_cast<double>(q));
  double traco = 0.0, aa = 0.0;
  for (std::size_t j = 0; j < q; ++j) {
    // diagonal holds the inverse's diagonal on the marker equations; its sum is the trace of the
    // marker block.
    traco += d.diagonal[j];
    aa += d.a[j] * d.a[j];
  }
  const double v1 = (traco * ve + aa) / static_cast<double>(q);
  const double c2e1 = v1 / (v1 + ve);
  // The error of c2e1 is sqrt(8 c2e1 / 30), and Vard = 2 Ve / 6.
  const std::vector<std::string> esperadas = {
      "", "", "1. Componentes de Vari\xE2ncia ( REML Individual )", "",
      fmt("   V1          = %15.6f", v1), fmt("   Ve          = %15.6f", ve), fmt("   Vf          = %15.6f", v1 + ve),
      fmt("   c2e1        = %15.6f +- %7.4f", c2e1, std::sqrt(8.0 * c2e1 / 30.0)),
      fmt("   CV1%%        = %15.6f", 100.0 * std::sqrt(v1) / d.b), fmt("   CVe%%        = %15.6f", 100.0 * std::sqrt(ve) / d.b),
      fmt("   Vard        = %15.6f", 2.0 * ve / static_cast<double>(q)),
      fmt("   Sed         = %15.6f", std::sqrt(2.0 * ve / static_cast<double>(q))),
      fmt("   M\xE9" "dia geral = %15.6f", d.b)};
  auto linhas = ler_linhas(arquivos.res);
  ASSERT_GE(linhas.size(), esperadas.size());
  linhas.resize(esperadas.size());
  comparar_linhas(linhas, esperadas);
}
