// Genomic relationship matrices: marker statistics and codings, G = W W' / s in the assembled copy,
// the dense inverses A1 and D1, and the third-effect inverse AA1. The routines of SOLUCAO_128 and
// SOLUCAO_129 that differ from these live in solucao_128.cpp and solucao_129.cpp.
#include "genomic/solucao_126.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "genomic/genomica_interna.h"
#include "platform/formato.h"
#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "sparse/matrizesparsa.h"
#include "sparse/solucao_estrutura.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace GENOMICA {

using plataforma::Matriz;
using plataforma::Vetor;

std::int32_t CLASSEGENOTIPO(float x) {
  // NaN has no class: it counts as missing. Values beyond the 32-bit range keep their sign.
  if (std::isnan(x)) return -1;
  if (x >= 2147483647.0f) return 2147483647;
  if (x <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<std::int32_t>(x);
}

// Scale zero: no informative marker, so every coding is 0 and G would be 0/0.
[[noreturn]] static void PARAR_ESCALA_ZERO(const char* matriz) {
  plataforma::parar(1, std::string("Arquivo de gen\xF3tipos ") + PARAMETROS::ARQMARCADORNOME +
                     ": nenhum marcador informativo, a matriz gen\xF4mica " + matriz +
                     " n\xE3o pode ser formada (escala igual a zero)");
}

// Inserts VALOR at (I, J) of the assembled copy, walking row I from ULTIMO (an element of row I of
// column <= J, or 0 to walk from the row head); ULTIMO becomes the element inserted. Walking from a
// passed element gives the same list as walking from the head, since the list is ordered.
void INCLUIR_A_APOS(double VALOR, std::int32_t I, std::int32_t J, std::int32_t& K, std::int32_t& ULTIMO) {
  using namespace FATORACAO;
  if (VALOR == 0.0) return;
  const std::int32_t livre = ALIVRE;
  if (livre < 1 || livre > MAXELEMENTOS) {
    DIMENSAOINSUFICIENTE('A');
  }
  K = livre;
  ALIVRE = APROX(K);
  ANOEL(I) = ANOEL(I) + 1;
  AFILA(K) = J;
  AFORA(K) = VALOR;
  std::int32_t anterior = 0;
  std::int32_t atual = APCOL(I);
  if (ULTIMO >= 1) {
    anterior = ULTIMO;
    atual = APROX(ULTIMO);
  }
  while (atual >= 1 && AFILA(atual) <= J) {
    anterior = atual;
    atual = APROX(atual);
  }
  APROX(K) = atual;
  if (anterior >= 1) {
    APROX(anterior) = K;
  } else {
    APCOL(I) = K;
  }
  ULTIMO = K;
}

// Upper triangle of W W' (i <= k), column-packed: element (i, k) at k(k-1)/2 + i - 1. Every
// entry is the sum over the markers j = 1, 2, ... of W(i, j) W(k, j), each product rounded and then
// added, from 0.0: the same bits as a plain dot product, whatever the blocking below (a partial sum
// stored and reloaded keeps its bits, and the markers still arrive in ascending order).
//
// The clones are taken four at a time (a panel); a chunk of markers of every panel is copied into a
// contiguous buffer, and each pair of panels accumulates a 4 x 4 tile in registers over the chunk.
static std::vector<double> PRODUTOS_WWT(const Matriz<double>& W, std::int32_t n, std::int32_t m) {
  typedef double Par __attribute__((vector_size(16)));  // two doubles: one SSE2 register
  constexpr std::int64_t R = 4;                          // clones per panel
  constexpr std::int64_t BLOCO_MARCADORES = 128;

  std::vector<double> p(static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2, 0.0);
  if (n < 1 || m < 1) return p;
  const std::int64_t ld = W.linhas();
  const double* base = W.dados();
  const std::int64_t paineis = (n + R - 1) / R;
  std::vector<double> buffer(static_cast<std::size_t>(paineis * BLOCO_MARCADORES * R));

  for (std::int64_t j0 = 0; j0 < m; j0 += BLOCO_MARCADORES) {
    const std::int64_t nj = std::min<std::int64_t>(BLOCO_MARCADORES, m - j0);
    // Panel q, marker jj, clone r at buffer[(q nj + jj) R + r]; clones beyond n are 0.
    for (std::int64_t q = 0; q < paineis; ++q) {
      double* destino = buffer.data() + q * nj * R;
      for (std::int64_t jj = 0; jj < nj; ++jj) {
        const double* col = base + (j0 + jj) * ld;
        for (std::int64_t r = 0; r < R; ++r) {
          const std::int64_t i = q * R + r;
          destino[jj * R + r] = i < n ? col[i] : 0.0;
        }
      }
    }
    for (std::int64_t qk = 0; qk < paineis; ++qk) {
      const double* bk = buffer.data() + qk * nj * R;
      for (std::int64_t qi = 0; qi <= qk; ++qi) {
        const double* bi = buffer.data() + qi * nj * R;
        // Tile: rows i = qi R + r, columns k = qk R + c; acc[c][0] holds rows 0-1, acc[c][1] rows 2-3.
        Par acc[R][2];
        for (std::int64_t c = 0; c < R; ++c) {
          const std::int64_t k = qk * R + c;
          for (std::int64_t h = 0; h < 2; ++h) {
            double v[2] = {0.0, 0.0};
            for (std::int64_t t = 0; t < 2; ++t) {
              const std::int64_t i = qi * R + 2 * h + t;
              if (k < n && i <= k) v[t] = p[static_cast<std::size_t>(k * (k + 1) / 2 + i)];
            }
            acc[c][h] = Par{v[0], v[1]};
          }
        }
        // Named accumulators so that the whole tile stays in registers.
        Par s00 = acc[0][0], s01 = acc[0][1], s10 = acc[1][0], s11 = acc[1][1];
        Par s20 = acc[2][0], s21 = acc[2][1], s30 = acc[3][0], s31 = acc[3][1];
        for (std::int64_t jj = 0; jj < nj; ++jj) {
          const double* x = bi + jj * R;
          const double* y = bk + jj * R;
          const Par a0 = Par{x[0], x[1]};
          const Par a1 = Par{x[2], x[3]};
          const Par b0 = Par{y[0], y[0]};
          const Par b1 = Par{y[1], y[1]};
          const Par b2 = Par{y[2], y[2]};
          const Par b3 = Par{y[3], y[3]};
          s00 = s00 + a0 * b0;
          s01 = s01 + a1 * b0;
          s10 = s10 + a0 * b1;
          s11 = s11 + a1 * b1;
          s20 = s20 + a0 * b2;
          s21 = s21 + a1 * b2;
          s30 = s30 + a0 * b3;
          s31 = s31 + a1 * b3;
        }
        acc[0][0] = s00;
        acc[0][1] = s01;
        acc[1][0] = s10;
        acc[1][1] = s11;
        acc[2][0] = s20;
        acc[2][1] = s21;
        acc[3][0] = s30;
        acc[3][1] = s31;
        for (std::int64_t c = 0; c < R; ++c) {
          const std::int64_t k = qk * R + c;
          if (k >= n) break;
          for (std::int64_t h = 0; h < 2; ++h)
            for (std::int64_t t = 0; t < 2; ++t) {
              const std::int64_t i = qi * R + 2 * h + t;
              if (i <= k) p[static_cast<std::size_t>(k * (k + 1) / 2 + i)] = acc[c][h][t];
            }
        }
      }
    }
  }
  return p;
}

void MONTAR_MATRIZ(const Matriz<double>& W, bool SOMAS_MODELO_6, bool ESCALA_ZERO_ACEITA,
                   const char* NOME_MATRIZ) {
  using namespace FATORACAO;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  const std::int32_t m = PARAMETROS::NMARCADORES;

  double h = 0.0;
  if (SOMAS_MODELO_6) {
    const auto& p = ESTATISTICASMARCADOR::FREQUENCIA;
    for (std::int32_t j = 1; j <= m; ++j) h = h + (2.0 * p(j)) * (1.0 - p(j));
    ESTATISTICASMARCADOR::SOMAGDIAGONAL = 0.0;
    ESTATISTICASMARCADOR::SOMAGFORA = 0.0;
  }

  const std::vector<double> g = PRODUTOS_WWT(W, n, m);
  auto produto = [&g](std::int64_t i, std::int64_t k) {
    return i <= k ? g[static_cast<std::size_t>(k * (k - 1) / 2 + i - 1)]
                  : g[static_cast<std::size_t>(i * (i - 1) / 2 + k - 1)];
  };

  // Scale: the mean over the clones of the diagonal of W W'.
  double s = 0.0;
  for (std::int32_t i = 1; i <= n; ++i) s = s + produto(i, i);
  s = s / static_cast<double>(n);
  if (s == 0.0 && !ESCALA_ZERO_ACEITA) PARAR_ESCALA_ZERO(NOME_MATRIZ);

  for (std::int32_t i = 1; i <= n; ++i) {
    ASEQP(i) = i;
    std::int32_t ultimo = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      const double gik = produto(i, k);
      if (SOMAS_MODELO_6) {
        if (k == i) {
          ESTATISTICASMARCADOR::SOMAGDIAGONAL = gik / h + ESTATISTICASMARCADOR::SOMAGDIAGONAL;
        } else {
          ESTATISTICASMARCADOR::SOMAGFORA = gik / h + ESTATISTICASMARCADOR::SOMAGFORA;
        }
      }
      const double valor = gik / s;
      if (k == i) {
        ADIAGONAL(i) = valor;
      } else {
        std::int32_t elemento = 0;
        INCLUIR_A_APOS(valor, i, k, elemento, ultimo);
      }
    }
  }
}

