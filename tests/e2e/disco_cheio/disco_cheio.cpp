// Loaded into a run of the program by the end-to-end tests (LD_PRELOAD) to stand for a full device
// under one output: every write to a file named as VORNACE_DISCO_CHEIO says, or named so followed by a
// dot (its provisional names), fails with ENOSPC. Every other write goes on to the C library.
// When loaded, it creates the file named by VORNACE_DISCO_CHEIO_SONDA: a probe run tells so whether
// the preload takes effect in runs of this build.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// True when the descriptor is a file of the name given, or of a name that begins with it and a dot.
bool cheio(int descritor) {
  const char* alvo = std::getenv("VORNACE_DISCO_CHEIO");
  if (alvo == nullptr || *alvo == '\0' || descritor <= 2) return false;
  char caminho[4096];
  const std::string ligacao = "/proc/self/fd/" + std::to_string(descritor);
  const ssize_t n = ::readlink(ligacao.c_str(), caminho, sizeof caminho - 1);
  if (n <= 0) return false;
  caminho[n] = '\0';
  const char* barra = std::strrchr(caminho, '/');
  const char* nome = barra != nullptr ? barra + 1 : caminho;
  const std::size_t tamanho = std::strlen(alvo);
  return std::strncmp(nome, alvo, tamanho) == 0 && (nome[tamanho] == '\0' || nome[tamanho] == '.');
}

// Creates the probe's file when the library is loaded into a run.
__attribute__((constructor)) void marcar_carga() {
  const char* sonda = std::getenv("VORNACE_DISCO_CHEIO_SONDA");
  if (sonda == nullptr || *sonda == '\0') return;
  const int descritor = ::open(sonda, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descritor >= 0) ::close(descritor);
}

}  // namespace

extern "C" ssize_t write(int descritor, const void* dados, size_t n) {
  using Gravar = ssize_t (*)(int, const void*, size_t);
  static const Gravar proxima = reinterpret_cast<Gravar>(::dlsym(RTLD_NEXT, "write"));
  if (cheio(descritor)) {
    errno = ENOSPC;
    return -1;
  }
  return proxima(descritor, dados, n);
}
