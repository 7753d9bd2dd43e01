// Runs of the multi-trait codes on inputs that used to give a plausible report: a selection method
// letter of code 11 that names no method, an answer of code 11 that is no direction, a value table
// of code 13 with a line short of a value, a correlation file typed as the full matrix, correlations
// of code 13 typed with so few decimals that their matrix has a slightly negative eigenvalue, and a
// trait whose family file is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::Execucao;
using apoio::gravar;
using apoio::ler;
using apoio::linhas_de;
using apoio::parametros_ensaio_sem_reml;

class EntradasMultivariadas : public apoio::TesteEmPasta {
 protected:
  EntradasMultivariadas() : TesteEmPasta("vornace_multivariadas_") {}

  // A folder with the value table tabela.txt, its correlation file and a code-13 parameter file.
  fs::path tabela(const std::string& nome, const std::string& valores, const std::string& correlacoes) {
    const fs::path p = pasta_ / nome;
    fs::create_directories(p);
    gravar(p / "tabela.txt", valores);
    gravar(p / "tabela_Cor.Txt", correlacoes);
    gravar(p / "p.par", parametros_ensaio_sem_reml({{1, "tabela.txt"}, {2, "13"}}));
    return p;
  }
};

// Record 3 of code 11 other than A, M or R (in either case) stops the run before the data (status 2),
// naming the parameter file, the record, the character and the three methods; no question is asked
// and no result file is left. Before, "X" ran the mean of the raw values under a mean-rank title.
TEST_F(EntradasMultivariadas, Codigo11MetodoDesconhecido) {
  const std::string metodos =
      ": o m\xE9todo de sele\xE7\xE3o do c\xF3" "digo 11 \xE9 A (\xEDndice ponderado), M (\xEDndice multiplicativo) ou R "
      "(rank m\xE9" "dio), em mai\xFAscula ou min\xFAscula";
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"X", "igual a \"X\""}, {"x", "igual a \"x\""}, {"S", "igual a \"S\""}, {"", "em branco"}};
  int k = 0;
  for (const auto& [registro, lido] : casos) {
    const fs::path p = ensaio("metodo" + std::to_string(++k));
    gravar(p / "p.par", apoio::parametros_ensaio({{2, "11"}, {3, registro}}));
    const Execucao e = executar(p, "p.par", "maior 1.0\nmaior 1.0\n");
    apoio::conferir_parada_parametros(e, p, "ensaio.txt", "linha 3, campo 1: registro 3 " + lido + metodos, k);
    EXPECT_EQ(e.saida.find("Direcao"), std::string::npos) << registro;
  }
}

// A genotype line of the value table that lacks a value stops the run (status 2) naming that line.
// Before, with numeric codes, genotype 2 took the code of the next line as its second value and
// that line was lost, without a word.
TEST_F(EntradasMultivariadas, Codigo13TabelaComLinhaCurta) {
  const fs::path p = tabela("curta", "2\n1 1.5 2.5\n2 3.5\n3 4.5 1.0\n4 2.0 2.0\n", "0.5\n");
  const Execucao e = executar(p, "p.par");
  EXPECT_EQ(e.status, 2) << e.erro;
  const std::string mensagem =
      "Erro no arquivo \"tabela.txt\", linha 3: 1 valor depois do c\xF3" "digo do gen\xF3tipo, mas a tabela tem 2 "
      "vari\xE1veis (primeira linha): cada gen\xF3tipo ocupa uma linha, com o c\xF3" "digo e 2 valores; a an\xE1lise "
      "n\xE3o aceita valor ausente (deixe fora da tabela o gen\xF3tipo a que falta um valor)";
  EXPECT_EQ(e.erro, mensagem + "\n");
  EXPECT_EQ(linhas_de(ler(p / "tabela.txt.Err")), std::vector<std::string>{mensagem});
  EXPECT_FALSE(fs::exists(p / "tabela.Res"));
}

// Three traits, the third the sum of the other two, so their correlation matrix is singular; typed
// with two decimals (0.25, 0.90 and 0.65) its smallest eigenvalue is 1 + mu for the smallest root mu
// of mu^3 - (0.25^2 + 0.90^2 + 0.65^2) mu - 2 x 0.25 x 0.90 x 0.65 = mu^3 - 1.295 mu - 0.2925, which
// by hand lies between -1.0015 (-0.0000643) and -1.00145 (+0.0000214): -0.0015 to four decimals,
// within (3 - 1) x 0.005 = 0.01. The run ends normally with one warning, on the console and in the
// error file, and the eigenvalue is 0 in the report. Correlations 0.9, -0.9 and 0.9 (eigenvalues
// 1.9, 1.9 and 1 - 1.8 = -0.8) still stop it.
TEST_F(EntradasMultivariadas, Codigo13CorrelacoesArredondadas) {
  const std::string valores = "3\nA 1 2 3\nB 3 4 7\nC 2 2 4\nD 5 1 6\n";
  {
    const fs::path p = tabela("arredondadas", valores, "0.25 0.90\n0.65\n");
    const Execucao e = executar(p, "p.par");
    ASSERT_EQ(e.status, 0) << e.erro;
    const std::string aviso =
        " Aviso: o autovalor -0.0015 da matriz de correla\xE7\xE3o do arquivo \"tabela_Cor.Txt\" \xE9 negativo, mas cabe "
        "no arredondamento das correla\xE7\xF5" "es digitadas: at\xE9 (3 - 1) x 0.0050 = 0.0100, o n\xFAmero de "
        "vari\xE1veis menos 1 vezes meia unidade da \xFAltima decimal digitada (a 2\xAA); ele \xE9 tomado como 0.";
    const auto console = linhas_de(e.saida);
    EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1) << e.saida;
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), " A execu\xE7\xE3o terminou com 1 aviso no arquivo de erros \"tabela.txt.Err\".");
    EXPECT_EQ(linhas_de(ler(p / "tabela.txt.Err")), std::vector<std::string>{aviso});
    const auto res = linhas_de(ler(p / "tabela.Res"));
    const auto a = std::find(res.begin(), res.end(), "5. Autovalores e Autovetores");
    ASSERT_LT(a + 2, res.end());
    const std::string autovalores = a[2].substr(0, a[2].find_last_not_of(' ') + 1);
    ASSERT_EQ(autovalores.size(), 12u + 3 * 10) << a[2];
    EXPECT_EQ(autovalores.substr(32), "    0.0000") << a[2];
  }
  {
    const fs::path p = tabela("negativas", valores, "0.9 -0.9\n0.9\n");
    const Execucao e = executar(p, "p.par");
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.erro,
              "Erro no arquivo \"tabela_Cor.Txt\": as correla\xE7\xF5" "es n\xE3o formam uma matriz de correla\xE7\xE3o: "
              "ela tem o autovalor -0.8, negativo (o de uma matriz de correla\xE7\xE3o \xE9 maior ou igual a 0); corrija "
              "as correla\xE7\xF5" "es\n");
  }
}

