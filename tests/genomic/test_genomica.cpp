// Genomic relationship matrices: codings and statistics, G in the assembled copy, the inverses A1,
// D1 and AA1, the code-6 sums and the failure paths. Expected values come from a dense computation
// written here (W W' / mean diagonal, Gauss-Jordan inverse with partial pivoting).
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comum/pasta_temporaria.h"
#include "genomic/apoio.h"
#include "genomic/solucao_126.h"
#include "platform/parada.h"
#include "sparse/fatoracao.h"
#include "sparse/matrizesparsa.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace {

constexpr float NA = -1.0f;
using Denso = std::vector<std::vector<double>>;
using teste_genomica::status_parada;

// Tables of a run with `nfam` clones (capacity `maxfam`) and the given genotypes (row = clone).
void preparar(const std::vector<std::vector<float>>& genotipos, int maxfam = 0) {
  const int nfam = static_cast<int>(genotipos.size());
  const int nmarc = nfam > 0 ? static_cast<int>(genotipos[0].size()) : 0;
  if (maxfam < nfam) maxfam = nfam;
  CONSTANTES::MAXFAMILIAS = maxfam;
  FAMILIAS::NFAMILIAS = nfam;
  FAMILIAS::FAMILIACODIGO.alocar(maxfam);
  for (int i = 1; i <= maxfam; ++i) FAMILIAS::FAMILIACODIGO(i) = "C" + std::to_string(i);
  PARAMETROS::NMARCADORES = nmarc;
  PARAMETROS::ARQMARCADORNOME = "genotipos_teste.txt";
  PARAMETROS::ARQMATRIZAANOME = "matriz_aa.txt";
  PARAMETROS::C2FATOR5 = 0.0;
  CONSTANTES::MAXEQUACOES = maxfam + 2;
  CONSTANTES::MAXELEMENTOS = CONSTANTES::MAXEQUACOES * CONSTANTES::MAXEQUACOES;
  FATORACAO::FATORACAOALOCAR();
  FATORACAO::INICIALIZAR_MATRIZESPARSA();
  GENOTIPOS::MARCADOR.alocar(maxfam, std::max(nmarc, 1));
  GENOTIPOS::MARCADOR.preencher(-1.0f);
  for (int i = 1; i <= nfam; ++i)
    for (int j = 1; j <= nmarc; ++j) GENOTIPOS::MARCADOR(i, j) = genotipos[i - 1][j - 1];
  INVERSASRARIRADUS::A1.alocar(maxfam, maxfam);
  INVERSASRARIRADUS::D1.alocar(maxfam, maxfam);
  INVERSASRARIRADUS::AA1.alocar(maxfam, maxfam);
  ESTATISTICASMARCADOR::FREQUENCIA.alocar(nmarc);
  ESTATISTICASMARCADOR::HETEROZIGOSE.alocar(nmarc);
  ESTATISTICASMARCADOR::CENTRALIZACAO.alocar(maxfam, nmarc);
  ESTATISTICASMARCADOR::SOMAGDIAGONAL = -7.0;
  ESTATISTICASMARCADOR::SOMAGFORA = -7.0;
}

// Codings written from the rules: additive x - 1 (0 when missing), dominance +0.5 / -0.5 / 0.
double codigo_aditivo(float x) { return x <= -1.0f ? 0.0 : static_cast<double>(x) - 1.0; }
double codigo_dominante(float x) { return x == 1.0f ? 0.5 : (x >= 0.0f ? -0.5 : 0.0); }

Denso codificar(const std::vector<std::vector<float>>& gen, bool dominancia) {
  Denso w(gen.size(), std::vector<double>(gen.empty() ? 0 : gen[0].size()));
  for (std::size_t i = 0; i < gen.size(); ++i)
    for (std::size_t j = 0; j < gen[i].size(); ++j)
      w[i][j] = dominancia ? codigo_dominante(gen[i][j]) : codigo_aditivo(gen[i][j]);
  return w;
}

// Products W W' summed marker by marker from 0, as a plain dot product.
Denso produtos(const Denso& w) {
  const std::size_t n = w.size();
  Denso g(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < n; ++k) {
      double s = 0.0;
      for (std::size_t j = 0; j < w[i].size(); ++j) s = s + w[i][j] * w[k][j];
      g[i][k] = s;
    }
  return g;
}

