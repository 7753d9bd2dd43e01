// Family-file collection: names under the file root, order of registration, values by trait row,
// capacities by model, and the failures of a bad value field and of too many genotypes.
#include "multitrait/apoio.h"
#include "multitrait/comum.h"

namespace {

using teste::Ambiente;

TEST(Coleta, RaizENomeDoArquivoDeFamilia) {
  struct Caso {
    std::string arqnome, esperado;
  };
  const std::vector<Caso> casos = {{"trial", "trial_V000001.Fam"},
                                   {"trial.txt", "trial_V000001.Fam"},
                                   {"trial   ", "trial_V000001.Fam"},
                                   {".trial", "_V000001.Fam"},
                                   {"a.b.c", "a_V000001.Fam"}};
  for (const auto& c : casos) {
    EXPECT_EQ(MULTIVARIADA::NOMEFAMILIA(MULTIVARIADA::RAIZARQUIVO(c.arqnome), 1), c.esperado) << c.arqnome;
  }
  EXPECT_EQ(MULTIVARIADA::NOMEFAMILIA("x", 99), "x_V000099.Fam");
}

// Traits 1 and 3 found, 2 missing; the genotypes of both files are kept in order of first
// appearance, a code listed by one file only (G4 by the first, G3 by the later) is left out; a code
// listed twice keeps its later value; a value without a point has four implied decimals and a blank
// value field reads 0.
TEST(Coleta, ValoresPorLinhaDeVariavelEOrdemDeRegistro) {
  for (int modelo : {101, 102, 103, 104}) {
    Ambiente amb("coleta_" + std::to_string(modelo));
    amb.familia(1, {{"G1", 1.5}, {"G4", 4.0}, {"G2", 2.5}, {"G1", 3.5}});
    amb.arquivo("ensaio_V000003.Fam", "G3              1.0\nG2              12345\nG1\n \n \nrest not read\n");
    amb.familia(100, {{"G9", 9.0}});  // never looked for
    plataforma::Matriz<double> VALOR;
    plataforma::Vetor<std::int32_t> VARIAVEL;
    MULTIVARIADA::ColetaConfig config;
    config.MODELO = modelo;
    std::vector<std::pair<int, int>> antes, depois;
    config.antes_leitura = [&](std::int32_t V, std::int32_t r) { antes.push_back({V, r}); };
    config.depois_leitura = [&](std::int32_t V, std::int32_t r) { depois.push_back({V, r}); };
    const std::int32_t achados = MULTIVARIADA::COLETAR(amb.arqnome, config, VALOR, VARIAVEL);
    EXPECT_EQ(achados, 2);
    ASSERT_EQ(FAMILIAS::NFAMILIAS, 2);
    EXPECT_EQ(FAMILIAS::FAMILIACODIGO(1), CONSTANTES::CODIGO15("G1"));
    EXPECT_EQ(FAMILIAS::FAMILIACODIGO(2), CONSTANTES::CODIGO15("G2"));
    const bool por_numero = modelo <= 102;
    const int r3 = por_numero ? 3 : 2;
    EXPECT_EQ(antes, (std::vector<std::pair<int, int>>{{1, 1}, {3, r3}}));
    EXPECT_EQ(depois, antes);
    if (por_numero) {
      EXPECT_EQ(VARIAVEL(1), 1);
      EXPECT_EQ(VARIAVEL(2), 0);
      EXPECT_EQ(VARIAVEL(3), 1);
    } else {
      EXPECT_EQ(VARIAVEL(1), 1);
      EXPECT_EQ(VARIAVEL(2), 3);
      EXPECT_EQ(VARIAVEL(3), 0);
    }
    EXPECT_EQ(VALOR(1, 1), 3.5);
    EXPECT_EQ(VALOR(1, 2), 2.5);
    EXPECT_DOUBLE_EQ(VALOR(r3, 2), 1.2345);
    EXPECT_EQ(VALOR(r3, 1), 0.0);
    if (por_numero) {
      for (int j = 1; j <= 2; ++j) EXPECT_EQ(VALOR(2, j), 0.0);
    }
    // Capacities: L = 4 lines in the longest block, D = 4 codes.
    const std::int32_t esperado[] = {4, 4, 4, 8};
    EXPECT_EQ(CONSTANTES::MAXFAMILIAS, esperado[modelo - 101]) << modelo;
    const std::int32_t individuos[] = {8, 8, 4 + 99, 16};
    EXPECT_EQ(CONSTANTES::MAXINDIVIDUOS, individuos[modelo - 101]) << modelo;
  }
}

// Two files of three lines with four distinct codes between them: C and D are left out, and no
// model stops on the capacity (at least the longest file, or twice it for model 14).
TEST(Coleta, CapacidadeDeGenotipos) {
  for (int modelo : {101, 102, 103, 104}) {
    Ambiente amb("capacidade_" + std::to_string(modelo));
    amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 3}});
    amb.familia(2, {{"A", 1}, {"B", 2}, {"D", 3}});
    plataforma::Matriz<double> VALOR;
    plataforma::Vetor<std::int32_t> VARIAVEL;
    MULTIVARIADA::ColetaConfig config;
    config.MODELO = modelo;
    MULTIVARIADA::COLETAR(amb.arqnome, config, VALOR, VARIAVEL);
    EXPECT_EQ(FAMILIAS::NFAMILIAS, 2) << modelo;
    EXPECT_GE(CONSTANTES::MAXFAMILIAS, (modelo == 104 ? 2 : 1) * FAMILIAS::NFAMILIAS) << modelo;
  }
}

