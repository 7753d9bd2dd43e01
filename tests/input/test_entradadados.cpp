// Readers of the data files: counts, tables, genotype matrix, groups, capacities and the stops on
// bad input, on small files written by each test into a temporary folder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "input/apoio.h"
#include "input/entradadados.h"
#include "platform/aleatorio.h"
#include "platform/parada.h"
#include "tables/armazenamento.h"
#include "tables/arvores.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/dados.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/marcadores.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace fs = std::filesystem;
using GENOTIPOS::MARCADOR;
using namespace INDIVIDUOS;

namespace {

std::string cod(const std::string& s) { return s + std::string(15 - s.size(), ' '); }

// A temporary folder with the files of one test; every table released before and after.
class Leitores : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = teste_comum::nova_pasta("vornace_input_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    zerar();
    plataforma::redirecionar_erro(&erro_);
    ENTRADADADOS::FIXARGRUPOS({});
  }
  void TearDown() override {
    plataforma::redirecionar_erro(nullptr);
    plataforma::injetar_aleatorio({});
    ENTRADADADOS::FIXARGRUPOS({});
    zerar();
  }
  static void zerar() {
    apoio_entrada::esvaziar_tabelas();
    ACUMULADORESVALIDACAO::NGRUPOS = 0;
    PARAMETROS::OPCAOZEROS = 'N';
    PARAMETROS::NINDIVIDUOSGRUPO = 0;
    PARAMETROS::H2A = 0.3;
    PARAMETROS::H2G = 0.3;
    PARAMETROS::C2PARCELA = 0.0;
    PARAMETROS::C2FATOR4 = 0.0;
    PARAMETROS::C2FATOR5 = 0.0;
  }
  std::string arquivo(const std::string& nome, const std::string& texto) {
    const fs::path p = pasta_ / nome;
    std::ofstream(p, std::ios::binary) << texto;
    return p.string();
  }
  // Parameters of a run of the given code: traits, analysed trait, markers.
  static void parametros(int modelo, int nvariaveis, int analisada, int nmarcadores) {
    PARAMETROS::MODELO = modelo;
    PARAMETROS::NVARIAVEIS = nvariaveis;
    PARAMETROS::VARIAVELANALISADA = analisada;
    PARAMETROS::NMARCADORES = nmarcadores;
  }
  // The exit status of the stop that `acao` ends in, or -1 when it returns.
  int status_de(const std::function<void()>& acao) {
    erro_.str("");
    try {
      acao();
    } catch (const plataforma::Parada& p) {
      return p.status;
    }
    return -1;
  }
  std::string mensagem() const { return erro_.str(); }

  fs::path pasta_;
  std::ostringstream erro_;
};

// Genomic data file of codes 1 to 5 with two traits (the second analysed) and three markers.
const char* DADOS_GENOMICOS =
    "Ind Origem Bloco Ano Peso Altura M1 M2 M3\n"
    "I01 A B1 2013 5.0 10.5 0 1 2\n"
    "I02 A B1 2013 5.0 0.0 2 2 2\n"            // analysed value 0: missing unless zeros count
    "I03 B B1 2013 5.0 9.9E-7 1 1 1\n"         // below 1.0E-6: missing unless zeros count
    "I04 B B1 2013 5.0 1.0E-6 0.0 1.5 -1\n"    // exactly the single-precision limit: kept
    "I05 C B1 2013 5.0 NaN 1 1 1\n"            // not a number: always dropped
    "I06 C B1 2013 5.0 -3.0 1 0 1\n"           // negative: missing unless zeros count
    "I07 D B1 2013 5.0 12.25 2 0 1\n";

}  // namespace

TEST_F(Leitores, DadosGenomicosFiltroTabelasEGenotipos) {
  struct Caso {
    char zeros;
    std::vector<std::string> individuos;
  };
  const std::vector<Caso> casos = {
      {'N', {"I01", "I04", "I07"}},
      {'s', {"I01", "I04", "I07"}},  // only the capital S counts
      {'S', {"I01", "I02", "I03", "I04", "I06", "I07"}},
  };
  const std::string dados = arquivo("dados.txt", DADOS_GENOMICOS);
  for (const auto& c : casos) {
    zerar();
    parametros(1, 2, 2, 3);
    PARAMETROS::OPCAOZEROS = c.zeros;
    ENTRADADADOS::DADOSRARIRADU(1, dados);
    ASSERT_EQ(NINDIVIDUOS, static_cast<std::int32_t>(c.individuos.size())) << c.zeros;
    for (std::int32_t n = 1; n <= NINDIVIDUOS; ++n) {
      EXPECT_EQ(INDIVIDUOCODIGO(n), cod(c.individuos[static_cast<std::size_t>(n - 1)]));
      EXPECT_EQ(INDIVIDUOBLOCO(n), 1);
      EXPECT_EQ(INDIVIDUOFAMILIA(n), -1);
      EXPECT_EQ(INDIVIDUOGRUPO(n), -1);
    }
    // Sizing: records + 3 families + 1 block; the slots above the records keep the blank preset.
    EXPECT_EQ(CONSTANTES::MAXINDIVIDUOS, NINDIVIDUOS + 3 + 1);
    EXPECT_EQ(INDIVIDUOFAMILIA(NINDIVIDUOS + 1), 538976288);
    EXPECT_EQ(INDIVIDUOVALOR(CONSTANTES::MAXINDIVIDUOS), 0.0);
    EXPECT_EQ(CONSTANTES::MAXMARCADORES, 3);
    EXPECT_EQ(BLOCOS::NBLOCOS, 1);
    EXPECT_EQ(BLOCOS::BLOCOCODIGO(1), cod("B1"));
    EXPECT_EQ(FAMILIAS::NFAMILIAS, 3);
    EXPECT_EQ(FAMILIAS::FAMILIACODIGO(2), std::string(11, ' ') + "2" + std::string(3, ' '));
    EXPECT_EQ(ARVORES::MAIORARVORE, 1.0);
    EXPECT_EQ(ACUMULADORESVALIDACAO::NGRUPOS, 0);
  }
  // The last case (zeros count): values and genotypes of records 4 (I04) and 6 (I07).
  EXPECT_EQ(INDIVIDUODIAMETRO(4), 1.0e-6);
  EXPECT_EQ(INDIVIDUODIAMETRO(5), -3.0);
  EXPECT_EQ(INDIVIDUODIAMETRO(6), 12.25);
  const std::vector<float> i04 = {0.0f, 1.5f, -1.0f};
  const std::vector<float> i07 = {2.0f, 0.0f, 1.0f};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(MARCADOR(4, j), i04[static_cast<std::size_t>(j - 1)]);
    EXPECT_EQ(MARCADOR(6, j), i07[static_cast<std::size_t>(j - 1)]);
  }
}

