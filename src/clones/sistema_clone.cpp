// Solution pass of the genomic clone models: one factorization of the working copy, the solve for
// the right-hand side, the residual variance, and the EM-REML updates of the variance components
// from the traces of the inverse coefficient matrix (one unit-vector solve per level).
#include <cstdint>

#include "clones/solucao_g_126.h"
#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "sparse/matrizesparsa.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/individuos.h"

namespace SOLUCAO_126 {

namespace {

// YSOLUCAO := column r of the inverse coefficient matrix.
void resolver_unitario(std::int32_t r) {
  using namespace FATORACAO;
  for (std::int32_t i = 1; i <= NEQUACOES; ++i) YSOLUCAO(i) = 0.0;
  YSOLUCAO(r) = 1.0;
  RESOLV();
}

// AAUX := K u over the leading NF block (each entry accumulated in ascending k); returns u'K u.
double forma_quadratica(int NF, const plataforma::Matriz<double>& K, const plataforma::Vetor<double>& u) {
  using SOLUCOES::AAUX;
  // Column by column of K: each AAUX(j) still adds its terms in ascending k.
  for (int j = 1; j <= NF; ++j) AAUX(j) = 0.0;
  for (int k = 1; k <= NF; ++k) {
    const double uk = u(k);
    for (int j = 1; j <= NF; ++j) AAUX(j) = AAUX(j) + K(j, k) * uk;
  }
  double soma = 0.0;
  for (int j = 1; j <= NF; ++j) soma = soma + u(j) * AAUX(j);
  return soma;
}

// Sum of the diagonal of the inverse over the rows inicio+1 .. inicio+n.
double traco_identidade(int inicio, int n) {
  double traco = 0.0;
  for (int i = 1; i <= n; ++i) {
    resolver_unitario(inicio + i);
    traco = traco + FATORACAO::YSOLUCAO(inicio + i);
  }
  return traco;
}

}  // namespace

// Trace of K times the block of C^-1 that follows `inicio` (NF rows), one solve per level; each
// term is K(j,k) x C^-1(k,j) added in ascending k. Without K the plain trace of the block.
// With `diagonal`, FAMDIAGC22(j) := C^-1(j,j) of the block.
double TRACO_BLOCO(int inicio, int NF, const plataforma::Matriz<double>* K, bool diagonal) {
  using FATORACAO::YSOLUCAO;
  double traco = 0.0;
  for (int j = 1; j <= NF; ++j) {
    resolver_unitario(inicio + j);
    if (K != nullptr) {
      for (int k = 1; k <= NF; ++k) traco = traco + (*K)(j, k) * YSOLUCAO(inicio + k);
    } else {
      traco = traco + YSOLUCAO(inicio + j);
    }
    if (diagonal) RESULTADOSFAMILIA::FAMDIAGC22(j) = YSOLUCAO(inicio + j);
  }
  return traco;
}

namespace {

// Plot variance from the plot block of the inverse and the plot solutions.
void traco_parcela(const ESQUEMAEQUACOES& e) {
  using namespace COMPONENTESVARIANCIA;
  ESTADOREML::TRACOPARCELA = traco_identidade(e.INICIOPARCELA, e.NP);
  double soma = 0.0;
  for (int p = 1; p <= e.NP; ++p) soma = soma + SOLUCOES::C(p) * SOLUCOES::C(p);
  VARPARCELA = soma;
  if (e.NP > 0) VARPARCELA = (ESTADOREML::TRACOPARCELA * VARRESIDUAL + soma) / static_cast<double>(e.NP);
}

// Factor-4 variance from the factor-4 block of the inverse and the level solutions.
void traco_fator4(const ESQUEMAEQUACOES& e) {
  using namespace COMPONENTESVARIANCIA;
  ESTADOREML::TRACOFATOR4 = traco_identidade(e.INICIOFATOR4, e.NQ);
  double soma = 0.0;
  for (int q = 1; q <= e.NQ; ++q) soma = soma + SOLUCOES::Q(q) * SOLUCOES::Q(q);
  if (e.NQ > 0) {
    VARFATOR4 = (ESTADOREML::TRACOFATOR4 * VARRESIDUAL + soma) / static_cast<double>(e.NQ);
  } else {
    VARFATOR4 = 0.0;
  }
}

// Third-effect variance (codes 8 and 9): trace of AA1 times its block of the inverse and P'AA1 P.
void traco_fator5(const ESQUEMAEQUACOES& e) {
  using namespace COMPONENTESVARIANCIA;
  VARFATOR5 = 0.0;
  ESTADOREML::TRACOFATOR5 = 0.0;
  if (!(ESTADOREML::USAMATRIZES && e.FATOR5)) return;
  ESTADOREML::TRACOFATOR5 = TRACO_BLOCO(e.INICIOFATOR5, e.NF, &INVERSASRARIRADUS::AA1, false);
  const double qp = forma_quadratica(e.NF, INVERSASRARIRADUS::AA1, SOLUCOES::P);
  VARFATOR5 = (ESTADOREML::TRACOFATOR5 * VARRESIDUAL + qp) / static_cast<double>(e.NF);
}

}  // namespace

// Factors the refreshed working copy, solves the equations, leaves the solutions in B, A, D, P, C, Q,
// the residual variance and the EM updates of the additive, dominance (and, through the companion
// routines, plot, factor-4 and third-effect) variances. The factor stays in the working copy.
void RESOLVER_EQUACOES(const ESQUEMAEQUACOES& e) {
  using namespace FATORACAO;
  using namespace PRODUTOSCRUZADOS;
  using namespace SOLUCOES;
  using namespace COMPONENTESVARIANCIA;
  using namespace ESTADOREML;
  const int NB = e.NB, NF = e.NF;
  RESULTADOSFAMILIA::RESULTADOSFAMILIAALOCAR();  // the diagonal of the inverse is kept per clone

  FATORA();

  // Right-hand side in the equation order: the genetic blocks all take Z'y.
  for (int i = 1; i <= NB; ++i) YSOLUCAO(i) = XY(i);
  for (int j = 1; j <= NF; ++j) YSOLUCAO(e.INICIOADITIVO + j) = ZY(j);
  if (e.DOMINANCIA)
    for (int j = 1; j <= NF; ++j) YSOLUCAO(e.INICIODOMINANCIA + j) = ZY(j);
  if (e.FATOR5)
    for (int j = 1; j <= NF; ++j) YSOLUCAO(e.INICIOFATOR5 + j) = ZY(j);
  if (e.PARCELA)
    for (int p = 1; p <= e.NP; ++p) YSOLUCAO(e.INICIOPARCELA + p) = WY(p);
  if (e.FATOR4)
    for (int q = 1; q <= e.NQ; ++q) YSOLUCAO(e.INICIOFATOR4 + q) = QY(q);
  RESOLV();

  // y'y from the single-precision observations, each square formed in double precision (a
  // single-precision square of a value far from zero loses the residual information).
  double s = 0.0;
  for (std::int32_t i = 1; i <= INDIVIDUOS::NINDIVIDUOS; ++i) {
    const double y = static_cast<double>(Y(i));
    s = s + y * y;
  }

  // Solutions copied out, each solution times its right-hand side taken from s.
  for (int i = 1; i <= NB; ++i) {
    B(i) = YSOLUCAO(i);
    s = s - B(i) * XY(i);
  }
  for (int j = 1; j <= NF; ++j) {
    A(j) = YSOLUCAO(e.INICIOADITIVO + j);
    s = s - A(j) * ZY(j);
  }
  if (e.DOMINANCIA)
    for (int j = 1; j <= NF; ++j) {
      D(j) = YSOLUCAO(e.INICIODOMINANCIA + j);
      s = s - D(j) * ZY(j);
    }
  if (e.FATOR5)
    for (int j = 1; j <= NF; ++j) {
      P(j) = YSOLUCAO(e.INICIOFATOR5 + j);
      s = s - P(j) * ZY(j);
    }
  if (e.PARCELA)
    for (int p = 1; p <= e.NP; ++p) {
      C(p) = YSOLUCAO(e.INICIOPARCELA + p);
      s = s - C(p) * WY(p);
    }
  if (e.FATOR4)
    for (int q = 1; q <= e.NQ; ++q) {
      Q(q) = YSOLUCAO(e.INICIOFATOR4 + q);
      s = s - Q(q) * QY(q);
    }

  RESULTADOSFAMILIA::FAMDIAGC22.preencher(0.0);
  VARRESIDUAL = s / static_cast<double>(INDIVIDUOS::NINDIVIDUOS - NB);

  // Additive block.
  const bool com_a1 = USAMATRIZES || USAMATRIZA1;
  TRACO = TRACO_BLOCO(e.INICIOADITIVO, NF, com_a1 ? &INVERSASRARIRADUS::A1 : nullptr, true);
  double qa = 0.0;
  if (com_a1) {
    qa = forma_quadratica(NF, INVERSASRARIRADUS::A1, A);
  } else {
    for (int j = 1; j <= NF; ++j) qa = qa + A(j) * A(j);
  }
  VARADITIVA = (TRACO * VARRESIDUAL + qa) / static_cast<double>(NF);

  // Dominance block (no identity form).
  VARDOMINANCIA = 0.0;
  if (USAMATRIZES && e.DOMINANCIA) {
    TRACO = TRACO_BLOCO(e.INICIODOMINANCIA, NF, &INVERSASRARIRADUS::D1, false);
    const double qd = forma_quadratica(NF, INVERSASRARIRADUS::D1, D);
    VARDOMINANCIA = (TRACO * VARRESIDUAL + qd) / static_cast<double>(NF);
  }

  if (e.MODELO == 7 || e.MODELO == 10) {
    if (e.PARCELA) traco_parcela(e);
    if (e.FATOR4) traco_fator4(e);
  } else if (e.MODELO == 8 || e.MODELO == 9) {
    traco_fator5(e);
  }
}

void PARCELA_TRACO() { traco_parcela(ESQUEMA); }
void FATOR4_TRACO() { traco_fator4(ESQUEMA); }
void FATOR5_TRACO() { traco_fator5(ESQUEMA); }

// One solution pass of the clone model on the layout fixed by the assembly.
void SISTEMASOLUCAO_126(int /*MODELO*/) { RESOLVER_EQUACOES(ESQUEMA); }

}  // namespace SOLUCAO_126
