// Marker report of code 15: the statistics table and the filtered genotype file of a 21-clone
// fixture (frequencies from the clone model's additive step, expected lines worked out by hand),
// the filter at its limits, the imputation boundaries, empty cases, the output name and the stop
// when the filtered file would replace an input file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "clones/solucao_g_126.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "results/ambiente.h"
#include "results/solucao15.h"
#include "tables/blocos.h"
#include "tables/dados.h"
#include "tables/execucao.h"
#include "tables/fatores4.h"
#include "tables/marcadores.h"
#include "tables/parcelas.h"

namespace {

namespace fs = std::filesystem;
using teste::fx;

const std::string CABECALHO =
    "   Marca              p            1-p            2pq            MAF             NA           CALL";
const double NAN_ = std::numeric_limits<double>::quiet_NaN();

void comparar(const std::vector<std::string>& linhas, const std::vector<std::string>& esperado) {
  EXPECT_EQ(linhas.size(), esperado.size());
  for (std::size_t i = 0; i < linhas.size() && i < esperado.size(); ++i) {
    EXPECT_EQ(linhas[i], esperado[i]) << "linha " << i + 1;
  }
}

// A genotype file read the plain way: header skipped, "NA" kept as -1 and counted per marker.
struct GENOTIPOSLIDOS {
  std::vector<std::string> codigos;
  std::vector<std::vector<float>> valores;  // per clone
  std::vector<float> ausentes;              // per marker
};

GENOTIPOSLIDOS ler_genotipos(const std::string& arquivo) {
  GENOTIPOSLIDOS g;
  std::ifstream in(arquivo);
  std::string linha;
  std::getline(in, linha);
  while (std::getline(in, linha)) {
    std::istringstream campos(linha);
    std::string codigo, token;
    if (!(campos >> codigo)) continue;
    g.codigos.push_back(codigo);
    std::vector<float> v;
    while (campos >> token) {
      if (g.ausentes.size() < v.size() + 1) g.ausentes.push_back(0.0f);
      if (token == "NA") {
        v.push_back(-1.0f);
        g.ausentes[v.size() - 1] += 1.0f;
      } else {
        v.push_back(std::stof(token));
      }
    }
    g.valores.push_back(v);
  }
  return g;
}

// Output names of a run whose data file is pasta/ensaio.txt.
void nomear(const fs::path& pasta) {
  PARAMETROS::ARQNOME = (pasta / "ensaio.txt").string();
  PARAMETROS::VARIAVELANALISADA = 3;
  EXECUCAO::ARQRESNOME = (pasta / "ensaio.Res").string();
  EXECUCAO::ARQERRNOME = (pasta / "ensaio.txt.Err").string();
}

// Runs the report on a result file that already holds one line; returns the result-file lines.
std::vector<std::string> executar(const fs::path& pasta, const std::string& genotipos) {
  plataforma::Saida res;
  res.criar(EXECUCAO::ARQRESNOME);
  plataforma::escrever(res, "( a )", "Hora : 12:00:00");
  SOLUCAO15::RESOLVER15(res, genotipos);
  EXPECT_FALSE(res.aberta());
  return teste::ler_linhas(pasta / "ensaio.Res");
}

void verificar_liberados() {
  using namespace ESTATISTICASMARCADOR;
  EXPECT_FALSE(MAF.existe());
  EXPECT_FALSE(VALOR_1.existe());
  EXPECT_FALSE(VALOR_2.existe());
  EXPECT_FALSE(VALOR_3.existe());
  EXPECT_FALSE(MARCADOR_NOVO.existe());
  EXPECT_FALSE(MARCADOR_ID.existe());
}

// Tables filled directly: nf clones C1.., one genotype row each, per marker p and NA given.
void preparar_direto(int nf, const std::vector<double>& p, const std::vector<float>& na) {
  const int nm = static_cast<int>(p.size());
  teste::preparar({.NI = nf, .NF = nf, .NM = nm});
  MARCADORES::MARCADORLIBERAR();
  MARCADORES::MARCADORALOCAR();
  for (int i = 1; i <= nm; ++i) {
    ESTATISTICASMARCADOR::FREQUENCIA(i) = p[static_cast<std::size_t>(i - 1)];
    MARCADORES::MARCADOR_NA(i) = na[static_cast<std::size_t>(i - 1)];
  }
}

std::string linha_marcador(int i, double p, double maf, double na, double call) {
  char marca[16];
  std::snprintf(marca, sizeof marca, "%8d", i);
  return marca + fx(p, 15, 7) + fx(1.0 - p, 15, 7) + fx((2.0 * p) * (1.0 - p), 15, 7) + fx(maf, 15, 7) + fx(na, 15, 7) +
         fx(call, 15, 7);
}

// The 21-clone fixture through the clone model's additive step (code 15), then the report.
// Markers: 1 monomorphic; 2 one genotype written -1 (not counted as missing); 3 two missing;
// 4, 6, 8 one missing each (CALL exactly 0.95) with p = 10/21, 3/21, 17/21 (imputed 1, 0, 2);
// 5 all missing (CALL 0: the formula gives minus infinity); 7 twenty clones homozygous and one
// missing (p = 20/21, MAF below 0.05). CALL sum by hand: 1 + 1 + 17/19 + 0 + 4 x 0.95.
TEST(Solucao15, FixtureCompletoPeloModeloDeClones) {
  const std::string fixtures = std::string(VORNACE_FIXTURES) + "/results/fixtures/qc15/";
  const GENOTIPOSLIDOS g = ler_genotipos(fixtures + "geno.txt");
  const int NF = static_cast<int>(g.codigos.size());
  const int NM = static_cast<int>(g.ausentes.size());
  ASSERT_EQ(NF, 21);
  ASSERT_EQ(NM, 8);

  using namespace PARAMETROS;
  DADOS::LIBERAR();
  MODELO = 15;
  H2A = H2G = 0.4;
  C2PARCELA = C2FATOR4 = C2FATOR5 = C2EXTRA1 = C2EXTRA2 = 0.0;
  VARFENOTIPICA = 10.0;
  OPCAOREML = 'R';
  NMARCADORES = NM;
  CONSTANTES::MAXMARCADORES = NM;
  FAMILIAS::NFAMILIAS = NF;
  INDIVIDUOS::NINDIVIDUOS = NF;
  BLOCOS::NBLOCOS = 1;
  PARCELAS::NPARCELAS = 1;
  FATORES4::NFATORES4 = 1;
  DADOS::ALOCAR(15);
  for (int f = 1; f <= NF; ++f) {
    FAMILIAS::FAMILIAADICIONAR(g.codigos[static_cast<std::size_t>(f - 1)]);
    for (int m = 1; m <= NM; ++m) {
      GENOTIPOS::MARCADOR(f, m) = g.valores[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(m - 1)];
    }
  }
  for (int m = 1; m <= NM; ++m) MARCADORES::MARCADOR_NA(m) = g.ausentes[static_cast<std::size_t>(m - 1)];

  const fs::path pasta = teste::pasta_temporaria("qc15_fixture");
  nomear(pasta);
  ESTADOREML::USAMATRIZES = true;
  ESTADOREML::USAMATRIZA1 = true;
  double coefz = 1.0, coeffamilia = 1.0;
  SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, ARQNOME, 15);

