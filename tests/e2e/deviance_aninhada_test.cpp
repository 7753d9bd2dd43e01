// The deviance block of the result file compares nested models: on the shipped code-6 example
// without REML, runs that add an effect of variance 1e-6 Vf to the additive model (dominance,
// plots and factor-4 levels, the third genetic effect of code 8, a third effect with an AA matrix
// of code 9) print the deviance of the run without it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::Execucao;
using apoio::gravar;
using apoio::ler;
using apoio::linha_com;
using apoio::linhas_de;

const fs::path EXEMPLO = fs::path(VORNACE_FIXTURES) / ".." / "examples" / "codigo6";

class DevianceAninhada : public apoio::TesteEmPasta {
 protected:
  DevianceAninhada() : TesteEmPasta("vornace_deviance_") {}
};

}  // namespace

TEST_F(DevianceAninhada, EfeitoDeVarianciaMinimaNaoMudaADeviance) {
  // The example's 24 clones: AA with 1 on the diagonal and 0.3 elsewhere (ln|AA| = 23 ln 0.7 + ln 7.9).
  std::string aa = "Clones\n";
  for (int i = 0; i < 24; ++i) {
    for (int j = 0; j < 24; ++j) aa += (j ? " " : "") + std::string(i == j ? "1.0" : "0.3");
    aa += "\n";
  }
  struct Caso {
    const char* nome;
    std::map<int, std::string> trocas;
  };
  // REML off, h2a = 0.3, Vf = 2.0 (records 4, 10, 17, 20).
  const std::map<int, std::string> base = {{4, "N"}, {10, "0.3"}, {17, "0.3"}, {20, "2.0"}, {24, "aa.txt"}};
  const std::vector<Caso> casos = {
      {"aditivo", {}},
      {"dominancia", {{17, "0.300001"}}},
      {"parcelas e fator 4", {{2, "7"}, {11, "0.000001"}, {12, "0.000001"}}},
      {"terceiro efeito G o G", {{2, "8"}, {13, "0.000001"}}},
      {"terceiro efeito AA", {{2, "9"}, {13, "0.000001"}}},
  };
  std::string deviance_res;
  double deviance_dev = 0.0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path p = pasta_ / c.nome;
    apoio::copiar_exemplo(EXEMPLO, p);
    gravar(p / "aa.txt", aa);
    std::vector<std::string> registros = linhas_de(ler(EXEMPLO / "codigo6.par"));
    registros.resize(24);
    std::map<int, std::string> trocas = base;
    for (const auto& [k, v] : c.trocas) trocas[k] = v;
    gravar(p / "p.par", apoio::registros(registros, trocas));
    const Execucao e = executar(p, "p.par");
    ASSERT_EQ(e.status, 0) << e.erro;
    const std::string res = linha_com(ler(p / "ensaio_V000001.Res"), "Deviance             : ");
    const std::string dev = linha_com(ler(p / "ensaio_V000001.Dev"), "Deviance;");
    ASSERT_FALSE(res.empty());
    ASSERT_FALSE(dev.empty());
    const double valor = std::atof(dev.c_str() + 9);
    if (deviance_res.empty()) {
      deviance_res = res;
      deviance_dev = valor;
    } else {
      EXPECT_EQ(res, deviance_res);
      EXPECT_NEAR(valor, deviance_dev, 0.05);
    }
  }
}
