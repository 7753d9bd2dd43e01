// Assembly of the marker equations and one-pass fits against dense solutions computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "apoio.h"
#include "sparse/fatoracao.h"
#include "sparse/solucao_estrutura.h"
#include "platform/parada.h"
#include "tables/constantes.h"
#include "tables/blocos.h"
#include "tables/familias.h"

using namespace apoio;

namespace {

// Seven records with values that single precision rounds; marker 3 is nonzero only on the records
// of group 1, so it has no cross-product in the fit that leaves group 1 out.
std::vector<Registro> dados_arredondados() {
  // Record k has y = 9.7 + 0.31 k and markers 0.1 k + 0.37 and 1.3 - 0.17 k; single precision
  // rounds these values, so the float sums the program forms can be told apart from double ones.
  std::vector<Registro> regs;
  for (int k = 1; k <= 7; ++k) {
    Registro r;
    r.codigo = fmt("R%d", k);
    r.y = 9.7 + 0.31 * k;
    r.m = {0.1 * k + 0.37, 1.3 - 0.17 * k, 0.0};
    regs.push_back(r);
  }
  // Marker 3 is set on records 1, 3 and 6, exactly the records of group 1 in GRUPOS7.
  regs[0].m[2] = 0.7;
  regs[2].m[2] = 1.9;
  regs[5].m[2] = 0.3;
  return regs;
}

// Group 1 holds records 1, 3 and 6, group 2 holds records 2, 5 and 7, and record 4 (-1) belongs to
// no group.
const std::vector<std::int32_t> GRUPOS7 = {1, 2, 1, -1, 2, 1, 2};

// A snapshot of the sparse store, with the per-equation arrays, the per-element arrays and ALIVRE,
// so two assemblies can be compared whole.
struct EstruturaA {
  std::vector<std::int32_t> pcol, noel, seqp, fila, prox;
  std::vector<double> diagonal, fora;
  std::int32_t livre;
};

// Copies every equation slot up to MAXEQUACOES, used or not, and the first `elementos` element
// slots.
EstruturaA copiar_a(std::int32_t elementos) {
  using namespace FATORACAO;
  EstruturaA e;
  for (std::int32_t i = 1; i <= CONSTANTES::MAXEQUACOES; ++i) {
    e.pcol.push_back(APCOL(i));
    e.noel.push_back(ANOEL(i));
    e.seqp.push_back(ASEQP(i));
    e.diagonal.push_back(ADIAGONAL(i));
  }
  for (std::int32_t k = 1; k <= elementos; ++k) {
    e.fila.push_back(AFILA(k));
    e.prox.push_back(APROX(k));
    e.fora.push_back(AFORA(k));
  }
  e.livre = ALIVRE;
  return e;
}

}  // namespace