Denso matriz_g(const Denso& w) {
  Denso g = produtos(w);
  const std::size_t n = g.size();
  double s = 0.0;
  for (std::size_t i = 0; i < n; ++i) s = s + g[i][i];
  s = s / static_cast<double>(n);
  for (auto& linha : g)
    for (double& v : linha) v = v / s;
  return g;
}

// Gauss-Jordan inverse with partial pivoting.
Denso inversa_densa(Denso a) {
  const std::size_t n = a.size();
  Denso inv(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1.0;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[p], a[c]);
    std::swap(inv[p], inv[c]);
    const double piv = a[c][c];
    for (std::size_t k = 0; k < n; ++k) {
      a[c][k] /= piv;
      inv[c][k] /= piv;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      for (std::size_t k = 0; k < n; ++k) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  return inv;
}

// The matrix held in the assembled copy (rows 1..n), as a dense table.
Denso matriz_de_a(int n) {
  using namespace FATORACAO;
  Denso g(n, std::vector<double>(n, 0.0));
  for (int i = 1; i <= n; ++i) {
    g[i - 1][i - 1] = ADIAGONAL(i);
    for (int k = APCOL(i); k >= 1; k = APROX(k)) g[i - 1][AFILA(k) - 1] = AFORA(k);
  }
  return g;
}

// Compares the leading n x n block of a table with an expected matrix (relative tolerance) and
// the rest of the table with the identity.
void comparar_inversa(const plataforma::Matriz<double>& tabela, const Denso& esperado, double tol,
                      const char* nome) {
  const int n = static_cast<int>(esperado.size());
  double escala = 0.0;
  for (const auto& l : esperado)
    for (double v : l) escala = std::max(escala, std::fabs(v));
  for (int c = 1; c <= tabela.colunas(); ++c)
    for (int r = 1; r <= tabela.linhas(); ++r) {
      if (r <= n && c <= n) {
        EXPECT_NEAR(tabela(r, c), esperado[r - 1][c - 1], tol * escala) << nome << " (" << r << "," << c << ")";
      } else {
        EXPECT_EQ(tabela(r, c), r == c ? 1.0 : 0.0) << nome << " padding (" << r << "," << c << ")";
      }
    }
}

// Five clones, twelve markers: every class, missing genotypes, an all-missing marker (column 12).
const std::vector<std::vector<float>> GENOTIPOS_BASE = {
    {0, 1, 2, 2, 0, 1, 1, 2, 0, 0, 2, NA},
    {2, 1, 0, 1, NA, 2, 0, 0, 1, 2, 2, NA},
    {1, 2, 2, 0, 0, 0, 1, NA, 2, 1, 0, NA},
    {0, 0, 1, 2, 2, 1, 2, 1, 1, 0, 1, NA},
    {2, 2, 0, 1, 1, 0, 0, 2, NA, 1, 1, NA},
};

}  // namespace

TEST(CodificacaoGenotipos, ClassesContagensECodigos) {
  // One marker over clones holding each value of the table; missing stays in the divisor.
  struct Caso {
    float valor;
    double aditivo;
    double dominante;
  };
  const std::vector<Caso> casos = {
      {0.0f, -1.0, -0.5}, {1.0f, 0.0, 0.5},  {2.0f, 1.0, -0.5}, {NA, 0.0, 0.0},   {0.5f, -0.5, -0.5},
      {1.5f, 0.5, -0.5},  {2.5f, 1.5, -0.5}, {-0.5f, -1.5, 0.0}, {3.0f, 2.0, -0.5},
  };
  std::vector<std::vector<float>> gen;
  for (const auto& c : casos) gen.push_back({c.valor});
  preparar(gen);
  plataforma::Vetor<double> p(1), h(1);
  plataforma::Matriz<double> w(9, 1);
  SOLUCAO_126::CALCULAR_FREQUENCIA_MARCAS(p);
  SOLUCAO_126::CALCULAR_HETEROZIGOSE_MARCAS(p, h);
  // Class 1: 1 and 1.5; class 2: 2 and 2.5; 3.0 has no count; divisor 9 clones.
  EXPECT_EQ(p(1), 2.0 / 9.0 + (0.5 * 2.0) / 9.0);
  EXPECT_EQ(h(1), (2.0 * p(1)) * (1.0 - p(1)));
  SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A(p, w);
  for (std::size_t i = 0; i < casos.size(); ++i)
    EXPECT_EQ(w(static_cast<int>(i) + 1, 1), casos[i].aditivo) << "aditivo de " << casos[i].valor;
  SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_D(h, w);
  for (std::size_t i = 0; i < casos.size(); ++i)
    EXPECT_EQ(w(static_cast<int>(i) + 1, 1), casos[i].dominante) << "dominante de " << casos[i].valor;
}

