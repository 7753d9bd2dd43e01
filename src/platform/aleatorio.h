// Uniform random numbers in [0, 1): a Mersenne twister (std::mt19937) seeded once with 5555;
// each number is the next 32-bit output divided by 2^32.
#pragma once

#include <cstdint>
#include <functional>

namespace plataforma {

constexpr std::uint32_t SEMENTE_ALEATORIA = 5555;

// The next number of the run's sequence, in [0, 1).
double aleatorio();
// Restarts the sequence from the seed (tests).
void reiniciar_aleatorio(std::uint32_t semente = SEMENTE_ALEATORIA);
// Replaces the generator by a given source (tests); an empty function restores the generator.
void injetar_aleatorio(std::function<double()> fonte);

}  // namespace plataforma