TEST(EquacoesMarcadores, GroupFitSumsAreSinglePrecisionStepSumsOverIncludedRecords) {
  const auto pasta = pasta_teste("somas");
  parametros_padrao(1);
  PARAMETROS::NINDIVIDUOSGRUPO = 3;
  const auto regs = dados_arredondados();
  carregar(pasta, regs, GRUPOS7);
  // A sentinel in every Y slot shows which records the assembly wrote.
  for (std::int32_t k = 1; k <= 7; ++k) PRODUTOSCRUZADOS::Y(k) = -777.0f;

  // As the checks show, the first argument leaves group 1 out and the last, 0, takes every marker.
  SOLUCAO::MATRIZMONTAR(1, 1.0, 0);

  // Sums written straight from the definition, each triangle by its own pass.
  const int q = 3;
  std::vector<bool> entra(7);
  // Records 2, 4, 5 and 7 are included: the record in no group enters every fit.
  for (int k = 0; k < 7; ++k) entra[static_cast<std::size_t>(k)] = GRUPOS7[static_cast<std::size_t>(k)] != 1;
  auto m = [&](int k, int j) { return static_cast<float>(regs[static_cast<std::size_t>(k)].m[static_cast<std::size_t>(j)]); };
  // Each ZZ(i, j) is summed in float, in record order, as m_j times m_i, once for each triangle;
  // EXPECT_EQ demands the same rounding, so any change of order or precision in the assembly fails
  // here.
  for (int i = 0; i < q; ++i) {
    for (int j = 0; j < q; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 7; ++k) {
        if (entra[static_cast<std::size_t>(k)]) s = s + m(k, j) * m(k, i);
      }
      EXPECT_EQ(PRODUTOSCRUZADOS::ZZ(i + 1, j + 1), s) << i << "," << j;
    }
  }
  for (int j = 0; j < q; ++j) {
    float xz = 0.0f;
    // XZ sums in float, while ZY adds each float product m y to a double.
    double zy = 0.0;
    for (int k = 0; k < 7; ++k) {
      if (!entra[static_cast<std::size_t>(k)]) continue;
      const float y = static_cast<float>(regs[static_cast<std::size_t>(k)].y);
      xz = xz + m(k, j);
      zy = zy + static_cast<double>(m(k, j) * y);
    }
    EXPECT_EQ(PRODUTOSCRUZADOS::XZ(1, j + 1), xz);
    EXPECT_EQ(PRODUTOSCRUZADOS::ZY(j + 1), zy);
  }
  double xy = 0.0;
  // XY is a double sum of the float-rounded values; Y is written only for included records and
  // keeps -777 elsewhere.
  for (int k = 0; k < 7; ++k) {
    if (entra[static_cast<std::size_t>(k)]) {
      xy = xy + static_cast<double>(static_cast<float>(regs[static_cast<std::size_t>(k)].y));
      EXPECT_EQ(PRODUTOSCRUZADOS::Y(k + 1), static_cast<float>(regs[static_cast<std::size_t>(k)].y));
    } else {
      EXPECT_EQ(PRODUTOSCRUZADOS::Y(k + 1), -777.0f) << "a left-out record's observation was written";
    }
  }
  EXPECT_EQ(PRODUTOSCRUZADOS::XY(1), xy);
  // Four records enter, and XX(1) counts them.
  EXPECT_EQ(PRODUTOSCRUZADOS::XX(1), 4.0f);
  // One mean equation and three marker equations.
  EXPECT_EQ(FATORACAO::NEQUACOES, 4);
  // Marker 3 is zero on every included record.
  EXPECT_EQ(PRODUTOSCRUZADOS::ZZ(3, 3), 0.0f);

  // Marker 3 has diagonal 0 and no element; the block row holds markers 1 and 2 only.
  EXPECT_EQ(FATORACAO::ADIAGONAL(4), 0.0);
  // The mean row has two elements (markers 1 and 2), and marker 1's row has two (the mean and
  // marker 2).
  EXPECT_EQ(FATORACAO::ANOEL(4), 0);
  EXPECT_EQ(FATORACAO::ANOEL(1), 2);
  EXPECT_EQ(FATORACAO::ANOEL(2), 2);

  // The same A built by the general insert, in the order blocks then markers, must be identical.
  const std::int32_t usados = FATORACAO::ALIVRE;
  const EstruturaA montada = copiar_a(usados);
  // Resets the store and clears the diagonal before the hand-built rebuild.
  FATORACAO::INICIALIZAR_MATRIZESPARSA();
  FATORACAO::ADIAGONAL.preencher(0.0);
  std::int32_t el = 0;
  // Row 1, the mean: its diagonal and one insert per marker, before any marker row.
  FATORACAO::ADIAGONAL(1) = PRODUTOSCRUZADOS::XX(1);
  FATORACAO::ASEQP(1) = 1;
  for (int j = 1; j <= q; ++j) SOLUCAO::ELEMENTOINCLUIR(PRODUTOSCRUZADOS::XZ(1, j), 1, 1 + j, el);
  // Each marker row gets its diagonal, then its link to the mean, then the other markers in order;
  // the copies can match only if marker 3's zero values add no element.
  for (int j = 1; j <= q; ++j) {
    FATORACAO::ADIAGONAL(1 + j) = PRODUTOSCRUZADOS::ZZ(j, j);
    FATORACAO::ASEQP(1 + j) = 1 + j;
    SOLUCAO::ELEMENTOINCLUIR(PRODUTOSCRUZADOS::XZ(1, j), 1 + j, 1, el);
    for (int i = 1; i <= q; ++i) {
      if (i != j) SOLUCAO::ELEMENTOINCLUIR(PRODUTOSCRUZADOS::ZZ(i, j), 1 + j, 1 + i, el);
    }
  }
  const EstruturaA referencia = copiar_a(usados);
  EXPECT_EQ(montada.livre, referencia.livre);
  EXPECT_EQ(montada.pcol, referencia.pcol);
  EXPECT_EQ(montada.noel, referencia.noel);
  EXPECT_EQ(montada.seqp, referencia.seqp);
  EXPECT_EQ(montada.diagonal, referencia.diagonal);
  EXPECT_EQ(montada.fila, referencia.fila);
  EXPECT_EQ(montada.prox, referencia.prox);
  EXPECT_EQ(montada.fora, referencia.fora);
}

