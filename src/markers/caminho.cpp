// The analysis path of codes 1 to 5: group runs, cross-validation summary, genetic-value tables and
// association tests.
#include "markers/caminho.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "markers/processa.h"
#include "markers/solucao_marcadores.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/execucao.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/ranking.h"

namespace {

using namespace INDIVIDUOS;
using namespace ACUMULADORESVALIDACAO;
using plataforma::escrever;

constexpr const char* FORMATOLINHA = "( i7, 1x, a9, 1x, 5 ( f10.4, 1x ) )";
// The "a9" of the record tables (FORMATOLINHA and the group reports): a code's first 9 characters.
constexpr int LARGURAINDIVIDUO = 9;
constexpr const char* FORMATOMARCADOR = "( i7, 1x, i9, 1x, 5 ( f10.4, 1x ) )";

// The conditions without which no fit of the path can be made.
void VERIFICARENTRADA() {
  const int modelo = PARAMETROS::MODELO;
  const std::int32_t ni = NINDIVIDUOS;
  const std::int32_t tamanho = PARAMETROS::NINDIVIDUOSGRUPO;
  if (modelo < 1 || modelo > 5) {
    plataforma::parar(2, "Modelo " + std::to_string(modelo) + " inv\xE1lido no arquivo de par\xE2metros (registro 2): use 1 a 15.");
  }
  if (tamanho < 0) {
    plataforma::parar(2, "Tamanho do grupo de valida\xE7\xE3o negativo (" + std::to_string(tamanho) +
            ") no registro 6 do arquivo de par\xE2metros.");
  }
  if (tamanho > 0 && NGRUPOS < 1) {
    plataforma::parar(1, "Tamanho do grupo de valida\xE7\xE3o (" + std::to_string(tamanho) + ", registro 6 do arquivo de par\xE2metros)"
            " maior que o n\xFAmero de registros lidos de " + PARAMETROS::ARQNOME + " (" + std::to_string(ni) +
            "): nenhum grupo de valida\xE7\xE3o.");
  }
  if (static_cast<std::int64_t>(ni) - tamanho < 2) {
    plataforma::parar(1, "O ajuste dos marcadores precisa de pelo menos 2 registros: " + std::to_string(ni) +
            " registro(s) lido(s) de " + PARAMETROS::ARQNOME + " e grupo de valida\xE7\xE3o de " +
            std::to_string(tamanho) + ".");
  }
  // A trait that takes one value in every record leaves nothing for the markers to explain.
  bool varia = false;
  for (std::int32_t i = 2; i <= ni && !varia; ++i) varia = INDIVIDUODIAMETRO(i) != INDIVIDUODIAMETRO(1);
  if (!varia) {
    plataforma::parar(1, "A vari\xE1vel " + std::to_string(PARAMETROS::VARIAVELANALISADA) +
            " (registro 9 do arquivo de par\xE2metros) n\xE3o varia entre os registros do arquivo de dados " +
            std::string(plataforma::sem_brancos_finais(PARAMETROS::ARQNOME)) + ": todos os " + std::to_string(ni) +
            " valores s\xE3o iguais a " +
            std::string(plataforma::sem_brancos(plataforma::formatar("( f10.4 )", INDIVIDUODIAMETRO(1)))) +
            ". Sem vari\xE2ncia, n\xE3o h\xE1 o que os marcadores expliquem; verifique a vari\xE1vel analisada.");
  }
}

// The share of the phenotypic variance that the markers explain together in the last fit:
// V1 S / (V1 S + Ve) with that fit's V1 and Ve, S the sum over the markers of the equations of the
// sample variance of their codes over the records of that fit (each variance in two passes).
double HERDABILIDADEMARCADORES() {
  using GENOTIPOS::MARCADOR;
  std::vector<std::int32_t> registros;
  for (std::int32_t k = 1; k <= NINDIVIDUOS; ++k) {
    if (SOLUCAO::REGISTROAJUSTE(k) == 1) registros.push_back(k);
  }
  const double n = static_cast<double>(registros.size());
  double s = 0.0;
  for (std::int32_t j = 1; j <= FAMILIAS::NFAMILIAS; ++j) {
    double media = 0.0;
    for (std::int32_t k : registros) media = media + static_cast<double>(MARCADOR(k, j));
    media = media / n;
    double quadrados = 0.0;
    for (std::int32_t k : registros) {
      const double desvio = static_cast<double>(MARCADOR(k, j)) - media;
      quadrados = quadrados + desvio * desvio;
    }
    s = s + quadrados / (n - 1.0);
  }
  const double explicada = COMPONENTESVARIANCIA::VARADITIVA * s;
  return explicada / (explicada + COMPONENTESVARIANCIA::VARRESIDUAL);
}

// INDIVIDUOVALOR(i) := genomic value of record i with the marker effects `efeito`, summed over the
// markers in order; the records' links are cleared and the records ranked by that value.
void CLASSIFICARREGISTROS(const plataforma::Vetor<double>& efeito) {
  const std::int32_t ni = NINDIVIDUOS;
  for (std::int32_t i = 1; i <= ni; ++i) {
    INDIVIDUOVALOR(i) = 0.0;
    INDIVIDUOPROXIMO(i) = 0;
    for (std::int32_t m = 1; m <= PARAMETROS::NMARCADORES; ++m) {
      INDIVIDUOVALOR(i) = static_cast<double>(GENOTIPOS::MARCADOR(i, m)) * efeito(m) + INDIVIDUOVALOR(i);
    }
  }
  INICIOLISTA = 0;
  for (std::int32_t i = 1; i <= ni; ++i) CLASSIFICACAO::INDIVIDUOLISTAINSERIR(i);
}

// Single run: one fit on all records, then the genetic values of all records (not listed for
// code 4) and VALOR_Y_CORRIG = g + u for the association tests.
void EXECUCAOSIMPLES(plataforma::Saida& res) {
  const int modelo = PARAMETROS::MODELO;
  PROCESSA(0, modelo, EXECUCAO::COEFFAMILIA, EXECUCAO::COEFZ, res, PARAMETROS::ARQNOME, EXECUCAO::ARQRESNOME);
  EXECUCAO::ESCREVER_DATA_HORA(res);
  if (modelo != 4) {
    escrever(res, "( ///, a )", "Valores Gen\xE9ticos na Populacao de Estimacao");
    escrever(res, "( //, 4 a )", "  Ordem Indiv\xED" "duo", "          g     u + g");
  }
  CLASSIFICARREGISTROS(SOLUCOES::A);
  std::int32_t n = 0;
  for (std::int32_t i : CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, INICIOLISTA)) {
    n = n + 1;
    VALOR_Y_CORRIG(i) = INDIVIDUOVALOR(i) + COMPONENTESVARIANCIA::MEDIAGERAL;
    if (modelo != 4) escrever(res, FORMATOLINHA, n, INDIVIDUOCODIGO(i), INDIVIDUOVALOR(i), VALOR_Y_CORRIG(i));
  }
}

