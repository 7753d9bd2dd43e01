// End-to-end runs about the output files themselves: which run writes the family file and which
// leaves it alone, writes that fail, where the outputs of a data file in another folder go, the
// parameter file among the names a run must not write, and the capacity message of a table.
#include <unistd.h>

#include <algorithm>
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
using apoio::FIXTURES;
using apoio::ler;
using apoio::parametros_ensaio;

// The line of the file layer for a write that fails on a full device.
std::string linha_disco_cheio(const std::string& nome) {
  return "Erro no arquivo \"" + nome + "\": falha na grava\xE7\xE3o (No space left on device)";
}

class Saidas : public apoio::TesteEmPasta {
 protected:
  Saidas() : TesteEmPasta("vornace_saidas_") {}
  // Runs the parameter file `texto` in folder p under the name p.par.
  static Execucao rodar(const fs::path& p, const std::string& texto) {
    gravar(p / "p.par", texto);
    return executar(p, "p.par");
  }
};

}  // namespace

// Code 15 fits no model: after a code-6 run on the same data file and trait, the family file stays
// byte for byte as code 6 left it, and on its own code 15 creates none.
TEST_F(Saidas, Codigo15NaoGravaArquivoDeFamilia) {
  const fs::path p = ensaio("fam");
  ASSERT_EQ(rodar(p, parametros_ensaio({})).status, 0);
  const std::string familia = ler(p / "ensaio_V000001.Fam");
  ASSERT_EQ(familia.substr(0, 27), "C1                 12.6124\n");
  const Execucao e = rodar(p, parametros_ensaio({{2, "15"}}));
  ASSERT_EQ(e.status, 0) << e.erro;
  EXPECT_EQ(ler(p / "ensaio_V000001.Fam"), familia);
  EXPECT_TRUE(fs::exists(p / "genotipos.txt_Cor.txt"));

  const fs::path q = ensaio("so15");
  ASSERT_EQ(rodar(q, parametros_ensaio({{2, "15"}})).status, 0);
  EXPECT_FALSE(fs::exists(q / "ensaio_V000001.Fam"));
}

// Every output of a run whose write fails (here: a full device under that file alone) stops the run
// with status 2 and one line naming the file and the system's reason, on the error stream and at the
// end of the error file, and leaves no provisional file.
TEST_F(Saidas, GravacaoQueFalhaParaAExecucao) {
  const std::string indisponivel = apoio::disco_cheio_indisponivel(pasta_);
  if (!indisponivel.empty()) GTEST_SKIP() << indisponivel;
  struct Caso {
    std::string saida;
    std::map<int, std::string> trocas;
    bool multivariada;  // code 13 on the family files of traits 1 and 2
  };
  const std::vector<Caso> casos = {
      {"ensaio_V000001.Res", {}, false},
      {"ensaio_V000001.Efe", {}, false},
      {"ensaio_V000001.Dev", {}, false},
      {"ensaio_V000001.Fam", {}, false},
      {"genotipos.txt_Cor.txt", {{2, "15"}}, false},
      {"ensaio.Res", {{2, "13"}}, true},
      {"ensaio.txt_Autov.Dad", {{2, "13"}}, true},
      {"ensaio_Disp.CSV", {{2, "13"}}, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.saida);
    const fs::path p = ensaio("cheio");
    if (c.multivariada) {
      ASSERT_EQ(rodar(p, parametros_ensaio({})).status, 0);
      ASSERT_EQ(rodar(p, parametros_ensaio({{9, "2"}})).status, 0);
    }
    gravar(p / "p.par", parametros_ensaio(c.trocas));
    const Execucao e = apoio::executar_com_disco_cheio(p, "p.par", c.saida);
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.erro, linha_disco_cheio(c.saida) + "\n");
    const std::string err = ler(p / "ensaio.txt.Err");
    EXPECT_EQ(err.substr(err.size() < e.erro.size() ? 0 : err.size() - e.erro.size()), e.erro);
    EXPECT_FALSE(fs::exists(p / c.saida));
    for (const auto& arquivo : fs::directory_iterator(p)) {
      EXPECT_EQ(arquivo.path().string().find(".provisorio"), std::string::npos) << arquivo.path();
    }
  }
}

