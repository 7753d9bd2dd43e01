// Uniform random numbers of the run.
#include "platform/aleatorio.h"

#include <random>

namespace plataforma {

namespace {
std::mt19937& gerador() {
  static std::mt19937 g(SEMENTE_ALEATORIA);
  return g;
}
std::function<double()> fonte_injetada;
}  // namespace

double aleatorio() {
  if (fonte_injetada) return fonte_injetada();
  // 32-bit output over 2^32: exact in double and always below 1.
  return static_cast<double>(gerador()()) / 4294967296.0;
}

void reiniciar_aleatorio(std::uint32_t semente) { gerador().seed(semente); }

void injetar_aleatorio(std::function<double()> fonte) { fonte_injetada = std::move(fonte); }

}  // namespace plataforma
