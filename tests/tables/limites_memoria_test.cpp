// The sizing stops in the user's terms: a limit of the process smaller than the machine's memory is
// named in the insufficient-memory message, and a system past the 32-bit element count names its
// equations, its elements and the memory they would take.
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auxiliar.h"
#include "platform/memoria.h"
#include "platform/parada.h"
#include "tables/arvores.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/dados.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

using namespace teste_tabelas;

namespace {

// Counts of a code-6 trial: `clones` clones, twice as many records, 2 blocks, no markers; dominance
// (H2G above H2A).
void contar_clones(std::int32_t clones) {
  DADOS::LIBERAR();
  FAMILIAS::NFAMILIAS = clones;
  INDIVIDUOS::NINDIVIDUOS = 2 * clones;
  BLOCOS::NBLOCOS = 2;
  PARCELAS::NPARCELAS = 0;
  FATORES4::NFATORES4 = 0;
  FATORES5::NFATORES5 = 0;
  ARVORES::NARVORES = 0;
  PARAMETROS::NMARCADORES = 0;
  CONSTANTES::MAXMARCADORES = 0;
  PARAMETROS::H2A = 0.3;
  PARAMETROS::H2G = 0.5;
  PARAMETROS::C2PARCELA = PARAMETROS::C2FATOR4 = PARAMETROS::C2FATOR5 = 0.0;
}

// Code 6 with dominance, 3000 clones and 2 blocks needs 1.7 GB (worked out by hand beside the
// machine-memory test of the sizing); under a control group of 1 GB on a machine of 64 GB the
// message names the group's limit.
TEST(LimitesDeMemoria, LimiteDoGrupoNaMensagem) {
  if (plataforma::limite_do_processo(RLIMIT_AS) >= 0 || plataforma::limite_do_processo(RLIMIT_DATA) >= 0) {
    GTEST_SKIP() << "the tests run under an address-space or data limit";
  }
  DiretorioTemporario pasta;
  std::ofstream(pasta.arquivo("cgroup")) << "0::/tarefa\n";
  std::filesystem::create_directories(pasta.arquivo("raiz/tarefa"));
  std::ofstream(pasta.arquivo("raiz/tarefa/memory.max")) << "1000000000\n";
  plataforma::fixar_grupos(pasta.arquivo("cgroup"), pasta.arquivo("raiz"));
  plataforma::fixar_memoria_da_maquina(64000000000);
  contar_clones(3000);
  const std::string erro = pasta.arquivo("dados.txt.Err");
  CONSTANTES::UNIDADEERR.criar(erro);
  plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);  // as the main program does
  std::string texto;
  const int status = status_da_parada([] { DADOS::ALOCAR(6); }, &texto);
  plataforma::registrar_arquivo_erro(nullptr);
  CONSTANTES::UNIDADEERR.fechar();
  plataforma::fixar_memoria_da_maquina(std::nullopt);
  plataforma::fixar_grupos(std::nullopt, std::nullopt);
  EXPECT_EQ(status, 1);
  const std::string linha =
      "Mem\xF3ria insuficiente: o sistema de 6002 equa\xE7\xF5" "es precisa de 36024004 elementos; "
      "esta execu\xE7\xE3o precisa de 1.7 GB e o limite desta execu\xE7\xE3o \xE9 de 1.0 GB "
      "(limite de mem\xF3ria do cgroup).";
  EXPECT_EQ(texto, linha + "\n");
  EXPECT_EQ(ler_arquivo(erro), linha + "\n");
  EXPECT_FALSE(INDIVIDUOS::INDIVIDUOCODIGO.existe());
  DADOS::LIBERAR();
}