TEST(EquacoesMarcadores, SingleMarkerFitUsesEveryRecordInSlotOne) {
  const auto pasta = pasta_teste("marcador_unico");
  parametros_padrao(3);
  PARAMETROS::NINDIVIDUOSGRUPO = 3;
  const auto regs = dados_arredondados();
  carregar(pasta, regs, GRUPOS7);

  // Group 0 and marker 2: every record, including those of groups 1 and 2 and the one in none, but
  // only marker 2, placed in slot 1.
  SOLUCAO::MATRIZMONTAR(0, 1.0, 2);

  float zz = 0.0f, xz = 0.0f;
  double zy = 0.0, xy = 0.0;
  for (const auto& r : regs) {
    const float mm = static_cast<float>(r.m[1]);
    const float y = static_cast<float>(r.y);
    zz = zz + mm * mm;
    zy = zy + static_cast<double>(mm * y);
    xz = xz + mm;
    xy = xy + static_cast<double>(y);
  }
  EXPECT_EQ(FATORACAO::NEQUACOES, 2);
  // XX(1) = 7, one for each record.
  EXPECT_EQ(PRODUTOSCRUZADOS::XX(1), 7.0f);
  EXPECT_EQ(PRODUTOSCRUZADOS::ZZ(1, 1), zz);
  EXPECT_EQ(PRODUTOSCRUZADOS::ZY(1), zy);
  EXPECT_EQ(PRODUTOSCRUZADOS::XZ(1, 1), xz);
  EXPECT_EQ(PRODUTOSCRUZADOS::XY(1), xy);
  // Slot 2 stays zero because no second marker equation is formed.
  EXPECT_EQ(PRODUTOSCRUZADOS::ZZ(2, 2), 0.0f);
  EXPECT_EQ(PRODUTOSCRUZADOS::ZZ(1, 2), 0.0f);
  EXPECT_EQ(PRODUTOSCRUZADOS::ZY(2), 0.0);
  EXPECT_EQ(PRODUTOSCRUZADOS::XZ(1, 2), 0.0f);
  // The assembled diagonal holds the sum of squares without shrinkage; column 2 holds one element,
  // in row 1, with xz.
  EXPECT_EQ(FATORACAO::ADIAGONAL(2), static_cast<double>(zz));
  EXPECT_EQ(FATORACAO::ANOEL(1), 1);
  EXPECT_EQ(FATORACAO::ANOEL(2), 1);
  EXPECT_EQ(FATORACAO::AFILA(FATORACAO::APCOL(2)), 1);
  EXPECT_EQ(FATORACAO::AFORA(FATORACAO::APCOL(2)), static_cast<double>(xz));

  // The refresh of codes 2 to 4 adds only marker K's own value, on the one marker equation.
  MARCADORES::LAMBDAMARCADOR(2) = 2.5f;
  SOLUCAO::MATRIZREMONTAR122(2);
  EXPECT_EQ(FATORACAO::YDIAGONAL(2), static_cast<double>(zz) + 2.5);
  EXPECT_EQ(FATORACAO::YDIAGONAL(1), 7.0);
}

