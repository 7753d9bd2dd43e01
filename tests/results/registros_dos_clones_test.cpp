// Clone-selection reports of codes 6 to 10 on a trial with several records per clone: three
// blocks, records not in the genotype file's order, a clone without records ranked between the
// others. Every clone row and the ten correlations are checked against values worked out here from
// each clone's own records (phenotypic mean, factor-4 level and tree number of its first record,
// mean deviation of its records from their fitted sums), with the gain measured from the Nova Média
// of all clones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "results/ambiente.h"
#include "results/solucao126.h"
#include "results/solucao128.h"

namespace {

using teste::f104;
using teste::i7;

const double NAN_ = std::numeric_limits<double>::quiet_NaN();

struct REGISTRO {
  int clone, bloco, parcela, fator4, arvore;
  double y;
};

// Four clones, four markers; clone 4 (g second best) has no record. Clone 1's records sit in two
// factor-4 levels, the first of them level 1.
const std::vector<double> A = {0.6, -0.4, 0.2, 0.9}, D = {0.1, 0.05, -0.15, -0.1}, P = {0.3, -0.2, 0.45, 0.1};
const std::vector<std::vector<float>> M = {{2, 1, 0, 1}, {1, 1, 1, 0}, {0, 2, 2, 1}, {2, 1, 1, 2}};
const std::vector<REGISTRO> REGISTROS = {
    {3, 1, 1, 2, 5, 12.4}, {1, 1, 2, 1, 2, 10.1}, {2, 1, 3, 2, 7, 9.3},  {3, 2, 4, 2, 6, 11.8},
    {1, 2, 5, 2, 3, 10.9}, {2, 2, 6, 1, 8, 8.6},  {1, 3, 7, 1, 4, 11.3}, {3, 3, 8, 2, 9, 12.9},
};
const std::vector<double> B = {9.5, 10.5, 11.0}, C = {0.3, -0.3, 0.1, -0.1, 0.2, -0.2, 0.05, -0.05}, Q = {0.2, -0.1};
const double VA = 2.0, VD = 0.5, VP = 0.75, VQ = 0.25, V5 = 0.4, VE = 4.0, U = 10.0;

void carregar() {
  const int nf = 4, ni = static_cast<int>(REGISTROS.size());
  teste::preparar({.NI = ni, .NF = nf, .NM = 4, .NB = 3, .NP = 8, .NQ = 2});
  for (int f = 1; f <= nf; ++f) {
    SOLUCOES::A(f) = A[f - 1];
    SOLUCOES::D(f) = D[f - 1];
    SOLUCOES::P(f) = P[f - 1];
    for (int m = 1; m <= 4; ++m) GENOTIPOS::MARCADOR(f, m) = M[f - 1][m - 1];
  }
  for (int i = 1; i <= ni; ++i) {
    const REGISTRO& r = REGISTROS[i - 1];
    INDIVIDUOS::INDIVIDUOFAMILIA(i) = r.clone;
    INDIVIDUOS::INDIVIDUOBLOCO(i) = r.bloco;
    INDIVIDUOS::INDIVIDUOPARCELA(i) = r.parcela;
    INDIVIDUOS::INDIVIDUOFATOR4(i) = r.fator4;
    INDIVIDUOS::INDIVIDUOARVORE(i) = r.arvore;
    INDIVIDUOS::INDIVIDUODIAMETRO(i) = r.y;
  }
  for (int b = 1; b <= 3; ++b) SOLUCOES::B(b) = B[b - 1];
  for (int p = 1; p <= 8; ++p) SOLUCOES::C(p) = C[p - 1];
  for (int q = 1; q <= 2; ++q) SOLUCOES::Q(q) = Q[q - 1];
  using namespace COMPONENTESVARIANCIA;
  VARADITIVA = VA;
  VARDOMINANCIA = VD;
  VARPARCELA = VP;
  VARFATOR4 = VQ;
  VARFATOR5 = V5;
  VARRESIDUAL = VE;
  MEDIAGERAL = U;
  PARAMETROS::OPCAOREML = 'R';
}

// What the table shows of clone f, from its own records.
struct CLONE {
  double f = NAN_, q = NAN_, desvio = NAN_;
  int arvore = 0;
};

CLONE clone(int f) {
  CLONE c;
  double soma = 0.0, desvios = 0.0;
  int n = 0;
  for (const REGISTRO& r : REGISTROS) {
    if (r.clone != f) continue;
    if (n == 0) {
      c.q = Q[r.fator4 - 1];
      c.arvore = r.arvore;
    }
    ++n;
    soma += r.y;
    desvios += r.y - (B[r.bloco - 1] + A[f - 1] + D[f - 1] + C[r.parcela - 1] + Q[r.fator4 - 1]);
  }
  if (n > 0) {
    c.f = soma / n;
    c.desvio = desvios / n;
  }
  return c;
}

double heterozigose(int f) {
  int n = 0;
  for (float x : M[f - 1]) n += x == 1.0f;
  return n / 4.0;
}

// The ten correlation lines, f being each clone's mean over its own records.
std::vector<std::string> correlacoes() {
  std::vector<double> F, g, h;
  for (int f = 1; f <= 4; ++f) {
    F.push_back(clone(f).f);
    g.push_back(A[f - 1] + D[f - 1]);
    h.push_back(heterozigose(f));
  }
  return teste::linhas_correlacoes(F, A, D, g, h);
}

// The clone rows of a code, in the order of g: 4, 1, 3, 2 (g = 0.8, 0.7, 0.05, -0.35). For code 6
// only the common part through Heterozigose (its per-rank summary values are not about records).
std::vector<std::string> linhas_clones(int codigo) {
  const std::vector<int> ordem = {4, 1, 3, 2};
  double todos = 0.0;
  for (int f : ordem) todos += A[f - 1] + D[f - 1];
  const double nova_todos = todos / 4 + U;
  std::vector<std::string> linhas;
  double soma = 0.0;
  for (int k = 1; k <= 4; ++k) {
    const int f = ordem[k - 1];
    const CLONE c = clone(f);
    const double g = A[f - 1] + D[f - 1];
    soma += g;
    const double nova = soma / k + U;
    std::string l = i7(k) + " " + ("C" + std::to_string(f) + "      ").substr(0, 7) + " ";
    if (codigo == 9) l += i7(c.arvore) + " ";
    std::vector<double> v = {c.f, A[f - 1], D[f - 1], g, g + U, nova - nova_todos};
    for (double x : v) l += f104(x) + " ";
    const std::string sep = codigo == 6 ? "    " : " ";
    l += f104(nova) + sep + f104(heterozigose(f));
    if (codigo == 7 || codigo == 10) l += " " + f104(c.q) + " " + f104(c.q + g);
    if (codigo == 7) l += " " + f104(c.q + g + (VQ / VE) * c.desvio);
    if (codigo == 8 || codigo == 9) l += " " + f104(P[f - 1]) + " " + f104(P[f - 1] + g);
    linhas.push_back(l);
  }
  return linhas;
}

std::vector<std::string> executar(void (*relatorio)(plataforma::Saida&)) {
  const auto pasta = teste::pasta_temporaria("registros_dos_clones");
  plataforma::Saida res;
  res.criar((pasta / "resultado").string());
  relatorio(res);
  return teste::ler_linhas(pasta / "resultado");
}

}  // namespace

