// A run interrupted by SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE: its provisional files are removed,
// the outputs of an earlier run stay as they were, the error stream and the error file say that it was
// interrupted, and it dies of the signal (the shell shows 128 + the signal). The run is caught waiting at a console question of code 11,
// after its result file was opened under its provisional name: the test waits for the question, not
// for a time. A console written to a file keeps every line written before the signal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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
  for (const Caso& c : {Caso{SIGINT, "SIGINT"}, Caso{SIGTERM, "SIGTERM"}, Caso{SIGHUP, "SIGHUP"}, Caso{SIGQUIT, "SIGQUIT"}}) {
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

// A breeder's shell loop of three runs given Ctrl-C (SIGINT to the loop's process group) while the first
// run waits at its question: the run dies of the signal, so the shell stops the loop there.
TEST_F(Interrupcao, CtrlCParaOLacoDoShell) {
  const fs::path p = ensaio_codigo11("ensaio");
  const std::string laco = "for i in 1 2 3; do echo $i >> voltas.txt; '" + std::string(VORNACE_EXE) + "' p.par; done";
  int entrada[2], saida[2];
  ASSERT_EQ(::pipe2(entrada, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(saida, O_CLOEXEC), 0);
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::setpgid(0, 0);
    ::dup2(entrada[0], 0);
    ::dup2(saida[1], 1);
    const int erro = ::open((p / "_erro.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(erro, 2);
    if (::chdir(p.c_str()) != 0) ::_exit(126);
    ::execl("/bin/bash", "bash", "-c", laco.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(filho, filho);
  ::close(entrada[0]);
  ::close(saida[1]);
  // The console until the question of the first run (a guard of one minute against a broken run).
  std::string console;
  const auto ler_console = [&] {
    char bloco[4096];
    pollfd pronto{saida[0], POLLIN, 0};
    if (::poll(&pronto, 1, 60000) <= 0) return false;
    const ssize_t lidos = ::read(saida[0], bloco, sizeof bloco);
    if (lidos <= 0) return false;
    console.append(bloco, static_cast<std::size_t>(lidos));
    return true;
  };
  while (console.find(PERGUNTA) == std::string::npos && ler_console()) {
  }
  ASSERT_NE(console.find(PERGUNTA), std::string::npos) << console << ler(p / "_erro.txt");
  ::kill(-filho, SIGINT);
  ::close(entrada[1]);  // a later run, if the loop went on, finds the end of its input
  while (ler_console()) {
  }
  ::close(saida[0]);
  int w = 0;
  ASSERT_EQ(::waitpid(filho, &w, 0), filho);

  EXPECT_EQ(ler(p / "voltas.txt"), "1\n");
  EXPECT_TRUE(WIFSIGNALED(w) && WTERMSIG(w) == SIGINT) << w;
  EXPECT_EQ(ler(p / "_erro.txt"), mensagem_interrupcao("SIGINT", SIGINT));
}

// A run whose console reader is gone gets SIGPIPE at its next console write (each console line is
// written at once): it cleans up as for the other signals and dies of SIGPIPE. A reader gone before the
// first line (`vornace p.par | true`) ends the run at its banner, before it created any file: the error
// file of the earlier runs stays as it was. A reader gone while the run waits at its first question
// (after it read what it needed) ends the run at the next question, once the answer comes: the run's
// error file takes its place with the line at its end.
TEST_F(Interrupcao, LeitorDoConsoleAusenteNaoDeixaProvisorios) {
  for (const bool na_pergunta : {false, true}) {
    SCOPED_TRACE(na_pergunta ? "leitor ausente depois da pergunta" : "leitor ausente desde o in\xED" "cio");
    const fs::path p = ensaio_codigo11(na_pergunta ? "pergunta" : "inicio");
    gravar(p / "ensaio.Res", "resultado anterior\n");
    const std::string erro_anterior = ler(p / "ensaio.txt.Err");
    int entrada[2], saida[2];
    ASSERT_EQ(::pipe2(entrada, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(saida, O_CLOEXEC), 0);
    if (!na_pergunta) ::close(saida[0]);
    const std::string programa = VORNACE_EXE;
    const pid_t filho = ::fork();
    if (filho == 0) {
      ::signal(SIGPIPE, SIG_DFL);
      ::dup2(entrada[0], 0);
      ::dup2(saida[1], 1);
      const int erro = ::open((p / "_erro.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      ::dup2(erro, 2);
      if (::chdir(p.c_str()) != 0) ::_exit(126);
      ::execl(programa.c_str(), programa.c_str(), "p.par", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(entrada[0]);
    ::close(saida[1]);
    if (na_pergunta) {
      // The console until the first question (a guard of one minute against a broken run), then the
      // reader goes away and the answer comes.
      std::string console;
      char bloco[4096];
      pollfd pronto{saida[0], POLLIN, 0};
      while (console.find(PERGUNTA) == std::string::npos && ::poll(&pronto, 1, 60000) > 0) {
        const ssize_t lidos = ::read(saida[0], bloco, sizeof bloco);
        if (lidos <= 0) break;
        console.append(bloco, static_cast<std::size_t>(lidos));
      }
      EXPECT_NE(console.find(PERGUNTA), std::string::npos) << console;
      ::close(saida[0]);
      const std::string resposta = "maior 1.000\n";
      EXPECT_EQ(::write(entrada[1], resposta.data(), resposta.size()), static_cast<ssize_t>(resposta.size()));
    }
    ::close(entrada[1]);
    int w = 0;
    ASSERT_EQ(::waitpid(filho, &w, 0), filho);
    EXPECT_TRUE(WIFSIGNALED(w) && WTERMSIG(w) == SIGPIPE) << w;
    EXPECT_EQ(ler(p / "_erro.txt"), mensagem_interrupcao("SIGPIPE", SIGPIPE));
    EXPECT_EQ(ler(p / "ensaio.Res"), "resultado anterior\n");
    const std::string erro = ler(p / "ensaio.txt.Err");
    if (na_pergunta) {
      EXPECT_TRUE(erro.ends_with(mensagem_interrupcao("SIGPIPE", SIGPIPE))) << erro;
    } else {
      EXPECT_EQ(erro, erro_anterior);
    }
    for (const auto& arquivo : fs::directory_iterator(p)) {
      EXPECT_EQ(arquivo.path().string().find(".provisorio"), std::string::npos) << arquivo.path();
    }
  }
}

// `vornace p.par > log.txt` interrupted once its REML iterations are on the console: the log holds
// every console line written before the signal, as the same run gives them when it is not
// interrupted. The run is held at the lock of its folder by the preloaded library, which says so by
// creating a file: the test waits for that file (a guard of one minute against a broken run).
TEST_F(Interrupcao, RegistroDoConsoleGuardaAsLinhasAntesDoSinal) {
  if (!apoio::intervencao_age(pasta_)) GTEST_SKIP() << apoio::SEM_INTERVENCAO;
  const fs::path p = ensaio("registro");
  gravar(p / "p.par", apoio::parametros_ensaio({}));
  const apoio::Execucao completa = apoio::executar(p, "p.par");
  ASSERT_EQ(completa.status, 0) << completa.erro;
  // The banner, the 15 iteration lines of the REML fit, and nothing after the files are in place.
  ASSERT_EQ(apoio::linhas_de(completa.saida).size(), 29u) << completa.saida;

  const fs::path marca = p / "_na_trava";
  const std::string comando = "cd '" + p.string() + "' && " + apoio::com_intervencao("VORNACE_TRAVA_PAUSA='" + marca.string() + "'") +
                              " exec '" + VORNACE_EXE + "' p.par < /dev/null > log.txt 2> _erro.txt";
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::execl("/bin/sh", "sh", "-c", comando.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(filho, 0);
  for (int k = 0; k < 6000 && !fs::exists(marca); ++k) {
    const timespec intervalo{0, 10000000};
    ::nanosleep(&intervalo, nullptr);
  }
  EXPECT_TRUE(fs::exists(marca));
  ::kill(filho, SIGINT);
  // A run that held the signal (it waits for good in the preload) is killed.
  int w = 0;
  for (int k = 0; k < 6000 && ::waitpid(filho, &w, WNOHANG) == 0; ++k) {
    const timespec intervalo{0, 10000000};
    ::nanosleep(&intervalo, nullptr);
  }
  if (::waitpid(filho, &w, WNOHANG) == 0) {
    ::kill(filho, SIGKILL);
    ::waitpid(filho, &w, 0);
    ADD_FAILURE() << "the run did not end at the signal";
  }
  EXPECT_TRUE(WIFSIGNALED(w) && WTERMSIG(w) == SIGINT) << w;
  EXPECT_EQ(ler(p / "log.txt"), completa.saida);
  EXPECT_EQ(ler(p / "_erro.txt"), mensagem_interrupcao("SIGINT", SIGINT));
}

}  // namespace
