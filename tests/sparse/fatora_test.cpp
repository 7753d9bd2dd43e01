// Minimum-degree ordering, fill-in, LDL' factorization, pivot warnings and stops; the fast path
// against the plain linked-list transcription and against a dense Cholesky written here.
#include <cmath>
#include <limits>
#include <tuple>

#include "platform/formato.h"
#include "sparse/auxiliar.h"

namespace {

using namespace teste_esparso;
using FATORACAO::interno::TRANSCRICAO_SIMPLES;

const double NAN_ = std::numeric_limits<double>::quiet_NaN();
const double GRANDE = 999999986991104.0;

// Runs the test body once on the fast path and once on the plain transcription.
class AmbosOsCaminhos : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { TRANSCRICAO_SIMPLES = GetParam(); }
  void TearDown() override { TRANSCRICAO_SIMPLES = false; }
};
INSTANTIATE_TEST_SUITE_P(Caminhos, AmbosOsCaminhos, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simples" : "Rapido"; });

Densa de_linhas(const std::vector<std::vector<double>>& linhas) {
  Densa M(static_cast<int>(linhas.size()));
  for (int i = 1; i <= M.n; ++i)
    for (int j = 1; j <= M.n; ++j) M(i, j) = linhas[i - 1][j - 1];
  return M;
}

Densa diagonal(const std::vector<double>& d) {
  Densa M(static_cast<int>(d.size()));
  for (int i = 1; i <= M.n; ++i) M(i, i) = d[i - 1];
  return M;
}

TEST_P(AmbosOsCaminhos, ExemploDoisPorDois) {
  ArquivoErro erro;
  montar(de_linhas({{3, 2}, {2, 4}}));
  const std::int32_t elemento_linha1 = YPCOL(1);
  FATORA();
  EXPECT_EQ(seqp(2), (std::vector<int>{2, 1}));
  EXPECT_EQ(YDIAGONAL(1), 0.5);
  EXPECT_EQ(YDIAGONAL(2), 0.25);
  EXPECT_EQ(colunas_y(2), (std::vector<int>{1}));
  EXPECT_EQ(YFORA(YPCOL(2)), -0.5);
  EXPECT_EQ(YPCOL(1), 0);
  EXPECT_EQ(YNOEL(1), 0);
  EXPECT_EQ(YNOEL(2), 1);
  EXPECT_EQ(YLIVRE, elemento_linha1);
  EXPECT_TRUE(erro.linhas().empty());
}

// Orders of systems without off-diagonal elements and of small patterns with ties.
TEST_P(AmbosOsCaminhos, OrdensComEmpates) {
  struct Caso {
    const char* nome;
    Densa M;
    std::vector<int> ordem;
  };
  Densa estrela(6), ciclo(4);
  for (int i = 1; i <= 6; ++i) estrela(i, i) = 10.0;
  for (int i = 2; i <= 6; ++i) estrela(1, i) = estrela(i, 1) = 1.0;
  for (int i = 1; i <= 4; ++i) ciclo(i, i) = 10.0;
  for (auto [i, j] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 4}, std::pair{4, 1}}) ciclo(i, j) = ciclo(j, i) = 1.0;
  const std::vector<Caso> casos = {
      {"decrescente", diagonal({1, 3, 2}), {2, 3, 1}},
      {"troca_move_primeira", diagonal({2, 2, 5}), {3, 2, 1}},
      {"iguais", diagonal({4, 4, 4, 4}), {1, 2, 3, 4}},
      {"estrela", estrela, {2, 3, 4, 5, 1, 6}},
      {"ciclo", ciclo, {1, 2, 3, 4}},
  };
  for (const auto& c : casos) {
    ArquivoErro erro;
    montar(c.M);
    FATORA();
    EXPECT_EQ(seqp(c.M.n), c.ordem) << c.nome;
  }
}