TEST_F(Leitores, SorteioDosGruposDeValidacao) {
  // 11 records: groups of 5 give 2 groups and one record left out; groups of 11 one group; groups
  // of 12 none.
  std::string texto = "Ind Origem Bloco Ano Y M1\n";
  for (int i = 1; i <= 11; ++i) texto += "I" + std::to_string(i) + " A B1 0 " + std::to_string(10 + i) + " 1\n";
  const std::string dados = arquivo("dados.txt", texto);
  struct Caso {
    std::int32_t tamanho;
    std::int32_t grupos;
  };
  for (const Caso c : {Caso{5, 2}, Caso{11, 1}, Caso{12, 0}, Caso{1, 11}}) {
    std::vector<std::int32_t> anterior;
    for (int execucao = 0; execucao < 2; ++execucao) {
      zerar();
      parametros(1, 1, 1, 1);
      PARAMETROS::NINDIVIDUOSGRUPO = c.tamanho;
      plataforma::aleatorio();  // an earlier use of the generator must not change the groups
      ENTRADADADOS::DADOSRARIRADU(1, dados);
      ASSERT_EQ(ACUMULADORESVALIDACAO::NGRUPOS, c.grupos) << c.tamanho;
      std::vector<std::int32_t> grupos;
      std::vector<int> tamanhos(static_cast<std::size_t>(c.grupos) + 1, 0);
      int fora = 0;
      for (std::int32_t n = 1; n <= NINDIVIDUOS; ++n) {
        const std::int32_t g = INDIVIDUOGRUPO(n);
        grupos.push_back(g);
        if (g == -1) {
          ++fora;
        } else {
          ASSERT_TRUE(g >= 1 && g <= c.grupos);
          ++tamanhos[static_cast<std::size_t>(g)];
        }
      }
      for (std::int32_t g = 1; g <= c.grupos; ++g) EXPECT_EQ(tamanhos[static_cast<std::size_t>(g)], c.tamanho);
      EXPECT_EQ(fora, 11 - c.grupos * c.tamanho);
      if (execucao == 1) {
        EXPECT_EQ(grupos, anterior) << "the draw must repeat in every run";
      }
      anterior = grupos;
    }
  }
}

TEST_F(Leitores, SorteioSegueOGeradorSemeadoCom5555) {
  // The draw written out with its own generator: std::mt19937(5555), r = next / 2^32,
  // k = 1 + int(r * N), records already in a group drawn again.
  std::string texto = "h\n";
  for (int i = 1; i <= 20; ++i) texto += "I" + std::to_string(i) + " A B1 0 5.0 1\n";
  const std::string dados = arquivo("dados.txt", texto);
  parametros(1, 1, 1, 1);
  PARAMETROS::NINDIVIDUOSGRUPO = 6;
  ENTRADADADOS::DADOSRARIRADU(1, dados);

  std::mt19937 gerador(5555);
  std::vector<std::int32_t> esperado(20, -1);
  for (int g = 1; g <= 3; ++g) {
    int recebidos = 0;
    while (recebidos < 6) {
      const double r = static_cast<double>(gerador()) / 4294967296.0;
      const int k = 1 + static_cast<int>(r * 20.0);
      if (esperado[static_cast<std::size_t>(k - 1)] >= 0) continue;
      esperado[static_cast<std::size_t>(k - 1)] = g;
      ++recebidos;
    }
  }
  for (std::int32_t n = 1; n <= 20; ++n) EXPECT_EQ(INDIVIDUOGRUPO(n), esperado[static_cast<std::size_t>(n - 1)]) << n;
}

TEST_F(Leitores, GruposFixadosPeloTeste) {
  const std::string dados = arquivo("dados.txt", "h\nA x B 0 1.0 1\nB x B 0 2.0 1\nC x B 0 3.0 1\n");
  parametros(1, 1, 1, 1);
  PARAMETROS::NINDIVIDUOSGRUPO = 1;
  ENTRADADADOS::FIXARGRUPOS({2, 1});
  ENTRADADADOS::DADOSRARIRADU(1, dados);
  EXPECT_EQ(INDIVIDUOGRUPO(1), 2);
  EXPECT_EQ(INDIVIDUOGRUPO(2), 1);
  EXPECT_EQ(INDIVIDUOGRUPO(3), -1);
}

