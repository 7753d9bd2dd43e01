// Model 13: principal components of the trait correlation matrix, from the family files or, when
// there is none, from a value table (the data file) and a correlation file ("_Cor.Txt").
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "eispack/eispack.h"
#include "multitrait/comum.h"
#include "multitrait/multitrait.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/leitura.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"
#include "tables/individuos.h"
#include "tables/ranking.h"

namespace SOLUCAO103 {

using MULTIVARIADA::EXIGIR_COMPLETO;
using MULTIVARIADA::EXIGIR_FIM;
using MULTIVARIADA::EXIGIR_LINHA_INTEIRA;
using MULTIVARIADA::EXIGIR_SEM_SOBRA;
using plataforma::escrever;

namespace {

// Reads the value table: the number of traits n (1 to 99), then one line per genotype (code and n
// values) up to the end of the file or a record with a blank code; a line with fewer values stops
// the run. Returns the number of genotypes; when `guardar` is set it stores n, the codes
// (FAMILIACODIGO, NFAMILIAS) and the values (VALOR(i, j)).
std::int32_t ler_tabela_valores(const std::string& ARQNOME, bool guardar, std::int32_t& NVARIAVEISFAM,
                                plataforma::Matriz<double>* VALOR) {
  plataforma::Entrada arquivo(std::string(plataforma::sem_brancos_finais(ARQNOME)));
  std::int32_t n = 0;
  EXIGIR_COMPLETO(plataforma::ler_registro(arquivo, n), arquivo, 1);
  if (n < 1 || n > 99) {
    plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual(), 1,
                              "n\xFAmero de vari\xE1veis " + std::to_string(n) + " fora do intervalo de 1 a 99");
  }
  std::int32_t registros = 0;
  std::string codigo;
  std::vector<double> valores(static_cast<std::size_t>(n));
  for (;;) {
    codigo.clear();
    const auto r = plataforma::ler_registro(arquivo, plataforma::estrito(plataforma::texto_fixo(codigo, CONSTANTES::TAMANHOCODIGO)),
                                            plataforma::estrito(valores));
    if (r.estado == plataforma::EstadoLeitura::FIM_ANTES_DO_REGISTRO) break;
    if (r.lidos >= 1 && plataforma::sem_brancos_finais(codigo).empty()) break;
    const auto descrever = [n](int achados) {
      return plataforma::contar(achados, "valor", "valores") + " depois do c\xF3" "digo do gen\xF3tipo, mas a tabela tem " +
             plataforma::contar(n, "vari\xE1vel", "vari\xE1veis") + " (primeira linha): cada gen\xF3tipo ocupa uma linha, com o "
             "c\xF3" "digo e " + plataforma::contar(n, "valor", "valores") +
             (achados < n ? "; a an\xE1lise n\xE3o aceita valor ausente (deixe fora da tabela o gen\xF3tipo a que falta um "
                            "valor)"
                          : "; confira o n\xFAmero de vari\xE1veis da primeira linha");
    };
    EXIGIR_LINHA_INTEIRA(r, arquivo, 1, descrever);
    EXIGIR_COMPLETO(r, arquivo, n + 1);
    EXIGIR_SEM_SOBRA(r, arquivo, n, descrever);
    registros = registros + 1;
    if (guardar) {
      FAMILIAS::FAMILIACODIGO(registros) = CONSTANTES::CODIGO15(codigo);
      for (std::int32_t i = 1; i <= n; ++i) (*VALOR)(i, registros) = valores[static_cast<std::size_t>(i - 1)];
    }
  }
  if (guardar) {
    NVARIAVEISFAM = n;
    FAMILIAS::NFAMILIAS = registros;
  }
  return registros;
}

// The layout of the correlation file of n traits, for the messages about a line that does not follow it.
std::string arranjo_correlacoes(std::int32_t n) {
  return "o arquivo traz a matriz acima da diagonal, uma linha por vari\xE1vel, de 1 a " + std::to_string(n - 1);
}

// Reads the upper triangle of the correlation matrix, row by row without the diagonal, from the
// file root + "_Cor.Txt"; the diagonal is 1 and the lower triangle a copy. Each row is one line of
// exactly its n - i correlations, and nothing follows the last row.
void ler_correlacoes(const std::string& ARQNOME, std::int32_t n, plataforma::Matriz<double>& CORELACAO) {
  plataforma::Entrada arquivo(MULTIVARIADA::RAIZARQUIVO(ARQNOME) + "_Cor.Txt");
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t k = 1; k <= n; ++k) CORELACAO(i, k) = 1.0;
  }
  for (std::int32_t i = 1; i <= n - 1; ++i) {
    std::vector<double> linha(static_cast<std::size_t>(n - i));
    const auto r = plataforma::ler_registro(arquivo, plataforma::estrito(linha));
    // A file that ends before row i names the line where that row was due, not the last line read.
    if (r.estado == plataforma::EstadoLeitura::FIM_ANTES_DO_REGISTRO) {
      plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual() + 1, 0,
                                "fim do arquivo onde se esperava um registro");
    }
    const auto descrever = [n, i](int achados) {
      const std::string parceiras = n - i == 1 ? ", com a vari\xE1vel " + std::to_string(n)
                                               : " com as vari\xE1veis " + std::to_string(i + 1) + " a " + std::to_string(n);
      return plataforma::contar(achados, "correla\xE7\xE3o", "correla\xE7\xF5" "es") + " na linha, mas a linha da vari\xE1vel " +
             std::to_string(i) + " tem " + plataforma::contar(n - i, "correla\xE7\xE3o", "correla\xE7\xF5" "es") + parceiras +
             " (" + arranjo_correlacoes(n) + ")" +
             (achados < n - i ? "; nenhuma correla\xE7\xE3o pode faltar" : "; a diagonal e o que fica abaixo dela n\xE3o se escrevem");
    };
    EXIGIR_LINHA_INTEIRA(r, arquivo, 0, descrever);
    EXIGIR_COMPLETO(r, arquivo, n - i);
    EXIGIR_SEM_SOBRA(r, arquivo, n - i, descrever);
    for (std::int32_t k = i + 1; k <= n; ++k) {
      const double correlacao = linha[static_cast<std::size_t>(k - i - 1)];
      if (!(correlacao >= -1.0 && correlacao <= 1.0)) {
        const std::string valor(plataforma::sem_brancos(plataforma::formatar_livre(correlacao)));
        plataforma::falha_arquivo(arquivo.nome(), r.linha, k - i,
                                  "correla\xE7\xE3o " + valor + " entre as vari\xE1veis " + std::to_string(i) + " e " +
                                      std::to_string(k) + " fora do intervalo de -1 a 1");
      }
      CORELACAO(i, k) = correlacao;
      CORELACAO(k, i) = CORELACAO(i, k);
    }
  }
  EXIGIR_FIM(arquivo, [n](int achados) {
    const std::string inicio = "uma linha a mais, com " + plataforma::contar(achados, "valor", "valores") + ": ";
    if (n == 1) return inicio + "com 1 vari\xE1vel na tabela de valores n\xE3o h\xE1 correla\xE7\xE3o, e o arquivo fica vazio";
    return inicio + arranjo_correlacoes(n) + " (" + std::to_string(n) + " vari\xE1veis na tabela de valores), e nada depois "
           "da linha da vari\xE1vel " + std::to_string(n - 1);
  });
}

