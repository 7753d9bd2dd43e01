// Module SOLUCAO, marker-regression part: assembly, refresh and EM-REML iteration (codes 1 to 5).
#include "markers/solucao_marcadores.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "sparse/fatoracao.h"
#include "sparse/matrizesparsa.h"
#include "sparse/solucao_estrutura.h"
#include "tables/armazenamento.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/convergencia.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/marcadores.h"
#include "tables/parametros.h"

namespace SOLUCAO {

plataforma::Vetor<std::int32_t> REGISTROAJUSTE;
bool SOMENTEVALIDADOS = false;
std::int32_t ITERACOESAJUSTE = 0;
std::vector<std::string> AVISOSMARCADORES;

namespace {

using BLOCOS::NBLOCOS;
using FAMILIAS::NFAMILIAS;
using INDIVIDUOS::NINDIVIDUOS;
using PARAMETROS::NMARCADORES;

// The continuation prompt shows up every this many iterations.
constexpr std::int32_t ITERACOESPORPERGUNTA = 5000;

// The deviance criterion warning is written once per run.
bool avisodeviancedado = false;

// Text of the continuation prompt (" iterações ! Continuar ? ").
constexpr const char* TEXTOCONTINUAR = " itera\xE7\xF5" "es ! Continuar ? ";

// Marks the records that enter the fit and returns their number.
std::int32_t MARCARREGISTROS(std::int32_t grupo, std::int32_t K) {
  if (REGISTROAJUSTE.tamanho() < CONSTANTES::MAXINDIVIDUOS) REGISTROAJUSTE.alocar(CONSTANTES::MAXINDIVIDUOS);
  REGISTROAJUSTE.preencher(0);
  std::int32_t n = 0;
  for (std::int32_t k = 1; k <= NINDIVIDUOS; ++k) {
    bool entra;
    if (K < 1) {
      entra = grupo == 0 || INDIVIDUOS::INDIVIDUOGRUPO(k) != grupo;
    } else {
      entra = !SOMENTEVALIDADOS || ACUMULADORESVALIDACAO::NVALIDACOES(k) > 0;
    }
    if (entra) {
      REGISTROAJUSTE(k) = 1;
      ++n;
    }
  }
  return n;
}

// Z'Z of the full model over the included records, in single precision with every sum rounded
// after each addition in record order. One triangle is accumulated and mirrored: both triangles
// are the same sums of the same products in the same order. The included genotype rows are first
// gathered record by record so the inner loop runs over contiguous markers.
void PRODUTOSZZ(const std::vector<std::int32_t>& registros) {
  using GENOTIPOS::MARCADOR;
  using PRODUTOSCRUZADOS::ZZ;
  const std::int64_t nm = NMARCADORES;
  const std::int64_t nr = static_cast<std::int64_t>(registros.size());
  if (nm < 1) return;
  std::vector<float> linhas(static_cast<std::size_t>(nr * nm));
  bool finitos = true;
  for (std::int64_t r = 0; r < nr; ++r) {
    for (std::int64_t j = 1; j <= nm; ++j) {
      const float m = MARCADOR(registros[static_cast<std::size_t>(r)], j);
      linhas[static_cast<std::size_t>(r * nm + j - 1)] = m;
      if (!std::isfinite(m)) finitos = false;
    }
  }
  float* zz = ZZ.dados();
  const std::int64_t ld = ZZ.linhas();
  for (std::int64_t i = 1; i <= nm; ++i) {
    float* coluna = zz + (i - 1) * ld;  // ZZ(1..i, i)
    for (std::int64_t j = 0; j < i; ++j) coluna[j] = 0.0f;
    for (std::int64_t r = 0; r < nr; ++r) {
      const float* linha = linhas.data() + r * nm;
      const float mi = linha[i - 1];
      // With finite genotypes a zero factor adds an exact zero, which leaves every sum unchanged.
      if (finitos && mi == 0.0f) continue;
      for (std::int64_t j = 0; j < i; ++j) coluna[j] = coluna[j] + linha[j] * mi;
    }
  }
  for (std::int64_t i = 1; i <= nm; ++i) {
    for (std::int64_t j = 1; j < i; ++j) ZZ(i, j) = ZZ(j, i);
  }
}

// Appends one element to the end of row i of A. The assembly inserts the columns of each row in
// increasing order, so the element's place is always the end of the row, exactly where
// SOLUCAO::ELEMENTOINCLUIR would link it; a zero value is not stored. When the free chain of A is
// empty the general insert takes over (and reports it).
void ACRESCENTAR(float valor, std::int32_t i, std::int32_t j, std::vector<std::int32_t>& cauda) {
  using namespace FATORACAO;
  if (valor == 0.0f) return;
  std::int32_t k = ALIVRE;
  if (k < 1) {
    ELEMENTOINCLUIR(valor, i, j, k);
    return;
  }
  ALIVRE = APROX(k);
  ANOEL(i) = ANOEL(i) + 1;
  AFILA(k) = j;
  AFORA(k) = static_cast<double>(valor);
  APROX(k) = 0;
  if (cauda[static_cast<std::size_t>(i)] == 0) {
    APCOL(i) = k;
  } else {
    APROX(cauda[static_cast<std::size_t>(i)]) = k;
  }
  cauda[static_cast<std::size_t>(i)] = k;
}

// The element store holds a dense marker block; a store set smaller than the nonzero cross-products
// of the system stops the run here with the counts, before the assembly.
void VERIFICARELEMENTOS(std::int32_t nmarcadores) {
  using PRODUTOSCRUZADOS::XZ;
  using PRODUTOSCRUZADOS::ZZ;
  std::int64_t necessarios = 0;
  for (std::int32_t j = 1; j <= nmarcadores; ++j) {
    for (std::int32_t b = 1; b <= NBLOCOS; ++b) {
      if (XZ(b, j) != 0.0f) necessarios += 2;
    }
    if (nmarcadores > 1) {
      const float* coluna = ZZ.dados() + static_cast<std::int64_t>(j - 1) * ZZ.linhas();
      for (std::int32_t i = 1; i <= nmarcadores; ++i) {
        if (i != j && coluna[i - 1] != 0.0f) ++necessarios;
      }
    }
  }
  if (necessarios <= CONSTANTES::MAXELEMENTOS) return;
  const std::string texto = "As equa\xE7\xF5" "es dos marcadores (" + std::to_string(FATORACAO::NEQUACOES) +
                            " equa\xE7\xF5" "es) precisam de " + std::to_string(necessarios) +
                            " elementos fora da diagonal; a capacidade do sistema esparso \xE9 de " +
                            std::to_string(CONSTANTES::MAXELEMENTOS) + " elementos.";
  plataforma::escrever_livre(CONSTANTES::UNIDADEERR, texto);
  plataforma::parar(1, texto);
}

// What made H2A no number, in the user's terms: the factor of the shrinkage ratio (record 7) or a
// marker's shrinkage value of the marker list when it is no finite number, else the variance
// components computed from the analysed trait.
std::string CAUSANAN(int MODELO) {
  if (MODELO == 1 && !std::isfinite(PARAMETROS::FATORLAMBDA)) {
    return "o fator do lambda (registro 7 do arquivo de par\xE2metros) \xE9 " +
           std::string(plataforma::sem_brancos(plataforma::formatar_livre(PARAMETROS::FATORLAMBDA)));
  }
  if (MODELO >= 2 && MODELO <= 4) {
    for (std::int32_t j = 1; j <= NFAMILIAS; ++j) {
      if (!std::isfinite(MARCADORES::LAMBDAMARCADOR(j))) {
        return "o lambda do marcador " + std::string(plataforma::sem_brancos(MARCADORES::MARCADORCODIGO(j))) +
               " na lista de marcadores (registro 21 do arquivo de par\xE2metros, " + PARAMETROS::ARQMARCADORNOME +
               ") n\xE3o \xE9 um n\xFAmero finito";
      }
    }
  }
  return "as vari\xE2ncias V1 = " +
         std::string(plataforma::sem_brancos(plataforma::formatar_livre(COMPONENTESVARIANCIA::VARADITIVA))) +
         " e Ve = " +
         std::string(plataforma::sem_brancos(plataforma::formatar_livre(COMPONENTESVARIANCIA::VARRESIDUAL))) +
         " n\xE3o s\xE3o n\xFAmeros finitos; verifique os valores da vari\xE1vel analisada (registro 9 do arquivo de "
         "par\xE2metros) no arquivo " +
         PARAMETROS::ARQNOME;
}

// Stops the run when the proportion became NaN, with the iteration and its cause.
[[noreturn]] void PARARNAN(std::int32_t iteracao, int MODELO) {
  const std::string texto = "H2A deixou de ser um n\xFAmero (NaN) na itera\xE7\xE3o " + std::to_string(iteracao) +
                            ": " + CAUSANAN(MODELO) + "; execu\xE7\xE3o encerrada.";
  plataforma::escrever_livre(CONSTANTES::UNIDADEERR, texto);
  plataforma::parar(1, texto);
}

// Warning that the deviance criterion does not apply to the marker models (once per run).
void AVISARDEVIANCE() {
  if (avisodeviancedado) return;
  avisodeviancedado = true;
  plataforma::avisar(
      "Aviso: o crit\xE9rio da deviance (D) n\xE3o se aplica aos modelos de marcadores; "
      "o ajuste parou ap\xF3s uma itera\xE7\xE3o.");
}

// Reads the answer to the continuation prompt: the first non-blank character of the next
// non-empty line; end of input counts as "n".
char LERRESPOSTA() {
  std::string linha;
  while (plataforma::ler_linha_console(linha)) {
    for (char c : linha) {
      if (c != ' ' && c != '\t' && c != '\r') return c;
    }
  }
  return 'n';
}

}  // namespace

// Cross-products of the fit and the assembled copy A. The records enter in record order; every
// single-precision sum is rounded after each addition; the observation enters XY and ZY through its
// single-precision copy Y(k).
void MATRIZMONTAR(std::int32_t grupo, double COEFZ, std::int32_t K) {
  (void)COEFZ;
  using namespace PRODUTOSCRUZADOS;
  using FATORACAO::NEQUACOES;
  using GENOTIPOS::MARCADOR;

  NEQUACOES = K < 1 ? NBLOCOS + NFAMILIAS : NBLOCOS + 1;

  XX.preencher(0.0f);
  XY.preencher(0.0);
  XZ.preencher(0.0f);
  ZZ.preencher(0.0f);
  ZY.preencher(0.0);

  const std::int32_t n = MARCARREGISTROS(grupo, K);
  XX(1) = static_cast<float>(n);
  std::vector<std::int32_t> registros;
  registros.reserve(static_cast<std::size_t>(n));
  for (std::int32_t k = 1; k <= NINDIVIDUOS; ++k) {
    if (REGISTROAJUSTE(k) == 1) registros.push_back(k);
  }

  if (K < 1) {
    PRODUTOSZZ(registros);
    for (std::int32_t k : registros) {
      Y(k) = static_cast<float>(INDIVIDUOS::INDIVIDUODIAMETRO(k));
      const std::int32_t b = INDIVIDUOS::INDIVIDUOBLOCO(k);
      for (std::int32_t j = 1; j <= NMARCADORES; ++j) {
        const float m = MARCADOR(k, j);
        ZY(j) = ZY(j) + static_cast<double>(m * Y(k));
        XZ(b, j) = XZ(b, j) + m;
      }
      XY(b) = XY(b) + static_cast<double>(Y(k));
    }
  } else {
    // Marker K alone: everything goes to block 1 and to slot 1 of the marker sums.
    for (std::int32_t k : registros) {
      const float m = MARCADOR(k, K);
      ZZ(1, 1) = ZZ(1, 1) + m * m;
      Y(k) = static_cast<float>(INDIVIDUOS::INDIVIDUODIAMETRO(k));
      ZY(1) = ZY(1) + static_cast<double>(m * Y(k));
      XZ(1, 1) = XZ(1, 1) + m;
      XY(1) = XY(1) + static_cast<double>(Y(k));
    }
  }

  VERIFICARELEMENTOS(K < 1 ? NFAMILIAS : 1);

  // Empty A over its whole capacity: free chain 1, 2, ..., MAXELEMENTOS, no row holds an element,
  // and every diagonal 0 (not the 1.0E-5 of the general reset).
  FATORACAO::INICIALIZAR_MATRIZESPARSA();
  FATORACAO::ADIAGONAL.preencher(0.0);

  // Rows in the order blocks, then markers; each row receives its columns in increasing order.
  std::vector<std::int32_t> cauda(static_cast<std::size_t>(CONSTANTES::MAXEQUACOES) + 1, 0);
  const std::int32_t nmarcadores = K < 1 ? NFAMILIAS : 1;
  for (std::int32_t b = 1; b <= NBLOCOS; ++b) {
    FATORACAO::ADIAGONAL(b) = static_cast<double>(XX(b));
    FATORACAO::ASEQP(b) = b;
    for (std::int32_t j = 1; j <= nmarcadores; ++j) ACRESCENTAR(XZ(b, j), b, NBLOCOS + j, cauda);
  }
  for (std::int32_t j = 1; j <= nmarcadores; ++j) {
    const std::int32_t r = NBLOCOS + j;
    FATORACAO::ADIAGONAL(r) = static_cast<double>(ZZ(j, j));
    FATORACAO::ASEQP(r) = r;
    for (std::int32_t b = 1; b <= NBLOCOS; ++b) ACRESCENTAR(XZ(b, j), r, b, cauda);
    if (K < 1) {
      for (std::int32_t i = 1; i <= NFAMILIAS; ++i) {
        if (i != j) ACRESCENTAR(ZZ(i, j), r, NBLOCOS + i, cauda);
      }
    }
  }
}

void MATRIZREMONTAR() {
  MATRIZCOPIAR();
  for (std::int32_t j = 1; j <= NFAMILIAS; ++j) {
    FATORACAO::YDIAGONAL(NBLOCOS + j) = FATORACAO::YDIAGONAL(NBLOCOS + j) + ESTADOREML::LAMBDAADITIVO;
  }
}

void MATRIZREMONTAR122(std::int32_t K) {
  MATRIZCOPIAR();
  if (K >= 1) {
    FATORACAO::YDIAGONAL(NBLOCOS + 1) =
        FATORACAO::YDIAGONAL(NBLOCOS + 1) + static_cast<double>(MARCADORES::LAMBDAMARCADOR(K));
  } else {
    for (std::int32_t j = 1; j <= NFAMILIAS; ++j) {
      FATORACAO::YDIAGONAL(NBLOCOS + j) =
          FATORACAO::YDIAGONAL(NBLOCOS + j) + static_cast<double>(MARCADORES::LAMBDAMARCADOR(j));
    }
  }
}

// One pass: solve for B and A, residual variance over the records of the fit, the inverse's
// diagonal for the marker equations by unit-vector solves, then the EM marker variance.
void SISTEMASOLUCAO() {
  using namespace FATORACAO;
  using PRODUTOSCRUZADOS::XX;
  using PRODUTOSCRUZADOS::XY;
  using PRODUTOSCRUZADOS::ZY;
  using SOLUCOES::A;
  using SOLUCOES::B;

  FATORA();
  if (PARAMETROS::MODELO == 5) VERIFICARPOSTOFIXOS();

  for (std::int32_t b = 1; b <= NBLOCOS; ++b) YSOLUCAO(b) = XY(b);
  for (std::int32_t j = 1; j <= NFAMILIAS; ++j) YSOLUCAO(NBLOCOS + j) = ZY(j);
  RESOLV();
  for (std::int32_t b = 1; b <= NBLOCOS; ++b) B(b) = YSOLUCAO(b);
  for (std::int32_t j = 1; j <= NFAMILIAS; ++j) A(j) = YSOLUCAO(NBLOCOS + j);

  // S: squared single-precision observations of the records of this fit. Each square is formed in
  // double precision: a single-precision square keeps only 24 bits of y^2, which for values far
  // from zero is less than the residual information the sum must carry.
  double s = 0.0;
  for (std::int32_t k = 1; k <= NINDIVIDUOS; ++k) {
    if (REGISTROAJUSTE(k) == 1) {
      const double y = static_cast<double>(PRODUTOSCRUZADOS::Y(k));
      s = s + y * y;
    }
  }
  double residuo = s;
  for (std::int32_t b = 1; b <= NBLOCOS; ++b) residuo = residuo - XY(b) * B(b);
  for (std::int32_t j = 1; j <= NFAMILIAS; ++j) residuo = residuo - ZY(j) * A(j);
  // Fixed marker effects (code 5) take their degrees of freedom from the residual as the blocks do.
  const std::int32_t fixos = PARAMETROS::MODELO == 5 ? NEQUACOES : NBLOCOS;
  COMPONENTESVARIANCIA::VARRESIDUAL = residuo / (static_cast<double>(XX(1)) - static_cast<double>(fixos));

  ESTADOREML::TRACO = 0.0;
  RESULTADOSFAMILIA::FAMDIAGC22.preencher(0.0);
  const std::int32_t q = NEQUACOES - NBLOCOS;
  for (std::int32_t j = 1; j <= q; ++j) {
    for (std::int32_t i = 1; i <= NEQUACOES; ++i) YSOLUCAO(i) = 0.0;
    YSOLUCAO(NBLOCOS + j) = 1.0;
    RESOLV();
    ESTADOREML::TRACO = ESTADOREML::TRACO + YSOLUCAO(NBLOCOS + j);
    RESULTADOSFAMILIA::FAMDIAGC22(j) = YSOLUCAO(NBLOCOS + j);
  }

  double quadrados = 0.0;
  for (std::int32_t j = 1; j <= q; ++j) quadrados = quadrados + A(j) * A(j);
  COMPONENTESVARIANCIA::VARADITIVA =
      (ESTADOREML::TRACO * COMPONENTESVARIANCIA::VARRESIDUAL + quadrados) / static_cast<double>(q);
}

// The fit: assembly once, then iterations of ratio, refresh, pass and EM update of H2A with the
// over-relaxation step, until convergence, one pass without REML, or a declined prompt. Then the
// general mean and the residuals of every record.
void PROBLEMASOLUCAO(std::int32_t grupo, double COEFZ, double COEFFAMILIA, int MODELO, std::int32_t K) {
  using COMPONENTESVARIANCIA::VARADITIVA;
  using COMPONENTESVARIANCIA::VARRESIDUAL;
  using PARAMETROS::H2A;
  using PARAMETROS::VARFENOTIPICA;

  RESULTADOSFAMILIA::RESULTADOSFAMILIAALOCAR();

  bool parar = false;
  VARADITIVA = 0.0;
  VARRESIDUAL = 0.0;
  std::int32_t contador = 0;
  std::int32_t acumulado = 0;
  ITERACOESAJUSTE = 0;

  MATRIZMONTAR(grupo, COEFZ, K);
  if (K < 1 && PRODUTOSCRUZADOS::XX(1) < 2.0f) {
    const std::string texto = "O ajuste dos marcadores precisa de pelo menos 2 registros; o grupo " +
                              std::to_string(grupo) + " deixa " +
                              std::to_string(static_cast<std::int64_t>(PRODUTOSCRUZADOS::XX(1))) +
                              " registro(s) no ajuste (arquivo " + PARAMETROS::ARQNOME + ").";
    plataforma::escrever_livre(CONSTANTES::UNIDADEERR, texto);
    plataforma::parar(1, texto);
  }

  const bool reml = PARAMETROS::OPCAOREML == 'R';
  const bool criteriodeviance = reml && PARAMETROS::OPCAOCRITERIO == 'D';
  double delta = 0.0;
  double medida = 0.0;

  while (!parar) {
    contador = contador + 1;
    ITERACOESAJUSTE = ITERACOESAJUSTE + 1;
    const double devianceanterior = COMPONENTESVARIANCIA::DEVIANCE;
    PARAMETROS::H2G = H2A;
    if (reml) {
      // The over-relaxed step leaves H2A at the EM value of the last iteration when it would carry
      // the proportion (or the residual share 1 - H2A) outside [0, 1].
      const double relaxado = H2A - PARAMETROS::FATORRELAXACAO * delta;
      if (relaxado >= 0.0 && relaxado <= 1.0) H2A = relaxado;
    }

    // Ratio: numerator from H2A before the relaxation step, denominator after it.
    if (COEFFAMILIA * H2A == 0.0) {
      ESTADOREML::LAMBDAADITIVO = ESTADOREML::INFINITO;
    } else {
      ESTADOREML::LAMBDAADITIVO = (COEFFAMILIA - PARAMETROS::H2G) / (COEFFAMILIA * H2A);
    }
    ESTADOREML::LAMBDAADITIVO = ESTADOREML::LAMBDAADITIVO * PARAMETROS::FATORLAMBDA;

    if (MODELO == 2 || MODELO == 3 || MODELO == 4) {
      MATRIZREMONTAR122(K);
    } else if (MODELO == 1) {
      MATRIZREMONTAR();
    } else {
      MATRIZCOPIAR();
    }
    SISTEMASOLUCAO();

    double c = 0.0;
    if (COEFFAMILIA - 2.0 > 1.0) {
      c = 0.75;
    } else if (COEFFAMILIA - 1.0 > 0.5) {
      c = 0.5;
    }
    const double e = VARRESIDUAL - c * VARADITIVA;
    if (!reml) {
      VARADITIVA = VARFENOTIPICA * H2A;
      VARRESIDUAL = (1.0 - H2A * COEFZ * COEFZ) * VARFENOTIPICA;
    }
    delta = H2A - VARADITIVA / (VARADITIVA + e);
    medida = std::fabs(delta);
    if (criteriodeviance) medida = std::fabs(COMPONENTESVARIANCIA::DEVIANCE - devianceanterior);

    // A proportion that is no number stops the run.
    if (reml && std::isnan(H2A - delta)) PARARNAN(ITERACOESAJUSTE, MODELO);
    if (contador >= ITERACOESPORPERGUNTA) {
      acumulado = acumulado + contador;
      plataforma::escrever_console(acumulado, TEXTOCONTINUAR);
      const char resposta = LERRESPOSTA();
      if (resposta == 's' || resposta == 'S') contador = 0;
    }
    if (reml) plataforma::escrever_console(contador, medida);

    if (reml && !(medida <= PARAMETROS::TOLERANCIA) && contador < ITERACOESPORPERGUNTA) {
      H2A = H2A - delta;
      continue;
    }
    if (reml) {
      H2A = H2A - delta;
      if (!(medida <= PARAMETROS::TOLERANCIA)) {
        if (K >= 1) {
          // A single-marker fit runs between two rows of the association table: the result file
          // gets its notice after the table.
          AVISOSMARCADORES.push_back(CONVERGENCIAREML::AVISARNAOCONVERGIU(
              ITERACOESAJUSTE, medida, PARAMETROS::TOLERANCIA,
              " no ajuste do marcador " + std::string(plataforma::sem_brancos(MARCADORES::MARCADORCODIGO(K))), false));
        } else {
          CONVERGENCIAREML::AVISARNAOCONVERGIU(ITERACOESAJUSTE, medida, PARAMETROS::TOLERANCIA);
        }
      }
      if (criteriodeviance && ITERACOESAJUSTE == 1) AVISARDEVIANCE();
    } else {
      VARADITIVA = VARFENOTIPICA * H2A;
      VARRESIDUAL = (1.0 - H2A * COEFZ * COEFZ) * VARFENOTIPICA;
    }
    parar = true;
  }

  double soma = 0.0;
  for (std::int32_t b = 1; b <= NBLOCOS; ++b) soma = soma + SOLUCOES::B(b);
  COMPONENTESVARIANCIA::MEDIAGERAL = soma / static_cast<double>(NBLOCOS);

  for (std::int32_t k = 1; k <= NINDIVIDUOS; ++k) {
    double v = INDIVIDUOS::INDIVIDUODIAMETRO(k);
    if (INDIVIDUOS::INDIVIDUOFAMILIA(k) >= 1) v = v - COEFZ * SOLUCOES::A(INDIVIDUOS::INDIVIDUOFAMILIA(k));
    if (INDIVIDUOS::INDIVIDUOBLOCO(k) >= 1) v = v - SOLUCOES::B(INDIVIDUOS::INDIVIDUOBLOCO(k));
    INDIVIDUOS::INDIVIDUOVALOR(k) = v;
    INDIVIDUOS::INDIVIDUODEV(k) = v;
  }
}

}  // namespace SOLUCAO
