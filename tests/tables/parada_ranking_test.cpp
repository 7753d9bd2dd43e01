// The ranking capacity stop: its line on the console and in the error file after three empty lines,
// and on the error stream, as every stop.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "auxiliar.h"
#include "platform/console.h"
#include "tables/constantes.h"

using namespace teste_tabelas;

TEST(ParadaDoRanking, LinhaNoFluxoDeErroNoConsoleENoArquivoDeErro) {
  DiretorioTemporario pasta;
  const std::string erro = pasta.arquivo("dados.txt.Err");
  CONSTANTES::UNIDADEERR.criar(erro);
  plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
  std::istringstream entrada;
  std::ostringstream console;
  plataforma::redirecionar_console(&entrada, &console);
  std::string texto;
  const int status = status_da_parada([] { CONSTANTES::CAPACIDADERANKING(12, 3, 14); }, &texto);
  plataforma::redirecionar_console(nullptr, nullptr);
  plataforma::registrar_arquivo_erro(nullptr);
  CONSTANTES::UNIDADEERR.fechar();
  const std::string linha = "N\xFAmero de Indiv\xED" "duos (   12 ) + N\xFAmero de Fam\xEDlias (    3 ) maior que   14";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(texto, linha + "\n");
  EXPECT_EQ(console.str(), "\n\n\n" + linha + "\n");
  EXPECT_EQ(ler_arquivo(erro), "\n\n\n" + linha + "\n");
}