namespace {

// Least squares by Householder QR on the design [1, Z] (for the fixed-effect code 5).
std::vector<double> minimos_quadrados(const std::vector<Registro>& regs) {
  const std::size_t n = regs.size(), p = regs[0].m.size() + 1;
  Matriz x(n, std::vector<double>(p));
  std::vector<double> y(n);
  for (std::size_t k = 0; k < n; ++k) {
    x[k][0] = 1.0;
    for (std::size_t j = 1; j < p; ++j) x[k][j] = regs[k].m[j - 1];
    y[k] = regs[k].y;
  }
  // For column c, a reflection that zeroes the entries below the diagonal.
  for (std::size_t c = 0; c < p; ++c) {
    double norma = 0.0;
    for (std::size_t i = c; i < n; ++i) norma += x[i][c] * x[i][c];
    norma = std::sqrt(norma);
    // alfa takes the sign opposite to x[c][c], so v[c] = x[c][c] - alfa adds magnitudes and avoids
    // cancellation.
    const double alfa = x[c][c] > 0 ? -norma : norma;
    std::vector<double> v(n, 0.0);
    for (std::size_t i = c; i < n; ++i) v[i] = x[i][c];
    v[c] -= alfa;
    double vv = 0.0;
    for (std::size_t i = c; i < n; ++i) vv += v[i] * v[i];
    // Applies H = I - 2 v v' / v'v to the remaining columns and, just below, to y, so that y
    // becomes Q'y.
    for (std::size_t j = c; j < p; ++j) {
      double s = 0.0;
      for (std::size_t i = c; i < n; ++i) s += v[i] * x[i][j];
      for (std::size_t i = c; i < n; ++i) x[i][j] -= 2.0 * s / vv * v[i];
    }
    double s = 0.0;
    for (std::size_t i = c; i < n; ++i) s += v[i] * y[i];
    for (std::size_t i = c; i < n; ++i) y[i] -= 2.0 * s / vv * v[i];
  }
  std::vector<double> beta(p);
  // Back substitution on the upper triangle R; the unsigned loop counts from p - 1 down to 0, and
  // a zero diagonal from dependent columns would divide by zero.
  for (std::size_t i = p; i-- > 0;) {
    double s = y[i];
    for (std::size_t j = i + 1; j < p; ++j) s -= x[i][j] * beta[j];
    beta[i] = s / x[i][i];
  }
  return beta;
}

// One fit configuration, plus the per-marker shrinkage the dense equations must be given to
// reproduce it.
struct CasoPassagem {
  const char* nome;
  int modelo;
  double h2a;
  double fatorlambda;
  std::vector<float> lambdamarcador;  // codes 2 to 4
  std::vector<double> lambda_esperado;  // per marker, as the dense equations take it
};

}  // namespace

