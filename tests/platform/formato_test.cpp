// Formatted output: every edit descriptor, rounding, overflow, special values, item exhaustion,
// repeats and reversion, compared as whole lines written by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/arranjos.h"
#include "platform/formato.h"
#include "platform/parada.h"

using plataforma::formatar;
using plataforma::formatar_linhas;

namespace {

// Builds n blanks, so expected fields can state their padding as a count rather than as typed
// spaces.
std::string brancos(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// One real argument, the format it goes through and the exact text formatar must return for it.
struct Caso {
  std::string formato;
  double valor;
  std::string esperado;
};

// One real through one descriptor.
TEST(Formato, DescritoresReais) {
  // Special values are written as words that shrink with the width, from "Infinity" to "Inf" to
  // asterisks, as the cases below trace.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each expectation is traced by hand: f10.4 of 3.14159265 rounds to 3.1416, six characters,
  // right-justified with four blanks into ten columns, while 123456.789 needs eleven and gives ten
  // asterisks.
  const std::vector<Caso> casos = {
      {"( f10.4 )", 3.14159265, "    3.1416"},
      {"( f10.4 )", -2.5, "   -2.5000"},
      {"( f10.4 )", 12345.6789, "12345.6789"},
      {"( f10.4 )", 123456.789, "**********"},
      {"( f10.4 )", 1.0e10, "**********"},
      // negative values that round to zero keep their sign
      {"( f10.4 )", -0.00001, "   -0.0000"},
      {"( f10.4 )", 0.00004, "    0.0000"},
      // exact binary ties go to the even digit; non-ties follow the exact value
      {"( f5.2 )", 0.125, " 0.12"},
      {"( f5.2 )", 0.375, " 0.38"},
      {"( f5.2 )", 2.675, " 2.67"},  // 2.675 is 2.67499999... in binary
      {"( f3.0 )", 2.5, " 2."},
      {"( f3.0 )", 3.5, " 4."},
      {"( f2.0 )", 0.5, "0."},
      {"( f2.0 )", 1.5, "2."},
      // the zero before the point is dropped only when the width needs it
      {"( f3.1 )", 0.5, "0.5"},
      {"( f2.1 )", 0.5, ".5"},
      {"( f4.1 )", -0.5, "-0.5"},
      {"( f3.1 )", -0.5, "-.5"},
      {"( f1.1 )", 0.5, "*"},
      {"( f7.4 )", 0.12345, " 0.1235"},  // 0.12345 is 0.123450000000000004... in binary
      {"( f6.3 )", -0.0005, "-0.001"},    // -0.0005 is -0.000500000000000000010... in binary
      {"( f15.6 )", 1234567.1234567, " 1234567.123457"},
      {"( f9.2 )", -1234567.0, "*********"},
      // exponent form 0.ddddE+xx; three exponent digits drop the letter
      {"( e15.7 )", 1.0, "  0.1000000E+01"},
      {"( e15.6 )", -123.456, "  -0.123456E+03"},
      {"( e13.5 )", 0.0, "  0.00000E+00"},
      {"( e13.5 )", 0.001, "  0.10000E-02"},
      {"( e15.7 )", 9.99999999, "  0.1000000E+02"},
      {"( e15.6 )", 1.0e300, "   0.100000+301"},
      {"( e15.7 )", 1.0e-300, "  0.1000000-299"},
      {"( e15.6 )", -2.5e-100, "  -0.250000E-99"},
      {"( e15.6 )", -2.5e-101, "  -0.250000-100"},
      {"( e10.4 )", 0.5, "0.5000E+00"},
      {"( e9.4 )", 0.5, ".5000E+00"},
      {"( e9.4 )", -0.5, "*********"},
      {"( e11.4 )", 0.123456, " 0.1235E+00"},
      {"( e11.1 )", 0.25, "    0.2E+00"},  // tie to even on the mantissa
      {"( e11.1 )", 0.35, "    0.3E+00"},  // 0.35 is 0.34999999... in binary
      // NaN and infinities
      {"( f10.4 )", nan, "       NaN"},
      {"( f10.4 )", inf, "  Infinity"},
      {"( f10.4 )", -inf, " -Infinity"},
      {"( f8.1 )", -inf, "    -Inf"},
      {"( f8.1 )", inf, "Infinity"},
      {"( f5.1 )", inf, "  Inf"},
      {"( f4.1 )", -inf, "-Inf"},
      {"( f3.1 )", -inf, "***"},
      {"( f2.1 )", nan, "**"},
      {"( e15.6 )", inf, "       Infinity"},
      {"( e15.6 )", nan, "            NaN"},
  };
  // EXPECT_EQ keeps going after a mismatch, and the streamed format and value identify which case
  // failed.
  for (const auto& c : casos) {
    EXPECT_EQ(formatar(c.formato, c.valor), c.esperado) << c.formato << " " << c.valor;
  }
}

// A single-precision value is written from its exact value widened to double.
TEST(Formato, RealSimplesPelaSeuValorExato) {
  // 0.1f widened to double is 0.10000000149..., so ten decimals show the trailing 15 that the
  // double 0.1 does not have; the float must not be rounded to a short decimal first.
  EXPECT_EQ(formatar("( f12.10 )", 0.1f), "0.1000000015");
  EXPECT_EQ(formatar("( f12.10 )", 0.1), "0.1000000000");
  EXPECT_EQ(formatar("( e15.9 )", 3.84f), "0.383999991E+01");
}

// Fw.d agrees with the C library's correctly rounded %w.df wherever the field is wide enough.
TEST(Formato, FixoConfereComPrintf) {
  // The fixed seed makes the 20000 draws the same on every run, so a failure can be reproduced.
  std::mt19937_64 g(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int k = 0; k < 20000; ++k) {
    // g() % 12 gives 0 to 11, so the exponent runs from -4 to 7 and, with |u| below 1, the
    // magnitudes stay below 1e7, which a 25-column field always holds.
    const double x = u(g) * std::pow(10.0, static_cast<int>(g() % 12) - 4);
    // Decimals from 0 to 7.
    const int d = static_cast<int>(g() % 8);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%25.*f", d, x);
    std::string fmt = "( f25." + std::to_string(d) + " )";
    std::string esperado = buf;
    // With no decimals printf writes no point ("%25.0f" of 2.4 is 24 blanks then 2), while F
    // always ends in one; dropping the first blank and appending "." keeps 25 columns.
    if (d == 0) esperado = esperado.substr(1) + ".";
    // ASSERT stops at the first mismatch, so a systematic difference reports one failure instead
    // of thousands.
    ASSERT_EQ(formatar(fmt, x), esperado) << x << " d=" << d;
  }
}

// Like Caso, for a 4-byte integer argument.
struct CasoInteiro {
  std::string formato;
  std::int32_t valor;
  std::string esperado;
};

TEST(Formato, DescritoresInteiros) {
  // Iw.m writes at least m digits with leading zeros, and the sign takes a column of its own: i5.3
  // of -7 is " -007", while -3 under i6.6 would need seven columns and gives asterisks;
  // -2147483648 needs eleven columns, so i10 overflows.
  const std::vector<CasoInteiro> casos = {
      {"( i6 )", 42, "    42"},
      {"( i4 )", -999, "-999"},
      {"( i4 )", -1000, "****"},
      {"( i4 )", 12345, "****"},
      {"( i4 )", 10000, "****"},
      {"( i6.6 )", 3, "000003"},
      {"( i6.6 )", 123456, "123456"},
      {"( i6.6 )", 1234567, "******"},
      {"( i6.6 )", -3, "******"},
      {"( i2.2 )", 5, "05"},
      {"( i2.2 )", 0, "00"},
      {"( i4.4 )", 2026, "2026"},
      {"( i5.3 )", -7, " -007"},
      {"( i3 )", 0, "  0"},
      {"( i10 )", -2147483647 - 1, "**********"},
      {"( i )", 5000, brancos(8) + "5000"},
      {"( i )", -2147483647 - 1, " -2147483648"},
  };
  for (const auto& c : casos) EXPECT_EQ(formatar(c.formato, c.valor), c.esperado) << c.formato << " " << c.valor;
  // "i" without a width: 12 columns for a 4-byte integer, 7 for a 2-byte one
  EXPECT_EQ(formatar("( i )", std::int16_t{7}), brancos(6) + "7");
  // The default width is one more than the widest value: -2147483648 is 11 characters, so 7 gets
  // 11 blanks; for 2-byte integers the width is 7.
  EXPECT_EQ(formatar("( i )", std::int32_t{7}), brancos(11) + "7");
  // 123456789012 has twelve digits, so i8 overflows and i12 fits exactly.
  EXPECT_EQ(formatar("( i8 )", std::int64_t{123456789012LL}), "********");
  EXPECT_EQ(formatar("( i12 )", std::int64_t{123456789012LL}), "123456789012");
}

TEST(Formato, TextosELiterais) {
  // A text wider than Aw keeps its first w characters; a narrower one is padded on the left.
  EXPECT_EQ(formatar("( a7 )", "ABCDEFGHIJ"), "ABCDEFG");  // wider than the field: its first characters
  EXPECT_EQ(formatar("( a7 )", "AB"), "     AB");          // narrower: right-justified
  EXPECT_EQ(formatar("( a9 )", "CLONE001       "), "CLONE001 ");
  EXPECT_EQ(formatar("( a )", "x  "), "x  ");               // "a" writes the whole text, blanks included
  EXPECT_EQ(formatar("( a1 )", 'R'), "R");
  // The width counts bytes: the text is 8 bytes, so a10 adds two blanks.
  EXPECT_EQ(formatar("( a10, a )", std::string("Fam\xEDlias"), std::string_view("!")), "  Fam\xEDlias!");
  // A quote doubled inside a literal of the same kind writes one quote character.
  EXPECT_EQ(formatar("( 'It''s', \"q\"\"x\", ' ok' )"), "It'sq\"x ok");
  // A repeat count in front of "a" applies it to that many items in turn.
  EXPECT_EQ(formatar("( 2 a )", "ab", "cd"), "abcd");
  EXPECT_EQ(formatar("( 3 a )", "Marcador", "  ", "Lambda"), "Marcador  Lambda");
}

// Whole statements: the lines that one call writes.
struct CasoLinhas {
  // Labels the case in the failure message.
  std::string nome;
  // The lines one formatar_linhas call returned, one string per output line.
  std::vector<std::string> obtidas;
  std::vector<std::string> esperadas;
};

TEST(Formato, Instrucoes) {
  // A hundred one-character texts that "100 a" joins into one line of underscores.
  const std::vector<std::string> sublinhados(100, "_");
  const std::string linha100(100, '_');
  // Indexed 1 to 3 here, as fatia(2, 3) below writes exactly the second and third values.
  plataforma::Vetor<double> v(3);
  v(1) = 1.0;
  v(2) = -2.0;
  v(3) = 0.25;
  // Each case spells out the lines by hand; for "reversao ao ultimo grupo" the first pass writes 1
  // to 4 as " 1  2  3 4", then with items left output reverts to the last opened group (2(i2)),
  // giving " 5 6" and " 7"; in "repeticao grande" the count of 1000001 ends after the three items
  // run out.
  const std::vector<CasoLinhas> casos = {
      {"a 1x f10.4", formatar_linhas("( a, 1x, f10.4 )", "rgf = ", 0.5), {"rgf = " + brancos(5) + "0.5000"}},
      {"data",
       formatar_linhas("( a, i2.2, '/', i2.2, '/', i4.4  )", "Data : ", 3, 7, 2026),
       {"Data : 03/07/2026"}},
      {"hora", formatar_linhas("( a, i2.2, ':', i2.2, ':', i2.2 )", "Hora : ", 9, 5, 0), {"Hora : 09:05:00"}},
      {"nome do resultado",
       formatar_linhas("( a, a, i6.6, a )", "dados", "_V", 1, ".Res"),
       {"dados_V000001.Res"}},
      {"tag fora de seis digitos", formatar_linhas("( a, a, i6.6, a )", "d", "_V", -1, ".Res"), {"d_V******.Res"}},
      // items run out at the first data descriptor without one
      {"exaustao", formatar_linhas("( a, f10.4, a )", "x", 1.0), {"x    1.0000"}},
      {"exaustao antes do literal", formatar_linhas("( a, i2, ' fim' )", "Grupo"), {"Grupo"}},
      {"literal depois do ultimo item", formatar_linhas("( i2, ' fim', i2 )", 7), {" 7 fim"}},
      {"sem itens", formatar_linhas("( a )"), {""}},
      {"so branco", formatar_linhas("( 1x )"), {""}},
      // slashes: empty lines before, and a trailing "/" writes one more empty line
      {"barras iniciais", formatar_linhas("( /, /, /, a, i4 )", "N", 5), {"", "", "", "N   5"}},
      {"barras juntas", formatar_linhas("( ///, a )", "T"), {"", "", "", "T"}},
      {"barra final", formatar_linhas("( //, a, / )", "T"), {"", "", "T", ""}},
      {"separador", formatar_linhas("( //, 100 a, / )", sublinhados), {"", "", linha100, ""}},
      {"cabecalho de grupo",
       formatar_linhas("( //, 100 a, /, a, i, /, 100 a, / )", sublinhados, "Grupo ", 3, sublinhados),
       {"", "", linha100, "Grupo " + brancos(11) + "3", linha100, ""}},
      {"grupo repetido",
       formatar_linhas("( ///, 3 ( a, i4 ) )", "A", 1, "B", 22, "C", 333),
       {"", "", "", "A   1B  22C 333"}},
      // a blank at the end of the format writes nothing when no item follows
      {"branco final",
       formatar_linhas("( i7, 1x, a, 1x, 5 ( f10.4, 1x ) )", 1, "ab", 1.0, 2.0),
       {"      1 ab     1.0000     2.0000"}},
      {"branco entre itens",
       formatar_linhas("( i7,1x,a7,1x,6(f10.4,1x),3(f10.4,4x),2a )", 1, "C1", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0,
                       8.0, 9.0, "S", "N"),
       {"      1      C1     1.0000     2.0000     3.0000     4.0000     5.0000     6.0000     7.0000"
        "        8.0000        9.0000    SN"}},
      {"brancos iniciais", formatar_linhas("( 10x, 2 i6, e15.6 )", 1, 2, 0.5), {brancos(10) + "     1     2   0.500000E+00"}},
      // with items left at the closing parenthesis: new line, back to the last group (or the start)
      {"reversao ao inicio", formatar_linhas("( 2f5.1 )", 1.0, 2.0, 3.0, 4.0, 5.0), {"  1.0  2.0", "  3.0  4.0", "  5.0"}},
      {"reversao ao grupo",
       formatar_linhas("( a, 2 ( i3 ) )", "x", 1, 2, 3, 4, 5),
       {"x  1  2", "  3  4", "  5"}},
      {"reversao ao ultimo grupo",
       formatar_linhas("( i2, ( i3 ), 1x, ( 2 ( i2 ) ) )", 1, 2, 3, 4, 5, 6, 7),
       {" 1  2  3 4", " 5 6", " 7"}},
      {"repeticao grande", formatar_linhas("( 1000001 ( a ) )", "a", "b", "c"), {"abc"}},
      {"sequencias", formatar_linhas("( a, 8 f15.7 )", "v", v.todos()), {"v      1.0000000     -2.0000000      0.2500000"}},
      {"fatia", formatar_linhas("( 20f10.4 )", v.fatia(2, 3)), {"   -2.0000    0.2500"}},
      {"vetor inteiro", formatar_linhas("( 3 f5.1 )", v), {"  1.0 -2.0  0.2"}},  // 0.25 -> 0.2 is a tie: even
      {"aviso de pivo",
       formatar_linhas("( '-**** NA FATORACAO A DIAGONAL DA ', 'MATRIZ REFERENTE ao No ', i5, "
                       "' EH IGUAL OU QUASE IGUAL A ZERO ', e15.7, /, / )",
                       12, 1.0e-20),
       {"-**** NA FATORACAO A DIAGONAL DA MATRIZ REFERENTE ao No    12 EH IGUAL OU QUASE IGUAL A ZERO   0.1000000E-19",
        "", ""}},
      {"capacidade", formatar_linhas("( /, /, /, a, i4 )", "N\xFAmero de Blocos maior que ", 12000),
       {"", "", "", "N\xFAmero de Blocos maior que ****"}},
      {"sem virgulas", formatar_linhas("(i7,1x,a7,1x,i7,1x,10(f10.4,1x) )", 1, "abcdefghij", 3, 0.5),
       {"      1 abcdefg       3     0.5000"}},
      {"a15", formatar_linhas("( a15, 3 f15.9, 2x, a )", "M1", 0.5f, 0.25, 3.84, "Sim"),
       {"             M1    0.500000000    0.250000000    3.840000000  Sim"}},
      {"um branco e a7", formatar_linhas("(  1x, a7, 1x, f10.4 )", "B1     ", -1.5), {" B1" + brancos(9) + "-1.5000"}},
      {"11x", formatar_linhas("( 11x, i2, 2 ( 1x, f14.4 ) )", 4, 1.0, 2.0),
       {brancos(11) + " 4         1.0000         2.0000"}},
      // an integer under F is its real value; other mismatches give asterisks
      {"inteiro em f", formatar_linhas("( f6.2 )", 3), {"  3.00"}},
      {"desencontros", formatar_linhas("( i4, f6.2, a3 )", 1.5, "x", 2), {std::string(13, '*')}},
      {"i0", formatar_linhas("( i0, 1x, i0 )", 42, -7), {"42 -7"}},
      // a repeated part that takes no item ends the statement instead of looping
      {"reversao sem dados", formatar_linhas("( i2, ( ' z' ) )", 1, 2), {" 1 z", " z"}},
  };
  // Whole vectors are compared, so a missing or extra empty line from a slash fails the case.
  for (const auto& c : casos) EXPECT_EQ(c.obtidas, c.esperadas) << c.nome;
  // formatar joins the lines with LF, with no final line end
  EXPECT_EQ(formatar("( //, a, / )", "T"), "\n\nT\n");
}

// Every format string of the reports parses and prints.
TEST(Formato, FormatosDosRelatoriosAnalisam) {
  // Each format is run with no items, so output stops at the first data descriptor; even then at
  // least one line, possibly empty, must come back.
  const std::vector<std::string> formatos = {
      "(  1x, a7, 1x, f10.4 )", "( /, /, /, 2a )", "( /, /, /, a )", "( /, /, /, a, i4 )", "( /, /, 4a )",
      "( /, /, a )", "( /, /, a, / )", "( /, 1x, i6, e15.6 )", "( /, 1x, i6, f15.6 )", "( /, a )",
      "( /, a, 8 f15.7 )", "( //, 100 a, / )", "( //, 100 a, /, a, i, /, 100 a, / )", "( //, 4 a )",
      "( //, a, / )", "( ///, 3 ( a, i4 ) )", "( ///, a )", "( ///, a, i4 )", "( 1000001 ( a ) )",
      "( 10x, 2 i6, e15.6 )", "( 10x, 2 i6, f15.6 )", "( 11x, i2, 2 ( 1x, f14.4 ) )", "( 1x )", "( 2 a )",
      "( 20f15.7 )", "( 3 a )", "( a )", "( a, 1000000 f15.6 )", "( a, 1x, f10.4 )", "( a, 8 f15.7 )",
      "( a, a )", "( a, a, a )", "( a, a, f10.4 )", "( a, a, i2.2 )", "( a, a, i4 )", "( a, a, i6.6, a )",
      "( a, a, i7 )", "( a, a, i7)", "( a, e13.5 )", "( a, e15.6 )", "( a, f10.4 )", "( a, f10.4, a )",
      "( a, f15.6 )", "( a, f15.6, a, f7.4 )", "( a, f6.3 )", "( a, f9.2 )", "( a, i2 )", "( a, i2, a )",
      "( a, i2.2, '/', i2.2, '/', i4.4  )", "( a, i2.2, ':', i2.2, ':', i2.2 )", "( a, i3 )", "( a, i6 )",
      "( a1 )", "( a10 )", "( a10, a )", "( a15, 3 f15.9, 2x, a )", "( f10.4 )", "( f11.6 )", "( f7.3 )",
      "( i )", "( i10 )", "( i4 )", "( i6.6 )", "( i7, 1x, a, 1x, 5 ( f10.4, 1x ) )",
      "( i7, 1x, a, 1x, 6 f10.4 )", "( i7, 1x, a7, 1x, 11 ( f10.4, 1x ) )", "( i7, 1x, a9, 1x, 5 ( f10.4, 1x ) )",
      "( i7, 1x, i9, 1x, 5 ( f10.4, 1x ) )", "( i7,1x,a7,1x, 6 ( f10.4,1x ), 5 ( f10.4,4x ) )",
      "( i7,1x,a7,1x, 6(f10.4,1x),3(f10.4,4x),2a )", "( i7,1x,a7,1x,6(f10.4,1x),3(f10.4,4x),2a )",
      "( i7,1x,a7,1x,6(f10.4,1x),5(f10.4,4x) )", "( i8, 3x, a )", "( i8, 4x, a )", "( i8, 8 f15.7 )",
      "(i7,1x,a7,1x, 6(f10.4,1x),5(f10.4,4x),2a)", "(i7,1x,a7,1x,10(f10.4,1x) )",
      "(i7,1x,a7,1x,6(f10.4,1x),3(f10.4,4x))", "(i7,1x,a7,1x,i7,1x,10(f10.4,1x) )",
      "( '-**** NA FATORACAO A DIAGONAL DA ', 'MATRIZ REFERENTE ao No ', i5, ' EH IGUAL OU QUASE IGUAL A ZERO ', e15.7, /, / )",
      "( '-**** NA FATORACAO A DIAGONAL DA ', 'MATRIZ REFERENTE ao No ', i5, ' RESULTOU MAIOR QUE ', e15.7, ' : ', e15.7, /, / )",
      "( '-**** NA SIMULACAO DA FATORACAO A DIAGONAL DA ', 'MATRIZ REFERENTE Ao No ', i5, ' EH IGUAL OU QUASE IGUAL A ZERO : ', e15.7, /, / )",
  };
  for (const auto& f : formatos) {
    // A format that does not parse would raise Parada, as the next test shows, and fail here.
    EXPECT_NO_THROW({ auto l = formatar_linhas(f); EXPECT_FALSE(l.empty()); }) << f;
  }
}

// Each format breaks one rule: an unknown descriptor, missing outer parentheses, F without
// decimals, an unclosed quote, an unclosed parenthesis, and text after the closing one.
TEST(Formato, FormatoInvalidoParaORun) {
  std::ostringstream erro;
  // The error stream goes to a string so the message can be checked; it is reset to nullptr at the
  // end.
  plataforma::redirecionar_erro(&erro);
  for (const std::string f : {"( a, q5 )", "a, i4", "( f10 )", "( 'x )", "( i4 ", "( a ) x"}) {
    // Cleared for each format, so the search below finds only this format's message.
    erro.str("");
    try {
      (void)formatar(f, 1);
      // Reached only if formatar returned normally, which counts as a failure.
      ADD_FAILURE() << f;
    } catch (const plataforma::Parada& p) {
      // Every rejected format must stop the run with status 1.
      EXPECT_EQ(p.status, 1) << f;
    }
    // The message must name the offending format inside double quotes.
    EXPECT_NE(erro.str().find("\"" + f + "\""), std::string::npos) << erro.str();
  }
  plataforma::redirecionar_erro(nullptr);
}

TEST(Formato, LinhaLivre) {
  // The expected lines start with one blank, copy texts as given and put one blank between
  // consecutive numbers; the float 1.0e-5f appears as 1e-05.
  EXPECT_EQ(plataforma::formatar_livre("Grupo ", 3), " Grupo 3");
  EXPECT_EQ(plataforma::formatar_livre(5000, " itera\xE7\xF5" "es ! Continuar ? "), " 5000 itera\xE7\xF5" "es ! Continuar ? ");
  EXPECT_EQ(plataforma::formatar_livre(12, 0.5, 1.0e-5f), " 12 0.5 1e-05");
  EXPECT_EQ(plataforma::formatar_livre("Texto"), " Texto");
}

}  // namespace

namespace {
// A list built item by item writes the same line as the direct call.
TEST(Formato, ListaMontadaAosPoucos) {
  // Items are added one at a time, and the vector of two doubles must count as two f10.4 items,
  // matching the direct call with 1.0 and 2.5.
  plataforma::ListaItens itens;
  plataforma::acrescentar_item(itens, 7);
  plataforma::acrescentar_item(itens, "CLONE");
  plataforma::acrescentar_item(itens, std::vector<double>{1.0, 2.5});
  EXPECT_EQ(plataforma::formatar_lista("( i7, 1x, a7, 1x, 6 f10.4 )", itens),
            plataforma::formatar_linhas("( i7, 1x, a7, 1x, 6 f10.4 )", 7, "CLONE", 1.0, 2.5));
}
}  // namespace
