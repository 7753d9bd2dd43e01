// Runs of the program on inputs that cannot be right: proportions of the parameter file outside
// what the model allows (stopped before any data is read), multi-trait codes 11 and 12 without any
// family file, and a distance matrix whose genotype count no file could hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::Execucao;
using apoio::gravar;
using apoio::ler;
using apoio::parametros_ensaio_sem_reml;
using apoio::linhas_de;

class EntradasImpossiveis : public apoio::TesteEmPasta {
 protected:
  EntradasImpossiveis() : TesteEmPasta("vornace_impossiveis_") {}
};

// A proportion that cannot be one stops with status 2 and one line naming the parameter file, the
// record and the value, copied to the error file; the data are not read and no result file is made.
TEST_F(EntradasImpossiveis, ProporcoesDoArquivoDeParametros) {
  struct Caso {
    std::map<int, std::string> trocas;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {{{10, "1.5"}},
       "linha 10, campo 1: registro 10 (H2A) igual a 1.5: uma propor\xE7\xE3o deve estar entre 0 e 1"},
      {{{10, "-0.5"}, {2, "1"}, {1, "dados.txt"}},
       "linha 10, campo 1: registro 10 (H2A) igual a -0.5: uma propor\xE7\xE3o deve estar entre 0 e 1"},
      {{{2, "7"}, {17, "0.6"}, {11, "0.3"}, {12, "0.2"}},
       "linha 17, campo 1: registro 17 (H2G) igual a 0.6, registro 11 (C2PARCELA) igual a 0.3, registro 12 "
       "(C2FATOR4) igual a 0.2: a parte residual 1 - H2G - C2PARCELA - C2FATOR4 = -0.100000 seria negativa"},
      {{{10, "0.4"}, {17, "0.2"}},
       "linha 17, campo 1: registro 17 (H2G) igual a 0.2 menor que o registro 10 (H2A) igual a 0.4: a "
       "propor\xE7\xE3o de domin\xE2ncia H2G - H2A seria negativa"},
  };
  int k = 0;
  for (const auto& c : casos) {
    const fs::path p = ensaio("caso" + std::to_string(++k));
    gravar(p / "p.par", parametros_ensaio_sem_reml(c.trocas));
    const std::string dados = c.trocas.count(1) ? c.trocas.at(1) : "ensaio.txt";
    // The data file of record 1 exists: no error file is made beside one that does not.
    if (!fs::exists(p / dados)) fs::copy_file(p / "ensaio.txt", p / dados);
    apoio::conferir_parada_parametros(executar(p, "p.par"), p, dados, c.mensagem, k);
  }
}

// Codes 11 and 12 in a folder without the family files of the data-file root stop with status 1,
// naming the root and the names looked for; no report is written.
TEST_F(EntradasImpossiveis, Codigos11e12SemArquivoDeFamilia) {
  for (const std::string modelo : {"11", "12"}) {
    const fs::path p = ensaio("sem_familia_" + modelo);
    gravar(p / "p.par", parametros_ensaio_sem_reml({{1, "ensiao.txt"}, {2, modelo}, {3, "A"}}));
    const Execucao e = executar(p, "p.par", "maior 1.0\n");
    EXPECT_EQ(e.status, 1) << modelo << e.erro;
    EXPECT_EQ(e.erro,
              "Nenhum arquivo de fam\xEDlia encontrado para a raiz \"ensiao\": procurados ensiao_V000001.Fam, "
              "ensiao_V000002.Fam ... ensiao_V000099.Fam. Rode antes os modelos de clones (c\xF3" "digos 6 a 10) "
              "das vari\xE1veis.\n");
    const auto res = linhas_de(ler(p / "ensiao.Res"));
    EXPECT_EQ(std::count(res.begin(), res.end(), "Valores Geneticos "), 0);
    EXPECT_EQ(std::count(res.begin(), res.end(), "Matriz de Covariancia Genetica "), 0);
  }
}

// Code 14 on a distance matrix whose first line is 2000000000: a message naming the file, status 2,
// no crash.
TEST_F(EntradasImpossiveis, Codigo14ContagemEnorme) {
  const fs::path p = ensaio("distancias");
  gravar(p / "distancias.txt", "2000000000\n1 2 3\n");
  gravar(p / "p.par", parametros_ensaio_sem_reml({{1, "distancias.txt"}, {2, "14"}}));
  const Execucao e = executar(p, "p.par");
  EXPECT_EQ(e.status, 2) << e.erro;
  EXPECT_EQ(e.erro.rfind("Erro no arquivo \"distancias.txt\", linha 1, campo 1: n\xFAmero de gen\xF3tipos 2000000000 "
                         "imposs\xEDvel",
                         0),
            0u)
      << e.erro;
}

}  // namespace
