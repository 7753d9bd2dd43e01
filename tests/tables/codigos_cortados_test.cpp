// The warning about codes that a report's tables cut to their first characters: given only when two
// distinct codes print alike, with the count of such codes, the first pair in the order given, what
// both print as and where the whole codes are; on the console and in the error file.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auxiliar.h"
#include "platform/console.h"
#include "tables/constantes.h"

using namespace teste_tabelas;

TEST(CodigosCortados, AvisoSoQuandoCodigosDistintosSaemIguais) {
  DiretorioTemporario pasta;
  struct Caso {
    int largura;
    std::vector<std::string> codigos;
    std::string aviso;  // from the count on; empty: none
  };
  const std::vector<Caso> casos = {
      {7, {"GG2019-001", "GG2019-002", "GG2019-003"}, "3 c\xF3" "digos distintos saem iguais a outro: \"GG2019-001\" e "
                                                     "\"GG2019-002\" saem ambos como \"GG2019-\""},
      // 001 to 009 print "GG2019-00", 010 to 012 "GG2019-01": twelve codes.
      {9,
       {"GG2019-001", "GG2019-002", "GG2019-003", "GG2019-004", "GG2019-005", "GG2019-006", "GG2019-007", "GG2019-008",
        "GG2019-009", "GG2019-010", "GG2019-011", "GG2019-012"},
       "12 c\xF3" "digos distintos saem iguais a outro: \"GG2019-001\" e \"GG2019-002\" saem ambos como \"GG2019-00\""},
      // The example is the first pair in the order given; a code alone in its print is not counted.
      {6, {"B-long-1", "solo", "A-long-1", "A-long-2", "B-long-2"}, "4 c\xF3" "digos distintos saem iguais a outro: "
                                                                   "\"A-long-1\" e \"A-long-2\" saem ambos como \"A-long\""},
      // A code that is the other's first characters prints as it.
      {7, {"ABCDEFG", "ABCDEFGH"}, "2 c\xF3" "digos distintos saem iguais a outro: \"ABCDEFG\" e \"ABCDEFGH\" saem "
                                   "ambos como \"ABCDEFG\""},
      {10, {"GG2019-001", "GG2019-002", "GG2019-003"}, ""},
      {7, {"001-GG2019", "002-GG2019", "003-GG2019"}, ""},
      // The same code twice (trailing blanks do not count) is one code; case counts.
      {7, {"CLONE-LONGO-1", "CLONE-LONGO-1   ", "clone-longo-2"}, ""},
      {15, {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNX"}, ""},
      {7, {}, ""},
  };
  for (std::size_t k = 0; k < casos.size(); ++k) {
    const Caso& c = casos[k];
    SCOPED_TRACE(k);
    const std::string erro = pasta.arquivo("dados.txt.Err");
    CONSTANTES::UNIDADEERR.criar(erro);
    plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
    std::istringstream entrada;
    std::ostringstream console;
    plataforma::redirecionar_console(&entrada, &console);
    CONSTANTES::AVISARCODIGOSCORTADOS("dados_V000001.Res", "clone", c.largura, c.codigos,
                                      "no arquivo de fam\xEDlia \"dados_V000001.Fam\"");
    plataforma::redirecionar_console(nullptr, nullptr);
    plataforma::registrar_arquivo_erro(nullptr);
    CONSTANTES::UNIDADEERR.fechar();
    const std::string esperado =
        c.aviso.empty() ? ""
                        : " Aviso: o relat\xF3rio \"dados_V000001.Res\" escreve os c\xF3" "digos de clone com " +
                              std::to_string(c.largura) + " caracteres, e " + c.aviso +
                              "; os c\xF3" "digos inteiros est\xE3o no arquivo de fam\xEDlia \"dados_V000001.Fam\".\n";
    EXPECT_EQ(console.str(), esperado);
    EXPECT_EQ(ler_arquivo(erro), esperado);
  }
}