TEST(AjusteMarcadores, OnePassSolutionsMatchDenseEquations) {
  // Code 1 takes (1 - h2) / h2 times the factor, so (1 - 0.5) / 0.5 x 1 = 1 and (1 - 0.2) / 0.2 x
  // 0.5 = 2; codes 2 and 4 take the per-marker values, zero included; code 5 takes none.
  const std::vector<CasoPassagem> casos = {
      {"code 1, h2 0.5", 1, 0.5, 1.0, {}, {1.0, 1.0, 1.0}},
      {"code 1, h2 0.2, factor 0.5", 1, 0.2, 0.5, {}, {2.0, 2.0, 2.0}},
      {"code 2, per-marker values", 2, 0.5, 1.0, {0.5f, 1.5f, 3.0f}, {0.5, 1.5, 3.0}},
      {"code 4, per-marker values", 4, 0.3, 1.0, {0.25f, 0.0f, 8.0f}, {0.25, 0.0, 8.0}},
      {"code 5, fixed markers", 5, 0.5, 1.0, {}, {0.0, 0.0, 0.0}},
  };
  const auto regs = dados_diadicos(10, 3, {0.5, -0.25, 0.75});
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto pasta = pasta_teste("passagem");
    parametros_padrao(caso.modelo);
    PARAMETROS::H2A = caso.h2a;
    PARAMETROS::FATORLAMBDA = caso.fatorlambda;
    // The phenotypic variance sets the components checked below: V1 = 3 h2 and Ve = 3 (1 - h2).
    PARAMETROS::VARFENOTIPICA = 3.0;
    carregar(pasta, regs);
    if (!caso.lambdamarcador.empty()) lambdas(caso.lambdamarcador);
    ConsoleCapturado console;

    // One fit over every record (group 0) and every marker (0), with the code of the case.
    SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, caso.modelo, 0);

    const auto denso = ajuste_denso(regs, std::vector<bool>(regs.size(), true), caso.lambda_esperado);
    // The tolerance is relative on the mean and absolute on the effects and the inverse diagonal.
    EXPECT_NEAR(SOLUCOES::B(1), denso.b, 1e-11 * std::fabs(denso.b));
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(SOLUCOES::A(j), denso.a[static_cast<std::size_t>(j - 1)], 1e-11);
      EXPECT_NEAR(RESULTADOSFAMILIA::FAMDIAGC22(j), denso.diagonal[static_cast<std::size_t>(j - 1)], 1e-11);
    }
    if (caso.modelo == 5) {
      // For code 5 the solution must also equal the least-squares fit found by QR.
      const auto beta = minimos_quadrados(regs);
      EXPECT_NEAR(SOLUCOES::B(1), beta[0], 1e-10);
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(SOLUCOES::A(j), beta[static_cast<std::size_t>(j)], 1e-10);
    }
    // Without REML: one pass, proportion unchanged, components from the phenotypic variance.
    EXPECT_EQ(SOLUCAO::ITERACOESAJUSTE, 1);
    EXPECT_EQ(PARAMETROS::H2A, caso.h2a);
    EXPECT_DOUBLE_EQ(COMPONENTESVARIANCIA::VARADITIVA, 3.0 * caso.h2a);
    EXPECT_DOUBLE_EQ(COMPONENTESVARIANCIA::VARRESIDUAL, (1.0 - caso.h2a) * 3.0);
    EXPECT_EQ(COMPONENTESVARIANCIA::MEDIAGERAL, SOLUCOES::B(1));
    if (caso.modelo == 1) {
      EXPECT_DOUBLE_EQ(ESTADOREML::LAMBDAADITIVO, caso.lambda_esperado[0]);
    }
    // Each record's value is its observation less the fitted mean, and its deviation equals that
    // value.
    for (int k = 1; k <= 10; ++k) {
      EXPECT_EQ(INDIVIDUOS::INDIVIDUOVALOR(k), regs[static_cast<std::size_t>(k - 1)].y - SOLUCOES::B(1));
      EXPECT_EQ(INDIVIDUOS::INDIVIDUODEV(k), INDIVIDUOS::INDIVIDUOVALOR(k));
    }
    EXPECT_EQ(console.saida.str(), "");
  }
}

TEST(AjusteMarcadores, Code2WithTheCode1RatioReproducesCode1) {
  const auto regs = dados_diadicos(9, 4, {0.5, -0.25, 0.75, 0.125});
  const auto pasta = pasta_teste("codigo2");
  parametros_padrao(1);
  PARAMETROS::H2A = 0.2;  // ratio (1 - 0.2) / 0.2 = 4
  carregar(pasta, regs);
  SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 1, 0);
  const double b1 = SOLUCOES::B(1);
  std::vector<double> a1, d1;
  for (int j = 1; j <= 4; ++j) {
    a1.push_back(SOLUCOES::A(j));
    d1.push_back(RESULTADOSFAMILIA::FAMDIAGC22(j));
  }
  // Code 1 derives 4 from h2 = 0.2, so the default factor leaves the ratio unscaled.
  EXPECT_EQ(ESTADOREML::LAMBDAADITIVO, 4.0);

  parametros_padrao(2);
  PARAMETROS::H2A = 0.2;
  carregar(pasta, regs);
  // Code 2 is given the same 4 on each marker.
  lambdas({4.0f, 4.0f, 4.0f, 4.0f});
  SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 2, 0);
  // Exact equality: both codes must build the same equations with the same rounding.
  EXPECT_EQ(SOLUCOES::B(1), b1);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(SOLUCOES::A(j), a1[static_cast<std::size_t>(j - 1)]);
    EXPECT_EQ(RESULTADOSFAMILIA::FAMDIAGC22(j), d1[static_cast<std::size_t>(j - 1)]);
  }
}

