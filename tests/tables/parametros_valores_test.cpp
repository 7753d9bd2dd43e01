// Numbers of the parameter file beyond the proportions: the real records written without a decimal
// point (kept, with a warning), record 4 in lower case or neither R nor N (a warning), and the range
// of records 7, 19, 20 and 23.
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auxiliar.h"
#include "platform/console.h"
#include "platform/parada.h"
#include "tables/constantes.h"
#include "tables/parametros.h"

using namespace teste_tabelas;

namespace {

std::vector<std::string> linhas_de(const std::string& texto) {
  std::vector<std::string> v;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Reads the parameter file and writes the warnings of the reading; returns the console lines and
// leaves the error-file lines in `erro`.
std::vector<std::string> ler_e_avisar(const DiretorioTemporario& dir, const std::string& nome,
                                      std::vector<std::string>& erro) {
  std::istringstream entrada;
  std::ostringstream console;
  plataforma::redirecionar_console(&entrada, &console);
  const std::string arquivo_erro = dir.arquivo("p.Err");
  CONSTANTES::UNIDADEERR.criar(arquivo_erro);
  plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
  PARAMETROS::LER_PARAMETROS(nome);
  PARAMETROS::AVISAR_LEITURA();
  plataforma::registrar_arquivo_erro(nullptr);
  CONSTANTES::UNIDADEERR.fechar();
  plataforma::redirecionar_console(nullptr, nullptr);
  erro = linhas_de(ler_arquivo(arquivo_erro));
  return linhas_de(console.str());
}

}  // namespace

// A real record without a decimal point keeps the format's implied decimals (6 for "f11.6", 5 for
// the tolerance's "e13.5", 3 for "f7.3"); each one that changes the value is named, with its text
// and the value read, on the console and in the error file. A point, an empty field, a zero or a
// word (NaN) gives no warning.
TEST(LerParametros, RealSemPontoDecimalAvisa) {
  DiretorioTemporario dir;
  struct Caso {
    int registro;
    std::string texto;
    double lido;  // the field as read
    std::string aviso;  // after "registro N do arquivo de parametros <nome> "; empty: none
  };
  const std::vector<Caso> casos = {
      {10, "3", 0.000003, "(\"3\") n\xE3o tem ponto decimal e foi lido como 3e-06 (6 decimais impl\xED" "citos do formato)."},
      {10, "  25", 0.000025, "(\"25\") n\xE3o tem ponto decimal e foi lido como 2.5e-05 (6 decimais impl\xED" "citos do formato)."},
      {7, "2E6", 2.0, "(\"2E6\") n\xE3o tem ponto decimal e foi lido como 2 (6 decimais impl\xED" "citos do formato)."},
      {23, "5", 0.005, "(\"5\") n\xE3o tem ponto decimal e foi lido como 0.005 (3 decimais impl\xED" "citos do formato)."},
      {19, "P1", 0.00001, "(\"1\") n\xE3o tem ponto decimal e foi lido como 1e-05 (5 decimais impl\xED" "citos do formato)."},
      {20, "-4", -0.000004, "(\"-4\") n\xE3o tem ponto decimal e foi lido como -4e-06 (6 decimais impl\xED" "citos do formato)."},
      {10, "0.3", 0.3, ""},
      {10, "3.", 3.0, ""},
      {10, "2.5E-01", 0.25, ""},
      {10, "0", 0.0, ""},
      {10, "", 0.0, ""},
      {19, "D", 0.0, ""},
      {20, "NaN", std::numeric_limits<double>::quiet_NaN(), ""},
  };
  for (std::size_t k = 0; k < casos.size(); ++k) {
    const Caso& c = casos[k];
    SCOPED_TRACE("registro " + std::to_string(c.registro) + ": '" + c.texto + "'");
    auto registros = registros_base();
    registros[static_cast<std::size_t>(c.registro - 1)] = c.texto;
    const std::string nome = dir.arquivo("p" + std::to_string(k) + ".txt");
    gravar_arquivo(nome, juntar(registros));
    std::vector<std::string> erro;
    const auto console = ler_e_avisar(dir, nome, erro);
    const double lido = c.registro == 10   ? PARAMETROS::H2A
                        : c.registro == 7  ? PARAMETROS::FATORLAMBDA
                        : c.registro == 23 ? PARAMETROS::FATORRELAXACAO
                        : c.registro == 19 ? PARAMETROS::TOLERANCIA
                                           : PARAMETROS::VARFENOTIPICA;
    if (std::isnan(c.lido)) {
      EXPECT_TRUE(std::isnan(lido));
    } else {
      EXPECT_DOUBLE_EQ(lido, c.lido);
    }
    std::vector<std::string> esperado;
    if (!c.aviso.empty()) {
      esperado.push_back(" Aviso: o registro " + std::to_string(c.registro) + " do arquivo de par\xE2metros " + nome +
                         " " + c.aviso);
    }
    EXPECT_EQ(console, esperado);
    EXPECT_EQ(erro, esperado);
  }

  // Every record without a point has its own line, in record order.
  auto registros = registros_base();
  registros[9] = "3";
  registros[16] = "5";
  gravar_arquivo(dir.arquivo("dois.txt"), juntar(registros));
  std::vector<std::string> erro;
  const auto console = ler_e_avisar(dir, dir.arquivo("dois.txt"), erro);
  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[0].rfind(" Aviso: o registro 10 ", 0), 0u);
  EXPECT_EQ(console[1].rfind(" Aviso: o registro 17 ", 0), 0u);
  EXPECT_EQ(erro, console);
}

