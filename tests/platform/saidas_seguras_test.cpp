// The outputs of a run held under their provisional names: put in place together at the normal end,
// removed together when the run stops, closed or still open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/apoio.h"
#include "platform/arquivos.h"

namespace fs = std::filesystem;
using namespace plataforma;

namespace {

using teste_plataforma::conteudo;

class SaidasSeguras : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("vn_seguras_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
    for (const char* nome : {"a.Res", "b.Efe"}) std::ofstream(pasta_ / nome) << "anterior\n";
  }
  void TearDown() override {
    descartar_saidas();
    fs::remove_all(pasta_);
  }
  std::string nome(const char* n) const { return (pasta_ / n).string(); }
  bool ha_provisorio() const {
    for (const auto& e : fs::directory_iterator(pasta_)) {
      if (e.path().extension() == ".provisorio") return true;
    }
    return false;
  }
  fs::path pasta_;
};

TEST_F(SaidasSeguras, PostasNoLugarSoNoFimNormal) {
  segurar_saidas();
  Saida a, b;
  a.criar_substituindo(nome("a.Res"));
  a.escrever_linha("novo a");
  a.fechar();
  b.criar_substituindo(nome("b.Efe"));
  b.escrever_linha("novo b");  // still open when the run ends
  EXPECT_EQ(conteudo(pasta_ / "a.Res"), "anterior\n");
  EXPECT_EQ(conteudo(pasta_ / "b.Efe"), "anterior\n");
  confirmar_saidas();
  EXPECT_EQ(conteudo(pasta_ / "a.Res"), "novo a\n");
  EXPECT_EQ(conteudo(pasta_ / "b.Efe"), "novo b\n");
  EXPECT_FALSE(b.aberta());
  EXPECT_FALSE(ha_provisorio());

  // Not held: the file takes its place when it is closed.
  Saida c;
  c.criar_substituindo(nome("a.Res"));
  c.escrever_linha("sem segurar");
  c.fechar();
  EXPECT_EQ(conteudo(pasta_ / "a.Res"), "sem segurar\n");
}

TEST_F(SaidasSeguras, ParadaRemoveAsProvisorias) {
  segurar_saidas();
  Saida a, b, c;
  a.criar_substituindo(nome("a.Res"));
  a.escrever_linha("novo a");
  a.fechar();
  b.criar_substituindo(nome("b.Efe"));
  b.escrever_linha("novo b");
  c.criar_substituindo(nome("c.Dev"));  // no earlier file of this name
  descartar_saidas();
  EXPECT_EQ(conteudo(pasta_ / "a.Res"), "anterior\n");
  EXPECT_EQ(conteudo(pasta_ / "b.Efe"), "anterior\n");
  EXPECT_FALSE(fs::exists(pasta_ / "c.Dev"));
  EXPECT_FALSE(ha_provisorio());
  EXPECT_FALSE(b.aberta());

  // The same objects serve the next run.
  segurar_saidas();
  b.criar_substituindo(nome("b.Efe"));
  b.escrever_linha("segunda");
  confirmar_saidas();
  EXPECT_EQ(conteudo(pasta_ / "b.Efe"), "segunda\n");
  EXPECT_FALSE(ha_provisorio());
}

}  // namespace
