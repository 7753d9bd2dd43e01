// Solves and determinant on the factor that FATORA leaves in Y.
#pragma GCC optimize("O3")
// Four-lane vectors pass between inlined helpers only; the note on their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"

namespace FATORACAO::interno {

bool TRANSCRICAO_SIMPLES = false;
bool RESOLUCAO_EM_BLOCO = true;
bool INVERSA_DO_BLOCO = false;

namespace {
std::vector<double> x_trabalho;

// Solutions of unit vectors computed ahead on the factor of version `versao`: equations
// primeira .. primeira + quantas - 1, each column in equation order.
struct Antecipadas {
  std::uint64_t versao = 0;
  std::int32_t primeira = 0;
  std::int32_t quantas = 0;
  std::int32_t ultimo = 0;  // the last unit vector solved on this factor (0: none, or broken run)
  std::vector<double> colunas;
  std::vector<double> x;   // work block, position by position, `quantas` values each
};
Antecipadas ANTECIPADAS;

// Inverse of the Schur complement of the dense block of the factor of version `versao`, computed at
// most once per factorization (`tentada`); `pronta` when S holds it.
struct InversaBloco {
  std::uint64_t versao = 0;
  bool tentada = false;
  bool pronta = false;
  std::vector<double> S;
};
InversaBloco INVERSA_BLOCO;

// Four lanes of double precision handled together (one instruction with AVX2, two without); each
// lane is an ordinary IEEE double operation, so the results are those of the scalar code.
typedef double Quad __attribute__((vector_size(32)));
[[gnu::always_inline]] inline Quad carregar(const double* p) {
  Quad v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void guardar(double* p, Quad v) { std::memcpy(p, &v, sizeof v); }

// Backward sum of one block row over 4 * P lanes: x[r] + the terms col[t] * X[linha[t]][r] in the
// order given, each lane one after another.
template <int P>
[[gnu::always_inline]] inline void somar_linha(double* x, const double* Xd, std::size_t Q, const double* col,
                                               const std::int32_t* linha, std::int64_t comprimento) {
  Quad s[P];
  for (int p = 0; p < P; ++p) s[p] = carregar(x + 4 * p);
  for (std::int64_t t = 0; t < comprimento; ++t) {
    const Quad v = {col[t], col[t], col[t], col[t]};
    const double* xq = Xd + static_cast<std::size_t>(linha[t]) * Q;
    for (int p = 0; p < P; ++p) s[p] = s[p] + v * carregar(xq + 4 * p);
  }
  for (int p = 0; p < P; ++p) guardar(x + 4 * p, s[p]);
}


// somar_linha<8> for a work block exactly 32 lanes wide, with the row offsets known to the compiler.
[[gnu::always_inline]] inline void somar_linha_32(double* x, const double* Xd, const double* col,
                                                  const std::int32_t* linha, std::int64_t comprimento) {
  Quad s[8];
  for (int p = 0; p < 8; ++p) s[p] = carregar(x + 4 * p);
  for (std::int64_t t = 0; t < comprimento; ++t) {
    const Quad v = {col[t], col[t], col[t], col[t]};
    const double* xq = Xd + (static_cast<std::size_t>(linha[t]) << 5);
    for (int p = 0; p < 8; ++p) s[p] = s[p] + v * carregar(xq + 4 * p);
  }
  for (int p = 0; p < 8; ++p) guardar(x + 4 * p, s[p]);
}

// Backward sums of block rows j (x1) and j - 1 (x0) over 16 lanes of a work block 32 wide. Column
// j - 1 holds the rows of column j (col1, linha1, comprimento1 entries) with row j put in at place e
// (col0): the terms before that place share their loads; row j is finished first, then row j - 1
// takes the term of row j and the rest. Each lane adds its terms in the order of its own row.
[[gnu::always_inline]] inline void somar_par_32(double* x1, double* x0, const double* Xd, const double* col1,
                                                const double* col0, const std::int32_t* linha1,
                                                std::int64_t comprimento1, std::int64_t e) {
  Quad a[4], b[4];
  for (int p = 0; p < 4; ++p) {
    a[p] = carregar(x1 + 4 * p);
    b[p] = carregar(x0 + 4 * p);
  }
  for (std::int64_t t = 0; t < e; ++t) {
    const Quad v1 = {col1[t], col1[t], col1[t], col1[t]};
    const Quad v0 = {col0[t], col0[t], col0[t], col0[t]};
    const double* xq = Xd + (static_cast<std::size_t>(linha1[t]) << 5);
    for (int p = 0; p < 4; ++p) {
      const Quad x = carregar(xq + 4 * p);
      a[p] = a[p] + v1 * x;
      b[p] = b[p] + v0 * x;
    }
  }
  for (std::int64_t t = e; t < comprimento1; ++t) {
    const Quad v1 = {col1[t], col1[t], col1[t], col1[t]};
    const double* xq = Xd + (static_cast<std::size_t>(linha1[t]) << 5);
    for (int p = 0; p < 4; ++p) a[p] = a[p] + v1 * carregar(xq + 4 * p);
  }
  for (int p = 0; p < 4; ++p) guardar(x1 + 4 * p, a[p]);
  const Quad vj = {col0[e], col0[e], col0[e], col0[e]};
  for (int p = 0; p < 4; ++p) b[p] = b[p] + vj * a[p];
  for (std::int64_t t = e + 1; t <= comprimento1; ++t) {
    const Quad v0 = {col0[t], col0[t], col0[t], col0[t]};
    const double* xq = Xd + (static_cast<std::size_t>(linha1[t - 1]) << 5);
    for (int p = 0; p < 4; ++p) b[p] = b[p] + v0 * carregar(xq + 4 * p);
  }
  for (int p = 0; p < 4; ++p) guardar(x0 + 4 * p, b[p]);
}

// Backward substitution of the sparse rows before the dense block over a work block of Q lanes
// (position by position), each lane adding its terms in the order of the linked rows.
[[gnu::always_inline]] inline void substituir_esparsas(const FatorCompacto& F, double* X, std::size_t Q) {
  for (std::int32_t i = F.k0 - 1; i >= 1; --i) {
    double* xi = X + static_cast<std::size_t>(i) * Q;
    for (std::int64_t t = F.ini[i]; t < F.ini[i + 1]; ++t) {
      const double* xt = X + static_cast<std::size_t>(F.pos[t]) * Q;
      const double v = F.val[t];
      for (std::size_t r = 0; r < Q; ++r) xi[r] = xi[r] + v * xt[r];
    }
  }
}

// Columns solved together: as many as keep the work block within about half a megabyte.
std::int32_t largura_bloco(std::int32_t N) {
  const std::int64_t q = 65536 / std::max<std::int64_t>(N, 1);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(q, 4, 32));
}

// The index c when YSOLUCAO(1..N) is the unit vector e_c, otherwise 0.
std::int32_t vetor_unitario(std::int32_t N) {
  std::int32_t c = 0;
  const double* ys = YSOLUCAO.dados() - 1;
  for (std::int32_t i = 1; i <= N; ++i) {
    if (ys[i] == 0.0) continue;
    if (c != 0 || ys[i] != 1.0) return 0;
    c = i;
  }
  return c;
}

// Solves the unit vectors of equations c0 .. c0 + q - 1 together: the same operations as one solve
// per vector (forward additions in pivot order, backward sums in the order of the linked rows),
// each column of the factor read once for the whole block. Only for a factor with finite values, where
// adding a product with a zero entry changes nothing but the sign of a zero.
// The work block goes in `trabalho`; column c0 + r of the solutions in equation order at
// colunas[r * N ..].
__attribute__((target_clones("avx2", "default"))) void resolver_bloco(const FatorCompacto& F, std::int32_t c0,
                                                                     std::int32_t q, std::vector<double>& trabalho,
                                                                     double* colunas) {
  const std::int32_t N = F.n;
  const std::int32_t k0 = F.k0;
  const std::int64_t m = F.m;
  // The block is widened to a multiple of four with columns that stay zero.
  const std::size_t Q = (static_cast<std::size_t>(q) + 3) / 4 * 4;
  trabalho.assign((static_cast<std::size_t>(N) + 2) * Q, 0.0);
  double* X = trabalho.data();
  // Columns in order of the position of their unit entry: at step k of the forward pass only the
  // leading columns whose entry lies at k or before can hold anything but zeros.
  std::vector<std::pair<std::int32_t, std::int32_t>> ordem(Q, {N + 1, 0});
  for (std::int32_t r = 0; r < q; ++r) ordem[r] = {F.posicao[c0 + r], c0 + r};
  std::sort(ordem.begin(), ordem.end());
  for (std::int32_t r = 0; r < q; ++r) X[static_cast<std::size_t>(ordem[r].first) * Q + r] = 1.0;
  std::vector<double> bb(Q);
  const double* D = F.denso.data();

  std::vector<double> bb2(Q);
  std::size_t ativos = 0;
  // Scales the active lanes of row k by the reciprocal pivot; bb receives the values before the
  // scaling (0 for a lane whose value is 0, which then only receives products with zero).
  auto escalar = [&](std::int32_t k, std::vector<double>& b_) {
    while (ativos < Q && ordem[ativos].first <= k) ++ativos;
    double* xk = X + static_cast<std::size_t>(k) * Q;
    bool algum = false;
    for (std::size_t r = 0; r < ativos; ++r) {
      const double b = xk[r];
      if (b != 0.0) {
        b_[r] = b;
        xk[r] = F.dinv[k] * b;
        algum = true;
      } else {
        b_[r] = 0.0;
      }
    }
    return algum;
  };
  // Lanes from `ativos` on hold zeros in bb (and in bb2), so whole groups of four may be taken.
  auto propagar = [&](double* xt, double v) __attribute__((always_inline)) {
    const std::size_t grupos = (ativos + 3) / 4;
    const Quad vv = {v, v, v, v};
    for (std::size_t p = 0; p < grupos; ++p) guardar(xt + 4 * p, carregar(xt + 4 * p) + vv * carregar(bb.data() + 4 * p));
  };
  std::int32_t k = ordem[0].first;
  while (k <= N) {
    if (k < k0) {
      if (escalar(k, bb)) {
        for (std::int64_t t = F.ini[k]; t < F.ini[k + 1]; ++t) propagar(X + static_cast<std::size_t>(F.pos[t]) * Q, F.val[t]);
      }
      ++k;
      continue;
    }
    const std::int64_t j = k - k0;
    const double* col = D + F.deslocamento(j);
    const std::int32_t* linha = F.indice.data() + F.deslocamento(j);
    const std::int64_t comprimento = m - 1 - j;
    const bool algum = escalar(k, bb);
    if (k == N) break;
    // Two columns in one sweep: column j's term reaches block row j + 1 first, then each later row
    // receives column j's term and then column j + 1's, as in two sweeps.
    const std::int64_t e = F.proximo[j];
    double* x1 = X + static_cast<std::size_t>(k + 1) * Q;
    if (algum) propagar(x1, col[e]);
    const bool algum2 = escalar(k + 1, bb2);
    if (!algum && !algum2) {
      k += 2;
      continue;
    }
    const double* col2 = D + F.deslocamento(j + 1);
    const std::size_t grupos = (ativos + 3) / 4;
    auto duplo = [&](double* xt, double v1, double v2) __attribute__((always_inline)) {
      const Quad a = {v1, v1, v1, v1}, b = {v2, v2, v2, v2};
      for (std::size_t p = 0; p < grupos; ++p) {
        const Quad x = carregar(xt + 4 * p) + a * carregar(bb.data() + 4 * p);
        guardar(xt + 4 * p, x + b * carregar(bb2.data() + 4 * p));
      }
    };
    for (std::int64_t t = 0; t < e; ++t) duplo(X + static_cast<std::size_t>(k0 + linha[t]) * Q, col[t], col2[t]);
    for (std::int64_t t = e + 1; t < comprimento; ++t) duplo(X + static_cast<std::size_t>(k0 + linha[t]) * Q, col[t], col2[t - 1]);
    k += 2;
  }
  // Backward sums: each lane adds its terms one at a time in the order of the linked rows.
  double* Xd = X + static_cast<std::size_t>(k0) * Q;  // block row q at Xd[q * Q]
  std::int64_t ultimo_bloco = m - 1;
  if (Q == 32) {
    // Rows two at a time, sixteen lanes at a time.
    for (; ultimo_bloco >= 1; ultimo_bloco -= 2) {
      const std::int64_t j = ultimo_bloco;
      const std::int64_t e = F.proximo[j - 1];
      for (std::size_t r0 = 0; r0 < 32; r0 += 16) {
        somar_par_32(Xd + static_cast<std::size_t>(j) * 32 + r0, Xd + static_cast<std::size_t>(j - 1) * 32 + r0,
                     Xd + r0, D + F.deslocamento(j), D + F.deslocamento(j - 1),
                     F.indice.data() + F.deslocamento(j), m - 1 - j, e);
      }
    }
  }
  for (std::int64_t j = ultimo_bloco; j >= 0; --j) {
    const double* col = D + F.deslocamento(j);
    const std::int32_t* linha = F.indice.data() + F.deslocamento(j);
    const std::int64_t comprimento = m - 1 - j;
    double* xk = Xd + static_cast<std::size_t>(j) * Q;
    if (Q == 32) {
      somar_linha_32(xk, Xd, col, linha, comprimento);
      continue;
    }
    std::size_t r0 = 0;
    for (; r0 + 32 <= Q; r0 += 32) somar_linha<8>(xk + r0, Xd + r0, Q, col, linha, comprimento);
    for (; r0 + 4 <= Q; r0 += 4) somar_linha<1>(xk + r0, Xd + r0, Q, col, linha, comprimento);
  }
  substituir_esparsas(F, X, Q);

  for (std::int32_t p = 1; p <= N; ++p) {
    const std::size_t e = static_cast<std::size_t>(F.seq[p]) - 1;
    for (std::size_t r = 0; r < static_cast<std::size_t>(q); ++r) {
      const std::size_t coluna = static_cast<std::size_t>(ordem[r].second - c0);
      colunas[coluna * static_cast<std::size_t>(N) + e] = X[p * Q + r];
    }
  }
}

// Solves the next unit vectors of a run from equation c on, a block's width of them.
void resolver_blocos(const FatorCompacto& F, std::int32_t c) {
  Antecipadas& A = ANTECIPADAS;
  const std::int32_t N = F.n;
  const std::int32_t q = std::min(largura_bloco(N), N - c + 1);
  A.colunas.resize(static_cast<std::size_t>(q) * static_cast<std::size_t>(N));
  resolver_bloco(F, c, q, A.x, A.colunas.data());
  A.primeira = c;
  A.quantas = q;
}

// Solutions of the unit vectors of equations c0 .. c0 + q - 1, all of the dense block, from the
// inverse of its Schur complement: the block part of each is its column of that inverse (the forward
// pass is zero before the block), and the sparse rows before the block take the backward
// substitution alone, each lane adding its terms in the order of the linked rows.
void resolver_bloco_pela_inversa(const FatorCompacto& F, const InversaBloco& I, std::int32_t c0, std::int32_t q) {
  Antecipadas& A = ANTECIPADAS;
  const std::int32_t N = F.n;
  const std::int32_t k0 = F.k0;
  const std::int64_t m = F.m;
  const std::size_t Q = static_cast<std::size_t>(q);
  A.x.assign((static_cast<std::size_t>(N) + 2) * Q, 0.0);
  double* X = A.x.data();
  for (std::size_t r = 0; r < Q; ++r) {
    const double* col = I.S.data() + static_cast<std::size_t>(F.posicao[c0 + r] - k0) * static_cast<std::size_t>(m);
    for (std::int64_t b = 0; b < m; ++b) X[static_cast<std::size_t>(k0 + b) * Q + r] = col[b];
  }
  substituir_esparsas(F, X, Q);
  A.colunas.resize(Q * static_cast<std::size_t>(N));
  for (std::int32_t p = 1; p <= N; ++p) {
    const std::size_t e = static_cast<std::size_t>(F.seq[p]) - 1;
    for (std::size_t r = 0; r < Q; ++r) A.colunas[r * static_cast<std::size_t>(N) + e] = X[p * Q + r];
  }
  A.primeira = c0;
  A.quantas = q;
}

// Answers a unit vector from the solutions computed ahead, computing the next block when the
// vectors come in increasing order; false when the ordinary solve must run.
bool resolver_antecipado(const FatorCompacto& F) {
  Antecipadas& A = ANTECIPADAS;
  const std::int32_t N = F.n;
  if (A.versao != F.versao) {
    A.versao = F.versao;
    A.primeira = A.quantas = A.ultimo = 0;
  }
  const std::int32_t c = vetor_unitario(N);
  if (c == 0) {
    A.ultimo = 0;
    return false;
  }
  // An equation of the dense block: from the second of a run on, the inverse of the block answers.
  if (INVERSA_DO_BLOCO && F.bloco_seguro && F.posicao[c] >= F.k0) {
    InversaBloco& I = INVERSA_BLOCO;
    if (I.versao != F.versao) {
      I.versao = F.versao;
      I.tentada = I.pronta = false;
    }
    if (!I.tentada && A.ultimo != 0 && A.ultimo == c - 1) {
      I.tentada = true;
      I.pronta = inverter_bloco_denso(F, I.S);
    }
  }
  const bool no_bloco = c >= A.primeira && c < A.primeira + A.quantas;
  if (!no_bloco && INVERSA_DO_BLOCO && INVERSA_BLOCO.pronta && INVERSA_BLOCO.versao == F.versao &&
      F.posicao[c] >= F.k0) {
    // Within a run in increasing order the following equations of the dense block, up to a block's
    // width, are answered together; out of order, this one alone.
    const std::int32_t limite = A.ultimo != 0 && A.ultimo == c - 1 ? std::min(largura_bloco(N), N - c + 1) : 1;
    std::int32_t q = 1;
    while (q < limite && F.posicao[c + q] >= F.k0) ++q;
    resolver_bloco_pela_inversa(F, INVERSA_BLOCO, c, q);
  } else if (!no_bloco) {
    if (A.ultimo == 0 || A.ultimo != c - 1) {
      A.ultimo = c;
      return false;
    }
    resolver_blocos(F, c);
  }
  const double* col = A.colunas.data() + static_cast<std::size_t>(c - A.primeira) * static_cast<std::size_t>(N);
  double* ys = YSOLUCAO.dados();
  for (std::int32_t i = 0; i < N; ++i) ys[i] = col[i];
  A.ultimo = c;
  return true;
}

}  // namespace

bool inversa_do_bloco_pronta() {
  return FATOR.valido && INVERSA_BLOCO.versao == FATOR.versao && INVERSA_BLOCO.pronta;
}

// The solve on the compact copy of the factor, in elimination positions: forward pass with the
// same zero test and the same order of additions as on the linked rows, backward pass by rows.
// A run of unit vectors in increasing order is answered from blocks solved together.
void RESOLV_RAPIDA() {
  const FatorCompacto& F = FATOR;
  if (!F.valido || F.n != NEQUACOES) {
    RESOLV_SIMPLES();
    return;
  }
  const std::int32_t N = F.n;
  if (!F.denso_completo) {
    // Coefficients of the dense block outside the pattern are zeros that a non-finite entry would
    // turn into NaN; such a right-hand side takes the linked path.
    for (std::int32_t i = 1; i <= N; ++i) {
      if (!std::isfinite(YSOLUCAO(i))) {
        RESOLV_SIMPLES();
        return;
      }
    }
  }
  if (RESOLUCAO_EM_BLOCO && F.finito && resolver_antecipado(F)) return;
  const std::int32_t k0 = F.k0;
  const std::int64_t m = F.m;
  x_trabalho.resize(static_cast<std::size_t>(N) + 1);
  double* x = x_trabalho.data();
  double* ys = YSOLUCAO.dados() - 1;
  for (std::int32_t i = 1; i <= N; ++i) x[i] = ys[F.seq[i]];

  for (std::int32_t i = 1; i < k0; ++i) {
    const double b = x[i];
    if (b == 0.0) continue;
    x[i] = F.dinv[i] * b;
    for (std::int64_t t = F.ini[i]; t < F.ini[i + 1]; ++t) x[F.pos[t]] = x[F.pos[t]] + F.val[t] * b;
  }
  double* xd = x + k0;  // position k0 + r at xd[r]
  const double* D = F.denso.data();
  for (std::int64_t j = 0; j < m; ++j) {
    const double b = xd[j];
    if (b == 0.0) continue;
    xd[j] = F.dinv[k0 + j] * b;
    const double* col = D + F.deslocamento(j);
    const std::int32_t* linha = F.indice.data() + F.deslocamento(j);
    const std::int64_t comprimento = m - 1 - j;
    for (std::int64_t t = 0; t < comprimento; ++t) xd[linha[t]] = xd[linha[t]] + col[t] * b;
  }
  // Backward sums in the order of the linked rows (increasing equation), one term at a time.
  for (std::int64_t j = m - 1; j >= 0; --j) {
    const double* col = D + F.deslocamento(j);
    const std::int32_t* linha = F.indice.data() + F.deslocamento(j);
    const std::int64_t comprimento = m - 1 - j;
    double s = xd[j];
    for (std::int64_t t = 0; t < comprimento; ++t) s = s + col[t] * xd[linha[t]];
    xd[j] = s;
  }
  for (std::int32_t i = k0 - 1; i >= 1; --i) {
    double s = x[i];
    for (std::int64_t t = F.ini[i]; t < F.ini[i + 1]; ++t) s = s + F.val[t] * x[F.pos[t]];
    x[i] = s;
  }
  for (std::int32_t i = 1; i <= N; ++i) ys[F.seq[i]] = x[i];
}

}  // namespace FATORACAO::interno

