// Family file: values, ranking, accuracy, confidence limits and phenotypic means against closed
// forms of a balanced one-way clone model, edge values, file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <sstream>

#include "clones/solucao_g_126.h"
#include "platform/console.h"
#include "results/ambiente.h"
#include "tables/blocos.h"
#include "tables/dados.h"
#include "tables/fatores4.h"
#include "tables/parcelas.h"
#include "results/gravar_fam.h"

namespace {

using teste::f104;
using teste::i7;

const std::string CABECALHO = "  Ordem Genotipo         VG  Acuracia    LIIC      LSIC      Med Fenot ";
const double C196 = static_cast<double>(1.96f);
const double NAN_ = std::numeric_limits<double>::quiet_NaN();

// Dense inverse by Gauss-Jordan with partial pivoting (test-only reference).
std::vector<std::vector<double>> inversa_densa(std::vector<std::vector<double>> m) {
  const std::size_t n = m.size();
  std::vector<std::vector<double>> inv(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1.0;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    std::swap(m[p], m[c]);
    std::swap(inv[p], inv[c]);
    const double piv = m[c][c];
    for (std::size_t j = 0; j < n; ++j) {
      m[c][j] /= piv;
      inv[c][j] /= piv;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double fator = m[r][c];
      for (std::size_t j = 0; j < n; ++j) {
        m[r][j] -= fator * m[c][j];
        inv[r][j] -= fator * inv[c][j];
      }
    }
  }
  return inv;
}

std::string codigo15(int f) { return CONSTANTES::CODIGO15("C" + std::to_string(f)); }

std::string linha_ranking(int k, int f, double vg, double acc, double li, double ls, double media) {
  return i7(k) + " " + codigo15(f) + " " + f104(vg) + f104(acc) + f104(li) + f104(ls) + f104(media);
}

// Balanced one-way model: one block, F clones with n records each, G the identity (clone f
// homozygous 2 at marker f, heterozygous elsewhere), fixed proportions (Va = Vp h2,
// Ve = Vp (1 - h2)). With lambda = Ve / Va:
//   mu = overall mean, a_f = n (ybar_f - mu) / (n + lambda),
//   PEV_f = Ve [1/(n + lambda) + n / (F (n + lambda) lambda)], r2 = n/(n + lambda) (1 - 1/F).
TEST(GravarFam, ModeloBalanceadoContraFormasFechadas) {
  const int F = 5, n = 3;
  const std::vector<std::vector<double>> y = {
      {10.0, 11.0, 12.0}, {13.0, 14.0, 12.5}, {8.0, 9.5, 9.0}, {12.5, 14.0, 13.0}, {11.5, 10.0, 12.0}};
  teste::preparar({.NI = F * n, .NF = F, .NM = F});
  for (int f = 1; f <= F; ++f)
    for (int m = 1; m <= F; ++m) GENOTIPOS::MARCADOR(f, m) = (m == f) ? 2.0f : 1.0f;
  const double Vp = 10.0, h2 = 0.4;
  const double Va = Vp * h2, Ve = Vp * (1.0 - h2), lambda = Ve / Va;

  std::vector<double> media(F);
  double total = 0.0;
  for (int f = 0; f < F; ++f) {
    double zy = 0.0;
    for (double v : y[f]) zy += static_cast<double>(static_cast<float>(v));
    PRODUTOSCRUZADOS::ZY(f + 1) = zy;
    PRODUTOSCRUZADOS::ZZ(f + 1, f + 1) = static_cast<float>(n);
    media[f] = zy / n;
    total += zy;
  }
  const double mu = total / (F * n);

  // Reference: the mixed-model equations [mu, a] solved densely.
  std::vector<std::vector<double>> C(F + 1, std::vector<double>(F + 1, 0.0));
  std::vector<double> rhs(F + 1, 0.0);
  C[0][0] = F * n;
  rhs[0] = total;
  for (int f = 1; f <= F; ++f) {
    C[0][f] = C[f][0] = n;
    C[f][f] = n + lambda;
    rhs[f] = PRODUTOSCRUZADOS::ZY(f);
  }
  const auto Ci = inversa_densa(C);
  std::vector<double> sol(F + 1, 0.0);
  for (int i = 0; i <= F; ++i)
    for (int j = 0; j <= F; ++j) sol[i] += Ci[i][j] * rhs[j];

  const double pev_fechado = Ve * (1.0 / (n + lambda) + n / (F * (n + lambda) * lambda));
  const double r2_fechado = (n / (n + lambda)) * (1.0 - 1.0 / F);
  ASSERT_NEAR(sol[0], mu, 1e-12);
  for (int f = 1; f <= F; ++f) {
    const double a = n * (media[f - 1] - mu) / (n + lambda);
    ASSERT_NEAR(sol[f], a, 1e-12);
    ASSERT_NEAR(Ci[f][f] * Ve, pev_fechado, 1e-12);
    SOLUCOES::A(f) = a;
    RESULTADOSFAMILIA::FAMDIAGC22(f) = Ci[f][f];
  }
  COMPONENTESVARIANCIA::VARADITIVA = Va;
  COMPONENTESVARIANCIA::VARRESIDUAL = Ve;
  COMPONENTESVARIANCIA::MEDIAGERAL = mu;

  const auto pasta = teste::pasta_temporaria("fam_balanceado");
  double coefz = 1.0, coeffamilia = 1.0;
  GRAVAR_FAM(coefz, coeffamilia, (pasta / "dados.txt").string());
  const auto linhas = teste::ler_linhas(pasta / "dados_V000003.Fam");

  // Clones 2 and 4 have the same mean (tie: clone order), then 5, 1, 3.
  const std::vector<int> ordem = {2, 4, 5, 1, 3};
  std::vector<std::string> esperado;
  for (int f = 1; f <= F; ++f) esperado.push_back(codigo15(f) + " " + f104(mu + n * (media[f - 1] - mu) / (n + lambda)));
  esperado.push_back(" ");
  esperado.push_back(" ");
  esperado.push_back(CABECALHO);
  const double se = std::sqrt(pev_fechado);
  for (int k = 1; k <= F; ++k) {
    const int f = ordem[k - 1];
    const double vg = mu + n * (media[f - 1] - mu) / (n + lambda);
    esperado.push_back(
        linha_ranking(k, f, vg, std::sqrt(r2_fechado), vg - C196 * se, vg + C196 * se, media[f - 1]));
  }
  EXPECT_EQ(linhas, esperado);
  EXPECT_EQ(CABECALHO.size(), 71u);
  // The ranking stays in the family links: 2 -> 4 -> 5 -> 1 -> 3.
  EXPECT_EQ(FAMILIAS::FAMILIAPROXIMO(2), 4);
  EXPECT_EQ(FAMILIAS::FAMILIAPROXIMO(4), 5);
  EXPECT_EQ(FAMILIAS::FAMILIAPROXIMO(3), 0);
}

// The same model fitted by the clone solver of code 6 without REML estimation, with genotypes whose
// additive coding W = genotype - 1 is the identity (clone f homozygous 2 at marker f, heterozygous
// elsewhere), so that G = W W' / (mean diagonal) = I: the family file against the closed forms.
TEST(GravarFam, ModeloBalanceadoAjustadoPeloSolver) {
  const int F = 5, n = 3;
  const std::vector<std::vector<double>> y = {
      {10.0, 11.0, 12.0}, {13.0, 14.0, 12.5}, {8.0, 9.5, 9.0}, {12.5, 14.0, 13.0}, {11.5, 10.0, 12.0}};
  DADOS::LIBERAR();
  RESULTADOSFAMILIA::FAMDIAGC22.liberar();
  RESULTADOSFAMILIA::VARFAM.liberar();
  RESULTADOSFAMILIA::H2FAM_I.liberar();
  RESULTADOSFAMILIA::FAMAUX1.liberar();
  RESULTADOSFAMILIA::FAMAUX2.liberar();
  using namespace PARAMETROS;
  MODELO = 6;
  OPCAOREML = 'F';
  OPCAOCRITERIO = ' ';
  H2A = H2G = 0.4;
  C2PARCELA = C2FATOR4 = C2FATOR5 = C2EXTRA1 = C2EXTRA2 = 0.0;
  VARFENOTIPICA = 10.0;
  FATORRELAXACAO = 1.0;
  TOLERANCIA = 1.0e-5;
  VARIAVELANALISADA = 3;
  NMARCADORES = F;
  CONSTANTES::MAXMARCADORES = F;
  FAMILIAS::NFAMILIAS = F;
  INDIVIDUOS::NINDIVIDUOS = F * n;
  BLOCOS::NBLOCOS = 1;
  PARCELAS::NPARCELAS = 1;
  FATORES4::NFATORES4 = 1;
  DADOS::ALOCAR(6);
  PARCELAS::NPARCELAS = 0;
  FATORES4::NFATORES4 = 0;
  BLOCOS::BLOCOADICIONAR("B1");
  PARCELAS::PARCELAADICIONAR("P1", 1, 1);
  FATORES4::FATOR4ADICIONAR("Q1", 1, 1, 1);
  for (int f = 1; f <= F; ++f) {
    FAMILIAS::FAMILIAADICIONAR("C" + std::to_string(f));
    for (int m = 1; m <= F; ++m) GENOTIPOS::MARCADOR(f, m) = (m == f) ? 2.0f : 1.0f;
  }
  int i = 0;
  for (int f = 1; f <= F; ++f) {
    for (int r = 0; r < n; ++r) {
      ++i;
      INDIVIDUOS::NINDIVIDUOS = i;
      INDIVIDUOS::INDIVIDUOCODIGO(i) = CONSTANTES::CODIGO15("R" + std::to_string(i));
      INDIVIDUOS::INDIVIDUODIAMETRO(i) = y[f - 1][r];
      INDIVIDUOS::INDIVIDUOBLOCO(i) = 1;
      INDIVIDUOS::INDIVIDUOFAMILIA(i) = f;
      INDIVIDUOS::INDIVIDUOPARCELA(i) = 1;
      INDIVIDUOS::INDIVIDUOFATOR4(i) = 1;
      INDIVIDUOS::INDIVIDUOARVORE(i) = r + 1;
    }
  }
  ESTADOREML::USAMATRIZES = true;
  ESTADOREML::USAMATRIZA1 = true;

  const auto pasta = teste::pasta_temporaria("fam_solver");
  const std::string arquivo = (pasta / "dados.txt").string();
  ARQNOME = arquivo;
  double coefz = 1.0, coeffamilia = 1.0;
  std::ostringstream console;
  plataforma::redirecionar_console(nullptr, &console);
  SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, arquivo, 6);
  plataforma::redirecionar_console(nullptr, nullptr);
  GRAVAR_FAM(coefz, coeffamilia, arquivo);
  const auto linhas = teste::ler_linhas(pasta / "dados_V000003.Fam");