TEST(EquacoesMarcadores, DenseMarkerBlockBeyondTheElementCapacityStopsWithTheCounts) {
  // 5000 markers: 5001 equations. The sizing gives the square, which holds the dense marker block in
  // both triangles; a store of half the square (the capacity such a run once had) cannot.
  const auto pasta = pasta_teste("capacidade");
  parametros_padrao(1);
  std::vector<Registro> regs;
  for (int k = 1; k <= 3; ++k) {
    Registro r{fmt("R%d", k), 10.0 + k, {}};
    // Each marker value is 1 or 2 on every record, so every pair of markers has a nonzero
    // cross-product and the marker block is dense.
    for (int j = 1; j <= 5000; ++j) r.m.push_back(1.0 + ((j + k) % 2));
    regs.push_back(r);
  }
  carregar(pasta, regs);
  // The sizing gives 5001 squared, 25010001 elements.
  ASSERT_EQ(CONSTANTES::MAXELEMENTOS, 25010001);
  // About half the square, below the 25005000 elements the block needs.
  CONSTANTES::MAXELEMENTOS = 12505000;
  const auto erro = (pasta / "dados.txt.Err").string();
  CONSTANTES::UNIDADEERR.criar(erro);
  std::ostringstream fluxoerro;
  plataforma::redirecionar_erro(&fluxoerro);
  int status = -1;
  try {
    SOLUCAO::MATRIZMONTAR(0, 1.0, 0);
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  plataforma::redirecionar_erro(nullptr);
  CONSTANTES::UNIDADEERR.fechar();
  EXPECT_EQ(status, 1);
  // 25005000 = 5001 x 5000, every off-diagonal position of the square.
  const std::string texto =
      "As equa\xE7\xF5" "es dos marcadores (5001 equa\xE7\xF5" "es) precisam de 25005000 elementos fora da diagonal; "
      "a capacidade do sistema esparso \xE9 de 12505000 elementos.";
  EXPECT_EQ(fluxoerro.str(), texto + "\n");
  // The error file keeps the same text, with a leading space.
  EXPECT_EQ(ler_linhas(erro), std::vector<std::string>{" " + texto});

  // With the capacity of the sizing the block is assembled: 25,005,000 elements and 5001 equations.
  CONSTANTES::MAXELEMENTOS = 25010001;
  SOLUCAO::MATRIZMONTAR(0, 1.0, 0);
  EXPECT_EQ(FATORACAO::NEQUACOES, 5001);
  // ALIVRE ends one past the 25005000 elements stored.
  EXPECT_EQ(FATORACAO::ALIVRE, 25005001);
  DADOS::LIBERAR();
}

TEST(AjusteMarcadores, RatioEdgeCasesOfCode1) {
  struct Caso {
    const char* nome;
    double h2a, fatorlambda, lambda;
  };
  // With proportion 0 the ratio (1 - h2) / h2 becomes INFINITO, scaled by the factor; a factor of
  // 0 removes the shrinkage whatever the proportion.
  const std::vector<Caso> casos = {
      {"proportion 0 gives the infinite ratio times the factor", 0.0, 0.5, ESTADOREML::INFINITO * 0.5},
      {"factor 0 removes the shrinkage", 0.25, 0.0, 0.0},
      {"factor 0 also in place of the infinite ratio", 0.0, 0.0, 0.0},
  };
  const auto regs = dados_diadicos(10, 3, {0.5, -0.25, 0.75});
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto pasta = pasta_teste("razao");
    parametros_padrao(1);
    PARAMETROS::H2A = caso.h2a;
    PARAMETROS::FATORLAMBDA = caso.fatorlambda;
    carregar(pasta, regs);
    SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 1, 0);
    EXPECT_EQ(ESTADOREML::LAMBDAADITIVO, caso.lambda);
    // The refresh puts ZZ(j, j) plus the ratio on each marker diagonal and leaves the mean's
    // diagonal at the record count, 10.
    SOLUCAO::MATRIZREMONTAR();
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(FATORACAO::YDIAGONAL(1 + j), static_cast<double>(PRODUTOSCRUZADOS::ZZ(j, j)) + caso.lambda);
    }
    EXPECT_EQ(FATORACAO::YDIAGONAL(1), 10.0);
    // The dense fit with that ratio on every marker must give the same solution.
    const auto denso = ajuste_denso(regs, std::vector<bool>(regs.size(), true),
                                    std::vector<double>(3, caso.lambda));
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(SOLUCOES::A(j), denso.a[static_cast<std::size_t>(j - 1)], 1e-10);
    EXPECT_NEAR(SOLUCOES::B(1), denso.b, 1e-10);
  }
}

