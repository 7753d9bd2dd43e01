// The outputs of a run held under their provisional names: put in place together at the normal end,
// removed together when the run stops, closed or still open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "comum/pasta_temporaria.h"
#include "platform/apoio.h"
#include "platform/arquivos.h"
#include "platform/parada.h"

namespace fs = std::filesystem;
using namespace plataforma;

namespace {

using teste_plataforma::conteudo;

class SaidasSeguras : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = teste_comum::nova_pasta("vn_seguras_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const char* nome : {"a.Res", "b.Efe"}) std::ofstream(pasta_ / nome) << "anterior\n";
  }
  void TearDown() override { descartar_saidas(); }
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

// Two writers of one output at once (two runs of one data file and trait): each writes a file of its
// own, neither truncates nor writes into the other's, and the output left is the complete file of
// the one closed last.
TEST_F(SaidasSeguras, DoisEscritoresDeUmaSaida) {
  Saida primeira, segunda;
  primeira.criar_substituindo(nome("a.Res"));
  primeira.escrever_linha("primeira 1");
  primeira.descarregar();
  segunda.criar_substituindo(nome("a.Res"));
  segunda.escrever_linha("segunda");
  segunda.fechar();
  EXPECT_EQ(conteudo(pasta_ / "a.Res"), "segunda\n");
  EXPECT_TRUE(ha_provisorio());  // the first writer's
  primeira.escrever_linha("primeira 2");
  primeira.fechar();
  EXPECT_EQ(conteudo(pasta_ / "a.Res"), "primeira 1\nprimeira 2\n");
  EXPECT_FALSE(ha_provisorio());
}

// A link in the place of an output or of its provisional name, to a file elsewhere or to none, is
// never written through: the new file takes the place of the output's name and the file the link
// points to stays as it was (or is not created); a link of the provisional name stays a link.
TEST_F(SaidasSeguras, LigacoesNaoSaoSeguidas) {
  struct Caso {
    const char* ligacao;
    bool alvo_existe;
    bool alvo_pasta;
  };
  const std::vector<Caso> casos = {
      {"c.Res.provisorio", true, false},
      {"c.Res.provisorio", false, false},
      {"c.Res", true, false},
      {"c.Res", false, false},
      {"c.Res", true, true},  // a link to a folder: replaced as any link
  };
  const fs::path fora = pasta_ / "fora";
  fs::create_directories(fora);
  int k = 0;
  for (const Caso& c : casos) {
    for (bool segurar : {false, true}) {
      SCOPED_TRACE(std::string(c.ligacao) + (c.alvo_existe ? "" : " (sem alvo)") + (c.alvo_pasta ? " (pasta)" : "") +
                   (segurar ? ", segura" : ""));
      const fs::path alvo = fora / ("alvo" + std::to_string(++k) + ".txt");
      const fs::path conteudo_alvo = c.alvo_pasta ? alvo / "dentro.txt" : alvo;
      if (c.alvo_pasta) fs::create_directories(alvo);
      if (c.alvo_existe) std::ofstream(conteudo_alvo) << "alvo\n";
      fs::remove(pasta_ / "c.Res");
      fs::remove(pasta_ / "c.Res.provisorio");
      fs::create_symlink(alvo, pasta_ / c.ligacao);
      if (segurar) segurar_saidas();
      Saida s;
      s.criar_substituindo(nome("c.Res"));
      s.escrever_linha("nova");
      s.fechar();
      if (segurar) confirmar_saidas();
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(pasta_ / "c.Res")));
      EXPECT_EQ(conteudo(pasta_ / "c.Res"), "nova\n");
      if (c.alvo_existe) {
        EXPECT_EQ(conteudo(conteudo_alvo), "alvo\n");
      } else {
        EXPECT_FALSE(fs::exists(alvo));
      }
      if (std::string(c.ligacao).ends_with(".provisorio")) {
        EXPECT_TRUE(fs::is_symlink(pasta_ / c.ligacao));
      }
    }
  }
}

// Every provisional name of an output taken (files left by killed runs): the run stops naming the
// provisional names and the cure, not only the output.
TEST_F(SaidasSeguras, NomesProvisoriosEsgotados) {
  const std::string c = nome("c.Res");
  const std::string pid = std::to_string(::getpid());
  std::vector<std::string> tomados = {c + ".provisorio", c + "." + pid + ".provisorio"};
  for (int k = 1; k <= 98; ++k) tomados.push_back(c + "." + pid + "-" + std::to_string(k) + ".provisorio");
  for (const auto& t : tomados) std::ofstream(t) << "de outra execu\xE7\xE3o\n";
  std::ostringstream erro;
  redirecionar_erro(&erro);
  int status = -1;
  try {
    Saida s;
    s.criar_substituindo(c);
  } catch (const Parada& p) {
    status = p.status;
  }
  redirecionar_erro(nullptr);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(erro.str(), "Erro no arquivo \"" + c + "\": n\xE3o foi poss\xEDvel criar o arquivo: j\xE1 existem os seus 100 "
                        "nomes provis\xF3rios (\"" + tomados[0] + "\", \"" + tomados[1] + "\" e de \"" + tomados[2] +
                        "\" a \"" + tomados[99] + "\"), deixados por execu\xE7\xF5" "es interrompidas ou ainda em curso: "
                        "apague os que nenhuma execu\xE7\xE3o estiver gravando\n");
  for (const auto& t : tomados) EXPECT_EQ(conteudo(t), "de outra execu\xE7\xE3o\n");
  EXPECT_FALSE(fs::exists(c));
}

}  // namespace