TEST(CodificacaoGenotipos, FrequenciaEHeterozigosePorMarcador) {
  // Columns: 0/1/2/missing; all missing; all 2; all 1; a NaN read as a genotype counts as missing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  preparar({{0, NA, 2, 1, nan}, {1, NA, 2, 1, 2}, {2, NA, 2, 1, 2}, {NA, NA, 2, 1, 2}});
  struct Esperado {
    double p, h;
  };
  const std::vector<Esperado> esperados = {{0.375, 0.46875}, {0.0, 0.0}, {1.0, 0.0}, {0.5, 0.5}, {0.75, 0.375}};
  plataforma::Vetor<double> p(5), h(5);
  plataforma::Matriz<double> w(4, 5);
  SOLUCAO_126::CALCULAR_FREQUENCIA_MARCAS(p);
  SOLUCAO_126::CALCULAR_HETEROZIGOSE_MARCAS(p, h);
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(p(j), esperados[j - 1].p) << "marcador " << j;
    EXPECT_EQ(h(j), esperados[j - 1].h) << "marcador " << j;
  }
  SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A(p, w);
  EXPECT_EQ(w(1, 5), 0.0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(w(i, 2), 0.0);
  SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_D(h, w);
  EXPECT_EQ(w(1, 5), 0.0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(w(i, 3), -0.5);
}

TEST(MatrizG, ListasDoMontadoEInversasContraCalculoDenso) {
  preparar(GENOTIPOS_BASE);
  const int n = 5;
  SOLUCAO_126::DETERMINAR_MATRIZ_A1_RARIRADU(7, "dados.txt");
  const Denso g = matriz_g(codificar(GENOTIPOS_BASE, false));

  // G in the assembled copy: same bits as the dense sums, both triangles, ascending columns,
  // elements numbered in insertion order, ASEQP(i) = i, no element for an exact zero.
  const Denso em_a = matriz_de_a(n);
  int proximo_elemento = 1;
  double media = 0.0;
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(FATORACAO::ASEQP(i), i);
    media += em_a[i - 1][i - 1];
    int anterior = 0, contagem = 0;
    for (int k = FATORACAO::APCOL(i); k >= 1; k = FATORACAO::APROX(k)) {
      EXPECT_GT(FATORACAO::AFILA(k), anterior);
      EXPECT_NE(FATORACAO::AFILA(k), i);
      EXPECT_EQ(k, proximo_elemento++);
      anterior = FATORACAO::AFILA(k);
      ++contagem;
    }
    EXPECT_EQ(FATORACAO::ANOEL(i), contagem);
    for (int k = 1; k <= n; ++k) {
      EXPECT_EQ(em_a[i - 1][k - 1], g[i - 1][k - 1]) << "G(" << i << "," << k << ")";
      EXPECT_EQ(em_a[i - 1][k - 1], em_a[k - 1][i - 1]);
    }
  }
  EXPECT_NEAR(media / n, 1.0, 1e-14);
  EXPECT_EQ(FATORACAO::NEQUACOES, n);
  comparar_inversa(INVERSASRARIRADUS::A1, inversa_densa(g), 1e-10, "A1");

  // Frequencies of the module, the all-missing marker included; the sums of code 6 untouched.
  EXPECT_EQ(ESTATISTICASMARCADOR::FREQUENCIA(12), 0.0);
  EXPECT_EQ(ESTATISTICASMARCADOR::FREQUENCIA(1), 2.0 / 5.0 + (0.5 * 1.0) / 5.0);
  EXPECT_EQ(ESTATISTICASMARCADOR::SOMAGDIAGONAL, -7.0);
  EXPECT_EQ(ESTATISTICASMARCADOR::SOMAGFORA, -7.0);

  // Dominance step: D from the dominance coding replaces G in the assembled copy.
  SOLUCAO_126::DETERMINAR_MATRIZ_D1_RARIRADU("dados.txt");
  const Denso d = matriz_g(codificar(GENOTIPOS_BASE, true));
  const Denso d_em_a = matriz_de_a(n);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) EXPECT_EQ(d_em_a[i][k], d[i][k]);
  comparar_inversa(INVERSASRARIRADUS::D1, inversa_densa(d), 1e-10, "D1");
}

