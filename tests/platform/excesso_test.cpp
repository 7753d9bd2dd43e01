// A value too large for its field: asterisks in the field, and one warning per output file on the
// console and in the error file naming the line, the field and the columns of the first one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
  const fs::path pasta = fs::temp_directory_path() / ("vn_excesso_" + std::to_string(::getpid()));
  fs::remove_all(pasta);
  fs::create_directories(pasta);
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

}  // namespace
