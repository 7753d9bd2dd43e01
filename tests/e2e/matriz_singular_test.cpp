// Runs of the shipped code-6 example whose genomic matrix is singular: clone E02 given the genotypes
// of clone E01, or fewer markers than clones. The run stops before the REML iteration with one line
// on the error stream and in the error file, and writes no family file; code 15, which looks for
// such duplicates, still runs on the same files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/apoio.h"
#include "sparse/auxiliar.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::Execucao;
using apoio::gravar;
using apoio::ler;
using apoio::linhas_de;
using teste_esparso::posto_exato;

const fs::path EXEMPLO = fs::path(VORNACE_FIXTURES) / ".." / "examples" / "codigo6";

class MatrizSingularExemplo : public apoio::TesteEmPasta {
 protected:
  MatrizSingularExemplo() : TesteEmPasta("vornace_singular_") {}

  // The example's files, with the genotype lines changed by `mudar` (header kept) and the
  // parameter-file records of `trocas` replaced in both parameter files.
  void montar(const std::function<std::vector<std::string>(std::vector<std::string>)>& mudar,
              const std::map<int, std::string>& trocas = {}) {
    apoio::copiar_exemplo(EXEMPLO, pasta_);
    std::vector<std::string> linhas = linhas_de(ler(pasta_ / "genotipos.txt"));
    std::string texto;
    for (const std::string& l : mudar(linhas)) texto += l + "\n";
    gravar(pasta_ / "genotipos.txt", texto);
    for (const char* par : {"codigo6.par", "codigo15.par"}) {
      gravar(pasta_ / par, apoio::registros(linhas_de(ler(pasta_ / par)), trocas));
    }
  }

  // The run stopped with status 1 before any iteration, the message alone on the error stream and
  // as the last line of the error file, and no family file.
  void conferir_parada(const Execucao& e, const std::string& mensagem) {
    EXPECT_EQ(e.status, 1) << e.erro;
    EXPECT_EQ(e.erro, mensagem + "\n");
    const std::vector<std::string> erro = linhas_de(ler(pasta_ / "ensaio.txt.Err"));
    ASSERT_FALSE(erro.empty());
    EXPECT_EQ(erro.back(), mensagem);
    EXPECT_FALSE(fs::exists(pasta_ / "ensaio_V000001.Fam"));
    // No iteration line ("<counter> <change>") reached the console.
    for (const std::string& l : linhas_de(e.saida)) EXPECT_NE(l.rfind(" 1 ", 0), 0u) << l;
  }
};

// The line with its clone code replaced.
std::string com_codigo(const std::string& linha, const std::string& codigo) {
  return codigo + linha.substr(linha.find(' '));
}

}  // namespace

// E02 := E01: the additive matrix is singular; the message names the two clones.
TEST_F(MatrizSingularExemplo, ClonesDuplicadosParamAntesDoReml) {
  montar([](std::vector<std::string> l) {
    l[2] = com_codigo(l[1], "E02");
    return l;
  });
  conferir_parada(executar(pasta_, "codigo6.par"),
                  "Arquivo de gen\xF3tipos genotipos.txt: a matriz gen\xF4mica aditiva \xE9 singular, clones de "
                  "gen\xF3tipos id\xEAnticos: E01 e E02");

  // Code 15 on the same files: exit 0 and the filtered genotype file, both duplicates in it.
  const Execucao e15 = executar(pasta_, "codigo15.par");
  EXPECT_EQ(e15.status, 0) << e15.erro;
  const std::vector<std::string> filtrado = linhas_de(ler(pasta_ / "genotipos.txt_Cor.txt"));
  ASSERT_GE(filtrado.size(), 3u);
  EXPECT_EQ(filtrado[1].substr(0, 4), "E01 ");
  EXPECT_EQ(filtrado[2].substr(0, 4), "E02 ");
  EXPECT_EQ(filtrado[1].substr(4), filtrado[2].substr(4));
}

// The genotype file cut to its first 10 markers (record 5 of the parameter file = 10): 24 clones on
// 10 markers, no two identical. G = W W' / s has the rank of the 24 x 10 coding W, 10.
TEST_F(MatrizSingularExemplo, MaisClonesQueMarcadoresDaOPosto) {
  montar(
      [](std::vector<std::string> l) {
        for (std::string& linha : l) {
          std::size_t p = 0;
          for (int campo = 0; campo <= 10 && p != std::string::npos; ++campo) p = linha.find(' ', p + 1);
          if (p != std::string::npos) linha = linha.substr(0, p);
        }
        return l;
      },
      {{5, "10"}});
  // The additive coding of the file (genotype - 1, 0 for "NA") and its exact rank.
  std::vector<std::vector<std::int64_t>> w;
  const std::vector<std::string> linhas = linhas_de(ler(pasta_ / "genotipos.txt"));
  for (std::size_t i = 1; i < linhas.size(); ++i) {
    std::istringstream campos(linhas[i]);
    std::string codigo, g;
    campos >> codigo;
    std::vector<std::int64_t> linha;
    while (campos >> g) linha.push_back(g == "NA" ? 0 : std::stoi(g) - 1);
    ASSERT_EQ(linha.size(), 10u);
    w.push_back(linha);
  }
  ASSERT_EQ(w.size(), 24u);
  EXPECT_EQ(posto_exato(w), 10);
  conferir_parada(executar(pasta_, "codigo6.par"),
                  "Arquivo de gen\xF3tipos genotipos.txt: a matriz gen\xF4mica aditiva \xE9 singular, posto 10 para "
                  "24 clones (mais clones que marcadores independentes)");
}