TEST_F(Leitores, ListaDeMarcadores) {
  const std::string dados = arquivo("dados.txt", "h\nA x B 0 1.0 1 2 0\nB x B 0 2.0 0 1 1\n");
  struct Caso {
    std::string lista;
    int status;           // -1: read
    std::string trecho;   // of the message
  };
  const std::vector<Caso> casos = {
      {"Marcador Lambda\nM1 1.5\nM2 2.0\nM1 0.5\nM3 3.25\n", -1, ""},  // M1 repeated: later value
      {"Marcador Lambda\nM1 1.5\nM2 2.0\n", 1, "tem 2 c\xF3" "digos distintos, menos que as 3 colunas"},
      {"Marcador Lambda\nM1 1\nM2 2\nM3 3\nM4 4\n", 1, ""},  // capacity message (tables)
      {"Marcador Lambda\nM1 1\nM2 x\nM3 3\n", 2, "campo 2"},
      // A shrinkage value is 0 or positive.
      {"Marcador Lambda\nM1 1.5\nM2 -1.0\nM3 3.25\n", 2,
       "marcadores.txt\", linha 3, campo 2: o lambda -1 do marcador M2 \xE9 negativo"},
      {"Marcador Lambda\nM1 0.5\nM2 2.0\nM3 -0.001\n", 2, "linha 4, campo 2: o lambda -0.001 do marcador M3"},
      {"Marcador Lambda\nM1 0.5\nM2 2\nM3 -1\nM3 3.25\n", 2, "linha 4, campo 2"},
      // One marker a line: a line without its lambda does not take the next line's code as its value
      // (numbered markers would read as numbers); what follows the lambda on its line is not read.
      {"Marcador Lambda\n1 0.5\n2\n3 2.0\n4 3.25\n", 2,
       "marcadores.txt\", linha 3: 1 valor na linha, mas cada linha da lista de marcadores tem 2: o c\xF3" "digo do marcador e "
       "o seu lambda\n"},
      {"Marcador Lambda\nM1 0.5 cromossomo 1\nM2 2.0\nM3 3.25\n", -1, ""},
  };
  for (const auto& c : casos) {
    zerar();
    parametros(2, 1, 1, 3);
    ENTRADADADOS::DADOSRARIRADU(2, dados);
    const std::string lista = arquivo("marcadores.txt", c.lista);
    ASSERT_EQ(status_de([&] { ENTRADADADOS::DADOSMARCADOR(lista); }), c.status) << c.lista;
    EXPECT_NE(mensagem().find(c.trecho), std::string::npos) << mensagem();
    if (c.status != -1) continue;
    EXPECT_EQ(PARAMETROS::NMARCADORES, 3);
    EXPECT_EQ(MARCADORES::MARCADORCODIGO(1), cod("M1"));
    EXPECT_EQ(MARCADORES::MARCADORCODIGO(3), cod("M3"));
    EXPECT_EQ(MARCADORES::LAMBDAMARCADOR(1), 0.5f);
    EXPECT_EQ(MARCADORES::LAMBDAMARCADOR(2), 2.0f);
    EXPECT_EQ(MARCADORES::LAMBDAMARCADOR(3), 3.25f);
  }
}