// Record 4 compares in either case: "r" asks for REML as "R" does.
TEST(LerParametros, RemlEmMinuscula) {
  DiretorioTemporario dir;
  for (const char* texto : {"r", "R", "rx"}) {
    auto registros = registros_base();
    registros[3] = texto;
    gravar_arquivo(dir.arquivo("p.txt"), juntar(registros));
    PARAMETROS::LER_PARAMETROS(dir.arquivo("p.txt"));
    EXPECT_EQ(PARAMETROS::OPCAOREML, 'R') << texto;
  }
}

// Only an R (or r) in column 1 of record 4 asks for REML; any other letter turns it off, as before.
// A record 4 that holds neither R nor N there (a leading blank, a word, an empty line) is named in a
// warning on the console and in the error file, with the text read and what the run does, when the
// model code uses the record (codes 1 to 10 and 15); N and n, R and r say what they mean.
TEST(LerParametros, Registro4SemRNemNAvisa) {
  DiretorioTemporario dir;
  const std::string depois =
      " n\xE3o \xE9 R nem N: o REML s\xF3 \xE9 pedido por um R (ou r) na coluna 1; esta execu\xE7\xE3o n\xE3o faz a "
      "itera\xE7\xE3o REML e usa como estimativas os valores iniciais (as propor\xE7\xF5" "es de vari\xE2ncia e a "
      "vari\xE2ncia fenot\xEDpica do arquivo de par\xE2metros).";
  struct Caso {
    std::string modelo;
    std::string texto;
    char opcao;       // OPCAOREML as read
    std::string lido;  // as the warning quotes it; empty: no warning
  };
  const std::vector<Caso> casos = {
      {"      6", " R", ' ', "(\" R\")"},
      {"      6", "Sim", 'S', "(\"Sim\")"},
      {"      1", "sim  ", 's', "(\"sim\")"},
      {"     15", "", ' ', "(em branco)"},
      {"      8", "   ", ' ', "(em branco)"},
      {"      5", "1", '1', "(\"1\")"},
      {"      6", "R", 'R', ""},
      {"      6", "r", 'R', ""},
      {"      3", "REML", 'R', ""},
      {"      6", "N", 'N', ""},
      {"     10", "n", 'n', ""},
      {"      2", "N\xE3o", 'N', ""},
      // Codes 11 to 14 do not use record 4.
      {"     12", "Sim", 'S', ""},
      {"     14", "", ' ', ""},
  };
  for (std::size_t k = 0; k < casos.size(); ++k) {
    const Caso& c = casos[k];
    SCOPED_TRACE("modelo " + c.modelo + ", registro 4 '" + c.texto + "'");
    auto registros = registros_base();
    registros[1] = c.modelo;
    registros[3] = c.texto;
    const std::string nome = dir.arquivo("r4_" + std::to_string(k) + ".txt");
    gravar_arquivo(nome, juntar(registros));
    std::vector<std::string> erro;
    const auto console = ler_e_avisar(dir, nome, erro);
    EXPECT_EQ(PARAMETROS::OPCAOREML, c.opcao);
    std::vector<std::string> esperado;
    if (!c.lido.empty()) {
      esperado.push_back(" Aviso: o registro 4 do arquivo de par\xE2metros " + nome + " " + c.lido + depois);
    }
    EXPECT_EQ(console, esperado);
    EXPECT_EQ(erro, esperado);
  }

  // The warnings of one reading come in record order.
  auto registros = registros_base();
  registros[3] = "Sim";
  registros[9] = "3";
  gravar_arquivo(dir.arquivo("ordem.txt"), juntar(registros));
  std::vector<std::string> erro;
  const auto console = ler_e_avisar(dir, dir.arquivo("ordem.txt"), erro);
  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[0].rfind(" Aviso: o registro 4 ", 0), 0u);
  EXPECT_EQ(console[1].rfind(" Aviso: o registro 10 ", 0), 0u);
  EXPECT_EQ(erro, console);
}

