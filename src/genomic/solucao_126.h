// Genomic relationship matrices of the clone models (codes 6 to 10 and 15).
//
// From the genotype table GENOTIPOS::MARCADOR (row f = clone f, 0/1/2 copies of the counted allele,
// -1 missing) these routines compute the allele frequencies and heterozygosities of the markers, the
// additive and dominance codings W of the clones, the genomic matrix G = W W' / (mean diagonal of
// W W') built into the assembled copy of the sparse system, and the dense inverses A1 (additive)
// and D1 (dominance), one unit-vector solve per clone on one factor. For the third genetic effect
// they fill AA1: the inverse of the element-wise square of G (code 8) or of the matrix read from the
// AA file (code 9).
//
// One implementation serves the three model modules: SOLUCAO_126 (codes 6, 7, 10, 15) holds it,
// SOLUCAO_128 (code 8) and SOLUCAO_129 (code 9) expose the same routines under their own names;
// only the steps whose arguments or work storage differ have a wrapper of their own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/arranjos.h"

namespace SOLUCAO_126 {

// Frequency p of the counted allele per marker: (clones of class 2)/N + (0.5 x clones of class 1)/N,
// N = NFAMILIAS with the missing genotypes kept in the divisor. Writes FREQUENCIA(1..NMARCADORES).
void CALCULAR_FREQUENCIA_MARCAS(plataforma::Vetor<double>& FREQUENCIA);

// Expected heterozygosity (2p)(1 - p) per marker into HETEROZIGOSE(1..NMARCADORES).
void CALCULAR_HETEROZIGOSE_MARCAS(const plataforma::Vetor<double>& FREQUENCIA,
                                  plataforma::Vetor<double>& HETEROZIGOSE);

// Additive coding: genotype value - 1 (0, 1, 2 give -1, 0, +1), 0 for a missing genotype.
// The per-marker vector is not read. Writes CENTRALIZACAO(1..NFAMILIAS, 1..NMARCADORES).
void CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A(const plataforma::Vetor<double>& FREQUENCIA,
                                             plataforma::Matriz<double>& CENTRALIZACAO);

// DIAGONAL(f) := G(f, f) for f = 1..NFAMILIAS, G = W W' / s as the additive step builds it (W the
// additive coding of GENOTIPOS::MARCADOR, s the mean diagonal of W W'), computed from the genotypes
// without forming G. Every sum runs from 0.0 in the builder's order, so the values are G's own.
// A scale of 0 (no informative marker) leaves values that are not numbers.
void DIAGONAL_MATRIZ_A(plataforma::Vetor<double>& DIAGONAL);

// Dominance coding: +0.5 for a heterozygote (value exactly 1), -0.5 for any other value >= 0,
// 0 for a missing genotype. The per-marker vector is not read.
void CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_D(const plataforma::Vetor<double>& HETEROZIGOSE,
                                             plataforma::Matriz<double>& CENTRALIZACAO);

// Builds G = W W' / s (s the mean diagonal of W W') of order NFAMILIAS into the assembled copy of
// the sparse system (diagonal in ADIAGONAL, nonzero off-diagonal entries of both triangles in the
// row lists, ASEQP(i) = i). With MODELO 6 it also sets SOMAGDIAGONAL and SOMAGFORA (trace and
// off-diagonal sum of W W' over the summed heterozygosity). s = 0 stops the run (exit status 1)
// naming the genotype file, except in code 15, which needs only the allele frequencies.
// The per-marker vector is not read.
void MONTAR_MATRIZ_A_RARIRADU(int MODELO, const plataforma::Vetor<double>& HETEROZIGOSE,
                              const plataforma::Matriz<double>& CENTRALIZACAO);

// The same build for the dominance coding (no sums; s = 0 always stops the run).
void MONTAR_MATRIZ_D_RARIRADU(const plataforma::Vetor<double>& HETEROZIGOSE,
                              const plataforma::Matriz<double>& CENTRALIZACAO);

// Inserts one off-diagonal element (I, J) of value VALOR into row I of the assembled copy, after
// every element of column <= J. A value equal to 0 does nothing and leaves K unwritten; otherwise
// K receives the element taken from the free chain. An exhausted free chain stops the run.
void A_ELEMENTOINCLUIR(double VALOR, std::int32_t I, std::int32_t J, std::int32_t& K);

// Additive step: frequencies, heterozygosities and the additive coding into the module arrays of
// ESTATISTICASMARCADOR, G into the assembled copy, copied into the working copy, factored, and
// A1 := G^-1 (identity outside the leading NFAMILIAS block). NEQUACOES is left at NFAMILIAS.
void DETERMINAR_MATRIZ_A1_RARIRADU(int MODELO, const std::string& ARQNOME);

// Dominance step: the same with the dominance coding, leaving D1 := D^-1.
void DETERMINAR_MATRIZ_D1_RARIRADU(const std::string& ARQNOME);

// MATRIZ := identity over MAXFAMILIAS, then column c (c = 1..N) := the solution for the unit vector
// c with the factor held in the working copy (one RESOLV per column).
void MONTAR_INVERSA_MATRIZ_RARIRADU(std::int32_t N, plataforma::Matriz<double>& MATRIZ);

// Third-effect inverse built from A1 (G recovered by inverting A1, squared element-wise, inverted
// again). Only a code-8 run of this module would call it, and code 8 runs in SOLUCAO_128.
void MONTAR_INVERSA_MATRIZ_AA();

}  // namespace SOLUCAO_126

