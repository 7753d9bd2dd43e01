// A run interrupted by SIGINT, SIGTERM or SIGHUP: its provisional files are removed, the outputs of
// an earlier run stay as they were, the error stream and the error file say that it was interrupted,
// and the exit status is 128 + the signal. The run is caught waiting at a console question of code 11,
// after its result file was opened under its provisional name: the test waits for the question, not
// for a time.
#include <signal.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::gravar;
using apoio::ler;
using apoio::mensagem_interrupcao;

// The question of code 11 for the first trait: the run waits at it for an answer.
const std::string PERGUNTA = "Peso da Variavel  1 :";

class Interrupcao : public apoio::TesteEmPasta {
 protected:
  Interrupcao() : TesteEmPasta("vornace_interrupcao_") {}
};

TEST_F(Interrupcao, ApagaProvisoriosEDeixaAsSaidasAnteriores) {
  const fs::path p = ensaio_codigo11("ensaio");
  struct Caso {
    int sinal;
    const char* nome;
  };
  for (const Caso& c : {Caso{SIGINT, "SIGINT"}, Caso{SIGTERM, "SIGTERM"}, Caso{SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(c.nome);
    gravar(p / "ensaio.Res", "resultado anterior\n");
    apoio::ExecucaoRetida execucao;
    ASSERT_TRUE(execucao.iniciar(p, "p.par", PERGUNTA)) << execucao.console << ler(p / "_erro.txt");
    // Waiting at the question, the run holds its result file under the provisional name.
    EXPECT_TRUE(fs::exists(p / "ensaio.Res.provisorio"));
    EXPECT_EQ(execucao.interromper({c.sinal}), 128 + c.sinal);

    EXPECT_EQ(ler(p / "_erro.txt"), mensagem_interrupcao(c.nome, c.sinal));
    const std::string erro = ler(p / "ensaio.txt.Err");
    ASSERT_GE(erro.size(), mensagem_interrupcao(c.nome, c.sinal).size());
    EXPECT_EQ(erro.substr(erro.size() - mensagem_interrupcao(c.nome, c.sinal).size()), mensagem_interrupcao(c.nome, c.sinal));
    EXPECT_EQ(ler(p / "ensaio.Res"), "resultado anterior\n");
    for (const auto& arquivo : fs::directory_iterator(p)) {
      EXPECT_NE(arquivo.path().extension(), ".provisorio") << arquivo.path();
    }
    EXPECT_TRUE(fs::exists(p / "ensaio_V000001.Fam"));
  }
}

// A run started with SIGHUP ignored (under nohup) keeps ignoring it: only the SIGTERM after it ends
// the run.
TEST_F(Interrupcao, SinalIgnoradoNoInicioContinuaIgnorado) {
  const fs::path p = ensaio_codigo11("ensaio");
  apoio::ExecucaoRetida execucao;
  ASSERT_TRUE(execucao.iniciar(p, "p.par", PERGUNTA, "_erro.txt", SIGHUP)) << execucao.console << ler(p / "_erro.txt");
  EXPECT_EQ(execucao.interromper({SIGHUP, SIGTERM}), 128 + SIGTERM);
  EXPECT_EQ(ler(p / "_erro.txt"), mensagem_interrupcao("SIGTERM", SIGTERM));
  EXPECT_FALSE(fs::exists(p / "ensaio.Res.provisorio"));
}

}  // namespace
