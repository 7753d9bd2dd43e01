// Model 14: genetic distances between genotypes (squared and mean Euclidean, Mahalanobis) from the
// standardized values, each clustered by Tocher's method; or, when there is no family file, the
// clustering of a distance matrix read from the data file.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "eispack/eispack.h"
#include "multitrait/comum.h"
#include "multitrait/multitrait.h"
#include "platform/formato.h"
#include "platform/leitura.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace SOLUCAO104 {

using MULTIVARIADA::EXIGIR_COMPLETO;
using MULTIVARIADA::EXIGIR_FIM;
using MULTIVARIADA::EXIGIR_LINHA_INTEIRA;
using MULTIVARIADA::EXIGIR_SEM_SOBRA;
using plataforma::escrever;

namespace {

// The genotype count of the distance-matrix file (its first record); the clustering needs two.
// The n(n-1)/2 distances that must follow take at least one character and one separator each, so a
// count whose distances the file is too short to hold cannot be right and stops the run before
// anything is sized from it (the sizes are formed in 64 bits).
std::int32_t ler_contagem(plataforma::Entrada& arquivo) {
  std::int32_t n = 0;
  EXIGIR_COMPLETO(plataforma::ler_registro(arquivo, n), arquivo, 1);
  if (n < 2) {
    plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual(), 1,
                              "n\xFAmero de gen\xF3tipos " + std::to_string(n) + " menor que 2");
  }
  std::error_code erro;
  const auto tamanho = std::filesystem::file_size(arquivo.nome(), erro);
  if (!erro) {
    const std::int64_t distancias = static_cast<std::int64_t>(n) * (n - 1) / 2;
    const std::int64_t minimo = 2 * distancias - 1;
    if (minimo > static_cast<std::int64_t>(tamanho)) {
      plataforma::falha_arquivo(arquivo.nome(), arquivo.linha_atual(), 1,
                                "n\xFAmero de gen\xF3tipos " + std::to_string(n) + " imposs\xEDvel: a matriz pede " +
                                    std::to_string(distancias) + " dist\xE2ncias (ao menos " + std::to_string(minimo) +
                                    " caracteres) e o arquivo tem " + std::to_string(tamanho) + " bytes");
    }
  }
  return n;
}

// The layout of the distance-matrix file of n genotypes, for the messages about a line that does not
// follow it.
std::string arranjo_distancias(std::int32_t n) {
  return "o arquivo traz o n\xFAmero de gen\xF3tipos e a matriz acima da diagonal, uma linha por gen\xF3tipo, de 1 a " +
         std::to_string(n - 1);
}

// Reads the distance matrix: the count n, then row i = 1 .. n-1 with the distances (i, i+1 .. n),
// each row one line of exactly its n - i distances, and nothing after the last row; the matrix is
// made symmetric with a zero diagonal and genotype i is coded by i written "( i4 )".
void ler_matriz_distancias(const std::string& ARQNOME, plataforma::Matriz<double>& DISTANCIAQUADR) {
  plataforma::Entrada arquivo(std::string(plataforma::sem_brancos_finais(ARQNOME)));
  const std::int32_t n = ler_contagem(arquivo);
  FAMILIAS::NFAMILIAS = n;
  for (std::int32_t j = 1; j <= n; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) DISTANCIAQUADR(i, j) = 0.0;
  }
  for (std::int32_t i = 1; i <= n - 1; ++i) {
    FAMILIAS::FAMILIACODIGO(i) = CONSTANTES::CODIGO15(plataforma::formatar("( i4 )", i));
    std::vector<double> linha(static_cast<std::size_t>(n - i));
    const auto r = plataforma::ler_registro(arquivo, plataforma::estrito(linha));
    const auto descrever = [n, i](int achadas) {
      const std::string parceiros = n - i == 1 ? ", com o gen\xF3tipo " + std::to_string(n)
                                               : " com os gen\xF3tipos " + std::to_string(i + 1) + " a " + std::to_string(n);
      return plataforma::contar(achadas, "dist\xE2ncia", "dist\xE2ncias") + " na linha, mas a linha do gen\xF3tipo " +
             std::to_string(i) + " tem " + plataforma::contar(n - i, "dist\xE2ncia", "dist\xE2ncias") + parceiros + " (" +
             arranjo_distancias(n) + ")" +
             (achadas < n - i ? "; nenhuma dist\xE2ncia pode faltar" : "; a diagonal e o que fica abaixo dela n\xE3o se escrevem");
    };
    EXIGIR_LINHA_INTEIRA(r, arquivo, 0, descrever);
    EXIGIR_COMPLETO(r, arquivo, n - i);
    EXIGIR_SEM_SOBRA(r, arquivo, n - i, descrever);
    for (std::int32_t j = i + 1; j <= n; ++j) {
      DISTANCIAQUADR(i, j) = linha[static_cast<std::size_t>(j - i - 1)];
      DISTANCIAQUADR(j, i) = DISTANCIAQUADR(i, j);
    }
  }
  EXIGIR_FIM(arquivo, [n](int achadas) {
    return "uma linha a mais, com " + plataforma::contar(achadas, "valor", "valores") + ": " + arranjo_distancias(n) +
           " (" + std::to_string(n) + " gen\xF3tipos, na primeira linha), e nada depois da linha do gen\xF3tipo " +
           std::to_string(n - 1);
  });
  FAMILIAS::FAMILIACODIGO(n) = CONSTANTES::CODIGO15(plataforma::formatar("( i4 )", n));
}