// Makes sure a caller's work array holds at least the given extents (the module arrays of the
// clone driver are created by it; a missing or short one is created here).
static void GARANTIR(Vetor<double>& v, std::int64_t n) {
  if (!v.existe() || v.tamanho() < n) v.alocar(n);
}
static void GARANTIR(Matriz<double>& a, std::int64_t n, std::int64_t m) {
  if (!a.existe() || a.linhas() < n || a.colunas() < m) a.alocar(n, m);
}

// Stops the run when the factor of G (or D) just computed has a zero pivot: the inverse would be
// built from replaced pivots and the iteration would wander on it.
static void VERIFICAR_POSTO(bool DOMINANCIA) {
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  const auto nulos = static_cast<std::int32_t>(FATORACAO::PIVOSNULOS().size());
  if (nulos == 0) return;
  const std::string matriz = std::string("Arquivo de gen\xF3tipos ") + PARAMETROS::ARQMARCADORNOME +
                             ": a matriz gen\xF4mica " + (DOMINANCIA ? "de domin\xE2ncia" : "aditiva");
  const char* causa = (DOMINANCIA && !HA_HETEROZIGOTO()) ? "nenhum gen\xF3tipo heterozigoto"
                                                         : "mais clones que marcadores independentes";
  PARAR_MATRIZ_SINGULAR(matriz, n - nulos, n, CLONES_DE_GENOTIPOS_IDENTICOS(), "gen\xF3tipos id\xEAnticos", causa);
}