TEST(MatrizG, TamanhosQueNaoFechamBlocosDaoOsMesmosBits) {
  // Clone counts around the panel width and marker counts past several marker chunks, with
  // missing and fractional genotypes: every entry of G equals the plain dot product over s, and
  // the diagonal computed from the genotypes alone is G's own diagonal.
  std::mt19937 gerador(5555);
  const float valores[] = {0.0f, 1.0f, 2.0f, NA, 0.5f, 1.5f};
  for (const auto& [nfam, nmarc] : std::vector<std::pair<int, int>>{{1, 300}, {6, 129}, {13, 300}, {17, 257}}) {
    std::vector<std::vector<float>> gen(nfam, std::vector<float>(nmarc));
    for (auto& linha : gen)
      for (float& x : linha) x = valores[gerador() % 6];
    preparar(gen, nfam + 3);
    FATORACAO::NEQUACOES = nfam;
    plataforma::Vetor<double> p(nmarc), h(nmarc);
    plataforma::Matriz<double> w(nfam + 3, nmarc);
    SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A(p, w);
    SOLUCAO_126::MONTAR_MATRIZ_A_RARIRADU(10, h, w);
    const Denso g = matriz_g(codificar(gen, false));
    const Denso em_a = matriz_de_a(nfam);
    for (int i = 0; i < nfam; ++i)
      for (int k = 0; k < nfam; ++k)
        ASSERT_EQ(em_a[i][k], g[i][k]) << nfam << " clones, " << nmarc << " marcadores, G(" << i + 1 << ","
                                       << k + 1 << ")";
    plataforma::Vetor<double> diagonal;
    SOLUCAO_126::DIAGONAL_MATRIZ_A(diagonal);
    ASSERT_EQ(diagonal.tamanho(), nfam);
    for (int i = 1; i <= nfam; ++i)
      ASSERT_EQ(diagonal(i), em_a[i - 1][i - 1]) << nfam << " clones, G(" << i << "," << i << ")";
  }
}

TEST(MatrizG, SomasDoModelo6) {
  preparar(GENOTIPOS_BASE);
  SOLUCAO_126::DETERMINAR_MATRIZ_A1_RARIRADU(6, "dados.txt");
  // h = sum of 2p(1 - p) with p from the counts; sums of g / h over the diagonal and the ordered
  // off-diagonal pairs, row by row.
  const Denso ww = produtos(codificar(GENOTIPOS_BASE, false));
  double h = 0.0;
  for (std::size_t j = 0; j < GENOTIPOS_BASE[0].size(); ++j) {
    double het = 0.0, hom = 0.0;
    for (const auto& linha : GENOTIPOS_BASE) {
      if (linha[j] == 1.0f) het += 1.0;
      if (linha[j] == 2.0f) hom += 1.0;
    }
    const double p = hom / 5.0 + (0.5 * het) / 5.0;
    h = h + (2.0 * p) * (1.0 - p);
  }
  double diag = 0.0, fora = 0.0;
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 5; ++k) {
      if (i == k) diag = ww[i][k] / h + diag;
      else fora = ww[i][k] / h + fora;
    }
  EXPECT_EQ(ESTATISTICASMARCADOR::SOMAGDIAGONAL, diag);
  EXPECT_EQ(ESTATISTICASMARCADOR::SOMAGFORA, fora);
  // A second build with the same W gives the same sums.
  SOLUCAO_126::DETERMINAR_MATRIZ_A1_RARIRADU(6, "dados.txt");
  EXPECT_EQ(ESTATISTICASMARCADOR::SOMAGDIAGONAL, diag);
  EXPECT_EQ(ESTATISTICASMARCADOR::SOMAGFORA, fora);
}