  const double Va = 4.0, Ve = 6.0, lambda = Ve / Va;
  std::vector<double> media(F);
  double total = 0.0;
  for (int f = 0; f < F; ++f) {
    media[f] = (y[f][0] + y[f][1] + y[f][2]) / n;
    total += y[f][0] + y[f][1] + y[f][2];
  }
  const double mu = total / (F * n);
  const double pev = Ve * (1.0 / (n + lambda) + n / (F * (n + lambda) * lambda));
  const double r2 = (n / (n + lambda)) * (1.0 - 1.0 / F);
  for (int f = 1; f <= F; ++f) {
    EXPECT_NEAR(SOLUCOES::A(f), n * (media[f - 1] - mu) / (n + lambda), 1e-9);
    EXPECT_NEAR(RESULTADOSFAMILIA::FAMDIAGC22(f) * Ve, pev, 1e-9);
  }
  std::vector<std::string> esperado;
  for (int f = 1; f <= F; ++f) esperado.push_back(codigo15(f) + " " + f104(mu + n * (media[f - 1] - mu) / (n + lambda)));
  esperado.push_back(" ");
  esperado.push_back(" ");
  esperado.push_back(CABECALHO);
  const double se = std::sqrt(pev);
  const std::vector<int> ordem = {2, 4, 5, 1, 3};
  for (int k = 1; k <= F; ++k) {
    const int f = ordem[k - 1];
    const double vg = mu + n * (media[f - 1] - mu) / (n + lambda);
    esperado.push_back(linha_ranking(k, f, vg, std::sqrt(r2), vg - C196 * se, vg + C196 * se, media[f - 1]));
  }
  ASSERT_EQ(linhas.size(), esperado.size());
  for (std::size_t l = 0; l < linhas.size(); ++l) {
    if (l == 8 || l == 9) {
      // Ranks 1 and 2 hold clones 2 and 4 in either order: the same values, the codes checked apart.
      EXPECT_EQ(linhas[l].substr(0, 8), esperado[l].substr(0, 8));
      EXPECT_EQ(linhas[l].substr(23), esperado[l].substr(23));
    } else {
      EXPECT_EQ(linhas[l], esperado[l]) << "linha " << l + 1;
    }
  }
  const std::string par = linhas[8].substr(8, 15) + linhas[9].substr(8, 15);
  EXPECT_TRUE(par == codigo15(2) + codigo15(4) || par == codigo15(4) + codigo15(2)) << par;
}

