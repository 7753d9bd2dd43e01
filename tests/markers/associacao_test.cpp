// Single-marker association tests of codes 3 and 4 against regression F statistics computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "apoio.h"
#include "markers/caminho.h"
#include "relatorio_apoio.h"
#include "tables/constantes.h"

using namespace apoio;

namespace {

struct Linha {
  std::string codigo;
  double lambda, efeito, f;
  std::string resposta;
};

Linha ler_linha_teste(const std::string& l) {
  Linha r;
  r.codigo = l.substr(0, 15);
  std::istringstream s(l.substr(15, 45));
  s >> r.lambda >> r.efeito >> r.f;
  r.resposta = l.substr(60);
  return r;
}

// F of the regression of y on one marker with a block term and shrinkage lambda on the marker:
// [[n, sm], [sm, smm + lambda]] (b, a) = (sy, smy); SSR = b sy + a smy.
struct Estatistica {
  double efeito, f;
};
Estatistica f_marcador(double n, double sm, double smm, double sy, double smy, double syy, double lambda) {
  const double det = n * (smm + lambda) - sm * sm;
  const double b = ((smm + lambda) * sy - sm * smy) / det;
  const double a = (n * smy - sm * sy) / det;
  const double ssr = b * sy + a * smy;
  return {a, (ssr - sy * sy / n) / ((syy - ssr) / (n - 2.0))};
}

// The simple-regression F (no shrinkage), from centred sums.
double f_regressao_simples(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    mx += x[i] / n;
    my += y[i] / n;
  }
  double sxx = 0, sxy = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
    syy += (y[i] - my) * (y[i] - my);
  }
  const double ssr = sxy * sxy / sxx;
  return ssr / ((syy - ssr) / (n - 2.0));
}

// F of one marker computed from the deviations of the marker and the values from their means, so
// that no sum of the size of the squared mean enters: a = Smy / (Smm + lambda), the residual sum of
// squares e'e + lambda a^2, F = a Smy / (that / (n - 2)).
struct FCentrado {
  double f, residuo;
};
FCentrado f_centrado(const std::vector<double>& m, const std::vector<double>& y, double lambda) {
  const double n = static_cast<double>(y.size());
  double mm = 0, my = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    mm += m[i] / n;
    my += y[i] / n;
  }
  double smm = 0, smy = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    smm += (m[i] - mm) * (m[i] - mm);
    smy += (m[i] - mm) * (y[i] - my);
  }
  const double a = smy / (smm + lambda);
  double ee = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double e = (y[i] - my) - a * (m[i] - mm);
    ee += e * e;
  }
  const double residuo = ee + lambda * a * a;
  return {a * smy / (residuo / (n - 2.0)), residuo};
}

// The table rows of the result file (its last q lines), after checking the lines before them.
std::vector<Linha> tabela(const std::string& res, int q) {
  const auto linhas = ler_linhas(res);
  EXPECT_GE(linhas.size(), static_cast<std::size_t>(q + 5));
  const std::size_t inicio = linhas.size() - static_cast<std::size_t>(q) - 5;
  const std::vector<std::string> cabecalho(linhas.begin() + static_cast<long>(inicio),
                                           linhas.begin() + static_cast<long>(inicio + 5));
  EXPECT_EQ(cabecalho, (std::vector<std::string>{"", "", SUBLINHADO, "",
                                                 "Marcador                Lambda           mEst              F  Significativo"}));
  std::vector<Linha> t;
  for (std::size_t i = inicio + 5; i < linhas.size(); ++i) {
    EXPECT_EQ(linhas[i].size(), 65u) << linhas[i];
    t.push_back(ler_linha_teste(linhas[i]));
  }
  return t;
}

}  // namespace

TEST(AssociacaoMarcadores, ObservedValuesGiveTheRegressionFOfEachMarker) {
  struct Caso {
    const char* nome;
    std::vector<float> lambda;
  };
  const std::vector<Caso> casos = {
      {"no shrinkage: simple regression", {0.0f, 0.0f, 0.0f, 0.0f}},
      {"per-marker shrinkage", {0.0f, 2.5f, 0.5f, 16.0f}},
  };
  const auto regs = dados_gerais(14, 4, {0.9, -0.05, 0.4, 0.0});
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto pasta = pasta_teste("associacao4");
    parametros_padrao(4);
    carregar(pasta, regs);
    lambdas(caso.lambda);
    const auto res = (pasta / "dados_V000001.Res").string();
    EXECUCAO::ARQUIVORES.criar(res);
    EXECUCAO::UNIDADERES = &EXECUCAO::ARQUIVORES;
    ConsoleCapturado console;
    CAMINHO_MARCADORES();
    EXECUCAO::ARQUIVORES.fechar();

    const auto t = tabela(res, 4);
    ASSERT_EQ(t.size(), 4u);
    std::vector<double> y;
    for (const auto& r : regs) y.push_back(r.y);
    for (std::size_t j = 0; j < 4; ++j) {
      double n = 0, sm = 0, smm = 0, sy = 0, smy = 0, syy = 0;
      std::vector<double> x;
      for (const auto& r : regs) {
        n += 1;
        sm += r.m[j];
        smm += r.m[j] * r.m[j];
        sy += r.y;
        smy += r.m[j] * r.y;
        syy += r.y * r.y;
        x.push_back(r.m[j]);
      }
      const auto e = f_marcador(n, sm, smm, sy, smy, syy, caso.lambda[j]);
      if (caso.lambda[j] == 0.0f) {
        EXPECT_NEAR(e.f, f_regressao_simples(x, y), 1e-9 * e.f);
      }
      EXPECT_EQ(t[j].codigo, fmt("M%-14zu", j + 1));
      EXPECT_EQ(t[j].lambda, caso.lambda[j]);
      EXPECT_NEAR(t[j].efeito, e.efeito, 1.5e-9);
      EXPECT_NEAR(t[j].f, e.f, 1.5e-9);
      EXPECT_EQ(t[j].resposta, e.f > 3.84 ? "  Sim" : "  N\xE3o");
    }
  }
}

