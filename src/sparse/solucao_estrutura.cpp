// Structure routines of module SOLUCAO and the allocation and reset of MATRIZESPARSA.
#include "sparse/solucao_estrutura.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"

namespace FATORACAO::interno {
std::int64_t sujo_a = 0;
std::int64_t diferenca_y = 0;
std::int64_t historico_a = 0;

// Row cursors: for each row, an element known to lie in it, so that the inserts and lookups that
// the assemblers make in increasing column start where the previous one stopped instead of at the
// row head. A cursor counts only while the row's head and count are those it saw and the free
// chain's head is the one this engine left; any other change of the structure clears them all.
struct Cursores {
  std::vector<std::int32_t> elemento, cabeca, conta;
  std::int64_t livre_deixado = -1;

  void limpar(std::int64_t livre) {
    const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(MAXEQUACOES, 0)) + 1;
    elemento.assign(n, 0);
    cabeca.assign(n, 0);
    conta.assign(n, 0);
    livre_deixado = livre;
  }
  // The cursor of row i, or 0 when it cannot be trusted.
  std::int32_t de(std::int32_t i, std::int32_t livre, std::int32_t cabeca_atual, std::int32_t conta_atual) {
    if (livre != livre_deixado) limpar(livre);
    if (i < 1 || static_cast<std::size_t>(i) >= elemento.size()) return 0;
    if (elemento[i] == 0 || cabeca[i] != cabeca_atual || conta[i] != conta_atual) return 0;
    return elemento[i];
  }
  void gravar(std::int32_t i, std::int32_t e, std::int32_t cabeca_atual, std::int32_t conta_atual, std::int32_t livre) {
    livre_deixado = livre;
    if (i < 1 || static_cast<std::size_t>(i) >= elemento.size()) return;
    elemento[i] = e;
    cabeca[i] = cabeca_atual;
    conta[i] = conta_atual;
  }
};
Cursores cursores_a;
Cursores cursores_y;

void limpar_cursores_y() { cursores_y.limpar(YLIVRE); }

// Highest element that A's free chain shows in use: the chain of A is taken from its head only, so
// the elements below ALIVRE are the ones handed out since the last reset (all of them when empty).
static std::int64_t uso_a() {
  if (ALIVRE <= 0) return MAXELEMENTOS;
  return static_cast<std::int64_t>(ALIVRE) - 1;
}
}  // namespace FATORACAO::interno

namespace FATORACAO {

// Creates the fifteen arrays with the current capacities. Their contents are meaningless until the
// first reset of A and the first copy into Y.
void FATORACAOALOCAR() {
  const std::int64_t neq = std::max<std::int64_t>(MAXEQUACOES, 0);
  const std::int64_t nel = std::max<std::int64_t>(MAXELEMENTOS, 0);
  APCOL.alocar(neq);
  ANOEL.alocar(neq);
  ASEQP.alocar(neq);
  AFILA.alocar(nel);
  APROX.alocar(nel);
  ADIAGONAL.alocar(neq);
  AFORA.alocar(nel);
  YPCOL.alocar(neq);
  YNOEL.alocar(neq);
  YSEQP.alocar(neq);
  YFILA.alocar(nel);
  YPROX.alocar(nel);
  YDIAGONAL.alocar(neq);
  YFORA.alocar(nel);
  YSOLUCAO.alocar(neq);
  // Nothing is known about either copy yet: the first reset and the first copy cover everything.
  interno::sujo_a = nel;
  interno::historico_a = 0;
  interno::diferenca_y = nel;
  interno::invalidar_fator();
  interno::cursores_a.limpar(ALIVRE);
  interno::cursores_y.limpar(YLIVRE);
}

// Empties A. Only the elements that can differ from the reset state are rewritten (those this
// engine handed out and those below the head of A's free chain); the free chain of A then runs
// 1, 2, ..., MAXELEMENTOS over the whole capacity, as after a full reset.
void INICIALIZAR_MATRIZESPARSA() {
  using namespace interno;
  const std::int64_t limite = std::min<std::int64_t>(std::max(sujo_a, uso_a()), MAXELEMENTOS);
  ALIVRE = 1;
  for (std::int64_t i = 1; i <= MAXEQUACOES; ++i) {
    APCOL(i) = 0;
    ANOEL(i) = 0;
    ASEQP(i) = 0;
    ADIAGONAL(i) = DIAGONAL_INICIAL;
  }
  std::int32_t* fila = AFILA.dados();
  std::int32_t* prox = APROX.dados();
  double* fora = AFORA.dados();
  for (std::int64_t k = 1; k <= limite; ++k) {
    fila[k - 1] = 0;
    prox[k - 1] = static_cast<std::int32_t>(k + 1);
    fora[k - 1] = 0.0;
  }
  if (MAXELEMENTOS >= 1) APROX(MAXELEMENTOS) = 0;
  // Y no longer agrees with A over the rewritten range.
  if (limite > diferenca_y) diferenca_y = limite;
  sujo_a = 0;
  cursores_a.limpar(ALIVRE);
}

// Inserts a double-precision value into row I of A at column J (the rule of ELEMENTOINCLUIR).
void AELEMENTOINCLUIRDUPLO(double V, std::int32_t I, std::int32_t J, std::int32_t& K) {
  if (V == 0.0) return;
  // A row outside the equation capacity, like an empty free chain, has no room for the element.
  const std::int32_t k = ALIVRE;
  if (!interno::elemento_valido(k) || I < 1 || I > MAXEQUACOES) DIMENSAOINSUFICIENTE('A');
  std::int32_t anterior = 0;
  std::int32_t atual = APCOL(I);
  const std::int32_t cursor = interno::cursores_a.de(I, k, atual, ANOEL(I));
  if (cursor != 0 && AFILA(cursor) <= J) {
    anterior = cursor;
    atual = APROX(cursor);
  }
  K = k;
  ALIVRE = APROX(k);
  ANOEL(I) = ANOEL(I) + 1;
  AFILA(k) = J;
  AFORA(k) = V;
  while (atual >= 1 && AFILA(atual) <= J) {
    anterior = atual;
    atual = APROX(atual);
  }
  APROX(k) = atual;
  if (anterior == 0) {
    APCOL(I) = k;
  } else {
    APROX(anterior) = k;
  }
  interno::marcar_a(k);
  interno::cursores_a.gravar(I, k, APCOL(I), ANOEL(I), ALIVRE);
}

}  // namespace FATORACAO