// Links planted where others can write, in the place of outputs, of their provisional names and of
// the error file, pointing at files elsewhere or at none: the run never writes through them. It ends
// normally with the files of a run in a clean folder (but for its date and time), each a file of its
// own in place of the link of its name; the files the links point to stay as they were (or are not
// created), and a link of a provisional name, which is not the run's, stays.
TEST_F(Saidas, LigacoesPlantadasNaoSaoSeguidas) {
  const fs::path limpa = ensaio("limpa");
  ASSERT_EQ(rodar(limpa, parametros_ensaio({})).status, 0);
  const fs::path p = ensaio("ligacoes");
  const fs::path fora = pasta_ / "fora";
  fs::create_directories(fora);
  struct Ligacao {
    std::string nome;
    std::string alvo;
    bool alvo_existe;
  };
  const std::vector<Ligacao> ligacoes = {
      {"ensaio_V000001.Res.provisorio", "res.txt", true},
      {"ensaio_V000001.Dev.provisorio", "dev.txt", false},
      {"ensaio.txt.Err", "err.txt", true},
      {"ensaio.txt.Err.provisorio", "err_provisorio.txt", true},
      {"ensaio_V000001.Efe", "efe.txt", true},
      {"ensaio_V000001.Fam", "fam.txt", false},
  };
  for (const auto& l : ligacoes) {
    if (l.alvo_existe) gravar(fora / l.alvo, "alvo " + l.alvo + "\n");
    fs::create_symlink(fora / l.alvo, p / l.nome);
  }
  const Execucao e = rodar(p, parametros_ensaio({}));
  EXPECT_EQ(e.status, 0) << e.erro;
  EXPECT_EQ(e.erro, "");

  // The date and time lines of a report, which differ between the two runs, left out.
  const auto sem_data_hora = [](const std::string& texto) {
    std::string resto;
    for (const auto& l : apoio::linhas_de(texto)) {
      if (l.rfind("Data : ", 0) != 0 && l.rfind("Hora : ", 0) != 0) resto += l + "\n";
    }
    return resto;
  };
  for (const char* saida : {"ensaio.txt.Err", "ensaio_V000001.Res", "ensaio_V000001.Efe", "ensaio_V000001.Dev",
                            "ensaio_V000001.Fam"}) {
    SCOPED_TRACE(saida);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p / saida)));
    EXPECT_EQ(sem_data_hora(ler(p / saida)), sem_data_hora(ler(limpa / saida)));
  }
  for (const auto& l : ligacoes) {
    SCOPED_TRACE(l.nome);
    if (l.alvo_existe) {
      EXPECT_EQ(ler(fora / l.alvo), "alvo " + l.alvo + "\n");
    } else {
      EXPECT_FALSE(fs::exists(fora / l.alvo));
    }
  }
  // Only the planted links bear a provisional name.
  std::vector<std::string> provisorios;
  for (const auto& arquivo : fs::directory_iterator(p)) {
    const std::string nome = arquivo.path().filename().string();
    if (nome.find(".provisorio") != std::string::npos) {
      EXPECT_TRUE(fs::is_symlink(arquivo.symlink_status())) << nome;
      provisorios.push_back(nome);
    }
  }
  std::sort(provisorios.begin(), provisorios.end());
  EXPECT_EQ(provisorios, (std::vector<std::string>{"ensaio.txt.Err.provisorio", "ensaio_V000001.Dev.provisorio",
                                                   "ensaio_V000001.Res.provisorio"}));
}

// A fit that fails (here records that leave no residual variation: every clone has one value of
// the trait in all its records) exits 1 and leaves the family file of an earlier good run as it
// was; a folder in place of the family file stops the run naming it before any output is written.
TEST_F(Saidas, AjusteQueFalhaNaoDeixaArquivoDeFamilia) {
  const fs::path p = ensaio("nan");
  ASSERT_EQ(rodar(p, parametros_ensaio({})).status, 0);
  const std::string familia = ler(p / "ensaio_V000001.Fam");
  // The trait of every record replaced by 10 plus its clone's number.
  const auto sem_residuo = [](const fs::path& pasta) {
    std::istringstream dados(ler(pasta / "ensaio.txt"));
    std::string linha, texto;
    std::getline(dados, linha);
    texto = linha + "\n";
    while (std::getline(dados, linha)) {
      std::istringstream campos(linha);
      std::vector<std::string> c;
      for (std::string campo; campos >> campo;) c.push_back(campo);
      c[6] = "1" + c[1].substr(1) + ".00";
      for (std::size_t i = 0; i < c.size(); ++i) texto += (i ? " " : "") + c[i];
      texto += "\n";
    }
    gravar(pasta / "ensaio.txt", texto);
  };
  sem_residuo(p);
  Execucao e = rodar(p, parametros_ensaio({}));
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(ler(p / "ensaio_V000001.Fam"), familia);
  EXPECT_NE(ler(p / "ensaio.txt.Err").find("n\xE3o t\xEAm varia\xE7\xE3o residual"), std::string::npos);

  const fs::path q = ensaio("nan_sem_familia");
  sem_residuo(q);
  e = rodar(q, parametros_ensaio({}));
  EXPECT_EQ(e.status, 1);
  EXPECT_FALSE(fs::exists(q / "ensaio_V000001.Fam"));

  const fs::path r = ensaio("pasta");
  fs::create_directory(r / "ensaio_V000001.Fam");
  e = rodar(r, parametros_ensaio({}));
  EXPECT_EQ(e.status, 2);
  EXPECT_EQ(e.erro, "Erro no arquivo \"ensaio_V000001.Fam\": o nome indica uma pasta, n\xE3o um arquivo\n");
  EXPECT_TRUE(fs::is_directory(r / "ensaio_V000001.Fam"));
  EXPECT_EQ(ler(r / "ensaio.txt.Err"), e.erro);
  for (const char* saida : {"ensaio_V000001.Res", "ensaio_V000001.Efe", "ensaio_V000001.Dev",
                            "ensaio_V000001.Fam.provisorio"}) {
    EXPECT_FALSE(fs::exists(r / saida)) << saida;
  }
}