void PASSO_MATRIZ(bool DOMINANCIA, bool SOMAS_MODELO_6, bool ESCALA_ZERO_ACEITA,
                  Vetor<double>& FREQUENCIA, Vetor<double>& HETEROZIGOSE, Matriz<double>& CENTRALIZACAO,
                  Matriz<double>& INVERSA, void (*ANTES_DA_FATORACAO)()) {
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  const std::int32_t m = PARAMETROS::NMARCADORES;
  GARANTIR(FREQUENCIA, m);
  GARANTIR(HETEROZIGOSE, m);
  GARANTIR(CENTRALIZACAO, n, m);

  FATORACAO::NEQUACOES = n;
  FATORACAO::INICIALIZAR_MATRIZESPARSA();
  SOLUCAO_126::CALCULAR_FREQUENCIA_MARCAS(FREQUENCIA);
  SOLUCAO_126::CALCULAR_HETEROZIGOSE_MARCAS(FREQUENCIA, HETEROZIGOSE);
  if (DOMINANCIA) {
    SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_D(HETEROZIGOSE, CENTRALIZACAO);
    MONTAR_MATRIZ(CENTRALIZACAO, false, false, "de domin\xE2ncia");
  } else {
    SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A(FREQUENCIA, CENTRALIZACAO);
    MONTAR_MATRIZ(CENTRALIZACAO, SOMAS_MODELO_6, ESCALA_ZERO_ACEITA, "aditiva");
  }
  SOLUCAO::MATRIZCOPIAR();
  if (ANTES_DA_FATORACAO != nullptr) ANTES_DA_FATORACAO();
  FATORACAO::FATORA();
  if (!ESCALA_ZERO_ACEITA) VERIFICAR_POSTO(DOMINANCIA);
  // ln|G| (or ln|D|) from the pivots of the factor the inverse is built on.
  double determinante = 0.0;
  double logdeterminante = 0.0;
  FATORACAO::DETERMINANTE(determinante, logdeterminante);
  (DOMINANCIA ? INVERSASRARIRADUS::LOGDETERMINANTED : INVERSASRARIRADUS::LOGDETERMINANTEG) = logdeterminante;
  SOLUCAO_126::MONTAR_INVERSA_MATRIZ_RARIRADU(FATORACAO::NEQUACOES, INVERSA);
}

