// Code 5 (markers as fixed effects) on genotypes whose equations are singular: the run stops with
// status 1 and one line on the error stream and in the error file that names the cause and points
// to code 1, and no marker effect is reported. The data are the shipped code-1 example with marker
// columns changed, and a file of 20 records on 60 markers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::Execucao;
using apoio::gravar;
using apoio::ler;
using apoio::linhas_de;

const fs::path EXEMPLO = fs::path(VORNACE_FIXTURES) / ".." / "examples" / "codigo1";

// Fields of a line split at blanks.
std::vector<std::string> campos(const std::string& linha) {
  std::istringstream f(linha);
  std::vector<std::string> r;
  std::string c;
  while (f >> c) r.push_back(c);
  return r;
}

std::string juntar(const std::vector<std::string>& c) {
  std::string t;
  for (const std::string& s : c) t += (t.empty() ? "" : " ") + s;
  return t;
}

// Parameter file of code 5 with REML on the data file dados.txt, trait 1 of `ntraits`, `nmarcadores`.
std::string parametros(int nmarcadores, int ntraits) {
  return apoio::registros({"dados.txt", "5", "N", "R", std::to_string(nmarcadores), "0", "1.0", std::to_string(ntraits),
                           "1", "0.4", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.4", "0.0", "P1.0E-5", "1.0",
                           "nada.txt", "N", "0.500", "nada.txt"},
                          {});
}

const std::string INICIO = "Modelo 5 (efeitos fixos de marcadores): as equa\xE7\xF5" "es s\xE3o singulares, ";
const std::string FIM = ". Use o modelo 1 (efeitos aleat\xF3rios de marcadores).";

class EfeitosFixosSingulares : public apoio::TesteEmPasta {
 protected:
  EfeitosFixosSingulares() : TesteEmPasta("vornace_fixos_") {}

  // The example's data file with the genotype fields (7 to 16) of every record changed by `mudar`.
  void exemplo(const std::function<void(std::vector<std::string>&)>& mudar) {
    const std::vector<std::string> linhas = linhas_de(ler(EXEMPLO / "dados.txt"));
    std::string texto = linhas[0] + "\n";
    for (std::size_t i = 1; i < linhas.size(); ++i) {
      std::vector<std::string> c = campos(linhas[i]);
      mudar(c);
      texto += juntar(c) + "\n";
    }
    gravar(pasta_ / "dados.txt", texto);
    gravar(pasta_ / "p.par", parametros(10, 2));
  }

  // Status 1, the message of a singular system naming `causa`.
  void conferir_parada(const std::string& causa) { conferir_mensagem(INICIO + causa + FIM); }

  // Status 1, the message alone on the error stream and as the last line of the error file, and no
  // marker table in the result file.
  void conferir_mensagem(const std::string& mensagem) {
    const Execucao e = executar(pasta_, "p.par");
    EXPECT_EQ(e.status, 1) << e.erro;
    EXPECT_EQ(e.erro, mensagem + "\n");
    const std::vector<std::string> erro = linhas_de(ler(pasta_ / "dados.txt.Err"));
    ASSERT_FALSE(erro.empty());
    EXPECT_EQ(erro.back(), " " + mensagem);
    EXPECT_EQ(ler(pasta_ / "dados_V000001.Res").find("Marcador"), std::string::npos);
  }
};

// A data file of 20 records, one trait, on `nmarcadores` markers drawn from a fixed seed.
std::string dados_sorteados(int nmarcadores) {
  std::uint32_t semente = 12345;
  auto sorteio = [&semente](std::uint32_t k) {
    semente = semente * 1103515245u + 12345u;
    return (semente >> 16) % k;
  };
  std::string texto = "Clone Origem Bloco Ano Y";
  for (int j = 1; j <= nmarcadores; ++j) texto += " M" + std::to_string(j);
  texto += "\n";
  for (int i = 1; i <= 20; ++i) {
    texto += "C" + std::to_string(i) + " O B1 2013 " + std::to_string(10 + static_cast<int>(sorteio(300)) / 100.0);
    for (int j = 1; j <= nmarcadores; ++j) texto += " " + std::to_string(sorteio(3));
    texto += "\n";
  }
  return texto;
}

}  // namespace

