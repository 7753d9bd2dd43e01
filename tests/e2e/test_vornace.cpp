// End-to-end runs of the vornace executable in a temporary folder: the command line and the
// prompt, the output names and result header of several model codes, and the stops on bad input
// (exit status, message on the error stream and in the error file, what the result file holds).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
using apoio::linhas_de;

// A parameter file of 24 records.
struct Parametros {
  // Name of the data file, written as record 1. The tests expect the run's error file to be this
  // name plus ".Err", and the result name to start with its stem.
  std::string dados = "dados.txt";
  // Model code, written as record 2. EntradasInvalidas uses it to decide whether the expected
  // result name carries the _V suffix, which it adds for codes 1 to 10.
  int modelo = 1;
  // Record 3. In the header cases 'S' yields "Zeros significativos : Sim", while the lower-case
  // 's' given with code 15 yields "Nao".
  char zeros = 'N';
  // Record 5, written after the fixed "R" of record 4.
  int nmarcadores = 2;
  int grupo = 0;
  // Record 8, written after the fixed "1.0" of record 7.
  int nvariaveis = 1;
  // Record 9. Its number gives the _V00000N label of the result and family names, so trait 2 leads
  // to ensaio_V000002.Res.
  int analisada = 1;
  // Record 21, the marker or genotype file. The Saidas tests replace the same record by its
  // number, 21.
  std::string marcadores = "nada.txt";
  std::string aa = "nada.txt";
  // Writes the 24 records one per line. Records 10 to 20, 22 and 23 are fixed values, so only the
  // fields above vary between cases.
  std::string texto() const {
    std::ostringstream p;
    p << dados << "\n" << modelo << "\n" << zeros << "\nR\n" << nmarcadores << "\n" << grupo << "\n1.0\n" << nvariaveis << "\n"
      << analisada << "\n0.3\n0.0\n0.0\n0.1\n0.0\n0.0\n0.0\n0.3\n0.0\nP1.0E-5\n1.0\n" << marcadores << "\nN\n0.500\n" << aa << "\n";
    return p.str();
  }
};

// Opening lines the program prints on the console, each starting with a space. The last one holds
// two spaces, so a compared line must match exactly.
const std::vector<std::string> ABERTURA = {
    " VORNACE-RARIRADU: RR-BLUP; RR-BLUP-HET; GWAS; GWAS-PSE; RFixa; G-BLUP; REML-G-BLUP",
    " Inicio : 2007    Versao Atual : Abril 2014",
    " Sistema de Selecao Rariradu Ampla (GWS)",
    " Modelos Lineares Mistos via REML/BLUP/GWS",
    " ",
    " VORNACE: selecao genomica e modelos mistos para o melhoramento",
    " de plantas e arvores (REML, BLUP, RR-BLUP, G-BLUP, GWAS)",
    " Uso livre em pesquisa e ensino",
    " ",
    " Desenvolvimento e manutencao : Equipe VORNACE",
    " Documentacao : README da distribuicao do programa",
    " Formatos dos arquivos e exemplos : README e pasta examples",
    " Relatos de erros e sugestoes sao bem-vindos",
    "  ",
};

// Fixture whose temporary folder takes the "vornace_e2e_" prefix.
class Execucoes : public apoio::TesteEmPasta {
 protected:
  Execucoes() : TesteEmPasta("vornace_e2e_") {}
  // A fresh subfolder.
  fs::path nova_pasta(const std::string& nome) {
    const fs::path p = pasta_ / nome;
    // The loops below reuse the name "caso", so the folder is removed first and no file from a
    // previous case can satisfy the next one.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
  }
};

// Returns the first n lines. n is clamped to the size, so a short output yields fewer lines and
// the comparison fails rather than reading past the end.
std::vector<std::string> primeiras(const std::vector<std::string>& linhas, std::size_t n) {
  return std::vector<std::string>(linhas.begin(), linhas.begin() + static_cast<std::ptrdiff_t>(std::min(n, linhas.size())));
}

}  // namespace