// The fewest decimal places with which a correlation of the correlation file was typed, from a
// second reading of its rows (the first one checked them) as texts; 0 when every correlation was
// typed as an integer, which is exact.
int casas_digitadas(const std::string& ARQNOME, std::int32_t n) {
  plataforma::Entrada arquivo(MULTIVARIADA::RAIZARQUIVO(ARQNOME) + "_Cor.Txt");
  int casas = 0;
  for (std::int32_t i = 1; i <= n - 1; ++i) {
    std::vector<std::string> textos(static_cast<std::size_t>(n - i));
    plataforma::exigir_leitura(plataforma::ler_registro(arquivo, textos), arquivo);
    for (const std::string& texto : textos) {
      const int c = plataforma::casas_decimais(texto);
      if (c > 0 && (casas == 0 || c < casas)) casas = c;
    }
  }
  return casas;
}

// The correlations read from the correlation file must form a correlation matrix, whose eigenvalues
// are none below 0. The decomposition leaves an error of a few rounding units of the largest
// eigenvalue per order of the matrix, so only an eigenvalue below -8 n eps max|lambda| counts as
// negative (a matrix that is singular within rounding goes on). The correlations typed are rounded
// too, each by at most h, half a unit of the last decimal typed: the error matrix has n - 1 such
// entries in a row, so its norm, and by Weyl's inequality the shift of any eigenvalue, is at most
// (n - 1) h. A negative eigenvalue within that is the rounding's: every negative eigenvalue is taken
// as 0, with a warning (console and error file) naming them, and the function returns true. One beyond
// it stops the run, the smallest named in single precision so that its last digits of rounding do not
// show.
bool exigir_semidefinida(const std::string& ARQNOME, std::int32_t n, plataforma::Vetor<double>& AUTOVALOR) {
  double maior = 0.0;
  for (std::int32_t k = 1; k <= n; ++k) maior = std::max(maior, std::fabs(AUTOVALOR(k)));
  const double limite = 8.0 * n * std::numeric_limits<double>::epsilon() * maior;
  const double menor = AUTOVALOR(n);  // eigenvalues come largest first
  if (!(menor < -limite)) return false;
  const std::string nome = MULTIVARIADA::RAIZARQUIVO(ARQNOME) + "_Cor.Txt";
  const int casas = casas_digitadas(ARQNOME, n);
  const double meia_unidade = casas > 0 ? 0.5 * std::pow(10.0, -casas) : 0.0;
  const double arredondamento = (n - 1) * meia_unidade;
  if (!(menor >= -(arredondamento + limite))) {
    plataforma::falha_arquivo(nome, 0, 0,
                              "as correla\xE7\xF5" "es n\xE3o formam uma matriz de correla\xE7\xE3o: ela tem o autovalor " +
                                  std::string(plataforma::sem_brancos(plataforma::formatar_livre(static_cast<float>(menor)))) +
                                  ", negativo (o de uma matriz de correla\xE7\xE3o \xE9 maior ou igual a 0); "
                                  "corrija as correla\xE7\xF5" "es");
  }

  // Within the rounding: the numbers shown with two decimals more than the correlations.
  const int decimais = std::min(casas + 2, 20);
  const std::string formato = "( f" + std::to_string(decimais + 6) + "." + std::to_string(decimais) + " )";
  const auto mostrar = [&formato](double x) { return std::string(plataforma::sem_brancos(plataforma::formatar(formato, x))); };
  std::vector<std::string> negativos;
  for (std::int32_t k = 1; k <= n; ++k) {
    if (AUTOVALOR(k) < -limite) negativos.push_back(mostrar(AUTOVALOR(k)));
    if (AUTOVALOR(k) < 0.0) AUTOVALOR(k) = 0.0;
  }
  const bool um = negativos.size() == 1;
  std::string lista;
  for (std::size_t k = 0; k < negativos.size(); ++k) {
    lista += (k == 0 ? "" : k + 1 == negativos.size() ? " e " : ", ") + negativos[k];
  }
  plataforma::avisar(std::string(um ? "Aviso: o autovalor " : "Aviso: os autovalores ") + lista +
                     " da matriz de correla\xE7\xE3o do arquivo \"" + nome + "\" " +
                     (um ? "\xE9 negativo, mas cabe" : "s\xE3o negativos, mas cabem") +
                     " no arredondamento das correla\xE7\xF5" "es digitadas: at\xE9 (" + std::to_string(n) + " - 1) x " +
                     mostrar(meia_unidade) + " = " + mostrar(arredondamento) +
                     ", o n\xFAmero de vari\xE1veis menos 1 vezes meia unidade da \xFAltima decimal digitada (a " +
                     std::to_string(casas) + "\xAA); " + (um ? "ele \xE9 tomado como 0." : "eles s\xE3o tomados como 0."));
  return true;
}

