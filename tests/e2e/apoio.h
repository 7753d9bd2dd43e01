// Helpers of the end-to-end tests: reading and writing whole files, splitting lines, and running the
// vornace executable in a folder with a given standard input (exit status, console and error stream),
// or held at a console question while the test does something else.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comum/pasta_temporaria.h"

namespace apoio {

namespace fs = std::filesystem;

// The whole file as bytes ("" when it cannot be opened).
inline std::string ler(const fs::path& p) {
  std::ifstream arquivo(p, std::ios::binary);
  std::stringstream texto;
  texto << arquivo.rdbuf();
  return texto.str();
}

// The lines of a text, without their line ends.
inline std::vector<std::string> linhas_de(const std::string& texto) {
  std::vector<std::string> linhas;
  std::istringstream fluxo(texto);
  std::string linha;
  while (std::getline(fluxo, linha)) linhas.push_back(linha);
  return linhas;
}

// The first line of `texto` that begins with `inicio` ("" when none).
inline std::string linha_com(const std::string& texto, const std::string& inicio) {
  for (const auto& l : linhas_de(texto))
    if (l.rfind(inicio, 0) == 0) return l;
  return "";
}

inline void gravar(const fs::path& p, const std::string& texto) { std::ofstream(p, std::ios::binary) << texto; }

// Copies the input files of a shipped example folder into `destino`, leaving out what a run of the
// program wrote there (the README's quick start runs the code-6 example in place): error, result,
// effect, deviance and family files, eigen, score and filtered-genotype files, provisional names.
inline void copiar_exemplo(const fs::path& exemplo, const fs::path& destino) {
  static const char* const SAIDAS[] = {".Err",      ".Res",      ".Efe",     ".Dev",       ".Fam",
                                       ".provisorio", "_Autov.Dad", "_Disp.CSV", "_Cor.txt"};
  fs::create_directories(destino);
  for (const auto& e : fs::directory_iterator(exemplo)) {
    const std::string nome = e.path().filename().string();
    bool saida = false;
    for (const char* sufixo : SAIDAS) {
      const std::string s(sufixo);
      if (nome.size() >= s.size() && nome.compare(nome.size() - s.size(), s.size(), s) == 0) saida = true;
    }
    if (!saida) fs::copy(e.path(), destino / nome, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

struct Execucao {
  int status = -1;  // exit status; 128 + signal when the process did not end normally
  std::string saida;
  std::string erro;
};

// Runs the program in `pasta` with the arguments, standard input from `entrada`, and the environment
// assignments of `ambiente` ("NOME='valor' ...").
inline Execucao executar_programa(const std::string& programa, const fs::path& pasta, const std::string& argumentos,
                                  const std::string& entrada = "", const std::string& ambiente = "") {
  gravar(pasta / "_entrada.txt", entrada);
  // The shell gives way to the program (exec): a run that dies of a signal is reported as the shell
  // would, without a line of the shell's own on the error stream.
  const std::string comando = "cd '" + pasta.string() + "' && " + ambiente + " exec '" + programa + "' " +
                              argumentos + " < _entrada.txt > _saida.txt 2> _erro.txt";
  const int w = std::system(comando.c_str());
  Execucao e;
  e.status = WIFEXITED(w) ? WEXITSTATUS(w) : 128 + (WIFSIGNALED(w) ? WTERMSIG(w) : 0);
  e.saida = ler(pasta / "_saida.txt");
  e.erro = ler(pasta / "_erro.txt");
  return e;
}

inline Execucao executar(const fs::path& pasta, const std::string& argumentos, const std::string& entrada = "") {
  return executar_programa(VORNACE_EXE, pasta, argumentos, entrada);
}

// The LD_PRELOAD assignment that loads `biblioteca` into a run of the program: after the
// AddressSanitizer runtime when this build has that as a shared library (the runtime refuses to start
// after another preloaded library, and a run of the program has the same runtime as the tests).
inline std::string preload(const std::string& biblioteca) {
  std::string bibliotecas;
  Dl_info origem{};
  void* asan = ::dlsym(RTLD_DEFAULT, "__asan_init");
  if (asan != nullptr && ::dladdr(asan, &origem) != 0 && origem.dli_fname != nullptr &&
      std::string(origem.dli_fname).find("asan") != std::string::npos) {
    bibliotecas = std::string(origem.dli_fname) + " ";
  }
  return "LD_PRELOAD='" + bibliotecas + biblioteca + "'";
}

// The preload that fails the writes of executar_com_disco_cheio.
inline std::string preload_disco_cheio() { return preload(VORNACE_DISCO_CHEIO); }

// Runs the program as executar() does, on a full device under the output `saida`: every write to that
// file (under its provisional names too) fails with ENOSPC.
inline Execucao executar_com_disco_cheio(const fs::path& pasta, const std::string& argumentos, const std::string& saida) {
  return executar_programa(VORNACE_EXE, pasta, argumentos, "",
                           preload_disco_cheio() + " VORNACE_DISCO_CHEIO='" + saida + "'");
}

// Why executar_com_disco_cheio cannot fail writes in runs of this build ("" when it can): a probe run in
// `pasta` (the program without an argument, the end of the input at its question), into which the
// preloaded library, once loaded, creates a file. A program linked statically ignores the preload.
inline std::string disco_cheio_indisponivel(const fs::path& pasta) {
  const fs::path sonda = pasta / "_sonda_disco_cheio";
  fs::remove(sonda);
  const Execucao e = executar_programa(VORNACE_EXE, pasta, "", "",
                                       preload_disco_cheio() + " VORNACE_DISCO_CHEIO_SONDA='" + sonda.string() + "'");
  if (fs::exists(sonda)) {
    fs::remove(sonda);
    return "";
  }
  const std::vector<std::string> erro = linhas_de(e.erro);
  return "the library preloaded to make writes fail (" + std::string(VORNACE_DISCO_CHEIO) +
         ") was not loaded into a probe run of the program (exit status " + std::to_string(e.status) +
         (erro.empty() ? "" : ", error stream: " + erro.front()) +
         "): a program linked statically ignores LD_PRELOAD";
}

// The environment that preloads the library putting events at the run's file handling (intervencao),
// with its variables ("NOME='valor' ...").
inline std::string com_intervencao(const std::string& variaveis) { return preload(VORNACE_INTERVENCAO) + " " + variaveis; }

// True when that library acts on runs of the program: a probe run in `pasta` (the program without an
// argument, the end of the input at its question) into which the library, once loaded, writes a line.
inline bool intervencao_age(const fs::path& pasta) {
  const Execucao e = executar_programa(VORNACE_EXE, pasta, "", "", com_intervencao("VORNACE_SONDA=1"));
  return e.erro.rfind("intervencao\n", 0) == 0;
}

// Why a test that needs the library skips when it does not act.
inline const char* const SEM_INTERVENCAO =
    "the library preloaded to put events at the renames (" VORNACE_INTERVENCAO ") was not loaded into a probe run of "
    "the program: a program linked statically ignores LD_PRELOAD";

// A run of the program held at a console question: started in a folder with one argument, standard
// input a pipe that stays open until the test answers, the error stream in a file of the folder. The
// test waits for the question, not for a time. The question may be any console text the run prints
// before it waits (the line of a wait for a lock, say).
class ExecucaoRetida {
 public:
  ExecucaoRetida() = default;
  ExecucaoRetida(const ExecucaoRetida&) = delete;
  ExecucaoRetida& operator=(const ExecucaoRetida&) = delete;
  ~ExecucaoRetida() {
    if (pid_ > 0) interromper({SIGKILL});
  }

  // Starts the program in `pasta` with `argumento`, the error stream in `pasta`/`erro`; returns once
  // `pergunta` was printed on the console (true), or the run ended first (false). `ignorar` is a signal
  // that the process starts with ignored (0: none). A guard of one minute keeps a broken run from
  // hanging the suite (the question normally comes within a fraction of a second).
  bool iniciar(const fs::path& pasta, const std::string& argumento, const std::string& pergunta,
               const std::string& erro = "_erro.txt", int ignorar = 0) {
    return iniciar_comando(pasta, {VORNACE_EXE, argumento}, pergunta, erro, ignorar);
  }

  // As iniciar, for a command that runs the program (`flock PASTA vornace p.par`: its words, the
  // program named in full). In a process group of its own when `grupo`: the signals of interromper
  // then go to the whole group, as Ctrl-C at a terminal sends them.
  bool iniciar_comando(const fs::path& pasta, const std::vector<std::string>& comando, const std::string& pergunta,
                       const std::string& erro = "_erro.txt", int ignorar = 0, bool grupo = false) {
    int entrada[2], saida[2];
    // The test's ends are not inherited by the runs it starts later.
    if (::pipe2(entrada, O_CLOEXEC) != 0 || ::pipe2(saida, O_CLOEXEC) != 0) return false;
    std::vector<char*> argumentos;
    for (const std::string& palavra : comando) argumentos.push_back(const_cast<char*>(palavra.c_str()));
    argumentos.push_back(nullptr);
    const pid_t filho = ::fork();
    if (filho == 0) {
      if (grupo) ::setpgid(0, 0);
      ::dup2(entrada[0], 0);
      ::dup2(saida[1], 1);
      const int descritor = ::open((pasta / erro).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      ::dup2(descritor, 2);
      if (ignorar != 0) ::signal(ignorar, SIG_IGN);
      // A run that dies of SIGQUIT leaves no core file behind.
      const rlimit sem_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &sem_core);
      if (::chdir(pasta.c_str()) != 0) ::_exit(126);
      ::execvp(argumentos[0], argumentos.data());
      ::_exit(127);
    }
    if (grupo) ::setpgid(filho, filho);
    grupo_ = grupo;
    ::close(entrada[0]);
    ::close(saida[1]);
    pid_ = filho;
    entrada_ = entrada[1];
    saida_ = saida[0];
    while (console.find(pergunta) == std::string::npos && ler_console(60000)) {
    }
    return console.find(pergunta) != std::string::npos;
  }

  // Gives the answers, closes the input and waits for the end of the run: its exit status.
  int responder(const std::string& respostas) {
    if (::write(entrada_, respostas.data(), respostas.size()) != static_cast<ssize_t>(respostas.size())) return -1;
    return terminar();
  }

  // Sends the signals in order and waits for the end of the run: its exit status (128 + the signal
  // number that ended it, as the shell reports a run killed by one).
  int interromper(const std::vector<int>& sinais) {
    for (int sinal : sinais) ::kill(grupo_ ? -pid_ : pid_, sinal);
    return terminar();
  }

  std::string console;  // what the run printed on the console so far

 private:
  // Appends what the console gives within the time (milliseconds); false at its end or the time out.
  bool ler_console(int tempo) {
    char bloco[4096];
    pollfd pronto{saida_, POLLIN, 0};
    if (::poll(&pronto, 1, tempo) <= 0) return false;
    const ssize_t lidos = ::read(saida_, bloco, sizeof bloco);
    if (lidos <= 0) return false;
    console.append(bloco, static_cast<std::size_t>(lidos));
    return true;
  }
  int terminar() {
    ::close(entrada_);
    while (ler_console(60000)) {
    }
    ::close(saida_);
    int w = 0;
    ::waitpid(pid_, &w, 0);
    pid_ = -1;
    return WIFEXITED(w) ? WEXITSTATUS(w) : 128 + (WIFSIGNALED(w) ? WTERMSIG(w) : 0);
  }
  pid_t pid_ = -1;
  bool grupo_ = false;
  int entrada_ = -1;
  int saida_ = -1;
};

// The text of a parameter file: its records, one a line, with the records of `trocas` (by their
// 1-based number) replaced.
inline std::string registros(std::vector<std::string> r, const std::map<int, std::string>& trocas) {
  for (const auto& [k, v] : trocas) r[static_cast<std::size_t>(k - 1)] = v;
  std::string t;
  for (const auto& v : r) t += v + "\n";
  return t;
}

// The folder of the end-to-end fixtures.
inline const fs::path FIXTURES = fs::path(VORNACE_FIXTURES) / "e2e" / "fixtures";

// A parameter file of 24 records for the clone trial of fixtures/ensaio (code 6 with REML, 12 markers,
// two traits of which the first is analysed, h2 = 0.4), with the records of `trocas` replaced.
inline std::string parametros_ensaio(const std::map<int, std::string>& trocas) {
  return registros({"ensaio.txt", "6",   "N",   "R",       "12",  "0",           "1.0", "2",
                    "1",          "0.4", "0.0", "0.0",     "0.0", "0.0",         "0.0", "0.0",
                    "0.4",        "0.0", "P1.0E-5", "2.0", "genotipos.txt", "N",   "0.500", "nada.txt"},
                   trocas);
}

// The trial's parameter file without REML and with h2 = 0.3 (records 4, 10 and 17), with the records
// of `trocas` replaced (these three too, when `trocas` names them).
inline std::string parametros_ensaio_sem_reml(std::map<int, std::string> trocas) {
  trocas.insert({{4, "N"}, {10, "0.3"}, {17, "0.3"}});  // insert keeps the records `trocas` gives
  return parametros_ensaio(trocas);
}

// Writes the trial's parameter file with the records of `trocas` replaced as p.par in folder p and
// runs it there.
inline Execucao rodar_ensaio(const fs::path& p, const std::map<int, std::string>& trocas) {
  gravar(p / "p.par", parametros_ensaio(trocas));
  return executar(p, "p.par");
}

// A run in folder p stopped by a value of its parameter file p.par before the data were read: status
// 2, one line naming p.par followed by `mensagem` on the error stream and alone in the error file of
// the data file `dados`, and no result file. `k` numbers the case in the failure messages.
inline void conferir_parada_parametros(const Execucao& e, const fs::path& p, const std::string& dados,
                                       const std::string& mensagem, int k) {
  EXPECT_EQ(e.status, 2) << k << e.erro;
  const std::string linha = "Erro no arquivo \"p.par\", " + mensagem;
  EXPECT_EQ(e.erro, linha + "\n") << k;
  EXPECT_EQ(linhas_de(ler(p / (dados + ".Err"))), std::vector<std::string>{linha}) << k;
  for (const auto& entrada : fs::directory_iterator(p)) {
    EXPECT_NE(entrada.path().extension(), ".Res") << k << " " << entrada.path();
  }
}

// Lines of a text that hold more than blanks.
inline std::size_t linhas_com_texto(const std::string& texto) {
  std::size_t n = 0;
  for (const auto& l : linhas_de(texto)) n += l.find_first_not_of(' ') != std::string::npos ? 1 : 0;
  return n;
}

// The line of a run interrupted by the signal `nome` (number `sinal`), on the error stream and at the
// end of the error file.
inline std::string mensagem_interrupcao(const std::string& nome, int sinal) {
  return "Execu\xE7\xE3o interrompida pelo sinal " + nome + " (" + std::to_string(sinal) +
         "): os arquivos provis\xF3rios desta execu\xE7\xE3o foram apagados e os arquivos de sa\xED" "da anteriores "
         "ficaram como estavam.\n";
}

// A test whose files live in a folder of its own under the temporary folder, named after the
// process and the test, created empty before the test; it goes when the test passed and stays, for a
// look at what the test saw, when it failed (teste_comum::nova_pasta).
class TesteEmPasta : public ::testing::Test {
 protected:
  explicit TesteEmPasta(std::string prefixo) : prefixo_(std::move(prefixo)) {}
  void SetUp() override {
    pasta_ = teste_comum::nova_pasta(prefixo_, ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // A fresh subfolder `nome` of the test's folder holding a copy of the clone trial fixtures/ensaio.
  fs::path ensaio(const std::string& nome) {
    const fs::path p = pasta_ / nome;
    fs::remove_all(p);
    fs::copy(FIXTURES / "ensaio", p, fs::copy_options::recursive);
    return p;
  }
  // The trial in folder `nome` with the family files of both traits (code-6 runs) and a code-11
  // parameter file p.par, whose run waits at its questions.
  fs::path ensaio_codigo11(const std::string& nome) {
    const fs::path p = ensaio(nome);
    for (const char* variavel : {"1", "2"}) {
      gravar(p / "p.par", parametros_ensaio({{9, variavel}}));
      EXPECT_EQ(executar(p, "p.par").status, 0) << variavel;
    }
    gravar(p / "p.par", parametros_ensaio({{2, "11"}, {3, "A"}}));
    return p;
  }
  fs::path pasta_;

 private:
  std::string prefixo_;
};

}  // namespace apoio