// Checks that the parameter file name can come from the first argument or, when there is none,
// from what is typed at the prompt.
TEST_F(Execucoes, ArgumentoOuPergunta) {
  // Code 12 reads no data, so only the parameter file is needed for the start of the run.
  struct Caso {
    std::string argumentos;
    std::string digitado;
    bool pergunta;
  };
  // One argument; a second argument, which must not change the run; and no argument, with the name
  // typed after the prompt.
  const std::vector<Caso> casos = {
      {"p12.par", "", false},
      {"p12.par outro.par", "", false},
      {"", "p12.par\n", true},
  };
  for (const auto& c : casos) {
    const fs::path p = nova_pasta("caso");
    Parametros par;
    par.modelo = 12;
    gravar(p / "p12.par", par.texto());
    const Execucao e = executar(p, c.argumentos, c.digitado);
    std::vector<std::string> esperado = ABERTURA;
    if (c.pergunta) esperado.push_back(" Forneca a identificacao do arquivo : ");
    EXPECT_EQ(primeiras(linhas_de(e.saida), esperado.size()), esperado) << c.argumentos;
    const std::vector<std::string> console = linhas_de(e.saida);
    // The size check keeps the index in range when the console holds only the opening.
    if (!c.pergunta && console.size() > ABERTURA.size()) {
      EXPECT_EQ(console[ABERTURA.size()].find("Forneca"), std::string::npos);
    }
    // The parameter file was found and read: the error file is named after its data file (code 12
    // without family files then stops, and a run that stops leaves no result file).
    EXPECT_TRUE(fs::exists(p / "dados.txt.Err")) << c.argumentos;
    EXPECT_FALSE(fs::exists(p / "dados.Res")) << c.argumentos;
    EXPECT_LT(e.status, 128) << "no crash";
  }

  // No argument and no answer: the run ends in the file layer after the prompt, with no output file.
  const fs::path p = nova_pasta("sem_resposta");
  // With no argument and empty input, the prompt gets no answer.
  const Execucao e = executar(p, "", "");
  EXPECT_EQ(e.status, 2);
  EXPECT_EQ(linhas_de(e.saida).back(), " Forneca a identificacao do arquivo : ");
  EXPECT_NE(e.erro.find("fim da entrada"), std::string::npos) << e.erro;
  // Three entries means the run wrote nothing into the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(p), fs::directory_iterator{}), 3);  // the test's own files
}