// The correlation of trait c with component k, CARGA(k, c) = AUTOVETOR(k, c) * sqrt(AUTOVALOR(k)).
// With an eigenvalue taken as 0 the components are those of the matrix AUTOVETOR' AUTOVALOR AUTOVETOR,
// whose diagonal, the variance of each trait, is a little above 1: each trait's correlations are
// divided by the root of its variance, so that their squares add up to 1 (the matrix brought back to
// a unit diagonal).
plataforma::Matriz<double> correlacoes_com_componentes(std::int32_t n, const plataforma::Vetor<double>& AUTOVALOR,
                                                       const plataforma::Matriz<double>& AUTOVETOR, bool ajustado) {
  plataforma::Matriz<double> CARGA(99, 99);
  for (std::int32_t k = 1; k <= n; ++k) {
    for (std::int32_t c = 1; c <= n; ++c) CARGA(k, c) = AUTOVETOR(k, c) * std::sqrt(AUTOVALOR(k));
  }
  if (!ajustado) return CARGA;
  for (std::int32_t c = 1; c <= n; ++c) {
    double variancia = 0.0;
    for (std::int32_t k = 1; k <= n; ++k) variancia = variancia + AUTOVETOR(k, c) * AUTOVETOR(k, c) * AUTOVALOR(k);
    const double desvio = std::sqrt(variancia);
    for (std::int32_t k = 1; k <= n; ++k) CARGA(k, c) = CARGA(k, c) / desvio;
  }
  return CARGA;
}

