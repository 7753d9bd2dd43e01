// The outputs of a run and its error file take their places as one set: after runs at once, after a
// signal between the renames, after a rename that fails and while the run waits for the lock of its
// folder, the reports left are all of one run or all of the earlier one, and every line the run writes
// about them is true. A FIFO named like an output is
// written through only when it is still one once opened. Events are put at a chosen rename or open by a
// preloaded library (intervencao); where the preload cannot act (a static build), the tests that need
// it say so and skip.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::com_intervencao;
using apoio::Execucao;
using apoio::gravar;
using apoio::ler;
using apoio::SEM_INTERVENCAO;

const std::vector<std::string> RELATORIOS = {"ensaio_V000001.Res", "ensaio_V000001.Efe", "ensaio_V000001.Dev",
                                             "ensaio_V000001.Fam"};
const std::string ERROS = "ensaio.txt.Err";

// The parameter file of the trial's code-6 run without REML with h2 = `h2` (records 10 and 17), so that
// each h2 gives reports of its own.
std::string parametros(const std::string& h2) { return apoio::parametros_ensaio_sem_reml({{10, h2}, {17, h2}}); }

// A report without its date and time lines, which differ between runs of the same analysis.
std::string sem_data(const std::string& texto) {
  std::string r;
  for (const std::string& l : apoio::linhas_de(texto)) {
    if (l.rfind("Data : ", 0) != 0 && l.rfind("Hora : ", 0) != 0) r += l + "\n";
  }
  return r;
}

// The console line of a run that waits for the lock of the folder `pasta` (its absolute name).
std::string linha_de_espera(const fs::path& pasta) {
  return " Aguardando a trava da pasta \"" + fs::canonical(pasta).string() +
         "\", mantida por outro processo (outra execu\xE7\xE3o pondo os seus arquivos no lugar, ou um flock da pasta "
         "em volta desta execu\xE7\xE3o); Ctrl-C interrompe a espera.";
}
const std::string ESPERA = "Aguardando a trava da pasta";

// Another process holding the lock of a folder, as a run that puts its files in place holds it: a
// child that takes it, says so on a pipe and waits until soltar() kills it.
class TravaDeOutroProcesso {
 public:
  explicit TravaDeOutroProcesso(const fs::path& pasta) {
    int aviso[2];
    if (::pipe2(aviso, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int d = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY);
      if (d < 0 || ::flock(d, LOCK_EX) != 0) ::_exit(1);
      if (::write(aviso[1], "t", 1) != 1) ::_exit(1);
      while (true) ::pause();
    }
    ::close(aviso[1]);
    char c = 0;
    travada_ = pid_ > 0 && ::read(aviso[0], &c, 1) == 1;
    ::close(aviso[0]);
  }
  ~TravaDeOutroProcesso() { soltar(); }
  TravaDeOutroProcesso(const TravaDeOutroProcesso&) = delete;
  TravaDeOutroProcesso& operator=(const TravaDeOutroProcesso&) = delete;
  bool travada() const { return travada_; }
  void soltar() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool travada_ = false;
};

class ConjuntoDeSaidas : public apoio::TesteEmPasta {
 protected:
  ConjuntoDeSaidas() : TesteEmPasta("vornace_conjunto_") {}

  // True when the preload acts on runs of the program.
  bool intervencao_age() { return apoio::intervencao_age(pasta_); }

  // The reports of the run with h2 = `h2` alone, without date and time, and its error file.
  std::map<std::string, std::string> referencia(const std::string& h2) {
    const fs::path p = ensaio("referencia_" + h2);
    gravar(p / "p.par", parametros(h2));
    const Execucao e = apoio::executar(p, "p.par");
    EXPECT_EQ(e.status, 0) << e.erro;
    std::map<std::string, std::string> r;
    for (const auto& n : RELATORIOS) r[n] = sem_data(ler(p / n));
    r[ERROS] = ler(p / ERROS);
    return r;
  }

