// Fast path of FATORA and SIMULA. The ordering phase is carried out on bit rows (one bit per
// column) with a table from (row, column) to element, replaying the takes from and returns to Y's
// free chain in the exact order of the linked merge, so that Y ends with the same elements, links,
// counts and free chain. The numeric phase then runs on a compact copy in elimination order: short
// rows as sorted position lists, and the trailing part, once dense enough, as a dense block factored
// by panels. Every coefficient receives its updates in the order of the pivots, as on the linked
// rows. The factor is written back into Y and kept in compact form for RESOLV.
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

#include "sparse/denso.h"
#include "sparse/fatoracao.h"
#include "sparse/fatoracao_interna.h"

namespace FATORACAO::interno {

FatorCompacto FATOR;

void invalidar_fator() { FATOR.valido = false; }

namespace {

// Ordering phase on bit rows. Leaves Y exactly as the linked ordering leaves it.
class Ordenacao {
 public:
  explicit Ordenacao(bool simula) : simula_(simula), N_(NEQUACOES) {}

  // Work storage from Y's rows (before anything in Y changes); may throw std::bad_alloc.
  void preparar() {
    if (N_ >= 2) montar();
  }
  void executar() {
    if (N_ < 2) return;
    for (std::int32_t I = 1; I <= N_ - 1; ++I) passo(I);
    gravar_linha(YSEQP(N_));
  }

 private:
  std::uint64_t* linha(std::int32_t i) { return adj_.data() + static_cast<std::size_t>(i - 1) * W_; }
  std::int32_t& elemento(std::int32_t i, std::int32_t c) {
    return mapa_[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(N_) + static_cast<std::size_t>(c - 1)];
  }
  static bool tem(const std::uint64_t* r, std::int32_t c) { return (r[c >> 6] >> (c & 63)) & 1u; }

  // Bit rows, element table, counts and magnitudes from the row lists of Y.
  void montar() {
    W_ = static_cast<std::size_t>(N_ >> 6) + 1;
    adj_.assign(static_cast<std::size_t>(N_) * W_, 0);
    mapa_.reset(new std::int32_t[static_cast<std::size_t>(N_) * static_cast<std::size_t>(N_)]);
    cnt_.assign(static_cast<std::size_t>(N_) + 1, 0);
    mag_.assign(static_cast<std::size_t>(N_) + 1, 0.0);
    for (std::int32_t i = 1; i <= N_; ++i) {
      std::uint64_t* r = linha(i);
      std::int32_t n = 0;
      for (std::int32_t e = YPCOL(i); e != 0; e = YPROX(e)) {
        const std::int32_t c = YFILA(e);
        r[c >> 6] |= std::uint64_t{1} << (c & 63);
        elemento(i, c) = e;
        ++n;
      }
      cnt_[i] = n;
      mag_[i] = magnitude(YDIAGONAL(i));
    }
    // With a symmetric pattern every row holds only equations not yet eliminated, all along.
    simetrico_ = true;
    for (std::int32_t i = 1; i <= N_ && simetrico_; ++i) {
      for (std::int32_t e = YPCOL(i); e != 0; e = YPROX(e)) {
        if (!tem(linha(YFILA(e)), i)) {
          simetrico_ = false;
          break;
        }
      }
    }
  }

