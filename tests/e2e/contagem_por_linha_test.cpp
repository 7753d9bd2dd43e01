// The shipped examples run with a record 5 or a record 8 that does not match their files: the run
// stops with exit status 2 and one line, on the error stream and in the error file, naming the
// file, the line, the count found on it and the record.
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

}  // namespace
