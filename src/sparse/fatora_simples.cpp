// Plain transcription of the factorization and the solve on the linked rows of Y, step by step as
// the algorithm is written: the reference against which the fast paths are checked, and the path
// taken when TRANSCRICAO_SIMPLES is set or when the entry state is outside what the fast path
// handles.
#include <vector>

#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"

namespace FATORACAO::interno {

namespace {

// Takes the head of Y's free chain (stop when empty).
std::int32_t tomar_livre() {
  const std::int32_t k = YLIVRE;
  if (!elemento_valido(k)) parar_dimensao();
  YLIVRE = YPROX(k);
  marcar_y(k);
  return k;
}

// Merges row P into row J: P leaves J's row and J receives P's other columns that it lacks.
void fundir(std::int32_t P, std::int32_t J, std::int32_t N) {
  std::int32_t p = YPCOL(P);
  std::int32_t j = YPCOL(J);
  std::int32_t cp = p != 0 ? YFILA(p) : 0;
  std::int32_t cj = j != 0 ? YFILA(j) : N + 1;
  std::int32_t anterior = 0;
  bool achou = false;
  for (;;) {
    if (cj == P) {
      achou = true;
      if (j == 0) parar_verificacao(1);
      const std::int32_t seguinte = YPROX(j);
      if (anterior == 0) {
        YPCOL(J) = seguinte;
      } else {
        YPROX(anterior) = seguinte;
      }
      YFORA(j) = 0.0;
      YPROX(j) = YLIVRE;
      YLIVRE = j;
      YNOEL(J) = YNOEL(J) - 1;
      j = seguinte;
      cj = j != 0 ? YFILA(j) : N + 1;
    } else if (p != 0 && cp != J && cp < cj) {
      const std::int32_t k = tomar_livre();
      YFORA(k) = 0.0;
      YFILA(k) = cp;
      YPROX(k) = j;
      if (anterior == 0) {
        YPCOL(J) = k;
      } else {
        YPROX(anterior) = k;
      }
      YNOEL(J) = YNOEL(J) + 1;
      anterior = k;
      p = YPROX(p);
      cp = p != 0 ? YFILA(p) : 0;
    } else if (p != 0 && cp == J && cp < cj) {
      p = YPROX(p);
      cp = p != 0 ? YFILA(p) : 0;
    } else if (p != 0 && cp == cj) {
      p = YPROX(p);
      cp = p != 0 ? YFILA(p) : 0;
      anterior = j;
      j = YPROX(j);
      cj = j != 0 ? YFILA(j) : N + 1;
    } else {
      if (j == 0) parar_verificacao(6);
      anterior = j;
      j = YPROX(j);
      cj = j != 0 ? YFILA(j) : N + 1;
    }
    if (p == 0 && achou) break;
  }
}

}  // namespace

// Ordering phase: minimum degree with the tie rules, the swap in YSEQP and the symbolic
// elimination. `simula` selects the near-zero warning rule of SIMULA.
void ordenar_simples(bool simula) {
  const std::int32_t N = NEQUACOES;
  for (std::int32_t I = 1; I <= N - 1; ++I) {
    std::int32_t posicao = I;
    std::int32_t c = YNOEL(YSEQP(I));
    double m = magnitude(YDIAGONAL(YSEQP(I)));
    for (std::int32_t J = I + 1; J <= N; ++J) {
      const std::int32_t e = YSEQP(J);
      const double me = magnitude(YDIAGONAL(e));
      if (YNOEL(e) > c) continue;
      if (YNOEL(e) == c && m >= me) continue;
      posicao = J;
      c = YNOEL(e);
      m = me;
    }
    const std::int32_t P = YSEQP(posicao);
    YSEQP(posicao) = YSEQP(I);
    YSEQP(I) = P;

    const double d = YDIAGONAL(P);
    if (simula) {
      if (!(magnitude(d) >= LIMITE_PIVO_NULO_SIMULA) && YPCOL(P) != 0) aviso_simulacao(I, d);
    } else {
      if (!(magnitude(d) >= LIMITE_PIVO_NULO)) aviso_simulacao(I, d);
    }

    for (std::int32_t e = YPCOL(P); e != 0; e = YPROX(e)) fundir(P, YFILA(e), N);
  }
}

// Entry check shared by both paths: every row list of equations 1..N ends within the element
// capacity and names each of the other equations 1..N at most once, never its own equation;
// otherwise the pattern is broken and the run stops with check "6" (no element is followed or
// written outside the store).
void verificar_entrada() {
  const std::int32_t N = NEQUACOES;
  if (N > MAXEQUACOES) parar_verificacao(6);
  std::vector<std::int32_t> visto(static_cast<std::size_t>(N > 0 ? N : 0) + 1, 0);
  for (std::int32_t i = 1; i <= N; ++i) {
    std::int64_t passos = 0;
    for (std::int32_t e = YPCOL(i); e != 0; e = YPROX(e)) {
      if (e < 0 || e > MAXELEMENTOS || ++passos > MAXELEMENTOS) parar_verificacao(6);
      const std::int32_t c = YFILA(e);
      if (c < 1 || c > N || c == i || visto[c] == i) parar_verificacao(6);
      visto[c] = i;
    }
  }
  // The starting order must be a permutation of 1..N.
  for (std::int32_t k = 1; k <= N; ++k) {
    const std::int32_t e = YSEQP(k);
    if (e < 1 || e > N || visto[e] == -1) parar_verificacao(6);
    visto[e] = -1;
  }
}

void SIMULA_SIMPLES() {
  invalidar_fator();
  verificar_entrada();
  ordenar_simples(true);
  limpar_cursores_y();
}

// The two phases on the linked rows: ordering, then the right-looking LDL' in that order.
void FATORA_SIMPLES() {
  invalidar_fator();
  verificar_entrada();
  ordenar_simples(false);
  limpar_cursores_y();
  numerica_simples();
}

// Numeric phase on the ordered rows of Y: reciprocal pivots, negated multipliers, and the updates
// of the later rows through a scratch copy of the pivot's row held in the free elements.
void numerica_simples() {
  const std::int32_t N = NEQUACOES;
  for (std::int32_t I = 1; I <= N; ++I) {
    const std::int32_t P = YSEQP(I);
    const double d = YDIAGONAL(P);
    const double md = magnitude(d);
    if (!(md < LIMITE_PIVO_GRANDE)) aviso_pivo_grande(I, d);
    double r;
    if (md >= LIMITE_PIVO_NULO || d != d) {
      r = 1.0 / d;
    } else {
      r = LIMITE_PIVO_GRANDE;
      if (YPCOL(P) != 0) aviso_pivo_nulo(I, d);
    }
    YDIAGONAL(P) = r;

    // Scratch copy of P's row into the free elements at the head of the chain.
    std::int32_t livre = YLIVRE;
    for (std::int32_t e = YPCOL(P); e != 0; e = YPROX(e)) {
      if (!elemento_valido(livre)) parar_dimensao();
      YFORA(livre) = YFORA(e);
      marcar_y(livre);
      livre = YPROX(livre);
    }

    for (std::int32_t e = YPCOL(P); e != 0; e = YPROX(e)) {
      const std::int32_t J = YFILA(e);
      const double a = YFORA(e);
      const double f = r * a;
      YDIAGONAL(J) = YDIAGONAL(J) - f * a;
      YFORA(e) = 0.0 - f;
      std::int32_t wj = YPCOL(J);
      std::int32_t wp = YPCOL(P);
      std::int32_t ws = YLIVRE;
      while (wj != 0 && wp != 0) {
        const std::int32_t cj = YFILA(wj);
        const std::int32_t cp = YFILA(wp);
        if (cj == cp) {
          YFORA(wj) = YFORA(wj) - f * YFORA(ws);
          wj = YPROX(wj);
          wp = YPROX(wp);
          ws = YPROX(ws);
        } else if (cj > cp) {
          wp = YPROX(wp);
          ws = YPROX(ws);
        } else {
          wj = YPROX(wj);
        }
      }
    }
  }
}

// Forward pass in elimination order (skipping zero entries), then the backward pass.
void RESOLV_SIMPLES() {
  const std::int32_t N = NEQUACOES;
  for (std::int32_t k = 1; k <= N; ++k) {
    const std::int32_t P = YSEQP(k);
    const double b = YSOLUCAO(P);
    if (b == 0.0) continue;
    YSOLUCAO(P) = YDIAGONAL(P) * b;
    for (std::int32_t e = YPCOL(P); e != 0; e = YPROX(e)) YSOLUCAO(YFILA(e)) = YSOLUCAO(YFILA(e)) + YFORA(e) * b;
  }
  for (std::int32_t k = N; k >= 1; --k) {
    const std::int32_t P = YSEQP(k);
    double s = YSOLUCAO(P);
    for (std::int32_t e = YPCOL(P); e != 0; e = YPROX(e)) s = s + YFORA(e) * YSOLUCAO(YFILA(e));
    YSOLUCAO(P) = s;
  }
}

}  // namespace FATORACAO::interno