  void passo(std::int32_t I) {
    std::int32_t* seq = YSEQP.dados() - 1;
    // Fewest elements; among equal counts the strictly larger magnitude; then the earliest position.
    std::int32_t posicao = I;
    std::int32_t c = cnt_[seq[I]];
    double m = mag_[seq[I]];
    for (std::int32_t J = I + 1; J <= N_; ++J) {
      const std::int32_t e = seq[J];
      const std::int32_t ce = cnt_[e];
      if (ce > c) continue;
      const double me = mag_[e];
      if (ce == c && m >= me) continue;
      posicao = J;
      c = ce;
      m = me;
    }
    const std::int32_t P = seq[posicao];
    seq[posicao] = seq[I];
    seq[I] = P;

    const double d = YDIAGONAL(P);
    if (simula_) {
      if (!(mag_[P] >= LIMITE_PIVO_NULO_SIMULA) && cnt_[P] > 0) aviso_simulacao(I, d);
    } else {
      if (!(mag_[P] >= LIMITE_PIVO_NULO)) aviso_simulacao(I, d);
    }

    vivos_ = N_ - I + 1;
    const std::uint64_t* rp = linha(P);
    for (std::size_t w = 0; w < W_; ++w) {
      std::uint64_t bits = rp[w];
      while (bits != 0) {
        const std::int32_t J = static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        bits &= bits - 1;
        fundir(P, J);
      }
    }
    gravar_linha(P);
  }

  // Pops the head of Y's free chain for a fill-in of column c in row J.
  void preencher(std::int32_t J, std::int32_t c) {
    const std::int32_t k = YLIVRE;
    if (!elemento_valido(k)) parar_dimensao();
    YLIVRE = YPROX(k);
    YFILA(k) = c;
    YFORA(k) = 0.0;
    elemento(J, c) = k;
    marcar_y(k);
  }

  // Merge of P's row into J's row, with the takes and returns in the order of the linked merge:
  // the fill-ins below the column that precedes P in J's row, then the return of J's element of
  // column P, then the other fill-ins, each group in increasing column.
  void fundir(std::int32_t P, std::int32_t J) {
    const std::uint64_t* rp = linha(P);
    std::uint64_t* rj = linha(J);
    if (simetrico_ && cnt_[J] == vivos_ - 1) {
      // J is already coupled to every remaining equation: no fill-in, only the return.
      devolver(J, P);
      rj[P >> 6] &= ~(std::uint64_t{1} << (P & 63));
      cnt_[J] -= 1;
      return;
    }
    const bool temP = tem(rj, P);
    // Column before P in J's row (0 when P heads it).
    std::int32_t a = 0;
    if (temP) {
      std::size_t w = static_cast<std::size_t>(P >> 6);
      std::uint64_t bits = rj[w] & ((std::uint64_t{1} << (P & 63)) - 1);
      while (bits == 0 && w > 0) bits = rj[--w];
      if (bits != 0) a = static_cast<std::int32_t>(w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(bits)));
    }
    std::int32_t novos = 0;
    const std::size_t wj = static_cast<std::size_t>(J >> 6);
    const std::uint64_t bj = std::uint64_t{1} << (J & 63);
    // Fill-ins below a.
    for (std::size_t w = 0; w < W_; ++w) {
      std::uint64_t f = rp[w] & ~rj[w];
      if (w == wj) f &= ~bj;
      if (f == 0) continue;
      std::uint64_t baixo = f;
      const std::int64_t base = static_cast<std::int64_t>(w) * 64;
      if (base + 63 >= a) {
        const std::int64_t corte = a - base;  // bits below corte are columns below a
        baixo = corte <= 0 ? 0 : (f & ((std::uint64_t{1} << corte) - 1));
      }
      while (baixo != 0) {
        preencher(J, static_cast<std::int32_t>(base + std::countr_zero(baixo)));
        baixo &= baixo - 1;
        ++novos;
      }
      if (base + 63 >= a) break;
    }
    if (!temP) {
      // J's row does not hold P: the linked merge takes every fill-in, then fails check "6".
      for (std::size_t w = 0; w < W_; ++w) {
        std::uint64_t f = rp[w] & ~rj[w];
        if (w == wj) f &= ~bj;
        while (f != 0) {
          preencher(J, static_cast<std::int32_t>(static_cast<std::int64_t>(w) * 64 + std::countr_zero(f)));
          f &= f - 1;
        }
      }
      parar_verificacao(6);
    }
    devolver(J, P);
    // Fill-ins above a, then the new bits.
    for (std::size_t w = static_cast<std::size_t>(a >> 6); w < W_; ++w) {
      std::uint64_t f = rp[w] & ~rj[w];
      if (w == wj) f &= ~bj;
      const std::int64_t base = static_cast<std::int64_t>(w) * 64;
      std::uint64_t alto = f;
      if (base <= a) {
        const std::int64_t corte = a - base + 1;  // bits from corte on are columns above a
        alto = corte >= 64 ? 0 : (f & ~((std::uint64_t{1} << corte) - 1));
      }
      while (alto != 0) {
        preencher(J, static_cast<std::int32_t>(base + std::countr_zero(alto)));
        alto &= alto - 1;
        ++novos;
      }
    }
    for (std::size_t w = 0; w < W_; ++w) {
      std::uint64_t f = rp[w] & ~rj[w];
      if (w == wj) f &= ~bj;
      rj[w] |= f;
    }
    rj[P >> 6] &= ~(std::uint64_t{1} << (P & 63));
    cnt_[J] += novos - 1;
  }

