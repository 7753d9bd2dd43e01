// Warnings a user must see: a value too large for its field is written as asterisks and named once
// per output file on the console and in the error file, records of codes 1 to 5 left out for their
// analysed value are counted, and a run that ends normally with lines in its error file says so in
// one closing console line with their number and the error file's name.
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
using apoio::ler;
using apoio::linhas_com_texto;
using apoio::linhas_de;

std::string linha_final(std::size_t avisos) {
  return " A execu\xE7\xE3o terminou com " + std::to_string(avisos) + (avisos == 1 ? " aviso" : " avisos") +
         " no arquivo de erros \"ensaio.txt.Err\".";
}

class Avisos : public apoio::TesteEmPasta {
 protected:
  Avisos() : TesteEmPasta("vornace_avisos_") {}
};

}  // namespace

// The trait values times 10^4 (12.50 becomes 125000.0): the family file's values (f10.4) no longer
// fit their ten columns and are written as asterisks; the warning names the file and its first
// such field, line 1, field 2, columns 17 to 26.
TEST_F(Avisos, ValorGrandeDemaisParaOCampo) {
  const fs::path p = ensaio("grande");
  std::string dados;
  for (const auto& l : linhas_de(ler(p / "ensaio.txt"))) {
    std::vector<std::string> c;
    std::istringstream campos(l);
    for (std::string w; campos >> w;) c.push_back(w);
    if (c[0] != "Planta") c[6] += "E4";  // the trait read: 12.50E4
    std::string linha;
    for (const auto& w : c) linha += (linha.empty() ? "" : " ") + w;
    dados += linha + "\n";
  }
  gravar(p / "ensaio.txt", dados);
  const Execucao e = apoio::rodar_ensaio(p, {});
  ASSERT_EQ(e.status, 0) << e.erro;

  const std::vector<std::string> familia = linhas_de(ler(p / "ensaio_V000001.Fam"));
  EXPECT_EQ(familia.front(), "C1              **********");
  const std::string aviso =
      " Aviso: valor grande demais para o seu campo no arquivo \"ensaio_V000001.Fam\", escrito com asteriscos "
      "(o primeiro na linha 1, campo 2, colunas 17 a 26).";
  const std::vector<std::string> console = linhas_de(e.saida);
  const std::vector<std::string> erro = linhas_de(ler(p / "ensaio.txt.Err"));
  EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1);
  EXPECT_EQ(std::count(erro.begin(), erro.end(), aviso), 1);
  // Every warning of the error file is on the console too, and the closing line counts them.
  for (const auto& l : erro) {
    if (l.find("asteriscos") != std::string::npos) {
      EXPECT_NE(std::find(console.begin(), console.end(), l), console.end()) << l;
    }
  }
  EXPECT_EQ(console.back(), linha_final(linhas_com_texto(ler(p / "ensaio.txt.Err"))));
}

// A normal run without warnings ends as before; a multi-trait run whose second family file lacks a
// genotype warns about it and closes with "1 aviso".
TEST_F(Avisos, LinhaFinalComONumeroDeAvisos) {
  const fs::path p = ensaio("avisos");
  Execucao e = apoio::rodar_ensaio(p, {});
  ASSERT_EQ(e.status, 0) << e.erro;
  EXPECT_EQ(ler(p / "ensaio.txt.Err"), "");
  EXPECT_EQ(linhas_de(e.saida).back().find("A execu\xE7\xE3o terminou"), std::string::npos);

  ASSERT_EQ(apoio::rodar_ensaio(p, {{9, "2"}}).status, 0);
  std::string segunda;
  for (const auto& l : linhas_de(ler(p / "ensaio_V000002.Fam"))) {
    if (l.rfind("C3 ", 0) != 0) segunda += l + "\n";
  }
  gravar(p / "ensaio_V000002.Fam", segunda);
  e = apoio::rodar_ensaio(p, {{2, "13"}});
  ASSERT_EQ(e.status, 0) << e.erro;
  const std::string erro = ler(p / "ensaio.txt.Err");
  ASSERT_EQ(linhas_com_texto(erro), 1u) << erro;
  EXPECT_NE(erro.find("Aviso: o arquivo de fam\xEDlia"), std::string::npos) << erro;
  EXPECT_EQ(linhas_de(e.saida).back(), linha_final(1));
}

