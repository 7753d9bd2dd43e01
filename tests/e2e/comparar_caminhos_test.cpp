// The script bench/comparar_caminhos.sh, which runs cases on both sparse engines and compares what
// they print: a case that does not run to its end is a failure of the script, not "same".
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::gravar;
using apoio::ler;
using apoio::linhas_de;

const fs::path FONTE = fs::path(VORNACE_FIXTURES) / "..";

class CompararCaminhos : public apoio::TesteEmPasta {
 protected:
  CompararCaminhos() : TesteEmPasta("vornace_comparar_") {}

  // Runs the script on the cases with its copies under the test's folder; the exit status and the
  // lines it printed on standard output.
  int rodar(const std::vector<std::string>& casos, std::vector<std::string>& linhas) {
    std::string comando = "TMPDIR='" + pasta_.string() + "' bash '" + (FONTE / "bench" / "comparar_caminhos.sh").string() +
                          "' '" + VORNACE_EXE + "'";
    for (const auto& caso : casos) comando += " '" + caso + "'";
    comando += " > '" + (pasta_ / "_saida.txt").string() + "' 2> /dev/null";
    const int w = std::system(comando.c_str());
    linhas = linhas_de(ler(pasta_ / "_saida.txt"));
    return WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  }
};

// A case that runs to its end on both paths and prints the same is "same"; a missing parameter file,
// or runs that stop (a data file that is not there: status 2 on both paths), are failures, and the
// script exits 1 whatever the other cases gave.
TEST_F(CompararCaminhos, CasosQueNaoRodamAteOFimSaoFalhas) {
  apoio::copiar_exemplo(FONTE / "examples" / "codigo1", pasta_ / "bom");
  fs::create_directories(pasta_ / "sem_dados");
  gravar(pasta_ / "sem_dados" / "p.par", ler(pasta_ / "bom" / "codigo1.par"));
  const std::string bom = (pasta_ / "bom" / "codigo1.par").string();
  const std::string sem_dados = (pasta_ / "sem_dados" / "p.par").string();
  const std::string ausente = (pasta_ / "nenhuma" / "p.par").string();

  std::vector<std::string> linhas;
  EXPECT_EQ(rodar({bom, ausente, sem_dados}, linhas), 1);
  ASSERT_GE(linhas.size(), 3u);
  EXPECT_TRUE(std::regex_match(linhas[0], std::regex("bom_codigo1 +status 0 .* same"))) << linhas[0];
  EXPECT_EQ(linhas[1], "nenhuma_p                        FAILED: no parameter file " + ausente);
  EXPECT_TRUE(std::regex_match(linhas[2], std::regex("sem_dados_p +status 2 .*  FAILED: status 2 \\(fast\\), 2 \\(plain\\)")))
      << linhas[2];
}

}  // namespace
