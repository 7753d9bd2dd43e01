// End-to-end runs whose sparse store is sized below the square of the equations: a plot and
// factor-4 model (code 7) where the store holds the dense genetic part and, for the plot and
// factor-4 equations, room from their incidences only. The runs must reach their reports.
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

class Dimensionamento : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = teste_comum::nova_pasta("vornace_e2e_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  fs::path pasta_;
};

// 30 clones in 5 mother families, 80 markers; 4 blocks, each clone in one plot of every block with
// two plants. Plots (clone x block, 120) and mothers (factor-4, 5) are fitted, with dominance: 4 + 60
// dense equations and 125 sparse ones, 189 in all. Element capacity by hand: 64^2 = 4096 for the dense
// part; plot pairs min(240 * (1 + 2 + 1), 120 * 69) = 960 and mother pairs min(240 * 3, 5 * 64) = 320,
// 8 * 1280 = 10240 more: 14,336 elements instead of 189^2 = 35,721.
TEST_F(Dimensionamento, ParcelasEFator4ComElementosDasIncidencias) {
  std::mt19937 gerador(2024);
  std::uniform_real_distribution<double> uniforme(0.0, 1.0);
  std::ostringstream genotipos;
  genotipos << "Clone";
  for (int j = 1; j <= 80; ++j) genotipos << " M" << j;
  genotipos << "\n";
  for (int c = 1; c <= 30; ++c) {
    genotipos << "G" << c;
    for (int j = 1; j <= 80; ++j) genotipos << " " << static_cast<int>(uniforme(gerador) * 3.0);
    genotipos << "\n";
  }
  std::ostringstream ensaio;
  ensaio << "Planta Clone Bloco Parcela Familia Arvore Altura\n";
  int planta = 0;
  for (int b = 1; b <= 4; ++b) {
    for (int c = 1; c <= 30; ++c) {
      for (int a = 1; a <= 2; ++a) {
        ensaio << "P" << ++planta << " G" << c << " B" << b << " B" << b << "G" << c << " M" << (c - 1) / 6 + 1
               << " " << a << " " << 10.0 + 0.3 * b + 0.05 * c + uniforme(gerador) << "\n";
      }
    }
  }
  apoio::gravar(pasta_ / "genotipos.txt", genotipos.str());
  apoio::gravar(pasta_ / "ensaio.txt", ensaio.str());
  // Code 7 with REML: H2A 0.3, C2PARCELA 0.1, C2FATOR4 0.05, H2G 0.5.
  apoio::gravar(pasta_ / "codigo7.par",
                "ensaio.txt\n7\nN\nR\n80\n0\n1.0\n1\n1\n0.3\n0.1\n0.05\n0.0\n0.0\n0.0\n0.0\n0.5\n0.0\nP1.0E-5\n1.0\n"
                "genotipos.txt\nN\n0.500\nnada.txt\n");

  const apoio::Execucao e = apoio::executar(pasta_, "codigo7.par");
  EXPECT_EQ(e.status, 0) << e.erro;
  EXPECT_EQ(e.erro, "");
  EXPECT_EQ(apoio::ler(pasta_ / "ensaio.txt.Err").find("INSUFICIENTE"), std::string::npos);
  // The run reached its family file and its report with the plot and factor-4 variances.
  EXPECT_TRUE(fs::exists(pasta_ / "ensaio_V000001.Fam"));
  const std::string resultado = apoio::ler(pasta_ / "ensaio_V000001.Res");
  EXPECT_NE(resultado.find("   Vbloc       = "), std::string::npos);
  EXPECT_NE(resultado.find("   Vpedfam     = "), std::string::npos);
}

}  // namespace