TEST_F(Leitores, EnsaioEGenotipos) {
  // Genotypes: C3 carries no plant; C2 has two "NA"; the data file's two blocks share plot "1".
  const std::string genotipos = arquivo("geno.txt",
                                        "Clone S1 S2 S3\n"
                                        "C1 0 1 2\n"
                                        "C2 NA 2 NA\n"
                                        "C3 1 1 1\n"
                                        "C4 2 1.0 0\n");
  const std::string dados = arquivo("ensaio.txt",
                                    "Planta Clone Bloco Parcela F4 Arvore DAP Alt\n"
                                    "P1 C2 B1 1 Q1 3 10.0 1.5\n"
                                    "P2 C1 B1 2 Q2 1 0.0 2.5\n"
                                    "P3 C4 B2 1 Q3 2 12.0 3.5\n"
                                    "P4 C1 B2 3 Q1 1 11.0 4.5\n");
  parametros(7, 2, 2, 3);
  PARAMETROS::C2PARCELA = 0.1;
  PARAMETROS::C2FATOR4 = 0.1;
  ENTRADADADOS::DADOSRARIRADU_6(7, dados, genotipos);

  // Families in genotype-file order with their rows; "NA" is -1 and counted per marker.
  ASSERT_EQ(FAMILIAS::NFAMILIAS, 4);
  const std::vector<std::string> clones = {"C1", "C2", "C3", "C4"};
  const std::vector<std::vector<float>> linhas = {{0, 1, 2}, {-1, 2, -1}, {1, 1, 1}, {2, 1, 0}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(FAMILIAS::FAMILIACODIGO(i), cod(clones[static_cast<std::size_t>(i - 1)]));
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(MARCADOR(i, j), linhas[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
  }
  EXPECT_EQ(MARCADORES::MARCADOR_NA(1), 1.0f);
  EXPECT_EQ(MARCADORES::MARCADOR_NA(2), 0.0f);
  EXPECT_EQ(MARCADORES::MARCADOR_NA(3), 1.0f);

  // Plants: every record kept (a trait value of 0 is data), links to their tables.
  ASSERT_EQ(NINDIVIDUOS, 4);
  struct Planta {
    std::string codigo;
    std::int32_t bloco, familia, parcela, fator4, arvore;
    double valor;
  };
  const std::vector<Planta> plantas = {{"P1", 1, 2, 1, 1, 3, 1.5}, {"P2", 1, 1, 2, 2, 1, 2.5},
                                       {"P3", 2, 4, 1, 3, 2, 3.5}, {"P4", 2, 1, 3, 1, 1, 4.5}};
  for (int n = 1; n <= 4; ++n) {
    const Planta& p = plantas[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(INDIVIDUOCODIGO(n), cod(p.codigo));
    EXPECT_EQ(INDIVIDUOBLOCO(n), p.bloco) << n;
    EXPECT_EQ(INDIVIDUOFAMILIA(n), p.familia) << n;
    EXPECT_EQ(INDIVIDUOPARCELA(n), p.parcela) << n;
    EXPECT_EQ(INDIVIDUOFATOR4(n), p.fator4) << n;
    EXPECT_EQ(INDIVIDUOARVORE(n), p.arvore) << n;
    EXPECT_EQ(INDIVIDUODIAMETRO(n), p.valor) << n;
  }
  EXPECT_EQ(BLOCOS::NBLOCOS, 2);
  EXPECT_EQ(BLOCOS::BLOCOCODIGO(2), cod("B2"));
  // Plots keyed by their own code: plot "1" of both blocks is one plot, of the first plant's clone.
  ASSERT_EQ(PARCELAS::NPARCELAS, 3);
  EXPECT_EQ(PARCELAS::PARCELACODIGO(1), cod("1"));
  EXPECT_EQ(PARCELAS::PARCELAFAMILIA(1), 2);
  EXPECT_EQ(PARCELAS::PARCELAPAI(1), 0);
  EXPECT_EQ(PARCELAS::PARCELAINDIVIDUOS(1), 0);
  ASSERT_EQ(FATORES4::NFATORES4, 3);
  EXPECT_EQ(FATORES4::FATOR4CODIGO(3), cod("Q3"));
  EXPECT_EQ(FATORES4::FATOR4FAMILIA(3), 4);
  EXPECT_EQ(FATORES4::FATOR4PARCELA(3), 1);
  EXPECT_EQ(FATORES4::FATOR4PAI(3), 0);
  EXPECT_EQ(ARVORES::NARVORES, 3);
  EXPECT_EQ(ARVORES::MAIORARVORE, 3.0);
  // Capacities from the counts: families = genotype records; code 7 with plots and factor-4 levels.
  EXPECT_EQ(CONSTANTES::MAXFAMILIAS, 4);
  EXPECT_EQ(CONSTANTES::MAXBLOCOS, 2);
  EXPECT_EQ(CONSTANTES::MAXPARCELAS, 3);
  EXPECT_EQ(CONSTANTES::MAXFATORES4, 3);
  EXPECT_EQ(CONSTANTES::MAXMARCADORES, 3);
  EXPECT_EQ(CONSTANTES::MAXINDIVIDUOS, 4 + 4 + 2 + 3 + 3);
}

TEST_F(Leitores, CloneRepetidoNoArquivoDeGenotipos) {
  // A clone on two lines stops the run in the file layer, naming the file, the clone and both lines,
  // whether its second line repeats the genotypes or not; a code that differs only in case is another
  // clone.
  const std::string dados = arquivo("ensaio.txt", "h\nP1 C1 B1 1 1 0 10.0\nP2 C2 B1 2 1 -4 11.0\n");
  struct Caso {
    std::string genotipos;
    std::string mensagem;  // "" when the file reads
  };
  const std::vector<Caso> casos = {
      {"Clone S1 S2\nC1 0 1\nC2 2 2\nC1 NA 2\n", "linha 4, campo 1: o clone \"C1\" repete o da linha 2"},
      {"Clone S1 S2\nC1 0 1\nC2 2 2\nC2 2 2\n", "linha 4, campo 1: o clone \"C2\" repete o da linha 3"},
      {"Clone S1 S2\nC1 0 1\n\nC2 2 2\nc1 1 1\n", ""},
  };
  for (const auto& c : casos) {
    zerar();
    parametros(6, 1, 1, 2);
    const std::string genotipos = arquivo("geno.txt", c.genotipos);
    const int status = status_de([&] { ENTRADADADOS::DADOSRARIRADU_6(6, dados, genotipos); });
    if (c.mensagem.empty()) {
      EXPECT_EQ(status, -1) << mensagem();
      EXPECT_EQ(FAMILIAS::NFAMILIAS, 3);
      EXPECT_EQ(ARVORES::MAIORARVORE, 0.0);  // no tree number above 0
      EXPECT_EQ(ARVORES::NARVORES, 2);
      continue;
    }
    EXPECT_EQ(status, 2) << c.genotipos;
    EXPECT_EQ(mensagem(), "Erro no arquivo \"" + genotipos + "\", " + c.mensagem +
                              " (cada clone tem uma s\xF3 linha no arquivo de gen\xF3tipos)\n");
  }
}

// A genotype of the genotype file counts the copies of an allele: 0, 1 or 2, however the number is
// written, or NA. Any other number stops the run as a genotype of 3 does (exit status 1), naming the
// file, the line, the marker column and the value, whichever code reads the file.
TEST_F(Leitores, GenotiposSao012OuNA) {
  const std::string dados = arquivo("ensaio.txt", "h\nP1 C1 B1 1 1 1 10.0\nP2 C2 B1 2 1 1 11.0\n");
  const std::string genotipos = (pasta_ / "geno.txt").string();
  struct Caso {
    int modelo;
    std::string token;  // genotype of clone C2 at marker 2
    float valor;        // MARCADOR(2, 2) when the file reads; NaN when the run stops
  };
  const float PARADA = std::nanf("");
  const std::vector<Caso> casos = {
      {6, "1.5", PARADA}, {15, "1.5", PARADA}, {10, "1.9", PARADA}, {6, "2.5", PARADA}, {15, "0.5", PARADA},
      {6, "-1", PARADA},  {6, "3", PARADA},    {6, "1E-3", PARADA},  {6, "1.0", 1.0f},   {15, "2.", 2.0f},
      {10, "0.0", 0.0f},  {6, "+1", 1.0f},     {6, "2E0", 2.0f},     {6, "NA", -1.0f},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.modelo) + " " + c.token);
    zerar();
    parametros(c.modelo, 1, 1, 2);
    arquivo("geno.txt", "Clone S1 S2\nC1 0 1\nC2 2 " + c.token + "\n");
    const int status = status_de([&] { ENTRADADADOS::DADOSRARIRADU_6(c.modelo, dados, genotipos); });
    if (std::isnan(c.valor)) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(mensagem(), "Gen\xF3tipo \"" + c.token + "\" do clone \"C2\" na coluna de marcador 2 do arquivo de gen\xF3tipos \"" +
                                genotipos + "\" (linha 3): um gen\xF3tipo \xE9 0, 1, 2 ou NA (ausente)\n");
      continue;
    }
    ASSERT_EQ(status, -1) << mensagem();
    EXPECT_EQ(MARCADOR(2, 1), 2.0f);
    EXPECT_EQ(MARCADOR(2, 2), c.valor);
  }
}

