// The fast path against the plain transcription on many small systems with tight element
// capacities, asymmetric patterns and near-zero or huge diagonals: the same stop (status and text),
// the same warning lines, and when the run goes on, the same state of Y.
#include <cmath>
#include <limits>
#include <tuple>

#include "sparse/auxiliar.h"

namespace {

using namespace teste_esparso;

struct Saida {
  int status = 0;
  std::string texto;
  std::vector<std::string> avisos;
  std::vector<int> seq, noel, livre;
  std::vector<std::vector<std::tuple<int, int, double>>> linhas;
  std::vector<double> diag;
};

// Assembles the pattern (with one element left without its mirror when `assimetrico`), then runs
// FATORA on the chosen path.
Saida rodar(const Densa& M, std::int64_t maxel, bool assimetrico, bool simples, bool simula) {
  ArquivoErro erro;
  alocar(M.n, maxel);
  INICIALIZAR_MATRIZESPARSA();
  NEQUACOES = M.n;
  for (int i = 1; i <= M.n; ++i) {
    ASEQP(i) = i;
    ADIAGONAL(i) = M(i, i);
  }
  std::int32_t k = 0;
  bool pulou = !assimetrico;
  for (int i = 1; i <= M.n; ++i)
    for (int j = 1; j <= M.n; ++j) {
      if (i == j || M(i, j) == 0.0) continue;
      if (!pulou && i > j) {
        pulou = true;
        continue;
      }
      AELEMENTOINCLUIRDUPLO(M(i, j), i, j, k);
    }
  SOLUCAO::MATRIZCOPIAR();
  FATORACAO::interno::TRANSCRICAO_SIMPLES = simples;
  Saida s;
  std::tie(s.status, s.texto) = parada([&] { simula ? SIMULA() : FATORA(); });
  FATORACAO::interno::TRANSCRICAO_SIMPLES = false;
  s.avisos = erro.linhas();
  if (s.status == -1) {
    s.seq = seqp(M.n);
    for (int i = 1; i <= M.n; ++i) {
      s.noel.push_back(YNOEL(i));
      s.diag.push_back(YDIAGONAL(i));
      std::vector<std::tuple<int, int, double>> l;
      for (std::int32_t e = YPCOL(i); e != 0; e = YPROX(e)) l.emplace_back(e, YFILA(e), YFORA(e));
      s.linhas.push_back(l);
    }
    s.livre = cadeia_livre_y(MAXELEMENTOS);
  }
  return s;
}

TEST(Diferencial, MesmasParadasAvisosEEstados) {
  std::mt19937 g(99);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  int paradas_dimensao = 0, paradas_padrao = 0, completas = 0;
  for (int caso = 0; caso < 400; ++caso) {
    const int n = 2 + static_cast<int>(g() % 11);
    const double densidade = 0.1 + 0.6 * (g() % 100) / 100.0;
    Densa M(n);
    int usados = 0;
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j)
        if ((g() % 1000) / 1000.0 < densidade) {
          M(i, j) = M(j, i) = u(g);
          usados += 2;
        }
    for (int i = 1; i <= n; ++i) {
      // Some diagonals tiny, zero or huge, several equal, to exercise the ties and the warnings.
      switch (g() % 6) {
        case 0: M(i, i) = 0.0; break;
        case 1: M(i, i) = 1e-16; break;
        case 2: M(i, i) = 2e15; break;
        case 3: M(i, i) = 5.0; break;
        default: M(i, i) = 3.0 + u(g); break;
      }
    }
    const bool assimetrico = g() % 8 == 0 && usados > 0;
    const bool simula = g() % 5 == 0;
    const std::int64_t maxel = std::max<std::int64_t>(1, usados + static_cast<std::int64_t>(g() % 7) - 1);
    if (maxel < usados) continue;
    const Saida simples = rodar(M, maxel, assimetrico, true, simula);
    const Saida rapido = rodar(M, maxel, assimetrico, false, simula);
    const std::string nome = "caso " + std::to_string(caso);
    ASSERT_EQ(rapido.status, simples.status) << nome;
    ASSERT_EQ(rapido.texto, simples.texto) << nome;
    ASSERT_EQ(rapido.avisos, simples.avisos) << nome;
    if (simples.status != -1) {
      (simples.status == 1 ? paradas_dimensao : paradas_padrao) += 1;
      continue;
    }
    ++completas;
    ASSERT_EQ(rapido.seq, simples.seq) << nome;
    ASSERT_EQ(rapido.noel, simples.noel) << nome;
    ASSERT_EQ(rapido.livre, simples.livre) << nome;
    for (int i = 0; i < n; ++i) {
      const bool ambos_nan = std::isnan(rapido.diag[i]) && std::isnan(simples.diag[i]);
      if (!ambos_nan) {
        EXPECT_LE(erro_relativo(rapido.diag[i], simples.diag[i]), 1e-12) << nome;
      }
      ASSERT_EQ(rapido.linhas[i].size(), simples.linhas[i].size()) << nome;
      for (std::size_t t = 0; t < rapido.linhas[i].size(); ++t) {
        EXPECT_EQ(std::get<0>(rapido.linhas[i][t]), std::get<0>(simples.linhas[i][t])) << nome;
        EXPECT_EQ(std::get<1>(rapido.linhas[i][t]), std::get<1>(simples.linhas[i][t])) << nome;
        const double a = std::get<2>(rapido.linhas[i][t]), b = std::get<2>(simples.linhas[i][t]);
        if (!(std::isnan(a) && std::isnan(b))) {
          EXPECT_LE(erro_relativo(a, b), 1e-12) << nome;
        }
      }
    }
  }
  // Both kinds of outcome were exercised.
  EXPECT_GT(paradas_dimensao, 5);
  EXPECT_GT(paradas_padrao, 5);
  EXPECT_GT(completas, 100);
}