  // Frequencies counted by hand: (homozygotes + half the heterozygotes) over all 21 clones.
  const std::vector<double> p = {0.0,       (4.0 + 4.5) / 21.0, (5.0 + 4.5) / 21.0, 10.0 / 21.0,
                                 0.0,       3.0 / 21.0,         20.0 / 21.0,        17.0 / 21.0};
  for (int m = 1; m <= NM; ++m) EXPECT_NEAR(ESTATISTICASMARCADOR::FREQUENCIA(m), p[m - 1], 1e-15) << m;

  // The genotype name arrives blank-padded to 255 characters.
  const std::string genotipos = plataforma::completar((pasta / "geno.txt").string(), 255);
  const auto linhas = executar(pasta, genotipos);
  comparar(linhas, {
      "Hora : 12:00:00",
      CABECALHO,
      "       1      0.0000000      1.0000000      0.0000000      0.0000000      0.0000000      1.0000000",
      "       2      0.4047619      0.5952381      0.4818594      0.4047619      0.0000000      1.0000000",
      "       3      0.4523810      0.5476190      0.4954649      0.4523810      2.0000000      0.8947368",
      "       4      0.4761905      0.5238095      0.4988662      0.4761905      1.0000000      0.9500000",
      "       5      0.0000000      1.0000000      0.0000000      0.0000000     21.0000000      0.0000000",
      "       6      0.1428571      0.8571429      0.2448980      0.1428571      1.0000000      0.9500000",
      "       7      0.9523810      0.0476190      0.0907029      0.0476190      1.0000000      0.9500000",
      "       8      0.8095238      0.1904762      0.3083900      0.1904762      1.0000000      0.9500000",
      "",
      "Soma          3.2380952      4.7619048      2.1201814      1.7142857     27.0000000      6.6947368",
      "Media         0.4047619      0.5952381      0.2650227      0.2142857      3.3750000      0.8368421",
  });