bool INVERTER_DENSA(Matriz<double>& MAT, std::int32_t n) {
  std::int32_t erro = 0;
  if (n < 1) return true;
  if (MAT.linhas() == n) {
    FATORACAO::INVERSA(n, MAT.dados(), erro);
    return erro == 0;
  }
  // The leading block of a larger table: gather it with leading dimension n, invert, put it back.
  std::vector<double> bloco(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (std::int32_t c = 1; c <= n; ++c)
    for (std::int32_t r = 1; r <= n; ++r)
      bloco[static_cast<std::size_t>(c - 1) * n + (r - 1)] = MAT(r, c);
  FATORACAO::INVERSA(n, bloco.data(), erro);
  for (std::int32_t c = 1; c <= n; ++c)
    for (std::int32_t r = 1; r <= n; ++r)
      MAT(r, c) = bloco[static_cast<std::size_t>(c - 1) * n + (r - 1)];
  return erro == 0;
}

bool TERCEIRO_EFEITO_PRESENTE() { return !(PARAMETROS::C2FATOR5 == 0.0); }

void QUADRAR_E_INVERTER_AA1(const std::string& mensagem_falha) {
  auto& AA1 = INVERSASRARIRADUS::AA1;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) AA1(i, j) = AA1(i, j) * AA1(i, j);
  if (TERCEIRO_EFEITO_PRESENTE()) {
    // A singular square of G would pass the inversion's absolute pivot test on rounding residues.
    const std::int32_t posto = POSTO_DENSA(AA1, n, &INVERSASRARIRADUS::LOGDETERMINANTEAA);
    if (posto >= 0 && posto < n) {
      PARAR_MATRIZ_SINGULAR(std::string("Arquivo de gen\xF3tipos ") + PARAMETROS::ARQMARCADORNOME +
                                ": a matriz do terceiro efeito gen\xE9tico (quadrado elemento a elemento da "
                                "matriz gen\xF4mica aditiva)",
                            posto, n, CLONES_DE_GENOTIPOS_IDENTICOS(), "gen\xF3tipos id\xEAnticos",
                            "mais clones que marcadores independentes");
    }
  }
  const bool ok = INVERTER_DENSA(AA1, n);
  if (!ok && TERCEIRO_EFEITO_PRESENTE()) plataforma::parar(1, mensagem_falha);
}

