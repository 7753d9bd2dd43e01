// The correlations with the phenotype f (raf, rdf, rgf, rhf) of the clone-selection report when
// some genotyped clones have no record: they are taken over the clones that have one, while the
// f column of the others stays NaN and the correlations without f take every clone. Expected
// values are worked out by hand below (deviations from the means of the four tested clones).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "results/ambiente.h"
#include "results/solucao126.h"

namespace {

using teste::f104;
using teste::f156;

// Six clones, one record each for clones 1 to 4 (record j belongs to clone j), four markers.
struct FIXTURA {
  std::vector<double> A, D, Y;
  std::vector<std::vector<float>> M;
};

const FIXTURA SEIS_CLONES = {{0.4, -0.2, 0.8, 0.0, 1.5, -1.0},
                             {0.1, 0.1, -0.1, -0.1, 0.3, 0.2},
                             {10.0, 11.0, 13.0, 12.0},
                             {{1, 1, 0, 2}, {1, 0, 0, 2}, {1, 1, 1, 0}, {0, 2, 1, 2}, {1, 1, 1, 1}, {0, 0, 2, 2}}};

std::vector<std::string> relatorio(const FIXTURA& x, const std::string& nome) {
  const int nf = static_cast<int>(x.A.size());
  const int ni = static_cast<int>(x.Y.size());
  teste::preparar({.NI = ni, .NF = nf, .NM = 4});
  for (int f = 1; f <= nf; ++f) {
    SOLUCOES::A(f) = x.A[f - 1];
    SOLUCOES::D(f) = x.D[f - 1];
    for (int m = 1; m <= 4; ++m) GENOTIPOS::MARCADOR(f, m) = x.M[f - 1][m - 1];
  }
  for (int i = 1; i <= ni; ++i) {
    INDIVIDUOS::INDIVIDUODIAMETRO(i) = x.Y[i - 1];
    INDIVIDUOS::INDIVIDUOFAMILIA(i) = i;
  }
  COMPONENTESVARIANCIA::VARADITIVA = 2.0;
  COMPONENTESVARIANCIA::VARDOMINANCIA = 0.5;
  COMPONENTESVARIANCIA::VARRESIDUAL = 3.0;
  COMPONENTESVARIANCIA::MEDIAGERAL = 11.0;
  const auto pasta = teste::pasta_temporaria(nome);
  plataforma::Saida res;
  res.criar((pasta / "resultado").string());
  SOLUCAO126::RESOLVER126(res);
  return teste::ler_linhas(pasta / "resultado");
}

}  // namespace

TEST(CorrelacoesComF, SobreOsClonesComRegistro) {
  // Tested clones 1-4: f = 10, 11, 13, 12 (mean 11.5, deviations -1.5, -0.5, 1.5, 0.5; sum of
  // squares 5).
  //   a = 0.4, -0.2, 0.8, 0.0: deviations 0.15, -0.45, 0.55, -0.25; products 0.7, squares 0.59.
  //   d = 0.1, 0.1, -0.1, -0.1: mean 0; products -0.4, squares 0.04.
  //   g = 0.5, -0.1, 0.7, -0.1: deviations 0.25, -0.35, 0.45, -0.35; products 0.3, squares 0.51.
  //   h = 2/4, 1/4, 3/4, 1/4 (genotypes equal to 1): deviations 1/16, -3/16, 5/16, -3/16;
  //       products 0.375, squares 0.171875.
  const double raf = 0.7 / std::sqrt(0.59 * 5.0);
  const double rdf = -0.4 / std::sqrt(0.04 * 5.0);
  const double rgf = 0.3 / std::sqrt(0.51 * 5.0);
  const double rhf = 0.375 / std::sqrt(0.171875 * 5.0);
  // Without f, every clone: a and h of the six clones (h = 1/2, 1/4, 3/4, 1/4, 1, 0).
  const std::vector<double> A = SEIS_CLONES.A;
  std::vector<double> D = SEIS_CLONES.D, G, H = {0.5, 0.25, 0.75, 0.25, 1.0, 0.0};
  for (std::size_t f = 0; f < A.size(); ++f) G.push_back(A[f] + D[f]);
  using teste::correlacao_duas_passagens;
  const std::vector<std::string> esperado = {
      "   raf         = " + f156(raf),
      "   rdf         = " + f156(rdf),
      "   rgf         = " + f156(rgf),
      "   rhf         = " + f156(rhf),
      "   rad         = " + f156(correlacao_duas_passagens(A, D)),
      "   rag         = " + f156(correlacao_duas_passagens(A, G)),
      "   rah         = " + f156(correlacao_duas_passagens(A, H)),
      "   rdg         = " + f156(correlacao_duas_passagens(D, G)),
      "   rdh         = " + f156(correlacao_duas_passagens(D, H)),
      "   rgh         = " + f156(correlacao_duas_passagens(G, H))};
  EXPECT_EQ(esperado[0], "   raf         =        0.407556");
  const std::vector<std::string> linhas = relatorio(SEIS_CLONES, "correlacoes_f");
  EXPECT_EQ(teste::bloco_correlacoes(linhas), esperado);

  // The f column of the untested clones (ranked 1 and 6 by g = 1.8 and -0.8) stays NaN.
  ASSERT_GE(linhas.size(), 6u);
  const std::string nan = std::string(7, ' ') + "NaN";
  EXPECT_EQ(linhas[linhas.size() - 6].substr(0, 26), "      1 C5      " + nan);
  EXPECT_EQ(linhas.back().substr(0, 26), "      6 C6      " + nan);
}

// A correlation whose effect is absent stays undefined: no dominance (d = 0 for every clone), and
// no heterozygote (h = 0 for every clone), with untested clones as before.
TEST(CorrelacoesComF, EfeitoAusenteContinuaIndefinido) {
  FIXTURA x = SEIS_CLONES;
  x.D.assign(6, 0.0);
  for (auto& linha : x.M)
    for (float& v : linha) v = v == 1.0f ? 2.0f : v;
  const std::vector<std::string> c = teste::bloco_correlacoes(relatorio(x, "correlacoes_ausentes"));
  ASSERT_EQ(c.size(), 10u);
  const std::string nan = "            NaN";
  EXPECT_EQ(c[0], "   raf         = " + f156(0.7 / std::sqrt(0.59 * 5.0)));
  EXPECT_EQ(c[1], "   rdf         = " + nan);
  EXPECT_EQ(c[2], "   rgf         = " + f156(0.7 / std::sqrt(0.59 * 5.0)));
  EXPECT_EQ(c[3], "   rhf         = " + nan);
  EXPECT_EQ(c[4], "   rad         = " + nan);
  EXPECT_EQ(c[6], "   rah         = " + nan);
  EXPECT_EQ(c[8], "   rdh         = " + nan);
  EXPECT_EQ(c[9], "   rgh         = " + nan);
}