TEST(AssociacaoMarcadores, Code3TestsTheCorrectedValuesOfTheRecordsItPredicted) {
  struct Caso {
    const char* nome;
    std::int32_t tamanho;
    std::vector<std::int32_t> grupos;
  };
  const std::vector<Caso> casos = {
      {"single run: every record", 0, {}},
      {"cross-validated: validated records only", 5, {2, 1, 1, 2, -1, 1, 2, 2, 1, 2, 1}},
  };
  const auto regs = dados_gerais(11, 3, {0.9, -0.3, 0.4});
  const std::vector<double> lambda = {1.0, 0.25, 4.0};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto pasta = pasta_teste("associacao3");
    parametros_padrao(3);
    PARAMETROS::NINDIVIDUOSGRUPO = caso.tamanho;
    carregar(pasta, regs, caso.grupos);
    lambdas({1.0f, 0.25f, 4.0f});
    const auto res = (pasta / "dados_V000001.Res").string();
    EXECUCAO::ARQUIVORES.criar(res);
    EXECUCAO::UNIDADERES = &EXECUCAO::ARQUIVORES;
    ConsoleCapturado console;
    CAMINHO_MARCADORES();
    EXECUCAO::ARQUIVORES.fechar();

    // Corrected values recomputed here: g + u of the fit that predicted each record.
    const std::size_t n = regs.size();
    std::vector<double> yc(n, std::nan(""));
    if (caso.grupos.empty()) {
      const auto d = ajuste_denso(regs, std::vector<bool>(n, true), lambda);
      const auto g = valores_genomicos(regs, d.a);
      for (std::size_t k = 0; k < n; ++k) yc[k] = g[k] + d.b;
    } else {
      for (int grupo = 1; grupo <= 2; ++grupo) {
        std::vector<bool> entra(n);
        for (std::size_t k = 0; k < n; ++k) entra[k] = caso.grupos[k] != grupo;
        const auto d = ajuste_denso(regs, entra, lambda);
        const auto g = valores_genomicos(regs, d.a);
        for (std::size_t k = 0; k < n; ++k) {
          if (caso.grupos[k] == grupo) yc[k] = g[k] + d.b;
        }
      }
    }
    for (std::size_t k = 0; k < n; ++k) {
      if (!std::isnan(yc[k])) {
        EXPECT_NEAR(INDIVIDUOS::INDIVIDUODIAMETRO(static_cast<std::int64_t>(k + 1)), yc[k], 1e-10);
      }
    }

    const auto t = tabela(res, 3);
    ASSERT_EQ(t.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
      // The equations see the single-precision copy of each value, and so does SYY.
      double cont = 0, sm = 0, smm = 0, sy = 0, smy = 0, syy = 0;
      for (std::size_t k = 0; k < n; ++k) {
        if (std::isnan(yc[k])) continue;
        const float y = static_cast<float>(yc[k]);
        const float m = static_cast<float>(regs[k].m[j]);
        cont += 1;
        sm += m;
        smm += m * m;
        sy += static_cast<double>(y);
        smy += static_cast<double>(m * y);
        syy += static_cast<double>(y) * static_cast<double>(y);
      }
      EXPECT_EQ(cont, caso.grupos.empty() ? 11.0 : 10.0);
      const auto e = f_marcador(cont, sm, smm, sy, smy, syy, lambda[j]);
      EXPECT_NEAR(t[j].efeito, e.efeito, 1.5e-9);
      EXPECT_NEAR(t[j].f, e.f, std::max(1.5e-9, 1e-7 * std::fabs(e.f)));
      EXPECT_EQ(t[j].resposta, e.f > 3.84 ? "  Sim" : "  N\xE3o");
    }
  }
}

