// Storage of CONSTANTES and the helpers shared by the entity tables.
#include "tables/constantes.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/console.h"
#include "platform/formato.h"
#include "platform/leitura.h"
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

// One pass in the order given: the distinct codes (a code listed twice is one code) grouped by what
// they print as, the first group reaching two codes giving the example.
void AVISARCODIGOSCORTADOS(const std::string& relatorio, std::string_view especie, int largura,
                           const std::vector<std::string>& codigos, const std::string& onde) {
  if (largura >= TAMANHOCODIGO) return;
  struct Impresso {
    std::string primeiro;  // the first whole code that prints so
    std::int64_t codigos = 0;
  };
  std::unordered_set<std::string> vistos;
  std::unordered_map<std::string, Impresso> impressos;
  std::string exemplo[3];  // two whole codes and what both print as
  for (const std::string& codigo : codigos) {
    const std::string inteiro = CODIGO15(codigo);
    if (!vistos.insert(inteiro).second) continue;
    const std::string impresso = inteiro.substr(0, static_cast<std::size_t>(largura));
    Impresso& grupo = impressos[impresso];
    if (++grupo.codigos == 1) {
      grupo.primeiro = inteiro;
    } else if (exemplo[0].empty()) {
      exemplo[0] = grupo.primeiro;
      exemplo[1] = inteiro;
      exemplo[2] = impresso;
    }
  }
  if (exemplo[0].empty()) return;
  std::int64_t iguais = 0;
  for (const auto& [impresso, grupo] : impressos) {
    if (grupo.codigos > 1) iguais += grupo.codigos;
  }
  const auto citar = [](const std::string& texto) { return plataforma::citar_valor(plataforma::sem_brancos_finais(texto)); };
  plataforma::avisar("Aviso: o relat\xF3rio \"" + relatorio + "\" escreve os c\xF3" "digos de " + std::string(especie) +
                     " com " + std::to_string(largura) + " caracteres, e " + std::to_string(iguais) +
                     " c\xF3" "digos distintos saem iguais a outro: " + citar(exemplo[0]) + " e " + citar(exemplo[1]) +
                     " saem ambos como " + citar(exemplo[2]) + "; os c\xF3" "digos inteiros est\xE3o " + onde + ".");
}

}  // namespace CONSTANTES
