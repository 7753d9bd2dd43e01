// The shipped examples run with a record 5 or a record 8 that does not match their files, or with a
// line cut short: the run stops with exit status 2 and one line, on the error stream and in the
// error file, naming the file, the line, the count found on it and the record. A missing trait value
// written NA leaves a run as it was.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;
using namespace apoio;

namespace {

class ContagemPorLinha : public TesteEmPasta {
 protected:
  ContagemPorLinha() : TesteEmPasta("vornace_contagem_") {}
};

TEST_F(ContagemPorLinha, ExemplosComRegistro5OuRegistro8Errado) {
  const fs::path exemplos = fs::path(VORNACE_FIXTURES) / ".." / "examples";
  const std::string registro_5 = "o n\xFAmero de marcadores (registro 5 do arquivo de par\xE2metros) \xE9 ";
  struct Caso {
    std::string exemplo, par, dados;
    int registro;  // 5 or 8
    std::string valor;
    std::string mensagem;
  };
  // codigo6/genotipos.txt holds 60 genotypes a clone, codigo6/ensaio.txt two trait values a plant,
  // codigo1/dados.txt two trait values and 10 genotypes a record.
  const std::vector<Caso> casos = {
      {"codigo6", "codigo6.par", "ensaio.txt", 5, "59",
       "Erro no arquivo \"genotipos.txt\", linha 2: 60 gen\xF3tipos na linha, mas " + registro_5 + "59"},
      {"codigo6", "codigo6.par", "ensaio.txt", 5, "61",
       "Erro no arquivo \"genotipos.txt\", linha 2: 60 gen\xF3tipos na linha, mas " + registro_5 + "61"},
      {"codigo6", "codigo15.par", "ensaio.txt", 5, "1",
       "Erro no arquivo \"genotipos.txt\", linha 2: 60 gen\xF3tipos na linha, mas " + registro_5 + "1"},
      {"codigo6", "codigo6.par", "ensaio.txt", 8, "1",
       "Erro no arquivo \"ensaio.txt\", linha 2: 2 valores de vari\xE1veis na linha, ap\xF3s 6 campos iniciais, mas o n\xFAmero "
       "de vari\xE1veis (registro 8 do arquivo de par\xE2metros) \xE9 1"},
      {"codigo1", "codigo1.par", "dados.txt", 5, "9",
       "Erro no arquivo \"dados.txt\", linha 2: 10 gen\xF3tipos na linha, ap\xF3s 4 campos iniciais e 2 valores de "
       "vari\xE1veis (registro 8), mas " + registro_5 + "9"},
      {"codigo1", "codigo2.par", "dados.txt", 5, "11",
       "Erro no arquivo \"dados.txt\", linha 2: 10 gen\xF3tipos na linha, ap\xF3s 4 campos iniciais e 2 valores de "
       "vari\xE1veis (registro 8), mas " + registro_5 + "11"},
      {"codigo1", "codigo1.par", "dados.txt", 8, "3",
       "Erro no arquivo \"dados.txt\", linha 2: 9 gen\xF3tipos na linha, ap\xF3s 4 campos iniciais e 3 valores de "
       "vari\xE1veis (registro 8), mas " + registro_5 + "10"},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.par + ", registro " + std::to_string(c.registro) + " = " + c.valor);
    const fs::path p = pasta_ / std::to_string(++n);
    apoio::copiar_exemplo(exemplos / c.exemplo, p);
    std::vector<std::string> registros_par = linhas_de(ler(p / c.par));
    gravar(p / "teste.par", registros(registros_par, {{c.registro, c.valor}}));
    const Execucao e = executar(p, "teste.par");
    EXPECT_EQ(e.status, 2) << e.erro;
    EXPECT_EQ(e.erro, c.mensagem + "\n");
    EXPECT_EQ(ler(p / (c.dados + ".Err")), c.mensagem + "\n");
  }
}

// The code-7 example with its plants numbered (P005 becomes 5) and the height of plant 5 deleted:
// the line of plant 5 is named, and plant 6, whose number would have been read as that height,
// is not lost. With the plants named, the same line is named, not the next one.
TEST_F(ContagemPorLinha, LinhaCurtaNaoTomaALinhaSeguinte) {
  const fs::path exemplo = fs::path(VORNACE_FIXTURES) / ".." / "examples" / "codigo7";
  const std::string mensagem =
      "Erro no arquivo \"ensaio.txt\", linha 6: 0 valores de vari\xE1veis na linha, ap\xF3s 6 campos iniciais, mas o n\xFAmero "
      "de vari\xE1veis (registro 8 do arquivo de par\xE2metros) \xE9 1; um valor ausente se escreve NA; sem o valor da "
      "vari\xE1vel analisada, deixe a planta fora do arquivo";
  for (const bool numeradas : {true, false}) {
    SCOPED_TRACE(numeradas ? "plantas numeradas" : "plantas nomeadas");
    const fs::path p = pasta_ / (numeradas ? "numeradas" : "nomeadas");
    apoio::copiar_exemplo(exemplo, p);
    std::string dados;
    for (std::string linha : linhas_de(ler(p / "ensaio.txt"))) {
      if (linha.rfind("P005 ", 0) == 0) linha = linha.substr(0, linha.rfind(' '));  // the height deleted
      if (numeradas && linha[0] == 'P' && linha.rfind("Planta", 0) != 0) {
        linha = std::to_string(std::stoi(linha.substr(1))) + linha.substr(linha.find(' '));
      }
      dados += linha + "\n";
    }
    ASSERT_EQ(linhas_de(dados)[5], numeradas ? "5 G03 B1 B1G03 M1 1" : "P005 G03 B1 B1G03 M1 1");
    gravar(p / "ensaio.txt", dados);
    const Execucao e = executar(p, "codigo7.par");
    EXPECT_EQ(e.status, 2) << e.erro;
    EXPECT_EQ(e.erro, mensagem + "\n");
    EXPECT_EQ(ler(p / "ensaio.txt.Err"), mensagem + "\n");
    EXPECT_FALSE(fs::exists(p / "ensaio_V000001.Res"));
  }
}

// The code-6 example (two traits, the first analysed) with the second trait of every third plant
// written NA: the outputs are those of the example as shipped.
TEST_F(ContagemPorLinha, ValorAusenteEscritoNA) {
  const fs::path exemplo = fs::path(VORNACE_FIXTURES) / ".." / "examples" / "codigo6";
  const fs::path original = pasta_ / "original";
  const fs::path ausentes = pasta_ / "ausentes";
  apoio::copiar_exemplo(exemplo, original);
  apoio::copiar_exemplo(exemplo, ausentes);
  std::string dados;
  int n = 0;
  for (std::string linha : linhas_de(ler(ausentes / "ensaio.txt"))) {
    if (n++ % 3 == 1) linha = linha.substr(0, linha.rfind(' ')) + " NA";
    dados += linha + "\n";
  }
  ASSERT_NE(dados, ler(original / "ensaio.txt"));
  gravar(ausentes / "ensaio.txt", dados);
  for (const fs::path& p : {original, ausentes}) {
    const Execucao e = executar(p, "codigo6.par");
    ASSERT_EQ(e.status, 0) << p << ": " << e.erro;
    EXPECT_EQ(ler(p / "ensaio.txt.Err"), "") << p;
  }
  for (const char* saida : {"ensaio_V000001.Fam", "ensaio_V000001.Efe", "ensaio_V000001.Dev"}) {
    EXPECT_EQ(ler(ausentes / saida), ler(original / saida)) << saida;
    EXPECT_FALSE(ler(original / saida).empty()) << saida;
  }
}

}  // namespace
