// Steps shared by the three genomic modules (SOLUCAO_126, SOLUCAO_128, SOLUCAO_129); not for
// callers outside this component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/arranjos.h"
#include "sparse/fatoracao.h"

namespace GENOMICA {

// Genotype class: the value truncated toward zero (1.7 -> 1, -0.5 -> 0, -1.0 -> -1); a value that
// is not a number counts as missing (-1).
std::int32_t CLASSEGENOTIPO(float x);

// Additive code of a genotype value: the value - 1, 0 for a missing genotype (class below 0).
inline double CODIGOADITIVO(float x) { return CLASSEGENOTIPO(x) < 0 ? 0.0 : static_cast<double>(x) - 1.0; }

// A_ELEMENTOINCLUIR starting its walk at ULTIMO (an element of row I with column <= J; 0 = the
// row head); ULTIMO becomes the inserted element.
void INCLUIR_A_APOS(double VALOR, std::int32_t I, std::int32_t J, std::int32_t& K, std::int32_t& ULTIMO);

// The builder of G = W W' / s into the assembled copy; with SOMAS_MODELO_6 also the code-6 sums
// from ESTATISTICASMARCADOR::FREQUENCIA. s = 0 stops the run unless ESCALA_ZERO_ACEITA.
void MONTAR_MATRIZ(const plataforma::Matriz<double>& W, bool SOMAS_MODELO_6, bool ESCALA_ZERO_ACEITA,
                   const char* NOME_MATRIZ);

// One matrix step: order NFAMILIAS, A emptied, statistics and coding (dominance or additive), the
// builder, copy to Y, the optional step on the unfactored Y, FATORA, and INVERSA := the inverse
// column by column, with the logarithm of the matrix's determinant in LOGDETERMINANTEG (or
// LOGDETERMINANTED). Work arrays shorter than needed are (re)created. A singular matrix stops the
// run before the inverse (PARAR_MATRIZ_SINGULAR), except in the additive step of code 15
// (ESCALA_ZERO_ACEITA), which needs only the allele frequencies.
void PASSO_MATRIZ(bool DOMINANCIA, bool SOMAS_MODELO_6, bool ESCALA_ZERO_ACEITA,
                  plataforma::Vetor<double>& FREQUENCIA, plataforma::Vetor<double>& HETEROZIGOSE,
                  plataforma::Matriz<double>& CENTRALIZACAO, plataforma::Matriz<double>& INVERSA,
                  void (*ANTES_DA_FATORACAO)());

// Inverts the leading n x n block of MAT in place with FATORACAO::INVERSA, addressing it through
// MAT's own row extent; false when the inversion met a pivot below its threshold.
bool INVERTER_DENSA(plataforma::Matriz<double>& MAT, std::int32_t n);

// The third genetic effect is in the model: C2FATOR5 is not 0 (NaN counts as not 0).
bool TERCEIRO_EFEITO_PRESENTE();

// A pivot of a relationship matrix at or below this share of the matrix's own diagonal element
// counts as zero (the limit of the factorization's zero pivots, FATORACAO::PIVOSNULOS).
inline constexpr double LIMITE_PIVO_RELATIVO = FATORACAO::LIMITE_PIVO_RELATIVO;

// Rank of the symmetric matrix M(1..n, 1..n) by an LDL' in natural order on a copy, a zero pivot
// taken as above; -1 when a pivot is clearly negative or a zero pivot has a column that is not
// zero (the matrix is not positive semi-definite, which the inversion itself reports). With
// LOGDET, *LOGDET := the sum of the natural logarithms of the nonzero pivots (ln|M| at full rank).
std::int32_t POSTO_DENSA(const plataforma::Matriz<double>& M, std::int32_t n, double* LOGDET = nullptr);

// Groups of two or more clones whose genotype rows are identical (a missing genotype equals a
// missing one), members ascending, groups by their first member.
std::vector<std::vector<std::int32_t>> CLONES_DE_GENOTIPOS_IDENTICOS();

// The same for the rows 1..n of M (columns 1..n).
std::vector<std::vector<std::int32_t>> CLONES_DE_LINHAS_IDENTICAS(const plataforma::Matriz<double>& M,
                                                                   std::int32_t n);

// Some clone has a heterozygous genotype (value 1) at some marker.
bool HA_HETEROZIGOTO();

// Stops the run (status 1, error file and console): "<matriz> é singular", then the groups of
// clones with identical rows ("clones de <linhas_iguais>: A e B; C, D e E"), then, when there are
// no such groups or they do not account for the whole rank deficiency, the rank
// ("posto r para n clones (<causa_posto>)").
[[noreturn]] void PARAR_MATRIZ_SINGULAR(const std::string& matriz, std::int32_t posto, std::int32_t n,
                                        const std::vector<std::vector<std::int32_t>>& grupos,
                                        const char* linhas_iguais, const char* causa_posto);

// AA1(1..n, 1..n) := its element-wise square, then inverted in place; a failed inversion with the
// third effect present stops the run with the message.
void QUADRAR_E_INVERTER_AA1(const std::string& mensagem_falha);

// Failure text of the code-8 third-effect matrix.
std::string MENSAGEM_AA_CODIGO_8();

}  // namespace GENOMICA