  // Return of J's element of column P to the head of the free chain.
  void devolver(std::int32_t J, std::int32_t P) {
    const std::int32_t k = elemento(J, P);
    YFORA(k) = 0.0;
    YPROX(k) = YLIVRE;
    YLIVRE = k;
    marcar_y(k);
  }

  // Writes row i of Y from its bit row: elements in increasing column, head, links and count.
  void gravar_linha(std::int32_t i) {
    const std::uint64_t* r = linha(i);
    std::int32_t anterior = 0;
    std::int32_t n = 0;
    YPCOL(i) = 0;
    for (std::size_t w = 0; w < W_; ++w) {
      std::uint64_t bits = r[w];
      while (bits != 0) {
        const std::int32_t c = static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        bits &= bits - 1;
        const std::int32_t k = elemento(i, c);
        if (anterior == 0) {
          YPCOL(i) = k;
        } else {
          YPROX(anterior) = k;
        }
        anterior = k;
        ++n;
      }
    }
    if (anterior != 0) YPROX(anterior) = 0;
    YNOEL(i) = n;
  }

  bool simula_;
  bool simetrico_ = false;
  std::int32_t vivos_ = 0;
  std::int32_t N_;
  std::size_t W_ = 0;
  std::vector<std::uint64_t> adj_;
  std::unique_ptr<std::int32_t[]> mapa_;
  std::vector<std::int32_t> cnt_;
  std::vector<double> mag_;
};

// Pivot warnings of the numeric phase, held until the phase is known to stand (it may give way to
// the linked path, which then writes its own).
struct Aviso {
  bool grande;
  std::int32_t passo;
  double pivo;
};

// Reciprocal pivot of step I with its warnings: W2 for a large or NaN pivot, the substitute and W3
// (when the row is not empty) for a near-zero one.
inline double reciproco(std::int32_t I, double d, bool linha_vazia, std::vector<Aviso>& avisos) {
  const double md = magnitude(d);
  if (!(md < LIMITE_PIVO_GRANDE)) avisos.push_back({true, I, d});
  if (md >= LIMITE_PIVO_NULO || d != d) return 1.0 / d;
  if (!linha_vazia) avisos.push_back({false, I, d});
  return LIMITE_PIVO_GRANDE;
}

// What the dense kernel needs to finish one pivot of the trailing block.
struct ContextoPivo {
  FatorCompacto* F;
  const double* diag;
  const std::int32_t* comp;
  std::int32_t k0;
  std::vector<Aviso>* avisos;
  const double* escala;  // largest magnitude of each position's row as received
  bool seguro;           // no pivot of the block so far near zero against its row, substituted or large
};

double pivo_denso(void* contexto, std::int64_t j) {
  ContextoPivo& c = *static_cast<ContextoPivo*>(contexto);
  const std::int32_t i = static_cast<std::int32_t>(c.k0 + j);
  const double d = c.diag[i];
  const std::size_t antes = c.avisos->size();
  const double r = reciproco(i, d, c.comp[i] == 0, *c.avisos);
  c.F->dinv[i] = r;
  if (c.avisos->size() != antes || !(magnitude(d) >= LIMITE_PIVO_SEGURO * c.escala[i])) c.seguro = false;
  return r;
}

inline bool finito(double x) { return std::isfinite(x); }

// Numeric phase on the compact copy. Returns false, having changed nothing in Y, when the linked
// path must run instead: an ordered row naming an equation eliminated earlier (a pattern outside the
// entry rules), a free chain too short for a pivot row's scratch copy (the linked path stops at the
// right step), or a value that is not finite while the dense block holds coefficients outside the
// pattern (there a 0 times an infinity would not stay 0 as on the linked rows).
bool numerica_rapida() {
  const std::int32_t N = NEQUACOES;
  FatorCompacto& F = FATOR;
  F.n = N;
  F.seq.assign(static_cast<std::size_t>(N) + 1, 0);
  std::vector<std::int32_t> pos(static_cast<std::size_t>(N) + 1, 0);
  for (std::int32_t i = 1; i <= N; ++i) {
    F.seq[i] = YSEQP(i);
    pos[YSEQP(i)] = i;
  }
  std::vector<std::int32_t> comp(static_cast<std::size_t>(N) + 2, 0);
  std::int32_t maior = 0;
  for (std::int32_t i = 1; i <= N; ++i) {
    std::int32_t n = 0;
    for (std::int32_t e = YPCOL(F.seq[i]); e != 0; e = YPROX(e)) {
      if (pos[YFILA(e)] <= i) return false;
      ++n;
    }
    comp[i] = n;
    maior = std::max(maior, n);
  }
  // The scratch copy of a row needs as many free elements as the row holds.
  std::int32_t livres = 0;
  for (std::int32_t e = YLIVRE; elemento_valido(e) && livres < maior; e = YPROX(e)) ++livres;
  if (livres < maior) return false;

  // Start of the dense trailing block: the position that minimises the estimated work of the
  // sparse rows before it plus the dense factorization after it.
  std::int32_t k0 = N + 1;
  {
    double esparso = 0.0;
    for (std::int32_t i = 1; i <= N; ++i) esparso += 3.0 * static_cast<double>(comp[i]) * comp[i];
    double melhor = esparso;
    double acumulado = esparso;
    for (std::int32_t k = N; k >= 1; --k) {
      acumulado -= 3.0 * static_cast<double>(comp[k]) * comp[k];
      const double m = static_cast<double>(N - k + 1);
      const double custo = acumulado + m * m * m / 3.0 + m * 8.0;
      if (custo <= melhor) {
        melhor = custo;
        k0 = k;
      }
    }
  }
  F.k0 = k0;
  const std::int64_t m = static_cast<std::int64_t>(N) - k0 + 1;
  F.m = m;
  std::int64_t no_bloco = 0;
  for (std::int32_t i = k0; i <= N; ++i) no_bloco += comp[i];
  F.denso_completo = no_bloco == m * (m - 1) / 2;

  std::vector<double> diag(static_cast<std::size_t>(N) + 1);
  for (std::int32_t i = 1; i <= N; ++i) diag[i] = YDIAGONAL(F.seq[i]);
  // Scale of each row of the dense block: its largest magnitude, diagonal or not, before any update.
  std::vector<double> escala(static_cast<std::size_t>(N) + 1, 0.0);
  for (std::int32_t i = k0; i <= N; ++i) {
    double s = magnitude(diag[i]);
    for (std::int32_t e = YPCOL(F.seq[i]); e != 0; e = YPROX(e)) s = std::max(s, magnitude(YFORA(e)));
    escala[i] = s;
  }
  F.dinv.assign(static_cast<std::size_t>(N) + 1, 0.0);
  std::vector<Aviso> avisos;

  // Sparse rows in position order, each sorted by position.
  F.ini.assign(static_cast<std::size_t>(k0) + 1, 0);
  std::int64_t total = 0;
  for (std::int32_t i = 1; i < k0; ++i) {
    F.ini[i] = total;
    total += comp[i];
  }
  F.ini[k0] = total;
  F.pos.resize(static_cast<std::size_t>(total));
  F.val.resize(static_cast<std::size_t>(total));
  F.elem.resize(static_cast<std::size_t>(total));
  {
    std::vector<std::pair<std::int32_t, std::int32_t>> tmp;
    for (std::int32_t i = 1; i < k0; ++i) {
      tmp.clear();
      for (std::int32_t e = YPCOL(F.seq[i]); e != 0; e = YPROX(e)) tmp.emplace_back(pos[YFILA(e)], e);
      std::sort(tmp.begin(), tmp.end());
      std::int64_t t = F.ini[i];
      for (const auto& [p, e] : tmp) {
        F.pos[t] = p;
        F.elem[t] = e;
        F.val[t] = YFORA(e);
        ++t;
      }
    }
  }
  // Dense block, packed by columns, column j holding the rows of position k0 + j below its diagonal.
  F.denso.assign(static_cast<std::size_t>(m * (m - 1) / 2), 0.0);
  for (std::int32_t i = k0; i <= N; ++i) {
    for (std::int32_t e = YPCOL(F.seq[i]); e != 0; e = YPROX(e)) F.em(pos[YFILA(e)] - k0, i - k0) = YFORA(e);
  }

  // Sparse part: right-looking steps as on the linked rows.
  std::vector<double> rascunho;
  for (std::int32_t i = 1; i < k0; ++i) {
    const double r = reciproco(i, diag[i], comp[i] == 0, avisos);
    F.dinv[i] = r;
    const std::int64_t ini = F.ini[i];
    const std::int64_t fim = F.ini[i + 1];
    rascunho.assign(F.val.begin() + ini, F.val.begin() + fim);
    for (std::int64_t t = ini; t < fim; ++t) {
      const std::int32_t j = F.pos[t];
      const double a = rascunho[t - ini];
      const double f = r * a;
      diag[j] = diag[j] - f * a;
      F.val[t] = 0.0 - f;
      if (j < k0) {
        std::int64_t tj = F.ini[j];
        const std::int64_t fj = F.ini[j + 1];
        std::int64_t tp = t + 1;
        while (tj < fj && tp < fim) {
          const std::int32_t cj = F.pos[tj];
          const std::int32_t cp = F.pos[tp];
          if (cj == cp) {
            F.val[tj] = F.val[tj] - f * rascunho[tp - ini];
            ++tj;
            ++tp;
          } else if (cj > cp) {
            ++tp;
          } else {
            ++tj;
          }
        }
      } else {
        for (std::int64_t tp = t + 1; tp < fim; ++tp) {
          double& alvo = F.em(F.pos[tp] - k0, j - k0);
          alvo = alvo - f * rascunho[tp - ini];
        }
      }
    }
  }

  // Dense part by panels.
  bool seguro = true;
  if (m > 0) {
    ContextoPivo ctx{&F, diag.data(), comp.data(), k0, &avisos, escala.data(), true};
    fatorar_denso(F.denso.data(), m, diag.data() + k0, &pivo_denso, &ctx);
    seguro = ctx.seguro;
  }

  bool tudo_finito = true;
  for (std::int32_t i = 1; i <= N && tudo_finito; ++i) tudo_finito = finito(F.dinv[i]) && finito(diag[i]);
  for (std::size_t t = 0; t < F.val.size() && tudo_finito; ++t) tudo_finito = finito(F.val[t]);
  for (std::size_t t = 0; t < F.denso.size() && tudo_finito; ++t) tudo_finito = finito(F.denso[t]);
  if (!tudo_finito && !F.denso_completo) return false;
  F.finito = tudo_finito;
  F.bloco_seguro = seguro && tudo_finito;
  F.posicao = pos;

  // The phase stands: warnings, reciprocal pivots and negated multipliers go into Y.
  for (const Aviso& a : avisos) {
    if (a.grande) {
      aviso_pivo_grande(a.passo, a.pivo);
    } else {
      aviso_pivo_nulo(a.passo, a.pivo);
    }
  }
  for (std::int32_t i = 1; i <= N; ++i) YDIAGONAL(F.seq[i]) = F.dinv[i];
  for (std::size_t t = 0; t < F.elem.size(); ++t) YFORA(F.elem[t]) = F.val[t];
  for (std::int32_t i = k0; i <= N; ++i) {
    for (std::int32_t e = YPCOL(F.seq[i]); e != 0; e = YPROX(e)) YFORA(e) = F.em(pos[YFILA(e)] - k0, i - k0);
  }
  // The solves add the terms of a row in the order of the linked rows: increasing equation.
  {
    std::vector<std::tuple<std::int32_t, std::int32_t, double, std::int32_t>> tmp;
    for (std::int32_t i = 1; i < k0; ++i) {
      tmp.clear();
      for (std::int64_t t = F.ini[i]; t < F.ini[i + 1]; ++t) tmp.emplace_back(F.seq[F.pos[t]], F.pos[t], F.val[t], F.elem[t]);
      std::sort(tmp.begin(), tmp.end());
      std::int64_t t = F.ini[i];
      for (const auto& [eq, p, v, e] : tmp) {
        F.pos[t] = p;
        F.val[t] = v;
        F.elem[t] = e;
        ++t;
      }
    }
    std::vector<std::int32_t> ordem;  // block rows in increasing equation
    for (std::int32_t e = 1; e <= N; ++e)
      if (pos[e] >= k0) ordem.push_back(pos[e] - k0);
    F.indice.resize(F.denso.size());
    F.proximo.assign(static_cast<std::size_t>(m), -1);
    std::vector<double> coluna(static_cast<std::size_t>(std::max<std::int64_t>(m, 1)));
    for (std::int64_t j = 0; j < m; ++j) {
      const std::int64_t base = F.deslocamento(j);
      std::int64_t t = 0;
      for (const std::int32_t q : ordem) {
        if (q <= j) continue;
        if (q == j + 1) F.proximo[j] = t;
        coluna[t] = F.denso[base + q - j - 1];
        F.indice[base + t] = q;
        ++t;
      }
      std::copy_n(coluna.begin(), t, F.denso.begin() + base);
    }
  }
  F.versao += 1;
  F.valido = true;
  return true;
}

}  // namespace

