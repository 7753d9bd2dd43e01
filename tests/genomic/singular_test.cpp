// Singular relationship matrices stop the run before any iteration: the message names the clones
// whose genotype rows (or AA rows) are identical, group by group, or gives the rank of the matrix.
// The ranks expected here come from an exact fraction-free elimination of the integer coding
// matrix (sparse/auxiliar.h), not from the factorization under test.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "genomic/apoio.h"
#include "genomic/solucao_126.h"
#include "platform/parada.h"
#include "sparse/auxiliar.h"
#include "sparse/fatoracao.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace {

constexpr float NA = -1.0f;
using Genotipos = std::vector<std::vector<float>>;
using teste_esparso::posto_exato;
using teste_genomica::status_parada;

// Tables of a run with the given genotypes (row = clone), clones named C1, C2, ...
void preparar(const Genotipos& g, double h2a = 0.3, double h2g = 0.3, double c2fator5 = 0.0) {
  const int n = static_cast<int>(g.size());
  const int m = static_cast<int>(g[0].size());
  CONSTANTES::MAXFAMILIAS = n;
  FAMILIAS::NFAMILIAS = n;
  FAMILIAS::FAMILIACODIGO.alocar(n);
  for (int i = 1; i <= n; ++i) FAMILIAS::FAMILIACODIGO(i) = "C" + std::to_string(i) + "             ";
  PARAMETROS::NMARCADORES = m;
  PARAMETROS::ARQMARCADORNOME = "gen.txt";
  PARAMETROS::ARQMATRIZAANOME = "aa.txt";
  PARAMETROS::H2A = h2a;
  PARAMETROS::H2G = h2g;
  PARAMETROS::C2FATOR5 = c2fator5;
  CONSTANTES::MAXEQUACOES = n + 2;
  CONSTANTES::MAXELEMENTOS = CONSTANTES::MAXEQUACOES * CONSTANTES::MAXEQUACOES;
  FATORACAO::FATORACAOALOCAR();
  FATORACAO::INICIALIZAR_MATRIZESPARSA();
  GENOTIPOS::MARCADOR.alocar(n, m);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j) {
      GENOTIPOS::MARCADOR(i, j) = g[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    }
  INVERSASRARIRADUS::A1.alocar(n, n);
  INVERSASRARIRADUS::D1.alocar(n, n);
  INVERSASRARIRADUS::AA1.alocar(n, n);
  ESTATISTICASMARCADOR::FREQUENCIA.alocar(m);
  ESTATISTICASMARCADOR::HETEROZIGOSE.alocar(m);
  ESTATISTICASMARCADOR::CENTRALIZACAO.alocar(n, m);
}

// Twice the coding of the rules (additive x - 1, 0 when missing; dominance +0.5 for 1, -0.5 for
// another value, 0 when missing), so that every entry is an integer: its rank is that of G or D.
int posto_codificacao(const Genotipos& g, bool dominancia) {
  std::vector<std::vector<std::int64_t>> w;
  for (const auto& linha : g) {
    std::vector<std::int64_t> l;
    for (float x : linha) {
      if (dominancia) {
        l.push_back(x == 1.0f ? 1 : (x >= 0.0f ? -1 : 0));
      } else {
        l.push_back(x < 0.0f ? 0 : 2 * (static_cast<std::int64_t>(x) - 1));
      }
    }
    w.push_back(l);
  }
  return posto_exato(w);
}

const std::string ADITIVA = "Arquivo de gen\xF3tipos gen.txt: a matriz gen\xF4mica aditiva \xE9 singular";
const std::string DOMINANCIA = "Arquivo de gen\xF3tipos gen.txt: a matriz gen\xF4mica de domin\xE2ncia \xE9 singular";
const std::string IDENTICOS = ", clones de gen\xF3tipos id\xEAnticos: ";
const std::string MAIS_CLONES = " clones (mais clones que marcadores independentes)\n";

}  // namespace