  // Kept: 2, 4, 6, 8; the last clone, missing at all four, takes 1, 1, 0, 2.
  const auto filtrado = teste::ler_linhas(pasta / "geno.txt_Cor.txt");
  comparar(filtrado, teste::ler_linhas(fixtures + "geno_Cor_esperado.txt"));
  EXPECT_EQ(filtrado[0].size(), 6u + 8u * 4u);
  EXPECT_EQ(filtrado[1].size(), 15u + 15u * 4u);

  // Imputed in place for the kept markers only; a failing marker keeps its missing values.
  EXPECT_EQ(GENOTIPOS::MARCADOR(21, 2), 1.0f);
  EXPECT_EQ(GENOTIPOS::MARCADOR(21, 4), 1.0f);
  EXPECT_EQ(GENOTIPOS::MARCADOR(21, 6), 0.0f);
  EXPECT_EQ(GENOTIPOS::MARCADOR(21, 8), 2.0f);
  EXPECT_EQ(GENOTIPOS::MARCADOR(21, 3), -1.0f);
  EXPECT_EQ(GENOTIPOS::MARCADOR(20, 3), -1.0f);
  EXPECT_EQ(GENOTIPOS::MARCADOR(21, 5), -1.0f);
  EXPECT_EQ(GENOTIPOS::MARCADOR(21, 7), -1.0f);
  verificar_liberados();
  fs::remove_all(pasta);
}