// Cross-validated run: the group runs, then the jackknife table of the validated records with its
// five statistics, the mean marker effects over the groups and the genetic values from them.
// Records that no group validated stand in none of the cross-validated tables and statistics.
void EXECUCAOVALIDADA(plataforma::Saida& res) {
  const int modelo = PARAMETROS::MODELO;
  const std::int32_t ni = NINDIVIDUOS;
  const std::int32_t nf = FAMILIAS::NFAMILIAS;
  for (std::int32_t g = 1; g <= NGRUPOS; ++g) {
    plataforma::escrever_console("Grupo ", g);
    PROCESSA(g, modelo, EXECUCAO::COEFFAMILIA, EXECUCAO::COEFZ, res, PARAMETROS::ARQNOME, EXECUCAO::ARQRESNOME);
  }
  EXECUCAO::ESCREVER_DATA_HORA(res);
  escrever(res, "( //, 100 a, / )", std::vector<std::string>(100, "_"));

  // Validation predictions v(i), ranked.
  CLASSIFICACAO::INDIVIDUOLISTALIMPAR(CONSTANTES::MAXINDIVIDUOS);
  std::int32_t nv = 0;
  for (std::int32_t i = 1; i <= ni; ++i) {
    if (NVALIDACOES(i) < 1) continue;
    nv = nv + 1;
    INDIVIDUOVALOR(i) = SOMAVALIDACAO(i) / static_cast<double>(NVALIDACOES(i));
    CLASSIFICACAO::INDIVIDUOLISTAINSERIR(i);
  }
  escrever(res, "( ///, a )", "Populacao de Validacao ( Jacknife )");
  escrever(res, "( //, 4 a )", "  Ordem Indiv\xED" "duo", "          g     u + g         f");
  SOMAMEDIAGERAL = SOMAMEDIAGERAL / static_cast<double>(NGRUPOS);

  plataforma::Matriz<double> valorvar(2, CONSTANTES::MAXINDIVIDUOS);
  double somag = 0.0, somag2 = 0.0, somaf = 0.0, somaf2 = 0.0;
  std::int32_t n = 0;
  for (std::int32_t i : CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, INICIOLISTA)) {
    n = n + 1;
    const double v = INDIVIDUOVALOR(i);
    SOMAVALORES(i) = (SOMAVALORES(i) / static_cast<double>(nv)) * static_cast<double>(PARAMETROS::NINDIVIDUOSGRUPO);
    const double f = SOMAVALORES(i);
    VALOR_Y_CORRIG(i) = v + VALOR_BMEDIO(i);
    escrever(res, FORMATOLINHA, n, INDIVIDUOCODIGO(i), v, VALOR_Y_CORRIG(i), f);
    valorvar(1, i) = v + VALOR_BMEDIO(i);
    valorvar(2, i) = f;
    somag = somag + v;
    somaf = somaf + f;
    somag2 = somag2 + v * v;
    somaf2 = somaf2 + f * f;
  }

  // The five statistics over the validated records, in record order.
  const double nvd = static_cast<double>(nv);
  double soma[2] = {0.0, 0.0}, quadrado[2] = {0.0, 0.0}, produto = 0.0;
  for (std::int32_t i = 1; i <= ni; ++i) {
    if (NVALIDACOES(i) < 1) continue;
    for (int j = 0; j < 2; ++j) {
      soma[j] = soma[j] + valorvar(j + 1, i);
      quadrado[j] = quadrado[j] + valorvar(j + 1, i) * valorvar(j + 1, i);
    }
    produto = produto + valorvar(1, i) * valorvar(2, i);
  }
  double media[2], variancia[2], desvio[2];
  for (int j = 0; j < 2; ++j) {
    media[j] = soma[j] / nvd;
    variancia[j] = (quadrado[j] - soma[j] * soma[j] / nvd) / (nvd - 1.0);
    desvio[j] = std::sqrt(variancia[j]);
  }
  const double covar = (produto - nvd * media[0] * media[1]) / (nvd - 1.0);
  const double rgf = covar / (desvio[0] * desvio[1]);
  // rgg: rgf over the root of the markers' share of the phenotypic variance in the last fit.
  const double rgg = rgf / std::sqrt(HERDABILIDADEMARCADORES());
  const std::int64_t r = n;
  const double rr = static_cast<double>((r - 1) * r);
  const double desviog = std::sqrt((static_cast<double>(r) * somag2 - somag * somag) / rr);
  const double desviof = std::sqrt((static_cast<double>(r) * somaf2 - somaf * somaf) / rr);
  const double bfg = (rgf * desviof) / desviog;
  escrever(res, "( a, 1x, f10.4 )", "rgf = ", rgf);
  escrever(res, "( a, 1x, f10.4 )", "rgg = ", rgg);
  escrever(res, "( a, 1x, f10.4 )", "DesvPad (g) = ", desviog);
  escrever(res, "( a, 1x, f10.4 )", "DesvPad (f) = ", desviof);
  escrever(res, "( a, 1x, f10.4 )", "bfg = ", bfg);

  // Mean marker effects over the groups, ranked as pseudo-records.
  CLASSIFICACAO::INDIVIDUOLISTALIMPAR(CONSTANTES::MAXINDIVIDUOS);
  for (std::int32_t m = 1; m <= nf; ++m) {
    const std::int32_t k = ni + m;
    INDIVIDUOCODIGO(k) = FAMILIAS::FAMILIACODIGO(m);
    INDIVIDUOFAMILIA(k) = m;
    SOMAMARCADORES(m) = SOMAMARCADORES(m) / static_cast<double>(NGRUPOS);
    INDIVIDUOVALOR(k) = SOMAMARCADORES(m);
    CLASSIFICACAO::INDIVIDUOLISTAINSERIR(k);
  }
  escrever(res, "( ///, a )", "M\xE9" "dia dos Efeitos dos Marcadores Gen\xE9ticos");
  escrever(res, "( ///, a )", "  Ordem Marcador     e1     ");
  n = 0;
  for (std::int32_t k : CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, INICIOLISTA)) {
    n = n + 1;
    escrever(res, FORMATOMARCADOR, n, INDIVIDUOFAMILIA(k), INDIVIDUOVALOR(k));
  }

  // Genetic values of every record from the mean effects.
  CLASSIFICARREGISTROS(SOMAMARCADORES);
  escrever(res, "( ///, a )", "Valores Gen\xE9ticos na Populacao de Estimacao");
  escrever(res, "( //, 4 a )", "  Ordem Indiv\xED" "duo", "          g     u + g");
  n = 0;
  for (std::int32_t i : CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, INICIOLISTA)) {
    n = n + 1;
    escrever(res, FORMATOLINHA, n, INDIVIDUOCODIGO(i), INDIVIDUOVALOR(i), INDIVIDUOVALOR(i) + SOMAMEDIAGERAL);
  }
  (void)modelo;
}

}  // namespace

