// Sizing of the tables and work arrays: capacities by model code, extents, stops.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auxiliar.h"
#include "platform/memoria.h"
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

using namespace teste_tabelas;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Counts left by a counting pass: 4 families, 10 records, 2 blocks, 3 plots, 5 factor-4 levels,
// 6 markers.
void contar(std::int32_t nfatores5 = 0) {
  DADOS::LIBERAR();
  FAMILIAS::NFAMILIAS = 4;
  INDIVIDUOS::NINDIVIDUOS = 10;
  BLOCOS::NBLOCOS = 2;
  PARCELAS::NPARCELAS = 3;
  FATORES4::NFATORES4 = 5;
  FATORES5::NFATORES5 = nfatores5;
  ARVORES::NARVORES = 9;
  PARAMETROS::NMARCADORES = 6;
  CONSTANTES::MAXMARCADORES = 6;
}

}  // namespace

// Element capacity from the blocks of the model, by hand: a dense block of k equations (or one the
// factorization fills) takes k(k - 1) elements in both triangles plus fewer than k for the scratch
// copy of a pivot's row, so k * k.
TEST(Dimensionamento, CapacidadeDeElementos) {
  struct Caso {
    const char* nome;
    int modelo;
    double h2g, c2parcela, c2fator4;  // H2A is 0.3
    std::int64_t familias, blocos, individuos, parcelas, fatores4;
    std::int64_t elementos;
  };
  const std::vector<Caso> casos = {
      // Clones with dominance: blocks + additive + dominance, all dense: (4 + 2 * 2500)^2.
      {"6, 2500 clones, dominance", 6, 0.5, 0.0, 0.0, 2500, 4, 10000, 0, 0, 25040016},
      {"6, 2498 clones, dominance", 6, 0.5, 0.0, 0.0, 2498, 4, 9992, 0, 0, 25000000},
      {"6, 5000 clones", 6, 0.3, 0.0, 0.0, 5000, 4, 20000, 0, 0, 25040016},
      {"6, NaN H2G", 6, NaN, 0.0, 0.0, 3, 1, 6, 0, 0, 49},
      // Third effect (C2FATOR5 is 0.1) with dominance, (2 + 3 * 1000)^2, and without, (2 + 2 * 1000)^2.
      {"8, third effect", 8, 0.5, 0.0, 0.0, 1000, 2, 4000, 0, 0, 9012004},
      {"9, third effect, no dominance", 9, 0.3, 0.0, 0.0, 1000, 2, 4000, 0, 0, 4008004},
      // Code 15 factors the additive genomic matrix alone: 5000^2 (10,004 equations).
      {"15, 5000 clones", 15, 0.5, 0.0, 0.0, 5000, 4, 20000, 0, 0, 25000000},
      // Markers: (10346 + 1)^2; 5000 markers and a block, 5001^2 (formerly about half).
      {"1, 10346 markers", 1, 0.5, 0.0, 0.0, 10346, 1, 1814, 0, 0, 107060409},
      {"1, 5000 markers", 1, 0.5, 0.0, 0.0, 5000, 1, 500, 0, 0, 25010001},
      {"5, 4999 markers", 5, 0.5, 0.0, 0.0, 4999, 1, 500, 0, 0, 25000000},
      // Code 7, plots only, one plot per clone and block, 4 records a plot: dense part 4 + 5000;
      // plot pairs min(40000 * (1 block + 2 genetic), 10000 * 5004) = 120000, times 8 = 960000.
      {"7, plots", 7, 0.5, 0.1, 0.0, 2500, 4, 40000, 10000, 0, 25040016 + 960000},
      // Plots and factor-4 levels: dense part 2 + 20 = 22; plot pairs min(160 * (1 + 1 + 1),
      // 80 * (22 + 5)) = 480; level pairs min(160 * 2, 5 * 22) = 110; 22^2 + 8 * 590 = 5204.
      {"10, plots and levels", 10, 0.3, 0.1, 0.2, 20, 2, 160, 80, 5, 5204},
      // Few sparse equations: the square of the whole order bounds them, (6 + 3 + 5)^2.
      {"7, small", 7, 0.3, 0.1, 0.2, 4, 2, 100, 3, 5, 196},
      // Proportions of 0 leave plots and levels out: (2 + 4)^2.
      {"7, no plots, no levels", 7, 0.3, 0.0, 0.0, 4, 2, 100, 3, 5, 36},
      {"104, multi-trait", 104, 0.5, 0.1, 0.1, 5000, 1, 10, 0, 0, 25010001},
  };
  for (const auto& c : casos) {
    PARAMETROS::H2A = 0.3;
    PARAMETROS::H2G = c.h2g;
    PARAMETROS::C2PARCELA = c.c2parcela;
    PARAMETROS::C2FATOR4 = c.c2fator4;
    PARAMETROS::C2FATOR5 = 0.1;
    EXPECT_EQ(DADOS::CAPACIDADEELEMENTOS(c.modelo, c.familias, c.blocos, c.individuos, c.parcelas, c.fatores4),
              c.elementos)
        << c.nome;
  }
}

