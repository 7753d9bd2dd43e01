// The local date and time, read from the system clock or fixed by tests.
#pragma once

#include <optional>

namespace plataforma {

struct DataHora {
  int ano = 0;
  int mes = 0;
  int dia = 0;
  int hora = 0;
  int minuto = 0;
  int segundo = 0;
};

// The current local date and time (or the value fixed by fixar_relogio).
DataHora agora();
// Fixes the clock to a value for tests; std::nullopt returns to the system clock.
void fixar_relogio(std::optional<DataHora> valor);

}  // namespace plataforma
