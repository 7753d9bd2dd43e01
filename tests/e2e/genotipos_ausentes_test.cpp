// The shipped multi-trait example with genotype E05 taken out of trait 2's family file: codes 11 to
// 14 leave E05 out of every report and say so, and code 12's matrices are those of the 23 genotypes
// of both files, computed here from the family files by the two-pass formulas.
#include <algorithm>
#include <cmath>
#include <cstdio>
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
using apoio::ler;
using apoio::linhas_de;

class GenotiposAusentes : public apoio::TesteEmPasta {
 protected:
  GenotiposAusentes() : TesteEmPasta("vornace_ausentes_") {}
};

std::string f104(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10.4f", x);
  return buf;
}

std::string linha255(const std::string& s) { return s + std::string(255 - s.size(), ' '); }

// The value block of a family file: code (columns 1 to 15, trailing blanks dropped) and value
// (columns 17 to 26), in file order.
std::vector<std::pair<std::string, double>> bloco(const fs::path& arquivo) {
  std::vector<std::pair<std::string, double>> v;
  for (const auto& l : linhas_de(ler(arquivo))) {
    if (l.size() < 26 || l.substr(0, 15) == std::string(15, ' ')) break;
    std::string codigo = l.substr(0, 15);
    codigo.erase(codigo.find_last_not_of(' ') + 1);
    v.push_back({codigo, std::stod(l.substr(16, 10))});
  }
  return v;
}

}  // namespace

TEST_F(GenotiposAusentes, ExemploMultivariadoSemUmGenotipoNaVariavel2) {
  const fs::path p = pasta_ / "multivariado";
  fs::copy(fs::path(VORNACE_FIXTURES) / ".." / "examples" / "multivariado", p, fs::copy_options::recursive);
  for (const char* par : {"variavel1.par", "variavel2.par"}) {
    const Execucao e = executar(p, par);
    ASSERT_EQ(e.status, 0) << par << "\n" << e.erro;
  }
  std::string segunda;
  for (const auto& l : linhas_de(ler(p / "ensaio_V000002.Fam"))) {
    if (l.rfind("E05 ", 0) != 0) segunda += l + "\n";
  }
  apoio::gravar(p / "ensaio_V000002.Fam", segunda);

  // The genotypes of both files, in the order of trait 1's file, with their two values.
  const auto v1 = bloco(p / "ensaio_V000001.Fam");
  const auto v2 = bloco(p / "ensaio_V000002.Fam");
  ASSERT_EQ(v1.size(), 24u);
  ASSERT_EQ(v2.size(), 23u);
  const std::map<std::string, double> m2(v2.begin(), v2.end());
  std::vector<double> x, y;
  for (const auto& [codigo, valor] : v1) {
    if (m2.count(codigo) == 0) continue;
    x.push_back(valor);
    y.push_back(m2.at(codigo));
  }
  ASSERT_EQ(x.size(), 23u);
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t j = 0; j < x.size(); ++j) mx += x[j] / n, my += y[j] / n;
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    sxx += (x[j] - mx) * (x[j] - mx);
    syy += (y[j] - my) * (y[j] - my);
    sxy += (x[j] - mx) * (y[j] - my);
  }
  const double v1x = sxx / (n - 1), v2y = syy / (n - 1), cxy = sxy / (n - 1), r = sxy / std::sqrt(sxx * syy);
  EXPECT_EQ(f104(v2y), "    1.0133");
  EXPECT_EQ(f104(r), "    0.8795");

  const std::string aviso =
      " Aviso: o arquivo de fam\xEDlia ensaio_V000002.Fam n\xE3o tem 1 dos 24 gen\xF3tipos (E05); eles ficam fora da "
      "an\xE1lise, que usa s\xF3 os gen\xF3tipos presentes em todos os arquivos de fam\xEDlia.";
  const Execucao e12 = executar(p, "codigo12.par");
  ASSERT_EQ(e12.status, 0) << e12.erro;
  const auto console = linhas_de(e12.saida);
  EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1);
  EXPECT_EQ(linhas_de(ler(p / "ensaio.txt.Err")), std::vector<std::string>{aviso});
  const auto res = linhas_de(ler(p / "ensaio.Res"));
  const auto c = std::find(res.begin(), res.end(), "Matriz de Covariancia Genetica ") - res.begin();
  const auto k = std::find(res.begin(), res.end(), "Matriz de Correlacao Genetica ") - res.begin();
  ASSERT_LT(static_cast<std::size_t>(k) + 5, res.size());
  EXPECT_EQ(res[c + 4], linha255("         1" + f104(v1x) + f104(cxy)));
  EXPECT_EQ(res[c + 5], linha255("         2" + f104(cxy) + f104(v2y)));
  EXPECT_EQ(res[k + 4], linha255("         1" + f104(1.0) + f104(r)));
  EXPECT_EQ(res[k + 5], linha255("         2" + f104(r) + f104(1.0)));

  // The other codes: E05 in no report, 23 rows in code 11's selection table.
  for (const char* par : {"codigo11.par", "codigo13.par", "codigo14.par"}) {
    const Execucao e = executar(p, par, ler(p / "respostas.txt"));
    ASSERT_EQ(e.status, 0) << par << "\n" << e.erro;
    const auto linhas = linhas_de(e.saida);
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), aviso), 1) << par;
    const std::string relatorio = ler(p / "ensaio.Res");
    EXPECT_EQ(relatorio.find("E05"), std::string::npos) << par;
    EXPECT_NE(relatorio.find("E06"), std::string::npos) << par;
    if (std::string(par) == "codigo11.par") {
      const auto r11 = linhas_de(relatorio);
      const auto s = std::find(r11.begin(), r11.end(), "  Ordem Genitor             Indice   Ganho   Ganho %");
      EXPECT_EQ(r11.end() - s, 1 + 23) << par;
    }
  }
}