TEST_F(Execucoes, NomesECabecalhoPorCodigo) {
  // The examples folder is found relative to the fixture folder that the build defines.
  const fs::path exemplos = fs::path(VORNACE_FIXTURES) / ".." / "examples";
  struct Caso {
    std::string exemplo;  // folder of examples/ copied to the run folder ("" = none)
    Parametros par;
    std::string err, res;
    std::vector<std::string> final;  // header lines 15 to 20
    std::vector<std::string> familias = {};  // family files written for the run (traits 1, 2, ...)
  };
  // Builds the parameters of a header case. grupo and aa keep their defaults.
  const auto com = [](const std::string& dados, int modelo, char zeros, int nmarcadores, int nvar, int analisada,
                      const std::string& marcadores) {
    Parametros p;
    p.dados = dados;
    p.modelo = modelo;
    p.zeros = zeros;
    p.nmarcadores = nmarcadores;
    p.nvariaveis = nvar;
    p.analisada = analisada;
    p.marcadores = marcadores;
    return p;
  };
  // The header shows the data file name padded with spaces to 255 characters, so "dados.txt" (9
  // characters) is followed by 246 spaces. A name longer than 255 characters cannot be used here.
  const auto arquivo = [](const std::string& nome) { return "Arquivo              : " + nome + std::string(255 - nome.size(), ' '); };
  // Code 1 on trait 1 writes dados_V000001.Res. Code 6 on trait 2 writes ensaio_V000002.Res. Codes
  // 15 and 12 write ensaio.Res and dados.Res with no label. The code-12 case copies no example and
  // reads the three family files written below, which is why it shows 0 lines read.
  const std::vector<Caso> casos = {
      {"codigo1", com("dados.txt", 1, 'N', 10, 2, 1, "nada.txt"), "dados.txt.Err", "dados_V000001.Res",
       {arquivo("dados.txt"), "Modelo               :   1", "Numero de Variaveis  :   2", "Variavel Analisada   :   1",
        "N. Linhas Lidas      :     30", "Zeros significativos : Nao"}},
      {"codigo6", com("ensaio.txt", 6, 'S', 60, 2, 2, "genotipos.txt"), "ensaio.txt.Err", "ensaio_V000002.Res",
       {arquivo("ensaio.txt"), "Modelo               :   6", "Numero de Variaveis  :   2", "Variavel Analisada   :   2",
        "N. Linhas Lidas      :     72", "Zeros significativos : Sim"}},
      {"codigo6", com("ensaio.txt", 15, 's', 60, 2, 1, "genotipos.txt"), "ensaio.txt.Err", "ensaio.Res",
       {arquivo("ensaio.txt"), "Modelo               :  15", "Numero de Variaveis  :   2", "Variavel Analisada   :   1",
        "N. Linhas Lidas      :     72", "Zeros significativos : Nao"}},
      {"", com("dados.txt", 12, 'S', 0, 3, 2, "nada.txt"), "dados.txt.Err", "dados.Res",
       {arquivo("dados.txt"), "Modelo               :  12", "Numero de Variaveis  :   3", "Variavel Analisada   :   2",
        "N. Linhas Lidas      :      0", "Zeros significativos : Sim"},
       {"C1                 10.0000\nC2                 12.0000\nC3                 11.0000\n \n \n",
        "C1                  5.0000\nC2                  7.0000\nC3                  4.0000\n \n \n",
        "C1                  1.0000\nC2                  3.0000\nC3                  2.5000\n \n \n"}},
  };
  // Header of the result file: the same text as the console opening, but without the leading space
  // and with single spaces between words.
  const std::vector<std::string> inicio = {
      "VORNACE-RARIRADU: RR-BLUP; RR-BLUP-HET; GWAS; GWAS-PSE; RFixa; G-BLUP; REML-G-BLUP",
      "Inicio : 2007 Versao Atual : Abril 2014",
      "Sistema de Selecao Rariradu Ampla (GWS)",
      "Modelos Lineares Mistos via REML/BLUP/GWS",
      "",
      "VORNACE: selecao genomica e modelos mistos para o melhoramento",
      "de plantas e arvores (REML, BLUP, RR-BLUP, G-BLUP, GWAS)",
      "Uso livre em pesquisa e ensino",
      "",
      "Desenvolvimento e manutencao : Equipe VORNACE",
      "Documentacao : README da distribuicao do programa",
      "Formatos dos arquivos e exemplos : README e pasta examples",
      "Relatos de erros e sugestoes sao bem-vindos",
      "",
  };
  for (const auto& c : casos) {
    const fs::path p = nova_pasta("caso");
    if (!c.exemplo.empty()) apoio::copiar_exemplo(exemplos / c.exemplo, p);
    // Writes dados_V00000t.Fam for t = 1, 2, 3. This spelling of the name holds only for
    // single-digit traits.
    for (std::size_t t = 1; t <= c.familias.size(); ++t) {
      gravar(p / ("dados_V00000" + std::to_string(t) + ".Fam"), c.familias[t - 1]);
    }
    gravar(p / "teste.par", c.par.texto());
    const Execucao e = executar(p, "teste.par");
    // These are assertions so that the reads below never run on a file that is absent.
    ASSERT_LT(e.status, 128) << "no crash";
    ASSERT_TRUE(fs::exists(p / c.err)) << c.err;
    ASSERT_TRUE(fs::exists(p / c.res)) << c.res;
    std::vector<std::string> esperado = inicio;
    esperado.insert(esperado.end(), c.final.begin(), c.final.end());
    // Compares the first 20 lines of the result: the 14 lines of the opening plus the 6 lines of
    // the case.
    EXPECT_EQ(primeiras(linhas_de(ler(p / c.res)), esperado.size()), esperado) << c.res;
    // No other result or error file was made (none named after the parameter file).
    EXPECT_FALSE(fs::exists(p / "teste.par.Err"));
    EXPECT_FALSE(fs::exists(p / "teste.Res"));
  }
}

