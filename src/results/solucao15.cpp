// Marker report of code 15: statistics table, filter, imputation and filtered genotype file.
#include "results/solucao15.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/formato.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/execucao.h"
#include "tables/familias.h"
#include "tables/marcadores.h"
#include "tables/parametros.h"

namespace SOLUCAO15 {

namespace {

// One line of the header and the rows holds at most this many kept markers in the layouts below;
// a larger count widens the repeat counts so that a clone still takes one line.
constexpr std::int32_t MAXIMOLINHA = 1000000;

// Two names denote the same file when they are equal, or when both exist and are one file.
bool mesmo_arquivo(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code erro;
  const bool equivalentes = std::filesystem::equivalent(a, b, erro);
  return !erro && equivalentes;
}

// Stops the run before anything is written when the filtered file would replace one of the input
// files of the run (data file, genotype file) or one of its other output files.
void verificar_nome(const std::string& nome, const std::string& ARQMARCADORNOME) {
  const std::string entradas[] = {std::string(plataforma::sem_brancos_finais(PARAMETROS::ARQNOME)),
                                  std::string(plataforma::sem_brancos_finais(ARQMARCADORNOME))};
  for (const std::string& entrada : entradas) {
    if (entrada.empty() || !mesmo_arquivo(nome, entrada)) continue;
    plataforma::parar(1, "O arquivo de sa\xED" "da " + nome + " seria gravado sobre o arquivo de entrada " + entrada +
                             "; d\xEA outro nome ao arquivo de entrada.");
  }
  const std::string saidas[] = {EXECUCAO::ARQRESNOME, EXECUCAO::ARQERRNOME,
                                PARAMETROS::NOMESAIDA(PARAMETROS::ARQNOME, PARAMETROS::VARIAVELANALISADA, ".Fam")};
  for (const std::string& saida : saidas) {
    if (saida.empty() || !mesmo_arquivo(nome, saida)) continue;
    plataforma::parar(1, "O arquivo de sa\xED" "da " + nome + " seria gravado sobre o arquivo " + saida +
                             " desta execu\xE7\xE3o; d\xEA outro nome ao arquivo de gen\xF3tipos.");
  }
}

// Stops the run when a stored array is smaller than the counts that index it.
void verificar_extensao(std::int64_t extensao, std::int64_t necessaria, const char* nome) {
  if (extensao >= necessaria) return;
  plataforma::parar(1, plataforma::formatar("( a, a, a, i0, a, i0 )", "Controle de marcadores: ", nome, " tem ", extensao,
                                            " posi\xE7\xF5" "es para ", necessaria));
}

// The six work arrays of the report, created on entry and released in their order on every way out.
struct AREATRABALHO {
  explicit AREATRABALHO(std::int64_t n) {
    using namespace ESTATISTICASMARCADOR;
    MAF.alocar(n);
    VALOR_1.alocar(n);
    VALOR_2.alocar(n);
    VALOR_3.alocar(n);
    MARCADOR_NOVO.alocar(n);
    MARCADOR_ID.alocar(n);
  }
  ~AREATRABALHO() {
    using namespace ESTATISTICASMARCADOR;
    MAF.liberar();
    VALOR_1.liberar();
    VALOR_2.liberar();
    VALOR_3.liberar();
    MARCADOR_NOVO.liberar();
    MARCADOR_ID.liberar();
  }
  AREATRABALHO(const AREATRABALHO&) = delete;
  AREATRABALHO& operator=(const AREATRABALHO&) = delete;
};

// Genotype put in place of a missing one: the code nearest to t = 2p, with 0.5 going to 0 and
// 1.5 going to 2.
float genotipo_imputado(double p) {
  const double t = 2.0 * p;
  if (t <= 0.5) return 0.0f;
  if (t < 1.5) return 1.0f;
  return 2.0f;
}

// Label of a kept marker: " V" and its number in six digits with leading zeros; a number of seven
// digits or more is written in full so that labels stay distinct.
std::string rotulo_marcador(std::int32_t i) {
  if (i <= 999999) return " V" + plataforma::formatar("( i6.6 )", i);
  return " V" + plataforma::formatar("( i0 )", i);
}

}  // namespace

std::string NOMEARQUIVOFILTRADO(const std::string& ARQMARCADORNOME) {
  return std::string(plataforma::sem_brancos_finais(ARQMARCADORNOME)) + "_Cor.txt";
}

// Marker table into the result file (which it closes), then the filter, the imputation of the kept
// markers in MARCADOR and the filtered genotype file; the work arrays are released at the end.
void RESOLVER15(plataforma::Saida& UNIDADERES, const std::string& ARQMARCADORNOME) {
  using namespace ESTATISTICASMARCADOR;
  using GENOTIPOS::MARCADOR;
  using MARCADORES::MARCADOR_NA;
  const std::int32_t NF = FAMILIAS::NFAMILIAS;
  const std::int32_t NM = PARAMETROS::NMARCADORES;

  // Checks before anything is written.
  const std::string NOMEFILTRADO = NOMEARQUIVOFILTRADO(ARQMARCADORNOME);
  verificar_nome(NOMEFILTRADO, ARQMARCADORNOME);
  verificar_extensao(FREQUENCIA.tamanho(), NM, "FREQUENCIA");
  verificar_extensao(MARCADOR_NA.tamanho(), NM, "MARCADOR_NA");
  verificar_extensao(FAMILIAS::FAMILIACODIGO.tamanho(), NF, "FAMILIACODIGO");
  if (NF > 0 && NM > 0) {
    verificar_extensao(MARCADOR.linhas(), NF, "MARCADOR (clones)");
    verificar_extensao(MARCADOR.colunas(), NM, "MARCADOR (marcadores)");
  }

  // The arrays are sized by the marker capacity, and never below the markers they index.
  AREATRABALHO area(std::max<std::int64_t>(CONSTANTES::MAXMARCADORES, NM));

  // Per-marker statistics and the table.
  double somap = 0.0, somaq = 0.0, soma2pq = 0.0, somamaf = 0.0, somana = 0.0, somacall = 0.0;
  plataforma::escrever(UNIDADERES, "( 2 a )", "   Marca              p            1-p            2pq",
                       "            MAF             NA           CALL");
  const float nf = static_cast<float>(NF);
  for (std::int32_t i = 1; i <= NM; ++i) {
    const double p = FREQUENCIA(i);
    VALOR_1(i) = 1.0 - p;
    VALOR_2(i) = (2.0 * p) * VALOR_1(i);
    MAF(i) = (p < VALOR_1(i)) ? p : VALOR_1(i);
    // Call rate in single precision: missing count over the non-missing genotypes. Below 0 (more
    // than half the clones missing, minus infinity when all are) it is taken as 0; such a marker
    // fails the filter either way.
    const float na = MARCADOR_NA(i);
    const float presentes = nf - na;
    const float razao = na / presentes;
    const float call = 1.0f - razao;
    VALOR_3(i) = call < 0.0f ? 0.0f : call;
    plataforma::escrever(UNIDADERES, "( i8, 8 f15.7 )", i, p, VALOR_1(i), VALOR_2(i), MAF(i), na, VALOR_3(i));
    somap = somap + p;
    somamaf = somamaf + MAF(i);
    somana = somana + static_cast<double>(na);
    somaq = somaq + VALOR_1(i);
    soma2pq = soma2pq + VALOR_2(i);
    somacall = somacall + VALOR_3(i);
  }
  const double nm = static_cast<double>(NM);
  plataforma::escrever(UNIDADERES, "( /, a, 8 f15.7 )", "Soma    ", somap, somaq, soma2pq, somamaf, somana, somacall);
  plataforma::escrever(UNIDADERES, "( a, 8 f15.7 )", "Media   ", somap / nm, somaq / nm, soma2pq / nm, somamaf / nm,
                       somana / nm, somacall / nm);
  UNIDADERES.fechar();

  // Filter: both limits met (a value that is not a number fails).
  std::int32_t K = 0;
  for (std::int32_t i = 1; i <= NM; ++i) {
    if (MAF(i) >= LIMITEMAF && VALOR_3(i) >= LIMITECALL) {
      K = K + 1;
      MARCADOR_NOVO(K) = i;
      MARCADOR_ID(K) = rotulo_marcador(i);
    }
  }

  plataforma::Saida filtrado;
  filtrado.criar_substituindo(NOMEFILTRADO);
  const std::string FORMATOCABECALHO =
      K <= MAXIMOLINHA ? "( 1000001 ( a ) )" : plataforma::formatar("( a, i0, a )", "( ", K + 1, " ( a ) )");
  const std::string FORMATOLINHA =
      K <= MAXIMOLINHA ? "( a, 1000000 f15.6 )" : plataforma::formatar("( a, i0, a )", "( a, ", K, " f15.6 )");
  plataforma::escrever(filtrado, FORMATOCABECALHO, "    id", MARCADOR_ID.fatia(1, K));

  // Imputation of the kept markers, for every clone, before any row is written.
  for (std::int32_t f = 1; f <= NF; ++f) {
    for (std::int32_t k = 1; k <= K; ++k) {
      const std::int32_t i = MARCADOR_NOVO(k);
      if (MARCADOR(f, i) == -1.0f) MARCADOR(f, i) = genotipo_imputado(FREQUENCIA(i));
    }
  }

  std::vector<float> valores(static_cast<std::size_t>(K));
  for (std::int32_t f = 1; f <= NF; ++f) {
    for (std::int32_t k = 1; k <= K; ++k) valores[static_cast<std::size_t>(k - 1)] = MARCADOR(f, MARCADOR_NOVO(k));
    plataforma::escrever(filtrado, FORMATOLINHA, plataforma::completar(FAMILIAS::FAMILIACODIGO(f), 15), valores);
  }
  filtrado.fechar();
}

}  // namespace SOLUCAO15
