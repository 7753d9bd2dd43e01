// Genomic matrices of the code-8 model: the additive and dominance steps with work arrays of their
// own, and the third-effect inverse AA1 = (G o G)^-1 taken from the unfactored working copy.
#include <cstdint>
#include <string>

#include "genomic/genomica_interna.h"
#include "genomic/solucao_126.h"
#include "platform/arranjos.h"
#include "sparse/matrizesparsa.h"
#include "sparse/solucao_estrutura.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace SOLUCAO_128 {

using plataforma::Matriz;
using plataforma::Vetor;

void MONTAR_MATRIZ_A_RARIRADU(const Vetor<double>&, const Matriz<double>& CENTRALIZACAO) {
  GENOMICA::MONTAR_MATRIZ(CENTRALIZACAO, false, false, "aditiva");
}

void DETERMINAR_MATRIZ_A1_RARIRADU(int MODELO, const std::string&) {
  Vetor<double> FREQUENCIA(PARAMETROS::NMARCADORES);
  Vetor<double> HETEROZIGOSE(PARAMETROS::NMARCADORES);
  Matriz<double> CENTRALIZACAO(CONSTANTES::MAXFAMILIAS, PARAMETROS::NMARCADORES);
  GENOMICA::PASSO_MATRIZ(false, false, false, FREQUENCIA, HETEROZIGOSE, CENTRALIZACAO,
                         INVERSASRARIRADUS::A1, MODELO == 8 ? &MONTAR_INVERSA_MATRIZ_AA : nullptr);
}

void DETERMINAR_MATRIZ_D1_RARIRADU(const std::string&) {
  Vetor<double> FREQUENCIA(PARAMETROS::NMARCADORES);
  Vetor<double> HETEROZIGOSE(PARAMETROS::NMARCADORES);
  Matriz<double> CENTRALIZACAO(FAMILIAS::NFAMILIAS, PARAMETROS::NMARCADORES);
  GENOMICA::PASSO_MATRIZ(true, false, false, FREQUENCIA, HETEROZIGOSE, CENTRALIZACAO,
                         INVERSASRARIRADUS::D1, nullptr);
}

void MONTAR_INVERSA_MATRIZ_AA() {
  using namespace FATORACAO;
  auto& AA1 = INVERSASRARIRADUS::AA1;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  SOLUCAO::MATRIZ_INICIALIZAR_COMO_UNITARIA(CONSTANTES::MAXFAMILIAS, AA1);
  // Row i of Y (both triangles are stored) goes into column i; absent elements keep 0.
  for (std::int32_t i = 1; i <= n; ++i) {
    AA1(i, i) = YDIAGONAL(i);
    for (std::int32_t k = YPCOL(i); k >= 1; k = YPROX(k)) AA1(YFILA(k), i) = YFORA(k);
  }
  GENOMICA::QUADRAR_E_INVERTER_AA1(GENOMICA::MENSAGEM_AA_CODIGO_8());
}

}  // namespace SOLUCAO_128