namespace FATORACAO {

// Replaces YSOLUCAO(1..NEQUACOES) by the solution of M x = YSOLUCAO with the factor in Y.
void RESOLV() {
  if (interno::TRANSCRICAO_SIMPLES) {
    interno::RESOLV_SIMPLES();
  } else {
    interno::RESOLV_RAPIDA();
  }
}

// Alternative substitution: a pass dividing by the stored multipliers in elimination order, then a
// pass in reverse order dividing by the reciprocal pivots.
void RESOLVDIRETA() {
  const std::int32_t N = NEQUACOES;
  for (std::int32_t k = 1; k <= N; ++k) {
    const std::int32_t P = YSEQP(k);
    double s = YSOLUCAO(P);
    for (std::int32_t e = YPCOL(P); e != 0; e = YPROX(e)) {
      if (YFORA(e) != 0.0) s = s - YSOLUCAO(YFILA(e)) / YFORA(e);
    }
    YSOLUCAO(P) = s;
  }
  for (std::int32_t k = N; k >= 1; --k) {
    const std::int32_t P = YSEQP(k);
    const double b = YSOLUCAO(P);
    if (b == 0.0) continue;
    YSOLUCAO(P) = b / YDIAGONAL(P);
    for (std::int32_t e = YPCOL(P); e != 0; e = YPROX(e)) {
      YSOLUCAO(YFILA(e)) = YSOLUCAO(YFILA(e)) - b * YFORA(e) / YDIAGONAL(P);
    }
  }
}

// Determinant from the positive reciprocal pivots (their product inverted, or 1.0E30 when the
// product underflows to zero) and its logarithm, the sum of the logarithms of the pivots.
void DETERMINANTE(double& DETERMINANTE_, double& LOGARITMO) {
  DETERMINANTE_ = 1.0;
  LOGARITMO = 0.0;
  for (std::int32_t i = 1; i <= NEQUACOES; ++i) {
    const double y = YDIAGONAL(i);
    if (y > 0.0) {
      DETERMINANTE_ = DETERMINANTE_ * y;
      LOGARITMO = LOGARITMO - std::log(y);
    }
  }
  if (DETERMINANTE_ == 0.0) {
    DETERMINANTE_ = interno::DETERMINANTE_SUBSTITUTO;
  } else {
    DETERMINANTE_ = 1.0 / DETERMINANTE_;
  }
}

void DETERM(double& DETERMINANTE_, double& LOGARITMO) { DETERMINANTE(DETERMINANTE_, LOGARITMO); }

}  // namespace FATORACAO