TEST(MatrizG, ElementosAusentesOndeGEZero) {
  // Coded rows (1, 1, 0, 0), (1, -1, 0, 0) and (0, 0, 1, 0): inner products exactly 0; the diagonal
  // 2, 2, 1, 0 averages 5/4. A fourth clone heterozygous everywhere has a zero row.
  preparar({{2, 2, 1, 1}, {2, 0, 1, 1}, {1, 1, 2, 1}, {1, 1, 1, 1}});
  FATORACAO::NEQUACOES = 4;
  plataforma::Vetor<double> p(4), h(4);
  plataforma::Matriz<double> w(4, 4);
  SOLUCAO_126::CALCULAR_CENTRALIZACAO_INDIVIDUOMARCA_A(p, w);
  SOLUCAO_126::MONTAR_MATRIZ_A_RARIRADU(7, h, w);
  const double s = 5.0 / 4.0;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(FATORACAO::APCOL(i), 0) << "linha " << i;
    EXPECT_EQ(FATORACAO::ANOEL(i), 0);
  }
  EXPECT_EQ(FATORACAO::ADIAGONAL(1), 2.0 / s);
  EXPECT_EQ(FATORACAO::ADIAGONAL(3), 1.0 / s);
  EXPECT_EQ(FATORACAO::ADIAGONAL(4), 0.0);
  EXPECT_EQ(FATORACAO::ALIVRE, 1);

  // Two orthogonal clones: G diagonal, A1 = 1/G(i,i), code-8 AA1 = 1/G(i,i)^2.
  preparar({{2, 2}, {2, 0}});
  PARAMETROS::C2FATOR5 = 0.3;
  SOLUCAO_128::DETERMINAR_MATRIZ_A1_RARIRADU(8, "dados.txt");
  comparar_inversa(INVERSASRARIRADUS::A1, {{1.0, 0.0}, {0.0, 1.0}}, 0.0, "A1");
  comparar_inversa(INVERSASRARIRADUS::AA1, {{1.0, 0.0}, {0.0, 1.0}}, 0.0, "AA1");
}

TEST(MatrizG, UmClone) {
  preparar({{0, 2, 1, 2}});
  PARAMETROS::C2FATOR5 = 0.3;
  SOLUCAO_128::DETERMINAR_MATRIZ_A1_RARIRADU(8, "dados.txt");
  EXPECT_EQ(FATORACAO::ADIAGONAL(1), 1.0);
  EXPECT_EQ(FATORACAO::APCOL(1), 0);
  EXPECT_EQ(INVERSASRARIRADUS::A1(1, 1), 1.0);
  EXPECT_EQ(INVERSASRARIRADUS::AA1(1, 1), 1.0);
}

TEST(MatrizAA, Codigo8QuadradoDeGEInversaSemMudarA1) {
  preparar(GENOTIPOS_BASE);
  PARAMETROS::C2FATOR5 = 0.2;
  // Code-9 additive step: no third-effect step; A1 must come out the same in code 8.
  SOLUCAO_129::DETERMINAR_MATRIZ_A1_RARIRADU("dados.txt");
  const plataforma::Matriz<double> a1_sem = INVERSASRARIRADUS::A1;
  INVERSASRARIRADUS::A1.preencher(0.0);
  const double freq_antes = ESTATISTICASMARCADOR::FREQUENCIA(1);
  SOLUCAO_128::DETERMINAR_MATRIZ_A1_RARIRADU(8, "dados.txt");
  for (int c = 1; c <= 5; ++c)
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(INVERSASRARIRADUS::A1(r, c), a1_sem(r, c));
  Denso gg = matriz_g(codificar(GENOTIPOS_BASE, false));
  for (auto& l : gg)
    for (double& v : l) v = v * v;
  comparar_inversa(INVERSASRARIRADUS::AA1, inversa_densa(gg), 1e-10, "AA1");
  // The module statistics are not touched by the code-8 and code-9 steps.
  EXPECT_EQ(ESTATISTICASMARCADOR::FREQUENCIA(1), freq_antes);

  SOLUCAO_128::DETERMINAR_MATRIZ_D1_RARIRADU("dados.txt");
  comparar_inversa(INVERSASRARIRADUS::D1, inversa_densa(matriz_g(codificar(GENOTIPOS_BASE, true))), 1e-10,
                   "D1");

  // The clone module's variant recovers G from A1 and gives the same AA1 up to rounding.
  SOLUCAO_126::DETERMINAR_MATRIZ_A1_RARIRADU(7, "dados.txt");
  INVERSASRARIRADUS::AA1.preencher(0.0);
  SOLUCAO_126::MONTAR_INVERSA_MATRIZ_AA();
  comparar_inversa(INVERSASRARIRADUS::AA1, inversa_densa(gg), 1e-8, "AA1 a partir de A1");
}