TEST(AjusteMarcadores, SingleMarkerRemlPassAndResidualsOfEveryRecord) {
  const auto pasta = pasta_teste("um_marcador");
  parametros_padrao(4);
  PARAMETROS::OPCAOREML = 'R';
  // Group size 3, with records 2, 5 and 7 in group 2 and record 4 in none.
  PARAMETROS::NINDIVIDUOSGRUPO = 3;
  const auto regs = dados_diadicos(7, 3, {0.5, -0.25, 0.75});
  carregar(pasta, regs, {1, 2, 1, -1, 2, 1, 2});
  lambdas({0.5f, 1.5f, 2.0f});
  ConsoleCapturado console;

  // A full fit without group 2: residuals cover the left-out records too.
  SOLUCAO::PROBLEMASOLUCAO(2, 1.0, 1.0, 4, 0);
  // Values are recomputed from the fit's mean for all seven records, the three left-out ones
  // included.
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(INDIVIDUOS::INDIVIDUOVALOR(k), regs[static_cast<std::size_t>(k - 1)].y - SOLUCOES::B(1));
  }
  // The records outside group 2.
  std::vector<bool> entra = {true, false, true, true, false, true, false};
  const auto denso = ajuste_denso(regs, entra, {0.5, 1.5, 2.0});
  EXPECT_NEAR(SOLUCOES::B(1), denso.b, 1e-11);

  // Marker 2 alone: q = 1, the trace is its inverse diagonal element, the other slots are 0.
  SOLUCAO::PROBLEMASOLUCAO(0, 1.0, 1.0, 4, 2);
  EXPECT_EQ(ESTADOREML::TRACO, RESULTADOSFAMILIA::FAMDIAGC22(1));
  EXPECT_EQ(RESULTADOSFAMILIA::FAMDIAGC22(2), 0.0);
  EXPECT_EQ(SOLUCOES::A(2), 0.0);
  EXPECT_EQ(SOLUCOES::A(3), 0.0);
  // With q = 1, V1 = trace Ve + a^2, the form the code 5 test uses with q markers.
  EXPECT_DOUBLE_EQ(COMPONENTESVARIANCIA::VARADITIVA,
                   ESTADOREML::TRACO * COMPONENTESVARIANCIA::VARRESIDUAL + SOLUCOES::A(1) * SOLUCOES::A(1));
  // The 2 x 2 system [[n, sm], [sm, smm + 1.5]] over all seven records; Cramer's rule gives the
  // effect, and n / det is the marker diagonal of the inverse.
  double n = 0, sm = 0, smm = 0, sy = 0, smy = 0;
  for (const auto& r : regs) {
    n += 1;
    sm += r.m[1];
    smm += r.m[1] * r.m[1];
    sy += r.y;
    smy += r.m[1] * r.y;
  }
  const double det = n * (smm + 1.5) - sm * sm;
  EXPECT_NEAR(SOLUCOES::A(1), (n * smy - sm * sy) / det, 1e-12);
  EXPECT_NEAR(ESTADOREML::TRACO, n / det, 1e-12);
}