// Edge values: a clone without prediction error, one whose error exceeds its prior variance (r2
// below 0, shown as accuracy 0), one without records, one whose effect is not a number (it does
// not stay last: a later, smaller effect passes it), and an additive variance of 0 (every accuracy
// 0, the limits on VG). Two markers give the clones the additive codings (1, -1), (1, 0), (-1, 1),
// (1, 1) and (-1, 0): W W' has the diagonal 2, 1, 2, 2, 1, of mean 1.6, so G(f, f) = 1.25, 0.625,
// 1.25, 1.25, 0.625. The accuracy is sqrt(1 - PEV / (G(f, f) Va)) with PEV = FAMDIAGC22 x Ve, the
// limits VG -/+ 1.96 sqrt(PEV).
TEST(GravarFam, ValoresLimite) {
  struct CENARIO {
    const char* nome;
    double Va, Ve;
    std::vector<std::string> linhas_ranking;
  };
  // Va = 4, Ve = 2: PEV = 0, 6, 1, 1, 1; r2 = 1, 1 - 6 / 2.5 < 0, 1 - 1 / 5, 1 - 1 / 5, 1 - 1 / 2.5.
  const double se6 = std::sqrt(6.0), se1 = 1.0;
  const std::vector<CENARIO> cenarios = {
      {"variancias normais",
       4.0,
       2.0,
       {linha_ranking(1, 2, 12.0, 0.0, 12.0 - C196 * se6, 12.0 + C196 * se6, 7.0),
        linha_ranking(2, 1, 11.0, 1.0, 11.0, 11.0, 5.5),
        linha_ranking(3, 3, 10.5, std::sqrt(0.8), 10.5 - C196 * se1, 10.5 + C196 * se1, NAN_),
        linha_ranking(4, 4, NAN_, std::sqrt(0.8), NAN_, NAN_, 2.0),
        linha_ranking(5, 5, 9.0, std::sqrt(0.6), 9.0 - C196 * se1, 9.0 + C196 * se1, 2.0)}},
      {"variancia aditiva nula",
       0.0,
       2.0,
       {linha_ranking(1, 2, 12.0, 0.0, 12.0, 12.0, 7.0), linha_ranking(2, 1, 11.0, 0.0, 11.0, 11.0, 5.5),
        linha_ranking(3, 3, 10.5, 0.0, 10.5, 10.5, NAN_), linha_ranking(4, 4, NAN_, 0.0, NAN_, NAN_, 2.0),
        linha_ranking(5, 5, 9.0, 0.0, 9.0, 9.0, 2.0)}},
  };
  const std::vector<std::vector<float>> genotipos = {{2, 0}, {2, 1}, {0, 2}, {2, 2}, {0, 1}};
  for (const CENARIO& c : cenarios) {
    SCOPED_TRACE(c.nome);
    teste::preparar({.NI = 4, .NF = 5, .NM = 2});
    const std::vector<double> A = {1.0, 2.0, 0.5, NAN_, -1.0};
    const std::vector<double> diag = {0.0, 3.0, 0.5, 0.5, 0.5};
    const std::vector<double> zy = {11.0, 14.0, 0.0, 2.0, 2.0};
    const std::vector<float> zz = {2.0f, 2.0f, 0.0f, 1.0f, 1.0f};
    for (int f = 1; f <= 5; ++f) {
      SOLUCOES::A(f) = A[f - 1];
      RESULTADOSFAMILIA::FAMDIAGC22(f) = diag[f - 1];
      PRODUTOSCRUZADOS::ZY(f) = zy[f - 1];
      PRODUTOSCRUZADOS::ZZ(f, f) = zz[f - 1];
      for (int m = 1; m <= 2; ++m) GENOTIPOS::MARCADOR(f, m) = genotipos[f - 1][m - 1];
    }
    COMPONENTESVARIANCIA::VARADITIVA = c.Va;
    COMPONENTESVARIANCIA::VARRESIDUAL = c.Ve;
    COMPONENTESVARIANCIA::MEDIAGERAL = 10.0;
    const auto pasta = teste::pasta_temporaria("fam_limites");
    double coefz = 1.0, coeffamilia = 1.0;
    GRAVAR_FAM(coefz, coeffamilia, (pasta / "dados.txt").string());
    const auto linhas = teste::ler_linhas(pasta / "dados_V000003.Fam");
    ASSERT_EQ(linhas.size(), 13u);
    EXPECT_EQ(linhas[3], codigo15(4) + "        NaN");
    EXPECT_EQ(std::vector<std::string>(linhas.begin() + 8, linhas.end()), c.linhas_ranking);
  }
}

// The file is named after the data file's root (its folder, then its own name up to its first
// ".") and the variable tag; an empty family table leaves the separators and the header only.
TEST(GravarFam, NomeDoArquivoETabelaVazia) {
  struct CASO {
    std::string dados;
    std::string familia;
  };
  const auto pasta = teste::pasta_temporaria("fam_nomes");
  std::filesystem::create_directories(pasta / "ensaio.2024");
  const std::vector<CASO> casos = {
      {"dados.txt", "dados_V000003.Fam"},
      {"dados", "dados_V000003.Fam"},
      {"ensaio.2024/dados.txt", "ensaio.2024/dados_V000003.Fam"},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.dados);
    teste::preparar({.NI = 0, .NF = 0, .NM = 1});
    std::filesystem::remove(pasta / c.familia);
    double coefz = 1.0, coeffamilia = 1.0;
    GRAVAR_FAM(coefz, coeffamilia, (pasta / c.dados).string());
    EXPECT_EQ(teste::ler_linhas(pasta / c.familia), (std::vector<std::string>{" ", " ", CABECALHO}));
  }
}

}  // namespace