// The cycle 1-2-3-4-1: the fill pair (2,4) takes the elements just given back, and the free
// chain ends with the elements given back last at its head.
TEST_P(AmbosOsCaminhos, CicloPreencheComElementosDevolvidos) {
  ArquivoErro erro;
  Densa M(4);
  for (int i = 1; i <= 4; ++i) M(i, i) = 10.0;
  for (auto [i, j] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 4}, std::pair{4, 1}}) M(i, j) = M(j, i) = 1.0;
  montar(M);
  // Assembly order: row 1 takes elements 1, 2; row 2: 3, 4; row 3: 5, 6; row 4: 7, 8.
  FATORA();
  auto elementos = [](int i) {
    std::vector<std::pair<int, int>> r;
    for (std::int32_t e = YPCOL(i); e != 0; e = YPROX(e)) r.emplace_back(e, YFILA(e));
    return r;
  };
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(elementos(1), (V{{1, 2}, {2, 4}}));
  EXPECT_EQ(elementos(2), (V{{4, 3}, {3, 4}}));
  EXPECT_EQ(elementos(3), (V{{6, 4}}));
  EXPECT_EQ(elementos(4), V{});
  EXPECT_EQ(YNOEL(2), 2);
  EXPECT_EQ(cadeia_livre_y(5), (std::vector<int>{8, 7, 5, 9, 10}));
}

// Warnings of a zero pivot and of the huge pivot its substitute produces, byte for byte.
TEST_P(AmbosOsCaminhos, PivoNuloEPivoGrande) {
  ArquivoErro erro;
  montar(de_linhas({{0, 1}, {1, 0}}));
  FATORA();
  EXPECT_EQ(seqp(2), (std::vector<int>{1, 2}));
  EXPECT_EQ(YDIAGONAL(1), GRANDE);
  EXPECT_EQ(YDIAGONAL(2), 1.0 / -GRANDE);
  const std::vector<std::string> esperado = {
      "-**** NA SIMULACAO DA FATORACAO A DIAGONAL DA MATRIZ REFERENTE Ao No     1 EH IGUAL OU QUASE IGUAL A ZERO :   0.0000000E+00",
      "",
      "",
      "-**** NA FATORACAO A DIAGONAL DA MATRIZ REFERENTE ao No     1 EH IGUAL OU QUASE IGUAL A ZERO   0.0000000E+00",
      "",
      "",
      "-**** NA FATORACAO A DIAGONAL DA MATRIZ REFERENTE ao No     2 RESULTOU MAIOR QUE   0.1000000E+16 :  -0.1000000E+16",
      "",
      "",
  };
  EXPECT_EQ(erro.linhas(), esperado);
}

TEST_P(AmbosOsCaminhos, PivosSemElementosENaN) {
  {
    // One equation with a tiny pivot: the substitute, no warning.
    ArquivoErro erro;
    montar(diagonal({1.0e-20}));
    FATORA();
    EXPECT_EQ(YDIAGONAL(1), GRANDE);
    EXPECT_TRUE(erro.linhas().empty());
  }
  {
    // N = 0 changes nothing.
    ArquivoErro erro;
    montar(diagonal({2.0}));
    NEQUACOES = 0;
    FATORA();
    EXPECT_EQ(YDIAGONAL(1), 2.0);
    EXPECT_TRUE(erro.linhas().empty());
  }
  {
    ArquivoErro erro;
    montar(diagonal({5.0, NAN_, 1.0}));
    FATORA();
    EXPECT_EQ(seqp(3), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(std::isnan(YDIAGONAL(2)));
    EXPECT_EQ(YDIAGONAL(1), 0.2);
    const auto linhas = erro.linhas();
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0], "-**** NA FATORACAO A DIAGONAL DA MATRIZ REFERENTE ao No     3 RESULTOU MAIOR QUE   0.1000000E+16 : " +
                             plataforma::formatar("(e15.7)", NAN_));
  }
  {
    // A zero pivot with an empty row at a step before N: W1 from the ordering, no W3.
    ArquivoErro erro;
    montar(diagonal({0.0, 0.0}));
    FATORA();
    const std::vector<std::string> esperado = {
        "-**** NA SIMULACAO DA FATORACAO A DIAGONAL DA MATRIZ REFERENTE Ao No     1 EH IGUAL OU QUASE IGUAL A ZERO :   0.0000000E+00",
        "", ""};
    EXPECT_EQ(erro.linhas(), esperado);
    EXPECT_EQ(YDIAGONAL(1), GRANDE);
    EXPECT_EQ(YDIAGONAL(2), GRANDE);
  }
}

