// A run that stops leaves the outputs of an earlier good run of the same data file as they were and
// removes its provisional files: stops before and while the data are read, a REML fit that fails,
// and stops of codes 13 and 15.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::Execucao;
using apoio::gravar;
using apoio::FIXTURES;
using apoio::ler;

// The trial's records with the first trait replaced by 10 plus the clone's number: no variation is
// left within clones, and the REML fit of that trait stops.
std::string sem_variacao_residual() {
  const std::vector<std::string> linhas = apoio::linhas_de(ler(FIXTURES / "ensaio" / "ensaio.txt"));
  std::string texto = linhas.front() + "\n";
  for (std::size_t l = 1; l < linhas.size(); ++l) {
    std::istringstream campos(linhas[l]);
    std::vector<std::string> c;
    for (std::string campo; campos >> campo;) c.push_back(campo);
    if (c.empty()) continue;
    c[6] = "1" + c[1].substr(1) + ".00";
    for (std::size_t i = 0; i < c.size(); ++i) texto += (i ? " " : "") + c[i];
    texto += "\n";
  }
  return texto;
}

class SaidasDaExecucao : public apoio::TesteEmPasta {
 protected:
  SaidasDaExecucao() : TesteEmPasta("vornace_saidas_execucao_") {}
};

TEST_F(SaidasDaExecucao, ParadaDeixaAsSaidasAnterioresComoEstavam) {
  const std::string cabecalho_genotipos = apoio::linhas_de(ler(FIXTURES / "ensaio" / "genotipos.txt")).front();
  const std::vector<std::string> CLONES = {"ensaio_V000001.Res", "ensaio_V000001.Efe", "ensaio_V000001.Dev",
                                           "ensaio_V000001.Fam"};
  struct Caso {
    const char* nome;
    std::vector<std::map<int, std::string>> boas;  // the earlier good runs
    std::map<std::string, std::string> estragar;   // input files rewritten before the run that stops
    std::map<int, std::string> falha;              // the run that stops
    int status;
    std::vector<std::string> saidas;  // outputs of the good runs that must stay as they were
  };
  const std::vector<Caso> casos = {
      {"arquivo de genotipos com nome errado (registro 21)", {{}}, {}, {{21, "genotipo.txt"}}, 2, CLONES},
      {"modelo 16, antes de ler os dados", {{{2, "15"}}}, {}, {{2, "16"}}, 2, {"ensaio.Res", "genotipos.txt_Cor.txt"}},
      {"genotipo ilegivel ao ler os dados", {{}}, {{"genotipos.txt", cabecalho_genotipos + "\nC1 x\n"}}, {}, 2, CLONES},
      {"REML sem variacao residual", {{{2, "7"}}}, {{"ensaio.txt", sem_variacao_residual()}}, {{2, "7"}}, 1, CLONES},
      {"codigo 13 com arquivo de familia ilegivel",
       {{}, {{9, "2"}}, {{2, "13"}}},
       {{"ensaio_V000002.Fam", "C1                    abc\n"}},
       {{2, "13"}},
       2,
       {"ensaio.Res", "ensaio.txt_Autov.Dad", "ensaio_Disp.CSV", "ensaio_V000001.Fam"}},
      {"codigo 15 com genotipo ilegivel", {{{2, "15"}}}, {{"genotipos.txt", cabecalho_genotipos + "\nC1 x\n"}},
       {{2, "15"}}, 2, {"ensaio.Res", "genotipos.txt_Cor.txt"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path p = ensaio("caso");
    for (const auto& trocas : c.boas) ASSERT_EQ(apoio::rodar_ensaio(p, trocas).status, 0);
    std::map<std::string, std::string> anteriores;
    for (const auto& saida : c.saidas) {
      anteriores[saida] = ler(p / saida);
      ASSERT_FALSE(anteriores[saida].empty()) << saida;
    }
    for (const auto& [nome, texto] : c.estragar) gravar(p / nome, texto);

    const Execucao e = apoio::rodar_ensaio(p, c.falha);
    EXPECT_EQ(e.status, c.status) << e.erro;
    for (const auto& saida : c.saidas) EXPECT_EQ(ler(p / saida), anteriores[saida]) << saida;
    for (const auto& arquivo : fs::directory_iterator(p)) {
      EXPECT_NE(arquivo.path().extension(), ".provisorio") << arquivo.path();
    }
    // The error file holds the failure.
    EXPECT_FALSE(ler(p / "ensaio.txt.Err").empty());
  }
}

// A data file that does not exist (a misspelt record 1) gets no error file beside it: the stop's
// message, which gives the folder where a relative name was looked for, goes to the error stream
// alone. Codes 11 to 14 take only the root of the data file's name and keep their error file.
TEST_F(SaidasDaExecucao, ArquivoDeDadosInexistenteNaoGanhaArquivoDeErros) {
  struct Caso {
    const char* nome;
    std::map<int, std::string> trocas;
    const char* pasta;      // where the run starts
    const char* argumento;  // the parameter file, from there
    const char* dados;      // record 1 as it was read
    int status;
    bool arquivo_de_erros;
  };
  const std::vector<Caso> casos = {
      {"codigo 6", {{1, "ensaoi.txt"}}, "caso", "p.par", "ensaoi.txt", 2, false},
      {"codigo 1", {{1, "ensaoi.txt"}, {2, "1"}}, "caso", "p.par", "ensaoi.txt", 2, false},
      {"outra pasta", {}, "outra", "../caso/p.par", "ensaio.txt", 2, false},
      {"codigo 12", {{1, "ensaoi.txt"}, {2, "12"}}, "caso", "p.par", "ensaoi.txt", 1, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path p = ensaio("caso");
    fs::remove_all(pasta_ / "outra");
    fs::create_directories(pasta_ / "outra");
    gravar(p / "p.par", apoio::parametros_ensaio(c.trocas));
    const fs::path inicio = fs::canonical(pasta_ / c.pasta);
    const Execucao e = apoio::executar(inicio, c.argumento);
    EXPECT_EQ(e.status, c.status) << e.erro;
    const fs::path erros = inicio / (std::string(c.dados) + ".Err");
    EXPECT_EQ(fs::exists(erros), c.arquivo_de_erros);
    if (!c.arquivo_de_erros) {
      EXPECT_EQ(e.erro, "Erro no arquivo \"" + std::string(c.dados) +
                            "\": arquivo inexistente ou sem permiss\xE3o de leitura (procurado na pasta \"" +
                            inicio.string() + "\")\n");
      // Nothing but the inputs and the test's own files (named from "_").
      for (const auto& arquivo : fs::directory_iterator(inicio)) {
        const std::string n = arquivo.path().filename().string();
        EXPECT_TRUE(n.starts_with("_") || n == "p.par" || n == "ensaio.txt" || n == "genotipos.txt") << n;
      }
    }
  }
}

}  // namespace
