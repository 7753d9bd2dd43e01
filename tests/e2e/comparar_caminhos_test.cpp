// The script bench/comparar_caminhos.sh, which runs cases on both sparse engines and compares what
// they print: a case that does not run to its end is a failure of the script, not "same".
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::gravar;
using apoio::ler;
using apoio::linhas_de;

const fs::path FONTE = fs::path(VORNACE_FIXTURES) / "..";

class CompararCaminhos : public apoio::TesteEmPasta {
 protected:
  CompararCaminhos() : TesteEmPasta("vornace_comparar_") {}

  // Runs the script on the cases with its copies under the test's folder; the exit status and the
  // lines it printed on standard output.
  int rodar(const std::vector<std::string>& casos, std::vector<std::string>& linhas, const std::string& ambiente = "") {
    std::string comando = ambiente + " TMPDIR='" + pasta_.string() + "' bash '" +
                          (FONTE / "bench" / "comparar_caminhos.sh").string() + "' '" + VORNACE_EXE + "'";
    for (const auto& caso : casos) comando += " '" + caso + "'";
    comando += " > '" + (pasta_ / "_saida.txt").string() + "' 2> /dev/null";
    const int w = std::system(comando.c_str());
    linhas = linhas_de(ler(pasta_ / "_saida.txt"));
    return WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  }
};

// A case that runs to its end on both paths and prints the same is "same"; a missing parameter file,
// a change the script does not know, or runs that stop (a data file that is not there: status 2 on
// both paths), are failures, and the script exits 1 whatever the other cases gave.
TEST_F(CompararCaminhos, CasosQueNaoRodamAteOFimSaoFalhas) {
  apoio::copiar_exemplo(FONTE / "examples" / "codigo1", pasta_ / "bom");
  fs::create_directories(pasta_ / "sem_dados");
  gravar(pasta_ / "sem_dados" / "p.par", ler(pasta_ / "bom" / "codigo1.par"));
  const std::string bom = (pasta_ / "bom" / "codigo1.par").string();
  const std::string sem_dados = (pasta_ / "sem_dados" / "p.par").string();
  const std::string ausente = (pasta_ / "nenhuma" / "p.par").string();

  std::vector<std::string> linhas;
  EXPECT_EQ(rodar({bom, ausente, bom + ":P1.0E-3:X7:m4", sem_dados}, linhas), 1);
  ASSERT_GE(linhas.size(), 4u);
  EXPECT_TRUE(std::regex_match(linhas[0], std::regex("bom_codigo1 +status 0 .* same"))) << linhas[0];
  EXPECT_EQ(linhas[1], "nenhuma_p                        FAILED: no parameter file " + ausente);
  EXPECT_EQ(linhas[2], "bom_codigo1_P1.0E-3_X7_m4        FAILED: unknown change X7 m4");
  EXPECT_TRUE(std::regex_match(linhas[3], std::regex("sem_dados_p +status 2 .*  FAILED: status 2 \\(fast\\), 2 \\(plain\\)")))
      << linhas[3];
}

// The first fields of every line of a text, separated by one blank.
std::string primeiros_campos(const std::string& texto, std::size_t campos) {
  std::string saida;
  for (const std::string& linha : linhas_de(texto)) {
    std::istringstream fluxo(linha);
    std::string campo, nova;
    for (std::size_t i = 0; i < campos && fluxo >> campo; ++i) nova += (i ? " " : "") + campo;
    saida += nova + "\n";
  }
  return saida;
}

// The lines of a file with the date and time lines of a result file blanked.
std::vector<std::string> sem_data_e_hora(const fs::path& arquivo) {
  std::vector<std::string> linhas = linhas_de(ler(arquivo));
  for (std::string& l : linhas) {
    if (l.rfind("Data : ", 0) == 0 || l.rfind("Hora : ", 0) == 0) l = l.substr(0, 7);
  }
  return linhas;
}

std::set<std::string> arquivos(const fs::path& pasta) {
  std::set<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.insert(e.path().filename().string());
  return nomes;
}