// The numbers a code uses, by code and REML option: each case sets one record (the others valid)
// and gives the stop expected (record 0: none) with its field and the text after "campo n: ".
TEST(VerificarValores, FaixaPorModeloEREML) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Caso {
    int modelo;
    char reml;
    int registro;  // 7, 19, 20 or 23
    double valor;
    int campo;  // 0: no stop
    std::string texto;
  };
  const std::string lambda = "o fator da raz\xE3o de vari\xE2ncias dos marcadores";
  const std::string tolerancia = "a toler\xE2ncia de converg\xEAncia do REML";
  const std::string varf = "a vari\xE2ncia fenot\xEDpica (sem REML)";
  const std::string peso = "o peso de relaxa\xE7\xE3o do REML";
  const std::vector<Caso> casos = {
      // Valid values, the ends of the ranges included.
      {1, 'R', 7, 0.0, 0, ""},
      {6, 'R', 19, 0.0, 0, ""},
      {6, 'R', 23, 0.0, 0, ""},
      {7, 'N', 20, 1.0e-6, 0, ""},
      {1, 'N', 20, 0.0, 0, ""},
      // Record 7: codes 1 to 5, with or without REML; other codes do not use it.
      {1, 'R', 7, nan, 1, "registro 7 (FATORLAMBDA) igual a NaN: " + lambda + " deve ser um n\xFAmero finito"},
      {5, 'N', 7, inf, 1, "registro 7 (FATORLAMBDA) igual a Infinity: " + lambda + " deve ser um n\xFAmero finito"},
      {3, 'R', 7, -1.0, 1, "registro 7 (FATORLAMBDA) igual a -1: " + lambda + " deve ser maior ou igual a 0"},
      {6, 'R', 7, nan, 0, ""},
      // Record 19's tolerance, with REML only.
      {6, 'R', 19, -1.0e-5, 2,
       "registro 19 (TOLERANCIA) igual a -1e-05: " + tolerancia + " deve ser maior ou igual a 0"},
      {2, 'R', 19, nan, 2, "registro 19 (TOLERANCIA) igual a NaN: " + tolerancia + " deve ser um n\xFAmero finito"},
      {15, 'R', 19, inf, 2, "registro 19 (TOLERANCIA) igual a Infinity: " + tolerancia + " deve ser um n\xFAmero finito"},
      {6, 'N', 19, nan, 0, ""},
      // Record 20 without REML: above 0 for codes 6 to 10, finite for codes 1 to 5 and 15.
      {6, 'N', 20, 0.0, 1, "registro 20 (VARFENOTIPICA) igual a 0: " + varf + " deve ser maior que 0"},
      {10, 'N', 20, -2.0, 1, "registro 20 (VARFENOTIPICA) igual a -2: " + varf + " deve ser maior que 0"},
      {8, 'N', 20, nan, 1, "registro 20 (VARFENOTIPICA) igual a NaN: " + varf + " deve ser um n\xFAmero finito"},
      {9, 'N', 20, inf, 1, "registro 20 (VARFENOTIPICA) igual a Infinity: " + varf + " deve ser um n\xFAmero finito"},
      {1, 'N', 20, nan, 1, "registro 20 (VARFENOTIPICA) igual a NaN: " + varf + " deve ser um n\xFAmero finito"},
      {15, 'N', 20, 0.0, 0, ""},
      {6, 'R', 20, 0.0, 0, ""},
      // Record 23 with REML only.
      {7, 'R', 23, -0.5, 1, "registro 23 (FATORRELAXACAO) igual a -0.5: " + peso + " deve ser maior ou igual a 0"},
      {4, 'R', 23, nan, 1, "registro 23 (FATORRELAXACAO) igual a NaN: " + peso + " deve ser um n\xFAmero finito"},
      {6, 'N', 23, nan, 0, ""},
      // Codes 11 to 14 use none of them.
      {11, 'R', 19, nan, 0, ""},
      {13, 'N', 20, -1.0, 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE("modelo " + std::to_string(c.modelo) + " " + c.reml + " registro " + std::to_string(c.registro) +
                 " = " + std::to_string(c.valor));
    PARAMETROS::MODELO = c.modelo;
    PARAMETROS::OPCAOREML = c.reml;
    PARAMETROS::H2A = PARAMETROS::H2G = 0.3;
    PARAMETROS::C2PARCELA = PARAMETROS::C2FATOR4 = PARAMETROS::C2FATOR5 = 0.0;
    PARAMETROS::C2EXTRA1 = PARAMETROS::C2EXTRA2 = 0.0;
    PARAMETROS::FATORLAMBDA = 1.0;
    PARAMETROS::TOLERANCIA = 1.0e-5;
    PARAMETROS::VARFENOTIPICA = 1.0;
    PARAMETROS::FATORRELAXACAO = 0.5;
    double* campo = c.registro == 7    ? &PARAMETROS::FATORLAMBDA
                    : c.registro == 19 ? &PARAMETROS::TOLERANCIA
                    : c.registro == 20 ? &PARAMETROS::VARFENOTIPICA
                                       : &PARAMETROS::FATORRELAXACAO;
    *campo = c.valor;
    std::string texto;
    const int status = status_da_parada([] { PARAMETROS::VERIFICAR_VALORES("ensaio.par"); }, &texto);
    if (c.campo == 0) {
      EXPECT_EQ(status, -1) << texto;
    } else {
      EXPECT_EQ(status, 2);
      EXPECT_EQ(texto, "Erro no arquivo \"ensaio.par\", linha " + std::to_string(c.registro) + ", campo " +
                           std::to_string(c.campo) + ": " + c.texto + "\n");
    }
  }
}