  // A fresh copy of the trial in folder `nome` with the outputs of the run with h2 = 0.3 in place and
  // the parameter file of the run with h2 = 0.6, for the test to run.
  fs::path com_saidas_anteriores(const std::string& nome) {
    const fs::path p = ensaio(nome);
    gravar(p / "p.par", parametros("0.3"));
    EXPECT_EQ(apoio::executar(p, "p.par").status, 0);
    gravar(p / "p.par", parametros("0.6"));
    return p;
  }

  static bool ha_provisorio(const fs::path& p) {
    for (const auto& arquivo : fs::directory_iterator(p)) {
      if (arquivo.path().string().find(".provisorio") != std::string::npos) return true;
    }
    return false;
  }
};

// Eight runs of one data file and trait at once, each with its own h2, round after round, their renames
// slowed so that they overlap: every round leaves the four reports of one run.
TEST_F(ConjuntoDeSaidas, ExecucoesAoMesmoTempoDeixamOsRelatoriosDeUmaSo) {
  const std::vector<std::string> H2 = {"0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"};
  std::vector<std::map<std::string, std::string>> referencias;
  for (const auto& h2 : H2) referencias.push_back(referencia(h2));
  for (const auto& n : RELATORIOS) ASSERT_NE(referencias[0][n], referencias[7][n]) << n;

  const bool lentas = intervencao_age();
  const std::string ambiente = lentas ? com_intervencao("VORNACE_RENOMEAR_PAUSA=20000") : "";
  const fs::path p = ensaio("juntas");
  std::string comando = "cd '" + p.string() + "' && (";
  for (std::size_t i = 0; i < H2.size(); ++i) {
    const std::string k = std::to_string(i);
    gravar(p / ("p" + k + ".par"), parametros(H2[i]));
    comando += "(" + ambiente + " '" + VORNACE_EXE + "' p" + k + ".par > saida" + k + ".txt 2>&1; echo $? > status" + k +
               ".txt) & ";
  }
  comando += "wait)";
  const int rodadas = lentas ? 6 : 20;
  for (int rodada = 0; rodada < rodadas; ++rodada) {
    SCOPED_TRACE("rodada " + std::to_string(rodada));
    ASSERT_EQ(std::system(comando.c_str()), 0);
    for (std::size_t i = 0; i < H2.size(); ++i) {
      ASSERT_EQ(ler(p / ("status" + std::to_string(i) + ".txt")), "0\n") << ler(p / ("saida" + std::to_string(i) + ".txt"));
    }
    // The run whose .Res is left: the other three reports are its own too.
    int dona = -1;
    for (std::size_t i = 0; i < H2.size(); ++i) {
      if (sem_data(ler(p / RELATORIOS[0])) == referencias[i][RELATORIOS[0]]) dona = static_cast<int>(i);
    }
    ASSERT_GE(dona, 0);
    for (const auto& n : RELATORIOS) {
      EXPECT_EQ(sem_data(ler(p / n)), referencias[static_cast<std::size_t>(dona)][n]) << n << " ao lado do .Res de h2 = " << H2[static_cast<std::size_t>(dona)];
    }
    EXPECT_FALSE(ha_provisorio(p));
  }
}

// A signal that comes while the set is being renamed (after the first report, after the last, after
// the error file) is acted on once the whole set is in place: the run's files are all new, and the line
// on the error stream says so; the process still dies of the signal.
TEST_F(ConjuntoDeSaidas, SinalEntreAsRenomeacoesAgeDepoisDoConjunto) {
  if (!intervencao_age()) GTEST_SKIP() << SEM_INTERVENCAO;
  const auto anterior = referencia("0.3");
  const auto nova = referencia("0.6");
  struct Caso {
    const char* depois_de;
    int sinal;
    const char* nome;
  };
  const std::vector<Caso> casos = {{"ensaio_V000001.Res", SIGTERM, "SIGTERM"},
                                   {"ensaio_V000001.Fam", SIGINT, "SIGINT"},
                                   {"ensaio.txt.Err", SIGHUP, "SIGHUP"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + " depois de " + c.depois_de);
    const fs::path p = com_saidas_anteriores("sinal");
    const Execucao e = apoio::executar_programa(
        VORNACE_EXE, p, "p.par", "",
        com_intervencao("VORNACE_RENOMEAR_SINAL='" + std::string(c.depois_de) + ":" + std::to_string(c.sinal) + "'"));
    EXPECT_EQ(e.status, 128 + c.sinal);
    EXPECT_EQ(e.erro, "Execu\xE7\xE3o interrompida pelo sinal " + std::string(c.nome) + " (" + std::to_string(c.sinal) +
                          ") depois de terminar: os arquivos desta execu\xE7\xE3o j\xE1 estavam no lugar.\n");
    for (const auto& n : RELATORIOS) EXPECT_EQ(sem_data(ler(p / n)), nova.at(n)) << n;
    EXPECT_EQ(ler(p / ERROS), nova.at(ERROS));
    EXPECT_FALSE(ha_provisorio(p));
    ASSERT_NE(anterior.at(RELATORIOS[1]), nova.at(RELATORIOS[1]));
  }
}