// The filter at its limits, one marker per run: MAF against the single-precision 0.05 and CALL
// against the single-precision 0.95, with the row of the table and the header of the file.
TEST(Solucao15, FiltroNosLimites) {
  struct CASO {
    const char* nome;
    int nf;
    double p;
    float na;
    double maf, call;  // worked out by hand
    bool passa;
  };
  const std::vector<CASO> casos = {
      {"MAF 0,05 de um heterozigoto em 10", 10, 0.0 / 10 + (0.5 * 1) / 10, 0, 0.05, 1.0, false},
      {"MAF 0,05 de um homozigoto em 20", 20, 1.0 / 20 + 0.0 / 20, 0, 0.05, 1.0, false},
      {"MAF igual ao limite em precis\xE3o simples", 10, 0.05000000074505806, 0, 0.05000000074505806, 1.0, true},
      {"MAF acima de 0,05", 20, 1.0 / 20 + (0.5 * 1) / 20, 0, 0.075, 1.0, true},
      {"MAF 1 - 0,95 com 19 homozigotos em 20", 20, 19.0 / 20, 0, 1.0 - 0.95, 1.0, false},
      {"p = 0,5: MAF 0,5", 4, 0.5, 0, 0.5, 1.0, true},
      {"CALL exatamente 0,95 (21 clones, 1 ausente)", 21, 0.4, 1, 0.4, 0.949999988079071, true},
      {"CALL 1 - 1/19 (20 clones, 1 ausente)", 20, 0.4, 1, 0.4, 1.0 - 1.0 / 19.0, false},
      {"CALL em precis\xE3o simples (4 clones, 1 ausente)", 4, 0.4, 1, 0.4, 0.6666666269302368, false},
      {"CALL 0 (10 clones, 5 ausentes)", 10, 0.4, 5, 0.4, 0.0, false},
      {"CALL -0,5 escrito como 0 (10 clones, 6 ausentes)", 10, 0.4, 6, 0.4, 0.0, false},
      {"todos ausentes: CALL -infinito escrito como 0", 4, 0.0, 4, 0.0, 0.0, false},
      {"monom\xF3rfico p = 0", 10, 0.0, 0, 0.0, 1.0, false},
      {"monom\xF3rfico p = 1", 10, 1.0, 0, 0.0, 1.0, false},
      {"CALL passa, MAF falha", 21, 0.02, 1, 0.02, 0.949999988079071, false},
      {"MAF passa, CALL falha", 20, 0.3, 1, 0.3, 1.0 - 1.0 / 19.0, false},
      {"p n\xE3o num\xE9rico", 10, NAN_, 0, NAN_, 1.0, false},
      {"nenhum clone: CALL n\xE3o num\xE9rico", 0, 0.0, 0, 0.0, NAN_, false},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nome);
    preparar_direto(c.nf, {c.p}, {c.na});
    const fs::path pasta = teste::pasta_temporaria("qc15_filtro");
    nomear(pasta);
    const auto linhas = executar(pasta, (pasta / "g.txt").string());
    ASSERT_EQ(linhas.size(), 6u);
    if (std::isfinite(c.call)) {
      EXPECT_NEAR(std::stod(linhas[2].substr(83)), c.call, 5e-8);
    }
    EXPECT_EQ(linhas[2], linha_marcador(1, c.p, c.maf, c.na, c.call));
    const auto filtrado = teste::ler_linhas(pasta / "g.txt_Cor.txt");
    ASSERT_EQ(filtrado.size(), 1u + static_cast<std::size_t>(c.nf));
    EXPECT_EQ(filtrado[0], c.passa ? "    id V000001" : "    id");
    if (c.nf > 0) {
      EXPECT_EQ(filtrado[1].size(), c.passa ? 30u : 15u);
    }
    verificar_liberados();
    fs::remove_all(pasta);
  }
}

// Imputation at the boundaries of 2p: 0.5 goes to 0 and 1.5 to 2. Clone 1 is missing everywhere
// (written -1, not counted in NA), clone 2 carries 1 (and -2 at marker 1) and is not touched. The last marker fails the
// filter and keeps its missing value. Sum and mean lines checked against the hand sums.
TEST(Solucao15, ImputacaoESomas) {
  const std::vector<double> p = {0.1, 0.25, 0.25000001, 0.5, 0.74999999, 0.75, 0.9, 0.0};
  const std::vector<float> imputado = {0, 0, 1, 1, 1, 2, 2, -1};
  preparar_direto(2, p, std::vector<float>(p.size(), 0.0f));
  for (int m = 1; m <= 8; ++m) GENOTIPOS::MARCADOR(2, m) = 1.0f;
  GENOTIPOS::MARCADOR(2, 1) = -2.0f;  // not the missing code: written as it is
  FAMILIAS::FAMILIACODIGO(1) = CONSTANTES::CODIGO15("Z");
  FAMILIAS::FAMILIACODIGO(2) = CONSTANTES::CODIGO15("CLONE_COM_15CAR");
  const fs::path pasta = teste::pasta_temporaria("qc15_imputacao");
  nomear(pasta);
  const auto linhas = executar(pasta, (pasta / "g").string());

  for (int m = 1; m <= 8; ++m) {
    EXPECT_EQ(GENOTIPOS::MARCADOR(1, m), imputado[m - 1]) << m;
    EXPECT_EQ(GENOTIPOS::MARCADOR(2, m), m == 1 ? -2.0f : 1.0f) << m;
  }
  comparar(teste::ler_linhas(pasta / "g_Cor.txt"),
           {"    id V000001 V000002 V000003 V000004 V000005 V000006 V000007",
            "Z                     0.000000       0.000000       1.000000       1.000000       1.000000       2.000000       2.000000",
            "CLONE_COM_15CAR      -2.000000       1.000000       1.000000       1.000000       1.000000       1.000000       1.000000"});

  // Sums by hand: p 3.5, 1-p 4.5, MAF 0.1+0.25+0.25000001+0.5+0.25000001+0.25+0.1 = 1.70000002,
  // 2pq 0.18+0.375+0.375+0.5+0.375+0.375+0.18 (to 7 decimals), NA 0, CALL 8.
  ASSERT_EQ(linhas.size(), 13u);
  EXPECT_EQ(linhas[10], "");
  EXPECT_EQ(linhas[11], "Soma          3.5000000      4.5000000      2.3600000      1.7000000      0.0000000      8.0000000");
  EXPECT_EQ(linhas[12], "Media         0.4375000      0.5625000      0.2950000      0.2125000      0.0000000      1.0000000");
  verificar_liberados();
  fs::remove_all(pasta);
}

