// Warnings of the readers about input that reads but may not mean what it says: a first line that
// reads as a record (a file saved without its header line loses it), for the clone models analysed
// values of 0, which count as data, and for the marker models records left out for an analysed value
// below 1.0E-6, NaN or Inf. Each warning goes to the console and to the error file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "input/apoio.h"
#include "input/entradadados.h"
#include "platform/console.h"
#include "platform/parada.h"
#include "tables/arvores.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/dados.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace fs = std::filesystem;

namespace {

class AvisosLeitura : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = teste_comum::nova_pasta("vornace_avisos_leitura_",
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    plataforma::redirecionar_erro(&erro_);
    plataforma::redirecionar_console(&entrada_, &console_);
  }
  void TearDown() override {
    CONSTANTES::UNIDADEERR.fechar();
    plataforma::redirecionar_console(nullptr, nullptr);
    plataforma::redirecionar_erro(nullptr);
    zerar();
  }
  static void zerar() {
    apoio_entrada::esvaziar_tabelas();
    PARAMETROS::NINDIVIDUOSGRUPO = 0;
  }
  std::string arquivo(const std::string& nome, const std::string& texto) {
    const fs::path p = pasta_ / nome;
    std::ofstream(p, std::ios::binary) << texto;
    return p.string();
  }
  static std::string ler(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Reads the files with the reader of the code, the error file open; returns the stop's status, or
  // -1 when the reading ends normally. The console, the error stream and the error file are left in
  // console_, erro_ and the text returned through `arquivo_erro`.
  int ler_com(int modelo, char zeros, int nvariaveis, int nmarcadores, const std::string& dados,
              const std::string& genotipos, std::string& arquivo_erro) {
    zerar();
    PARAMETROS::MODELO = modelo;
    PARAMETROS::OPCAOZEROS = zeros;
    PARAMETROS::NVARIAVEIS = nvariaveis;
    PARAMETROS::VARIAVELANALISADA = 1;
    PARAMETROS::NMARCADORES = nmarcadores;
    const std::string nome_dados = arquivo("dados.txt", dados);
    const std::string nome_genotipos = arquivo("geno.txt", genotipos);
    const fs::path erro = pasta_ / "dados.txt.Err";
    CONSTANTES::UNIDADEERR.criar(erro.string());
    plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
    console_.str("");
    erro_.str("");
    int status = -1;
    try {
      if (modelo <= 5) ENTRADADADOS::DADOSRARIRADU(modelo, nome_dados);
      else ENTRADADADOS::DADOSRARIRADU_6(modelo, nome_dados, nome_genotipos);
    } catch (const plataforma::Parada& p) {
      status = p.status;
    }
    plataforma::registrar_arquivo_erro(nullptr);
    CONSTANTES::UNIDADEERR.fechar();
    arquivo_erro = ler(erro);
    return status;
  }

  fs::path pasta_;
  std::istringstream entrada_;
  std::ostringstream console_;
  std::ostringstream erro_;
};

const std::string GENO = "Clone S1 S2\nC1 0 1\nC2 2 NA\n";
const std::string ENSAIO = "Planta Clone Bloco Parc F4 Arv Y\nP1 C1 B1 1 1 1 10.0\nP2 C2 B1 2 1 1 11.0\n";
const std::string DADOS_GENOMICOS = "Ind Orig Bloco Ano Y M1 M2\nA x B1 0 10.0 1 2\nB x B1 0 11.0 0 1\n";

std::string aviso_primeira_linha(const std::string& arquivo, const std::string& nome, const std::string& registro) {
  return "Aviso: a primeira linha do " + arquivo + " \"" + nome + "\" tem a forma de um registro (" + registro +
         "), mas a primeira linha de um arquivo \xE9 sempre o cabe\xE7" "alho e n\xE3o \xE9 lida; se o arquivo n\xE3o "
         "tem linha de cabe\xE7" "alho, acrescente uma.";
}

// A first line that reads as a record of its file is warned about, and still skipped; a header line,
// even one holding numbers where they do not make a record, is not.
TEST_F(AvisosLeitura, PrimeiraLinhaQueTemAFormaDeUmRegistro) {
  const std::string dados = (pasta_ / "dados.txt").string();
  const std::string geno = (pasta_ / "geno.txt").string();
  struct Caso {
    std::string nome;
    int modelo, nvariaveis, nmarcadores;
    std::string dados, genotipos;
    std::string aviso;  // "" when none
    std::int32_t lidos;  // records read, or families for a genotype file; -1 when the reading stops
  };
  const std::vector<Caso> casos = {
      {"ensaio sem cabecalho", 6, 1, 2, "P1 C1 B1 1 1 1 10.0\nP2 C2 B1 2 1 1 11.0\nP3 C1 B1 3 1 1 12.0\n", GENO,
       aviso_primeira_linha("arquivo de dados", dados, "planta \"P1\", clone \"C1\""), 2},
      {"ensaio com cabecalho", 6, 1, 2, ENSAIO, GENO, "", 2},
      {"ensaio com cabecalho de uma palavra", 15, 1, 2, "h\nP1 C1 B1 1 1 1 10.0\n", GENO, "", 1},
      {"ensaio: cabecalho sem arvore inteira", 6, 1, 2, "P C B Pa F4 1.5 10.0\nP1 C1 B1 1 1 1 10.0\n", GENO, "", 1},
      {"ensaio: cabecalho com valores a menos", 7, 2, 2, "P1 C1 B1 1 1 1 10.0\nP1 C1 B1 1 1 1 10.0 2.0\n", GENO, "", 1},
      {"genotipos sem cabecalho", 6, 1, 2, "h\nP1 C2 B1 1 1 1 10.0\n", "C1 0 1\nC2 2 NA\nC3 1 1\n",
       aviso_primeira_linha("arquivo de gen\xF3tipos", geno, "clone \"C1\""), 2},
      {"genotipos: primeira linha so de NA", 8, 1, 2, "h\nP1 C2 B1 1 1 1 10.0\n", "C1 NA NA\nC2 2 1\n",
       aviso_primeira_linha("arquivo de gen\xF3tipos", geno, "clone \"C1\""), 1},
      {"genotipos: marcadores com nomes numericos", 6, 1, 3, ENSAIO, "Clone 1 2 3\nC1 0 1 1\nC2 2 NA 0\n", "", 2},
      {"genotipos: cabecalho com nomes", 10, 1, 2, ENSAIO, GENO, "", 2},
      {"dados genomicos sem cabecalho", 1, 1, 2, "A x B1 0 10.0 1 2\nB x B1 0 11.0 0 1\nC x B1 0 12.0 2 2\n", "",
       aviso_primeira_linha("arquivo de dados", dados, "indiv\xED" "duo \"A\""), 2},
      {"dados genomicos com cabecalho", 3, 1, 2, DADOS_GENOMICOS, "", "", 2},
      {"dados genomicos: cabecalho com genotipos fora da faixa", 1, 1, 2,
       "Ind Orig Bloco 2013 5.0 7 8\nA x B1 0 10.0 1 2\n", "", "", 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string arquivo_erro;
    const int status = ler_com(c.modelo, 'S', c.nvariaveis, c.nmarcadores, c.dados, c.genotipos, arquivo_erro);
    EXPECT_EQ(status, -1) << erro_.str();
    const std::int32_t lidos = c.nome.starts_with("genotipos") ? FAMILIAS::NFAMILIAS : INDIVIDUOS::NINDIVIDUOS;
    EXPECT_EQ(lidos, c.lidos);
    if (c.aviso.empty()) {
      EXPECT_EQ(console_.str(), "");
      EXPECT_EQ(arquivo_erro, "");
    } else {
      EXPECT_EQ(console_.str(), " " + c.aviso + "\n");
      EXPECT_EQ(arquivo_erro, " " + c.aviso + "\n");
    }
  }
}

// A genotype file saved without its header loses its first clone: the plant of that clone then stops
// the run, and the message says where the clone went.
TEST_F(AvisosLeitura, CloneDaPrimeiraLinhaDoArquivoDeGenotipos) {
  std::string arquivo_erro;
  const int status = ler_com(6, 'N', 1, 2, ENSAIO, "C1 0 1\nC2 2 NA\n", arquivo_erro);
  EXPECT_EQ(status, 1);
  const std::string aviso = aviso_primeira_linha("arquivo de gen\xF3tipos", (pasta_ / "geno.txt").string(), "clone \"C1\"");
  const std::string parada = "O clone \"C1\" do arquivo de dados \"" + (pasta_ / "dados.txt").string() +
                             "\" (linha 2) n\xE3o consta do arquivo de gen\xF3tipos \"" + (pasta_ / "geno.txt").string() +
                             "\" (est\xE1 na primeira linha desse arquivo, tomada como cabe\xE7" "alho)";
  EXPECT_EQ(console_.str(), " " + aviso + "\n");
  EXPECT_EQ(erro_.str(), parada + "\n");
  EXPECT_EQ(arquivo_erro, " " + aviso + "\n" + parada + "\n");
}

// Codes 6 to 10 keep every analysed value, 0 included, whatever record 3 holds; when it is not "S"
// the values of 0 are counted in a warning with the line of the first. Negative values, other traits
// and code 15, which fits no trait, are not counted.
TEST_F(AvisosLeitura, ZerosDaVariavelAnalisadaNosCodigos6a10) {
  const std::string dados = (pasta_ / "dados.txt").string();
  const std::string TRES =
      "Planta Clone Bloco Parc F4 Arv Y Z\n"
      "P1 C1 B1 1 1 1 10.0 0\n"
      "P2 C2 B1 2 1 1 0.0 1\n"
      "P3 C1 B1 3 1 1 -2.5 0\n"
      "P4 C2 B1 4 1 1 0 0\n"
      "P5 C1 B1 5 1 1 1.0E-7 0\n";
  const std::string UM = "h\nP1 C1 B1 1 1 1 10.0 5\nP2 C2 B1 2 1 1 12.0 5\nP3 C1 B1 3 1 1 0.00 5\n";
  const std::string fim = ": nos c\xF3" "digos 6 a 10 todo valor \xE9 dado, qualquer que seja o registro 3 do arquivo de "
                          "par\xE2metros, e um valor ausente \xE9 um registro deixado fora do arquivo.";
  struct Caso {
    int modelo;
    char zeros;
    std::string dados;
    std::string aviso;
  };
  const std::vector<Caso> casos = {
      {6, 'N', TRES,
       "Aviso: 2 valores 0 da vari\xE1vel analisada no arquivo de dados \"" + dados +
           "\" (o primeiro na linha 3) contam como dados" + fim},
      {10, 's', UM, "Aviso: 1 valor 0 da vari\xE1vel analisada no arquivo de dados \"" + dados + "\" (linha 4) conta como dado" + fim},
      {8, ' ', UM, "Aviso: 1 valor 0 da vari\xE1vel analisada no arquivo de dados \"" + dados + "\" (linha 4) conta como dado" + fim},
      {6, 'S', TRES, ""},
      {15, 'N', TRES, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.modelo) + " " + c.zeros);
    std::string arquivo_erro;
    ASSERT_EQ(ler_com(c.modelo, c.zeros, 2, 2, c.dados, GENO, arquivo_erro), -1) << erro_.str();
    const std::string esperado = c.aviso.empty() ? "" : " " + c.aviso + "\n";
    EXPECT_EQ(console_.str(), esperado);
    EXPECT_EQ(arquivo_erro, esperado);
    // Every record is a plant with its value, 0 included.
    const std::int32_t plantas = c.dados == UM ? 3 : 5;
    ASSERT_EQ(INDIVIDUOS::NINDIVIDUOS, plantas);
    EXPECT_EQ(INDIVIDUOS::INDIVIDUODIAMETRO(plantas), c.dados == UM ? 0.0 : 1.0e-7);
  }
}

// Codes 1 to 5 leave out a record whose analysed value is below 1.0E-6 (0, negative, tiny) unless
// record 3 is "S", and one whose value is NaN (a missing value) or Inf (no number a fit can use)
// whatever record 3 holds, and say so in one warning: the number of records left out and the line of
// the first; when NaN or Inf is among them, the count of each reason. Nothing left out, no warning.
TEST_F(AvisosLeitura, RegistrosDeixadosForaNosCodigos1a5) {
  const std::string dados = (pasta_ / "dados.txt").string();
  const std::string MISTOS =
      "Ind Orig Bloco Ano Y M1 M2\n"
      "A x B1 0 10.0 1 2\n"
      "B x B1 0 -2.5 0 1\n"       // negative
      "C x B1 0 0.0 2 2\n"        // zero
      "D x B1 0 NaN 1 1\n"        // missing as written
      "E x B1 0 9.9E-7 1 0\n"     // below the single-precision 1.0E-6
      "F x B1 0 1.0E-6 0 0\n";    // the limit itself: kept
  const std::string UM = "h\nA x B1 0 10.0 1 2\nB x B1 0 11.0 0 1\nC x B1 0 12.0 0 1\nD x B1 0 -0.75 2 2\n";
  // 29 of 30 records without a value the fit can use: 20 NaN, then 8 Inf, then one negative.
  std::string QUASE_TODOS = "h\nA1 x B1 0 10.0 1 2\n";
  const char* const escritos[] = {"NaN", "nan", "-NaN", "NAN"};
  for (int k = 0; k < 20; ++k) QUASE_TODOS += "N" + std::to_string(k) + " x B1 0 " + escritos[k % 4] + " 1 0\n";
  const char* const infinitos[] = {"Inf", "-Inf", "Infinity", "-infinity"};
  for (int k = 0; k < 8; ++k) QUASE_TODOS += "I" + std::to_string(k) + " x B1 0 " + infinitos[k % 4] + " 0 1\n";
  QUASE_TODOS += "Z x B1 0 -3.0 2 2\n";
  const std::string abaixo = "nos c\xF3" "digos 1 a 5 um valor da vari\xE1vel analisada abaixo de 1.0E-6 (0 ou "
                             "negativo) conta como ausente; se os valores 0 e negativos s\xE3o dados, ponha S no registro 3 do "
                             "arquivo de par\xE2metros.";
  const std::string nan = " com o valor da vari\xE1vel analisada ausente (NaN)";
  const std::string inf = " com um valor infinito (Inf ou -Inf), que n\xE3o \xE9 um n\xFAmero que o programa possa usar";
  const std::string arquivo = "do arquivo de dados \"" + dados + "\"";
  struct Caso {
    int modelo;
    char zeros;
    std::string dados;
    std::int32_t lidos;
    std::string aviso;
  };
  const std::vector<Caso> casos = {
      {1, 'N', MISTOS, 2,
       "Aviso: 4 registros " + arquivo + " (o primeiro na linha 3) ficam fora da an\xE1lise: 1" + nan +
           "; 3 com um valor abaixo de 1.0E-6: " + abaixo},
      {5, 's', MISTOS, 2,
       "Aviso: 4 registros " + arquivo + " (o primeiro na linha 3) ficam fora da an\xE1lise: 1" + nan +
           "; 3 com um valor abaixo de 1.0E-6: " + abaixo},
      // Only values below 1.0E-6: the warning as it was before NaN and Inf were counted.
      {3, ' ', UM, 3, "Aviso: 1 registro " + arquivo + " (linha 5) fica fora da an\xE1lise: " + abaixo},
      {1, 'S', MISTOS, 5, "Aviso: 1 registro " + arquivo + " (linha 5) fica fora da an\xE1lise: 1" + nan + "."},
      {2, 'N', QUASE_TODOS, 1,
       "Aviso: 29 registros " + arquivo + " (o primeiro na linha 3) ficam fora da an\xE1lise: 20" + nan + "; 8" + inf +
           "; 1 com um valor abaixo de 1.0E-6: " + abaixo},
      {4, 'S', QUASE_TODOS, 2,
       "Aviso: 28 registros " + arquivo + " (o primeiro na linha 3) ficam fora da an\xE1lise: 20" + nan + "; 8" + inf + "."},
      {1, 'N', "h\nA x B1 0 10.0 1 2\nB x B1 0 -inf 0 1\nC x B1 0 3.0 0 1\n", 2,
       "Aviso: 1 registro " + arquivo + " (linha 3) fica fora da an\xE1lise: 1" + inf + "."},
      {1, 'S', MISTOS.substr(0, MISTOS.find("D x")), 3, ""},
      {2, 'N', "h\nA x B1 0 10.0 1 2\nB x B1 0 12.0 0 1\n", 2, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.modelo) + " '" + c.zeros + "' " + std::to_string(c.lidos));
    std::string arquivo_erro;
    ASSERT_EQ(ler_com(c.modelo, c.zeros, 1, 2, c.dados, "", arquivo_erro), -1) << erro_.str();
    const std::string esperado = c.aviso.empty() ? "" : " " + c.aviso + "\n";
    EXPECT_EQ(console_.str(), esperado);
    EXPECT_EQ(arquivo_erro, esperado);
    EXPECT_EQ(INDIVIDUOS::NINDIVIDUOS, c.lidos);
  }
}

}  // namespace
