// Model 11: selection of genotypes on several traits by a weighted additive index ("A"), a
// multiplicative index ("M"), the mean rank ("R") or the mean of the values (any other letter).
#include <cmath>

#include "multitrait/comum.h"
#include "multitrait/multitrait.h"
#include "platform/arquivos.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/leitura.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/constantes.h"
#include "tables/execucao.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/ranking.h"

namespace SOLUCAO101 {

using plataforma::escrever;

namespace {

constexpr const char* CONSOLE = "(entrada padr\xE3o)";

// One reply line from the console; the end of the input ends the run in the file layer.
std::string resposta(std::int32_t V) {
  std::string linha;
  if (!plataforma::ler_linha_console(linha)) {
    plataforma::falha_arquivo(CONSOLE, 0, 0,
                              "fim da entrada antes da resposta da vari\xE1vel " + std::to_string(V));
  }
  return linha;
}

// The direction of a reply: the word of columns 1 to 5, "maior", "menor" or "nula" in either case,
// trailing blanks ignored. A blank line is VAZIA; any other word, or a word after a leading blank,
// is OUTRA.
enum class Direcao { MAIOR, MENOR, NULA, VAZIA, OUTRA };

Direcao direcao_da_resposta(const std::string& linha) {
  if (plataforma::sem_brancos_finais(linha).empty()) return Direcao::VAZIA;
  const std::string palavra =
      plataforma::maiusculas(plataforma::sem_brancos_finais(plataforma::campo_texto(linha, 1, 5)));
  if (palavra == "MAIOR") return Direcao::MAIOR;
  if (palavra == "MENOR") return Direcao::MENOR;
  if (palavra == "NULA") return Direcao::NULA;
  return Direcao::OUTRA;
}

// A reply whose direction is not one of the three words would run the selection the wrong way, or
// shift the weight's columns: the run stops (status 2) naming the trait, the reply and its layout,
// the weight's columns too when the method asks for a weight.
[[noreturn]] void parar_resposta(std::int32_t V, const std::string& linha, bool com_peso) {
  const std::string_view lida = plataforma::sem_brancos_finais(linha);
  plataforma::parar(2, "Resposta da vari\xE1vel " + std::to_string(V) + " " +
                           (lida.empty() ? std::string("em branco") : "igual a " + plataforma::citar_valor(lida)) +
                           ": a dire\xE7\xE3o \xE9 maior, menor ou nula, em mai\xFAsculas ou min\xFAsculas, escrita a "
                           "partir da coluna 1 (colunas 1 a 5)" +
                           (com_peso ? ", e o peso vem nas colunas 6 a 11 (por exemplo \"menor 1.000\")."
                                     : " (por exemplo \"menor\")."));
}

// Weight step of a trait found, before its file is read: the weight is 1.0 unless the method is
// "A", which asks for the direction (columns 1 to 5) and the weight ("f6.3" in columns 6 to 11);
// "menor" changes the sign of the weight and "nula" makes it 0; an empty reply gives the weight 0.
void passo_peso(char OPCAO, std::int32_t V, plataforma::Vetor<double>& PESO) {
  if (OPCAO != 'A') {
    PESO(V) = 1.0;
    return;
  }
  escrever(plataforma::Saida::console(), "( a, i2, a )", "Direcao ( maior, menor, nula ) e Peso da Variavel ", V,
           " : ");
  const std::string linha = resposta(V);
  const Direcao direcao = direcao_da_resposta(linha);
  if (direcao == Direcao::OUTRA) parar_resposta(V, linha, true);
  double peso = 0.0;
  if (!plataforma::ler_campo_real(linha, 6, 6, 3, peso)) {
    plataforma::falha_arquivo(CONSOLE, 0, 2,
                              "peso da vari\xE1vel " + std::to_string(V) + " ileg\xEDvel nas colunas 6 a 11: \"" +
                                  plataforma::campo_texto(linha, 6, 6) + "\"");
  }
  const std::string texto(plataforma::sem_brancos(plataforma::campo_texto(linha, 6, 6)));
  if (!std::isfinite(peso)) {
    plataforma::falha_arquivo(CONSOLE, 0, 2,
                              "peso da vari\xE1vel " + std::to_string(V) +
                                  " nas colunas 6 a 11 n\xE3o \xE9 um n\xFAmero finito: \"" + texto + "\"");
  }
  // A weight typed without a decimal point keeps the three implied decimals ("1" is 0.001).
  const std::string sem_ponto = plataforma::lido_sem_ponto_decimal(linha, 6, 6, 3, peso);
  if (!sem_ponto.empty()) {
    plataforma::avisar("Aviso: o peso da vari\xE1vel " + std::to_string(V) + " " + sem_ponto);
  }
  PESO(V) = peso;
  if (direcao == Direcao::MENOR) {
    PESO(V) = -PESO(V);
  } else if (direcao == Direcao::NULA) {
    PESO(V) = 0.0;
  }
}

// Rank step of the mean-rank method, after trait V's file is read: asks the direction and replaces
// row V of VALOR by the rank of each genotype registered so far ("maior": largest first, "menor":
// smallest first; 0 for every genotype when "nula"). An empty reply, like any other word, stops the
// run.
void passo_ordem(std::int32_t V, plataforma::Matriz<double>& VALOR) {
  using INDIVIDUOS::INDIVIDUOPROXIMO;
  using INDIVIDUOS::INDIVIDUOVALOR;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  std::int32_t inicio = 0;
  CLASSIFICACAO::LISTALIMPAR(INDIVIDUOPROXIMO, inicio, 1, n);
  escrever(plataforma::Saida::console(), "( a, i2, a )", "Direcao ( maior, menor, nula ) ", V, " : ");
  const std::string linha = resposta(V);
  const Direcao direcao = direcao_da_resposta(linha);
  if (direcao == Direcao::OUTRA || direcao == Direcao::VAZIA) parar_resposta(V, linha, false);
  const bool nula = direcao == Direcao::NULA;
  if (nula) PARAMETROS::NVARIAVEIS = PARAMETROS::NVARIAVEIS - 1;

  for (std::int32_t j = 1; j <= n; ++j) {
    INDIVIDUOVALOR(j) = VALOR(V, j);
    if (direcao == Direcao::MAIOR) {
      CLASSIFICACAO::LISTAINSERIR(INDIVIDUOPROXIMO, inicio, INDIVIDUOVALOR, j, CLASSIFICACAO::Ordem::DECRESCENTE);
    } else if (direcao == Direcao::MENOR) {
      CLASSIFICACAO::LISTAINSERIR(INDIVIDUOPROXIMO, inicio, INDIVIDUOVALOR, j, CLASSIFICACAO::Ordem::CRESCENTE);
    } else {
      INDIVIDUOPROXIMO(j) = inicio;
      inicio = j;
    }
  }
  std::int32_t r = 0;
  for (std::int32_t j : CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, inicio)) {
    r = r + 1;
    VALOR(V, j) = nula ? 0.0 : static_cast<double>(r);
  }
}

// Stops the run (status 2) when the answers leave no trait in the index: every weight 0 with "A", or
// every trait answered "nula" with "R". The other methods take every trait found.
void verificar_indice(char OPCAO, const plataforma::Vetor<std::int32_t>& VARIAVEL,
                      const plataforma::Vetor<double>& PESO) {
  if (OPCAO == 'A') {
    for (std::int32_t V = 1; V <= 99; ++V) {
      if (VARIAVEL(V) != 0 && PESO(V) != 0.0) return;
    }
    plataforma::parar(2, "Nenhuma vari\xE1vel entra no \xEDndice: o peso de todas \xE9 0 (dire\xE7\xE3o \"nula\" ou peso 0). "
           "D\xEA a pelo menos uma vari\xE1vel a dire\xE7\xE3o \"maior\" ou \"menor\" e um peso diferente de 0.");
  }
  if (OPCAO == 'R' && PARAMETROS::NVARIAVEIS == 0) {
    plataforma::parar(2, "Nenhuma vari\xE1vel entra no rank m\xE9" "dio: todas foram respondidas \"nula\". Responda \"maior\" ou "
           "\"menor\" para pelo menos uma vari\xE1vel.");
  }
}

}  // namespace

