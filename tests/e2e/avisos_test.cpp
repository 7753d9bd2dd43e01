// Warnings a user must see: a value too large for its field is written as asterisks and named once
// per output file on the console and in the error file, and a run that ends normally with lines in
// its error file says so in one closing console line with their number and the error file's name.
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
