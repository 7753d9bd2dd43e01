// Run context: date and time lines, the initial values of the shared scalars.
#include <string>

#include <gtest/gtest.h>

#include "auxiliar.h"
#include "platform/relogio.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/execucao.h"

using namespace teste_tabelas;

// LER_RELOGIO stores the reading once, so the clock is pinned only around that call and released
// before writing; ESCREVER_DATA_HORA then prints the stored reading, not a fresh one. Each part is
// zero-padded to two digits, e.g. 5 March 2014 at 9:07:45 gives "05/03/2014" and "09:07:45".
TEST(Execucao, LinhasDeDataEHora) {
  struct Caso {
    plataforma::DataHora leitura;
    std::string linhas;
  };
  const Caso casos[] = {
      {{2014, 3, 5, 9, 7, 45}, "Data : 05/03/2014\nHora : 09:07:45\n"},
      {{2026, 12, 31, 23, 59, 0}, "Data : 31/12/2026\nHora : 23:59:00\n"},
  };
  DiretorioTemporario dir;
  for (const auto& c : casos) {
    plataforma::fixar_relogio(c.leitura);
    EXECUCAO::LER_RELOGIO();
    plataforma::fixar_relogio(std::nullopt);
    plataforma::Saida saida;
    saida.criar(dir.arquivo("res.txt"));
    EXECUCAO::ESCREVER_DATA_HORA(saida);
    saida.fechar();
    EXPECT_EQ(ler_arquivo(dir.arquivo("res.txt")), c.linhas);
  }
}

// These are the values before any run changes them; INFINITO equals the single-precision value
// nearest 1e38 widened to double, so it must be compared as that double.
TEST(Execucao, ValoresIniciais) {
  EXPECT_EQ(ESTADOREML::INFINITO, 9.999999680285692e+37);
  EXPECT_FALSE(ESTADOREML::USAMATRIZES);
  EXPECT_EQ(ESTADOREML::LAMBDAADITIVO, 0.0);
  EXPECT_EQ(COMPONENTESVARIANCIA::DEVIANCE, 0.0);
  EXPECT_EQ(EXECUCAO::COEFZ, 1.0);
  EXPECT_EQ(EXECUCAO::COEFFAMILIA, 1.0);
  EXPECT_EQ(EXECUCAO::UNIDADERES, &EXECUCAO::ARQUIVORES);
}