// Codes 6 to 10 set the residual variance to the share S = 1 - (H2G + C2PARCELA + C2FATOR4 +
// C2FATOR5 + C2EXTRA1 + C2EXTRA2) of record 20; a share that is not above 0 (with or without REML,
// whatever the code's own residual share) stops the run naming the six records and their sum. The
// cases are proportions that pass the range checks, the first four those of examples/codigo6
// changed as a user did: records 10 and 17 = 1 (with and without REML), code 8 with records 10 =
// 0.3 and 13 = 0.7, and records 10 = 0.3, 11 = 0.1, 12 = 0.1, 14 = 0.5, 15 = 0.5 without REML.
TEST(VerificarValores, ParteResidualDosClones) {
  struct Caso {
    int modelo;
    char reml;
    double h2a, h2g, c2parcela, c2fator4, c2fator5, c2extra1, c2extra2;
    std::string soma;  // the sum as the message prints it; empty: no stop
  };
  const std::vector<Caso> casos = {
      {6, 'R', 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, "1.000000"},
      {6, 'N', 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, "1.000000"},
      {8, 'R', 0.3, 0.3, 0.0, 0.0, 0.7, 0.0, 0.0, "1.000000"},
      {6, 'N', 0.3, 0.3, 0.1, 0.1, 0.0, 0.5, 0.5, "1.500000"},
      // 0.6 + 0.3 + 0.1 leaves 1.1e-16, a rounding error: no residual either.
      {7, 'N', 0.3, 0.6, 0.3, 0.1, 0.0, 0.0, 0.0, "1.000000"},
      {10, 'R', 0.2, 0.5, 0.0, 0.0, 0.0, 0.25, 0.25, "1.000000"},
      {9, 'N', 0.3, 0.4, 0.0, 0.0, 0.35, 0.0, 0.25, "1.000000"},
      // A residual share left: no stop.
      {6, 'R', 0.3, 0.3, 0.0, 0.0, 0.0, 0.0, 0.0, ""},
      {7, 'N', 0.3, 0.6, 0.3, 0.09, 0.0, 0.0, 0.0, ""},
      {8, 'N', 0.3, 0.45, 0.0, 0.0, 0.15, 0.2, 0.1, ""},
      // Codes outside 6 to 10 do not set the residual variance this way.
      {15, 'R', 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, ""},
      {1, 'N', 0.5, 1.0, 0.5, 0.5, 0.0, 0.0, 0.0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE("modelo " + std::to_string(c.modelo) + " " + c.reml + " soma " + c.soma);
    PARAMETROS::MODELO = c.modelo;
    PARAMETROS::OPCAOREML = c.reml;
    PARAMETROS::H2A = c.h2a;
    PARAMETROS::H2G = c.h2g;
    PARAMETROS::C2PARCELA = c.c2parcela;
    PARAMETROS::C2FATOR4 = c.c2fator4;
    PARAMETROS::C2FATOR5 = c.c2fator5;
    PARAMETROS::C2EXTRA1 = c.c2extra1;
    PARAMETROS::C2EXTRA2 = c.c2extra2;
    PARAMETROS::FATORLAMBDA = 1.0;
    PARAMETROS::TOLERANCIA = 1.0e-5;
    PARAMETROS::VARFENOTIPICA = 1.0;
    PARAMETROS::FATORRELAXACAO = 0.5;
    std::string texto;
    const int status = status_da_parada([] { PARAMETROS::VERIFICAR_VALORES("ensaio.par"); }, &texto);
    if (c.soma.empty()) {
      EXPECT_EQ(status, -1) << texto;
      continue;
    }
    const auto v = [](double x) {
      std::ostringstream s;
      s << x;
      return s.str();
    };
    EXPECT_EQ(status, 2);
    EXPECT_EQ(texto, "Erro no arquivo \"ensaio.par\", linha 17, campo 1: registro 17 (H2G) igual a " + v(c.h2g) +
                         ", registro 11 (C2PARCELA) igual a " + v(c.c2parcela) + ", registro 12 (C2FATOR4) igual a " +
                         v(c.c2fator4) + ", registro 13 (C2FATOR5) igual a " + v(c.c2fator5) +
                         ", registro 14 (C2EXTRA1) igual a " + v(c.c2extra1) + ", registro 15 (C2EXTRA2) igual a " +
                         v(c.c2extra2) + ": a soma H2G + C2PARCELA + C2FATOR4 + C2FATOR5 + C2EXTRA1 + C2EXTRA2 = " +
                         c.soma + " n\xE3o deixa parte residual (deve ser menor que 1)\n");
  }
}

// Every parameter file shipped under examples/ and of the real data sets reads without a warning
// and passes both checks.
TEST(VerificarValores, ArquivosDistribuidosPassam) {
  DiretorioTemporario dir;
  std::vector<std::filesystem::path> arquivos;
  for (const std::filesystem::path& raiz :
       {std::filesystem::path(VORNACE_FIXTURES) / ".." / "examples", std::filesystem::path(VORNACE_DATA)}) {
    if (!std::filesystem::exists(raiz)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(raiz)) {
      if (e.path().extension() == ".par") arquivos.push_back(e.path());
    }
  }
  EXPECT_GE(arquivos.size(), 12u);
  for (const auto& arquivo : arquivos) {
    SCOPED_TRACE(arquivo.string());
    std::vector<std::string> erro;
    EXPECT_TRUE(ler_e_avisar(dir, arquivo.string(), erro).empty());
    EXPECT_TRUE(erro.empty());
    EXPECT_EQ(status_da_parada([&] {
                PARAMETROS::VERIFICAR_PROPORCOES(arquivo.string());
                PARAMETROS::VERIFICAR_VALORES(arquivo.string());
              }),
              -1);
  }
}
