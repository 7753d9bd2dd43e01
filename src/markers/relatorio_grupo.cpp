// Result section of one group run of codes 1 to 5 (SOLUCAO121::RESOLVER121 and its aliases).
#include "markers/relatorio_grupo.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "tables/armazenamento.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/ranking.h"

namespace SOLUCAO121 {

namespace {

// True when a code holds only blanks.
bool CODIGOBRANCO(const std::string& codigo) {
  // An empty code also counts as blank, because no character other than a blank is found.
  return codigo.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

// Writes the group's section and accumulates: SOMAMARCADORES (every marker), SOMAVALORES (every
// ranked record), SOMAMEDIAGERAL, and for the validation records of the group NVALIDACOES,
// SOMAVALIDACAO and VALOR_BMEDIO. Leaves INDIVIDUOVALOR(j) = g(j) and the records ranked by g.
void RESOLVER121(plataforma::Saida& UNIDADERES, std::int32_t grupo) {
  using namespace ACUMULADORESVALIDACAO;
  using namespace INDIVIDUOS;
  using COMPONENTESVARIANCIA::MEDIAGERAL;
  using COMPONENTESVARIANCIA::VARADITIVA;
  using COMPONENTESVARIANCIA::VARRESIDUAL;
  using plataforma::escrever;

  const std::int32_t ni = NINDIVIDUOS;
  const std::int32_t nf = FAMILIAS::NFAMILIAS;
  const std::int32_t nb = BLOCOS::NBLOCOS;
  const std::int32_t nm = PARAMETROS::NMARCADORES;
  // One underscore per element, matched by the "100 a" of the heading format to draw the
  // 100-character rules.
  const std::vector<std::string> sublinhado(100, "_");

  // Group 0, the fit without cross-validation, gets no heading.
  if (grupo >= 1) {
    escrever(UNIDADERES, "( //, 100 a, /, a, i, /, 100 a, / )", sublinhado, "Grupo ", grupo, sublinhado);
  }

  // Variance components.
  escrever(UNIDADERES, "( //, a, / )", "1. Componentes de Vari\xE2ncia ( REML Individual )");
  // The derived values read the components the fit left. For example, V1 = 1 and Ve = 3 give Vf =
  // 4 and c2e1 = 0.25; with 200 records, se = sqrt(8 * 0.25 / 200) = 0.1; with 50 markers, Vard =
  // 6 / 50 = 0.12.
  const double ve = VARRESIDUAL;
  const double vf = VARADITIVA + ve;
  const double c2e1 = VARADITIVA / vf;
  const double se = std::sqrt((8.0 * c2e1) / static_cast<double>(ni));
  const double cv1 = (100.0 * std::sqrt(VARADITIVA)) / MEDIAGERAL;
  const double cve = (100.0 * std::sqrt(VARRESIDUAL)) / MEDIAGERAL;
  const double vard = (ve + ve) / static_cast<double>(nf);
  const double sed = std::sqrt(vard);
  // Only the REML option prints the full component list; the other option prints just h2 and the
  // mean.
  if (PARAMETROS::OPCAOREML == 'R') {
    escrever(UNIDADERES, "( a, f15.6 )", "   V1          = ", VARADITIVA);
    escrever(UNIDADERES, "( a, f15.6 )", "   Ve          = ", ve);
    escrever(UNIDADERES, "( a, f15.6 )", "   Vf          = ", vf);
    escrever(UNIDADERES, "( a, f15.6, a, f7.4 )", "   c2e1        = ", c2e1, " +- ", se);
    escrever(UNIDADERES, "( a, f15.6 )", "   CV1%        = ", cv1);
    escrever(UNIDADERES, "( a, f15.6 )", "   CVe%        = ", cve);
    escrever(UNIDADERES, "( a, f15.6 )", "   Vard        = ", vard);
    escrever(UNIDADERES, "( a, f15.6 )", "   Sed         = ", sed);
    escrever(UNIDADERES, "( a, f15.6 )", "   M\xE9" "dia geral = ", MEDIAGERAL);
  } else {
    escrever(UNIDADERES, "( a, f15.6 )", "   h2          = ", PARAMETROS::H2A);
    escrever(UNIDADERES, "( a, f15.6 )", "   M\xE9" "dia geral = ", MEDIAGERAL);
  }

  // Block effects.
  escrever(UNIDADERES, "( //, 4 a )", "Ef. Fixo     Media");
  for (std::int32_t b = 1; b <= nb; ++b) {
    escrever(UNIDADERES, "(  1x, a7, 1x, f10.4 )", BLOCOS::BLOCOCODIGO(b), SOLUCOES::B(b));
  }

  // The markers are ranked as pseudo-records above the records.
  if (static_cast<std::int64_t>(ni) + nf > MAXINDIVIDUOS) {
    CONSTANTES::CAPACIDADERANKING(ni, nf, MAXINDIVIDUOS);
  }
  CLASSIFICACAO::INDIVIDUOLISTALIMPAR(MAXINDIVIDUOS);
  // Marker i becomes pseudo-record ni + i. Its family slot holds i, so the table's Marcador column
  // prints the marker's index, and its value is the effect A(i).
  for (std::int32_t i = 1; i <= nf; ++i) {
    const std::int32_t k = ni + i;
    INDIVIDUOCODIGO(k) = FAMILIAS::FAMILIACODIGO(i);
    INDIVIDUOFAMILIA(k) = i;
    INDIVIDUOVALOR(k) = SOLUCOES::A(i);
    CLASSIFICACAO::INDIVIDUOLISTAINSERIR(k);
  }

  escrever(UNIDADERES, "( ///, a )", "2. Componentes de M\xE9" "dia ( BLUP Individual ) ");
  escrever(UNIDADERES, "( ///, a )", "Efeitos dos Marcadores Gen\xE9ticos");
  escrever(UNIDADERES, "( //, 4 a )", "  Ordem Marcador", "         e1     u + e1 ");
  std::int32_t n = 0;
  // The list yields the pseudo-records in ranking order, and n is the printed rank. SOMAMARCADORES
  // is indexed by the marker's index, so each run adds each marker's effect once.
  for (std::int32_t k : CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, INICIOLISTA)) {
    n = n + 1;
    SOMAMARCADORES(INDIVIDUOFAMILIA(k)) = SOMAMARCADORES(INDIVIDUOFAMILIA(k)) + INDIVIDUOVALOR(k);
    escrever(UNIDADERES, "( i7, 1x, i9, 1x, 5 ( f10.4, 1x ) )", n, INDIVIDUOFAMILIA(k), INDIVIDUOVALOR(k),
             INDIVIDUOVALOR(k) + MEDIAGERAL);
  }

  // Genomic values g(j) of every record; the pseudo-record slots return to 0.
  for (std::int32_t j = 1; j <= ni + nf; ++j) INDIVIDUOVALOR(j) = 0.0;
  // g(j) sums effect times genotype over all markers. For example, A = (0.5, -0.2) with genotypes
  // (2, 1) gives 1.0 - 0.2 = 0.8.
  for (std::int32_t j = 1; j <= ni; ++j) {
    double g = 0.0;
    for (std::int32_t k = 1; k <= nm; ++k) {
      g = SOLUCOES::A(k) * static_cast<double>(GENOTIPOS::MARCADOR(j, k)) + g;
    }
    INDIVIDUOVALOR(j) = g;
  }
  // Clearing over ni + nf also drops the marker pseudo-records. Records with a blank code are
  // neither ranked nor listed.
  CLASSIFICACAO::INDIVIDUOLISTALIMPAR(static_cast<std::int64_t>(ni) + nf);
  for (std::int32_t j = 1; j <= ni; ++j) {
    if (!CODIGOBRANCO(INDIVIDUOCODIGO(j))) CLASSIFICACAO::INDIVIDUOLISTAINSERIR(j);
  }
  // One traversal serves both tables, so the validation and estimation lists follow the same
  // ranking by g.
  const std::vector<std::int32_t> ordem = CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, INICIOLISTA);