// The code-1 example with every third analysed value made negative (as centred values are): the ten
// records are left out, as before, and a warning on the console and in the error file says so; with
// record 3 "S" the thirty records are read without a warning.
TEST_F(Avisos, RegistrosDeixadosForaNoCodigo1) {
  const fs::path exemplo = fs::path(VORNACE_FIXTURES) / ".." / "examples" / "codigo1";
  const std::string aviso =
      " Aviso: 10 registros do arquivo de dados \"dados.txt\" (o primeiro na linha 4) ficam fora da an\xE1lise: nos c\xF3"
      "digos 1 a 5 um valor da vari\xE1vel analisada abaixo de 1.0E-6 (0 ou negativo) conta como ausente; se os valores 0 e "
      "negativos s\xE3o dados, ponha S no registro 3 do arquivo de par\xE2metros.";
  for (const std::string zeros : {"N", "S"}) {
    SCOPED_TRACE("registro 3 = " + zeros);
    const fs::path p = pasta_ / zeros;
    apoio::copiar_exemplo(exemplo, p);
    std::string dados;
    int registro = 0;  // 0: the header line
    for (const auto& l : linhas_de(ler(p / "dados.txt"))) {
      std::vector<std::string> c;
      std::istringstream campos(l);
      for (std::string w; campos >> w;) c.push_back(w);
      // The analysed trait (record 9 is 1) of records 3, 6, ..., 30, on lines 4, 7, ..., 31.
      if (registro > 0 && registro % 3 == 0) c[4] = "-" + c[4];
      ++registro;
      std::string linha;
      for (const auto& w : c) linha += (linha.empty() ? "" : " ") + w;
      dados += linha + "\n";
    }
    gravar(p / "dados.txt", dados);
    gravar(p / "p.par", apoio::registros(linhas_de(ler(p / "codigo1.par")), {{3, zeros}}));
    const Execucao e = executar(p, "p.par");
    ASSERT_EQ(e.status, 0) << e.erro;
    const std::vector<std::string> console = linhas_de(e.saida);
    const std::vector<std::string> resultado = linhas_de(ler(p / "dados_V000001.Res"));
    if (zeros == "N") {
      EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1);
      EXPECT_EQ(ler(p / "dados.txt.Err"), aviso + "\n");
      EXPECT_EQ(console.back(), " A execu\xE7\xE3o terminou com 1 aviso no arquivo de erros \"dados.txt.Err\".");
      EXPECT_EQ(std::count(resultado.begin(), resultado.end(), "N. Linhas Lidas      :     20"), 1);
    } else {
      EXPECT_EQ(ler(p / "dados.txt.Err"), "");
      EXPECT_EQ(std::count(resultado.begin(), resultado.end(), "N. Linhas Lidas      :     30"), 1);
    }
  }
}

// The code-1 example with 29 of its 30 analysed values unusable: 20 written NaN (missing), 8 Inf or
// -Inf (no number a fit can use) and one negative. The one warning counts the 29 records left out by
// reason, with the line of the first, on the console and in the error file, before the stop for a
// fit with fewer than 2 records.
TEST_F(Avisos, RegistrosSemValorUtilNoCodigo1) {
  const fs::path exemplo = fs::path(VORNACE_FIXTURES) / ".." / "examples" / "codigo1";
  const fs::path p = pasta_ / "nan";
  apoio::copiar_exemplo(exemplo, p);
  const char* const trocas[] = {"NaN", "nan", "Inf", "-Inf"};
  std::string dados;
  int registro = 0;  // 0: the header line
  for (const auto& l : linhas_de(ler(p / "dados.txt"))) {
    std::vector<std::string> c;
    std::istringstream campos(l);
    for (std::string w; campos >> w;) c.push_back(w);
    // Records 2 to 21 NaN, 22 to 29 Inf, 30 negative; record 1 keeps its value.
    if (registro >= 2 && registro <= 21) c[4] = trocas[registro % 2];
    if (registro >= 22 && registro <= 29) c[4] = trocas[2 + registro % 2];
    if (registro == 30) c[4] = "-" + c[4];
    ++registro;
    std::string linha;
    for (const auto& w : c) linha += (linha.empty() ? "" : " ") + w;
    dados += linha + "\n";
  }
  ASSERT_EQ(registro, 31);
  gravar(p / "dados.txt", dados);
  const Execucao e = executar(p, "codigo1.par");
  EXPECT_EQ(e.status, 1) << e.erro;
  const std::string aviso =
      " Aviso: 29 registros do arquivo de dados \"dados.txt\" (o primeiro na linha 3) ficam fora da an\xE1lise: 20 com "
      "o valor da vari\xE1vel analisada ausente (NaN); 8 com um valor infinito (Inf ou -Inf), que n\xE3o \xE9 um "
      "n\xFAmero que o programa possa usar; 1 com um valor abaixo de 1.0E-6: nos c\xF3" "digos 1 a 5 um valor da "
      "vari\xE1vel analisada abaixo de 1.0E-6 (0 ou negativo) conta como ausente; se os valores 0 e negativos s\xE3o "
      "dados, ponha S no registro 3 do arquivo de par\xE2metros.";
  const std::vector<std::string> console = linhas_de(e.saida);
  EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1) << e.saida;
  const std::vector<std::string> erro = linhas_de(ler(p / "dados.txt.Err"));
  ASSERT_FALSE(erro.empty());
  EXPECT_EQ(erro.front(), aviso);
  EXPECT_NE(e.erro.find("pelo menos 2 registros: 1 registro(s) lido(s)"), std::string::npos) << e.erro;
}