namespace SOLUCAO {

using namespace FATORACAO;

// Inserts V, widened to double, into row I of A at column J, after the elements of column <= J.
void ELEMENTOINCLUIR(float V, std::int32_t I, std::int32_t J, std::int32_t& K) {
  if (V == 0.0f) return;
  AELEMENTOINCLUIRDUPLO(static_cast<double>(V), I, J, K);
}

// Inserts V into row I of Y at column J; the element comes from the head of Y's free chain.
void YELEMENTOINCLUIR(double V, std::int32_t I, std::int32_t J, std::int32_t& K) {
  if (V == 0.0) return;
  const std::int32_t k = YLIVRE;
  if (!interno::elemento_valido(k) || I < 1 || I > MAXEQUACOES) interno::parar_dimensao();
  std::int32_t anterior = 0;
  std::int32_t atual = YPCOL(I);
  const std::int32_t cursor = interno::cursores_y.de(I, k, atual, YNOEL(I));
  if (cursor != 0 && YFILA(cursor) <= J) {
    anterior = cursor;
    atual = YPROX(cursor);
  }
  K = k;
  YLIVRE = YPROX(k);
  YNOEL(I) = YNOEL(I) + 1;
  YFILA(k) = J;
  YFORA(k) = V;
  while (atual >= 1 && YFILA(atual) <= J) {
    anterior = atual;
    atual = YPROX(atual);
  }
  YPROX(k) = atual;
  if (anterior == 0) {
    YPCOL(I) = k;
  } else {
    YPROX(anterior) = k;
  }
  interno::marcar_y(k);
  interno::invalidar_fator();
  interno::cursores_y.gravar(I, k, YPCOL(I), YNOEL(I), YLIVRE);
}

// First element of row I of Y with column J in list order, or -1.
std::int32_t YELEMENTOACHAR(std::int32_t I, std::int32_t J) {
  // Rows are sorted by column, so the walk may start after an element of a smaller column and end
  // at the first larger one.
  if (I < 1 || I > MAXEQUACOES) return -1;
  std::int32_t anterior = 0;
  std::int32_t atual = YPCOL(I);
  const std::int32_t cursor = interno::cursores_y.de(I, YLIVRE, atual, YNOEL(I));
  if (cursor != 0 && YFILA(cursor) < J) {
    anterior = cursor;
    atual = YPROX(cursor);
  }
  std::int32_t achado = -1;
  while (atual >= 1) {
    const std::int32_t c = YFILA(atual);
    if (c == J) {
      achado = atual;
      break;
    }
    if (c > J) break;
    anterior = atual;
    atual = YPROX(atual);
  }
  if (anterior != 0) interno::cursores_y.gravar(I, anterior, YPCOL(I), YNOEL(I), YLIVRE);
  return achado;
}

// Makes Y a copy of A. Elements above the range that either copy may have changed since the last
// copy already agree, so only that range is copied.
void MATRIZCOPIAR() {
  using namespace interno;
  YLIVRE = ALIVRE;
  for (std::int64_t i = 1; i <= MAXEQUACOES; ++i) {
    YPCOL(i) = APCOL(i);
    YNOEL(i) = ANOEL(i);
    YSEQP(i) = ASEQP(i);
    YDIAGONAL(i) = ADIAGONAL(i);
  }
  // A changes made outside this engine (inserts of their own) lie below the head of A's chain.
  historico_a = std::max({historico_a, uso_a(), sujo_a});
  const std::int64_t limite = std::min<std::int64_t>(std::max(diferenca_y, historico_a), MAXELEMENTOS);
  if (limite > 0) {
    std::copy_n(AFILA.dados(), limite, YFILA.dados());
    std::copy_n(APROX.dados(), limite, YPROX.dados());
    std::copy_n(AFORA.dados(), limite, YFORA.dados());
  }
  diferenca_y = 0;
  invalidar_fator();
  cursores_y.limpar(YLIVRE);
}

// Identity of order N in the N x N matrix M stored by columns.
void MATRIZ_INICIALIZAR_COMO_UNITARIA(std::int32_t N, double* M) {
  if (N < 1) return;
  const std::int64_t n = N;
  for (std::int64_t j = 0; j < n; ++j) {
    for (std::int64_t i = 0; i < n; ++i) M[i + j * n] = 0.0;
    M[j + j * n] = 1.0;
  }
}

void MATRIZ_INICIALIZAR_COMO_UNITARIA(std::int32_t N, plataforma::Matriz<double>& M) {
  if (N < 1) return;
  if (M.tamanho() < static_cast<std::int64_t>(N) * N) interno::parar_dimensao(static_cast<std::int64_t>(N) * N, M.tamanho());
  MATRIZ_INICIALIZAR_COMO_UNITARIA(N, M.dados());
}

}  // namespace SOLUCAO