TEST(MatrizAA, CapacidadeMaiorQueClonesMantemIdentidade) {
  // Three clones in a table of five (a genotype file that repeats clone codes).
  const std::vector<std::vector<float>> gen = {GENOTIPOS_BASE[0], GENOTIPOS_BASE[1], GENOTIPOS_BASE[3]};
  preparar(gen, 5);
  PARAMETROS::C2FATOR5 = 0.2;
  const Denso g = matriz_g(codificar(gen, false));
  SOLUCAO_128::DETERMINAR_MATRIZ_A1_RARIRADU(8, "dados.txt");
  comparar_inversa(INVERSASRARIRADUS::A1, inversa_densa(g), 1e-10, "A1");
  Denso gg = g;
  for (auto& l : gg)
    for (double& v : l) v = v * v;
  comparar_inversa(INVERSASRARIRADUS::AA1, inversa_densa(gg), 1e-10, "AA1");
  SOLUCAO_126::DETERMINAR_MATRIZ_D1_RARIRADU("dados.txt");
  comparar_inversa(INVERSASRARIRADUS::D1, inversa_densa(matriz_g(codificar(gen, true))), 1e-10, "D1");

  // Code 9: the matrix read into the leading block, inverted through the table's extent.
  const Denso aa = {{4.0, 1.0, 0.5}, {1.0, 3.0, 0.25}, {0.5, 0.25, 2.0}};
  auto& AA1 = INVERSASRARIRADUS::AA1;
  AA1.preencher(0.0);
  for (int r = 1; r <= 5; ++r) AA1(r, r) = 1.0;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) AA1(r, c) = aa[r - 1][c - 1];
  SOLUCAO_129::MONTAR_INVERSA_MATRIZ_AA();
  comparar_inversa(AA1, inversa_densa(aa), 1e-12, "AA1 codigo 9");
}

TEST(Falhas, EscalaZero) {
  // Every clone heterozygous or missing at every marker: no informative marker.
  const std::vector<std::vector<float>> gen = {{1, 1, NA}, {1, NA, 1}, {NA, 1, 1}};
  std::string mensagem;
  preparar(gen);
  const std::string arquivo_erro = (teste_comum::nova_pasta("vornace_genomica_") / "escala_zero.Err").string();
  CONSTANTES::UNIDADEERR.criar(arquivo_erro);
  plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);  // as the main program does
  EXPECT_EQ(status_parada([] { SOLUCAO_126::DETERMINAR_MATRIZ_A1_RARIRADU(6, "dados.txt"); }, mensagem), 1);
  plataforma::registrar_arquivo_erro(nullptr);
  CONSTANTES::UNIDADEERR.fechar();
  EXPECT_NE(mensagem.find("genotipos_teste.txt"), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("aditiva"), std::string::npos) << mensagem;
  // The same line goes to the error file.
  std::ifstream erro(arquivo_erro);
  std::string linha;
  ASSERT_TRUE(std::getline(erro, linha));
  EXPECT_EQ(linha + "\n", mensagem);

  // Code 15 needs only the frequencies: it completes.
  preparar(gen);
  EXPECT_NO_THROW(SOLUCAO_126::DETERMINAR_MATRIZ_A1_RARIRADU(15, "dados.txt"));
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(ESTATISTICASMARCADOR::FREQUENCIA(j), (0.5 * 2.0) / 3.0);

  // Every genotype missing: the dominance matrix has no scale either.
  preparar({{NA, NA}, {NA, NA}});
  EXPECT_EQ(status_parada([] { SOLUCAO_126::DETERMINAR_MATRIZ_D1_RARIRADU("dados.txt"); }, mensagem), 1);
  EXPECT_NE(mensagem.find("genotipos_teste.txt"), std::string::npos) << mensagem;
  EXPECT_NE(mensagem.find("domin"), std::string::npos) << mensagem;
  preparar({{NA, NA}, {NA, NA}});
  EXPECT_EQ(status_parada([] { SOLUCAO_128::DETERMINAR_MATRIZ_A1_RARIRADU(8, "dados.txt"); }, mensagem), 1);
  preparar({{NA, NA}, {NA, NA}});
  EXPECT_EQ(status_parada([] { SOLUCAO_129::DETERMINAR_MATRIZ_A1_RARIRADU("dados.txt"); }, mensagem), 1);
}