// Collects the values (asking the console per trait for "A" and "R"), writes the values table with
// the statistics lines ("A" and "M"), forms the index of every genotype, ranks them and writes the
// selection table with the gains of the k best; closes the result file.
void RESOLVER101(plataforma::Saida& UNIDADERES, const std::string& ARQNOME) {
  using FAMILIAS::FAMILIACODIGO;
  using FAMILIAS::NFAMILIAS;
  using PARAMETROS::NVARIAVEIS;
  const char OPCAO = EXECUCAO::OPCAOSELECAO;
  const bool estatisticas = (OPCAO == 'A' || OPCAO == 'M');

  plataforma::Matriz<double> VALOR;
  plataforma::Vetor<std::int32_t> VARIAVEL;
  plataforma::Vetor<double> PESO(99);
  MULTIVARIADA::ColetaConfig config;
  config.MODELO = 101;
  config.variaveis = NVARIAVEIS;
  NVARIAVEIS = 0;
  config.antes_leitura = [&](std::int32_t V, std::int32_t) {
    NVARIAVEIS = NVARIAVEIS + 1;
    passo_peso(OPCAO, V, PESO);
  };
  config.depois_leitura = [&](std::int32_t V, std::int32_t) {
    if (OPCAO == 'R') passo_ordem(V, VALOR);
  };
  MULTIVARIADA::COLETAR(ARQNOME, config, VALOR, VARIAVEL);
  verificar_indice(OPCAO, VARIAVEL, PESO);

  plataforma::Vetor<double> INDICE(CONSTANTES::MAXFAMILIAS);
  plataforma::Vetor<double> DESVIO(99), MEDIA(99), VARIANCIA(99);
  const std::int32_t n = NFAMILIAS;

  // The values table writes a genotype's code "( a10 )"; the selection table writes it whole.
  MULTIVARIADA::AVISAR_GENOTIPOS_CORTADOS("na tabela de sele\xE7\xE3o deste relat\xF3rio e " +
                                          MULTIVARIADA::NOS_ARQUIVOS_DE_FAMILIA(ARQNOME, VARIAVEL));

  // Values table.
  escrever(UNIDADERES, "( 1x )");
  escrever(UNIDADERES, "( /, /, /, a )", "Valores Geneticos ");
  MULTIVARIADA::Linha CABECALHO(255);
  CABECALHO.iniciar(" Genotipo");
  for (std::int32_t V = 1; V <= 99; ++V) {
    if (VARIAVEL(V) != 0) CABECALHO.anexar(plataforma::formatar("( a, i4 )", " Var. ", V));
  }
  escrever(UNIDADERES, "( /, /, a )", CABECALHO.texto());
  MULTIVARIADA::Linha LINHA(255);
  for (std::int32_t j = 1; j <= n; ++j) {
    LINHA.iniciar(plataforma::formatar("( a10 )", FAMILIACODIGO(j)));
    for (std::int32_t V = 1; V <= 99; ++V) {
      if (VARIAVEL(V) == 0) continue;
      LINHA.anexar_valor(VALOR(V, j));
      if (estatisticas) {
        MEDIA(V) = MEDIA(V) + VALOR(V, j);
        VARIANCIA(V) = VARIANCIA(V) + VALOR(V, j) * VALOR(V, j);
      }
    }
    escrever(UNIDADERES, "( a )", LINHA.texto());
  }

  // Statistics lines.
  if (estatisticas) {
    for (std::int32_t V = 1; V <= 99; ++V) {
      if (VARIAVEL(V) == 0) continue;
      VARIANCIA(V) = (VARIANCIA(V) - MEDIA(V) * MEDIA(V) / n) / (n - 1.0);
      MEDIA(V) = MEDIA(V) / n;
      DESVIO(V) = std::sqrt(VARIANCIA(V));
    }
    const char* rotulos[3] = {"Media", "Variancia", "Desvio"};
    const plataforma::Vetor<double>* estatistica[3] = {&MEDIA, &VARIANCIA, &DESVIO};
    for (int s = 0; s < 3; ++s) {
      LINHA.iniciar(plataforma::formatar("( a10 )", rotulos[s]));
      for (std::int32_t V = 1; V <= 99; ++V) {
        if (VARIAVEL(V) != 0) LINHA.anexar_valor((*estatistica[s])(V));
      }
      escrever(UNIDADERES, s == 0 ? "( /, a )" : "( a )", LINHA.texto());
    }
  }

  // Index of every genotype and the mean index.
  double media_indice = 0.0;
  for (std::int32_t j = 1; j <= n; ++j) {
    INDICE(j) = (OPCAO == 'M') ? 1.0 : 0.0;
    for (std::int32_t V = 1; V <= 99; ++V) {
      if (VARIAVEL(V) == 0) continue;
      if (OPCAO == 'A') {
        INDICE(j) = VALOR(V, j) * PESO(V) / DESVIO(V) + INDICE(j);
      } else if (OPCAO == 'M') {
        INDICE(j) = INDICE(j) * VALOR(V, j);
      } else {
        INDICE(j) = INDICE(j) + VALOR(V, j);
      }
    }
    if (!estatisticas) INDICE(j) = INDICE(j) / NVARIAVEIS;
    media_indice = media_indice + INDICE(j);
  }
  media_indice = media_indice / n;

  // Ranking: largest index first for "A" and "M", smallest first otherwise.
  using INDIVIDUOS::INDIVIDUOPROXIMO;
  using INDIVIDUOS::INDIVIDUOVALOR;
  std::int32_t inicio = 0;
  CLASSIFICACAO::LISTALIMPAR(INDIVIDUOPROXIMO, inicio, 1, n);
  for (std::int32_t j = 1; j <= n; ++j) {
    INDIVIDUOS::INDIVIDUOCODIGO(j) = FAMILIACODIGO(j);
    INDIVIDUOVALOR(j) = INDICE(j);
    CLASSIFICACAO::LISTAINSERIR(INDIVIDUOPROXIMO, inicio, INDIVIDUOVALOR, j,
                                estatisticas ? CLASSIFICACAO::Ordem::DECRESCENTE : CLASSIFICACAO::Ordem::CRESCENTE);
  }

  // Selection table: mean index of the k best and its percentage over the mean index.
  escrever(UNIDADERES, "( /, /, /, a )", "Selecao de Genotipos ");
  if (estatisticas) {
    escrever(UNIDADERES, "( /, /, 4a )", "  Ordem Genitor             Indice   Ganho   Ganho %");
  } else {
    escrever(UNIDADERES, "( /, /, 4a )", "  Ordem Genitor         Rank-Medio", "       Ganho    Ganho %");
  }
  double soma = 0.0;
  std::int32_t k = 0;
  for (std::int32_t s : CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOPROXIMO, inicio)) {
    k = k + 1;
    soma = soma + INDIVIDUOVALOR(s);
    const double ganho = soma / k;
    const double ganho_pct =
        estatisticas ? (ganho / media_indice - 1.0) * 100.0 : (1.0 / (ganho / media_indice) - 1.0) * 100.0;
    escrever(UNIDADERES, "( i7, 1x, a, 1x, 5 ( f10.4, 1x ) )", k, INDIVIDUOS::INDIVIDUOCODIGO(s), INDIVIDUOVALOR(s),
             ganho, ganho_pct);
  }
  UNIDADERES.fechar();
}

}  // namespace SOLUCAO101
