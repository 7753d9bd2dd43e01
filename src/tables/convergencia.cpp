// Notice of a REML iteration that ended without meeting its tolerance.
#include "tables/convergencia.h"

#include "platform/console.h"
#include "platform/formato.h"
#include "platform/texto.h"
#include "tables/constantes.h"
#include "tables/execucao.h"

namespace CONVERGENCIAREML {

namespace {
// Formats in "e10.4" and strips the padding blanks, so the numbers sit in the sentence without
// extra spaces.
std::string numero(double valor) { return std::string(plataforma::sem_brancos(plataforma::formatar("( e10.4 )", valor))); }
}  // namespace

std::string TEXTONAOCONVERGIU(std::int32_t iteracoes, double medida, double tolerancia, const std::string& ajuste) {
  // The literal is split after each "\xF5" (and "\xE7") so that the following "es" or "a" is not
  // read as more hex digits of the escape.
  return "REML n\xE3o convergiu" + ajuste + ": " + std::to_string(iteracoes) + " itera\xE7\xF5" "es, \xFAltima mudan\xE7" "a " +
         numero(medida) + ", toler\xE2ncia " + numero(tolerancia);
}

std::string AVISARNAOCONVERGIU(std::int32_t iteracoes, double medida, double tolerancia, const std::string& ajuste,
                               bool no_resultado) {
  const std::string texto = TEXTONAOCONVERGIU(iteracoes, medida, tolerancia, ajuste);
  plataforma::escrever_console(texto);
  if (CONSTANTES::UNIDADEERR.aberta()) plataforma::escrever(CONSTANTES::UNIDADEERR, "( a )", texto);
  // UNIDADERES is tested for null before it is dereferenced, then for being open.
  if (no_resultado && EXECUCAO::UNIDADERES != nullptr && EXECUCAO::UNIDADERES->aberta()) {
    plataforma::escrever(*EXECUCAO::UNIDADERES, "( a )", texto);
  }
  // The caller gets the same text that was written to every open output.
  return texto;
}

}  // namespace CONVERGENCIAREML
