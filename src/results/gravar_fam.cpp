// Family file of the clone models.
#include "results/gravar_fam.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "genomic/solucao_126.h"
#include "platform/arquivos.h"
#include "platform/formato.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"
#include "tables/ranking.h"

namespace {

// The normal quantile 1.96 as the single-precision constant it is held in.
constexpr double QUANTIL_NORMAL = 1.96f;

// Entry f of a per-clone vector, 0 outside its extent (storage a solver did not create).
double valor_clone(const plataforma::Vetor<double>& v, std::int32_t f) {
  return (f >= 1 && f <= v.tamanho()) ? v(f) : 0.0;
}

}  // namespace

// Writes the value list (code, A(f) + MEDIAGERAL in the family table's order), two separator
// lines, the header and the clones ranked by A descending with VG, accuracy, the confidence
// limits and the phenotypic mean ZY(f) / ZZ(f, f). Leaves the ranking in FAMILIAPROXIMO.
// The accuracy weighs the prediction error variance PEV = FAMDIAGC22(f) x VARRESIDUAL against the
// clone's own prior variance G(f, f) x VARADITIVA: r2 = 1 - PEV / (G(f, f) x VARADITIVA), shown as
// 0 when rounding takes it below 0; without additive variance every accuracy is 0 and the limits
// close on VG. The limits are VG -/+ 1.96 sqrt(PEV / COEFFAMILIA).
void GRAVAR_FAM(double& COEFZ, double& COEFFAMILIA, const std::string& ARQNOME) {
  using namespace COMPONENTESVARIANCIA;
  using FAMILIAS::FAMILIACODIGO;
  using FAMILIAS::FAMILIAPROXIMO;
  using SOLUCOES::A;
  const std::int32_t NF = FAMILIAS::NFAMILIAS;

  // An older family file gives way only to a complete new one.
  plataforma::Saida arquivo;
  arquivo.criar_substituindo(PARAMETROS::NOMESAIDA(ARQNOME, PARAMETROS::VARIAVELANALISADA, ".Fam"));

  for (std::int32_t f = 1; f <= NF; ++f) {
    plataforma::escrever(arquivo, "( a, 1x, f10.4 )", CONSTANTES::CODIGO15(FAMILIACODIGO(f)),
                         valor_clone(A, f) + MEDIAGERAL);
  }

  // Ranking by the additive effect, descending; equal effects keep the family table's order.
  std::vector<double> chave(static_cast<std::size_t>(NF > 0 ? NF : 0));
  for (std::int32_t f = 1; f <= NF; ++f) chave[static_cast<std::size_t>(f - 1)] = valor_clone(A, f);
  std::int32_t inicio = 0;
  CLASSIFICACAO::LISTALIMPAR(FAMILIAPROXIMO, inicio, 1, NF);
  for (std::int32_t f = 1; f <= NF; ++f) CLASSIFICACAO::LISTAINSERIR(FAMILIAPROXIMO, inicio, chave, f);

  plataforma::Vetor<double> G;
  SOLUCAO_126::DIAGONAL_MATRIZ_A(G);

  plataforma::escrever(arquivo, "( a )", " ");
  plataforma::escrever(arquivo, "( a )", " ");
  plataforma::escrever(arquivo, "( 3 a )", "  Ordem Genotipo         VG  Acuracia    ", "LIIC      LSIC",
                       "      Med Fenot ");

  std::int32_t k = 0;
  for (std::int32_t f : CLASSIFICACAO::LISTAPERCORRER(FAMILIAPROXIMO, inicio)) {
    ++k;
    const double PEV = valor_clone(RESULTADOSFAMILIA::FAMDIAGC22, f) * VARRESIDUAL;
    double r2 = 0.0;
    double se = 0.0;
    if (VARADITIVA != 0.0) {
      r2 = 1.0 - PEV / (valor_clone(G, f) * VARADITIVA);
      if (r2 < 0.0) r2 = 0.0;
      se = std::sqrt(PEV / COEFFAMILIA);
    }
    const double VG = valor_clone(A, f) * COEFZ + MEDIAGERAL;
    const double LIIC = VG - QUANTIL_NORMAL * se;
    const double LSIC = VG + QUANTIL_NORMAL * se;
    const double acuracia = std::sqrt(r2);
    const double zz = f <= PRODUTOSCRUZADOS::ZZ.linhas() && f <= PRODUTOSCRUZADOS::ZZ.colunas()
                          ? static_cast<double>(PRODUTOSCRUZADOS::ZZ(f, f))
                          : 0.0;
    const double media_fenotipica = (COEFZ * valor_clone(PRODUTOSCRUZADOS::ZY, f)) / zz;
    plataforma::escrever(arquivo, "( i7, 1x, a, 1x, 6 f10.4 )", k, CONSTANTES::CODIGO15(FAMILIACODIGO(f)), VG,
                         acuracia, LIIC, LSIC, media_fenotipica);
  }

  arquivo.fechar();
}
