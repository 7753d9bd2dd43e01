// List-directed records and their lines: where a record begins, how many values its first line
// gave, whether it went on to later lines, and how many values its last line still holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/leitura.h"

using namespace plataforma;

namespace {

// Three text values read from each text; the expected figures counted by hand on the text, with the
// first value left over that is not null, as typed.
TEST(LeituraLista, LinhasDoRegistroEValoresQueSobram) {
  struct Caso {
    std::string texto;
    std::int64_t linha_inicial;
    int valores_linha_inicial;
    bool continuou;
    int valores_restantes;
    std::int64_t linha;
    std::string primeiro_restante;
  };
  const std::vector<Caso> casos = {
      {"a b c\n", 1, 3, false, 0, 1, ""},
      {"a b c   \n", 1, 3, false, 0, 1, ""},
      {"a b c,\n", 1, 3, false, 0, 1, ""},           // a comma after the last value only separates
      {"a b c d e\n", 1, 3, false, 2, 1, "d"},
      {"a,b,c,d\n", 1, 3, false, 1, 1, "d"},
      {"a b c 'x y' 2*z\n", 1, 3, false, 3, 1, "x y"},  // a quoted text is one value, 2*z two
      {"a b c d,,e\n", 1, 3, false, 3, 1, "d"},       // d, a null and e
      {"a b c 4*\n", 1, 3, false, 4, 1, ""},          // four nulls
      {"a b c ,,5\n", 1, 3, false, 2, 1, "5"},        // a null, then 5
      {"a b c 2*7\n", 1, 3, false, 2, 1, "7"},
      {"a b c / d e\n", 1, 3, false, 0, 1, ""},      // nothing after a slash is a value
      {"a 3*b x\n", 1, 3, false, 2, 1, "b"},          // one copy of b left, and x
      {"a b\nc d\n", 1, 2, true, 1, 2, "d"},
      {"a\nb\nc\n", 1, 1, true, 0, 3, ""},
      {"\n\na b\nc\n", 3, 2, true, 0, 4, ""},        // blank lines before the record are not its lines
      {"a 2*b\n", 1, 3, false, 0, 1, ""},
  };
  for (const auto& c : casos) {
    std::string a, b, d;
    const ResultadoLeitura r = ler_lista_texto(c.texto, a, b, d);
    ASSERT_TRUE(r.ok()) << c.texto;
    EXPECT_EQ(r.linha_inicial, c.linha_inicial) << c.texto;
    EXPECT_EQ(r.valores_linha_inicial, c.valores_linha_inicial) << c.texto;
    EXPECT_EQ(r.continuou, c.continuou) << c.texto;
    EXPECT_EQ(r.valores_restantes, c.valores_restantes) << c.texto;
    EXPECT_EQ(r.linha, c.linha) << c.texto;
    EXPECT_EQ(r.primeiro_restante, c.primeiro_restante) << c.texto;
  }
}

// A record cut by the end of the text went on past its first line; one ended by a slash leaves
// nothing over.
TEST(LeituraLista, RegistroCortadoOuEncerradoPorBarra) {
  std::string a, b, d;
  ResultadoLeitura r = ler_lista_texto("a b\n", a, b, d);
  EXPECT_EQ(r.estado, EstadoLeitura::FIM_DENTRO_DO_REGISTRO);
  EXPECT_EQ(r.linha_inicial, 1);
  EXPECT_EQ(r.valores_linha_inicial, 2);
  EXPECT_TRUE(r.continuou);

  r = ler_lista_texto("a / b c\n", a, b, d);
  EXPECT_TRUE(r.barra);
  EXPECT_FALSE(r.continuou);
  EXPECT_EQ(r.valores_linha_inicial, 1);
  EXPECT_EQ(r.valores_restantes, 0);
}

// The decimal places of a number as typed: the place of its last digit, whatever the exponent says;
// an integer as typed has none; a text that is no number gives -1.
TEST(LeituraLista, CasasDecimaisDigitadas) {
  const std::vector<std::pair<std::string, int>> casos = {
      {"0.25", 2},  {"-0.90", 2}, {"+.65", 2},   {"0.250", 3},  {"25E-3", 3}, {"2.5d-1", 2},
      {"0.5+1", 0}, {"1", 0},     {"-1.", 0},    {"2E3", 0},    {"0", 0},     {"0.000001", 6},
      {" 0.5 ", 1}, {"abc", -1},  {"NaN", -1},   {"-Infinity", -1}, {"", -1},  {"1.5e", -1},
  };
  for (const auto& [texto, casas] : casos) EXPECT_EQ(casas_decimais(texto), casas) << texto;
}

}  // namespace
