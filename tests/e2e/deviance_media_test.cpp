// The deviance does not follow the trait's mean: the shipped REML examples of codes 6, 7 and 8, with
// a constant of up to 100000 added to every value of the analysed trait, print the deviance of the
// run without it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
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

const fs::path EXEMPLOS = fs::path(VORNACE_FIXTURES) / ".." / "examples";

class DevianceMedia : public apoio::TesteEmPasta {
 protected:
  DevianceMedia() : TesteEmPasta("vornace_deviance_media_") {}
};

// The field-trial file `arquivo` with `deslocamento` added to the value of column `coluna` (from 1)
// of every record, written with the decimals the value had.
void deslocar(const fs::path& arquivo, int coluna, double deslocamento) {
  const std::vector<std::string> linhas = linhas_de(ler(arquivo));
  std::string texto = linhas.at(0) + "\n";
  for (std::size_t i = 1; i < linhas.size(); ++i) {
    std::istringstream s(linhas[i]);
    std::vector<std::string> campos;
    for (std::string c; s >> c;) campos.push_back(c);
    if (campos.empty()) continue;
    std::string& valor = campos.at(static_cast<std::size_t>(coluna - 1));
    const std::size_t ponto = valor.find('.');
    const int decimais = ponto == std::string::npos ? 0 : static_cast<int>(valor.size() - ponto - 1);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimais, std::stod(valor) + deslocamento);
    valor = buffer;
    for (std::size_t k = 0; k < campos.size(); ++k) texto += (k ? " " : "") + campos[k];
    texto += "\n";
  }
  gravar(arquivo, texto);
}

}  // namespace

// The variance components move by the single-precision rounding of values near 100000 (a unit of
// 0.0078), which the REML deviance at its optimum feels only by its square: the deviance file keeps
// the deviance within 0.002, the result file prints the same line.
TEST_F(DevianceMedia, ConstanteSomadaAVariavelNaoMudaADeviance) {
  struct Caso {
    const char* nome;
    const char* exemplo;
    const char* parametros;
    std::map<int, std::string> trocas;
  };
  const std::vector<Caso> casos = {
      {"codigo 6", "codigo6", "codigo6.par", {}},
      {"codigo 8", "codigo6", "codigo6.par", {{2, "8"}, {13, "0.1"}}},
      {"codigo 7", "codigo7", "codigo7.par", {}},
  };
  for (const Caso& c : casos) {
    std::string res_base, dev_base;
    for (const double deslocamento : {0.0, 5000.0, 20000.0, 100000.0}) {
      SCOPED_TRACE(std::string(c.nome) + " + " + std::to_string(deslocamento));
      const fs::path p = pasta_ / (std::string(c.nome) + "_" + std::to_string(static_cast<int>(deslocamento)));
      apoio::copiar_exemplo(EXEMPLOS / c.exemplo, p);
      std::vector<std::string> registros = linhas_de(ler(EXEMPLOS / c.exemplo / c.parametros));
      registros.resize(24);
      gravar(p / "p.par", apoio::registros(registros, c.trocas));
      // The analysed trait (record 9) follows the six columns of codes and numbers.
      deslocar(p / "ensaio.txt", 6 + std::atoi(registros[8].c_str()), deslocamento);
      const Execucao e = executar(p, "p.par");
      ASSERT_EQ(e.status, 0) << e.erro;
      const std::string res = linha_com(ler(p / "ensaio_V000001.Res"), "Deviance             : ");
      const std::string dev = linha_com(ler(p / "ensaio_V000001.Dev"), "Deviance;");
      ASSERT_FALSE(res.empty());
      ASSERT_FALSE(dev.empty());
      if (deslocamento == 0.0) {
        res_base = res;
        dev_base = dev;
        continue;
      }
      EXPECT_EQ(res, res_base);
      EXPECT_NEAR(std::atof(dev.c_str() + 9), std::atof(dev_base.c_str() + 9), 0.002) << dev << " / " << dev_base;
    }
  }
}