// A change "M" and a number keeps the first markers of the copy: the run compared is the run of the
// example with record 5 at that number and only the first genotypes on each line of the file that
// holds them (the data file in codes 1 to 5, the genotype file in the others), cut here by hand. The
// example's own folder is left as it was.
TEST_F(CompararCaminhos, PrimeirosMarcadoresDoCaso) {
  struct Caso {
    std::string exemplo, par, mudancas;
    std::map<int, std::string> registros;  // the records the changes give
    std::string genotipos;                 // the file that holds the genotypes
    std::size_t campos;                    // the fields of each of its lines that are kept
  };
  const std::vector<Caso> casos = {
      // Code 5 on the code-1 example: code, origin, block, year, 2 traits, then 4 of its 10 markers.
      {"codigo1", "codigo1.par", "5:M4", {{2, "5"}, {5, "4"}}, "dados.txt", 4 + 2 + 4},
      // Code 15: the clone, then 20 of its 60 markers.
      {"codigo6", "codigo15.par", "M20", {{5, "20"}}, "genotipos.txt", 1 + 20},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exemplo + "/" + c.par + ":" + c.mudancas);
    const fs::path caso = pasta_ / c.exemplo, esperado = pasta_ / ("esperado_" + c.exemplo);
    apoio::copiar_exemplo(FONTE / "examples" / c.exemplo, caso);
    apoio::copiar_exemplo(FONTE / "examples" / c.exemplo, esperado);
    gravar(esperado / c.genotipos, primeiros_campos(ler(esperado / c.genotipos), c.campos));
    gravar(esperado / c.par, apoio::registros(linhas_de(ler(esperado / c.par)), c.registros));
    const std::set<std::string> entradas = arquivos(esperado);
    ASSERT_EQ(apoio::executar(esperado, c.par).status, 0);

    std::vector<std::string> linhas;
    EXPECT_EQ(rodar({(caso / c.par).string() + ":" + c.mudancas}, linhas, "KEEP=1"), 0);
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_TRUE(std::regex_match(linhas[0], std::regex(".* status 0 .* same"))) << linhas[0];
    EXPECT_EQ(ler(caso / c.genotipos), ler(FONTE / "examples" / c.exemplo / c.genotipos));
    EXPECT_EQ(ler(caso / c.par), ler(FONTE / "examples" / c.exemplo / c.par));

    // The copies the script kept: caminhos.*/<case's name>/rapido holds what the fast run wrote.
    std::string nome = c.exemplo + "_" + fs::path(c.par).stem().string() + "_" + c.mudancas;
    std::replace(nome.begin(), nome.end(), ':', '_');
    fs::path rapido;
    for (const auto& e : fs::directory_iterator(pasta_)) {
      if (fs::exists(e.path() / nome / "rapido")) rapido = e.path() / nome / "rapido";
    }
    ASSERT_FALSE(rapido.empty()) << nome;
    std::set<std::string> saidas;
    for (const std::string& arquivo : arquivos(esperado)) {
      if (!entradas.count(arquivo) && arquivo.rfind("_", 0) != 0) saidas.insert(arquivo);
    }
    EXPECT_EQ(arquivos(rapido), saidas);
    for (const std::string& arquivo : saidas) {
      EXPECT_EQ(sem_data_e_hora(rapido / arquivo), sem_data_e_hora(esperado / arquivo)) << arquivo;
    }
  }
}

// `--help` and `-h` print the usage, the comment at the top of the script after its first line, and
// exit 0, without taking the option for the program's path; without arguments the usage comes with
// exit status 2, and another option is refused with it.
TEST_F(CompararCaminhos, AjudaMostraOUso) {
  const fs::path script = FONTE / "bench" / "comparar_caminhos.sh";
  std::string uso;
  const std::vector<std::string> linhas = linhas_de(ler(script));
  for (std::size_t i = 1; i < linhas.size() && linhas[i].rfind("#", 0) == 0; ++i) uso += linhas[i] + "\n";
  ASSERT_NE(uso.find("Usage: bench/comparar_caminhos.sh VORNACE"), std::string::npos) << uso;
  struct Caso {
    std::string argumentos;
    int status;
    std::string saida, erro;
  };
  const std::vector<Caso> casos = {{"--help", 0, uso, ""},
                                   {"-h", 0, uso, ""},
                                   {"", 2, uso, ""},
                                   {"--ajuda", 2, "", "--ajuda: unknown option\n" + uso}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.argumentos);
    const std::string comando = "bash '" + script.string() + "' " + c.argumentos + " > '" +
                                (pasta_ / "_saida.txt").string() + "' 2> '" + (pasta_ / "_erro.txt").string() + "'";
    const int w = std::system(comando.c_str());
    EXPECT_EQ(WIFEXITED(w) ? WEXITSTATUS(w) : -1, c.status);
    EXPECT_EQ(ler(pasta_ / "_saida.txt"), c.saida);
    EXPECT_EQ(ler(pasta_ / "_erro.txt"), c.erro);
  }
}

// The default cases name parameter files of the real data sets that are there.
TEST_F(CompararCaminhos, CasosPadraoExistem) {
  if (!fs::exists(fs::path(VORNACE_DATA))) GTEST_SKIP() << "no real data";
  const std::string comando = "bash '" + (FONTE / "bench" / "comparar_caminhos.sh").string() + "' --casos > '" +
                              (pasta_ / "_casos.txt").string() + "'";
  ASSERT_EQ(std::system(comando.c_str()), 0);
  const std::vector<std::string> casos = linhas_de(ler(pasta_ / "_casos.txt"));
  EXPECT_GE(casos.size(), 10u);
  for (const std::string& caso : casos) {
    const fs::path par = caso.substr(0, caso.find(':'));
    EXPECT_TRUE(fs::is_regular_file(par)) << caso;
    EXPECT_EQ(fs::weakly_canonical(par.parent_path().parent_path()), fs::weakly_canonical(VORNACE_DATA)) << caso;
  }
}

}  // namespace
