// Internal services of the sparse engine shared by its source files: the thresholds, the pivot
// warnings, the stops, the bookkeeping that lets the copy and the reset touch only the elements in
// use, the compact copy of the factor that RESOLV reuses, and the plain linked-list transcriptions
// of the factorization and the solve, kept to compare the fast paths against.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "sparse/matrizesparsa.h"

namespace FATORACAO::interno {

// Single-precision literals compared in double precision.
inline constexpr double LIMITE_PIVO_NULO = 1.0e-15f;          // near-zero pivot: W1, W3, substitute
inline constexpr double LIMITE_PIVO_GRANDE = 1.0e15f;         // large pivot: W2, and the substitute 1/d
inline constexpr double LIMITE_PIVO_NULO_SIMULA = 1.0e-12f;   // near-zero diagonal of SIMULA
inline constexpr double DIAGONAL_INICIAL = 1.0e-5f;           // diagonal of an emptied equation
inline constexpr double DETERMINANTE_SUBSTITUTO = 1.0e30f;    // determinant when the product underflows
inline constexpr double LIMITE_PIVO_INVERSA = 1.0e-20f;       // singular pivot of INVERSA
// Smallest share of its row's largest magnitude that each pivot of the dense block must keep for the
// inverse of the block to stand in for the substitutions.
inline constexpr double LIMITE_PIVO_SEGURO = 1.0e-3;

// True when k names an element of the store (a free-chain head outside it counts as empty).
inline bool elemento_valido(std::int64_t k) { return k >= 1 && k <= MAXELEMENTOS; }

// Magnitude used by the pivot tests: the square root of the rounded square.
inline double magnitude(double x) { return std::sqrt(x * x); }

// When true, FATORA, SIMULA and RESOLV run the plain linked-list transcriptions below. False in the
// program; set by the tests and by the test build vornace_simples.
extern bool TRANSCRICAO_SIMPLES;
// When true (the default), a run of unit vectors e_c, e_c+1, ... solved in turn is answered from
// blocks of solutions computed together, one sweep of the factor per block.
extern bool RESOLUCAO_EM_BLOCO;
// When true (not the default), unit vectors of the equations of the dense trailing block, from the
// second of a run in increasing order on, are answered from the inverse of that block's Schur
// complement, computed once per factorization, provided the factor's block is safe (bloco_seguro).
// Even then they equal the substitutions only up to rounding (the terms of each sum are added in
// another order), which shows in the printed numbers: off by default, so that the fast path prints
// what the plain transcription prints.
extern bool INVERSA_DO_BLOCO;
// Largest number of doubles (m * m) the inverse of the dense block may take; above it, or when the
// memory cannot be had, those unit vectors take the block solves.
extern std::int64_t LIMITE_INVERSA_BLOCO;

void FATORA_SIMPLES();
void SIMULA_SIMPLES();
void RESOLV_SIMPLES();
void FATORA_RAPIDA();
void SIMULA_RAPIDA();
void RESOLV_RAPIDA();
// Pieces of the plain path that the fast path falls back on.
void verificar_entrada();
void ordenar_simples(bool simula);
void numerica_simples();

// Pivot warnings written to the error file (each one line and two empty lines).
void aviso_simulacao(std::int32_t passo, double diagonal);  // W1
void aviso_pivo_grande(std::int32_t passo, double pivo);     // W2
void aviso_pivo_nulo(std::int32_t passo, double pivo);       // W3

// Stops: the exhausted free chain of Y ("FATORA - DIMENSAO DA YN INSUFICIENTE" and the figures,
// status 1), a dense matrix smaller than its order needs (the same text with the elements needed
// and the capacity) and the numbered consistency checks (the number as text and status).
[[noreturn]] void parar_dimensao();
[[noreturn]] void parar_dimensao(std::int64_t necessarios, std::int64_t capacidade);
[[noreturn]] void parar_verificacao(int numero);

// Element bookkeeping. Elements of A above `sujo_a` are in the reset state; elements of Y above
// `diferenca_y` equal those of A; `historico_a` is the highest element A is known to have used.
extern std::int64_t sujo_a;
extern std::int64_t diferenca_y;
extern std::int64_t historico_a;
// Records that element k of Y (or of A) was written.
inline void marcar_y(std::int64_t k) {
  if (k > diferenca_y) diferenca_y = k;
}
inline void marcar_a(std::int64_t k) {
  if (k > sujo_a) sujo_a = k;
  if (k > historico_a) historico_a = k;
  if (k > diferenca_y) diferenca_y = k;
}

// Compact copy of the factor in elimination order, built by FATORA and read by every RESOLV until
// Y changes. Positions 1..k0-1 are sparse rows (positions and values, with the element of Y each
// value belongs to; by position while factoring, then in increasing equation as the linked rows); positions k0..n form a dense m x m block stored by columns, column j
// holding the negated multipliers of position k0 + j below its diagonal (packed, see deslocamento).
struct FatorCompacto {
  bool valido = false;
  std::int32_t n = 0;
  std::int32_t k0 = 1;
  std::int64_t m = 0;
  bool denso_completo = true;      // the dense block holds no coefficient outside the pattern
  bool finito = false;             // every reciprocal pivot and multiplier is finite
  // Every pivot of the dense block kept at least LIMITE_PIVO_SEGURO of the largest magnitude of its
  // row as the factorization received it, none was substituted or flagged as large, and all is
  // finite: only then may the block's unit vectors be answered from the inverse of the block.
  bool bloco_seguro = false;
  std::uint64_t versao = 0;        // changes with every factorization
  std::vector<std::int32_t> seq;
  std::vector<std::int32_t> posicao;  // position of each equation   // equation at each position
  std::vector<double> dinv;        // reciprocal pivot at each position
  std::vector<std::int64_t> ini;   // start of each sparse row in pos/val (ini[k0] = end)
  std::vector<std::int32_t> pos;
  std::vector<double> val;
  std::vector<std::int32_t> elem;
  std::vector<double> denso;
  // Once factored, the entries of each dense column are rearranged in increasing order of their
  // equation (the order of the linked rows, which the backward sums of the solves keep), and
  // indice holds the block row of each entry.
  std::vector<std::int32_t> indice;
  std::vector<std::int64_t> proximo;  // place of block row j + 1 in the entries of column j
  // The dense columns are packed: the m - 1 - j entries below the diagonal of column j start at
  // denso[deslocamento(j)]; em(i, j) is the entry of row i > j while the entries are in row order.
  std::int64_t deslocamento(std::int64_t j) const { return j * (m - 1) - j * (j - 1) / 2; }
  double& em(std::int64_t i, std::int64_t j) { return denso[static_cast<std::size_t>(deslocamento(j) + i - j - 1)]; }
};
extern FatorCompacto FATOR;

// Leaves in S (m x m by columns, both triangles) the inverse of L22 D22 L22', the Schur complement of
// the dense block of F; false, with S emptied, when the block exceeds LIMITE_INVERSA_BLOCO, the memory
// cannot be had or a value is not finite.
bool inverter_bloco_denso(const FatorCompacto& F, std::vector<double>& S);
// True when the unit vectors of the dense block of the current factor are answered from its inverse.
bool inversa_do_bloco_pronta();

// The compact copy of the factor stops being valid.
void invalidar_fator();
// The row cursors of Y's inserts and lookups stop being valid (Y's rows changed).
void limpar_cursores_y();

}  // namespace FATORACAO::interno
