// The number of genotypes (record 5) and of trait values (record 8) on each line of the genotype
// file, the genomic data file and the field-trial data file: a line with more or fewer stops the
// run in the file layer, naming the file, the line, the count found and the record. Every record is
// one line: a short line never takes its missing values from the next one. Blank lines are skipped.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "input/apoio.h"
#include "input/entradadados.h"
#include "platform/parada.h"
#include "tables/arvores.h"
#include "tables/blocos.h"
#include "tables/dados.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace fs = std::filesystem;

namespace {

class ValoresPorLinha : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = teste_comum::nova_pasta("vornace_valores_");
    zerar();
    plataforma::redirecionar_erro(&erro_);
  }
  void TearDown() override {
    plataforma::redirecionar_erro(nullptr);
    zerar();
  }
  static void zerar() {
    apoio_entrada::esvaziar_tabelas();
    PARAMETROS::OPCAOZEROS = 'S';
    PARAMETROS::NINDIVIDUOSGRUPO = 0;
  }
  std::string arquivo(const std::string& nome, const std::string& texto) {
    const fs::path p = pasta_ / nome;
    std::ofstream(p, std::ios::binary) << texto;
    return p.string();
  }
  fs::path pasta_;
  std::ostringstream erro_;
};

const char* REGISTRO_5 = "o n\xFAmero de marcadores (registro 5 do arquivo de par\xE2metros) \xE9 ";
const char* REGISTRO_8 = "o n\xFAmero de vari\xE1veis (registro 8 do arquivo de par\xE2metros) \xE9 ";
// The end of the message about a short line of the field-trial data file.
const char* AUSENTE = "; um valor ausente se escreve NA; sem o valor da vari\xE1vel analisada, deixe a planta fora do arquivo";