TEST_F(Leitores, MatrizAA) {
  const std::string genotipos = arquivo("geno.txt", "Clone S1\nC1 0\nC2 1\nC3 2\n");
  const std::string dados = arquivo("ensaio.txt", "h\nP1 C1 B1 1 1 1 10.0\nP2 C3 B1 2 1 1 11.0\n");
  parametros(9, 1, 1, 1);
  PARAMETROS::C2FATOR5 = 0.1;
  ENTRADADADOS::DADOSRARIRADU_6(9, dados, genotipos);
  ASSERT_EQ(FAMILIAS::NFAMILIAS, 3);

  // One row a line; what follows a row's values on its line, and the lines after row 3, are not read.
  const std::string aa = arquivo("aa.txt", "AA\n1.0 0.5 0.25\n0.5 2.0 0.125 note\n0.25 0.125 3.0\nnot read\n");
  ENTRADADADOS::DADOS_MATRIZAA(aa);
  const double esperado[3][3] = {{1.0, 0.5, 0.25}, {0.5, 2.0, 0.125}, {0.25, 0.125, 3.0}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(INVERSASRARIRADUS::AA1(i, j), esperado[i - 1][j - 1]);
  }

  // A file with fewer rows than clones names the first missing row; a line with fewer values than
  // clones names the line, its count and the row, and never takes the rest from the next line.
  struct Caso {
    std::string texto;
    std::string trecho;
  };
  const std::vector<Caso> curtos = {
      {"AA\n1 0 0\n0 1 0\n", "falta a linha 3 (clone \"C3\")"},
      {"AA\n1 0 0\n0 1 0\n0 0\n",
       "aa_curto.txt\", linha 4: 2 valores na linha, mas a linha 3 da matriz (clone \"C3\") tem 3 valores, um por clone do "
       "arquivo de gen\xF3tipos\n"},
      {"AA\n1.0 0.5 0.25\n0.5 2.0\n 0.125\n0.25 0.125 3.0\n",
       "aa_curto.txt\", linha 3: 2 valores na linha, mas a linha 2 da matriz (clone \"C2\") tem 3 valores"},
      {"AA\n", "falta a linha 1"},
      {"AA\n1 0 0\n0 x 0\n0 0 1\n", "campo 2"},
  };
  for (const auto& c : curtos) {
    const std::string nome = arquivo("aa_curto.txt", c.texto);
    EXPECT_EQ(status_de([&] { ENTRADADADOS::DADOS_MATRIZAA(nome); }), 2) << c.texto;
    EXPECT_NE(mensagem().find(c.trecho), std::string::npos) << mensagem();
    EXPECT_NE(mensagem().find("aa_curto.txt"), std::string::npos) << mensagem();
  }
}

// A number after a row's values, one value per clone, is a value too many: a matrix of more clones
// than the genotype file holds, or rows labelled with numbers. So is a line after the last row that
// begins with a number, a row of a longer matrix. The run stops naming the line, its count and the
// row; a note in words after a row, or after the matrix, is still skipped (test above). Before, such
// a matrix gave AA1 its upper-left block without a word.
TEST_F(Leitores, MatrizAAComValoresAMais) {
  const std::string genotipos = arquivo("geno.txt", "Clone S1\nC1 0\nC2 1\nC3 2\n");
  const std::string dados = arquivo("ensaio.txt", "h\nP1 C1 B1 1 1 1 10.0\nP2 C3 B1 2 1 1 11.0\n");
  parametros(9, 1, 1, 1);
  PARAMETROS::C2FATOR5 = 0.1;
  ENTRADADADOS::DADOSRARIRADU_6(9, dados, genotipos);
  ASSERT_EQ(FAMILIAS::NFAMILIAS, 3);
  const std::string a_mais = "1 valor numa linha depois da linha 3 da matriz, a do \xFAltimo clone (\"C3\"): a matriz tem "
                             "uma linha por clone do arquivo de gen\xF3tipos, 3 linhas, e depois dela s\xF3 podem vir notas";
  struct Caso {
    std::string texto;
    int linha;
    std::string descricao;
  };
  const std::vector<Caso> casos = {
      {"AA\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n", 2,
       "4 valores na linha, mas a linha 1 da matriz (clone \"C1\") tem 3 valores, um por clone do arquivo de gen\xF3tipos"},
      {"AA\n1 1.0 0.5 0.25\n2 0.5 2.0 0.125\n3 0.25 0.125 3.0\n", 2,
       "4 valores na linha, mas a linha 1 da matriz (clone \"C1\") tem 3 valores, um por clone do arquivo de gen\xF3tipos"},
      {"AA\n1 0 0\n0 1 0 note 2\n0 0 1 7\n", 4,
       "4 valores na linha, mas a linha 3 da matriz (clone \"C3\") tem 3 valores, um por clone do arquivo de gen\xF3tipos"},
      {"AA\n1 0 0\n0 1 0\n0 0 1\n\n0.5\n", 6, a_mais},
      {"AA\n1 0 0\n0 1 0\n0 0 1\nnote\n-1 extra\n", 6, "2 valores" + a_mais.substr(7)},
  };
  for (const auto& c : casos) {
    const std::string nome = arquivo("aa_longo.txt", c.texto);
    EXPECT_EQ(status_de([&] { ENTRADADADOS::DADOS_MATRIZAA(nome); }), 2) << c.texto;
    EXPECT_EQ(mensagem(), "Erro no arquivo \"" + nome + "\", linha " + std::to_string(c.linha) + ": " + c.descricao + "\n")
        << c.texto;
  }
}