// The additive step of codes 6 to 10: each cause of a singular G, and matrices that are regular.
TEST(MatrizSingular, AditivaNomeiaClonesIdenticosOuDaOPosto) {
  struct Caso {
    const char* nome;
    Genotipos genotipos;
    std::string depois_de_singular;  // "" when the step completes; "<posto>" is the exact rank
  };
  const std::vector<Caso> casos = {
      {"dois grupos de clones identicos",
       {{0, 1, 2, 2, 0, 1, 1, 2}, {2, 1, 0, 1, NA, 2, 0, 0}, {1, 2, 2, 0, 0, 0, 1, NA},
        {1, 2, 2, 0, 0, 0, 1, NA}, {2, 1, 0, 1, NA, 2, 0, 0}, {1, 2, 2, 0, 0, 0, 1, NA}},
       IDENTICOS + "C2 e C5; C3, C4 e C6\n"},
      {"mais clones que marcadores",
       {{0, 1, 2, 2}, {2, 1, 0, 1}, {1, 2, 2, 0}, {0, 0, 1, 2}, {2, 2, 0, 1}, {1, 0, 0, 2}},
       ", posto <posto> para 6" + MAIS_CLONES},
      // Clone 3 is the sum of the codings of clones 1 and 2 (2 -> +1, 1 -> 0, 0 -> -1).
      {"um clone soma de outros dois",
       {{2, 1, 1, 0, 1, 2}, {1, 2, 1, 1, 0, 0}, {2, 2, 1, 0, 0, 1}, {0, 1, 2, 2, 1, 0}},
       ", posto <posto> para 4" + MAIS_CLONES},
      // A missing genotype codes as a heterozygote: the rows differ, their codings do not.
      {"ausente e heterozigoto codificados iguais",
       {{2, 1, 0, 2, 1}, {2, NA, 0, 2, 1}, {0, 2, 1, 1, 2}},
       ", posto <posto> para 3" + MAIS_CLONES},
      {"identicos e dependentes",
       {{0, 1, 2, 2}, {2, 1, 0, 1}, {0, 1, 2, 2}, {0, 0, 1, 2}, {2, 2, 0, 1}, {1, 0, 0, 2}},
       IDENTICOS + "C1 e C3, posto <posto> para 6" + MAIS_CLONES},
      // Two clones that differ at a single marker out of forty are not singular.
      {"quase identicos", {}, ""},
      {"regular", {{0, 1, 2}, {2, 1, 1}, {1, 2, 0}}, ""},
  };
  for (Caso c : casos) {
    if (c.genotipos.empty()) {
      std::vector<float> a, b, d;
      for (int j = 0; j < 40; ++j) {
        a.push_back(static_cast<float>(j % 3));
        b.push_back(static_cast<float>(j % 3));
        d.push_back(static_cast<float>((j * 7 + 1) % 3));
      }
      b[17] = 2.0f - b[17] + (b[17] == 1.0f ? 1.0f : 0.0f);
      c.genotipos = {a, b, d};
    }
    const int posto = posto_codificacao(c.genotipos, false);
    std::string esperado = c.depois_de_singular;
    const auto p = esperado.find("<posto>");
    if (p != std::string::npos) esperado.replace(p, 7, std::to_string(posto));
    for (int modelo : {6, 7, 10}) {
      preparar(c.genotipos);
      std::string mensagem;
      const int status =
          status_parada([modelo] { SOLUCAO_126::DETERMINAR_MATRIZ_A1_RARIRADU(modelo, "dados.txt"); }, mensagem);
      if (esperado.empty()) {
        EXPECT_EQ(status, -1) << c.nome << " " << mensagem;
        EXPECT_EQ(posto, static_cast<int>(c.genotipos.size())) << c.nome;
      } else {
        EXPECT_EQ(status, 1) << c.nome;
        EXPECT_EQ(mensagem, ADITIVA + esperado) << c.nome;
        EXPECT_LT(posto, static_cast<int>(c.genotipos.size())) << c.nome;
      }
    }
    // The modules of codes 8 and 9 stop in the same way.
    preparar(c.genotipos);
    std::string m8, m9;
    const int s8 = status_parada([] { SOLUCAO_128::DETERMINAR_MATRIZ_A1_RARIRADU(8, "dados.txt"); }, m8);
    preparar(c.genotipos);
    const int s9 = status_parada([] { SOLUCAO_129::DETERMINAR_MATRIZ_A1_RARIRADU("dados.txt"); }, m9);
    EXPECT_EQ(s8, esperado.empty() ? -1 : 1) << c.nome;
    EXPECT_EQ(s9, esperado.empty() ? -1 : 1) << c.nome;
    if (!esperado.empty()) {
      EXPECT_EQ(m8, ADITIVA + esperado) << c.nome;
      EXPECT_EQ(m9, ADITIVA + esperado) << c.nome;
    }
  }
}

// Code 15 needs only the allele frequencies: duplicated clones (what it is meant to find) and
// more clones than markers do not stop it.
TEST(MatrizSingular, Codigo15ContinuaComClonesDuplicados) {
  for (const Genotipos& g : {Genotipos{{0, 1, 2}, {0, 1, 2}, {2, 1, 0}}, Genotipos{{0, 1}, {2, 1}, {1, 0}, {2, 2}}}) {
    preparar(g);
    std::string mensagem;
    EXPECT_EQ(status_parada([] { SOLUCAO_126::DETERMINAR_MATRIZ_A1_RARIRADU(15, "dados.txt"); }, mensagem), -1)
        << mensagem;
  }
  EXPECT_EQ(ESTATISTICASMARCADOR::FREQUENCIA(1), 2.0 / 4.0 + (0.5 * 1.0) / 4.0);
}