// The association F does not follow the trait's mean: with values that single precision does not
// hold exactly, shifted by up to 20000, each marker's F is that of the single-precision values the
// fits hold (the observed values for code 4, the corrected values for code 3), as the deviations from
// their means give it. The program forms its two sums of squares as sums of squared values less
// fitted sums, so each carries a few units of the last place of the sum of the squared values Q: F
// may be off by those units times (n - 2 + F) over the residual sum of squares, besides the
// printed digits.
TEST(AssociacaoMarcadores, FNaoDependeDaMediaDaVariavel) {
  const std::vector<float> lambda = {0.0f, 2.5f, 0.5f, 16.0f};
  for (const int modelo : {3, 4}) {
    for (const double deslocamento : {0.0, 1000.0, 20000.0}) {
      SCOPED_TRACE("codigo " + std::to_string(modelo) + " + " + std::to_string(deslocamento));
      auto regs = dados_gerais(14, 4, {0.9, -0.05, 0.4, 0.0});
      for (std::size_t k = 0; k < regs.size(); ++k) {
        regs[k].y += deslocamento + 0.001 * std::cos(static_cast<double>(k + 1));
      }
      const auto pasta = pasta_teste("associacao_media");
      parametros_padrao(modelo);
      carregar(pasta, regs);
      lambdas(lambda);
      const auto res = (pasta / "dados_V000001.Res").string();
      EXECUCAO::ARQUIVORES.criar(res);
      EXECUCAO::UNIDADERES = &EXECUCAO::ARQUIVORES;
      ConsoleCapturado console;
      CAMINHO_MARCADORES();
      EXECUCAO::ARQUIVORES.fechar();

      // The values of the single-marker fits: the analysed values, which code 3 has replaced by the
      // corrected ones, in the single precision of the fits' sums.
      std::vector<double> y;
      double quadrados = 0;
      for (std::size_t k = 0; k < regs.size(); ++k) {
        y.push_back(static_cast<float>(INDIVIDUOS::INDIVIDUODIAMETRO(static_cast<std::int64_t>(k + 1))));
        quadrados += y.back() * y.back();
      }
      const auto t = tabela(res, 4);
      ASSERT_EQ(t.size(), 4u);
      for (std::size_t j = 0; j < 4; ++j) {
        std::vector<double> m;
        for (const auto& r : regs) m.push_back(r.m[j]);
        const auto [f, residuo] = f_centrado(m, y, lambda[j]);
        const double n = static_cast<double>(y.size());
        EXPECT_NEAR(t[j].f, f, 1e-9 + 1e-15 * quadrados * (n - 2.0 + f) / residuo) << "M" << j + 1;
        EXPECT_EQ(t[j].resposta, f > 3.84 ? "  Sim" : "  N\xE3o");
      }
      std::filesystem::remove_all(pasta);
    }
  }
}

// Each single-marker fit whose REML ends without meeting its tolerance says so on the console and in
// the error file at once, and in the result file after the last row of the table, one line each in
// marker order: the rows of the table stand together.
TEST(AssociacaoMarcadores, NoticesOfFitsThatDidNotConvergeFollowTheTable) {
  const auto regs = dados_gerais(10, 3, {0.9, -0.3, 0.4});
  const auto pasta = pasta_teste("associacao_aviso");
  parametros_padrao(4);
  PARAMETROS::OPCAOREML = 'R';
  PARAMETROS::TOLERANCIA = std::nan("");  // no change meets it: every fit stops at the prompt
  carregar(pasta, regs);
  lambdas({1.0f, 0.25f, 4.0f});
  const auto res = (pasta / "dados_V000001.Res").string();
  const auto erro = (pasta / "dados.txt.Err").string();
  EXECUCAO::ARQUIVORES.criar(res);
  EXECUCAO::UNIDADERES = &EXECUCAO::ARQUIVORES;
  CONSTANTES::UNIDADEERR.criar(erro);
  ConsoleCapturado console;
  CAMINHO_MARCADORES();
  EXECUCAO::ARQUIVORES.fechar();
  CONSTANTES::UNIDADEERR.fechar();

  const auto aviso = [](const std::string& ajuste) { return "REML n\xE3o convergiu" + ajuste + ": 5000 itera\xE7\xF5" "es"; };
  const auto linhas = ler_linhas(res);
  const auto cabecalho = std::find(linhas.begin(), linhas.end(),
                                   "Marcador                Lambda           mEst              F  Significativo");
  ASSERT_NE(cabecalho, linhas.end());
  ASSERT_EQ(linhas.end() - cabecalho, 7);
  for (int j = 1; j <= 3; ++j) {
    const std::string& linha = *(cabecalho + j);
    EXPECT_EQ(linha.size(), 65u) << linha;
    EXPECT_EQ(linha.substr(0, 15), fmt("M%-14d", j));
    EXPECT_EQ((cabecalho + 3 + j)->rfind(aviso(" no ajuste do marcador M" + std::to_string(j)), 0), 0u)
        << *(cabecalho + 3 + j);
  }
  // The error file holds the group fit's notice and the three markers' notices in fit order.
  const auto linhaserro = ler_linhas(erro);
  ASSERT_EQ(linhaserro.size(), 4u);
  EXPECT_EQ(linhaserro[0].rfind(aviso(""), 0), 0u) << linhaserro[0];
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(linhaserro[static_cast<std::size_t>(j)], *(cabecalho + 3 + j));
    EXPECT_NE(console.saida.str().find(" " + *(cabecalho + 3 + j) + "\n"), std::string::npos);
  }
}