// Zeroes the accumulators, checks the group layout, runs the single or the cross-validated path,
// then the association tests of codes 3 and 4.
void CAMINHO_MARCADORES() {
  VERIFICARENTRADA();
  plataforma::Saida& res = *EXECUCAO::UNIDADERES;

  // Every table of the report lists records by the individual code that the data file holds whole.
  std::vector<std::string> codigos;
  for (std::int32_t i = 1; i <= NINDIVIDUOS; ++i) codigos.push_back(INDIVIDUOCODIGO(i));
  CONSTANTES::AVISARCODIGOSCORTADOS(EXECUCAO::ARQRESNOME, "indiv\xED" "duo", LARGURAINDIVIDUO, codigos,
                                    "no arquivo de dados \"" + std::string(plataforma::sem_brancos_finais(PARAMETROS::ARQNOME)) +
                                        "\" (o primeiro campo de cada registro)");

  SOMAMEDIAGERAL = 0.0;
  for (std::int32_t s = 1; s <= CONSTANTES::MAXINDIVIDUOS; ++s) {
    SOMAMARCADORES(s) = 0.0;
    SOMAVALIDACAO(s) = 0.0;
    SOMAVALORES(s) = 0.0;
    NVALIDACOES(s) = 0;
  }

  if (PARAMETROS::NINDIVIDUOSGRUPO == 0) {
    EXECUCAOSIMPLES(res);
  } else {
    EXECUCAOVALIDADA(res);
  }

  const int modelo = PARAMETROS::MODELO;
  if (modelo == 3 || modelo == 4) {
    PROCESSA_G03(modelo, EXECUCAO::COEFFAMILIA, EXECUCAO::COEFZ, res, PARAMETROS::ARQNOME);
  }
}
