// Loaded into a run of the program by the end-to-end tests (LD_PRELOAD) to put an event at a chosen
// moment of the run's file handling, as the environment says:
// - VORNACE_SONDA: the library writes "intervencao" on the error stream when it is loaded, so that a
//   test can tell that the preload acts (a sanitizer or a static build refuses it);
// - VORNACE_RENOMEAR_PAUSA=<microseconds>: every rename waits that long first (runs at once then
//   overlap in their renames);
// - VORNACE_RENOMEAR_SINAL=<name>:<signal>: once a file was renamed to that name (the last part of the
//   path), the process sends itself the signal;
// - VORNACE_RENOMEAR_FALHA=<name>: a rename to that name fails with EPERM;
// - VORNACE_ABRIR_TROCA=<name>:<file>: the first open of that name that creates nothing new
//   (no O_EXCL) finds there, instead of what was there, a hard link of the regular file given;
// - VORNACE_PASTA_SEM_LEITURA=1: an open of a folder fails with EACCES, as in a folder that can be
//   written but not read (which a test run by root cannot make);
// - VORNACE_TRAVA_FALHA=<error number>: every flock fails with that error;
// - VORNACE_TRAVA_PAUSA=<file>: at its first flock the process creates that file and waits there for
//   a signal, for good when the signals are held (the test then kills it).
// Everything else goes on to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The last part of a path.
std::string ultimo(const char* caminho) {
  const char* barra = std::strrchr(caminho, '/');
  return barra != nullptr ? barra + 1 : caminho;
}

// The two parts of "<name>:<value>" in the variable (false when it is not set).
bool par(const char* variavel, std::string& nome, std::string& valor) {
  const char* texto = std::getenv(variavel);
  if (texto == nullptr) return false;
  const std::string t(texto);
  const std::size_t dois_pontos = t.rfind(':');
  if (dois_pontos == std::string::npos) return false;
  nome = t.substr(0, dois_pontos);
  valor = t.substr(dois_pontos + 1);
  return true;
}

__attribute__((constructor)) void sonda() {
  if (std::getenv("VORNACE_SONDA") != nullptr) {
    const char texto[] = "intervencao\n";
    if (::write(2, texto, sizeof texto - 1) < 0) return;
  }
}

using Abrir = int (*)(const char*, int, ...);

int abrir(const char* caminho, int opcoes, mode_t modo) {
  static const Abrir proxima = reinterpret_cast<Abrir>(::dlsym(RTLD_NEXT, "open"));
  static bool trocado = false;
  std::string nome, arquivo;
  if (!trocado && (opcoes & O_EXCL) == 0 && (opcoes & O_ACCMODE) != O_RDONLY && par("VORNACE_ABRIR_TROCA", nome, arquivo) &&
      ultimo(caminho) == nome) {
    trocado = true;
    ::unlink(caminho);
    if (::link(arquivo.c_str(), caminho) != 0) ::_exit(98);
  }
  if ((opcoes & O_DIRECTORY) != 0 && std::getenv("VORNACE_PASTA_SEM_LEITURA") != nullptr) {
    errno = EACCES;
    return -1;
  }
  return proxima(caminho, opcoes, modo);
}

}  // namespace

extern "C" int rename(const char* de, const char* para) {
  using Renomear = int (*)(const char*, const char*);
  static const Renomear proxima = reinterpret_cast<Renomear>(::dlsym(RTLD_NEXT, "rename"));
  if (const char* pausa = std::getenv("VORNACE_RENOMEAR_PAUSA")) ::usleep(static_cast<useconds_t>(std::atoi(pausa)));
  const char* falha = std::getenv("VORNACE_RENOMEAR_FALHA");
  if (falha != nullptr && ultimo(para) == falha) {
    errno = EPERM;
    return -1;
  }
  const int resultado = proxima(de, para);
  std::string nome, sinal;
  if (resultado == 0 && par("VORNACE_RENOMEAR_SINAL", nome, sinal) && ultimo(para) == nome) {
    ::kill(::getpid(), std::atoi(sinal.c_str()));
  }
  return resultado;
}

extern "C" int open(const char* caminho, int opcoes, ...) {
  mode_t modo = 0;
  if ((opcoes & O_CREAT) != 0) {
    va_list argumentos;
    va_start(argumentos, opcoes);
    modo = static_cast<mode_t>(va_arg(argumentos, int));
    va_end(argumentos);
  }
  return abrir(caminho, opcoes, modo);
}

// The same entry under its large-file name.
extern "C" int open64(const char* caminho, int opcoes, ...) __attribute__((alias("open")));

extern "C" int flock(int descritor, int operacao) {
  using Travar = int (*)(int, int);
  static const Travar proxima = reinterpret_cast<Travar>(::dlsym(RTLD_NEXT, "flock"));
  if (const char* marca = std::getenv("VORNACE_TRAVA_PAUSA")) {
    const int d = abrir(marca, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (d >= 0) ::close(d);
    while (true) ::pause();
  }
  if (const char* falha = std::getenv("VORNACE_TRAVA_FALHA")) {
    errno = std::atoi(falha);
    return -1;
  }
  return proxima(descritor, operacao);
}