TEST_F(Leitores, EntradasInvalidas) {
  // Each case: the files, the code, and the stop it must end in (status and a piece of the message).
  struct Caso {
    std::string nome;
    int modelo, nvariaveis, analisada;
    std::string dados, genotipos;
    int status;
    std::string trecho;
  };
  const std::string g_ok = "Clone S1 S2\nC1 0 1\nC2 2 NA\n";
  const std::string e_ok = "h\nP1 C1 B1 1 1 1 10.0\nP2 C2 B1 2 1 1 11.0\n";
  const std::vector<Caso> casos = {
      {"letra em campo numerico (1)", 1, 1, 1, "h\nA x B1 0 1.0 1 2\nB x B1 0 abc 1 2\n", "", 2, "linha 3, campo 5"},
      {"valor nulo (1)", 1, 2, 1, "h\nA x B1 0 1.0,,3 1 2\n", "", 2, "campo 6"},
      {"registro incompleto (1)", 1, 1, 1, "h\nA x B1 0 1.0 1 2\nB x B1 0 2.0 1\n", "", 2, "linha 3: 1 gen\xF3tipo na linha"},
      {"genotipo NA no arquivo de dados (1)", 1, 1, 1, "h\nA x B1 0 1.0 NA 2\n", "", 2, "campo 6"},
      {"segundo bloco (1)", 1, 1, 1, "h\nA x B1 0 1.0 1 2\nB x B2 0 2.0 1 2\n", "", 1, ""},
      {"variavel 0", 1, 1, 0, "h\nA x B1 0 1.0 1 2\n", "", 2, "registro 9"},
      {"variavel 21", 6, 20, 21, e_ok, g_ok, 2, "registro 9"},
      {"21 variaveis", 6, 21, 1, e_ok, g_ok, 2, "registro 8"},
      {"nenhum registro", 1, 1, 1, "h\n", "", 1, "Nenhum registro"},
      {"letra em campo numerico (6)", 6, 1, 1, "h\nP1 C1 B1 1 1 x 10.0\n", g_ok, 2, "campo 6"},
      {"valor nulo (6)", 6, 1, 1, "h\nP1,C1,B1,1,1,,10.0\n", g_ok, 2, "campo 6"},
      {"registro incompleto (6)", 6, 1, 1, "h\nP1 C1 B1 1 1 1 10.0\nP2 C2 B1\n", g_ok, 2, "linha 3: 3 valores na linha"},
      {"valor NaN (6)", 6, 1, 1, "h\nP1 C1 B1 1 1 1 NaN\n", g_ok, 2, "linha 2, campo 7"},
      {"valor NA (6)", 6, 2, 1, "h\nP1 C1 B1 1 1 1 10.0 1.0\nP2 C2 B1 1 1 1 NA 2.0\n", g_ok, 2,
       "linha 3, campo 7: o valor da vari\xE1vel analisada est\xE1 ausente: deixe fora do arquivo a planta sem esse valor\n"},
      {"na minusculo", 6, 1, 1, e_ok, "Clone S1 S2\nC1 0 1\nC2 na 1\n", 2, "linha 3, campo 2"},
      {"genotipo 3", 6, 1, 1, e_ok, "Clone S1 S2\nC1 0 1\nC2 1 3\n", 1, "do clone \"C2\" na coluna de marcador 2"},
      {"genotipo incompleto", 6, 1, 1, e_ok, "Clone S1 S2\nC1 0 1\nC2 1\n", 2, "linha 3: 1 gen\xF3tipo na linha"},
      {"clone ausente", 6, 1, 1, "h\nP1 C1 B1 1 1 1 10.0\nP2 C9 B1 2 1 1 11.0\n", g_ok, 1, "O clone \"C9\""},
      {"arquivo de genotipos ausente", 6, 1, 1, e_ok, "", 2, "geno.txt"},
  };
  for (const auto& c : casos) {
    zerar();
    parametros(c.modelo, c.nvariaveis, c.analisada, 2);
    const std::string dados = arquivo("dados.txt", c.dados);
    std::string genotipos = (pasta_ / "geno.txt").string();
    fs::remove(genotipos);
    if (!c.genotipos.empty()) genotipos = arquivo("geno.txt", c.genotipos);
    const int status = status_de([&] {
      if (c.modelo <= 5) ENTRADADADOS::DADOSRARIRADU(c.modelo, dados);
      else ENTRADADADOS::DADOSRARIRADU_6(c.modelo, dados, genotipos);
    });
    EXPECT_EQ(status, c.status) << c.nome << ": " << mensagem();
    EXPECT_NE(mensagem().find(c.trecho), std::string::npos) << c.nome << ": " << mensagem();
  }
}

