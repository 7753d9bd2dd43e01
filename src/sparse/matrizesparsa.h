// MATRIZESPARSA: the sparse symmetric system of the equation engine (module FATORACAO).
// The coefficient matrix is held twice in the same linked-row form: the assembled copy A (letter A)
// and the working copy Y (letter Y), which is refreshed from A, receives an iteration's terms and is
// factored in place. Per equation: row head, row count, elimination order and diagonal; per element:
// column, next link (row list or free chain, 0 ends) and off-diagonal value. Diagonals never are
// elements. Capacities MAXEQUACOES and MAXELEMENTOS live in CONSTANTES and are set by DADOS::ALOCAR;
// FATORACAO::FATORACAOALOCAR creates the arrays. Row counts and links are held as integers.
#pragma once

#include <cstdint>

#include "platform/arranjos.h"
#include "tables/constantes.h"

namespace FATORACAO {

using CONSTANTES::MAXELEMENTOS;
using CONSTANTES::MAXEQUACOES;

// Order of the system now held (equations 1..NEQUACOES take part), shared by both copies.
extern std::int32_t NEQUACOES;
// Heads of the free chains of A and Y (0: chain empty).
extern std::int32_t ALIVRE;
extern std::int32_t YLIVRE;

// Assembled copy A. Per equation (1..MAXEQUACOES):
extern plataforma::Vetor<std::int32_t> APCOL;  // first element of the row, 0 = empty row
extern plataforma::Vetor<std::int32_t> ANOEL;  // number of elements in the row
extern plataforma::Vetor<std::int32_t> ASEQP;  // elimination order (assemblers set ASEQP(i) = i)
extern plataforma::Vetor<double> ADIAGONAL;    // diagonal coefficient
// Per element (1..MAXELEMENTOS):
extern plataforma::Vetor<std::int32_t> AFILA;  // column of the element
extern plataforma::Vetor<std::int32_t> APROX;  // next element of its row list or of the free chain
extern plataforma::Vetor<double> AFORA;        // off-diagonal value

// Working copy Y, same layout; after FATORA, YDIAGONAL holds reciprocal pivots and YFORA the
// negated multipliers of the unit lower factor, row P listing the equations eliminated after P.
extern plataforma::Vetor<std::int32_t> YPCOL;
extern plataforma::Vetor<std::int32_t> YNOEL;
extern plataforma::Vetor<std::int32_t> YSEQP;
extern plataforma::Vetor<double> YDIAGONAL;
extern plataforma::Vetor<std::int32_t> YFILA;
extern plataforma::Vetor<std::int32_t> YPROX;
extern plataforma::Vetor<double> YFORA;
// Right-hand side on entry to RESOLV, solution on exit (entries 1..NEQUACOES, equation order).
extern plataforma::Vetor<double> YSOLUCAO;

}  // namespace FATORACAO
