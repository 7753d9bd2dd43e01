// A value too large for its field: asterisks in the field, and one warning per output file on the
// console and in the error file naming the line, the field and the columns of the first one, also
// when the field was formatted into a text that a later statement writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "comum/pasta_temporaria.h"
#include "platform/apoio.h"
#include "platform/arquivos.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "platform/parada.h"

namespace fs = std::filesystem;
using namespace plataforma;

namespace {

using teste_plataforma::conteudo;

TEST(Excesso, AvisoUmaVezPorArquivoComLinhaCampoEColunas) {
  const fs::path pasta = teste_comum::nova_pasta("vn_excesso_");
  Saida erro, saida, outra;
  erro.criar((pasta / "d.Err").string());
  registrar_arquivo_erro(&erro);
  std::istringstream entrada;
  std::ostringstream console;
  redirecionar_console(&entrada, &console);

  saida.criar((pasta / "d.Res").string());
  escrever(saida, "( a, i3 )", "linha", 7);                                 // line 1 fits
  escrever(saida, "( a, f6.1, 2x, i3 / a, f6.1, i3 )", "x", 1.5, 12, "y", 99999.5, 1234);  // both too wide
  escrever(saida, "( i2 )", 100);                                            // a second one: no warning
  escrever(Saida::console(), "( i2 )", 100);                                 // the console: no warning
  escrever(erro, "( i2 )", 100);                                             // the error file: no warning
  outra.criar((pasta / "d.Efe").string());
  escrever(outra, "( e9.2 )", 1.0);                                          // fits
  escrever(outra, "( f4.1 )", -10.0);                                        // -10.0 in 4 columns

  redirecionar_console(nullptr, nullptr);
  registrar_arquivo_erro(nullptr);
  saida.fechar();
  outra.fechar();
  erro.fechar();

  EXPECT_EQ(conteudo(pasta / "d.Res"), "linha  7\nx   1.5   12\ny*********\n**\n");
  const std::string aviso_res = " Aviso: valor grande demais para o seu campo no arquivo \"" + (pasta / "d.Res").string() +
                                "\", escrito com asteriscos (o primeiro na linha 3, campo 2, colunas 2 a 7).";
  const std::string aviso_efe = " Aviso: valor grande demais para o seu campo no arquivo \"" + (pasta / "d.Efe").string() +
                                "\", escrito com asteriscos (o primeiro na linha 2, campo 1, colunas 1 a 4).";
  EXPECT_EQ(console.str(), aviso_res + "\n**\n" + aviso_efe + "\n");
  EXPECT_EQ(conteudo(pasta / "d.Err"), aviso_res + "\n**\n" + aviso_efe + "\n");
  fs::remove_all(pasta);
}

// Fields formatted into a text (formatar) that a later statement writes with "a" or as a free-format
// line: the first one of each output file is warned about with its line and columns (its field
// number on the built line is not known). Literal asterisks, and a field formatted into a text
// that goes only to the console or the error file, give no warning.
TEST(Excesso, CampoFormatadoNumTextoEscritoDepois) {
  const fs::path pasta = teste_comum::nova_pasta("vn_excesso_texto_");
  Saida erro, res, csv, livre, misto, limpo;
  erro.criar((pasta / "d.Err").string());
  registrar_arquivo_erro(&erro);
  std::istringstream entrada;
  std::ostringstream console;
  redirecionar_console(&entrada, &console);

  res.criar((pasta / "d.Res").string());
  csv.criar((pasta / "d.CSV").string());
  livre.criar((pasta / "d.Liv").string());
  misto.criar((pasta / "d.Mis").string());
  limpo.criar((pasta / "d.Lim").string());
  escrever(res, "( a )", " **** titulo");  // literal asterisks
  // A report line built piece by piece: the code, then each value appended.
  const std::string linha = formatar("( i10 )", 1) + formatar("( f10.4 )", -99999.0) + formatar("( f10.4 )", -308.7172);
  escrever(res, "( a )", linha);
  escrever(res, "( a )", formatar("( f10.4 )", 1.0e6));  // a second one: no warning
  escrever(csv, "( a )", "x;" + formatar("( f6.2, a )", 1000.0, ";"));
  escrever_livre(livre, "valor", formatar("( i3 )", 5000));
  // A carried field before the statement's own field on the same line: the carried one is first.
  escrever(misto, "( a, 1x, i2 )", "ab" + formatar("( i2 )", 123), 456);
  // Overflows that go only to the console or the error file; then clean lines, literal asterisks
  // among them, once the fields of the lines above have been written.
  escrever(Saida::console(), "( a )", formatar("( a, i1 )", "console ", 10));
  escrever(erro, "( a )", formatar("( a, i1 )", "erro ", 10));
  escrever(limpo, "( a )", "console *");
  escrever(limpo, "( a )", formatar("( a, i2 )", "erro ", 10));
  escrever(limpo, "( a )", " **** Autovetor do componente 1");

  redirecionar_console(nullptr, nullptr);
  registrar_arquivo_erro(nullptr);
  for (Saida* s : {&res, &csv, &livre, &misto, &limpo, &erro}) s->fechar();

  EXPECT_EQ(teste_plataforma::conteudo(pasta / "d.Res"),
            " **** titulo\n         1********** -308.7172\n**********\n");
  EXPECT_EQ(teste_plataforma::conteudo(pasta / "d.Mis"), "ab** **\n");
  const auto aviso = [&](const char* nome, const std::string& onde) {
    return " Aviso: valor grande demais para o seu campo no arquivo \"" + (pasta / nome).string() +
           "\", escrito com asteriscos (o primeiro na linha " + onde + ").";
  };
  const std::string avisos = aviso("d.Res", "2, colunas 11 a 20") + "\n" + aviso("d.CSV", "1, colunas 3 a 8") + "\n" +
                             aviso("d.Liv", "1, colunas 8 a 10") + "\n" + aviso("d.Mis", "1, colunas 3 a 4") + "\n";
  EXPECT_EQ(console.str(), avisos + "console *\n");
  EXPECT_EQ(teste_plataforma::conteudo(pasta / "d.Err"), avisos + "erro *\n");
  fs::remove_all(pasta);
}

}  // namespace