// A rename that fails part-way (a folder with the sticky bit where the .Dev belongs to another user):
// the run stops with status 2 and names, on the error stream and in its error file, the outputs that
// took their place and those that stayed as they were; the files are as it says. A signal that comes
// while the rest of the set is renamed acts after it, and says that it changed no file.
TEST_F(ConjuntoDeSaidas, RenomeacaoQueFalhaNomeiaOsNovosEOsAnteriores) {
  if (!intervencao_age()) GTEST_SKIP() << SEM_INTERVENCAO;
  const auto anterior = referencia("0.3");
  const auto nova = referencia("0.6");
  const std::string linha =
      "Erro no arquivo \"ensaio_V000001.Dev\": n\xE3o foi poss\xEDvel p\xF4r o arquivo no lugar (Operation not "
      "permitted): ficaram no lugar os arquivos desta execu\xE7\xE3o \"ensaio_V000001.Res\", \"ensaio_V000001.Efe\", "
      "\"ensaio.txt.Err\" e ficaram como estavam \"ensaio_V000001.Dev\", \"ensaio_V000001.Fam\"\n";
  for (const bool sinal : {false, true}) {
    SCOPED_TRACE(sinal ? "com SIGTERM depois do arquivo de erros" : "sem sinal");
    const fs::path p = com_saidas_anteriores("falha");
    const Execucao e = apoio::executar_programa(
        VORNACE_EXE, p, "p.par", "",
        com_intervencao("VORNACE_RENOMEAR_FALHA=ensaio_V000001.Dev" +
                        std::string(sinal ? " VORNACE_RENOMEAR_SINAL='ensaio.txt.Err:15'" : "")));
    EXPECT_EQ(e.status, sinal ? 128 + SIGTERM : 2);
    EXPECT_EQ(e.erro, linha + (sinal ? "Execu\xE7\xE3o interrompida pelo sinal SIGTERM (15) depois de terminar com erro: "
                                       "o sinal n\xE3o mudou nenhum arquivo.\n"
                                     : ""));
    EXPECT_EQ(ler(p / ERROS), linha);
    EXPECT_EQ(sem_data(ler(p / RELATORIOS[0])), nova.at(RELATORIOS[0]));
    EXPECT_EQ(sem_data(ler(p / RELATORIOS[1])), nova.at(RELATORIOS[1]));
    EXPECT_EQ(sem_data(ler(p / RELATORIOS[2])), anterior.at(RELATORIOS[2]));
    EXPECT_EQ(sem_data(ler(p / RELATORIOS[3])), anterior.at(RELATORIOS[3]));
    EXPECT_FALSE(ha_provisorio(p));
  }
}

