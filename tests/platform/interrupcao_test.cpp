// The interruption handler in the middle of a run's writing: in a child process the outputs are held,
// some still open, one closed, one put in place, the error file written without a flush under its
// provisional name; the signal then removes every provisional file and nothing else, completes the
// error file with its line and puts it in place, and the process dies of the signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "comum/pasta_temporaria.h"
#include "platform/apoio.h"
#include "platform/arquivos.h"
#include "platform/conjunto_saidas.h"
#include "platform/parada.h"

namespace fs = std::filesystem;
using namespace plataforma;

namespace {

using teste_plataforma::conteudo;

class Interrupcao : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = teste_comum::nova_pasta("vn_interrupcao_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const char* nome : {"a.Res", "b.Efe", "c.Fam"}) std::ofstream(pasta_ / nome) << "anterior\n";
  }
  std::string nome(const char* n) const { return (pasta_ / n).string(); }
  fs::path pasta_;
};

TEST_F(Interrupcao, ApagaOsProvisoriosECompletaOArquivoDeErros) {
  const pid_t filho = ::fork();
  if (filho == 0) {
    instalar_interrupcao();
    Saida erro;
    erro.criar_arquivo_erro(nome("d.txt.Err"));
    registrar_arquivo_erro(&erro);
    erro.escrever_linha("aviso 1");
    // Not held: put in place when closed, and no longer the run's to remove.
    Saida posto;
    posto.criar_substituindo(nome("e.Dev"));
    posto.escrever_linha("novo e");
    posto.fechar();
    segurar_saidas();
    Saida a, b, c;
    a.criar_substituindo(nome("a.Res"));
    a.escrever_linha("novo a");
    a.fechar();  // held, closed
    b.criar_substituindo(nome("b.Efe"));
    b.escrever_linha("novo b");  // held, open
    c.criar_substituindo(nome("c.Fam"));
    c.criar_substituindo(nome("c.Fam"));  // the same name twice
    erro.escrever_linha("aviso 2");
    std::raise(SIGTERM);
    ::_exit(99);  // not reached
  }
  int w = 0;
  ASSERT_EQ(::waitpid(filho, &w, 0), filho);
  // The run dies of the signal itself, as its caller must see it.
  ASSERT_TRUE(WIFSIGNALED(w)) << w;
  EXPECT_EQ(WTERMSIG(w), SIGTERM);

  for (const char* n : {"a.Res", "b.Efe", "c.Fam"}) EXPECT_EQ(conteudo(pasta_ / n), "anterior\n") << n;
  EXPECT_EQ(conteudo(pasta_ / "e.Dev"), "novo e\n");
  for (const auto& e : fs::directory_iterator(pasta_)) EXPECT_NE(e.path().extension(), ".provisorio") << e.path();
  EXPECT_EQ(conteudo(pasta_ / "d.txt.Err"),
            "aviso 1\naviso 2\nExecu\xE7\xE3o interrompida pelo sinal SIGTERM (15): os arquivos provis\xF3rios desta "
            "execu\xE7\xE3o foram apagados e os arquivos de sa\xED" "da anteriores ficaram como estavam.\n");
}

}  // namespace