TEST(RegistrosDosClones, ColunasECorrelacoesDosProprioRegistros) {
  // Hand values of the fixture: clone 1 has the mean of 10.1, 10.9 and 11.3, clone 3 that of
  // 12.4, 11.8 and 12.9, clone 2 that of 9.3 and 8.6; the first records of clones 1, 3 and 2 are
  // records 2, 1 and 3 (levels 1, 2 and 2 of factor 4, trees 2, 5 and 7).
  EXPECT_DOUBLE_EQ(clone(1).f, (10.1 + 10.9 + 11.3) / 3);
  EXPECT_EQ(clone(1).q, 0.2);
  EXPECT_EQ(clone(3).arvore, 5);
  EXPECT_EQ(clone(2).arvore, 7);
  EXPECT_TRUE(std::isnan(clone(4).f) && std::isnan(clone(4).q) && clone(4).arvore == 0);

  struct CASO {
    int codigo;
    void (*rotina)(plataforma::Saida&);
  };
  const std::vector<CASO> casos = {{6, SOLUCAO126::RESOLVER126},
                                   {7, SOLUCAO127::RESOLVER127},
                                   {8, SOLUCAO128::RESOLVER128},
                                   {9, SOLUCAO129::RESOLVER129},
                                   {10, SOLUCAO130::RESOLVER130}};
  for (const CASO& caso : casos) {
    SCOPED_TRACE("codigo " + std::to_string(caso.codigo));
    carregar();
    const std::vector<std::string> linhas = executar(caso.rotina);
    EXPECT_EQ(teste::bloco_correlacoes(linhas), correlacoes());

    const std::vector<std::string> esperado = linhas_clones(caso.codigo);
    ASSERT_GE(linhas.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      const std::string& l = linhas[linhas.size() - 4 + k];
      EXPECT_EQ(caso.codigo == 6 ? l.substr(0, esperado[k].size()) : l, esperado[k]) << "posto " << k + 1;
    }
    // Selecting every clone gains nothing.
    const std::string ultima = linhas.back();
    EXPECT_EQ(ultima.substr(16 + (caso.codigo == 9 ? 8 : 0) + 5 * 11, 10), "    0.0000");
  }
}