// A FIFO named like an output, replaced by a regular file (another run's complete report) between the
// check of the name and its open: that file is neither truncated nor written into; the run's report
// takes the name's place as a regular file.
TEST_F(ConjuntoDeSaidas, ArquivoPostoNoLugarDeUmFifoNaoETruncado) {
  if (!intervencao_age()) GTEST_SKIP() << SEM_INTERVENCAO;
  const auto nova = referencia("0.6");
  const fs::path p = ensaio("fifo");
  gravar(p / "p.par", parametros("0.6"));
  ASSERT_EQ(::mkfifo((p / RELATORIOS[1]).c_str(), 0644), 0);
  const std::string outro = "relat\xF3rio completo de outra execu\xE7\xE3o\n";
  gravar(p / "outro.txt", outro);
  const Execucao e = apoio::executar_programa(VORNACE_EXE, p, "p.par", "",
                                              com_intervencao("VORNACE_ABRIR_TROCA='" + RELATORIOS[1] + ":outro.txt'"));
  EXPECT_EQ(e.status, 0) << e.erro;
  EXPECT_EQ(ler(p / "outro.txt"), outro);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p / RELATORIOS[1])));
  EXPECT_EQ(sem_data(ler(p / RELATORIOS[1])), nova.at(RELATORIOS[1]));
  EXPECT_FALSE(ha_provisorio(p));
}

// A full device under the error file (older reports and an older error file holding a warning in
// place): the run that cannot write its warning stops with its message on the error stream alone, and
// its empty or partial error file does not take the place of the older one, which still belongs with
// the older reports.
TEST_F(ConjuntoDeSaidas, ArquivoDeErrosQueFalhaNaoSubstituiOAnterior) {
  const fs::path p = ensaio("erros");
  const std::string indisponivel = apoio::disco_cheio_indisponivel(p);
  if (!indisponivel.empty()) GTEST_SKIP() << indisponivel;
  // Record 14 without a decimal point: a warning in the error file.
  gravar(p / "p.par", apoio::parametros_ensaio_sem_reml({{14, "5"}}));
  ASSERT_EQ(apoio::executar(p, "p.par").status, 0);
  const std::string erros_anteriores = ler(p / ERROS);
  ASSERT_NE(erros_anteriores, "");
  std::map<std::string, std::string> anteriores;
  for (const auto& n : RELATORIOS) anteriores[n] = ler(p / n);

  gravar(p / "p.par", apoio::parametros_ensaio_sem_reml({{14, "5"}, {10, "0.6"}, {17, "0.6"}}));
  const Execucao e = apoio::executar_com_disco_cheio(p, "p.par", ERROS);
  EXPECT_EQ(e.status, 2);
  EXPECT_EQ(e.erro, "Erro no arquivo \"ensaio.txt.Err\": falha na grava\xE7\xE3o (No space left on device)\n");
  EXPECT_EQ(ler(p / ERROS), erros_anteriores);
  for (const auto& n : RELATORIOS) EXPECT_EQ(ler(p / n), anteriores[n]) << n;
  EXPECT_FALSE(ha_provisorio(p));
}

}  // namespace