namespace {
// The ordering phase on bit rows, or on the linked rows when its work storage cannot be had.
void ordenar_rapido(bool simula) {
  std::unique_ptr<Ordenacao> ordenacao;
  try {
    ordenacao = std::make_unique<Ordenacao>(simula);
    ordenacao->preparar();
  } catch (const std::bad_alloc&) {
    ordenacao.reset();
    ordenar_simples(simula);
    return;
  }
  ordenacao->executar();
}
}  // namespace

void SIMULA_RAPIDA() {
  invalidar_fator();
  verificar_entrada();
  ordenar_rapido(true);
  limpar_cursores_y();
}

void FATORA_RAPIDA() {
  invalidar_fator();
  verificar_entrada();
  ordenar_rapido(false);
  limpar_cursores_y();
  bool feito = false;
  try {
    feito = numerica_rapida();
  } catch (const std::bad_alloc&) {
    feito = false;
  }
  if (!feito) {
    invalidar_fator();
    numerica_simples();
  }
}

}  // namespace FATORACAO::interno

namespace FATORACAO {

// Minimum-degree ordering with symbolic fill-in, then the numeric LDL' factorization of Y.
void FATORA() {
  if (interno::TRANSCRICAO_SIMPLES) {
    interno::FATORA_SIMPLES();
  } else {
    interno::FATORA_RAPIDA();
  }
}

// The ordering phase alone, with the near-zero warning rule of the simulation.
void SIMULA() {
  if (interno::TRANSCRICAO_SIMPLES) {
    interno::SIMULA_SIMPLES();
  } else {
    interno::SIMULA_RAPIDA();
  }
}

}  // namespace FATORACAO