TEST(Falhas, AANaoPositivaDefinida) {
  // Two clones with equal genotypes: G = G o G = [[1, 1], [1, 1]], singular.
  const std::vector<std::vector<float>> gen = {{2, 0}, {2, 0}};
  std::string mensagem;
  preparar(gen);
  PARAMETROS::C2FATOR5 = 0.25;
  EXPECT_EQ(status_parada([] { SOLUCAO_128::DETERMINAR_MATRIZ_A1_RARIRADU(8, "dados.txt"); }, mensagem), 1);
  EXPECT_EQ(mensagem,
            "Arquivo de gen\xF3tipos genotipos_teste.txt: a matriz do terceiro efeito gen\xE9tico (quadrado "
            "elemento a elemento da matriz gen\xF4mica aditiva) \xE9 singular, clones de gen\xF3tipos "
            "id\xEAnticos: C1 e C2\n");

  // Without the third effect the square is not checked, and G itself, as singular, stops the step.
  preparar(gen);
  PARAMETROS::C2FATOR5 = 0.0;
  EXPECT_EQ(status_parada([] { SOLUCAO_128::DETERMINAR_MATRIZ_A1_RARIRADU(8, "dados.txt"); }, mensagem), 1);
  EXPECT_EQ(mensagem,
            "Arquivo de gen\xF3tipos genotipos_teste.txt: a matriz gen\xF4mica aditiva \xE9 singular, clones de "
            "gen\xF3tipos id\xEAnticos: C1 e C2\n");

  // Code 9: a first diagonal element of 0 stops the inversion before anything changes.
  for (double c2 : {0.25, std::numeric_limits<double>::quiet_NaN(), 0.0}) {
    preparar(gen);
    PARAMETROS::C2FATOR5 = c2;
    auto& AA1 = INVERSASRARIRADUS::AA1;
    AA1(1, 1) = 0.0;
    AA1(1, 2) = AA1(2, 1) = 1.0;
    AA1(2, 2) = 2.0;
    const int status = status_parada([] { SOLUCAO_129::MONTAR_INVERSA_MATRIZ_AA(); }, mensagem);
    if (c2 == 0.0) {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(AA1(2, 2), 2.0);
    } else {
      EXPECT_EQ(status, 1) << "C2FATOR5 " << c2;
      EXPECT_NE(mensagem.find("matriz_aa.txt"), std::string::npos) << mensagem;
    }
  }
}

TEST(InclusaoElemento, RegrasDaListaDeLinha) {
  preparar({{0}, {2}, {1}});
  using namespace FATORACAO;
  std::int32_t k = -5;
  SOLUCAO_126::A_ELEMENTOINCLUIR(0.0, 1, 2, k);
  SOLUCAO_126::A_ELEMENTOINCLUIR(-0.0, 1, 2, k);
  EXPECT_EQ(k, -5);
  EXPECT_EQ(ALIVRE, 1);
  EXPECT_EQ(APCOL(1), 0);

  struct Caso {
    double valor;
    std::int32_t coluna;
  };
  // Into row 1: column 5 (empty row), 3 (new head), 5 again (after the first 5), NaN at 4.
  const std::vector<Caso> casos = {{1.5, 5}, {-2.0, 3}, {7.0, 5}, {std::nan(""), 4}};
  for (std::size_t c = 0; c < casos.size(); ++c) {
    const std::int32_t livre = ALIVRE;
    SOLUCAO_126::A_ELEMENTOINCLUIR(casos[c].valor, 1, casos[c].coluna, k);
    EXPECT_EQ(k, livre);
    EXPECT_EQ(ALIVRE, livre + 1);
  }
  std::vector<std::int32_t> colunas, elementos;
  for (int e = APCOL(1); e >= 1; e = APROX(e)) {
    colunas.push_back(AFILA(e));
    elementos.push_back(e);
  }
  EXPECT_EQ(colunas, (std::vector<std::int32_t>{3, 4, 5, 5}));
  EXPECT_EQ(elementos, (std::vector<std::int32_t>{2, 4, 1, 3}));
  EXPECT_EQ(ANOEL(1), 4);
  EXPECT_TRUE(std::isnan(AFORA(4)));

  // An exhausted free chain stops the run instead of writing past the capacity.
  ALIVRE = 0;
  std::string mensagem;
  EXPECT_EQ(status_parada([&] { SOLUCAO_126::A_ELEMENTOINCLUIR(1.0, 2, 1, k); }, mensagem), 1);
  EXPECT_NE(mensagem.find("A_ELEMENTOINCLUIR"), std::string::npos);
}