namespace {

// Another process holds the lock of the outputs' folder when the run comes to put its files in place:
// after a second the run says on the console which folder it waits for. A SIGINT or a SIGTERM then
// ends it at once as anywhere else: the outputs of the earlier run stay, no provisional file is left,
// the error stream and the end of the error file say that it was interrupted, and it dies of the
// signal. Once the lock is freed without a signal, the run puts its files in place and ends normally.
// The test waits for the console line, not for a time.
TEST_F(ConjuntoDeSaidas, EsperaPelaTravaDeOutroProcessoPodeSerInterrompida) {
  const auto anterior = referencia("0.3");
  const auto nova = referencia("0.6");
  struct Caso {
    int sinal;  // 0: the lock is freed
    const char* nome;
  };
  for (const Caso& c : {Caso{SIGINT, "SIGINT"}, Caso{SIGTERM, "SIGTERM"}, Caso{0, "sem sinal"}}) {
    SCOPED_TRACE(c.nome);
    const fs::path p = com_saidas_anteriores("trava");
    TravaDeOutroProcesso trava(p);
    ASSERT_TRUE(trava.travada());
    apoio::ExecucaoRetida execucao;
    ASSERT_TRUE(execucao.iniciar(p, "p.par", ESPERA)) << execucao.console << ler(p / "_erro.txt");
    if (c.sinal != 0) {
      EXPECT_EQ(execucao.interromper({c.sinal}), 128 + c.sinal);
      EXPECT_EQ(ler(p / "_erro.txt"), apoio::mensagem_interrupcao(c.nome, c.sinal));
      EXPECT_TRUE(ler(p / ERROS).ends_with(apoio::mensagem_interrupcao(c.nome, c.sinal))) << ler(p / ERROS);
      for (const auto& n : RELATORIOS) EXPECT_EQ(sem_data(ler(p / n)), anterior.at(n)) << n;
    } else {
      trava.soltar();
      EXPECT_EQ(execucao.responder(""), 0);
      EXPECT_EQ(ler(p / "_erro.txt"), "");
      EXPECT_EQ(ler(p / ERROS), nova.at(ERROS));
      for (const auto& n : RELATORIOS) EXPECT_EQ(sem_data(ler(p / n)), nova.at(n)) << n;
    }
    // The line of the wait, once, as the last line before the end of the run.
    const std::vector<std::string> console = apoio::linhas_de(execucao.console);
    EXPECT_EQ(std::count(console.begin(), console.end(), linha_de_espera(p)), 1) << execucao.console;
    EXPECT_EQ(console.back(), linha_de_espera(p));
    EXPECT_FALSE(ha_provisorio(p));
  }
}

// A run started under `flock PASTA vornace p.par` waits for a lock that its own parent holds until the
// run ends: it says so on the console, and Ctrl-C (SIGINT to the process group, as a terminal sends it)
// or a SIGTERM to the group ends it as any interrupted run.
TEST_F(ConjuntoDeSaidas, EsperaPelaTravaDoProcessoPaiPodeSerInterrompida) {
  if (std::system("command -v flock > /dev/null 2>&1") != 0) GTEST_SKIP() << "no flock command (util-linux)";
  const auto anterior = referencia("0.3");
  struct Caso {
    int sinal;
    const char* nome;
  };
  for (const Caso& c : {Caso{SIGINT, "SIGINT"}, Caso{SIGTERM, "SIGTERM"}}) {
    SCOPED_TRACE(c.nome);
    const fs::path p = com_saidas_anteriores("flock");
    apoio::ExecucaoRetida execucao;
    ASSERT_TRUE(execucao.iniciar_comando(p, {"flock", p.string(), VORNACE_EXE, "p.par"}, ESPERA, "_erro.txt", 0, true))
        << execucao.console << ler(p / "_erro.txt");
    // The command dies of the signal too, or says that its run did.
    EXPECT_EQ(execucao.interromper({c.sinal}), 128 + c.sinal);
    EXPECT_EQ(ler(p / "_erro.txt"), apoio::mensagem_interrupcao(c.nome, c.sinal));
    EXPECT_TRUE(ler(p / ERROS).ends_with(apoio::mensagem_interrupcao(c.nome, c.sinal))) << ler(p / ERROS);
    for (const auto& n : RELATORIOS) EXPECT_EQ(sem_data(ler(p / n)), anterior.at(n)) << n;
    EXPECT_EQ(apoio::linhas_de(execucao.console).back(), linha_de_espera(p));
    EXPECT_FALSE(ha_provisorio(p));
  }
}

// A lock that cannot be taken (a folder that can be written but not read cannot be opened to be
// locked; a file system without locks) does not stop the run: a warning on the console and in the
// error file names the folder and the reason, and the set takes its place.
TEST_F(ConjuntoDeSaidas, TravaQueFalhaEAvisada) {
  if (!intervencao_age()) GTEST_SKIP() << SEM_INTERVENCAO;
  const auto nova = referencia("0.6");
  struct Caso {
    const char* ambiente;
    const char* razao;
  };
  const std::vector<Caso> casos = {{"VORNACE_PASTA_SEM_LEITURA=1", "Permission denied"},
                                   {"VORNACE_TRAVA_FALHA=37", "No locks available"}};  // ENOLCK
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ambiente);
    const fs::path p = com_saidas_anteriores("falha_trava");
    const Execucao e = apoio::executar_programa(VORNACE_EXE, p, "p.par", "", com_intervencao(c.ambiente));
    EXPECT_EQ(e.status, 0) << e.erro;
    const std::string aviso = " Aviso: a pasta \"" + fs::canonical(p).string() + "\" n\xE3o p\xF4" "de ser travada (" +
                              c.razao +
                              "): os arquivos desta execu\xE7\xE3o s\xE3o postos no lugar sem esperar pelas outras "
                              "execu\xE7\xF5" "es que gravam nessa pasta.";
    const std::vector<std::string> console = apoio::linhas_de(e.saida);
    ASSERT_GE(console.size(), 2u);
    EXPECT_EQ(console[console.size() - 2], aviso);
    EXPECT_EQ(console.back(), " A execu\xE7\xE3o terminou com 1 aviso no arquivo de erros \"ensaio.txt.Err\".");
    EXPECT_EQ(ler(p / ERROS), nova.at(ERROS) + aviso + "\n");
    for (const auto& n : RELATORIOS) EXPECT_EQ(sem_data(ler(p / n)), nova.at(n)) << n;
    EXPECT_FALSE(ha_provisorio(p));
  }
}

