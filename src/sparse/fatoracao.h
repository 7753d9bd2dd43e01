// Module FATORACAO: allocation and reset of the sparse system, minimum-degree ordering with
// symbolic fill-in and the numeric LDL' factorization of the working copy Y, the solves and the
// determinant on that factor, a dense in-place symmetric inverse, and diagnostic dumps.
// One cycle: SOLUCAO::MATRIZCOPIAR, the iteration's terms added to Y, FATORA, then any number of
// RESOLV (right-hand side in YSOLUCAO, solution back in YSOLUCAO) and DETERMINANTE.
// FATORA keeps a compact copy of the factor that every RESOLV reads until Y changes through this
// engine (copy, insert, FATORA, SIMULA); the factor in Y must not be changed by hand in between.
// Unit vectors solved in increasing order (columns or diagonal of the inverse) are answered from
// blocks solved together, with the same operations in the same order as one solve at a time, so the
// fast paths give the numbers of the plain transcriptions bit for bit. The test build vornace_simples
// runs the plain ones instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/arranjos.h"
#include "sparse/matrizesparsa.h"

namespace FATORACAO {

// Creates the fifteen arrays of MATRIZESPARSA with the capacities MAXEQUACOES and MAXELEMENTOS.
void FATORACAOALOCAR();

// Empties A: no row holds elements, ASEQP = 0, ADIAGONAL = 1.0E-5 (single precision), and the free
// chain of A runs 1, 2, ..., MAXELEMENTOS.
void INICIALIZAR_MATRIZESPARSA();

// Inserts one element of value V (double precision, stored unchanged) into row I of A at column J,
// with the rule of SOLUCAO::ELEMENTOINCLUIR; K receives the element. For builders whose
// coefficients are double precision (the genomic relationship matrices).
void AELEMENTOINCLUIRDUPLO(double V, std::int32_t I, std::int32_t J, std::int32_t& K);

// Factors Y in place (elimination order in YSEQP, reciprocal pivots in YDIAGONAL, negated
// multipliers in the row lists). Pivot warnings go to the error file; an exhausted free chain of Y
// stops the run with "FATORA - DIMENSAO DA YN INSUFICIENTE", a broken pattern with "1".."16".
void FATORA();

// Ordering phase of FATORA alone on Y (its own near-zero warning rule); Y is left ordered, not
// factored, and must be refreshed from A before FATORA.
void SIMULA();

// Solves M x = YSOLUCAO(1..NEQUACOES) with the factor left by FATORA; x replaces the right-hand side.
void RESOLV();

// The alternative two-pass substitution on YSOLUCAO (not used by the analyses).
void RESOLVDIRETA();

// Determinant of the factored matrix and its natural logarithm, from the positive reciprocal pivots.
void DETERMINANTE(double& DETERMINANTE_, double& LOGARITMO);
void DETERM(double& DETERMINANTE_, double& LOGARITMO);

// A pivot at or below this share of the diagonal element of its equation counts as zero. The pivot
// of an equation that depends on those eliminated before it keeps only rounding, about the order
// times the double-precision epsilon of that element; the pivots of the independent equations of
// genotype codes stay far above it.
inline constexpr double LIMITE_PIVO_RELATIVO = 1.0e-9;

// Equations (increasing) whose pivot in the factor held in Y is zero against the diagonal of the
// same equation in A (LIMITE_PIVO_RELATIVO; a pivot that FATORA replaced, a diagonal element that is
// not positive and a negative pivot count as zero). For a positive semi-definite matrix that A holds
// and Y held unchanged when it was factored, their number is the order less the rank.
std::vector<std::int32_t> PIVOSNULOS();

// Replaces the symmetric N x N matrix MAT (leading dimension N, both triangles) by its inverse by
// sweeping the pivots in order; a pivot below 1.0E-20 sets IER = 12 and returns at once. IER is not
// touched on success.
void INVERSA(std::int32_t N, double* MAT, std::int32_t& IER);
void INVERSA(std::int32_t N, plataforma::Matriz<double>& MAT, std::int32_t& IER);

// Write the row lists of Y (MATRIZMOSTRAR) or A (MATRIZ_A_MOSTRAR) to the named text file.
void MATRIZMOSTRAR(const std::string& ARQNOME);
void MATRIZ_A_MOSTRAR(const std::string& ARQNOME);

// Stops the run when the free chain of copy COPIA ('A' or 'Y') has no element left for an insert:
// "A_ELEMENTOINCLUIR - DIMENSAO DA AN INSUFICIENTE" or "FATORA - DIMENSAO DA YN INSUFICIENTE",
// followed by the elements needed and the capacity, on the error stream and in the error file.
[[noreturn]] void DIMENSAOINSUFICIENTE(char COPIA);

}  // namespace FATORACAO