// A CALL below 0 (more than half the clones missing, all of them for marker 3) is written as 0 in
// its row, and counts 0 in the sum and the mean; the filter keeps only marker 2, as with the
// formula's own values. Sums and means by hand.
TEST(Solucao15, CallNegativaEscritaComoZero) {
  preparar_direto(10, {0.4, 0.3, 0.2}, {6.0f, 0.0f, 10.0f});
  const fs::path pasta = teste::pasta_temporaria("qc15_call");
  nomear(pasta);
  const auto linhas = executar(pasta, (pasta / "g.txt").string());
  comparar(linhas, {"Hora : 12:00:00", CABECALHO, linha_marcador(1, 0.4, 0.4, 6.0, 0.0),
                    linha_marcador(2, 0.3, 0.3, 0.0, 1.0), linha_marcador(3, 0.2, 0.2, 10.0, 0.0), "",
                    "Soma          0.9000000      2.1000000      1.2200000      0.9000000     16.0000000      1.0000000",
                    "Media         0.3000000      0.7000000      0.4066667      0.3000000      5.3333333      0.3333333"});
  EXPECT_EQ(teste::ler_linhas(pasta / "g.txt_Cor.txt").front(), "    id V000002");
  verificar_liberados();
  fs::remove_all(pasta);
}

// Nothing passes, no clone, no marker.
TEST(Solucao15, CasosVazios) {
  {
    SCOPED_TRACE("nenhum marcador passa");
    preparar_direto(3, {0.0, 0.01}, {0.0f, 0.0f});
    const fs::path pasta = teste::pasta_temporaria("qc15_vazio1");
    nomear(pasta);
    executar(pasta, (pasta / "g.txt").string());
    comparar(teste::ler_linhas(pasta / "g.txt_Cor.txt"),
             {"    id", CONSTANTES::CODIGO15("C1"), CONSTANTES::CODIGO15("C2"), CONSTANTES::CODIGO15("C3")});
    fs::remove_all(pasta);
  }
  {
    SCOPED_TRACE("nenhum clone");
    preparar_direto(0, {0.0}, {0.0f});
    const fs::path pasta = teste::pasta_temporaria("qc15_vazio2");
    nomear(pasta);
    executar(pasta, (pasta / "g.txt").string());
    comparar(teste::ler_linhas(pasta / "g.txt_Cor.txt"), {"    id"});
    fs::remove_all(pasta);
  }
  {
    SCOPED_TRACE("nenhum marcador");
    preparar_direto(2, {}, {});
    const fs::path pasta = teste::pasta_temporaria("qc15_vazio3");
    nomear(pasta);
    const auto linhas = executar(pasta, (pasta / "g.txt").string());
    const std::string nan15 = fx(NAN_, 15, 7);
    comparar(linhas, {"Hora : 12:00:00", CABECALHO, "",
                      "Soma          0.0000000      0.0000000      0.0000000      0.0000000      0.0000000      0.0000000",
                      "Media   " + nan15 + nan15 + nan15 + nan15 + nan15 + nan15});
    comparar(teste::ler_linhas(pasta / "g.txt_Cor.txt"),
             {"    id", CONSTANTES::CODIGO15("C1"), CONSTANTES::CODIGO15("C2")});
    verificar_liberados();
    fs::remove_all(pasta);
  }
}

