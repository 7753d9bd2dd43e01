// File names with control characters: a name record of the parameter file (1; 21 and 24 where the
// model code reads the file they name), or the parameter-file name typed at the console, holding a
// NUL (a file saved as UTF-16, a corrupted one) or another control character stops the run in the
// file layer before any file is named after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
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
using apoio::parametros_ensaio_sem_reml;

class NomesComControle : public apoio::TesteEmPasta {
 protected:
  NomesComControle() : TesteEmPasta("vornace_nomes_controle_") {}
};

// The names of the files in a folder.
std::set<std::string> arquivos_de(const fs::path& p) {
  std::set<std::string> nomes;
  for (const auto& e : fs::directory_iterator(p)) nomes.insert(e.path().filename().string());
  return nomes;
}

const std::string CONSELHO = "; salve o arquivo de par\xE2metros como texto simples (n\xE3o em UTF-16)";

// The same text in UTF-16 (little-endian, with its byte-order mark), as an editor may save it.
std::string utf16(const std::string& texto) {
  std::string t = "\xFF\xFE";
  for (char c : texto) t += std::string{c, '\0'};
  return t;
}

// Status 2 and one line naming the parameter file, the record's line, the character and its column.
// Record 1 stops before the error file is created (no file is left beside the inputs: a name cut at
// its NUL made one); records 21 and 24 come after it, and their message is the error file's only
// line. No result file.
TEST_F(NomesComControle, RegistrosDeNomeDoArquivoDeParametros) {
  struct Caso {
    std::string texto;  // the parameter file
    std::string mensagem;
    bool arquivo_erro;
  };
  const std::vector<Caso> casos = {
      {parametros_ensaio_sem_reml({{1, std::string("novo\0lixo", 9)}, {2, "seis"}}),
       "linha 1, campo 1: o nome de arquivo tem um caractere de controle (0x00) na coluna 5" + CONSELHO, false},
      {utf16(parametros_ensaio_sem_reml({})),
       "linha 1, campo 1: o nome de arquivo tem um caractere de controle (0x00) na coluna 4" + CONSELHO, false},
      {parametros_ensaio_sem_reml({{21, "genotipos.txt\x01"}}),
       "linha 21, campo 1: o nome de arquivo tem um caractere de controle (0x01) na coluna 14" + CONSELHO, true},
      {parametros_ensaio_sem_reml({{21, "geno\x7Ftipos.txt"}}),
       "linha 21, campo 1: o nome de arquivo tem um caractere de controle (0x7F) na coluna 5" + CONSELHO, true},
      {parametros_ensaio_sem_reml({{2, "9"}, {24, "\taa\x1B.txt\t"}}),
       "linha 24, campo 1: o nome de arquivo tem um caractere de controle (0x1B) na coluna 4" + CONSELHO, true},
  };
  int k = 0;
  for (const auto& c : casos) {
    const fs::path p = ensaio("caso" + std::to_string(++k));
    gravar(p / "p.par", c.texto);
    const Execucao e = executar(p, "p.par");
    EXPECT_EQ(e.status, 2) << k;
    const std::string linha = "Erro no arquivo \"p.par\", " + c.mensagem;
    EXPECT_EQ(e.erro, linha + "\n") << k;
    std::set<std::string> esperados = {"ensaio.txt", "genotipos.txt", "p.par", "_entrada.txt", "_saida.txt", "_erro.txt"};
    if (c.arquivo_erro) {
      esperados.insert("ensaio.txt.Err");
      EXPECT_EQ(linhas_de(ler(p / "ensaio.txt.Err")), std::vector<std::string>{linha}) << k;
    }
    EXPECT_EQ(arquivos_de(p), esperados) << k;
  }

  // Record 24 names a file of code 9 only: in code 6 it is not a file name, and the run goes on.
  const fs::path p = ensaio("registro24_no_codigo6");
  gravar(p / "p.par", parametros_ensaio_sem_reml({{24, "aa\x1B.txt"}}));
  const Execucao e = executar(p, "p.par");
  EXPECT_EQ(e.status, 0) << e.erro;
}

// The parameter-file name typed at the console: the same stop, naming the standard input; no file
// is created. A name without one is read (its record 2 then stops the run).
TEST_F(NomesComControle, NomeDigitadoNoConsole) {
  struct Caso {
    std::string digitado;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {std::string("p.par\0lixo\n", 11),
       "Erro no arquivo \"(entrada padr\xE3o)\", linha 1, campo 1: o nome de arquivo tem um caractere de controle "
       "(0x00) na coluna 6"},
      {"p\x02.par\n",
       "Erro no arquivo \"(entrada padr\xE3o)\", linha 1, campo 1: o nome de arquivo tem um caractere de controle "
       "(0x02) na coluna 2"},
      {"p.par\n", "Erro no arquivo \"p.par\", linha 2, campo 1: campo inteiro ileg\xEDvel"},
  };
  int k = 0;
  for (const auto& c : casos) {
    const fs::path p = ensaio("console" + std::to_string(++k));
    gravar(p / "p.par", parametros_ensaio_sem_reml({{2, "seis"}}));
    const Execucao e = executar(p, "", c.digitado);
    EXPECT_EQ(e.status, 2) << k;
    EXPECT_EQ(e.erro, c.mensagem + "\n") << k;
    std::set<std::string> esperados = {"ensaio.txt", "genotipos.txt", "p.par", "_entrada.txt", "_saida.txt", "_erro.txt"};
    if (k == 3) esperados.insert("ensaio.txt.Err");
    EXPECT_EQ(arquivos_de(p), esperados) << k;
  }
}

}  // namespace