TEST(Dimensionamento, CapacidadesPorModelo) {
  struct Caso {
    int modelo;
    double h2a, h2g, c2parcela, c2fator4, c2fator5;
    std::int32_t nfatores5;
    std::int32_t extras;      // levels added to both sums, by hand
    std::int32_t maxfatores5;
    bool zzz;
    bool inversas;
    std::int32_t elementos = -1;  // when not the square of the equations
  };
  // 4 families, 3 plots, 5 factor-4 levels: base equations 4 + 2 = 6, base records 10 + 6 = 16.
  const std::vector<Caso> casos = {
      {1, 0.3, 0.5, 0.1, 0.1, 0.1, 0, 0, 0, false, false},
      {5, 0.3, 0.5, 0.1, 0.1, 0.1, 0, 0, 0, false, false},
      {6, 0.3, 0.3, 0.0, 0.0, 0.0, 0, 0, 0, false, true},
      {6, 0.3, 0.5, 0.1, 0.1, 0.1, 0, 4, 0, false, true},    // dominance only
      {15, 0.3, 0.5, 0.0, 0.0, 0.0, 0, 4, 0, false, true, 16},  // as code 6; elements 4^2
      {6, 0.3, NaN, 0.0, 0.0, 0.0, 0, 4, 0, false, true},    // NaN counts as not zero
      {7, 0.3, 0.3, 0.0, 0.2, 0.0, 0, 5, 0, false, true},    // factor-4 only
      {7, 0.3, 0.3, -0.1, 0.0, 0.0, 0, 3, 0, false, true},   // negative counts as not zero
      {10, 0.3, 0.5, 0.1, 0.2, 0.0, 0, 12, 0, false, true},  // 4 + 3 + 5
      {8, 0.3, 0.3, 0.1, 0.1, 0.1, 0, 4, 4, true, true},     // third effect
      {8, 0.3, 0.5, 0.0, 0.0, 0.1, 0, 8, 4, true, true},
      {9, 0.3, 0.3, 0.0, 0.0, 0.0, 0, 0, 4, false, true},    // no third effect, P still per family
      {9, 0.3, 0.3, 0.0, 0.0, NaN, 0, 4, 4, true, true},
      {104, 0.3, 0.5, 0.1, 0.1, 0.1, 7, 0, 7, false, false},
      {101, 0.3, 0.5, 0.1, 0.1, 0.1, 0, 0, 0, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE("modelo " + std::to_string(c.modelo) + " extras " + std::to_string(c.extras));
    contar(c.nfatores5);
    PARAMETROS::H2A = c.h2a;
    PARAMETROS::H2G = c.h2g;
    PARAMETROS::C2PARCELA = c.c2parcela;
    PARAMETROS::C2FATOR4 = c.c2fator4;
    PARAMETROS::C2FATOR5 = c.c2fator5;
    DADOS::ALOCAR(c.modelo);

    using namespace CONSTANTES;
    EXPECT_EQ(MAXEQUACOES, 6 + c.extras);
    EXPECT_EQ(MAXINDIVIDUOS, 16 + c.extras);
    EXPECT_EQ(MAXELEMENTOS, c.elementos >= 0 ? c.elementos : (6 + c.extras) * (6 + c.extras));
    EXPECT_EQ(MAXFAMILIAS, 4);
    EXPECT_EQ(MAXBLOCOS, 2);
    EXPECT_EQ(MAXPARCELAS, 3);
    EXPECT_EQ(MAXFATORES4, 5);
    EXPECT_EQ(MAXFATORES5, c.maxfatores5);
    EXPECT_EQ(MAXMARCADORES, 6);

    // Record, family and block tables emptied; the other counts kept.
    EXPECT_EQ(INDIVIDUOS::NINDIVIDUOS, 0);
    EXPECT_EQ(FAMILIAS::NFAMILIAS, 0);
    EXPECT_EQ(BLOCOS::NBLOCOS, 0);
    EXPECT_EQ(PARCELAS::NPARCELAS, 3);
    EXPECT_EQ(FATORES4::NFATORES4, 5);
    EXPECT_EQ(FATORES5::NFATORES5, c.nfatores5);
    EXPECT_EQ(MARCADORES::NMARCADORES, 6);
    EXPECT_EQ(ARVORES::NARVORES, 9);

    // Extents of the tables and shared arrays.
    EXPECT_EQ(INDIVIDUOS::INDIVIDUOCODIGO.tamanho(), MAXINDIVIDUOS);
    EXPECT_EQ(INDIVIDUOS::INDIVIDUODEV.tamanho(), MAXINDIVIDUOS);
    EXPECT_EQ(FAMILIAS::FAMILIAPROXIMO.tamanho(), 4);
    EXPECT_EQ(PARCELAS::PARCELAINDIVIDUOS.tamanho(), 3);
    EXPECT_EQ(FATORES4::FATOR4INDIVIDUOS.tamanho(), 5);
    EXPECT_EQ(MARCADORES::LAMBDAMARCADOR.tamanho(), 6);
    EXPECT_EQ(GENOTIPOS::MARCADOR.linhas(), MAXINDIVIDUOS);
    EXPECT_EQ(GENOTIPOS::MARCADOR.colunas(), 6);
    EXPECT_EQ(ACUMULADORESVALIDACAO::SOMAMARCADORES.tamanho(), MAXINDIVIDUOS);
    EXPECT_EQ(ACUMULADORESVALIDACAO::NVALIDACOES.tamanho(), MAXINDIVIDUOS);
    EXPECT_EQ(PRODUTOSCRUZADOS::ZZ.linhas(), 4);
    EXPECT_EQ(PRODUTOSCRUZADOS::WZ.linhas(), 3);
    EXPECT_EQ(PRODUTOSCRUZADOS::WZ.colunas(), 4);
    EXPECT_EQ(PRODUTOSCRUZADOS::ZQ.colunas(), 5);
    EXPECT_EQ(PRODUTOSCRUZADOS::Y.tamanho(), MAXINDIVIDUOS);
    EXPECT_EQ(SOLUCOES::P.tamanho(), c.maxfatores5);
    EXPECT_EQ(SOLUCOES::C.tamanho(), 3);
    EXPECT_EQ(SOLUCOES::Q.tamanho(), 5);
    EXPECT_EQ(PRODUTOSCRUZADOS::ZZZ.existe(), c.zzz);
    if (c.zzz) {
      EXPECT_EQ(PRODUTOSCRUZADOS::ZZZ.tamanho(), 4);
    }
    EXPECT_EQ(INVERSASRARIRADUS::A1.existe(), c.inversas);
    EXPECT_EQ(INVERSASRARIRADUS::D1.existe(), c.inversas);
    EXPECT_EQ(INVERSASRARIRADUS::AA1.existe(), c.inversas);
    if (c.inversas) {
      EXPECT_EQ(INVERSASRARIRADUS::A1.colunas(), 4);
    }
    // Created zero-filled.
    for (double v : SOLUCOES::A) EXPECT_EQ(v, 0.0);
    for (float v : PRODUTOSCRUZADOS::ZZ.coluna(1)) EXPECT_EQ(v, 0.0f);
  }
}

// The codes without extra levels, whatever the proportions.
TEST(Dimensionamento, CodigosSemNiveisExtras) {
  for (int modelo : {1, 2, 3, 4, 5, 11, 12, 13, 14, 101, 102, 103, 104}) {
    SCOPED_TRACE("modelo " + std::to_string(modelo));
    contar();
    PARAMETROS::H2A = 0.3;
    PARAMETROS::H2G = NaN;
    PARAMETROS::C2PARCELA = PARAMETROS::C2FATOR4 = PARAMETROS::C2FATOR5 = -1.0;
    DADOS::ALOCAR(modelo);
    EXPECT_EQ(CONSTANTES::MAXEQUACOES, 6);
    EXPECT_EQ(CONSTANTES::MAXINDIVIDUOS, 16);
    EXPECT_EQ(CONSTANTES::MAXFATORES5, 0);
    EXPECT_FALSE(PRODUTOSCRUZADOS::ZZZ.existe());
    EXPECT_FALSE(INVERSASRARIRADUS::A1.existe());
  }
}

// The element capacity through the whole sizing, on blocks (cheap to create) with the
// multi-trait number, which creates no sparse system: the square of the order on both sides of
// 5000 equations.
TEST(Dimensionamento, ElementosPeloDimensionamento) {
  struct Caso {
    std::int32_t blocos;
    std::int32_t equacoes;
    std::int32_t elementos;
  };
  const std::vector<Caso> casos = {
      {4999, 5000, 25000000}, {5000, 5001, 25010001}, {5999, 6000, 36000000}, {7000, 7001, 49014001}};
  for (const auto& c : casos) {
    contar();
    FAMILIAS::NFAMILIAS = 1;
    BLOCOS::NBLOCOS = c.blocos;
    DADOS::ALOCAR(104);
    EXPECT_EQ(CONSTANTES::MAXEQUACOES, c.equacoes);
    EXPECT_EQ(CONSTANTES::MAXELEMENTOS, c.elementos);
    EXPECT_EQ(CONSTANTES::MAXINDIVIDUOS, 10 + c.equacoes);
  }
}

TEST(Dimensionamento, SegundaCriacaoParaAExecucao) {
  contar();
  PARAMETROS::H2A = PARAMETROS::H2G = 0.3;
  DADOS::ALOCAR(6);
  // A provisional table left behind (or a second sizing) finds its arrays existing.
  FAMILIAS::NFAMILIAS = 4;
  std::string texto;
  EXPECT_EQ(status_da_parada([] { DADOS::ALOCAR(6); }, &texto), 1);
  EXPECT_NE(texto.find("INDIVIDUOCODIGO"), std::string::npos) << texto;
}

TEST(Dimensionamento, TamanhoImpossivelParaComMensagem) {
  // Equations whose element capacity passes 32 bits.
  contar();
  FAMILIAS::NFAMILIAS = 100000;
  PARAMETROS::H2A = PARAMETROS::H2G = 0.3;
  std::string texto;
  EXPECT_EQ(status_da_parada([] { DADOS::ALOCAR(1); }, &texto), 1);
  EXPECT_NE(texto.find("equa\xE7\xF5" "es precisaria de"), std::string::npos) << texto;
  EXPECT_FALSE(INDIVIDUOS::INDIVIDUOCODIGO.existe());  // nothing was created

  // Storage the machine cannot give (ZZ alone would take 360 GB).
  contar();
  FAMILIAS::NFAMILIAS = 300000;
  EXPECT_EQ(status_da_parada([] { DADOS::ALOCAR(101); }, &texto), 1);
  EXPECT_NE(texto.find("Mem\xF3ria insuficiente"), std::string::npos) << texto;
  DADOS::LIBERAR();
}

// A run whose storage passes the machine's memory stops before creating anything, with a message
// that names the equations, the elements and the gigabytes. By hand: code 6 with dominance, 3000
// clones and 2 blocks: 6002 equations, 6002^2 = 36,024,004 elements of 40 bytes (both copies and
// the factor's compact copy), 1.441 GB; ZZ, A1, D1 and AA1 take 28 bytes per clone pair, 0.252 GB,
// and the genomic matrix builders' products 4 more, 0.036 GB; the tables of the 12,002 records and
// the rest stay below 0.01 GB: 1.73 GB in all.
TEST(Dimensionamento, MemoriaInsuficienteNomeiaEquacoesElementosEGigabytes) {
  contar();
  FAMILIAS::NFAMILIAS = 3000;
  INDIVIDUOS::NINDIVIDUOS = 6000;
  PARAMETROS::NMARCADORES = 0;
  CONSTANTES::MAXMARCADORES = 0;
  PARAMETROS::H2A = 0.3;
  PARAMETROS::H2G = 0.5;
  plataforma::fixar_memoria_da_maquina(1000000000);
  DiretorioTemporario pasta;
  // No control-group limit: the machine's memory is the figure.
  plataforma::fixar_grupos(pasta.arquivo("sem_grupos"), pasta.arquivo("sem_raiz"));
  const std::string erro = pasta.arquivo("dados.txt.Err");
  CONSTANTES::UNIDADEERR.criar(erro);
  plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);  // as the main program does
  std::string texto;
  const int status = status_da_parada([] { DADOS::ALOCAR(6); }, &texto);
  plataforma::registrar_arquivo_erro(nullptr);
  CONSTANTES::UNIDADEERR.fechar();
  plataforma::fixar_memoria_da_maquina(std::nullopt);
  EXPECT_EQ(status, 1);
  const std::string linha =
      "Mem\xF3ria insuficiente: o sistema de 6002 equa\xE7\xF5" "es precisa de 36024004 elementos; "
      "esta execu\xE7\xE3o precisa de 1.7 GB e a m\xE1quina tem 1.0 GB.";
  EXPECT_EQ(texto, linha + "\n");
  EXPECT_EQ(ler_arquivo(erro), linha + "\n");
  EXPECT_FALSE(INDIVIDUOS::INDIVIDUOCODIGO.existe());

  // The multi-trait analyses have no sparse system to name: 300,000 genotypes, ZZ alone 360 GB, the
  // 300,012 records about 0.05 GB and the per-genotype arrays about 0.02 GB more.
  contar();
  FAMILIAS::NFAMILIAS = 300000;
  plataforma::fixar_memoria_da_maquina(64000000000);
  EXPECT_EQ(status_da_parada([] { DADOS::ALOCAR(101); }, &texto), 1);
  plataforma::fixar_memoria_da_maquina(std::nullopt);
  plataforma::fixar_grupos(std::nullopt, std::nullopt);
  EXPECT_EQ(texto, "Mem\xF3ria insuficiente: esta execu\xE7\xE3o precisa de 360.1 GB e a m\xE1quina tem 64.0 GB.\n");
  DADOS::LIBERAR();
}