// A code longer than its 15 characters would be cut and merge distinct entities (CLONE_TRIAL_2024_E01
// and ..._E02 both become CLONE_TRIAL_202): it ends the run in the file layer, before any table is
// filled, naming the file, the line, the field and the whole code. A code of exactly 15 characters
// is kept whole.
TEST_F(Leitores, CodigoMaisLongoQueOCampo) {
  struct Caso {
    std::string nome;
    int modelo;
    std::string dados, genotipos, lista;
    std::string arquivo;  // the file the message names
    int linha, campo;
    std::string codigo;
  };
  const std::string g_ok = "Clone S1 S2\nC1 0 1\nC2 2 NA\n";
  const std::string longo = "CLONE_TRIAL_2024_E01";
  const std::vector<Caso> casos = {
      {"planta", 6, "h\nP1 C1 B1 1 1 1 10.0\nPLANTA_DO_ENSAIO_07 C2 B1 2 1 1 11.0\n", g_ok, "", "dados.txt", 3, 1, "PLANTA_DO_ENSAIO_07"},
      {"clone", 6, "h\nP1 " + longo + " B1 1 1 1 10.0\n", g_ok, "", "dados.txt", 2, 2, longo},
      {"bloco", 6, "h\nP1 C1 B1 1 1 1 10.0\nP2 C2 BLOCO_DA_ENCOSTA_NORTE 2 1 1 11.0\n", g_ok, "", "dados.txt", 3, 3, "BLOCO_DA_ENCOSTA_NORTE"},
      {"parcela", 6, "h\nP1 C1 B1 PARCELA_0000000001 1 1 10.0\n", g_ok, "", "dados.txt", 2, 4, "PARCELA_0000000001"},
      {"fator 4", 6, "h\nP1 C1 B1 1 'FATOR 4 DO ENSAIO 12' 1 10.0\n", g_ok, "", "dados.txt", 2, 5, "FATOR 4 DO ENSAIO 12"},
      {"clone do arquivo de genotipos", 6, "h\nP1 C1 B1 1 1 1 10.0\n", "Clone S1 S2\nC1 0 1\n" + longo + " 2 NA\n", "",
       "geno.txt", 3, 1, longo},
      {"individuo (1)", 1, "h\nA x B1 0 1.0 1 2\nINDIVIDUO_000000002 x B1 0 2.0 1 2\n", "", "", "dados.txt", 3, 1, "INDIVIDUO_000000002"},
      {"bloco (1)", 1, "h\nA x BLOCO_UNICO_DO_ENSAIO 0 1.0 1 2\n", "", "", "dados.txt", 2, 3, "BLOCO_UNICO_DO_ENSAIO"},
      {"marcador", 2, "h\nA x B1 0 1.0 1 2\n", "", "Marcador Lambda\nM1 1.5\nMARCADOR_SNP_000002 2.0\n", "marcadores.txt", 3, 1,
       "MARCADOR_SNP_000002"},
  };
  for (const auto& c : casos) {
    zerar();
    parametros(c.modelo, 1, 1, 2);
    const std::string dados = arquivo("dados.txt", c.dados);
    const std::string genotipos = arquivo("geno.txt", c.genotipos);
    const std::string lista = arquivo("marcadores.txt", c.lista);
    const int status = status_de([&] {
      if (c.modelo > 5) {
        ENTRADADADOS::DADOSRARIRADU_6(c.modelo, dados, genotipos);
        return;
      }
      ENTRADADADOS::DADOSRARIRADU(c.modelo, dados);
      if (!c.lista.empty()) ENTRADADADOS::DADOSMARCADOR(lista);
    });
    EXPECT_EQ(status, 2) << c.nome << ": " << mensagem();
    const std::string onde = c.arquivo + "\", linha " + std::to_string(c.linha) + ", campo " + std::to_string(c.campo) + ": ";
    EXPECT_NE(mensagem().find(onde), std::string::npos) << c.nome << ": " << mensagem();
    EXPECT_NE(mensagem().find("\"" + c.codigo + "\""), std::string::npos) << c.nome << ": " << mensagem();
  }

  // Codes of exactly 15 characters that differ only in their last one stay two clones.
  zerar();
  parametros(6, 1, 1, 1);
  const std::string genotipos = arquivo("geno.txt", "Clone S1\nCLONE_TRIAL_E01 0\nCLONE_TRIAL_E02 2\n");
  const std::string dados = arquivo("dados.txt", "h\nP1 CLONE_TRIAL_E01 B1 1 1 1 10.0\nP2 CLONE_TRIAL_E02 B1 2 1 1 11.0\n");
  ENTRADADADOS::DADOSRARIRADU_6(6, dados, genotipos);
  ASSERT_EQ(FAMILIAS::NFAMILIAS, 2);
  EXPECT_EQ(FAMILIAS::FAMILIACODIGO(2), "CLONE_TRIAL_E02");
  EXPECT_EQ(INDIVIDUOFAMILIA(1), 1);
  EXPECT_EQ(INDIVIDUOFAMILIA(2), 2);
}

// A number that is not finite (NaN, Inf) where the analyses need a number ends the run in the file
// layer with the file, the line and the field: genotypes of the genomic data file and of the
// genotype file, the shrinkage value of the marker list, the AA matrix. A trait value that is not
// analysed may hold NaN (a missing value of another trait): the record reads as before.
TEST_F(Leitores, NumeroNaoFinito) {
  struct Caso {
    std::string nome;
    int modelo, nvariaveis;
    std::string dados, genotipos, lista, aa;
    int status;
    std::string trecho;
  };
  const std::string g_ok = "Clone S1 S2\nC1 0 1\nC2 2 NA\n";
  const std::string e_ok = "h\nP1 C1 B1 1 1 1 10.0\nP2 C2 B1 2 1 1 11.0\n";
  const std::string d_ok = "h\nA x B1 0 1.0 1 2\nB x B1 0 2.0 0 1\n";
  const std::vector<Caso> casos = {
      {"genotipo NaN (1)", 1, 1, "h\nA x B1 0 1.0 1 2\nB x B1 0 2.0 NaN 1\n", "", "", "", 2, "dados.txt\", linha 3, campo 6: "},
      {"genotipo Inf (1)", 1, 1, "h\nA x B1 0 1.0 1 Inf\n", "", "", "", 2, "dados.txt\", linha 2, campo 7: "},
      {"genotipo -Infinity (1)", 1, 1, "h\nA x B1 0 1.0 -Infinity 1\n", "", "", "", 2, "dados.txt\", linha 2, campo 6: "},
      {"genotipo NaN (6)", 6, 1, e_ok, "Clone S1 S2\nC1 0 1\nC2 NaN 1\n", "", "", 2, "geno.txt\", linha 3, campo 2: "},
      {"genotipo inf (6)", 6, 1, e_ok, "Clone S1 S2\nC1 0 inf\nC2 1 1\n", "", "", 2, "geno.txt\", linha 2, campo 3: "},
      {"lambda NaN", 2, 1, d_ok, "", "Marcador Lambda\nM1 1.5\nM2 NaN\n", "", 2, "marcadores.txt\", linha 3, campo 2: "},
      {"lambda Infinity", 2, 1, d_ok, "", "Marcador Lambda\nM1 Infinity\nM2 1\n", "", 2, "marcadores.txt\", linha 2, campo 2: "},
      {"matriz AA Inf", 9, 1, e_ok, g_ok, "", "AA\n1 0\n0 Inf\n", 2, "aa.txt\", linha 3, campo 2: "},
      {"matriz AA NaN", 9, 1, e_ok, g_ok, "", "AA\nNaN 0\n0 1\n", 2, "aa.txt\", linha 2, campo 1: "},
      {"outra variavel NaN (1)", 1, 2, "h\nA x B1 0 1.0 NaN 1 2\nB x B1 0 2.0 Inf 0 1\n", "", "", "", -1, ""},
      {"outra variavel NaN (6)", 6, 2, "h\nP1 C1 B1 1 1 1 10.0 NaN\nP2 C2 B1 2 1 1 11.0 -Inf\n", g_ok, "", "", -1, ""},
      {"outra variavel NA (6)", 6, 2, "h\nP1 C1 B1 1 1 1 10.0 NA\nP2 C2 B1 2 1 1 11.0 'NA'\n", g_ok, "", "", -1, ""},
  };
  for (const auto& c : casos) {
    zerar();
    parametros(c.modelo, c.nvariaveis, 1, 2);
    PARAMETROS::C2FATOR5 = 0.1;
    const std::string dados = arquivo("dados.txt", c.dados);
    const std::string genotipos = arquivo("geno.txt", c.genotipos);
    const std::string lista = arquivo("marcadores.txt", c.lista);
    const std::string aa = arquivo("aa.txt", c.aa);
    const int status = status_de([&] {
      if (c.modelo <= 5) {
        ENTRADADADOS::DADOSRARIRADU(c.modelo, dados);
        if (!c.lista.empty()) ENTRADADADOS::DADOSMARCADOR(lista);
        return;
      }
      ENTRADADADOS::DADOSRARIRADU_6(c.modelo, dados, genotipos);
      if (!c.aa.empty()) ENTRADADADOS::DADOS_MATRIZAA(aa);
    });
    EXPECT_EQ(status, c.status) << c.nome << ": " << mensagem();
    EXPECT_NE(mensagem().find(c.trecho), std::string::npos) << c.nome << ": " << mensagem();
    if (c.status == 2) {
      EXPECT_NE(mensagem().find("finito"), std::string::npos) << c.nome << ": " << mensagem();
    }
    if (c.status != -1) continue;
    // The records read whole, with their analysed values and genotypes.
    ASSERT_EQ(NINDIVIDUOS, 2) << c.nome;
    EXPECT_EQ(INDIVIDUODIAMETRO(1), c.modelo <= 5 ? 1.0 : 10.0) << c.nome;
    EXPECT_EQ(INDIVIDUODIAMETRO(2), c.modelo <= 5 ? 2.0 : 11.0) << c.nome;
    if (c.modelo <= 5) {
      EXPECT_EQ(MARCADOR(2, 2), 1.0f) << c.nome;
    }
  }
}

