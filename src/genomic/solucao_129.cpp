// Genomic matrices of the code-9 model: the additive step with work arrays of its own, and the
// inverse of the third-effect matrix read from the AA matrix file.
#include <cstdint>
#include <string>

#include "genomic/genomica_interna.h"
#include "genomic/solucao_126.h"
#include "platform/arranjos.h"
#include "platform/parada.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace SOLUCAO_129 {

using plataforma::Matriz;
using plataforma::Vetor;

void DETERMINAR_MATRIZ_A1_RARIRADU(const std::string&) {
  Vetor<double> FREQUENCIA(PARAMETROS::NMARCADORES);
  Vetor<double> HETEROZIGOSE(PARAMETROS::NMARCADORES);
  Matriz<double> CENTRALIZACAO(CONSTANTES::MAXFAMILIAS, PARAMETROS::NMARCADORES);
  GENOMICA::PASSO_MATRIZ(false, false, false, FREQUENCIA, HETEROZIGOSE, CENTRALIZACAO,
                         INVERSASRARIRADUS::A1, nullptr);
}

void MONTAR_INVERSA_MATRIZ_AA() {
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  if (GENOMICA::TERCEIRO_EFEITO_PRESENTE()) {
    // A singular matrix would pass the inversion's absolute pivot test on rounding residues.
    const std::int32_t posto = GENOMICA::POSTO_DENSA(INVERSASRARIRADUS::AA1, n, &INVERSASRARIRADUS::LOGDETERMINANTEAA);
    if (posto >= 0 && posto < n) {
      GENOMICA::PARAR_MATRIZ_SINGULAR(std::string("A matriz AA do arquivo ") + PARAMETROS::ARQMATRIZAANOME, posto, n,
                                      GENOMICA::CLONES_DE_LINHAS_IDENTICAS(INVERSASRARIRADUS::AA1, n),
                                      "linhas id\xEAnticas", nullptr);
    }
  }
  const bool ok = GENOMICA::INVERTER_DENSA(INVERSASRARIRADUS::AA1, n);
  if (!ok && GENOMICA::TERCEIRO_EFEITO_PRESENTE()) {
    plataforma::parar(1, std::string("A matriz AA do arquivo ") + PARAMETROS::ARQMATRIZAANOME +
                                 " n\xE3o \xE9 positiva definida");
  }
}

}  // namespace SOLUCAO_129
