// The main program's own output: the start banner, the parameter-file name from the command line
// or the prompt, the result header and the deviance block, compared line by line.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "comum/pasta_temporaria.h"
#include "driver/vornace_w.h"
#include "platform/arquivos.h"
#include "platform/console.h"
#include "platform/parada.h"
#include "tables/armazenamento.h"
#include "tables/individuos.h"
#include "tables/parametros.h"

namespace fs = std::filesystem;

namespace {

// Splits at newlines with getline, so a last line without a newline is still kept, a trailing
// newline adds no empty line, and a "\r" stays part of its line.
std::vector<std::string> linhas_de(const std::string& texto) {
  std::vector<std::string> linhas;
  std::istringstream fluxo(texto);
  std::string linha;
  while (std::getline(fluxo, linha)) linhas.push_back(linha);
  return linhas;
}

// The seven credit lines shared by the console banner and the result header; the banner prints
// each after one leading blank, the header prints them bare.
const std::vector<std::string> CREDITOS = {
    "VORNACE: selecao genomica e modelos mistos para o melhoramento",
    "de plantas e arvores (REML, BLUP, RR-BLUP, G-BLUP, GWAS)",
    "Uso livre em pesquisa e ensino",
    "Desenvolvimento e manutencao : Equipe VORNACE",
    "Documentacao : README da distribuicao do programa",
    "Formatos dos arquivos e exemplos : README e pasta examples",
    "Relatos de erros e sugestoes sao bem-vindos",
};

// Console redirected to strings for one test.
class Console : public ::testing::Test {
 protected:
  // Only the error stream is redirected for the whole test; console input and output are
  // redirected per case by redirecionar, so each case chooses what is typed.
  void SetUp() override { plataforma::redirecionar_erro(&erro_); }
  // Undoes both redirections and empties the arguments, so no later test writes into this
  // fixture's streams, which die with it, or reads its command line.
  void TearDown() override {
    plataforma::redirecionar_console(nullptr, nullptr);
    plataforma::redirecionar_erro(nullptr);
    VORNACE_W::ARGUMENTOS.clear();
  }
  // clear() drops the end-of-file state left by an earlier case; without it the new text would not
  // be read. Emptying the output leaves each case only its own lines.
  void redirecionar(const std::string& entrada) {
    entrada_.str(entrada);
    entrada_.clear();
    saida_.str("");
    plataforma::redirecionar_console(&entrada_, &saida_);
  }
  std::istringstream entrada_;
  std::ostringstream saida_;
  std::ostringstream erro_;
};

}  // namespace

TEST_F(Console, AberturaTemQuatorzeLinhas) {
  redirecionar("");
  VORNACE_W::ESCREVER_ABERTURA();
  const std::vector<std::string> esperado = {
      " VORNACE-RARIRADU: RR-BLUP; RR-BLUP-HET; GWAS; GWAS-PSE; RFixa; G-BLUP; REML-G-BLUP",
      " Inicio : 2007    Versao Atual : Abril 2014",
      " Sistema de Selecao Rariradu Ampla (GWS)",
      " Modelos Lineares Mistos via REML/BLUP/GWS",
      " ",
      " " + CREDITOS[0],
      " " + CREDITOS[1],
      " " + CREDITOS[2],
      " ",
      " " + CREDITOS[3],
      " " + CREDITOS[4],
      " " + CREDITOS[5],
      " " + CREDITOS[6],
      "  ",
  };
  EXPECT_EQ(linhas_de(saida_.str()), esperado);
  // The title constant is checked on its own length, apart from the banner line that prints it.
  EXPECT_EQ(std::string(VORNACE_W::TITULO).size(), 82u);
}

