// Two runs of one data file and trait at the same time (a batch script that starts several models):
// one run is held at a console question of code 11, its result and error files open, while the other
// runs to its end or is interrupted there too. No run writes into the other's files: each result and
// error file left is one run's complete file, the later run's; both valid runs end with status 0; an
// interrupted run removes only its own provisional files and writes its line in its own error file;
// no provisional file is left. The test waits for the questions, not for a time.
#include <signal.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::Execucao;
using apoio::gravar;
using apoio::ler;

// The question of code 11 for the first trait: a run waits at it for its answers.
const std::string PERGUNTA = "Peso da Variavel  1 :";
// The answers of the two runs (direction in columns 1 to 5, weight in 6 to 11). A weight typed
// without a decimal point gives a warning in the error file: trait 1 for run A, trait 2 for run B,
// so that the files of the two runs differ.
const std::string RESPOSTAS_A = "maior     1\nmaior 2.000\n";
const std::string RESPOSTAS_B = "menor 1.000\nmaior     2\n";

const std::string INTERRUPCAO = apoio::mensagem_interrupcao("SIGTERM", 15);

class ExecucoesSimultaneas : public apoio::TesteEmPasta {
 protected:
  ExecucoesSimultaneas() : TesteEmPasta("vornace_simultaneas_") {}

  static bool ha_provisorio(const fs::path& p) {
    for (const auto& arquivo : fs::directory_iterator(p)) {
      if (arquivo.path().string().find(".provisorio") != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(ExecucoesSimultaneas, CadaArquivoEDeUmaSoExecucao) {
  const fs::path p = ensaio_codigo11("ensaio");
  // The result and error files of each run alone, one after the other.
  Execucao e = executar(p, "p.par", RESPOSTAS_B);
  ASSERT_EQ(e.status, 0) << e.erro;
  const std::string res_b = ler(p / "ensaio.Res");
  const std::string err_b = ler(p / "ensaio.txt.Err");
  e = executar(p, "p.par", RESPOSTAS_A);
  ASSERT_EQ(e.status, 0) << e.erro;
  const std::string res_a = ler(p / "ensaio.Res");
  const std::string err_a = ler(p / "ensaio.txt.Err");
  ASSERT_NE(res_a, res_b);
  ASSERT_NE(err_a, err_b);

  for (bool interromper_b : {false, true}) {
    SCOPED_TRACE(interromper_b ? "B interrompida" : "B completa");
    gravar(p / "ensaio.Res", "resultado anterior\n");
    fs::remove(p / "ensaio.txt.Err");

    apoio::ExecucaoRetida a;
    ASSERT_TRUE(a.iniciar(p, "p.par", PERGUNTA, "_erro_a.txt")) << a.console << ler(p / "_erro_a.txt");
    if (!interromper_b) {
      // Run B from start to end while A waits with its files open.
      e = executar(p, "p.par", RESPOSTAS_B);
      EXPECT_EQ(e.status, 0) << e.erro;
      EXPECT_EQ(ler(p / "ensaio.Res"), res_b);
      EXPECT_EQ(ler(p / "ensaio.txt.Err"), err_b);
    } else {
      // Run B held at the same question, then interrupted: A's files stay where they are.
      apoio::ExecucaoRetida b;
      ASSERT_TRUE(b.iniciar(p, "p.par", PERGUNTA, "_erro_b.txt")) << b.console << ler(p / "_erro_b.txt");
      EXPECT_EQ(b.interromper({SIGTERM}), 128 + SIGTERM);
      EXPECT_EQ(ler(p / "_erro_b.txt"), INTERRUPCAO);
      EXPECT_EQ(ler(p / "ensaio.txt.Err"), INTERRUPCAO);
      EXPECT_EQ(ler(p / "ensaio.Res"), "resultado anterior\n");
      EXPECT_TRUE(fs::exists(p / "ensaio.Res.provisorio"));
      EXPECT_TRUE(fs::exists(p / "ensaio.txt.Err.provisorio"));
    }
    EXPECT_EQ(a.responder(RESPOSTAS_A), 0) << ler(p / "_erro_a.txt");
    EXPECT_EQ(ler(p / "_erro_a.txt"), "");
    EXPECT_EQ(ler(p / "ensaio.Res"), res_a);
    EXPECT_EQ(ler(p / "ensaio.txt.Err"), err_a);
    EXPECT_FALSE(ha_provisorio(p));
  }
}

}  // namespace