std::string MENSAGEM_AA_CODIGO_8() {
  return std::string("A matriz do terceiro efeito gen\xE9tico (quadrado elemento a elemento da "
                     "matriz gen\xF4mica aditiva do arquivo de gen\xF3tipos ") +
         PARAMETROS::ARQMARCADORNOME + ") n\xE3o \xE9 positiva definida";
}

}  // namespace GENOMICA

namespace SOLUCAO_126 {

using plataforma::Matriz;
using plataforma::Vetor;

void CALCULAR_FREQUENCIA_MARCAS(Vetor<double>& FREQUENCIA) {
  const auto& MARCADOR = GENOTIPOS::MARCADOR;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  const std::int32_t m = PARAMETROS::NMARCADORES;
  if (m < 1) return;
  Matriz<double> CONTADOR(2, m);
  for (std::int32_t j = 1; j <= m; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::int32_t k = GENOMICA::CLASSEGENOTIPO(MARCADOR(i, j));
      // Classes above 2 have no count (only 0, 1 and 2 copies exist).
      if (k == 1 || k == 2) CONTADOR(k, j) = CONTADOR(k, j) + 1.0;
    }
  }
  const double N = static_cast<double>(n);
  for (std::int32_t j = 1; j <= m; ++j) {
    FREQUENCIA(j) = CONTADOR(2, j) / N + (0.5 * CONTADOR(1, j)) / N;
  }
}

void CALCULAR_HETEROZIGOSE_MARCAS(const Vetor<double>& FREQUENCIA, Vetor<double>& HETEROZIGOSE) {
  const std::int32_t m = PARAMETROS::NMARCADORES;
  for (std::int32_t j = 1; j <= m; ++j) {
    const double p = FREQUENCIA(j);
    HETEROZIGOSE(j) = (2.0 * p) * (1.0 - p);
  }
}

void CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A(const Vetor<double>&, Matriz<double>& CENTRALIZACAO) {
  const auto& MARCADOR = GENOTIPOS::MARCADOR;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  const std::int32_t m = PARAMETROS::NMARCADORES;
  for (std::int32_t j = 1; j <= m; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) {
      CENTRALIZACAO(i, j) = GENOMICA::CODIGOADITIVO(MARCADOR(i, j));
    }
  }
}

// (W W')(f, f) = sum over the markers of W(f, m)^2, the markers in ascending order; the walk goes
// marker by marker over the genotype columns and keeps one running sum per clone.
void DIAGONAL_MATRIZ_A(Vetor<double>& DIAGONAL) {
  const auto& MARCADOR = GENOTIPOS::MARCADOR;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  const std::int32_t m = PARAMETROS::NMARCADORES;
  DIAGONAL.alocar(n);
  for (std::int32_t j = 1; j <= m; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) {
      const double w = GENOMICA::CODIGOADITIVO(MARCADOR(i, j));
      DIAGONAL(i) = DIAGONAL(i) + w * w;
    }
  }
  double s = 0.0;
  for (std::int32_t i = 1; i <= n; ++i) s = s + DIAGONAL(i);
  s = s / static_cast<double>(n);
  for (std::int32_t i = 1; i <= n; ++i) DIAGONAL(i) = DIAGONAL(i) / s;
}

void CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_D(const Vetor<double>&, Matriz<double>& CENTRALIZACAO) {
  const auto& MARCADOR = GENOTIPOS::MARCADOR;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  const std::int32_t m = PARAMETROS::NMARCADORES;
  for (std::int32_t j = 1; j <= m; ++j) {
    for (std::int32_t i = 1; i <= n; ++i) {
      const double x = MARCADOR(i, j);
      if (x == 1.0) {
        CENTRALIZACAO(i, j) = x - 0.5;
      } else if (x >= 0.0) {
        CENTRALIZACAO(i, j) = -0.5;
      } else {
        CENTRALIZACAO(i, j) = 0.0;
      }
    }
  }
}

