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

}  // namespace