// Figures below 1 GB are given in megabytes. Code 101 (a multi-trait analysis: no sparse system, no
// dense inverses) on 5000 genotypes, 10,000 records and 2 blocks, by hand from the sizing's counts:
// 15,002 record places of 136 bytes (the record tables and the per-record arrays) = 2,040,272; the
// cross-products ZZ, 4 * 5000^2 = 100,000,000, and block by genotype, 4 * 2 * 5000 = 40,000; per
// genotype 72 bytes = 360,000; per block 52 = 104: 102,440,376 bytes, 102.4 MB. On a machine of
// 100 MB, under a control group of 100 MB, and (code 6 with 3000 clones, 1.7 GB) under a control
// group of 500 MB.
TEST(LimitesDeMemoria, MegabytesAbaixoDe1GB) {
  if (plataforma::limite_do_processo(RLIMIT_AS) >= 0 || plataforma::limite_do_processo(RLIMIT_DATA) >= 0) {
    GTEST_SKIP() << "the tests run under an address-space or data limit";
  }
  struct Caso {
    int modelo;
    std::int32_t clones;
    std::int64_t maquina;
    const char* grupo;  // memory.max of the run's control group ("max": none)
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {101, 5000, 100000000, "max",
       "Mem\xF3ria insuficiente: esta execu\xE7\xE3o precisa de 102.4 MB e a m\xE1quina tem 100.0 MB."},
      {101, 5000, 64000000000, "100000000",
       "Mem\xF3ria insuficiente: esta execu\xE7\xE3o precisa de 102.4 MB e o limite desta execu\xE7\xE3o \xE9 de "
       "100.0 MB (limite de mem\xF3ria do cgroup)."},
      {6, 3000, 64000000000, "500000000",
       "Mem\xF3ria insuficiente: o sistema de 6002 equa\xE7\xF5" "es precisa de 36024004 elementos; esta "
       "execu\xE7\xE3o precisa de 1.7 GB e o limite desta execu\xE7\xE3o \xE9 de 500.0 MB (limite de mem\xF3ria do "
       "cgroup)."},
  };
  DiretorioTemporario pasta;
  std::ofstream(pasta.arquivo("cgroup")) << "0::/tarefa\n";
  std::filesystem::create_directories(pasta.arquivo("raiz/tarefa"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    std::ofstream(pasta.arquivo("raiz/tarefa/memory.max")) << c.grupo << "\n";
    plataforma::fixar_grupos(pasta.arquivo("cgroup"), pasta.arquivo("raiz"));
    plataforma::fixar_memoria_da_maquina(c.maquina);
    contar_clones(c.clones);
    std::string texto;
    const int modelo = c.modelo;
    const int status = status_da_parada([modelo] { DADOS::ALOCAR(modelo); }, &texto);
    plataforma::fixar_memoria_da_maquina(std::nullopt);
    plataforma::fixar_grupos(std::nullopt, std::nullopt);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(texto, c.mensagem + "\n");
    EXPECT_FALSE(INDIVIDUOS::INDIVIDUOCODIGO.existe());
  }
  DADOS::LIBERAR();
}

// 23,200 clones with dominance and 2 blocks: 46,402 equations, 46402^2 = 2,153,145,604 elements,
// past 2^31 - 1; 48 * 46402 + 40 * 2153145604 bytes = 86.1 GB.
TEST(LimitesDeMemoria, ContagemDeElementosDe32BitsNomeiaEquacoesEMemoria) {
  contar_clones(23200);
  std::string texto;
  EXPECT_EQ(status_da_parada([] { DADOS::ALOCAR(6); }, &texto), 1);
  EXPECT_EQ(texto,
            "Dados grandes demais: o sistema de 46402 equa\xE7\xF5" "es precisaria de 2153145604 elementos e de "
            "86.1 GB de mem\xF3ria; o programa conta os elementos em 32 bits, at\xE9 2147483647 (cerca de 46.000 "
            "equa\xE7\xF5" "es densas).\n");
  EXPECT_FALSE(INDIVIDUOS::INDIVIDUOCODIGO.existe());
  DADOS::LIBERAR();
}

}  // namespace
