// Storage of CONSTANTES and the helpers shared by the entity tables.
#include "tables/constantes.h"

#include "platform/formato.h"
#include "platform/parada.h"
#include "platform/texto.h"

namespace CONSTANTES {

plataforma::Saida UNIDADEERR;

std::int32_t MAXMARCADORES = 0;
std::int32_t MAXFAMILIAS = 0;
std::int32_t MAXINDIVIDUOS = 0;
std::int32_t MAXBLOCOS = 0;
std::int32_t MAXFATORES5 = 0;
std::int32_t MAXPARCELAS = 0;
std::int32_t MAXFATORES4 = 0;
std::int32_t MAXEQUACOES = 0;
std::int32_t MAXELEMENTOS = 0;

// Writes "( ///, a, i4 )": three empty lines, then the text and the capacity, to the error file;
// the stop then shows the same line on the error stream.
void CAPACIDADEEXCEDIDA(std::string_view tabela, std::int32_t capacidade) {
  std::string texto = "N\xFAmero de ";
  texto += tabela;
  texto += " maior que ";
  const std::string linha = plataforma::formatar("( a, i4 )", texto, capacidade);
  plataforma::escrever(UNIDADEERR, "( ///, a )", linha);
  UNIDADEERR.descarregar();
  plataforma::parar(1, linha);
}

// "( ///, 3 ( a, i4 ) )" on the console and in the error file, then the stop, which shows the same
// line on the error stream.
void CAPACIDADERANKING(std::int32_t individuos, std::int32_t familias, std::int32_t capacidade) {
  const std::string linha = plataforma::formatar("( 3 ( a, i4 ) )", "N\xFAmero de Indiv\xED" "duos ( ", individuos,
                                                 " ) + N\xFAmero de Fam\xEDlias ( ", familias, " ) maior que ", capacidade);
  for (plataforma::Saida* saida : {&plataforma::Saida::console(), &UNIDADEERR}) {
    plataforma::escrever(*saida, "( ///, a )", linha);
  }
  UNIDADEERR.descarregar();
  plataforma::parar(1, linha);
}

std::string CODIGO15(std::string_view codigo) { return plataforma::completar(codigo, TAMANHOCODIGO); }

bool CODIGOSIGUAIS(std::string_view a, std::string_view b) { return plataforma::iguais_sem_brancos(a, b); }

}  // namespace CONSTANTES