void MONTAR_MATRIZ_A_RARIRADU(int MODELO, const Vetor<double>&, const Matriz<double>& CENTRALIZACAO) {
  GENOMICA::MONTAR_MATRIZ(CENTRALIZACAO, MODELO == 6, MODELO == 15, "aditiva");
}

void MONTAR_MATRIZ_D_RARIRADU(const Vetor<double>&, const Matriz<double>& CENTRALIZACAO) {
  GENOMICA::MONTAR_MATRIZ(CENTRALIZACAO, false, false, "de domin\xE2ncia");
}

void A_ELEMENTOINCLUIR(double VALOR, std::int32_t I, std::int32_t J, std::int32_t& K) {
  std::int32_t inicio = 0;
  GENOMICA::INCLUIR_A_APOS(VALOR, I, J, K, inicio);
}

void DETERMINAR_MATRIZ_A1_RARIRADU(int MODELO, const std::string&) {
  GENOMICA::PASSO_MATRIZ(false, MODELO == 6, MODELO == 15, ESTATISTICASMARCADOR::FREQUENCIA,
                         ESTATISTICASMARCADOR::HETEROZIGOSE, ESTATISTICASMARCADOR::CENTRALIZACAO,
                         INVERSASRARIRADUS::A1, nullptr);
}

void DETERMINAR_MATRIZ_D1_RARIRADU(const std::string&) {
  GENOMICA::PASSO_MATRIZ(true, false, false, ESTATISTICASMARCADOR::FREQUENCIA,
                         ESTATISTICASMARCADOR::HETEROZIGOSE, ESTATISTICASMARCADOR::CENTRALIZACAO,
                         INVERSASRARIRADUS::D1, nullptr);
}

void MONTAR_INVERSA_MATRIZ_RARIRADU(std::int32_t N, Matriz<double>& MATRIZ) {
  using FATORACAO::YSOLUCAO;
  SOLUCAO::MATRIZ_INICIALIZAR_COMO_UNITARIA(CONSTANTES::MAXFAMILIAS, MATRIZ);
  for (std::int32_t c = 1; c <= N; ++c) {
    // Column c of the inverse: the solution for the unit vector c on the one factor.
    for (std::int32_t k = 1; k <= N; ++k) YSOLUCAO(k) = 0.0;
    YSOLUCAO(c) = 1.0;
    FATORACAO::RESOLV();
    for (std::int32_t k = 1; k <= N; ++k) MATRIZ(k, c) = YSOLUCAO(k);
  }
}

void MONTAR_INVERSA_MATRIZ_AA() {
  // G from A1: invert a copy of A1's leading block, then square and invert again.
  auto& AA1 = INVERSASRARIRADUS::AA1;
  const auto& A1 = INVERSASRARIRADUS::A1;
  const std::int32_t n = FAMILIAS::NFAMILIAS;
  SOLUCAO::MATRIZ_INICIALIZAR_COMO_UNITARIA(CONSTANTES::MAXFAMILIAS, AA1);
  for (std::int32_t c = 1; c <= n; ++c)
    for (std::int32_t r = 1; r <= n; ++r) AA1(r, c) = A1(r, c);
  if (!GENOMICA::INVERTER_DENSA(AA1, n) && GENOMICA::TERCEIRO_EFEITO_PRESENTE()) {
    plataforma::parar(1, GENOMICA::MENSAGEM_AA_CODIGO_8());
  }
  GENOMICA::QUADRAR_E_INVERTER_AA1(GENOMICA::MENSAGEM_AA_CODIGO_8());
}

}  // namespace SOLUCAO_126
