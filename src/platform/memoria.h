// The memory a run may take: the machine's physical memory, the memory limit of the process's
// control group and the process's own limits, read from the system or fixed by tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plataforma {

// Bytes of physical memory the machine has (or the value fixed by fixar_memoria_da_maquina); -1 when
// the system does not tell.
std::int64_t memoria_da_maquina();
// Fixes the machine's memory to a value for tests; std::nullopt returns to the system's figure.
void fixar_memoria_da_maquina(std::optional<std::int64_t> bytes);

// The smallest memory limit of the control groups that `arquivo_grupos` lists (the text of
// /proc/self/cgroup), each group and the groups above it, read under `raiz` (where the cgroup file
// system is mounted): memory.max on the unified hierarchy, memory.limit_in_bytes under "memory" on
// the older one. -1 when no group has a limit.
std::int64_t limite_dos_grupos(const std::string& arquivo_grupos, const std::string& raiz);
// Where limite_dos_grupos reads for the run (tests); std::nullopt returns to /proc/self/cgroup and
// /sys/fs/cgroup.
void fixar_grupos(std::optional<std::string> arquivo_grupos, std::optional<std::string> raiz);

// The soft limit of a process resource (RLIMIT_AS, RLIMIT_DATA) in bytes; -1 when unlimited.
std::int64_t limite_do_processo(int recurso);

// The memory this run may take: the smallest of the machine's memory, the control-group limit and
// the address-space and data limits of the process. `origem` is empty when the machine's memory is
// the smallest, else it names the limit in the user's terms; bytes -1 when nothing is known.
struct MemoriaDaExecucao {
  std::int64_t bytes = -1;
  std::string origem;
};
MemoriaDaExecucao memoria_da_execucao();

// A byte count as the messages give it, with one decimal: in megabytes (10^6 bytes) below 1 GB
// ("52.4 MB", at most "999.9 MB"), in gigabytes (10^9 bytes) from there ("1.0 GB", "360.1 GB").
std::string texto_de_memoria(std::int64_t bytes);

}  // namespace plataforma
