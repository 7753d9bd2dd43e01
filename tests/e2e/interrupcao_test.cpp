// A run interrupted by SIGINT, SIGTERM or SIGHUP: its provisional files are removed, the outputs of
// an earlier run stay as they were, the error stream and the error file say that it was interrupted,
// and the exit status is 128 + the signal. The run is caught waiting at a console question of code 11,
// after its result file was opened under its provisional name: the test waits for the question, not
// for a time.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::gravar;
using apoio::ler;
using apoio::parametros_ensaio;

// The question of code 11 for the first trait: the run waits at it for an answer.
const std::string PERGUNTA = "Peso da Variavel  1 :";

std::string mensagem(const std::string& nome, int sinal) {
  return "Execu\xE7\xE3o interrompida pelo sinal " + nome + " (" + std::to_string(sinal) +
         "): os arquivos provis\xF3rios desta execu\xE7\xE3o foram apagados e os arquivos de sa\xED" "da anteriores "
         "ficaram como estavam.\n";
}

class Interrupcao : public apoio::TesteEmPasta {
 protected:
  Interrupcao() : TesteEmPasta("vornace_interrupcao_") {}

  // Starts code 11 in folder p with the parameter file p.par, standard input a pipe that stays open
  // and the error stream in _erro.txt; returns once the question of the first trait was printed (or
  // the run ended), with the process id, or -1 when it did not get there. `ignorar` is a signal that
  // the process starts with ignored.
  pid_t iniciar_ate_a_pergunta(const fs::path& p, int ignorar, std::string& console) {
    int entrada[2], saida[2];
    if (::pipe(entrada) != 0 || ::pipe(saida) != 0) return -1;
    const pid_t filho = ::fork();
    if (filho == 0) {
      ::dup2(entrada[0], 0);
      ::dup2(saida[1], 1);
      const int erro = ::open((p / "_erro.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(erro, 2);
      ::close(entrada[1]);
      ::close(saida[0]);
      if (ignorar != 0) ::signal(ignorar, SIG_IGN);
      if (::chdir(p.c_str()) != 0) ::_exit(126);
      ::execl(VORNACE_EXE, VORNACE_EXE, "p.par", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(entrada[0]);
    ::close(saida[1]);
    entrada_ = entrada[1];
    saida_ = saida[0];
    // Read the console until the question shows; a guard of one minute keeps a broken run from hanging
    // the suite (the question normally comes within a fraction of a second).
    char bloco[4096];
    while (console.find(PERGUNTA) == std::string::npos) {
      pollfd pronto{saida_, POLLIN, 0};
      if (::poll(&pronto, 1, 60000) <= 0) break;
      const ssize_t lidos = ::read(saida_, bloco, sizeof bloco);
      if (lidos <= 0) break;
      console.append(bloco, static_cast<std::size_t>(lidos));
    }
    return console.find(PERGUNTA) == std::string::npos ? -1 : filho;
  }

  // Sends the signals in order and returns the exit status of the run (128 + the signal number that
  // ended it, as the shell reports a run killed by one).
  int interromper(pid_t filho, const std::vector<int>& sinais) {
    for (int sinal : sinais) ::kill(filho, sinal);
    int w = 0;
    ::waitpid(filho, &w, 0);
    ::close(entrada_);
    ::close(saida_);
    return WIFEXITED(w) ? WEXITSTATUS(w) : 128 + (WIFSIGNALED(w) ? WTERMSIG(w) : 0);
  }

  // The trial's family files of both traits, then the result and error files of an earlier code-11
  // run, and the code-11 parameter file.
  fs::path preparar() {
    const fs::path p = ensaio("ensaio");
    for (const char* variavel : {"1", "2"}) {
      gravar(p / "p.par", parametros_ensaio({{9, variavel}}));
      EXPECT_EQ(executar(p, "p.par").status, 0) << variavel;
    }
    gravar(p / "p.par", parametros_ensaio({{2, "11"}, {3, "A"}}));
    return p;
  }

  int entrada_ = -1;
  int saida_ = -1;
};

TEST_F(Interrupcao, ApagaProvisoriosEDeixaAsSaidasAnteriores) {
  const fs::path p = preparar();
  struct Caso {
    int sinal;
    const char* nome;
  };
  for (const Caso& c : {Caso{SIGINT, "SIGINT"}, Caso{SIGTERM, "SIGTERM"}, Caso{SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(c.nome);
    gravar(p / "ensaio.Res", "resultado anterior\n");
    std::string console;
    const pid_t filho = iniciar_ate_a_pergunta(p, 0, console);
    ASSERT_GT(filho, 0) << console << ler(p / "_erro.txt");
    // Waiting at the question, the run holds its result file under the provisional name.
    EXPECT_TRUE(fs::exists(p / "ensaio.Res.provisorio"));
    EXPECT_EQ(interromper(filho, {c.sinal}), 128 + c.sinal);

    EXPECT_EQ(ler(p / "_erro.txt"), mensagem(c.nome, c.sinal));
    const std::string erro = ler(p / "ensaio.txt.Err");
    ASSERT_GE(erro.size(), mensagem(c.nome, c.sinal).size());
    EXPECT_EQ(erro.substr(erro.size() - mensagem(c.nome, c.sinal).size()), mensagem(c.nome, c.sinal));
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
  const fs::path p = preparar();
  std::string console;
  const pid_t filho = iniciar_ate_a_pergunta(p, SIGHUP, console);
  ASSERT_GT(filho, 0) << console << ler(p / "_erro.txt");
  EXPECT_EQ(interromper(filho, {SIGHUP, SIGTERM}), 128 + SIGTERM);
  EXPECT_EQ(ler(p / "_erro.txt"), mensagem("SIGTERM", SIGTERM));
  EXPECT_FALSE(fs::exists(p / "ensaio.Res.provisorio"));
}

}  // namespace