  escrever(UNIDADERES, "( ///, a )", "Valores Gen\xE9ticos Gen\xF4micos");
  escrever(UNIDADERES, "( ///, a )", "Populacao de Validacao");
  escrever(UNIDADERES, "( //, 4 a )", "  Ordem Indiv\xED" "duo", "          g     u + g         f");
  n = 0;
  for (std::int32_t j : ordem) {
    // Every ranked record adds its observed value, whether it is in the validation group or not.
    SOMAVALORES(j) = SOMAVALORES(j) + INDIVIDUODIAMETRO(j);
    // Group 0 writes no validation row. VALOR_BMEDIO is overwritten rather than summed, so it
    // keeps the block effect of the latest run that validated the record.
    if (grupo != 0 && INDIVIDUOGRUPO(j) == grupo) {
      n = n + 1;
      NVALIDACOES(j) = NVALIDACOES(j) + 1;
      SOMAVALIDACAO(j) = SOMAVALIDACAO(j) + INDIVIDUOVALOR(j);
      VALOR_BMEDIO(j) = SOLUCOES::B(INDIVIDUOBLOCO(j));
      escrever(UNIDADERES, "( i7, 1x, a9, 1x, 5 ( f10.4, 1x ) )", n, INDIVIDUOCODIGO(j), INDIVIDUOVALOR(j),
               INDIVIDUOVALOR(j) + MEDIAGERAL, INDIVIDUODIAMETRO(j));
    }
  }

  escrever(UNIDADERES, "( ///, a )", "Populacao de Estimacao");
  escrever(UNIDADERES, "( //, 4 a )", "  Ordem Indiv\xED" "duo", "          g     u + g         f");
  n = 0;
  for (std::int32_t j : ordem) {
    // This is the complement of the validation test, so with group 0 every ranked record is listed
    // here.
    if (grupo == 0 || INDIVIDUOGRUPO(j) != grupo) {
      n = n + 1;
      escrever(UNIDADERES, "( i7, 1x, a9, 1x, 5 ( f10.4, 1x ) )", n, INDIVIDUOCODIGO(j), INDIVIDUOVALOR(j),
               INDIVIDUOVALOR(j) + MEDIAGERAL, INDIVIDUODIAMETRO(j));
    }
  }

  // The mean is added once per call; dividing the sum by the number of runs gives the average
  // general mean.
  SOMAMEDIAGERAL = SOMAMEDIAGERAL + MEDIAGERAL;
}

}  // namespace SOLUCAO121