TEST_F(Console, NomeDoArquivoDeParametros) {
  const std::string PERGUNTA = " Forneca a identificacao do arquivo : ";
  struct Caso {
    std::vector<std::string> argumentos;
    std::string digitado;
    std::string nome;
    bool pergunta;
  };
  // An argument wins over typed text and prints no prompt; the prompt appears only when there is
  // no name after the program's own. Either way the name is cut to 255 characters.
  const std::vector<Caso> casos = {
      {{"vornace", "ensaio.par"}, "nao.par\n", "ensaio.par", false},
      {{"vornace", "ensaio.par", "segundo.par"}, "", "ensaio.par", false},  // second argument ignored
      {{"vornace"}, "digitado.par\n", "digitado.par", true},
      {{}, "digitado.par   \r\n", "digitado.par", true},                    // trailing blanks and CR dropped
      {{"vornace", std::string(300, 'a')}, "", std::string(255, 'a'), false},  // cut to 255
      {{"vornace"}, std::string(260, 'b') + "\n", std::string(255, 'b'), true},
  };
  for (const auto& c : casos) {
    VORNACE_W::ARGUMENTOS = c.argumentos;
    redirecionar(c.digitado);
    EXPECT_EQ(VORNACE_W::OBTER_NOME_PARAMETROS(), c.nome);
    const std::vector<std::string> console = linhas_de(saida_.str());
    // linhas_de gives the prompt as one line whether or not a newline follows it.
    if (c.pergunta) {
      EXPECT_EQ(console, std::vector<std::string>{PERGUNTA});
    } else {
      EXPECT_TRUE(console.empty());
    }
  }

  // End of input at the prompt ends the run in the file layer.
  VORNACE_W::ARGUMENTOS = {"vornace"};
  // No argument and empty input, so the read at the prompt meets end of file at once.
  redirecionar("");
  int status = -1;
  // The stop comes as a plataforma::Parada carrying the exit status, so the test catches it and
  // goes on instead of ending the process.
  try {
    VORNACE_W::OBTER_NOME_PARAMETROS();
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  EXPECT_EQ(status, 2);
}

namespace {

// Writes through a result file in a temporary folder and returns its lines.
std::vector<std::string> gravar(const std::function<void(plataforma::Saida&)>& escrita) {
  // A fresh folder per call; the file is removed right after reading, and the folder goes when the
  // test passes.
  const fs::path nome = teste_comum::nova_pasta("vornace_cabecalho_") / "cabecalho.Res";
  {
    // Scoped so the output is closed and destroyed before the file is read back.
    plataforma::Saida saida;
    saida.criar(nome.string());
    escrita(saida);
    saida.fechar();
  }
  // Binary mode reads the bytes as written, so any "\r" the writer put at line ends stays in the
  // compared lines.
  std::ifstream arquivo(nome, std::ios::binary);
  std::stringstream texto;
  texto << arquivo.rdbuf();
  fs::remove(nome);
  return linhas_de(texto.str());
}

}  // namespace

TEST(Cabecalho, LinhasDoCabecalhoDoResultado) {
  struct Caso {
    int modelo;
    std::int32_t nvariaveis, analisada, registros;
    char zeros;
    std::vector<std::string> final;  // lines 16 to 20
  };
  // Fields that do not fit are filled with asterisks: 1000 in the three-wide model field gives
  // "***", 1234567 in the six-wide count gives "******". Only uppercase 'S' prints "Sim";
  // lowercase 's' prints "Nao".
  const std::vector<Caso> casos = {
      {1, 4, 2, 599, 'S',
       {"Modelo               :   1", "Numero de Variaveis  :   4", "Variavel Analisada   :   2",
        "N. Linhas Lidas      :    599", "Zeros significativos : Sim"}},
      {12, 0, 0, 0, 's',
       {"Modelo               :  12", "Numero de Variaveis  :   0", "Variavel Analisada   :   0",
        "N. Linhas Lidas      :      0", "Zeros significativos : Nao"}},
      {1000, -5, 12, 1234567, 'N',
       {"Modelo               : ***", "Numero de Variaveis  :  -5", "Variavel Analisada   :  12",
        "N. Linhas Lidas      : ******", "Zeros significativos : Nao"}},
  };
  for (const auto& c : casos) {
    // The header reads these globals, so they must be set before the write.
    PARAMETROS::ARQNOME = "dados.txt";
    PARAMETROS::MODELO = c.modelo;
    PARAMETROS::NVARIAVEIS = c.nvariaveis;
    PARAMETROS::VARIAVELANALISADA = c.analisada;
    PARAMETROS::OPCAOZEROS = c.zeros;
    INDIVIDUOS::NINDIVIDUOS = c.registros;
    const std::vector<std::string> linhas = gravar([](plataforma::Saida& res) {
      VORNACE_W::ESCREVER_CABECALHO(res);
      VORNACE_W::ESCREVER_CABECALHO_LEITURA(res);
    });
    std::vector<std::string> esperado = {
        "VORNACE-RARIRADU: RR-BLUP; RR-BLUP-HET; GWAS; GWAS-PSE; RFixa; G-BLUP; REML-G-BLUP",
        "Inicio : 2007 Versao Atual : Abril 2014",
        "Sistema de Selecao Rariradu Ampla (GWS)",
        "Modelos Lineares Mistos via REML/BLUP/GWS",
        "",
        CREDITOS[0], CREDITOS[1], CREDITOS[2],
        "",
        CREDITOS[3], CREDITOS[4], CREDITOS[5], CREDITOS[6],
        "",
        "Arquivo              : dados.txt" + std::string(255 - 9, ' '),
    };
    esperado.insert(esperado.end(), c.final.begin(), c.final.end());
    EXPECT_EQ(linhas, esperado) << c.modelo;
  }
  // Reset so later tests do not see this record count.
  INDIVIDUOS::NINDIVIDUOS = 0;
}

TEST(Cabecalho, BlocoDaDeviance) {
  struct Caso {
    double deviance;
    std::string linha;
  };
  // The value goes in a nine-character field with two decimals after one blank: 123.456 gives "
  // 123.46", -8.004 gives "    -8.00", and 12345678.9 does not fit and becomes nine asterisks.
  for (const Caso& c : {Caso{123.456, "Deviance             :    123.46"}, Caso{-8.004, "Deviance             :     -8.00"},
                       Caso{12345678.9, "Deviance             : *********"}}) {
    COMPONENTESVARIANCIA::DEVIANCE = c.deviance;
    const std::vector<std::string> esperado = {
        c.linha,
        "Valores Qui-Quadrado   ",
        " 1 grau de liberdade  0.5 grau de liberdade",
        " 1% = 6.63            2.5% = 3.84",
        " 5% = 3.84              5% = 2.71",
        "10% = 2.71      ",
    };
    EXPECT_EQ(gravar([](plataforma::Saida& res) { VORNACE_W::ESCREVER_DEVIANCE(res); }), esperado);
  }
  // Reset so the deviance set here does not leak into other tests.
  COMPONENTESVARIANCIA::DEVIANCE = 0.0;
}

// The three method letters in either case choose the method; any other character of record 3 stops
// the run (status 2) with one line naming the parameter file, the record, the character and the
// three methods.
TEST(Cabecalho, MetodoDeSelecaoDoCodigo11) {
  // Either case of each letter maps to the uppercase method.
  const std::vector<std::pair<char, char>> casos = {{'a', 'A'}, {'m', 'M'}, {'r', 'R'},
                                                    {'A', 'A'}, {'M', 'M'}, {'R', 'R'}};
  for (const auto& [lido, metodo] : casos) EXPECT_EQ(VORNACE_W::METODOSELECAO(lido, "p.par"), metodo) << lido;

  // The tail shared by every refused character's message, kept byte for byte as the program writes
  // it.
  const std::string metodos =
      ": o m\xE9todo de sele\xE7\xE3o do c\xF3" "digo 11 \xE9 A (\xEDndice ponderado), M (\xEDndice multiplicativo) "
      "ou R (rank m\xE9" "dio), em mai\xFAscula ou min\xFAscula\n";
  // A printable character is quoted in the message; a blank is described in words instead.
  const std::vector<std::pair<char, std::string>> recusados = {
      {'X', "igual a \"X\""}, {'x', "igual a \"x\""}, {'S', "igual a \"S\""},
      {'N', "igual a \"N\""}, {'1', "igual a \"1\""}, {' ', "em branco"}};
  for (const auto& [lido, descricao] : recusados) {
    std::ostringstream erro;
    // Redirected per case and restored before the checks, so the stream holds only this case's
    // message.
    plataforma::redirecionar_erro(&erro);
    int status = -1;
    try {
      VORNACE_W::METODOSELECAO(lido, "p.par");
    } catch (const plataforma::Parada& p) {
      status = p.status;
    }
    plataforma::redirecionar_erro(nullptr);
    EXPECT_EQ(status, 2) << lido;
    EXPECT_EQ(erro.str(), "Erro no arquivo \"p.par\", linha 3, campo 1: registro 3 " + descricao + metodos) << lido;
  }
}
