// Runs of the program on numbers of the parameter file that cannot be meant: out of range or not
// finite (stopped before any data is read), written without a decimal point (a warning), and record
// 4 in lower case or neither R nor N (a warning).
#include <gtest/gtest.h>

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

class ParametrosNumeros : public apoio::TesteEmPasta {
 protected:
  ParametrosNumeros() : TesteEmPasta("vornace_parametros_") {}
};

// A number out of its range stops with status 2 and one line naming the parameter file, the record
// and the value, copied to the error file; no result file is made.
TEST_F(ParametrosNumeros, ForaDaFaixaParaAntesDosDados) {
  struct Caso {
    std::map<int, std::string> trocas;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {{{20, "0.0"}},
       "linha 20, campo 1: registro 20 (VARFENOTIPICA) igual a 0: a vari\xE2ncia fenot\xEDpica (sem REML) deve ser "
       "maior que 0"},
      {{{20, "NaN"}, {2, "9"}},
       "linha 20, campo 1: registro 20 (VARFENOTIPICA) igual a NaN: a vari\xE2ncia fenot\xEDpica (sem REML) deve ser "
       "um n\xFAmero finito"},
      {{{7, "NaN"}, {2, "1"}, {1, "dados.txt"}},
       "linha 7, campo 1: registro 7 (FATORLAMBDA) igual a NaN: o fator da raz\xE3o de vari\xE2ncias dos marcadores "
       "deve ser um n\xFAmero finito"},
      {{{4, "R"}, {19, "P-1.0E-5"}},
       "linha 19, campo 2: registro 19 (TOLERANCIA) igual a -1e-05: a toler\xE2ncia de converg\xEAncia do REML deve "
       "ser maior ou igual a 0"},
      {{{4, "R"}, {23, "NaN"}},
       "linha 23, campo 1: registro 23 (FATORRELAXACAO) igual a NaN: o peso de relaxa\xE7\xE3o do REML deve ser um "
       "n\xFAmero finito"},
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

// Records 2, 5, 6, 8 and 9 out of their ranges are input errors of the parameter file as the others
// are: status 2, the message alone on the error stream and in the error file, no result file.
TEST_F(ParametrosNumeros, RegistrosForaDaFaixaSaoErrosDeEntrada) {
  struct Caso {
    int registro;
    std::string valor;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {2, "16", "Modelo 16 inv\xE1lido (registro 2 do arquivo de par\xE2metros): os c\xF3" "digos de modelo v\xE3o de 1 a 15"},
      {2, "0", "Modelo 0 inv\xE1lido (registro 2 do arquivo de par\xE2metros): os c\xF3" "digos de modelo v\xE3o de 1 a 15"},
      {8, "21", "N\xFAmero de vari\xE1veis (registro 8 do arquivo de par\xE2metros) igual a 21: deve estar entre 1 e 20"},
      {9, "3",
       "Vari\xE1vel analisada (registro 9 do arquivo de par\xE2metros) igual a 3: deve estar entre 1 e 2 (o n\xFAmero de "
       "vari\xE1veis)"},
      {5, "0", "N\xFAmero de marcadores (registro 5 do arquivo de par\xE2metros) igual a 0: deve ser pelo menos 1"},
      {6, "-1",
       "Indiv\xED" "duos por grupo de valida\xE7\xE3o (registro 6 do arquivo de par\xE2metros) igual a -1: n\xE3o pode ser "
       "negativo"},
  };
  const fs::path exemplo = fs::path(VORNACE_FIXTURES) / ".." / "examples" / "codigo1";
  int k = 0;
  for (const auto& c : casos) {
    const fs::path p = pasta_ / ("faixa" + std::to_string(++k));
    apoio::copiar_exemplo(exemplo, p);
    gravar(p / "p.par", apoio::registros(linhas_de(ler(p / "codigo1.par")), {{c.registro, c.valor}}));
    const Execucao e = executar(p, "p.par");
    EXPECT_EQ(e.status, 2) << k;
    EXPECT_EQ(e.erro, c.mensagem + "\n") << k;
    EXPECT_EQ(linhas_de(ler(p / "dados.txt.Err")), std::vector<std::string>{c.mensagem}) << k;
    for (const auto& entrada : fs::directory_iterator(p)) {
      EXPECT_NE(entrada.path().extension(), ".Res") << k << " " << entrada.path();
    }
  }
}

// Once record 1 has named the data file, a record that cannot be read stops the run with its message
// in that file's error file too, which replaces the error file of an earlier run; a parameter file
// that bears the error file's name is not written over.
TEST_F(ParametrosNumeros, ParadaNaLeituraVaiAoArquivoDeErros) {
  struct Caso {
    std::map<int, std::string> trocas;
    std::size_t registros;  // records kept in the file
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {{{10, "abc"}}, 24, "linha 10, campo 1: campo real ileg\xEDvel"},
      {{{10, "0,3"}}, 24, "linha 10, campo 1: campo real ileg\xEDvel (o separador decimal \xE9 o ponto)"},
      {{{2, "seis"}}, 24, "linha 2, campo 1: campo inteiro ileg\xEDvel"},
      {{{1, "outro.txt"}}, 5, "linha 6: fim do arquivo onde se esperava um registro"},
  };
  int k = 0;
  for (const auto& c : casos) {
    const fs::path p = ensaio("caso" + std::to_string(++k));
    const auto registros = linhas_de(parametros_ensaio_sem_reml(c.trocas));
    std::string texto;
    for (std::size_t r = 0; r < c.registros; ++r) texto += registros[r] + "\n";
    gravar(p / "p.par", texto);
    const std::string dados = c.trocas.count(1) ? c.trocas.at(1) : "ensaio.txt";
    // The data file of record 1 exists: no error file is made beside one that does not.
    if (!fs::exists(p / dados)) fs::copy_file(p / "ensaio.txt", p / dados);
    gravar(p / (dados + ".Err"), "Aviso de uma execu\xE7\xE3o anterior\n");
    apoio::conferir_parada_parametros(executar(p, "p.par"), p, dados, c.mensagem, k);
  }

  const fs::path p = ensaio("com_o_nome");
  const std::string texto = parametros_ensaio_sem_reml({{10, "abc"}});
  gravar(p / "ensaio.txt.Err", texto);
  const Execucao e = executar(p, "ensaio.txt.Err");
  EXPECT_EQ(e.status, 2);
  EXPECT_EQ(e.erro, "Erro no arquivo \"ensaio.txt.Err\", linha 10, campo 1: campo real ileg\xEDvel\n");
  EXPECT_EQ(ler(p / "ensaio.txt.Err"), texto);
}

// An empty tolerance is 0.0 and stays valid, as does a weight of 0; the run ends normally.
TEST_F(ParametrosNumeros, ToleranciaVaziaEPesoZeroValem) {
  const fs::path p = ensaio("zero");
  gravar(p / "p.par", parametros_ensaio_sem_reml({{4, "R"}, {19, "P"}, {23, "0.0"}}));
  const Execucao e = executar(p, "p.par");
  EXPECT_EQ(e.status, 0) << e.erro;
  EXPECT_TRUE(fs::exists(p / "ensaio_V000001.Fam"));
}

// Record 10 written as "3" reads 0.000003 and the run goes on with it, after a warning on the
// console and in the error file that names the record, the text and the value.
TEST_F(ParametrosNumeros, SemPontoDecimalAvisaEContinua) {
  const fs::path p = ensaio("sem_ponto");
  gravar(p / "p.par", parametros_ensaio_sem_reml({{10, "3"}, {17, "0.3"}}));
  const Execucao e = executar(p, "p.par");
  EXPECT_EQ(e.status, 0) << e.erro;
  const std::string aviso = " Aviso: o registro 10 do arquivo de par\xE2metros p.par (\"3\") n\xE3o tem ponto decimal e "
                            "foi lido como 3e-06 (6 decimais impl\xED" "citos do formato).";
  const auto console = linhas_de(e.saida);
  EXPECT_NE(std::find(console.begin(), console.end(), aviso), console.end()) << e.saida;
  const auto erro = linhas_de(ler(p / "ensaio.txt.Err"));
  ASSERT_FALSE(erro.empty());
  EXPECT_EQ(erro.front(), aviso);
}

// Record 4 "r" fits by REML as "R" does: the same family file, and not the one of a single pass.
TEST_F(ParametrosNumeros, RemlEmMinuscula) {
  std::map<std::string, std::string> familias;
  for (const std::string opcao : {"r", "R", "N"}) {
    const fs::path p = ensaio("reml_" + std::string(opcao == "r" ? "min" : opcao == "R" ? "mai" : "sem"));
    gravar(p / "p.par", parametros_ensaio_sem_reml({{4, opcao}}));
    const Execucao e = executar(p, "p.par");
    ASSERT_EQ(e.status, 0) << opcao << e.erro;
    familias[opcao] = ler(p / "ensaio_V000001.Fam");
  }
  EXPECT_FALSE(familias["R"].empty());
  EXPECT_EQ(familias["r"], familias["R"]);
  EXPECT_NE(familias["r"], familias["N"]);
}

// Record 4 " R" (a leading blank), "Sim" or empty fits once with the start values, as "N" does (the
// same family file), and says so in a warning on the console and in the error file, which the closing
// line counts; "n" is as "N", without a warning.
TEST_F(ParametrosNumeros, Registro4SemRNemNAvisa) {
  const std::string depois =
      ") n\xE3o \xE9 R nem N: o REML s\xF3 \xE9 pedido por um R (ou r) na coluna 1; esta execu\xE7\xE3o n\xE3o faz a "
      "itera\xE7\xE3o REML e usa como estimativas os valores iniciais (as propor\xE7\xF5" "es de vari\xE2ncia e a "
      "vari\xE2ncia fenot\xEDpica do arquivo de par\xE2metros).";
  struct Caso {
    std::string pasta, texto, lido;  // lido: as the warning quotes it; empty: no warning
  };
  const std::vector<Caso> casos = {
      {"sem", "N", ""},
      {"branco_r", " R", "\" R\""},
      {"sim", "Sim", "\"Sim\""},
      {"vazio", "", "em branco"},
      {"n", "n", ""},
  };
  std::string familia_sem_reml;
  for (const Caso& c : casos) {
    SCOPED_TRACE("registro 4 '" + c.texto + "'");
    const fs::path p = ensaio("r4_" + c.pasta);
    gravar(p / "p.par", parametros_ensaio_sem_reml({{4, c.texto}}));
    const Execucao e = executar(p, "p.par");
    ASSERT_EQ(e.status, 0) << e.erro;
    const std::string familia = ler(p / "ensaio_V000001.Fam");
    if (c.texto == "N") familia_sem_reml = familia;
    EXPECT_FALSE(familia.empty());
    EXPECT_EQ(familia, familia_sem_reml);
    const auto console = linhas_de(e.saida);
    if (c.lido.empty()) {
      EXPECT_EQ(ler(p / "ensaio.txt.Err"), "");
      EXPECT_EQ(e.saida.find("Aviso"), std::string::npos) << e.saida;
      continue;
    }
    const std::string aviso = " Aviso: o registro 4 do arquivo de par\xE2metros p.par (" + c.lido + depois;
    EXPECT_EQ(ler(p / "ensaio.txt.Err"), aviso + "\n");
    EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1) << e.saida;
    EXPECT_EQ(console.back(), " A execu\xE7\xE3o terminou com 1 aviso no arquivo de erros \"ensaio.txt.Err\".");
  }
}

}  // namespace
