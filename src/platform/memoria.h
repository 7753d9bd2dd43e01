// Physical memory of the machine, read from the system or fixed by tests.
#pragma once

#include <cstdint>
#include <optional>

namespace plataforma {

// Bytes of physical memory the machine has (or the value fixed by fixar_memoria_da_maquina); -1 when
// the system does not tell.
std::int64_t memoria_da_maquina();
// Fixes the machine's memory to a value for tests; std::nullopt returns to the system's figure.
void fixar_memoria_da_maquina(std::optional<std::int64_t> bytes);

}  // namespace plataforma