// The filtered file's name: trailing blanks dropped, the suffix always whole (no cut at 255).
TEST(Solucao15, NomeDoArquivoFiltrado) {
  EXPECT_EQ(SOLUCAO15::NOMEARQUIVOFILTRADO("geno.txt" + std::string(247, ' ')), "geno.txt_Cor.txt");
  EXPECT_EQ(SOLUCAO15::NOMEARQUIVOFILTRADO(std::string(255, ' ')), "_Cor.txt");
  const std::string longo(255, 'g');
  EXPECT_EQ(SOLUCAO15::NOMEARQUIVOFILTRADO(longo), longo + "_Cor.txt");
}

// A filtered-file name that is the data file's name stops the run (status 1) before anything is
// written: the data file and the result file stay as they were, the work arrays are not created.
TEST(Solucao15, NaoSobrescreveArquivoDeEntrada) {
  preparar_direto(2, {0.4}, {0.0f});
  const fs::path pasta = teste::pasta_temporaria("qc15_sobre");
  nomear(pasta);
  PARAMETROS::ARQNOME = (pasta / "g.txt_Cor.txt").string();
  {
    std::ofstream dados(PARAMETROS::ARQNOME);
    dados << "Planta Clone\n";
  }
  plataforma::Saida res;
  res.criar(EXECUCAO::ARQRESNOME);
  plataforma::escrever(res, "( a )", "Hora : 12:00:00");
  std::ostringstream erro;
  plataforma::redirecionar_erro(&erro);
  int status = 0;
  try {
    SOLUCAO15::RESOLVER15(res, (pasta / "g.txt").string());
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  plataforma::redirecionar_erro(nullptr);
  res.fechar();
  EXPECT_EQ(status, 1);
  EXPECT_NE(erro.str().find("g.txt_Cor.txt seria gravado sobre o arquivo de entrada"), std::string::npos) << erro.str();
  EXPECT_EQ(teste::ler_linhas(PARAMETROS::ARQNOME), (std::vector<std::string>{"Planta Clone"}));
  EXPECT_EQ(teste::ler_linhas(pasta / "ensaio.Res"), (std::vector<std::string>{"Hora : 12:00:00"}));
  verificar_liberados();
  fs::remove_all(pasta);
}

// Stored arrays shorter than the counts say stop the run (status 1) before anything is written,
// instead of reading past their ends.
TEST(Solucao15, ArranjosCurtosParamAExecucao) {
  struct CASO {
    const char* nome;
    void (*encurtar)();
    const char* arranjo;
  };
  const std::vector<CASO> casos = {
      {"FREQUENCIA", [] { ESTATISTICASMARCADOR::FREQUENCIA.alocar(1); }, "FREQUENCIA tem 1 posi"},
      {"MARCADOR_NA", [] { MARCADORES::MARCADOR_NA.alocar(1); }, "MARCADOR_NA tem 1 posi"},
      {"MARCADOR", [] { GENOTIPOS::MARCADOR.alocar(5, 1); }, "MARCADOR (marcadores) tem 1 posi"},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nome);
    preparar_direto(2, {0.4, 0.3}, {0.0f, 0.0f});
    c.encurtar();
    const fs::path pasta = teste::pasta_temporaria("qc15_curto");
    nomear(pasta);
    plataforma::Saida res;
    res.criar(EXECUCAO::ARQRESNOME);
    std::ostringstream erro;
    plataforma::redirecionar_erro(&erro);
    int status = 0;
    try {
      SOLUCAO15::RESOLVER15(res, (pasta / "g.txt").string());
    } catch (const plataforma::Parada& p) {
      status = p.status;
    }
    plataforma::redirecionar_erro(nullptr);
    res.fechar();
    EXPECT_EQ(status, 1);
    EXPECT_NE(erro.str().find(c.arranjo), std::string::npos) << erro.str();
    EXPECT_TRUE(teste::ler_linhas(pasta / "ensaio.Res").empty());
    EXPECT_FALSE(fs::exists(pasta / "g.txt_Cor.txt"));
    fs::remove_all(pasta);
  }
}

}  // namespace