TEST_F(ValoresPorLinha, LinhaComMaisOuMenosValoresQueOsRegistros5E8) {
  // Files that are right for two markers and one trait value.
  const std::string ENSAIO = "Planta Clone Bloco Parc F4 Arv Y\nP1 C1 B1 1 1 1 10.0\nP2 C2 B1 2 1 1 11.0\n";
  const std::string GENO = "Clone S1 S2\nC1 0 1\nC2 2 NA\n";
  const std::string DADOS = "Ind Orig Bloco Ano Y M1 M2\nA x B1 0 10.0 1 2\nB x B1 0 11.0 0 1\n";
  struct Caso {
    std::string nome;
    int modelo, nvariaveis, nmarcadores;
    std::string dados, genotipos;
    std::string mensagem;  // the whole error line after the file name; "" when the reading succeeds
  };
  const std::vector<Caso> casos = {
      // Genotype file (codes 6 to 10 and 15): every clone one line.
      {"genotipos certos", 6, 1, 2, ENSAIO, GENO, ""},
      {"linha em branco entre clones", 15, 1, 2, ENSAIO, "Clone S1 S2\nC1 0 1\n\nC2 2 NA\n", ""},
      {"um genotipo a mais", 6, 1, 2, ENSAIO, "Clone S1 S2\nC1 0 1\nC2 2 NA 1\n",
       "geno.txt\", linha 3: 3 gen\xF3tipos na linha, mas " + std::string(REGISTRO_5) + "2"},
      {"registro 5 menor", 6, 1, 1, ENSAIO, GENO, "geno.txt\", linha 2: 2 gen\xF3tipos na linha, mas " + std::string(REGISTRO_5) + "1"},
      {"registro 5 maior", 7, 1, 3, ENSAIO, GENO, "geno.txt\", linha 2: 2 gen\xF3tipos na linha, mas " + std::string(REGISTRO_5) + "3"},
      {"ultima linha curta", 6, 1, 2, ENSAIO, "Clone S1 S2\nC1 0 1\nC2 2\n",
       "geno.txt\", linha 3: 1 gen\xF3tipo na linha, mas " + std::string(REGISTRO_5) + "2"},
      {"clone em duas linhas", 6, 1, 2, ENSAIO, "Clone S1 S2\nC1 0\n1\nC2 2 NA\n",
       "geno.txt\", linha 2: 1 gen\xF3tipo na linha, mas " + std::string(REGISTRO_5) + "2"},
      // Genomic data file (codes 1 to 5): genotypes after the 4 leading fields and record 8 values.
      {"dados certos", 1, 1, 2, DADOS, "", ""},
      {"registro em duas linhas antes dos genotipos", 1, 1, 2, "h\nA x B1 0\n10.0 1 2\nB x B1 0 11.0 0 1\n", "",
       "dados.txt\", linha 2: 4 valores na linha, mas um registro tem 4 campos iniciais e 1 valor de vari\xE1vel (registro 8) "
       "antes dos gen\xF3tipos, e " + std::string(REGISTRO_5) + "2"},
      {"genotipos em duas linhas", 1, 1, 2, "h\nA x B1 0 10.0 1\n2\nB x B1 0 11.0 0 1\n", "",
       "dados.txt\", linha 2: 1 gen\xF3tipo na linha, ap\xF3s 4 campos iniciais e 1 valor de vari\xE1vel (registro 8), mas " +
           std::string(REGISTRO_5) + "2"},
      // Numbered individuals: the genotypes of a line cut short would be the next line's code and fields.
      {"genotipos apagados com codigos numericos", 1, 1, 1, "h\n1 x B1 0 10.0\n2 x B1 0 11.0 1\n3 x B1 0 12.0 0\n", "",
       "dados.txt\", linha 2: 0 gen\xF3tipos na linha, ap\xF3s 4 campos iniciais e 1 valor de vari\xE1vel (registro 8), mas " +
           std::string(REGISTRO_5) + "1"},
      {"registro 5 menor (1)", 1, 1, 1, DADOS,
       "", "dados.txt\", linha 2: 2 gen\xF3tipos na linha, ap\xF3s 4 campos iniciais e 1 valor de vari\xE1vel (registro 8), mas " +
               std::string(REGISTRO_5) + "1"},
      {"registro 5 maior (1)", 3, 1, 3, DADOS,
       "", "dados.txt\", linha 2: 2 gen\xF3tipos na linha, ap\xF3s 4 campos iniciais e 1 valor de vari\xE1vel (registro 8), mas " +
               std::string(REGISTRO_5) + "3"},
      {"dois registros numa linha", 1, 1, 2, "h\nA x B1 0 10.0 1 2 B x B1 0 11.0 0 1\n",
       "", "dados.txt\", linha 2: 9 gen\xF3tipos na linha, ap\xF3s 4 campos iniciais e 1 valor de vari\xE1vel (registro 8), mas " +
               std::string(REGISTRO_5) + "2"},
      {"registro 8 menor (1)", 1, 1, 2, "h\nA x B1 0 10.0 5.0 1 2\n",
       "", "dados.txt\", linha 2: 3 gen\xF3tipos na linha, ap\xF3s 4 campos iniciais e 1 valor de vari\xE1vel (registro 8), mas " +
               std::string(REGISTRO_5) + "2"},
      {"registro 8 maior (1)", 1, 2, 2, DADOS,
       "", "dados.txt\", linha 2: 1 gen\xF3tipo na linha, ap\xF3s 4 campos iniciais e 2 valores de vari\xE1veis (registro 8), mas " +
               std::string(REGISTRO_5) + "2"},
      // Field-trial data file (codes 6 to 10 and 15): trait values after the 6 leading fields.
      {"planta em duas linhas", 6, 1, 2, "h\nP1 C1 B1\n1 1 1 10.0\nP2 C2 B1 2 1 1 11.0\n", GENO,
       "dados.txt\", linha 2: 3 valores na linha, mas um registro tem 6 campos iniciais (planta, clone, bloco, parcela, fator 4 e "
       "\xE1rvore) e 1 valor de vari\xE1vel (registro 8 do arquivo de par\xE2metros)" + std::string(AUSENTE)},
      {"registro 8 menor (6)", 6, 1, 2, "h\nP1 C1 B1 1 1 1 10.0 3.0\n", GENO,
       "dados.txt\", linha 2: 2 valores de vari\xE1veis na linha, ap\xF3s 6 campos iniciais, mas " + std::string(REGISTRO_8) + "1"},
      {"registro 8 maior (6)", 6, 2, 2, ENSAIO, GENO,
       "dados.txt\", linha 2: 1 valor de vari\xE1vel na linha, ap\xF3s 6 campos iniciais, mas " + std::string(REGISTRO_8) + "2" + AUSENTE},
      {"ultima planta curta", 10, 2, 2, "h\nP1 C1 B1 1 1 1 10.0 1.0\nP2 C2 B1 2 1 1 11.0\n", GENO,
       "dados.txt\", linha 3: 1 valor de vari\xE1vel na linha, ap\xF3s 6 campos iniciais, mas " + std::string(REGISTRO_8) + "2" + AUSENTE},
      // A trait value deleted: the line is named, not the next one, whose plant code would be read as
      // the value when it is a number (and its plant lost), or refused as one when it is not.
      {"valor apagado com plantas numeradas", 7, 1, 2, "h\n1 C1 B1 1 1 1\n2 C2 B1 2 1 1 11.0\n3 C1 B1 3 1 1 12.0\n", GENO,
       "dados.txt\", linha 2: 0 valores de vari\xE1veis na linha, ap\xF3s 6 campos iniciais, mas " + std::string(REGISTRO_8) + "1" +
           AUSENTE},
      {"valor apagado com plantas nomeadas", 6, 1, 2, "h\nP1 C1 B1 1 1 1\nP2 C2 B1 2 1 1 11.0\n", GENO,
       "dados.txt\", linha 2: 0 valores de vari\xE1veis na linha, ap\xF3s 6 campos iniciais, mas " + std::string(REGISTRO_8) + "1" +
           AUSENTE},
      {"segundo valor apagado", 15, 2, 2, "h\nP1 C1 B1 1 1 1 10.0 1.0\nP2 C2 B1 2 1 1 11.0\n3 C1 B1 3 1 1 12.0 3.0\n", GENO,
       "dados.txt\", linha 3: 1 valor de vari\xE1vel na linha, ap\xF3s 6 campos iniciais, mas " + std::string(REGISTRO_8) + "2" + AUSENTE},
      // A missing value written NA keeps the line whole.
      {"valor ausente escrito NA", 6, 2, 2, "h\nP1 C1 B1 1 1 1 10.0 1.0\nP2 C2 B1 2 1 1 11.0 NA\n", GENO, ""},
      // A decimal comma reads as two values: the message names the number and the separator.
      {"virgula decimal (6)", 6, 2, 2, "h\nP1 C1 B1 1 1 1 10.5 8.25\nP2 C2 B1 2 1 1 -11,5 8.5\n", GENO,
       "dados.txt\", linha 3: 3 valores de vari\xE1veis na linha, ap\xF3s 6 campos iniciais, mas " + std::string(REGISTRO_8) +
           "2; o separador decimal \xE9 o ponto: \"-11,5\" foi lido como dois valores"},
      {"virgula decimal (1)", 1, 1, 2, "h\nA x B1 0 10,25 1 2\n", "",
       "dados.txt\", linha 2: 3 gen\xF3tipos na linha, ap\xF3s 4 campos iniciais e 1 valor de vari\xE1vel (registro 8), mas " +
           std::string(REGISTRO_5) + "2; o separador decimal \xE9 o ponto: \"10,25\" foi lido como dois valores"},
      // Commas that separate the values of a record are no decimal commas.
      {"registro separado por virgulas", 6, 1, 2, "h\nP1,C1,B1,1,1,1,10.0\nP2, C2, B1, 2, 1, 1, 11.0\n", GENO, ""},
      {"registro separado por virgulas com um valor a mais", 6, 1, 2, "h\nP1,C1,B1,1,1,1,10.0,3\n", GENO,
       "dados.txt\", linha 2: 2 valores de vari\xE1veis na linha, ap\xF3s 6 campos iniciais, mas " + std::string(REGISTRO_8) + "1"},
  };
  for (const auto& c : casos) {
    zerar();
    PARAMETROS::MODELO = c.modelo;
    PARAMETROS::NVARIAVEIS = c.nvariaveis;
    PARAMETROS::VARIAVELANALISADA = 1;
    PARAMETROS::NMARCADORES = c.nmarcadores;
    const std::string dados = arquivo("dados.txt", c.dados);
    const std::string genotipos = arquivo("geno.txt", c.genotipos);
    erro_.str("");
    int status = -1;
    try {
      if (c.modelo <= 5) ENTRADADADOS::DADOSRARIRADU(c.modelo, dados);
      else ENTRADADADOS::DADOSRARIRADU_6(c.modelo, dados, genotipos);
    } catch (const plataforma::Parada& p) {
      status = p.status;
    }
    if (c.mensagem.empty()) {
      EXPECT_EQ(status, -1) << c.nome << ": " << erro_.str();
      EXPECT_EQ(FAMILIAS::NFAMILIAS, 2) << c.nome;
      EXPECT_EQ(INDIVIDUOS::NINDIVIDUOS, 2) << c.nome;
      continue;
    }
    EXPECT_EQ(status, 2) << c.nome << ": " << erro_.str();
    EXPECT_EQ(erro_.str(), "Erro no arquivo \"" + (pasta_ / "").string() + c.mensagem + "\n") << c.nome;
  }
}

}  // namespace