// An answer to code 11's question that is not "maior", "menor" or "nula" stops the run (status 2)
// at that trait: one line on the error stream and in the error file naming the trait, the answer and
// its layout; no result file is left. Before, "xyz 1.000" ran with the weight 0 read from ".000".
TEST_F(EntradasMultivariadas, Codigo11RespostaDesconhecida) {
  const fs::path p = ensaio_codigo11("resposta");
  const Execucao e = executar(p, "p.par", "maior 1.000\nxyz 1.000\n");
  EXPECT_EQ(e.status, 2) << e.erro;
  const std::string mensagem =
      "Resposta da vari\xE1vel 2 igual a \"xyz 1.000\": a dire\xE7\xE3o \xE9 maior, menor ou nula, em mai\xFAsculas ou "
      "min\xFAsculas, escrita a partir da coluna 1 (colunas 1 a 5), e o peso vem nas colunas 6 a 11 (por exemplo "
      "\"menor 1.000\").";
  EXPECT_EQ(e.erro, mensagem + "\n");
  EXPECT_EQ(linhas_de(ler(p / "ensaio.txt.Err")), std::vector<std::string>{mensagem});
  EXPECT_FALSE(fs::exists(p / "ensaio.Res"));
}

// The full correlation matrix, diagonal included, typed into the correlation file of three traits
// stops the run (status 2) at its first line, which holds three correlations where the upper
// triangle has two. Before, it ran with r12 = 1 and r23 = 0.8.
TEST_F(EntradasMultivariadas, Codigo13MatrizCheiaNoArquivoDeCorrelacoes) {
  const fs::path p = tabela("cheia", "3\nA 1 2 3\nB 3 4 7\nC 2 2 4\nD 5 1 6\n", "1 0.8 0.5\n0.8 1 0.1\n0.5 0.1 1\n");
  const Execucao e = executar(p, "p.par");
  EXPECT_EQ(e.status, 2) << e.erro;
  const std::string mensagem =
      "Erro no arquivo \"tabela_Cor.Txt\", linha 1: 3 correla\xE7\xF5" "es na linha, mas a linha da vari\xE1vel 1 tem 2 "
      "correla\xE7\xF5" "es com as vari\xE1veis 2 a 3 (o arquivo traz a matriz acima da diagonal, uma linha por "
      "vari\xE1vel, de 1 a 2); a diagonal e o que fica abaixo dela n\xE3o se escrevem";
  EXPECT_EQ(e.erro, mensagem + "\n");
  EXPECT_EQ(linhas_de(ler(p / "tabela.txt.Err")), std::vector<std::string>{mensagem});
  EXPECT_FALSE(fs::exists(p / "tabela.Res"));
}

// Code 12 on the trial's two traits (parameter record 8) with the family file of trait 2 removed: the
// run ends normally with the one trait, after a warning, on the console and in the error file, that
// names the missing file and the trait left; the last console line counts it. Before, the report of
// one trait came without a word.
TEST_F(EntradasMultivariadas, Codigo12ArquivoDeFamiliaQueFalta) {
  const fs::path p = ensaio_codigo11("sem_familia");
  fs::remove(p / "ensaio_V000002.Fam");
  gravar(p / "p.par", apoio::parametros_ensaio({{2, "12"}}));
  const Execucao e = executar(p, "p.par");
  ASSERT_EQ(e.status, 0) << e.erro;
  const std::string aviso =
      " Aviso: falta o arquivo de fam\xEDlia da vari\xE1vel 2 (ensaio_V000002.Fam); as vari\xE1veis v\xE3o de 1 a 2 "
      "(registro 8 do arquivo de par\xE2metros) e a an\xE1lise segue s\xF3 com a vari\xE1vel 1.";
  const auto console = linhas_de(e.saida);
  EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1) << e.saida;
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(console.back(), " A execu\xE7\xE3o terminou com 1 aviso no arquivo de erros \"ensaio.txt.Err\".");
  EXPECT_EQ(linhas_de(ler(p / "ensaio.txt.Err")), std::vector<std::string>{aviso});
  EXPECT_TRUE(fs::exists(p / "ensaio.Res"));
}

}  // namespace
