// Physical memory of the machine.
#include "platform/memoria.h"

#include <unistd.h>

namespace plataforma {

namespace {
std::optional<std::int64_t> memoria_fixada;
}

std::int64_t memoria_da_maquina() {
  if (memoria_fixada) return *memoria_fixada;
  const long paginas = sysconf(_SC_PHYS_PAGES);
  const long tamanho = sysconf(_SC_PAGESIZE);
  if (paginas <= 0 || tamanho <= 0) return -1;
  return static_cast<std::int64_t>(paginas) * static_cast<std::int64_t>(tamanho);
}

void fixar_memoria_da_maquina(std::optional<std::int64_t> bytes) { memoria_fixada = bytes; }

}  // namespace plataforma
