// Structure routines of module SOLUCAO on the sparse system MATRIZESPARSA (sparse/matrizesparsa.h):
// inserts into A and Y, the lookup in Y, the refresh of Y from A and the dense identity.
// An insert that finds its free chain empty stops the run ("A_ELEMENTOINCLUIR - DIMENSAO DA AN
// INSUFICIENTE" for A, "FATORA - DIMENSAO DA YN INSUFICIENTE" for Y, with the figures).
#pragma once

#include <cstdint>

#include "platform/arranjos.h"
#include "sparse/matrizesparsa.h"

namespace SOLUCAO {

// Inserts value V (single precision, widened) into row I of A at column J, after every element of
// column <= J; K receives the element taken from the head of A's free chain. V equal to 0 does
// nothing (K untouched).
void ELEMENTOINCLUIR(float V, std::int32_t I, std::int32_t J, std::int32_t& K);

// The same insert on Y with a double-precision value.
void YELEMENTOINCLUIR(double V, std::int32_t I, std::int32_t J, std::int32_t& K);

// The first element of row I of Y whose column is J, or -1.
std::int32_t YELEMENTOACHAR(std::int32_t I, std::int32_t J);

// Makes Y a copy of A (row lists, element indices, free chain, order and diagonals).
void MATRIZCOPIAR();

// Sets the N x N matrix M (leading dimension N) to the identity.
void MATRIZ_INICIALIZAR_COMO_UNITARIA(std::int32_t N, double* M);
void MATRIZ_INICIALIZAR_COMO_UNITARIA(std::int32_t N, plataforma::Matriz<double>& M);

}  // namespace SOLUCAO