// A header started with `inicio` and a title `titulo` + trait number in two digits per trait.
std::string cabecalho(std::string_view inicio, std::string_view titulo, const plataforma::Vetor<std::int32_t>& VARIAVEL,
                      std::int32_t n) {
  MULTIVARIADA::Linha CABECALHO(255);
  CABECALHO.iniciar(inicio);
  for (std::int32_t i = 1; i <= n; ++i) CABECALHO.anexar(plataforma::formatar("( a, i2.2 )", titulo, VARIAVEL(i)));
  return CABECALHO.texto();
}

// A value table without a single genotype gives traits with no values at all.
[[noreturn]] void parar_tabela_vazia(const std::string& ARQNOME) {
  plataforma::parar(1, "A tabela de valores " + std::string(plataforma::sem_brancos_finais(ARQNOME)) +
                                          " n\xE3o tem nenhum gen\xF3tipo. Escreva, depois da primeira linha, uma "
                                          "linha por gen\xF3tipo com o seu c\xF3" "digo e os seus valores.");
}

// An eigenvector that the decomposition could not find: one line to the result file, the error
// file and the console, then the stop with status 1; no component is reported with a zero vector.
[[noreturn]] void parar_sem_autovetor(plataforma::Saida& UNIDADERES, std::int32_t componente) {
  const std::string mensagem =
      plataforma::formatar("( a, i0, a )", " **** Autovetor do componente ", componente,
                           " n\xE3o encontrado: a itera\xE7\xE3o inversa n\xE3o convergiu");
  escrever(UNIDADERES, "( /, /, /, a )", mensagem);
  UNIDADERES.descarregar();
  plataforma::parar(1, mensagem);
}

}  // namespace

