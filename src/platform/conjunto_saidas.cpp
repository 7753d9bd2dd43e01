// The outputs of a run as one set: its provisional files, their commit and the interruption handler.
#include "platform/conjunto_saidas.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/arquivos.h"
#include "platform/console.h"
#include "platform/parada.h"

namespace plataforma {

namespace {

// Provisional names tried for one file before the run gives up.
constexpr int MAXTENTATIVAS = 100;
// Room for the run's provisional files (a run writes a handful) and for their names.
constexpr int MAXMEMBROS = 64;
constexpr std::size_t TAMANHOCAMINHO = 4096;

// A provisional file of the run. The handler reads only the two names and the two flags: the names are
// complete before `ocupado` says the member exists, and `ocupado` goes down before they may change.
struct Membro {
  char provisorio[TAMANHOCAMINHO];
  char nome[TAMANHOCAMINHO];
  volatile std::sig_atomic_t ocupado;
  volatile std::sig_atomic_t erros;
  bool segurado;
  Saida* dono;
  std::uint64_t ordem;  // creation order: the set is renamed in it
};
Membro membros[MAXMEMBROS];
std::uint64_t criados = 0;
bool segurando = false;

// What an interruption finds: the run still writing its files, its files in place after a normal end,
// or a run that ended on an error (its error file in place, the rest as its message says).
enum Fase : int { EM_CURSO = 0, NO_LUGAR = 1, ENCERRADA_COM_ERRO = 2 };
volatile std::sig_atomic_t fase = EM_CURSO;

// The signals that end a run, and the lines of their handler, built when it is installed.
constexpr int NSINAIS = 5;
constexpr int SINAIS[NSINAIS] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr const char* NOMES_SINAIS[NSINAIS] = {"SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGPIPE"};
struct Linha {
  char texto[256];
  std::size_t tamanho;
};
Linha linhas_interrupcao[NSINAIS];
Linha linhas_depois_do_fim[NSINAIS];
Linha linhas_depois_do_erro[NSINAIS];

// The k-th provisional name tried for `nome` (from 0).
std::string nome_provisorio(const std::string& nome, int k) {
  if (k == 0) return nome + ".provisorio";
  std::string n = nome + "." + std::to_string(::getpid());
  if (k > 1) n += "-" + std::to_string(k - 1);
  return n + ".provisorio";
}

// Every provisional name is taken: the message names them and the cure.
[[noreturn]] void falha_nomes_esgotados(const std::string& nome) {
  falha_arquivo(nome, 0, 0,
                "n\xE3o foi poss\xEDvel criar o arquivo: j\xE1 existem os seus " + std::to_string(MAXTENTATIVAS) +
                    " nomes provis\xF3rios (\"" + nome_provisorio(nome, 0) + "\", \"" + nome_provisorio(nome, 1) +
                    "\" e de \"" + nome_provisorio(nome, 2) + "\" a \"" + nome_provisorio(nome, MAXTENTATIVAS - 1) +
                    "\"), deixados por execu\xE7\xF5" "es interrompidas ou ainda em curso: apague os que nenhuma "
                    "execu\xE7\xE3o estiver gravando");
}

void guardar(char (&lugar)[TAMANHOCAMINHO], const std::string& texto) {
  std::memcpy(lugar, texto.c_str(), texto.size() + 1);
}

// Forgets a member (its file was renamed or removed); the caller holds the signals.
void esquecer(Membro& m) {
  m.ocupado = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  m.dono = nullptr;
  m.segurado = false;
}

// The folder of an output name ("." for a name without one).
std::string pasta_de(const std::string& nome) {
  const std::filesystem::path pasta = std::filesystem::path(nome).parent_path();
  return pasta.empty() ? std::string(".") : pasta.string();
}

// The folder as the console line names it: its absolute name.
std::string nome_absoluto(const std::string& pasta) {
  std::error_code erro;
  std::filesystem::path caminho = std::filesystem::absolute(pasta, erro);
  if (erro) return pasta;
  caminho = caminho.lexically_normal();
  if (!caminho.has_filename() && caminho.has_relative_path()) caminho = caminho.parent_path();
  return caminho.string();
}

// A lock of a folder that could not be taken: the set still takes its place, each rename in one step,
// but without waiting for other runs that write there. A warning says so (the error file holds it when
// it is still open).
void avisar_sem_trava(const std::string& pasta, int codigo) {
  avisar("Aviso: a pasta \"" + nome_absoluto(pasta) + "\" n\xE3o p\xF4" "de ser travada (" + razao_do_sistema(codigo) +
         "): os arquivos desta execu\xE7\xE3o s\xE3o postos no lugar sem esperar pelas outras execu\xE7\xF5" "es que "
         "gravam nessa pasta.");
}

// Tries the lock of the folder without waiting: 0 when taken, EWOULDBLOCK when another holds it, or
// the system's error of a lock that failed.
int tentar_trava(int descritor) {
  while (::flock(descritor, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Takes the lock of a folder, waiting as long as another process holds it. The interruption signals
// are not held here: a run that waits is stopped by them as anywhere else. When the lock is not free
// within a second, a console line says which folder the run waits for (a process that holds the lock
// and waits for this run, such as `flock PASTA vornace p.par`, would otherwise leave it silent for
// good). Returns 0 with the lock, or the system's error of a lock that failed.
int travar(int descritor, const std::string& pasta) {
  constexpr int TENTATIVAS = 100;
  constexpr long INTERVALO = 10000000;  // nanoseconds between tries: a second in all
  int codigo = tentar_trava(descritor);
  for (int t = 0; t < TENTATIVAS && codigo == EWOULDBLOCK; ++t) {
    const timespec intervalo{0, INTERVALO};
    ::nanosleep(&intervalo, nullptr);
    codigo = tentar_trava(descritor);
  }
  if (codigo != EWOULDBLOCK) return codigo;
  escrever_console("Aguardando a trava da pasta \"" + nome_absoluto(pasta) +
                   "\", mantida por outro processo (outra execu\xE7\xE3o pondo os seus arquivos no lugar, ou um flock "
                   "da pasta em volta desta execu\xE7\xE3o); Ctrl-C interrompe a espera.");
  while (::flock(descritor, LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// The folders of a set of outputs, each locked once, in one order for every run (device, inode), so
// that runs writing sets in several folders never wait on each other in a circle. The lock is an
// advisory lock of the folder itself: the system releases it when the process ends however it ends, and
// it leaves no file behind. It is taken before the interruption signals are held, so that the wait can
// be interrupted. A folder that cannot be opened for reading (one that can be written but not read) or
// whose lock fails is not locked: a warning says so, and its renames are still one step with respect
// to the signals. The folders are flushed to the disk before they are let go (soltar, or the
// destructor), so that the new names survive a power loss.
class TravaDePastas {
 public:
  explicit TravaDePastas(const std::vector<std::string>& nomes) {
    struct Pasta {
      dev_t dispositivo;
      ino_t inode;
      int descritor;
      std::string nome;
    };
    std::vector<std::string> nomes_das_pastas;
    for (const std::string& nome : nomes) {
      const std::string pasta = pasta_de(nome);
      if (std::find(nomes_das_pastas.begin(), nomes_das_pastas.end(), pasta) == nomes_das_pastas.end()) {
        nomes_das_pastas.push_back(pasta);
      }
    }
    std::vector<Pasta> pastas;
    for (const std::string& pasta : nomes_das_pastas) {
      int d;
      do {
        d = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      } while (d < 0 && errno == EINTR);
      if (d < 0) {
        avisar_sem_trava(pasta, errno);
        continue;
      }
      struct stat e {};
      if (::fstat(d, &e) != 0 || std::any_of(pastas.begin(), pastas.end(), [&e](const Pasta& p) {
            return p.dispositivo == e.st_dev && p.inode == e.st_ino;
          })) {
        ::close(d);
        continue;
      }
      pastas.push_back({e.st_dev, e.st_ino, d, pasta});
    }
    std::sort(pastas.begin(), pastas.end(), [](const Pasta& a, const Pasta& b) {
      return std::pair(a.dispositivo, a.inode) < std::pair(b.dispositivo, b.inode);
    });
    for (const Pasta& p : pastas) {
      // Kept open even when its lock failed: the folder is still flushed after the renames.
      descritores_.push_back(p.descritor);
      const int codigo = travar(p.descritor, p.nome);
      if (codigo != 0) avisar_sem_trava(p.nome, codigo);
    }
  }
  ~TravaDePastas() { soltar(); }
  TravaDePastas(const TravaDePastas&) = delete;
  TravaDePastas& operator=(const TravaDePastas&) = delete;

  // Flushes the folders and releases their locks.
  void soltar() {
    for (int d : descritores_) {
      ::fsync(d);
      ::close(d);  // releases the lock
    }
    descritores_.clear();
  }

 private:
  std::vector<int> descritores_;
};

// The held members of the run, in creation order: the reports first, then the error file.
std::vector<int> segurados() {
  std::vector<int> k;
  for (int i = 0; i < MAXMEMBROS; ++i) {
    if (membros[i].ocupado && membros[i].segurado) k.push_back(i);
  }
  std::stable_sort(k.begin(), k.end(), [](int a, int b) {
    if (membros[a].erros != membros[b].erros) return membros[b].erros != 0;
    return membros[a].ordem < membros[b].ordem;
  });
  return k;
}

// "a", "b", "c"
std::string lista_de_nomes(const std::vector<std::string>& nomes) {
  std::string texto;
  for (const std::string& n : nomes) texto += (texto.empty() ? "\"" : ", \"") + n + "\"";
  return texto;
}

// ---------------------------------------------------------------------------------------------
// The handler.

void escrever_tudo(int descritor, const char* texto, std::size_t tamanho) {
  while (tamanho > 0) {
    const ssize_t escritos = ::write(descritor, texto, tamanho);
    if (escritos <= 0) return;
    texto += escritos;
    tamanho -= static_cast<std::size_t>(escritos);
  }
}

// Ends the process by the signal itself, with its default action, so that whoever started the run
// sees that it died of the signal (a shell loop given Ctrl-C then stops too).
[[noreturn]] void morrer_pelo_sinal(int sinal) {
  struct sigaction padrao {};
  padrao.sa_handler = SIG_DFL;
  sigemptyset(&padrao.sa_mask);
  ::sigaction(sinal, &padrao, nullptr);
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, sinal);
  ::sigprocmask(SIG_UNBLOCK, &sinais, nullptr);
  ::raise(sinal);
  ::_exit(128 + sinal);
}

extern "C" void interromper(int sinal) {
  int k = 0;
  while (k < NSINAIS - 1 && SINAIS[k] != sinal) ++k;
  if (fase != EM_CURSO) {
    const Linha& linha = fase == NO_LUGAR ? linhas_depois_do_fim[k] : linhas_depois_do_erro[k];
    escrever_tudo(2, linha.texto, linha.tamanho);
    morrer_pelo_sinal(sinal);
  }
  for (const Membro& m : membros) {
    if (m.ocupado && !m.erros) ::unlink(m.provisorio);
  }
  escrever_tudo(2, linhas_interrupcao[k].texto, linhas_interrupcao[k].tamanho);
  for (const Membro& m : membros) {
    if (!m.ocupado || !m.erros) continue;
    const int descritor = ::open(m.provisorio, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (descritor >= 0) {
      escrever_tudo(descritor, linhas_interrupcao[k].texto, linhas_interrupcao[k].tamanho);
      ::fsync(descritor);
      ::close(descritor);
    }
    ::rename(m.provisorio, m.nome);
  }
  morrer_pelo_sinal(sinal);
}

void montar_linha(Linha& linha, const std::string& texto) {
  linha.tamanho = std::min(texto.size(), sizeof linha.texto);
  std::memcpy(linha.texto, texto.data(), linha.tamanho);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Provisorio criar_provisorio(const std::string& nome, bool erros, Saida* dono) {
  if (segurando && !erros) {
    // A name created twice in one run: the later file takes the place of the earlier one, which is
    // removed.
    for (int i = 0; i < MAXMEMBROS; ++i) {
      Membro& m = membros[i];
      if (!m.ocupado || !m.segurado || m.erros || nome != m.nome) continue;
      if (m.dono != nullptr) m.dono->abandonar();
      remover_membro(i);
    }
  }
  if (nome.size() + 64 >= TAMANHOCAMINHO) falha_criacao(nome, razao_do_sistema(ENAMETOOLONG));
  for (int t = 0; t < MAXTENTATIVAS; ++t) {
    const std::string provisorio = nome_provisorio(nome, t);
    int descritor;
    int codigo;
    {
      // Created and noted as one step: an interruption finds the file noted, and never a name that
      // turned out to be another's.
      const InterrupcaoAdiada adiada;
      int k = 0;
      while (k < MAXMEMBROS && membros[k].ocupado) ++k;
      if (k == MAXMEMBROS) falha_criacao(nome, "arquivos demais abertos nesta execu\xE7\xE3o");
      do {
        descritor = ::open(provisorio.c_str(), O_WRONLY | O_CLOEXEC | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
      } while (descritor < 0 && errno == EINTR);
      codigo = errno;
      if (descritor >= 0) {
        Membro& m = membros[k];
        guardar(m.provisorio, provisorio);
        guardar(m.nome, nome);
        m.erros = erros ? 1 : 0;
        m.segurado = segurando;
        m.dono = dono;
        m.ordem = ++criados;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        m.ocupado = 1;
        return {descritor, k};
      }
    }
    if (codigo != EEXIST) falha_criacao(nome, razao_do_sistema(codigo));
  }
  falha_nomes_esgotados(nome);
}

bool membro_segurado(int k) { return membros[k].segurado; }

void soltar_membro(int k) { membros[k].dono = nullptr; }

int colocar_membro(int k) {
  Membro& m = membros[k];
  TravaDePastas trava({std::string(m.nome)});
  const InterrupcaoAdiada adiada;
  int codigo = 0;
  if (::rename(m.provisorio, m.nome) != 0) {
    codigo = errno;
    ::unlink(m.provisorio);
  }
  // The error file of a run that stopped is its last file.
  if (m.erros) fase = ENCERRADA_COM_ERRO;
  esquecer(m);
  trava.soltar();
  return codigo;
}

void remover_membro(int k) {
  const InterrupcaoAdiada adiada;
  ::unlink(membros[k].provisorio);
  esquecer(membros[k]);
}

void segurar_saidas() {
  descartar_saidas();
  segurando = true;
  fase = EM_CURSO;
}

void descartar_saidas() {
  segurando = false;
  for (int k = 0; k < MAXMEMBROS; ++k) {
    Membro& m = membros[k];
    if (!m.ocupado || !m.segurado) continue;
    if (m.erros) {
      // Takes its place when it is closed, with the stop's message.
      m.segurado = false;
      continue;
    }
    if (m.dono != nullptr) m.dono->abandonar();
    remover_membro(k);
  }
}

void confirmar_saidas() {
  // Every output is complete on the disk before the first one moves: a write or a close that fails
  // stops the run here, and the set is removed as for any stop.
  for (int k : segurados()) {
    if (!membros[k].erros && membros[k].dono != nullptr) membros[k].dono->fechar();
  }
  for (int k : segurados()) {
    if (membros[k].erros && membros[k].dono != nullptr) membros[k].dono->sincronizar();
  }
  segurando = false;

  // The set in one step. A rename that fails stops the renames: the message names the outputs that
  // took their place and those that stayed as they were, in the error file (which takes its place
  // last) and on the error stream.
  std::string primeira;  // the first failure
  std::vector<std::string> novos;
  std::vector<std::string> anteriores;
  const auto resumo = [&] {
    return primeira + ": ficaram no lugar os arquivos desta execu\xE7\xE3o " +
           (novos.empty() ? std::string("(nenhum)") : lista_de_nomes(novos)) + " e ficaram como estavam " +
           lista_de_nomes(anteriores);
  };
  {
    const std::vector<int> conjunto = segurados();
    std::vector<std::string> nomes;
    for (int k : conjunto) nomes.emplace_back(membros[k].nome);
    // The wait for the folders' locks can be interrupted as any other step of the run: the signals are
    // held from the first rename to the last.
    TravaDePastas trava(nomes);
    const InterrupcaoAdiada adiada;
    for (int k : conjunto) {
      Membro& m = membros[k];
      const std::string nome = m.nome;
      if (m.erros && m.dono != nullptr) {
        Saida* erro = m.dono;
        try {
          if (!primeira.empty()) {
            novos.push_back(nome);
            erro->escrever_linha(resumo());
            novos.pop_back();
          }
          erro->fechar();
        } catch (const Parada&) {
          // Its own failure is on the error stream, and the file is gone: the older one stays.
          if (primeira.empty()) primeira = "Erro no arquivo \"" + nome + "\": o arquivo n\xE3o p\xF4" "de ser gravado";
          anteriores.push_back(nome);
          continue;
        }
      }
      if (primeira.empty() || m.erros) {
        if (::rename(m.provisorio, m.nome) == 0) {
          novos.push_back(nome);
          esquecer(m);
          continue;
        }
        if (primeira.empty()) {
          primeira = "Erro no arquivo \"" + nome + "\": n\xE3o foi poss\xEDvel p\xF4r o arquivo no lugar (" +
                     razao_do_sistema(errno) + ")";
        }
      }
      ::unlink(m.provisorio);
      if (m.dono != nullptr) m.dono->abandonar();
      esquecer(m);
      anteriores.push_back(nome);
    }
    fase = primeira.empty() ? NO_LUGAR : ENCERRADA_COM_ERRO;
    // On the error stream before a signal held meanwhile can act (the error file, closed, has it).
    if (!primeira.empty()) fluxo_erro() << resumo() << std::endl;
    trava.soltar();
  }
  if (!primeira.empty()) parar(2);
}

// ---------------------------------------------------------------------------------------------

void instalar_interrupcao() {
  for (int k = 0; k < NSINAIS; ++k) {
    const std::string sinal = std::string(NOMES_SINAIS[k]) + " (" + std::to_string(SINAIS[k]) + ")";
    montar_linha(linhas_interrupcao[k], "Execu\xE7\xE3o interrompida pelo sinal " + sinal +
                                            ": os arquivos provis\xF3rios desta execu\xE7\xE3o foram apagados e os "
                                            "arquivos de sa\xED" "da anteriores ficaram como estavam.\n");
    montar_linha(linhas_depois_do_fim[k], "Execu\xE7\xE3o interrompida pelo sinal " + sinal +
                                              " depois de terminar: os arquivos desta execu\xE7\xE3o j\xE1 estavam "
                                              "no lugar.\n");
    montar_linha(linhas_depois_do_erro[k], "Execu\xE7\xE3o interrompida pelo sinal " + sinal +
                                               " depois de terminar com erro: o sinal n\xE3o mudou nenhum arquivo.\n");
  }
  struct sigaction acao {};
  acao.sa_handler = interromper;
  sigemptyset(&acao.sa_mask);
  for (int sinal : SINAIS) sigaddset(&acao.sa_mask, sinal);  // one interruption at a time
  for (int sinal : SINAIS) {
    struct sigaction anterior {};
    if (::sigaction(sinal, nullptr, &anterior) == 0 && anterior.sa_handler == SIG_IGN) continue;
    ::sigaction(sinal, &acao, nullptr);
  }
}

InterrupcaoAdiada::InterrupcaoAdiada() {
  sigset_t sinais;
  sigemptyset(&sinais);
  for (int sinal : SINAIS) sigaddset(&sinais, sinal);
  ::sigprocmask(SIG_BLOCK, &sinais, &anterior_);
}

InterrupcaoAdiada::~InterrupcaoAdiada() { ::sigprocmask(SIG_SETMASK, &anterior_, nullptr); }

}  // namespace plataforma
