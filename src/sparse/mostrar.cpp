// Dumps of the row lists of Y and A to a text file.
#include <cmath>
#include <string>

#include "platform/arquivos.h"
#include "platform/formato.h"
#include "platform/texto.h"
#include "sparse/fatoracao.h"

namespace FATORACAO {

namespace {

constexpr double LIMITE_FORMA_F = 1.0e9f;

// One block per equation: an empty line and the row line with the diagonal, then one line per
// element (index, column, value); the fixed form when the diagonal is below 1.0E9 in absolute value.
void mostrar(const std::string& ARQNOME, const plataforma::Vetor<double>& diagonal,
             const plataforma::Vetor<std::int32_t>& cabeca, const plataforma::Vetor<std::int32_t>& fila,
             const plataforma::Vetor<std::int32_t>& prox, const plataforma::Vetor<double>& fora) {
  plataforma::Saida arquivo;
  arquivo.criar(std::string(plataforma::sem_brancos_finais(ARQNOME)));
  for (std::int32_t i = 1; i <= NEQUACOES; ++i) {
    const double d = diagonal(i);
    const bool fixa = std::fabs(d) < LIMITE_FORMA_F;
    plataforma::escrever(arquivo, fixa ? "( /, 1x, i6, f15.6 )" : "( /, 1x, i6, e15.6 )", i, d);
    std::int64_t passos = 0;
    for (std::int32_t k = cabeca(i); k != 0 && passos < MAXELEMENTOS; k = prox(k), ++passos) {
      plataforma::escrever(arquivo, fixa ? "( 10x, 2 i6, f15.6 )" : "( 10x, 2 i6, e15.6 )", k, fila(k), fora(k));
    }
  }
  arquivo.fechar();
}

}  // namespace

void MATRIZMOSTRAR(const std::string& ARQNOME) { mostrar(ARQNOME, YDIAGONAL, YPCOL, YFILA, YPROX, YFORA); }

void MATRIZ_A_MOSTRAR(const std::string& ARQNOME) { mostrar(ARQNOME, ADIAGONAL, APCOL, AFILA, APROX, AFORA); }

}  // namespace FATORACAO