// Larger sparse systems, whose trailing dense block may hold coefficients outside the pattern,
// with a NaN or an infinity among the coefficients: the values not finite must spread exactly as on
// the linked rows, and so must the solves.
TEST(Diferencial, ValoresNaoFinitosComoNaTranscricao) {
  std::mt19937 g(7);
  int incompletos = 0;
  for (int caso = 0; caso < 40; ++caso) {
    const int n = 20 + static_cast<int>(g() % 41);
    Densa M = aleatoria_spd(n, 0.04 + 0.01 * (caso % 5), 500 + caso);
    montar(M);
    FATORA();
    if (!FATORACAO::interno::FATOR.denso_completo) ++incompletos;
    const int i = 1 + static_cast<int>(g() % n);
    if (caso % 2 == 0) {
      M(i, i) = std::numeric_limits<double>::quiet_NaN();
    } else {
      for (int j = 1; j <= n; ++j)
        if (j != i && M(i, j) != 0.0) {
          M(i, j) = M(j, i) = std::numeric_limits<double>::infinity();
          break;
        }
    }
    const Saida simples = rodar(M, -1, false, true, false);
    std::vector<double> x_simples;
    for (int k = 1; k <= n; ++k) YSOLUCAO(k) = k == 1 ? std::numeric_limits<double>::infinity() : 1.0;
    FATORACAO::interno::RESOLV_SIMPLES();
    for (int k = 1; k <= n; ++k) x_simples.push_back(YSOLUCAO(k));
    const Saida rapido = rodar(M, -1, false, false, false);
    for (int k = 1; k <= n; ++k) YSOLUCAO(k) = k == 1 ? std::numeric_limits<double>::infinity() : 1.0;
    RESOLV();
    const std::string nome = "caso " + std::to_string(caso);
    ASSERT_EQ(rapido.avisos, simples.avisos) << nome;
    ASSERT_EQ(rapido.seq, simples.seq) << nome;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(std::isnan(rapido.diag[k]), std::isnan(simples.diag[k])) << nome;
      EXPECT_EQ(std::isnan(YSOLUCAO(k + 1)), std::isnan(x_simples[k])) << nome;
      for (std::size_t t = 0; t < rapido.linhas[k].size(); ++t)
        EXPECT_EQ(std::isnan(std::get<2>(rapido.linhas[k][t])), std::isnan(std::get<2>(simples.linhas[k][t]))) << nome;
    }
  }
  EXPECT_GT(incompletos, 0);
}

}  // namespace
