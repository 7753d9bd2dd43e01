// The inserts and the lookup start their walks from a remembered element of the row; whatever the
// order of the calls, and with resets and inserts made by hand on the arrays in between, the lists
// must be those the plain walk from the row head gives.
#include "sparse/auxiliar.h"

namespace {

using namespace teste_esparso;

// Plain copy of one linked structure, with the insert walking from the row head.
struct Modelo {
  std::vector<int> fila, prox, pcol, noel;
  int livre = 0;
  Modelo(int neq, int nel) : fila(nel + 1), prox(nel + 1), pcol(neq + 1), noel(neq + 1) {}
  void reiniciar() {
    livre = 1;
    std::fill(pcol.begin(), pcol.end(), 0);
    std::fill(noel.begin(), noel.end(), 0);
    const int nel = static_cast<int>(fila.size()) - 1;
    for (int k = 1; k <= nel; ++k) {
      fila[k] = 0;
      prox[k] = k < nel ? k + 1 : 0;
    }
  }
  int incluir(int i, int j) {
    const int k = livre;
    livre = prox[k];
    ++noel[i];
    fila[k] = j;
    int anterior = 0, atual = pcol[i];
    while (atual >= 1 && fila[atual] <= j) {
      anterior = atual;
      atual = prox[atual];
    }
    prox[k] = atual;
    (anterior == 0 ? pcol[i] : prox[anterior]) = k;
    return k;
  }
  int achar(int i, int j) const {
    for (int e = pcol[i]; e != 0; e = prox[e])
      if (fila[e] == j) return e;
    return -1;
  }
  std::vector<std::pair<int, int>> linha(int i) const {
    std::vector<std::pair<int, int>> r;
    for (int e = pcol[i]; e != 0; e = prox[e]) r.emplace_back(e, fila[e]);
    return r;
  }
};

std::vector<std::pair<int, int>> linha_real(bool y, int i) {
  std::vector<std::pair<int, int>> r;
  for (std::int32_t e = y ? YPCOL(i) : APCOL(i); e != 0; e = y ? YPROX(e) : APROX(e)) r.emplace_back(e, y ? YFILA(e) : AFILA(e));
  return r;
}

TEST(Cursores, ListasIguaisAsDoPercursoSimples) {
  const int neq = 12, nel = 300;
  alocar(neq, nel);
  Modelo a(neq, nel), y(neq, nel);
  std::mt19937 g(2024);
  auto sorteio = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
  INICIALIZAR_MATRIZESPARSA();
  a.reiniciar();
  SOLUCAO::MATRIZCOPIAR();
  y = a;
  std::vector<int> proxima_coluna(neq + 1, 1);
  std::int32_t k = 0;
  for (int passo = 0; passo < 6000; ++passo) {
    const int op = sorteio(100);
    const int i = 1 + sorteio(neq);
    if (a.livre == 0 || op < 3) {
      INICIALIZAR_MATRIZESPARSA();
      a.reiniciar();
    } else if (op < 5) {
      // A reset by hand followed by inserts by hand, as an assembler of its own does.
      for (int e = 1; e <= nel; ++e) {
        AFILA(e) = 0;
        APROX(e) = e < nel ? e + 1 : 0;
        AFORA(e) = 0.0;
      }
      for (int q = 1; q <= neq; ++q) APCOL(q) = ANOEL(q) = 0;
      ALIVRE = 1;
      a.reiniciar();
      for (int t = 0; t < 3; ++t) {
        const int r = 1 + sorteio(neq), c = 1 + sorteio(neq);
        const int esperado = a.incluir(r, c);
        const std::int32_t e = ALIVRE;
        ALIVRE = APROX(e);
        ANOEL(r) += 1;
        AFILA(e) = c;
        AFORA(e) = 1.0;
        std::int32_t ant = 0, at = APCOL(r);
        while (at >= 1 && AFILA(at) <= c) {
          ant = at;
          at = APROX(at);
        }
        APROX(e) = at;
        (ant == 0 ? APCOL(r) : APROX(ant)) = e;
        ASSERT_EQ(e, esperado);
      }
    } else if (op < 20) {
      SOLUCAO::MATRIZCOPIAR();
      y = a;
    } else if (op < 50) {
      // Inserts into A, mostly in increasing column per row as the assemblers make them.
      const int c = op < 40 ? (proxima_coluna[i]++ % neq) + 1 : 1 + sorteio(neq);
      const int esperado = a.incluir(i, c);
      SOLUCAO::ELEMENTOINCLUIR(1.0f, i, c, k);
      ASSERT_EQ(k, esperado);
    } else if (op < 80) {
      const int c = 1 + sorteio(neq);
      ASSERT_EQ(SOLUCAO::YELEMENTOACHAR(i, c), y.achar(i, c)) << passo;
    } else if (y.livre != 0) {
      const int c = 1 + sorteio(neq);
      const int esperado = y.incluir(i, c);
      SOLUCAO::YELEMENTOINCLUIR(2.0, i, c, k);
      ASSERT_EQ(k, esperado);
    }
    for (int r = 1; r <= neq; ++r) {
      ASSERT_EQ(linha_real(false, r), a.linha(r)) << passo;
      ASSERT_EQ(ANOEL(r), a.noel[r]);
      ASSERT_EQ(linha_real(true, r), y.linha(r)) << passo;
      ASSERT_EQ(YNOEL(r), y.noel[r]);
    }
    ASSERT_EQ(ALIVRE, a.livre);
  }
}

}  // namespace