// The outputs of a data file named with a folder go into that folder under the file's own name,
// whatever dots the folder names hold; two trials in sibling folders keep their results apart, and
// the multi-trait run finds the family files there.
TEST_F(Saidas, SaidasAoLadoDoArquivoDeDados) {
  const fs::path p = pasta_ / "trabalho";
  fs::create_directories(p / "run");
  fs::copy(FIXTURES / "ensaio", p / "a", fs::copy_options::recursive);
  fs::copy(FIXTURES / "ensaio", p / "d.v2", fs::copy_options::recursive);
  ASSERT_EQ(rodar(p / "run", parametros_ensaio({{1, "../a/ensaio.txt"}, {21, "../a/genotipos.txt"}})).status, 0);
  ASSERT_EQ(rodar(p / "run", parametros_ensaio({{1, "../d.v2/ensaio.txt"}, {21, "../d.v2/genotipos.txt"}, {9, "2"}})).status,
            0);
  for (const char* sufixo : {".Res", ".Fam", ".Efe", ".Dev"}) {
    EXPECT_TRUE(fs::exists(p / "a" / (std::string("ensaio_V000001") + sufixo))) << sufixo;
    EXPECT_TRUE(fs::exists(p / "d.v2" / (std::string("ensaio_V000002") + sufixo))) << sufixo;
  }
  EXPECT_TRUE(fs::exists(p / "a" / "ensaio.txt.Err"));
  EXPECT_TRUE(fs::exists(p / "d.v2" / "ensaio.txt.Err"));
  // The working folder holds only what the runs were given.
  std::vector<std::string> nomes;
  for (const auto& f : fs::directory_iterator(p / "run")) nomes.push_back(f.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  EXPECT_EQ(nomes, (std::vector<std::string>{"_entrada.txt", "_erro.txt", "_saida.txt", "p.par"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(p), fs::directory_iterator{}), 3);

  // Code 12 in d.v2 reads trait 2 there and writes its report beside the data file.
  ASSERT_EQ(rodar(p / "run", parametros_ensaio({{1, "../d.v2/ensaio.txt"}, {21, "../d.v2/genotipos.txt"}})).status, 0);
  const Execucao e = rodar(p / "run", parametros_ensaio({{1, "../d.v2/ensaio.txt"}, {2, "12"}}));
  ASSERT_EQ(e.status, 0) << e.erro;
  const std::string res = ler(p / "d.v2" / "ensaio.Res");
  EXPECT_EQ(res.substr(0, 82), "VORNACE-RARIRADU: RR-BLUP; RR-BLUP-HET; GWAS; GWAS-PSE; RFixa; G-BLUP; REML-G-BLUP");
}

// A parameter file named like an output of its own run is refused before anything but the error
// file is written (and that one only when the parameter file does not bear its name).
TEST_F(Saidas, ArquivoDeParametrosNaoESubstituido) {
  struct Caso {
    std::string nome;
    std::map<int, std::string> trocas;
  };
  const std::vector<Caso> casos = {
      {"ensaio_V000001.Res", {}},
      {"ensaio.txt.Err", {}},
      {"ensaio_V000001.Fam", {}},
      {"ensaio_V000002.Dev", {{9, "2"}}},
      {"ensaio.Res", {{2, "12"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path p = ensaio("parametros");
    const std::string texto = parametros_ensaio(c.trocas);
    gravar(p / c.nome, texto);
    const Execucao e = executar(p, c.nome);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.erro, "O arquivo de sa\xED" "da " + c.nome + " seria gravado sobre o arquivo de entrada " + c.nome +
                          "; d\xEA outro nome ao arquivo de entrada.\n");
    EXPECT_EQ(ler(p / c.nome), texto);
    // Nothing else was created: the trial's two files, the parameter file, the test's three files and
    // the error file holding the message.
    const bool erro = c.nome != "ensaio.txt.Err";
    EXPECT_EQ(std::distance(fs::directory_iterator(p), fs::directory_iterator{}), erro ? 7 : 6);
    if (erro) {
      EXPECT_EQ(ler(p / "ensaio.txt.Err"), e.erro);
    }
  }
}

// A table's capacity message goes to the error file (three empty lines and the line) and the same
// line to the error stream; the run exits 1.
TEST_F(Saidas, MensagemDeCapacidadeNoConsoleENoArquivoDeErro) {
  const fs::path p = pasta_ / "capacidade";
  fs::create_directories(p);
  gravar(p / "dados.txt", "Ind Orig Bloco Ano Y M1 M2\nA x B1 0 10.0 1 2\nB x B1 0 11.0 0 1\nC x B2 0 12.0 1 1\n");
  const Execucao e = rodar(p, parametros_ensaio({{1, "dados.txt"}, {2, "1"}, {5, "2"}, {8, "1"}}));
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.erro, "N\xFAmero de Blocos maior que    1\n");
  EXPECT_EQ(ler(p / "dados.txt.Err"), "\n\n\nN\xFAmero de Blocos maior que    1\n");
}