// A link named like an output, to a folder, is replaced by the run's file, not followed, for the
// reports and for the error file alike: the run ends normally, the names hold its files, and the
// folders the links pointed to are as they were. A run that stops on its parameter file (record 10
// out of its range) puts its error file in place of such a link too, with the stop's message.
TEST_F(ConjuntoDeSaidas, LigacaoParaPastaComONomeDeUmaSaidaESubstituida) {
  // Links in folder p named like the outputs `nomes`, each to a folder holding one file.
  const auto ligar = [](const fs::path& p, const std::vector<std::string>& nomes) {
    for (const std::string& nome : nomes) {
      fs::create_directory(p / ("pasta" + nome));
      gravar(p / ("pasta" + nome) / "dentro.txt", "intocado\n");
      fs::create_directory_symlink("pasta" + nome, p / nome);
    }
  };
  // Each name is a file of its own, and the folder its link pointed to is as it was.
  const auto conferir = [](const fs::path& p, const std::vector<std::string>& nomes) {
    for (const std::string& nome : nomes) {
      SCOPED_TRACE(nome);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p / nome)));
      std::vector<std::string> dentro;
      for (const auto& a : fs::directory_iterator(p / ("pasta" + nome))) dentro.push_back(a.path().filename().string());
      EXPECT_EQ(dentro, std::vector<std::string>{"dentro.txt"});
      EXPECT_EQ(ler(p / ("pasta" + nome) / "dentro.txt"), "intocado\n");
    }
  };

  const auto nova = referencia("0.6");
  const fs::path p = ensaio("ligacoes");
  gravar(p / "p.par", parametros("0.6"));
  ligar(p, {RELATORIOS[1], ERROS});
  const Execucao e = apoio::executar(p, "p.par");
  EXPECT_EQ(e.status, 0) << e.erro;
  EXPECT_EQ(e.erro, "");
  conferir(p, {RELATORIOS[1], ERROS});
  for (const auto& n : RELATORIOS) EXPECT_EQ(sem_data(ler(p / n)), nova.at(n)) << n;
  EXPECT_EQ(ler(p / ERROS), nova.at(ERROS));
  EXPECT_FALSE(ha_provisorio(p));

  const fs::path q = ensaio("ligacao_parada");
  gravar(q / "p.par", apoio::parametros_ensaio_sem_reml({{10, "1.5"}}));
  ligar(q, {ERROS});
  const Execucao parada = apoio::executar(q, "p.par");
  EXPECT_EQ(parada.status, 2);
  EXPECT_EQ(parada.erro,
            "Erro no arquivo \"p.par\", linha 10, campo 1: registro 10 (H2A) igual a 1.5: uma propor\xE7\xE3o deve "
            "estar entre 0 e 1\n");
  conferir(q, {ERROS});
  EXPECT_EQ(ler(q / ERROS), parada.erro);
  EXPECT_FALSE(ha_provisorio(q));
}

}  // namespace