// A token of 2 MB that does not read as a number is quoted in the message by its start and its
// length only.
TEST_F(Leitores, TokenGrandeCitadoEmParte) {
  zerar();
  const std::string token = "9.5x" + std::string(2 * 1024 * 1024, '7');
  const std::string grande = arquivo("grande.txt", "h\nA x B1 0 " + token + " 1\n");
  parametros(1, 1, 1, 1);
  EXPECT_EQ(status_de([&] { ENTRADADADOS::DADOSRARIRADU(1, grande); }), 2);
  EXPECT_NE(mensagem().find("grande.txt\", linha 2, campo 5: o valor \"9.5x" + std::string(36, '7') + "...\" (" +
                            std::to_string(token.size()) + " caracteres) n\xE3o \xE9 um n\xFAmero"),
            std::string::npos)
      << mensagem().substr(0, 300);
  EXPECT_LT(mensagem().size(), 400u);
}

// A marker count (record 5) above the size of the file holding the genotypes (each genotype takes
// a character at the least) stops the run before any buffer is sized from it, naming the record,
// the count and the file; a count within the size is left to the reading.
TEST_F(Leitores, ContagemDeMarcadoresQueOArquivoNaoComporta) {
  const std::string g = "Clone S1 S2\nC1 0 1\nC2 2 NA\n";             // 27 bytes
  const std::string e = "h\nP1 C1 B1 1 1 1 10.0\nP2 C2 B1 2 1 1 11.0\n";
  const std::string d = "h\nA x B1 0 1.0 1 2\nB x B1 0 2.0 1 0\n";    // 36 bytes
  struct Caso {
    int modelo;
    std::int32_t nmarcadores;
    int status;
    std::string trecho;
  };
  const std::vector<Caso> casos = {
      {6, 27, 2, "linha 2: 2 gen\xF3tipos na linha, mas o n\xFAmero de marcadores (registro 5 do arquivo de par\xE2metros) \xE9 27"},  // within the 27 bytes: the reading finds the line short
      {6, 28, 1, "igual a 28: o arquivo \"" + (pasta_ / "geno.txt").string() + "\" tem 27 bytes"},
      {6, 100000000, 1, "registro 5 do arquivo de par\xE2metros) igual a 100000000"},
      {15, 2147483647, 1, "igual a 2147483647: o arquivo"},
      {1, 36, 2, "linha 2: 2 gen\xF3tipos na linha"},
      {1, 37, 1, "igual a 37: o arquivo \"" + (pasta_ / "dados.txt").string() + "\" tem 36 bytes"},
      {1, 100000000, 1, "registro 5 do arquivo de par\xE2metros) igual a 100000000"},
      {3, 2147483647, 1, "igual a 2147483647"},
  };
  for (const auto& c : casos) {
    zerar();
    parametros(c.modelo, 1, 1, c.nmarcadores);
    const std::string dados = arquivo("dados.txt", c.modelo <= 5 ? d : e);
    const std::string genotipos = arquivo("geno.txt", g);
    const int status = status_de([&] {
      if (c.modelo <= 5) ENTRADADADOS::DADOSRARIRADU(c.modelo, dados);
      else ENTRADADADOS::DADOSRARIRADU_6(c.modelo, dados, genotipos);
    });
    EXPECT_EQ(status, c.status) << c.modelo << " " << c.nmarcadores << ": " << mensagem();
    EXPECT_NE(mensagem().find(c.trecho), std::string::npos) << c.nmarcadores << ": " << mensagem();
  }
}