TEST_P(AmbosOsCaminhos, SimulaTemRegraPropriaDeAviso) {
  const std::string w1 =
      "-**** NA SIMULACAO DA FATORACAO A DIAGONAL DA MATRIZ REFERENTE Ao No     1 EH IGUAL OU QUASE IGUAL A ZERO :";
  Densa M = de_linhas({{1.0e-13, 1.0e-20}, {1.0e-20, 1.0e-14}});
  {
    ArquivoErro erro;
    montar(M);
    SIMULA();
    const auto linhas = erro.linhas();
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0], w1 + "   0.1000000E-12");
    EXPECT_EQ(YDIAGONAL(1), 1.0e-13);
  }
  {
    ArquivoErro erro;
    montar(M);
    FATORA();
    EXPECT_TRUE(erro.linhas().empty());
  }
  {
    ArquivoErro erro;
    montar(diagonal({0.0, 0.0}));
    SIMULA();
    EXPECT_TRUE(erro.linhas().empty());
  }
  {
    // SIMULA with N < 2 does nothing.
    ArquivoErro erro;
    montar(diagonal({0.0}));
    SIMULA();
    EXPECT_EQ(YSEQP(1), 1);
    EXPECT_TRUE(erro.linhas().empty());
  }
}

TEST_P(AmbosOsCaminhos, PadraoAssimetricoParaNaVerificacaoSeis) {
  ArquivoErro erro;
  alocar(3);
  INICIALIZAR_MATRIZESPARSA();
  NEQUACOES = 3;
  for (int i = 1; i <= 3; ++i) {
    ASEQP(i) = i;
    ADIAGONAL(i) = 1.0;
  }
  std::int32_t k = 0;
  SOLUCAO::ELEMENTOINCLUIR(1.0f, 1, 2, k);
  SOLUCAO::ELEMENTOINCLUIR(1.0f, 2, 3, k);
  SOLUCAO::ELEMENTOINCLUIR(1.0f, 3, 2, k);
  SOLUCAO::MATRIZCOPIAR();
  auto [status, texto] = parada([] { FATORA(); });
  EXPECT_EQ(status, 6);
  EXPECT_EQ(texto, "6\n");
}

