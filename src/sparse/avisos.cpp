// Pivot warnings and stops of the factorization.
#include <cstdint>
#include <string>

#include "platform/formato.h"
#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"
#include "tables/constantes.h"

namespace FATORACAO::interno {

// Warning only: the run goes on. It writes the step number and the diagonal to the error unit,
// followed by two blank lines.
void aviso_simulacao(std::int32_t passo, double diagonal) {
  plataforma::escrever(CONSTANTES::UNIDADEERR,
                       "( '-**** NA SIMULACAO DA FATORACAO A DIAGONAL DA ', 'MATRIZ REFERENTE Ao No ', i5, "
                       "' EH IGUAL OU QUASE IGUAL A ZERO : ', e15.7, /, / )",
                       passo, diagonal);
}

// The message shows the fixed limit LIMITE_PIVO_GRANDE first and the pivot second, both in e15.7.
void aviso_pivo_grande(std::int32_t passo, double pivo) {
  plataforma::escrever(CONSTANTES::UNIDADEERR,
                       "( '-**** NA FATORACAO A DIAGONAL DA ', 'MATRIZ REFERENTE ao No ', i5, "
                       "' RESULTOU MAIOR QUE ', e15.7, ' : ', e15.7, /, / )",
                       passo, LIMITE_PIVO_GRANDE, pivo);
}

// Unlike the large-pivot warning, this one prints only the step and the pivot, with no limit.
void aviso_pivo_nulo(std::int32_t passo, double pivo) {
  plataforma::escrever(CONSTANTES::UNIDADEERR,
                       "( '-**** NA FATORACAO A DIAGONAL DA ', 'MATRIZ REFERENTE ao No ', i5, "
                       "' EH IGUAL OU QUASE IGUAL A ZERO ', e15.7, /, / )",
                       passo, pivo);
}

// Goes through DIMENSAOINSUFICIENTE with 'Y', so the text names YN and both figures are
// MAXELEMENTOS.
void parar_dimensao() { DIMENSAOINSUFICIENTE('Y'); }

namespace {
// The exhausted-store text followed by the figures: "(elementos necessários: <quantos><n>;
// capacidade: <c>)".
[[noreturn]] void parar_com_figuras(const char* texto, const char* quantos, std::int64_t necessarios,
                                    std::int64_t capacidade) {
  // The counts use i0, so any size prints in full. The quantos prefix goes straight before the
  // needed count.
  plataforma::parar(1, plataforma::formatar("( a, a, a, i0, a, i0, a )", texto, " (elementos necess\xE1rios: ",
                                            quantos, necessarios, "; capacidade: ", capacidade, ")"));
}
}  // namespace

// The caller supplies exact figures here, so the prefix is empty and the text reads, for example,
// "elementos necessários: 1200; capacidade: 1000".
void parar_dimensao(std::int64_t necessarios, std::int64_t capacidade) {
  parar_com_figuras("FATORA - DIMENSAO DA YN INSUFICIENTE", "", necessarios, capacidade);
}

// The check number is both the exit status and the whole message; check 6 stops with status 6 and
// the text "6".
void parar_verificacao(int numero) { plataforma::parar(numero, std::to_string(numero)); }

}  // namespace FATORACAO::interno

namespace FATORACAO {

// An empty free chain means that every element of the capacity is in use, so one more is needed.
void DIMENSAOINSUFICIENTE(char COPIA) {
  // Only 'A' selects the AN text; any other character, not just 'Y', gives the YN text.
  const char* texto =
      COPIA == 'A' ? "A_ELEMENTOINCLUIR - DIMENSAO DA AN INSUFICIENTE" : "FATORA - DIMENSAO DA YN INSUFICIENTE";
  // With an empty free chain the exact need is unknown, so it prints "mais de" the capacity, with
  // the same number as the capacity.
  interno::parar_com_figuras(texto, "mais de ", MAXELEMENTOS, MAXELEMENTOS);
}

}  // namespace FATORACAO
