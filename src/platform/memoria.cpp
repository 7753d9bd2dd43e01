// Physical memory of the machine and the limits of the process.
#include "platform/memoria.h"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <string_view>

#include "platform/formato.h"
#include "platform/texto.h"

namespace plataforma {

namespace {
std::optional<std::int64_t> memoria_fixada;
std::string arquivo_grupos_da_execucao = "/proc/self/cgroup";
std::string raiz_dos_grupos = "/sys/fs/cgroup";

// The older hierarchy writes "no limit" as the largest page count it keeps (9223372036854771712 on
// 4 KB pages); anything from 2^62 bytes on is taken as no limit.
constexpr std::int64_t SEM_LIMITE = std::int64_t{1} << 62;

// The number in the first line of a limit file; -1 for "max", a missing file or anything else.
std::int64_t ler_limite(const std::string& caminho) {
  std::ifstream arquivo(caminho);
  std::string linha;
  if (!arquivo || !std::getline(arquivo, linha)) return -1;
  const std::string_view texto = sem_brancos(linha);
  std::int64_t valor = -1;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (erro != std::errc() || fim != texto.data() + texto.size() || valor < 0 || valor >= SEM_LIMITE) return -1;
  return valor;
}

// The smallest limit in `nome` of the group `grupo` under `raiz` and of the groups above it.
std::int64_t menor_na_linhagem(const std::string& raiz, std::string grupo, const std::string& nome) {
  std::int64_t menor = -1;
  while (true) {
    while (!grupo.empty() && grupo.back() == '/') grupo.pop_back();
    const std::int64_t limite = ler_limite(raiz + grupo + "/" + nome);
    if (limite >= 0 && (menor < 0 || limite < menor)) menor = limite;
    if (grupo.empty()) return menor;
    grupo.erase(grupo.rfind('/') == std::string::npos ? 0 : grupo.rfind('/'));
  }
}

bool tem_controlador(std::string_view lista, std::string_view controlador) {
  while (!lista.empty()) {
    const std::size_t virgula = lista.find(',');
    if (lista.substr(0, virgula) == controlador) return true;
    if (virgula == std::string_view::npos) break;
    lista.remove_prefix(virgula + 1);
  }
  return false;
}
}  // namespace

std::int64_t memoria_da_maquina() {
  if (memoria_fixada) return *memoria_fixada;
  const long paginas = sysconf(_SC_PHYS_PAGES);
  const long tamanho = sysconf(_SC_PAGESIZE);
  if (paginas <= 0 || tamanho <= 0) return -1;
  return static_cast<std::int64_t>(paginas) * static_cast<std::int64_t>(tamanho);
}

void fixar_memoria_da_maquina(std::optional<std::int64_t> bytes) { memoria_fixada = bytes; }

std::int64_t limite_dos_grupos(const std::string& arquivo_grupos, const std::string& raiz) {
  std::ifstream arquivo(arquivo_grupos);
  std::int64_t menor = -1;
  std::string linha;
  // Each line: hierarchy number, controllers, group path ("0::/caminho" on the unified hierarchy).
  while (std::getline(arquivo, linha)) {
    const std::size_t p1 = linha.find(':');
    const std::size_t p2 = p1 == std::string::npos ? std::string::npos : linha.find(':', p1 + 1);
    if (p2 == std::string::npos) continue;
    const std::string_view controladores = std::string_view(linha).substr(p1 + 1, p2 - p1 - 1);
    const std::string grupo = linha.substr(p2 + 1);
    std::int64_t limite = -1;
    if (controladores.empty()) {
      limite = menor_na_linhagem(raiz, grupo, "memory.max");
    } else if (tem_controlador(controladores, "memory")) {
      limite = menor_na_linhagem(raiz + "/memory", grupo, "memory.limit_in_bytes");
    }
    if (limite >= 0 && (menor < 0 || limite < menor)) menor = limite;
  }
  return menor;
}

void fixar_grupos(std::optional<std::string> arquivo_grupos, std::optional<std::string> raiz) {
  arquivo_grupos_da_execucao = arquivo_grupos.value_or("/proc/self/cgroup");
  raiz_dos_grupos = raiz.value_or("/sys/fs/cgroup");
}

std::int64_t limite_do_processo(int recurso) {
  rlimit limite{};
  if (getrlimit(recurso, &limite) != 0 || limite.rlim_cur == RLIM_INFINITY) return -1;
  if (limite.rlim_cur >= static_cast<rlim_t>(SEM_LIMITE)) return -1;
  return static_cast<std::int64_t>(limite.rlim_cur);
}

MemoriaDaExecucao memoria_da_execucao() {
  MemoriaDaExecucao menor{memoria_da_maquina(), ""};
  const auto considerar = [&menor](std::int64_t bytes, const char* origem) {
    if (bytes >= 0 && (menor.bytes < 0 || bytes < menor.bytes)) menor = {bytes, origem};
  };
  considerar(limite_dos_grupos(arquivo_grupos_da_execucao, raiz_dos_grupos), "limite de mem\xF3ria do cgroup");
  considerar(limite_do_processo(RLIMIT_AS), "limite de espa\xE7o de endere\xE7" "amento, ulimit -v");
  considerar(limite_do_processo(RLIMIT_DATA), "limite de dados, ulimit -d");
  return menor;
}

std::string texto_de_memoria(std::int64_t bytes) {
  // Below 999.95 MB the figure in megabytes rounds to at most 999.9.
  constexpr std::int64_t LIMITE_MEGABYTES = 999950000;
  const bool megabytes = bytes < LIMITE_MEGABYTES;
  const double valor = static_cast<double>(bytes) / (megabytes ? 1.0e6 : 1.0e9);
  return std::string(sem_brancos(formatar("( f20.1 )", valor))) + (megabytes ? " MB" : " GB");
}

}  // namespace plataforma