// K(3,3): eliminating equation 1 joins 4, 5 and 6 pairwise, six fill-ins for three returns.
TEST_P(AmbosOsCaminhos, PreenchimentoSemElementosParaAExecucao) {
  ArquivoErro erro;
  Densa M(6);
  for (int i = 1; i <= 6; ++i) M(i, i) = i == 1 ? 20.0 : 10.0;
  for (int i = 1; i <= 3; ++i)
    for (int j = 4; j <= 6; ++j) M(i, j) = M(j, i) = 1.0;
  montar(M, 18);
  EXPECT_EQ(YLIVRE, 0);
  auto [status, texto] = parada([] { FATORA(); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(texto, "FATORA - DIMENSAO DA YN INSUFICIENTE (elementos necess\xE1rios: mais de 18; capacidade: 18)\n");
  // With room for the fill-in it factors.
  montar(M, 24);
  FATORA();
  EXPECT_EQ(YSEQP(1), 1);
}

// A pattern without fill-in factors with an empty free chain on entry.
TEST_P(AmbosOsCaminhos, SemPreenchimentoDispensaCadeiaLivre) {
  ArquivoErro erro;
  Densa M = de_linhas({{4, 1, 0}, {1, 4, 1}, {0, 1, 4}});
  montar(M, 4);
  EXPECT_EQ(YLIVRE, 0);
  FATORA();
  for (int i = 1; i <= 3; ++i) YSOLUCAO(i) = 1.0;
  RESOLV();
  // M x = 1: x1 = x3 = 3/14, x2 = 2/14.
  EXPECT_NEAR(YSOLUCAO(1), 3.0 / 14.0, 1e-15);
  EXPECT_NEAR(YSOLUCAO(2), 2.0 / 14.0, 1e-15);
  EXPECT_NEAR(YSOLUCAO(3), 3.0 / 14.0, 1e-15);
}

// Y's state as the dumps and the solves see it.
struct Estado {
  std::vector<int> seq, noel, livre;
  std::vector<double> diag;
  std::vector<std::vector<std::tuple<int, int, double>>> linhas;
};

Estado capturar(int n) {
  Estado s;
  s.seq = seqp(n);
  for (int i = 1; i <= n; ++i) {
    s.noel.push_back(YNOEL(i));
    s.diag.push_back(YDIAGONAL(i));
    std::vector<std::tuple<int, int, double>> l;
    for (std::int32_t e = YPCOL(i); e != 0; e = YPROX(e)) l.emplace_back(e, YFILA(e), YFORA(e));
    s.linhas.push_back(l);
  }
  s.livre = cadeia_livre_y(MAXELEMENTOS);
  return s;
}

void comparar(const Estado& a, const Estado& b, double tolerancia, const std::string& nome) {
  ASSERT_EQ(a.seq, b.seq) << nome;
  ASSERT_EQ(a.noel, b.noel) << nome;
  ASSERT_EQ(a.livre, b.livre) << nome;
  for (std::size_t i = 0; i < a.diag.size(); ++i) EXPECT_LE(erro_relativo(a.diag[i], b.diag[i]), tolerancia) << nome << " diag " << i;
  for (std::size_t i = 0; i < a.linhas.size(); ++i) {
    ASSERT_EQ(a.linhas[i].size(), b.linhas[i].size()) << nome;
    for (std::size_t t = 0; t < a.linhas[i].size(); ++t) {
      ASSERT_EQ(std::get<0>(a.linhas[i][t]), std::get<0>(b.linhas[i][t])) << nome;
      ASSERT_EQ(std::get<1>(a.linhas[i][t]), std::get<1>(b.linhas[i][t])) << nome;
      EXPECT_LE(erro_relativo(std::get<2>(a.linhas[i][t]), std::get<2>(b.linhas[i][t])), tolerancia) << nome;
    }
  }
}

// Block-diagonal equations with a border coupled to every equation (the clone-model shape).
Densa blocos_com_borda(int blocos, int tamanho, int borda, unsigned semente) {
  std::mt19937 g(semente);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const int n = blocos * tamanho + borda;
  Densa M(n);
  for (int b = 0; b < blocos; ++b)
    for (int i = 1; i <= tamanho; ++i)
      for (int j = i + 1; j <= tamanho; ++j) {
        const int p = b * tamanho + i, q = b * tamanho + j;
        M(p, q) = M(q, p) = u(g);
      }
  for (int i = n - borda + 1; i <= n; ++i)
    for (int j = 1; j < i; ++j) M(i, j) = M(j, i) = u(g);
  for (int i = 1; i <= n; ++i) {
    double s = 1.0;
    for (int j = 1; j <= n; ++j)
      if (j != i) s += std::fabs(M(i, j));
    M(i, i) = s;
  }
  return M;
}

struct CasoAleatorio {
  std::string nome;
  Densa M;
};

std::vector<CasoAleatorio> casos_aleatorios() {
  std::vector<CasoAleatorio> c;
  unsigned semente = 11;
  for (int n : {1, 2, 7, 40, 150})
    for (double densidade : {0.03, 0.15, 1.0}) c.push_back({"n" + std::to_string(n) + "_d" + std::to_string(densidade), aleatoria_spd(n, densidade, semente++)});
  c.push_back({"produto_90", aleatoria_spd(90, 1.0, 5, true)});
  // Equal diagonals: every choice is decided by the ties.
  Densa iguais = aleatoria_spd(60, 0.1, 3);
  for (int i = 1; i <= 60; ++i) iguais(i, i) = 60.0;
  c.push_back({"diagonais_iguais", iguais});
  c.push_back({"blocos_com_borda", blocos_com_borda(12, 15, 20, 9)});
  return c;
}

// The fast path leaves the same elements, links, counts, order and free chain as the plain
// transcription, with the same values (each coefficient receives the same operations in the same
// order); both agree with a dense Cholesky.
TEST(FatoraAleatoria, RapidoIgualATranscricaoEACholesky) {
  for (const auto& caso : casos_aleatorios()) {
    ArquivoErro erro;
    const int n = caso.M.n;
    montar(caso.M);
    TRANSCRICAO_SIMPLES = true;
    FATORA();
    TRANSCRICAO_SIMPLES = false;
    const Estado simples = capturar(n);
    SOLUCAO::MATRIZCOPIAR();
    FATORA();
    const Estado rapido = capturar(n);
    comparar(simples, rapido, 0.0, caso.nome);
    if (caso.nome == "blocos_com_borda") {
      // Both the sparse rows and the dense block took part.
      EXPECT_GT(FATORACAO::interno::FATOR.k0, 1);
      EXPECT_LE(FATORACAO::interno::FATOR.k0, n);
    }

    Densa L(n);
    ASSERT_TRUE(cholesky(caso.M, L)) << caso.nome;
    double logdet_ref = 0.0;
    for (int i = 1; i <= n; ++i) logdet_ref += 2.0 * std::log(L(i, i));
    double det = 0.0, logdet = 0.0;
    DETERMINANTE(det, logdet);
    EXPECT_LE(erro_relativo(logdet, logdet_ref), 1e-12) << caso.nome;

    std::mt19937 g(42);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> b(n);
    for (auto& x : b) x = u(g);
    const auto x_ref = resolver_cholesky(L, b);
    for (int i = 1; i <= n; ++i) YSOLUCAO(i) = b[i - 1];
    RESOLV();
    std::vector<double> x(YSOLUCAO.dados(), YSOLUCAO.dados() + n);
    for (int i = 1; i <= n; ++i) EXPECT_LE(std::fabs(x[i - 1] - x_ref[i - 1]), 1e-12 * (1.0 + std::fabs(x_ref[i - 1]))) << caso.nome;
    // The plain solve on the linked rows gives the same numbers: same terms in the same order.
    for (int i = 1; i <= n; ++i) YSOLUCAO(i) = b[i - 1];
    FATORACAO::interno::RESOLV_SIMPLES();
    for (int i = 1; i <= n; ++i) EXPECT_EQ(YSOLUCAO(i), x[i - 1]) << caso.nome;

    // Diagonal of the inverse by unit vectors.
    for (int c = 1; c <= n; c += std::max(1, n / 17)) {
      std::vector<double> e(n, 0.0);
      e[c - 1] = 1.0;
      const auto col = resolver_cholesky(L, e);
      for (int i = 1; i <= n; ++i) YSOLUCAO(i) = e[i - 1];
      RESOLV();
      EXPECT_LE(erro_relativo(YSOLUCAO(c), col[c - 1]), 1e-12) << caso.nome << " coluna " << c;
    }
    EXPECT_TRUE(erro.linhas().empty()) << caso.nome;
  }
}

// SIMULA leaves the order and the rows that the ordering phase of FATORA leaves, diagonals intact.
TEST(FatoraAleatoria, SimulaDeixaAOrdenacaoDaFatoracao) {
  for (bool simples : {false, true}) {
    ArquivoErro erro;
    const Densa M = aleatoria_spd(50, 0.08, 77);
    montar(M);
    TRANSCRICAO_SIMPLES = simples;
    SIMULA();
    TRANSCRICAO_SIMPLES = false;
    const Estado simulado = capturar(50);
    for (int i = 1; i <= 50; ++i) EXPECT_EQ(YDIAGONAL(i), M(i, i));
    SOLUCAO::MATRIZCOPIAR();
    FATORA();
    const Estado fatorado = capturar(50);
    EXPECT_EQ(simulado.seq, fatorado.seq);
    EXPECT_EQ(simulado.noel, fatorado.noel);
    for (int i = 0; i < 50; ++i) {
      ASSERT_EQ(simulado.linhas[i].size(), fatorado.linhas[i].size());
      for (std::size_t t = 0; t < simulado.linhas[i].size(); ++t) {
        EXPECT_EQ(std::get<0>(simulado.linhas[i][t]), std::get<0>(fatorado.linhas[i][t]));
        EXPECT_EQ(std::get<1>(simulado.linhas[i][t]), std::get<1>(fatorado.linhas[i][t]));
      }
    }
  }
}

}  // namespace