// One distance section: empty line, title, header with the genotype codes in ten columns each,
// empty line and one row per genotype.
void escrever_distancias(plataforma::Saida& UNIDADERES, const char* titulo, const plataforma::Matriz<double>& M) {
  using FAMILIAS::FAMILIACODIGO;
  const std::int32_t N = FAMILIAS::NFAMILIAS;
  escrever(UNIDADERES, "( 1x )");
  escrever(UNIDADERES, "( /, /, /, a )", titulo);
  std::string cabecalho = "  Genotipo";
  for (std::int32_t i = 1; i <= N; ++i) cabecalho += plataforma::formatar("( a10 )", FAMILIACODIGO(i));
  MULTIVARIADA::Linha CABECALHO(2500);
  CABECALHO.iniciar(cabecalho);
  escrever(UNIDADERES, "( /, /, a )", CABECALHO.texto());
  escrever(UNIDADERES, "( 1x )");
  MULTIVARIADA::Linha LINHA(2500);
  for (std::int32_t i = 1; i <= N; ++i) {
    LINHA.iniciar(plataforma::formatar("( a10 )", FAMILIACODIGO(i)));
    for (std::int32_t j = 1; j <= N; ++j) LINHA.anexar_valor(M(i, j));
    escrever(UNIDADERES, "( a )", LINHA.texto());
  }
}

}  // namespace