// Each case runs over a bad input. It checks the exit status, a piece of the error stream and a
// piece of the error file, and that the result file of an earlier run survives.
TEST_F(Execucoes, EntradasInvalidas) {
  const std::string DADOS = "Ind Orig Bloco Ano Y M1 M2\nA x B1 0 10.0 1 2\nB x B1 0 11.0 0 1\n";
  const std::string ENSAIO = "Planta Clone Bloco Parc F4 Arv Y\nP1 C1 B1 1 1 1 10.0\nP2 C2 B1 2 1 1 11.0\n";
  const std::string GENO = "Clone S1 S2\nC1 0 1\nC2 2 NA\n";
  struct Caso {
    std::string nome;
    Parametros par;
    std::map<std::string, std::string> arquivos;
    int status;
    std::string trecho;      // in the error stream
    std::string trecho_err;  // in the error file
    bool sobre_entrada = false;  // an output named as an input: the run stops before any other output
  };
  // Builds the parameters for a case. Codes 6 and up get geno.txt as their genotype file and lower
  // codes get lista.txt. The "aa" record is always aa.txt.
  const auto par = [](int modelo, const std::string& dados, int nvar = 1, int analisada = 1) {
    Parametros p;
    p.modelo = modelo;
    p.dados = dados;
    p.nvariaveis = nvar;
    p.analisada = analisada;
    p.marcadores = modelo >= 6 ? "geno.txt" : "lista.txt";
    p.aa = "aa.txt";
    return p;
  };
  // Status 2 comes with unreadable or missing files and out-of-range records, and status 1 with
  // data the model rejects. An empty trecho_err means no error file may exist.
  const std::vector<Caso> casos = {
      {"arquivo de dados ausente", par(1, "falta.txt"), {}, 2, "falta.txt", ""},  // no error file beside it
      {"arquivo de genotipos ausente", par(6, "ensaio.txt"), {{"ensaio.txt", ENSAIO}}, 2, "geno.txt", "geno.txt"},
      {"letra em campo numerico", par(1, "dados.txt"), {{"dados.txt", DADOS + "C x B1 0 1O.5 1 1\n"}}, 2,
       "linha 4, campo 5", "linha 4, campo 5"},
      {"valor nulo", par(6, "ensaio.txt"), {{"ensaio.txt", ENSAIO + "P3,C1,B1,3,1,,12.0\n"}, {"geno.txt", GENO}}, 2,
       "linha 4, campo 6", "valor nulo"},
      {"registro incompleto", par(1, "dados.txt"), {{"dados.txt", DADOS + "C x B1 0 12.0 1\n"}}, 2,
       "linha 4: 1 gen\xF3tipo na linha", "linha 4: 1 gen\xF3tipo na linha"},
      {"na minusculo", par(6, "ensaio.txt"), {{"ensaio.txt", ENSAIO}, {"geno.txt", "Clone S1 S2\nC1 0 1\nC2 na 1\n"}}, 2,
       "linha 3, campo 2", "linha 3, campo 2"},
      {"genotipo 3", par(6, "ensaio.txt"), {{"ensaio.txt", ENSAIO}, {"geno.txt", "Clone S1 S2\nC1 0 1\nC2 1 3\n"}}, 1,
       "do clone \"C2\" na coluna de marcador 2", "do clone \"C2\" na coluna de marcador 2"},
      {"segundo bloco", par(1, "dados.txt"), {{"dados.txt", DADOS + "C x B2 0 12.0 1 1\n"}}, 1, "",
       "\n\n\nN\xFAmero de Blocos maior que    1\n"},
      {"clone ausente", par(7, "ensaio.txt"), {{"ensaio.txt", ENSAIO + "P3 C9 B1 3 1 1 12.0\n"}, {"geno.txt", GENO}}, 1,
       "O clone \"C9\" do arquivo de dados \"ensaio.txt\" (linha 4) n\xE3o consta do arquivo de gen\xF3tipos \"geno.txt\"",
       "O clone \"C9\""},
      {"matriz AA curta", par(9, "ensaio.txt"),
       {{"ensaio.txt", ENSAIO}, {"geno.txt", GENO}, {"aa.txt", "AA\n1.0 0.5\n"}}, 2, "falta a linha 2 (clone \"C2\")",
       "falta a linha 2"},
      {"variavel 0", par(1, "dados.txt", 1, 0), {{"dados.txt", DADOS}}, 2, "registro 9", "registro 9"},
      {"variavel 21", par(6, "ensaio.txt", 20, 21), {{"ensaio.txt", ENSAIO}, {"geno.txt", GENO}}, 2, "registro 9", "registro 9"},
      {"lista de marcadores curta", par(2, "dados.txt"), {{"dados.txt", DADOS}, {"lista.txt", "M L\nM1 1.0\n"}}, 1,
       "tem 1 c\xF3" "digos distintos, menos que as 2 colunas", "menos que as 2 colunas"},
      {"modelo 16", par(16, "dados.txt"), {}, 2, "Modelo 16 inv\xE1lido", "Modelo 16 inv\xE1lido"},
      {"modelo 0", par(0, "dados.txt"), {}, 2, "Modelo 0 inv\xE1lido", "Modelo 0 inv\xE1lido"},
      {"saida sobre a entrada", par(12, "dados.Res"), {{"dados.Res", "x\n"}}, 1, "dados.Res", "", true},
  };
  for (const auto& c : casos) {
    const fs::path p = nova_pasta("caso");
    for (const auto& [nome, texto] : c.arquivos) gravar(p / nome, texto);
    gravar(p / "p.par", c.par.texto());
    // Takes the stem up to the first dot, so "ensaio.txt" gives "ensaio" and "dados.Res" gives
    // "dados".
    const std::string raiz = c.par.dados.substr(0, c.par.dados.find('.'));
    std::string rotulo = std::to_string(c.par.analisada);
    // Pads the trait number to six digits: analisada 1 gives "_V000001" and 21 gives "_V000021".
    rotulo = "_V" + std::string(6 - rotulo.size(), '0') + rotulo;
    // Codes 1 to 10 carry the label. Codes 0, 12 and 16 do not, so the code-12 case expects
    // dados.Res, the name of its own data file.
    const fs::path res = p / (raiz + (c.par.modelo >= 1 && c.par.modelo <= 10 ? rotulo : "") + ".Res");
    // The result file of an earlier run.
    if (!c.sobre_entrada) gravar(res, "anterior\n");
    const Execucao e = executar(p, "p.par");
    EXPECT_EQ(e.status, c.status) << c.nome << "\n" << e.erro;
    EXPECT_NE(e.erro.find(c.trecho), std::string::npos) << c.nome << "\n" << e.erro;
    if (c.sobre_entrada) {
      // The error file is named after the data file even though that file is itself an output
      // name. It must hold exactly the line sent to the error stream.
      EXPECT_EQ(ler(p / (c.par.dados + ".Err")), e.erro) << c.nome;
      EXPECT_EQ(ler(p / c.par.dados), "x\n") << c.nome << ": the input file is untouched";
      continue;
    }
    // An empty expected piece means no error file may be created.
    if (c.trecho_err.empty()) {
      EXPECT_FALSE(fs::exists(p / (c.par.dados + ".Err"))) << c.nome;
    } else {
      EXPECT_NE(ler(p / (c.par.dados + ".Err")).find(c.trecho_err), std::string::npos) << c.nome;
    }
    // A run that stops leaves the earlier result file as it was, and no provisional file.
    EXPECT_EQ(ler(res), "anterior\n") << c.nome;
    // Only the last extension is compared, so a name such as "x.Res.provisorio" is caught.
    for (const auto& arquivo : fs::directory_iterator(p)) {
      EXPECT_NE(arquivo.path().extension(), ".provisorio") << c.nome << ": " << arquivo.path();
    }
  }

  // A missing parameter file ends the run in the file layer before any output file exists.
  const fs::path p = nova_pasta("sem_parametros");
  // A parameter file that does not exist.
  const Execucao e = executar(p, "falta.par");
  EXPECT_EQ(e.status, 2);
  EXPECT_NE(e.erro.find("falta.par"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(p), fs::directory_iterator{}), 3);  // only the test's own three files
}
