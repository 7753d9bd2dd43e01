// Steps shared by the three genomic modules (SOLUCAO_126, SOLUCAO_128, SOLUCAO_129); not for
// callers outside this component.
#pragma once

#include <cstdint>
#include <string>

#include "platform/arranjos.h"

namespace GENOMICA {

// Genotype class: the value truncated toward zero (1.7 -> 1, -0.5 -> 0, -1.0 -> -1); a value that
// is not a number counts as missing (-1).
std::int32_t CLASSEGENOTIPO(float x);

// Writes the text to the error file, then stops the run with exit status 1 and the same text.
[[noreturn]] void PARAR_COM_MENSAGEM(const std::string& texto);

// A_ELEMENTOINCLUIR starting its walk at ULTIMO (an element of row I with column <= J; 0 = the
// row head); ULTIMO becomes the inserted element.
void INCLUIR_A_APOS(double VALOR, std::int32_t I, std::int32_t J, std::int32_t& K, std::int32_t& ULTIMO);

// The builder of G = W W' / s into the assembled copy; with SOMAS_MODELO_6 also the code-6 sums
// from ESTATISTICASMARCADOR::FREQUENCIA. s = 0 stops the run unless ESCALA_ZERO_ACEITA.
void MONTAR_MATRIZ(const plataforma::Matriz<double>& W, bool SOMAS_MODELO_6, bool ESCALA_ZERO_ACEITA,
                   const char* NOME_MATRIZ);

// One matrix step: order NFAMILIAS, A emptied, statistics and coding (dominance or additive), the
// builder, copy to Y, the optional step on the unfactored Y, FATORA, and INVERSA := the inverse
// column by column. Work arrays shorter than needed are (re)created.
void PASSO_MATRIZ(bool DOMINANCIA, bool SOMAS_MODELO_6, bool ESCALA_ZERO_ACEITA,
                  plataforma::Vetor<double>& FREQUENCIA, plataforma::Vetor<double>& HETEROZIGOSE,
                  plataforma::Matriz<double>& CENTRALIZACAO, plataforma::Matriz<double>& INVERSA,
                  void (*ANTES_DA_FATORACAO)());

// Inverts the leading n x n block of MAT in place with FATORACAO::INVERSA, addressing it through
// MAT's own row extent; false when the inversion met a pivot below its threshold.
bool INVERTER_DENSA(plataforma::Matriz<double>& MAT, std::int32_t n);

// The third genetic effect is in the model: C2FATOR5 is not 0 (NaN counts as not 0).
bool TERCEIRO_EFEITO_PRESENTE();

// AA1(1..n, 1..n) := its element-wise square, then inverted in place; a failed inversion with the
// third effect present stops the run with the message.
void QUADRAR_E_INVERTER_AA1(const std::string& mensagem_falha);

// Failure text of the code-8 third-effect matrix.
std::string MENSAGEM_AA_CODIGO_8();

}  // namespace GENOMICA