// Collects the values (or reads the distance matrix), writes sections 1 to 4, the three distance
// matrices (sections 5 to 7; the Mahalanobis form uses the inverse of the correlation matrix, and a
// singular one ends the run) and their clusterings (sections 8 to 10); closes the result file.
void RESOLVER104(plataforma::Saida& UNIDADERES, const std::string& ARQNOME) {
  using FAMILIAS::NFAMILIAS;
  plataforma::Matriz<double> VALOR;
  plataforma::Vetor<std::int32_t> VARIAVEL;
  MULTIVARIADA::ColetaConfig config;
  config.MODELO = 104;
  config.variaveis = PARAMETROS::NVARIAVEIS;
  config.genotipos_diretos = [&]() {
    plataforma::Entrada arquivo(std::string(plataforma::sem_brancos_finais(ARQNOME)));
    return ler_contagem(arquivo);
  };
  const std::int32_t NVARIAVEISFAM = MULTIVARIADA::COLETAR(ARQNOME, config, VALOR, VARIAVEL);

  // The distance matrices have MAXFAMILIAS rows, room for the genotypes and the clustering's
  // working rows below them; the columns beyond the genotypes (half the capacity) are never used.
  const std::int64_t capacidade = CONSTANTES::MAXFAMILIAS;
  const std::int64_t colunas = (capacidade + 1) / 2;
  plataforma::Matriz<double> DISTANCIAMEDIA(capacidade, colunas);
  plataforma::Matriz<double> DISTANCIAQUADR(capacidade, colunas);
  plataforma::Matriz<double> DISTANCIAMAHAL(capacidade, colunas);

  // Direct input: cluster the distance matrix of the data file.
  if (NVARIAVEISFAM == 0) {
    ler_matriz_distancias(ARQNOME, DISTANCIAQUADR);
    escrever(UNIDADERES, "( 1x )");
    escrever(UNIDADERES, "( /, /, /, a )", "8. Agrupamento ( Tocher ) de Distancias");
    ANALISEAGRUPAMENTO(UNIDADERES, DISTANCIAQUADR);
    UNIDADERES.fechar();
    return;
  }

  // Sections 1 and 4 to 7 write a genotype's code "( a10 )", its first 10 characters; the groups
  // of sections 8 to 10 and the family files hold it whole.
  MULTIVARIADA::AVISAR_GENOTIPOS_CORTADOS("nos grupos das se\xE7\xF5" "es 8 a 10 deste relat\xF3rio e " +
                                         MULTIVARIADA::NOS_ARQUIVOS_DE_FAMILIA(ARQNOME, VARIAVEL));

  MULTIVARIADA::Secoes s;
  MULTIVARIADA::SECOES1A4(UNIDADERES, 14, VALOR, VARIAVEL, s, nullptr);
  const std::int32_t n = NVARIAVEISFAM;
  const std::int32_t N = NFAMILIAS;
  const plataforma::Matriz<float>& VALORPADRON = s.VALORPADRON;

  // Section 5: squared Euclidean distance (differences and their squares in single precision).
  for (std::int32_t i = 1; i <= N; ++i) {
    for (std::int32_t j = 1; j <= N; ++j) {
      DISTANCIAQUADR(i, j) = 0.0;
      for (std::int32_t k = 1; k <= n; ++k) {
        const float diferenca = VALORPADRON(k, i) - VALORPADRON(k, j);
        DISTANCIAQUADR(i, j) = DISTANCIAQUADR(i, j) + static_cast<double>(diferenca * diferenca);
      }
    }
  }
  escrever_distancias(UNIDADERES, "5. Matriz de Distancias Euclidianas Geneticas ( Quadrado )", DISTANCIAQUADR);

  // Section 6: mean Euclidean distance.
  for (std::int32_t i = 1; i <= N; ++i) {
    for (std::int32_t j = 1; j <= N; ++j) {
      DISTANCIAMEDIA(i, j) = std::sqrt(DISTANCIAQUADR(i, j) / static_cast<double>(n));
    }
  }
  escrever_distancias(UNIDADERES, "6. Matriz de Distancias Euclidianas Geneticas ( Media )", DISTANCIAMEDIA);

  // The inverse of the correlation matrix; a singular one ends the run after sections 5 and 6.
  std::int32_t IERR = 0;
  INVERTEMATRIZNAOSMETRICA(99, n, s.CORRELACAO, IERR);
  if (IERR != 0) {
    const char* mensagem = " **** Matriz de Correla\xE7\xE3o singular";
    escrever(UNIDADERES, "( /, /, /, a )", mensagem);
    UNIDADERES.descarregar();
    plataforma::parar(1, mensagem);
  }
  const plataforma::Matriz<double>& INVERSA = s.CORRELACAO;

  // Section 7: Mahalanobis distance d' R^-1 d, the partial products rounded to single precision.
  plataforma::Vetor<float> DIFERENCA(99), PARCIAL(99);
  for (std::int32_t i = 1; i <= N; ++i) {
    for (std::int32_t j = 1; j <= N; ++j) {
      for (std::int32_t k = 1; k <= n; ++k) DIFERENCA(k) = VALORPADRON(k, i) - VALORPADRON(k, j);
      for (std::int32_t k = 1; k <= n; ++k) {
        PARCIAL(k) = 0.0f;
        for (std::int32_t l = 1; l <= n; ++l) {
          PARCIAL(k) = static_cast<float>(static_cast<double>(PARCIAL(k)) +
                                          static_cast<double>(DIFERENCA(l)) * INVERSA(k, l));
        }
      }
      DISTANCIAMAHAL(i, j) = 0.0;
      for (std::int32_t k = 1; k <= n; ++k) {
        DISTANCIAMAHAL(i, j) = DISTANCIAMAHAL(i, j) + static_cast<double>(PARCIAL(k) * DIFERENCA(k));
      }
    }
  }
  escrever_distancias(UNIDADERES, "7. Matriz de Distancias de Mahalanobis Geneticas", DISTANCIAMAHAL);

  // Sections 8 to 10: the clusterings.
  const char* titulos[3][2] = {
      {"8. Agrupamento ( Tocher ) de Distancias Euclid. ", "Quadradas Geneticas"},
      {"9. Agrupamento ( Tocher ) de Distancias Euclid. ", "Medias Geneticas"},
      {"10. Agrupamento ( Tocher ) de Distancias de ", "Mahalanobis Geneticas"}};
  plataforma::Matriz<double>* matrizes[3] = {&DISTANCIAQUADR, &DISTANCIAMEDIA, &DISTANCIAMAHAL};
  for (int c = 0; c < 3; ++c) {
    escrever(UNIDADERES, "( 1x )");
    escrever(UNIDADERES, "( /, /, /, 2a )", titulos[c][0], titulos[c][1]);
    ANALISEAGRUPAMENTO(UNIDADERES, *matrizes[c]);
  }
  UNIDADERES.fechar();
}

}  // namespace SOLUCAO104