// A value field that does not read as a number (the asterisks of a value that did not fit) ends
// the run in the file layer, naming the file, the line and the field, before anything is sized.
TEST(Coleta, ValorIlegivelParaNaCamadaDeArquivos) {
  Ambiente amb("ilegivel");
  amb.familia(1, {{"A", 1}});
  amb.arquivo("ensaio_V000002.Fam", "A                 1.0000\nB               **********\n \n");
  plataforma::Matriz<double> VALOR;
  plataforma::Vetor<std::int32_t> VARIAVEL;
  MULTIVARIADA::ColetaConfig config;
  config.MODELO = 102;
  try {
    MULTIVARIADA::COLETAR(amb.arqnome, config, VALOR, VARIAVEL);
    ADD_FAILURE() << "no stop";
  } catch (const plataforma::Parada& p) {
    EXPECT_EQ(p.status, 2);
  }
  const std::string msg = amb.erro.str();
  EXPECT_NE(msg.find("ensaio_V000002.Fam\", linha 2, campo 2"), std::string::npos) << msg;
}

// An empty family file, or one whose first line has blank code columns, holds no genotype: the
// collection stops (status 1) at the first such file, naming it and its trait.
TEST(Coleta, ArquivoSemGenotipoParaAExecucao) {
  for (const std::string& texto : {std::string(""), std::string("               1.0\nA 2\n")}) {
    Ambiente amb("vazio");
    amb.arquivo("ensaio_V000004.Fam", texto);
    amb.arquivo("ensaio_V000005.Fam", "               1.0\nA 2\n");
    amb.familia(6, {{"X", 2}, {"Y", 3}});
    plataforma::Matriz<double> VALOR;
    plataforma::Vetor<std::int32_t> VARIAVEL;
    MULTIVARIADA::ColetaConfig config;
    config.MODELO = 103;
    try {
      MULTIVARIADA::COLETAR(amb.arqnome, config, VALOR, VARIAVEL);
      ADD_FAILURE() << "no stop";
    } catch (const plataforma::Parada& p) {
      EXPECT_EQ(p.status, 1);
    }
    EXPECT_EQ(amb.erro.str(), "O arquivo de fam\xEDlia " + (amb.pasta / "ensaio_V000004.Fam").string() +
                                  " (vari\xE1vel 4) n\xE3o tem nenhum gen\xF3tipo. Rode de novo o modelo de clones "
                                  "dessa vari\xE1vel ou retire o arquivo da pasta.\n");
  }
}

// A code that runs on into column 16 is longer than its 15 characters: cut, it would merge with
// another (CLONE_TRIAL_E01X and CLONE_TRIAL_E01Y). It ends the run in the file layer, as does a value
// field that reads as NaN or an infinity; the message names the file, the line, the field and the
// code or value.
TEST(Coleta, CodigoLongoOuValorNaoFinitoNoArquivoDeFamilia) {
  struct Caso {
    std::string bloco, trecho;
  };
  const std::vector<Caso> casos = {
      {"CLONE_TRIAL_E01X" + teste::f104(13.4562) + "\nCLONE_TRIAL_E01Y" + teste::f104(14.0) + "\n",
       "ensaio_V000002.Fam\", linha 1, campo 1: o c\xF3" "digo \"CLONE_TRIAL_E01X\""},
      {"A               " + teste::f104(1.0) + "\nB                      NaN\n", "ensaio_V000002.Fam\", linha 2, campo 2: "},
      {"A                 Infinity\n", "ensaio_V000002.Fam\", linha 1, campo 2: "},
      {"A                -Inf\n", "ensaio_V000002.Fam\", linha 1, campo 2: "},
  };
  for (const auto& c : casos) {
    Ambiente amb("nao_finito");
    amb.familia(1, {{"A", 1}});
    amb.arquivo("ensaio_V000002.Fam", c.bloco + " \n");
    plataforma::Matriz<double> VALOR;
    plataforma::Vetor<std::int32_t> VARIAVEL;
    MULTIVARIADA::ColetaConfig config;
    config.MODELO = 102;
    int status = -1;
    try {
      MULTIVARIADA::COLETAR(amb.arqnome, config, VALOR, VARIAVEL);
    } catch (const plataforma::Parada& p) {
      status = p.status;
    }
    EXPECT_EQ(status, 2) << c.bloco;
    EXPECT_NE(amb.erro.str().find(c.trecho), std::string::npos) << amb.erro.str();
  }
}

// A family file saved with a UTF-8 byte-order mark: the mark is not glued to the first genotype's
// code, and the value columns of that line do not shift.
TEST(Coleta, ArquivoDeFamiliaComMarcaDeOrdemDeBytes) {
  Ambiente amb("marca");
  amb.arquivo("ensaio_V000001.Fam", "\xEF\xBB\xBF" "E01             " + teste::f104(13.4562) + "\nE02             " +
                                        teste::f104(2.5) + "\n \n");
  amb.familia(2, {{"E01", 1.0}, {"E02", 2.0}});
  plataforma::Matriz<double> VALOR;
  plataforma::Vetor<std::int32_t> VARIAVEL;
  MULTIVARIADA::ColetaConfig config;
  config.MODELO = 102;
  EXPECT_EQ(MULTIVARIADA::COLETAR(amb.arqnome, config, VALOR, VARIAVEL), 2);
  ASSERT_EQ(FAMILIAS::NFAMILIAS, 2);
  EXPECT_EQ(FAMILIAS::FAMILIACODIGO(1), CONSTANTES::CODIGO15("E01"));
  EXPECT_EQ(VALOR(1, 1), 13.4562);
  EXPECT_EQ(VALOR(1, 2), 2.5);
  EXPECT_EQ(VALOR(2, 1), 1.0);
  EXPECT_EQ(VALOR(2, 2), 2.0);
}

}  // namespace