// Dominance: fully inbred clones (no heterozygote) make D singular, and the dominance step, which
// runs only when dominance is fitted, stops.
TEST(MatrizSingular, DominanciaDeClonesEndogamicos) {
  const Genotipos endogamicos = {{0, 2, 2, 0, 2}, {2, 0, 2, 2, 0}, {0, 0, 2, 0, 2}, {2, 2, 0, 0, 0}};
  const int posto = posto_codificacao(endogamicos, true);
  EXPECT_EQ(posto, 1);
  const std::string esperado = DOMINANCIA + ", posto 1 para 4 clones (nenhum gen\xF3tipo heterozigoto)\n";
  std::string mensagem;
  preparar(endogamicos, 0.3, 0.5);
  EXPECT_EQ(status_parada([] { SOLUCAO_126::DETERMINAR_MATRIZ_D1_RARIRADU("dados.txt"); }, mensagem), 1);
  EXPECT_EQ(mensagem, esperado);
  preparar(endogamicos, 0.3, 0.5);
  EXPECT_EQ(status_parada([] { SOLUCAO_128::DETERMINAR_MATRIZ_D1_RARIRADU("dados.txt"); }, mensagem), 1);
  EXPECT_EQ(mensagem, esperado);

  // With heterozygotes, more clones than independent dominance codings.
  const Genotipos poucos = {{1, 0}, {0, 1}, {1, 1}, {2, 1}};
  preparar(poucos, 0.3, 0.5);
  EXPECT_EQ(status_parada([] { SOLUCAO_126::DETERMINAR_MATRIZ_D1_RARIRADU("dados.txt"); }, mensagem), 1);
  EXPECT_EQ(mensagem,
            DOMINANCIA + ", posto " + std::to_string(posto_codificacao(poucos, true)) + " para 4" + MAIS_CLONES);
}

// The third genetic effect: code 8 (square of G) and code 9 (matrix of the AA file), checked only
// when the effect is in the model.
TEST(MatrizSingular, TerceiroEfeito) {
  std::string mensagem;
  // Code 8: clones 1 and 3 identical; G o G is singular before G is factored.
  const Genotipos g = {{0, 1, 2, 2}, {2, 1, 0, 1}, {0, 1, 2, 2}, {1, 0, 1, 2}};
  preparar(g, 0.3, 0.3, 0.2);
  EXPECT_EQ(status_parada([] { SOLUCAO_128::DETERMINAR_MATRIZ_A1_RARIRADU(8, "dados.txt"); }, mensagem), 1);
  EXPECT_EQ(mensagem, "Arquivo de gen\xF3tipos gen.txt: a matriz do terceiro efeito gen\xE9tico (quadrado elemento a "
                      "elemento da matriz gen\xF4mica aditiva) \xE9 singular" + IDENTICOS + "C1 e C3\n");

  // Code 9, with the matrix of the file: identical rows, then a rank deficiency without them
  // (row 3 = row 1 + row 2 of a positive semi-definite matrix of rank 2).
  struct Caso {
    std::vector<std::vector<double>> aa;
    double c2fator5;
    std::string esperado;  // "" when the inversion goes on
  };
  const std::vector<Caso> casos = {
      {{{2, 1, 2}, {1, 3, 1}, {2, 1, 2}}, 0.2, ", clones de linhas id\xEAnticas: C1 e C3\n"},
      {{{2, 1, 3}, {1, 2, 3}, {3, 3, 6}}, 0.2, ", posto 2 para 3 clones\n"},
      {{{2, 1, 3}, {1, 2, 3}, {3, 3, 6}}, 0.0, ""},
      {{{2, 1, 0}, {1, 2, 1}, {0, 1, 2}}, 0.2, ""},
  };
  for (const Caso& c : casos) {
    preparar({{0, 1}, {1, 2}, {2, 0}}, 0.3, 0.3, c.c2fator5);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        INVERSASRARIRADUS::AA1(i, j) = c.aa[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
      }
    const int status = status_parada([] { SOLUCAO_129::MONTAR_INVERSA_MATRIZ_AA(); }, mensagem);
    if (c.esperado.empty()) {
      EXPECT_EQ(status, -1) << mensagem;
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(mensagem, "A matriz AA do arquivo aa.txt \xE9 singular" + c.esperado);
    }
  }
  // The regular matrix was inverted: its inverse is (1/4) [[3, -2, 1], [-2, 4, -2], [1, -2, 3]].
  EXPECT_NEAR(INVERSASRARIRADUS::AA1(1, 1), 0.75, 1e-14);
  EXPECT_NEAR(INVERSASRARIRADUS::AA1(2, 3), -0.5, 1e-14);
}