// Collects the values (or reads the value table), writes sections 1 to 4, then the eigenvalues and
// eigenvectors of the correlation matrix (section 5), the share of each component (6), the scores of
// every genotype with the component-score file (7) and the trait-component correlations (8);
// closes the result file.
void RESOLVER103(plataforma::Saida& UNIDADERES, const std::string& ARQNOME) {
  using FAMILIAS::FAMILIACODIGO;
  using FAMILIAS::NFAMILIAS;
  plataforma::Matriz<double> VALOR;
  plataforma::Vetor<std::int32_t> VARIAVEL;
  std::int32_t NVARIAVEISFAM = 0;
  MULTIVARIADA::ColetaConfig config;
  config.MODELO = 103;
  config.variaveis = PARAMETROS::NVARIAVEIS;
  config.genotipos_diretos = [&]() {
    std::int32_t nv = 0;
    return ler_tabela_valores(ARQNOME, false, nv, nullptr);
  };
  NVARIAVEISFAM = MULTIVARIADA::COLETAR(ARQNOME, config, VALOR, VARIAVEL);

  // Value-table mode: the values from the data file, the correlations from the correlation file.
  const bool tabela = (NVARIAVEISFAM == 0);
  if (tabela) {
    ler_tabela_valores(ARQNOME, true, NVARIAVEISFAM, &VALOR);
    if (NFAMILIAS < 1) parar_tabela_vazia(ARQNOME);
    for (std::int32_t i = 1; i <= NVARIAVEISFAM; ++i) {
      VARIAVEL(i) = i;
      // A column with one value for every genotype has no variance to standardize by.
      bool constante = NFAMILIAS >= 1;
      for (std::int32_t j = 2; j <= NFAMILIAS && constante; ++j) constante = VALOR(i, j) == VALOR(i, 1);
      if (constante) {
        const std::string origem = "tabela de valores " + std::string(plataforma::sem_brancos_finais(ARQNOME));
        MULTIVARIADA::PARAR_SEM_VARIANCIA(i, origem, VALOR(i, 1), "corrija a tabela");
      }
    }
  }
  const std::int32_t n = NVARIAVEISFAM;

  // Sections 1, 4 and 7 and the score file write a genotype's code "( a10 )".
  MULTIVARIADA::AVISAR_GENOTIPOS_CORTADOS(
      tabela ? "na tabela de valores \"" + std::string(plataforma::sem_brancos_finais(ARQNOME)) + "\""
             : MULTIVARIADA::NOS_ARQUIVOS_DE_FAMILIA(ARQNOME, VARIAVEL));

  MULTIVARIADA::Secoes s;
  std::function<void(plataforma::Matriz<double>&)> ler_correlacao;
  if (tabela) ler_correlacao = [&](plataforma::Matriz<double>& CORELACAO) { ler_correlacoes(ARQNOME, n, CORELACAO); };
  MULTIVARIADA::SECOES1A4(UNIDADERES, 13, VALOR, VARIAVEL, s, ler_correlacao);
  const plataforma::Matriz<double>& CORELACAO = s.CORRELACAO;

  // Section 5: eigenvalues (largest first) and eigenvectors (rows of AUTOVETOR).
  plataforma::Vetor<double> AUTOVALOR(99);
  plataforma::Matriz<double> AUTOVETOR(99, 99);
  escrever(UNIDADERES, "( /, /, /, a )", "5. Autovalores e Autovetores");
  const std::int32_t IERR = AUTOVALORESVETORES(99, n, CORELACAO, AUTOVALOR, AUTOVETOR, ARQNOME);
  if (IERR < 0) parar_sem_autovetor(UNIDADERES, n + 1 + IERR);
  const bool ajustado = tabela && exigir_semidefinida(ARQNOME, n, AUTOVALOR);
  const plataforma::Matriz<double> CARGA = correlacoes_com_componentes(n, AUTOVALOR, AUTOVETOR, ajustado);
  MULTIVARIADA::Linha LINHA(255);
  LINHA.iniciar(" Autovalores");
  for (std::int32_t k = 1; k <= n; ++k) LINHA.anexar_valor(AUTOVALOR(k));
  escrever(UNIDADERES, "( /, a )", LINHA.texto());
  escrever(UNIDADERES, "( /, /, a )", cabecalho(" ", "     Avet", VARIAVEL, n));
  escrever(UNIDADERES, "( 1x )");
  for (std::int32_t i = 1; i <= n; ++i) {
    LINHA.iniciar(" ");
    for (std::int32_t k = 1; k <= n; ++k) LINHA.anexar_valor(AUTOVETOR(k, i));
    escrever(UNIDADERES, "( a )", LINHA.texto());
  }

  // The components in descending order of their share of the total variance: n, or, with an
  // eigenvalue taken as 0, the sum of the eigenvalues, that of the matrix the components then
  // decompose, so that the shares still add up to 1.
  using INDIVIDUOS::INDIVIDUOPROXIMO;
  using INDIVIDUOS::INDIVIDUOVALOR;
  double total = 0.0;
  for (std::int32_t k = 1; k <= n; ++k) total = total + AUTOVALOR(k);
  std::int32_t inicio = 0;
  CLASSIFICACAO::LISTALIMPAR(INDIVIDUOPROXIMO, inicio, 1, 99);
  for (std::int32_t k = 1; k <= n; ++k) {
    INDIVIDUOVALOR(k) = ajustado ? AUTOVALOR(k) / total : AUTOVALOR(k) / n;
    CLASSIFICACAO::LISTAINSERIR(INDIVIDUOPROXIMO, inicio, INDIVIDUOVALOR, k, CLASSIFICACAO::Ordem::DECRESCENTE);
  }
  const std::vector<std::int32_t> componentes = CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, inicio);

  // Section 6: share and running total of every component.
  escrever(UNIDADERES, "( /, /, /, a )", "6. Proporcao explicada pelos Autovalores");
  escrever(UNIDADERES, "( /, /, a, / )", "Componente     Prop. Expl.         Acumul");
  double acumulado = 0.0;
  for (std::int32_t k : componentes) {
    acumulado = acumulado + INDIVIDUOVALOR(k);
    escrever(UNIDADERES, "( 11x, i2, 2 ( 1x, f14.4 ) )", VARIAVEL(k), INDIVIDUOVALOR(k), acumulado);
  }

  // Section 7: scores of every genotype; the first three also go to the component-score file.
  plataforma::Saida csv;
  csv.criar_substituindo(MULTIVARIADA::RAIZARQUIVO(ARQNOME) + "_Disp.CSV");
  escrever(UNIDADERES, "( /, /, /, a )", "7. Escores dos Componentes Principais ");
  escrever(UNIDADERES, "( /, /, a )", cabecalho(" Genotipo", "     Esc", VARIAVEL, n));
  escrever(UNIDADERES, "( 1x )");
  MULTIVARIADA::Linha LINHA_CSV(255);
  for (std::int32_t j = 1; j <= NFAMILIAS; ++j) {
    LINHA.iniciar(plataforma::formatar("( a10 )", FAMILIACODIGO(j)));
    LINHA_CSV.iniciar(plataforma::formatar("( a10, a )", FAMILIACODIGO(j), ";"));
    std::int32_t m = 0;
    for (std::int32_t c : componentes) {
      m = m + 1;
      double escore = 0.0;
      for (std::int32_t i = 1; i <= n; ++i) escore = escore + static_cast<double>(s.VALORPADRON(i, j)) * AUTOVETOR(c, i);
      LINHA.anexar_valor(escore);
      if (m <= 3) LINHA_CSV.anexar(plataforma::formatar("( f10.4, a )", escore, ";"));
    }
    escrever(UNIDADERES, "( a )", LINHA.texto());
    escrever(csv, "( a )", LINHA_CSV.texto());
  }
  csv.fechar();

  // Section 8: correlation of trait c with component k.
  escrever(UNIDADERES, "( /, /, /, a )", "8. Correlacao entre Variaveis e Componentes Principais ");
  escrever(UNIDADERES, "( /, /, a )", cabecalho("Componente ", "     Var", VARIAVEL, n));
  escrever(UNIDADERES, "( 1x )");
  for (std::int32_t k = 1; k <= n; ++k) {
    LINHA.iniciar(plataforma::formatar("( i10 )", VARIAVEL(k)));
    for (std::int32_t c : componentes) LINHA.anexar_valor(CARGA(k, c));
    escrever(UNIDADERES, "( a )", LINHA.texto());
  }
  UNIDADERES.fechar();
}

}  // namespace SOLUCAO103