namespace SOLUCAO_128 {

using SOLUCAO_126::A_ELEMENTOINCLUIR;
using SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A;
using SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_D;
using SOLUCAO_126::CALCULAR_FREQUENCIA_MARCAS;
using SOLUCAO_126::CALCULAR_HETEROZIGOSE_MARCAS;
using SOLUCAO_126::MONTAR_INVERSA_MATRIZ_RARIRADU;
using SOLUCAO_126::MONTAR_MATRIZ_D_RARIRADU;

// G builder without model code (no code-6 sums).
void MONTAR_MATRIZ_A_RARIRADU(const plataforma::Vetor<double>& HETEROZIGOSE,
                              const plataforma::Matriz<double>& CENTRALIZACAO);

// Additive step with work arrays of its own (the module's marker statistics are not touched);
// with MODELO 8 it fills AA1 from G (MONTAR_INVERSA_MATRIZ_AA) between the copy and the factorization.
void DETERMINAR_MATRIZ_A1_RARIRADU(int MODELO, const std::string& ARQNOME);
void DETERMINAR_MATRIZ_D1_RARIRADU(const std::string& ARQNOME);

// AA1 := inverse of G o G, G read from the still unfactored working copy. The inversion addresses
// AA1 through its allocated extent MAXFAMILIAS. When the third effect is in the model (C2FATOR5 not
// 0) a matrix that is not positive definite stops the run (exit status 1).
void MONTAR_INVERSA_MATRIZ_AA();

}  // namespace SOLUCAO_128

namespace SOLUCAO_129 {

using SOLUCAO_126::A_ELEMENTOINCLUIR;
using SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A;
using SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_D;
using SOLUCAO_126::CALCULAR_FREQUENCIA_MARCAS;
using SOLUCAO_126::CALCULAR_HETEROZIGOSE_MARCAS;
using SOLUCAO_126::MONTAR_INVERSA_MATRIZ_RARIRADU;
using SOLUCAO_126::MONTAR_MATRIZ_D_RARIRADU;
using SOLUCAO_128::MONTAR_MATRIZ_A_RARIRADU;
using SOLUCAO_128::DETERMINAR_MATRIZ_D1_RARIRADU;

// Additive step with work arrays of its own; no third-effect step.
void DETERMINAR_MATRIZ_A1_RARIRADU(const std::string& ARQNOME);

// AA1 (read from the AA matrix file) := its inverse, in place, through the extent MAXFAMILIAS.
// When the third effect is in the model (C2FATOR5 not 0) a matrix that is not positive definite
// stops the run naming the AA file (exit status 1).
void MONTAR_INVERSA_MATRIZ_AA();

}  // namespace SOLUCAO_129