// 20 records on 60 markers: at most 19 marker effects beside the mean.
TEST_F(EfeitosFixosSingulares, MaisMarcadoresQueRegistros) {
  gravar(pasta_ / "dados.txt", dados_sorteados(60));
  gravar(pasta_ / "p.par", parametros(60, 1));
  conferir_parada("mais efeitos de marcadores que os registros permitem: 60 marcadores e a m\xE9" "dia para 20 "
                  "registros (no m\xE1ximo 19 efeitos de marcadores)");
}

// Columns that the records cannot tell apart; markers are named by their column number.
TEST_F(EfeitosFixosSingulares, ColunasIdenticasConstantesOuDependentes) {
  // Fields: 0 code, 1 origin, 2 block, 3 year, 4-5 traits, 6.. markers 1 to 10.
  exemplo([](std::vector<std::string>& c) { c[7] = c[6]; });
  conferir_parada("colunas id\xEAnticas dos marcadores 1 e 2");

  exemplo([](std::vector<std::string>& c) {
    c[7] = c[6];
    c[11] = c[9] = c[6];
    c[14] = "1";
  });
  conferir_parada("colunas id\xEAnticas dos marcadores 1, 2, 4 e 6; coluna constante (j\xE1 contida no efeito do "
                  "bloco) do marcador 9");

  exemplo([](std::vector<std::string>& c) { c[14] = c[15] = "2"; });
  conferir_parada("colunas id\xEAnticas dos marcadores 9 e 10; colunas constantes (j\xE1 contidas no efeito do "
                  "bloco) dos marcadores 9 e 10");

  // Marker 3 = 2 - marker 1: a combination of the mean and marker 1, equal to neither.
  exemplo([](std::vector<std::string>& c) { c[8] = std::to_string(2 - std::stoi(c[6])); });
  const Execucao e = executar(pasta_, "p.par");
  EXPECT_EQ(e.status, 1);
  const std::string demais = " dependente das demais colunas (outros marcadores e a m\xE9" "dia)" + FIM + "\n";
  const std::string um = INICIO + "coluna do marcador 1" + demais;
  const std::string tres = INICIO + "coluna do marcador 3" + demais;
  EXPECT_TRUE(e.erro == um || e.erro == tres) << e.erro;

  // The example itself: regular equations, the fit runs to its report.
  exemplo([](std::vector<std::string>&) {});
  const Execucao regular = executar(pasta_, "p.par");
  EXPECT_EQ(regular.status, 0) << regular.erro;
  EXPECT_EQ(regular.erro, "");
  EXPECT_NE(ler(pasta_ / "dados_V000001.Res").find("Marcador"), std::string::npos);
}

// 20 records on 19 markers: the equations are regular but fit every record, so REML has no degree of
// freedom left for the residual variance and stops saying so; without REML the fit runs to its report.
TEST_F(EfeitosFixosSingulares, SemGrauDeLiberdadeParaOResiduoComREML) {
  gravar(pasta_ / "dados.txt", dados_sorteados(19));
  gravar(pasta_ / "p.par", parametros(19, 1));
  conferir_mensagem("Modelo 5 (efeitos fixos de marcadores): com REML, n\xE3o resta grau de liberdade para a "
                    "vari\xE2ncia residual: 19 marcadores e a m\xE9" "dia para 20 registros (no m\xE1ximo 18 efeitos "
                    "de marcadores)" + FIM);

  std::string sem_reml = parametros(19, 1);
  sem_reml.replace(sem_reml.find("\nR\n"), 3, "\nN\n");
  gravar(pasta_ / "p.par", sem_reml);
  const Execucao f = executar(pasta_, "p.par");
  EXPECT_EQ(f.status, 0) << f.erro;
  EXPECT_EQ(f.erro, "");
  EXPECT_NE(ler(pasta_ / "dados_V000001.Res").find("Marcador"), std::string::npos);
}
