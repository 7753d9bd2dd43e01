// The fast sparse engine and its plain linked-list transcription (the test build vornace_simples)
// print the same run: every shipped example is run on both,
// each in its own copy of the example's folder, and the console, the error stream, the exit status
// and every file written are compared line by line, the date and time lines of the result files
// aside.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::Execucao;
using apoio::ler;
using apoio::linhas_de;

const fs::path EXEMPLOS = fs::path(VORNACE_FIXTURES) / ".." / "examples";

// One run of an example: the parameter file and the file given as standard input ("" = none).
struct Passo {
  std::string par;
  std::string entrada;
};

// The runs of one example folder, in the order its README gives.
struct Exemplo {
  std::string pasta;
  std::vector<Passo> execucoes;
};

const std::vector<Exemplo> EXEMPLOS_DISTRIBUIDOS = {
    {"codigo1", {{"codigo1.par", ""}, {"codigo1_validacao.par", ""}, {"codigo2.par", ""}}},
    {"codigo6", {{"codigo6.par", ""}, {"codigo15.par", ""}}},
    {"codigo7", {{"codigo7.par", ""}}},
    {"multivariado",
     {{"variavel1.par", ""},
      {"variavel2.par", ""},
      {"codigo12.par", ""},
      {"codigo13.par", ""},
      {"codigo14.par", ""},
      {"codigo11.par", "respostas.txt"}}},
};

// Runs the program with the plain transcriptions of the engine or with its fast paths.
Execucao executar_caminho(const fs::path& pasta, const std::string& argumentos, const std::string& entrada,
                          bool simples) {
  return apoio::executar_programa(simples ? VORNACE_EXE_SIMPLES : VORNACE_EXE, pasta, argumentos, entrada);
}

// The lines of a text with the date and time lines of a result file blanked.
std::vector<std::string> sem_data_e_hora(const std::string& texto) {
  std::vector<std::string> linhas = linhas_de(texto);
  for (std::string& l : linhas) {
    if (l.rfind("Data : ", 0) == 0 || l.rfind("Hora : ", 0) == 0) l = l.substr(0, 7);
  }
  return linhas;
}

// Compares two texts line by line (the first differing line is reported).
void comparar_linhas(const std::string& rapido, const std::string& simples, const std::string& nome) {
  const std::vector<std::string> a = sem_data_e_hora(rapido), b = sem_data_e_hora(simples);
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    ASSERT_EQ(a[i], b[i]) << nome << ", line " << i + 1;
  }
  ASSERT_EQ(a.size(), b.size()) << nome;
  EXPECT_EQ(rapido.size(), simples.size()) << nome;
}

std::set<std::string> arquivos(const fs::path& pasta) {
  std::set<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.insert(e.path().filename().string());
  return nomes;
}

class Caminhos : public ::testing::Test {
 protected:
  void SetUp() override { pasta_ = teste_comum::nova_pasta("vornace_caminhos_"); }
  fs::path pasta_;
};

TEST_F(Caminhos, ExemplosImprimemOMesmoNosDoisCaminhos) {
  for (const Exemplo& exemplo : EXEMPLOS_DISTRIBUIDOS) {
    SCOPED_TRACE(exemplo.pasta);
    const fs::path rapido = pasta_ / exemplo.pasta / "rapido";
    const fs::path simples = pasta_ / exemplo.pasta / "simples";
    fs::create_directories(rapido.parent_path());
    apoio::copiar_exemplo(EXEMPLOS / exemplo.pasta, rapido);
    apoio::copiar_exemplo(EXEMPLOS / exemplo.pasta, simples);
    for (const Passo& x : exemplo.execucoes) {
      SCOPED_TRACE(x.par);
      const std::string entrada = x.entrada.empty() ? "" : ler(rapido / x.entrada);
      const Execucao a = executar_caminho(rapido, x.par, entrada, false);
      const Execucao b = executar_caminho(simples, x.par, entrada, true);
      ASSERT_EQ(a.status, 0) << a.erro;
      EXPECT_EQ(a.status, b.status);
      comparar_linhas(a.saida, b.saida, "console");
      comparar_linhas(a.erro, b.erro, "error stream");
      // Every file of both folders after the run, inputs included (they must be left alone).
      const std::set<std::string> nomes = arquivos(rapido);
      ASSERT_EQ(nomes, arquivos(simples));
      for (const std::string& nome : nomes) comparar_linhas(ler(rapido / nome), ler(simples / nome), nome);
    }
  }
}

}  // namespace
