// Reading: fixed-format fields of the parameter file and list-directed records of the data files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "comum/pasta_temporaria.h"
#include "platform/arquivos.h"
#include "platform/leitura.h"
#include "platform/parada.h"

using namespace plataforma;

namespace {

struct CasoReal {
  std::string formato;
  std::string linha;
  double esperado;
};

// Real fields: implied decimals, blanks ignored, empty reads 0, signs and exponents, text after the
// field not read. Expected values are the decimal numbers written by hand.
TEST(LeituraFixa, CamposReais) {
  const std::vector<CasoReal> casos = {
      {"( f11.6 )", "0.25", 0.25},
      {"( f11.6 )", "25", 0.000025},
      {"( f11.6 )", "5", 0.000005},
      {"( f11.6 )", "", 0.0},
      {"( f11.6 )", "           ", 0.0},
      {"( f11.6 )", "   1 5", 0.000015},
      {"( f11.6 )", "-1.5", -1.5},
      {"( f11.6 )", "+2.5E+01", 25.0},
      {"( f11.6 )", "2.5e-1", 0.25},
      {"( f11.6 )", "1.5D2", 150.0},
      {"( f11.6 )", "1.5-2", 0.015},
      {"( f11.6 )", "12345678901234", 12345.678901},  // only columns 1 to 11 are read
      {"( f11.6 )", "0.25       texto", 0.25},
      {"( f11.6 )", "0.25\r", 0.25},
      {"( f11.6 )", "-.5", -0.5},
      {"( f11.6 )", "3.", 3.0},
      {"( f11.6 )", "25E2", 0.0025},  // implied decimals, then the exponent
      {"( f7.3 )", "5", 0.005},
      {"( f7.3 )", "1.25", 1.25},
  };
  for (const auto& c : casos) {
    double v = -99.0;
    EXPECT_EQ(ler_formatado(c.linha, c.formato, v), 0) << c.formato << " [" << c.linha << "]";
    EXPECT_EQ(v, c.esperado) << c.formato << " [" << c.linha << "]";
  }
}

TEST(LeituraFixa, CamposInvalidos) {
  for (const std::string linha : {"abc", "1.5x", "--1", "1.2.3", "1e", "+"}) {
    double v = 7.0;
    EXPECT_EQ(ler_formatado(linha, "( f11.6 )", v), 1) << linha;
    EXPECT_EQ(v, 7.0) << linha;
  }
  std::int32_t i = 3;
  EXPECT_EQ(ler_formatado("1.5", "( i )", i), 1);
  EXPECT_EQ(ler_formatado("x", "( i )", i), 1);
  std::int16_t h = 0;
  EXPECT_EQ(ler_formatado("40000", "( i )", h), 1);  // does not fit 2 bytes
}

TEST(LeituraFixa, CamposInteirosETextos) {
  std::int16_t h = -1;
  EXPECT_EQ(ler_formatado("   12345678", "( i )", h), 0);  // "i" for 2 bytes: columns 1 to 7
  EXPECT_EQ(h, 1234);
  std::int32_t i = -1;
  EXPECT_EQ(ler_formatado("  1 2", "( i )", i), 0);  // inner blanks ignored
  EXPECT_EQ(i, 12);
  EXPECT_EQ(ler_formatado("", "( i )", i), 0);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(ler_formatado("-7", "( i )", i), 0);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(ler_formatado("123456789012345", "( i )", i), 1);  // columns 1 to 12 overflow 4 bytes
  char c = 'x';
  EXPECT_EQ(ler_formatado("Rest", "( a1 )", c), 0);
  EXPECT_EQ(c, 'R');
  EXPECT_EQ(ler_formatado("", "( a1 )", c), 0);
  EXPECT_EQ(c, ' ');
  std::string nome;
  EXPECT_EQ(ler_formatado("dados.txt", "( a )", texto_fixo(nome, 255)), 0);
  EXPECT_EQ(nome.size(), 255u);
  EXPECT_EQ(nome.substr(0, 10), "dados.txt ");
  std::string inteira;
  EXPECT_EQ(ler_formatado("Texto com brancos  ", "( a )", inteira), 0);
  EXPECT_EQ(inteira, "Texto com brancos  ");
  std::string curto;
  EXPECT_EQ(ler_formatado("ABCDEFGH", "( a5 )", texto_fixo(curto, 3)), 0);  // wider field: rightmost
  EXPECT_EQ(curto, "CDE");
}

// Record 19: the criterion letter in column 1, the tolerance in columns 2 to 14.
TEST(LeituraFixa, CriterioETolerancia) {
  struct Caso {
    std::string linha;
    char letra;
    double tolerancia;
  };
  const std::vector<Caso> casos = {
      {"D0.0001", 'D', 0.0001},
      {"0.001", '0', 0.001},
      {"d", 'd', 0.0},
      {"", ' ', 0.0},
      {"L 1.0E-5", 'L', 1.0e-5},
      {"X12345", 'X', 0.12345},            // implied 5 decimals
      {"D1.0E-5       999999", 'D', 1.0e-5},  // column 15 on is not read
      {"D1.0E-5      9", 'D', 1.0e-59},      // blanks inside the field do not count
  };
  for (const auto& c : casos) {
    char letra = '?';
    double tol = -1.0;
    EXPECT_EQ(ler_formatado(c.linha, "( a, e13.5 )", letra, tol), 0) << c.linha;
    EXPECT_EQ(letra, c.letra) << c.linha;
    EXPECT_EQ(tol, c.tolerancia) << c.linha;
  }
}

// Records read from a file: end of file and bad fields end the run in the file layer (status 2)
// with a message naming the file, the line and the field.
TEST(LeituraFixa, RegistroDoArquivoParaNoErro) {
  std::ostringstream erro;
  redirecionar_erro(&erro);
  Entrada e;
  e.abrir_texto("param.txt", "3\n0.5\nabc\n");
  std::int32_t modelo = 0;
  double h = 0.0;
  ler_registro_formatado(e, "( i )", modelo);
  ler_registro_formatado(e, "( f11.6 )", h);
  EXPECT_EQ(modelo, 3);
  EXPECT_EQ(h, 0.5);
  try {
    ler_registro_formatado(e, "( f11.6 )", h);
    ADD_FAILURE();
  } catch (const Parada& p) {
    EXPECT_EQ(p.status, 2);
  }
  EXPECT_NE(erro.str().find("param.txt"), std::string::npos) << erro.str();
  EXPECT_NE(erro.str().find("linha 3"), std::string::npos) << erro.str();
  EXPECT_NE(erro.str().find("campo 1"), std::string::npos) << erro.str();
  erro.str("");
  try {
    ler_registro_formatado(e, "( f11.6 )", h);
    ADD_FAILURE();
  } catch (const Parada& p) {
    EXPECT_EQ(p.status, 2);
  }
  EXPECT_NE(erro.str().find("linha 4"), std::string::npos) << erro.str();
  EXPECT_NE(erro.str().find("fim do arquivo"), std::string::npos) << erro.str();
  redirecionar_erro(nullptr);
}

// ---------------------------------------------------------------------------------------------

TEST(LeituraLista, ValoresTiposESeparadores) {
  std::string codigo, outro;
  std::int32_t bloco = 0;
  std::int16_t n = 0;
  double y1 = 0, y2 = 0;
  auto r = ler_lista_texto("C1 x, 3 ,7 1.5\t2.5e1", codigo, outro, bloco, n, y1, y2);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(codigo, "C1");
  EXPECT_EQ(outro, "x");
  EXPECT_EQ(bloco, 3);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(y1, 1.5);
  EXPECT_EQ(y2, 25.0);
  EXPECT_EQ(r.lidos, 6);

  // number forms: Fortran exponents, signs, a lone point
  std::vector<double> v(6, 0.0);
  r = ler_lista_texto("1.5+3 1d-2 -.5 +5. 2E2 -0", v);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(v, (std::vector<double>{1500.0, 0.01, -0.5, 5.0, 200.0, 0.0}));

  // quoted texts keep blanks, commas and slashes; a doubled quote is one quote
  std::string a, b, c, d;
  r = ler_lista_texto("'a b' \"c,d/e\" 'it''s',\"\"", a, b, c, d);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(a, "a b");
  EXPECT_EQ(b, "c,d/e");
  EXPECT_EQ(c, "it's");
  EXPECT_EQ(d, "");

  // fixed-length and one-character texts
  std::string cod15;
  char resposta = '?';
  r = ler_lista_texto("ABC sim", texto_fixo(cod15, 15), resposta);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(cod15, "ABC" + std::string(12, ' '));
  EXPECT_EQ(resposta, 's');
}

TEST(LeituraLista, RepeticoesNulosEBarra) {
  struct Caso {
    std::string texto;
    std::vector<double> esperado;  // targets preset to 9
    int nulos;
    int primeiro_nulo;
    bool barra;
  };
  const std::vector<Caso> casos = {
      {"3*1.5 2*", {1.5, 1.5, 1.5, 9, 9}, 2, 4, false},
      {"1,,3,4,5", {1, 9, 3, 4, 5}, 1, 2, false},
      {",2 3 4 5", {9, 2, 3, 4, 5}, 1, 1, false},
      {"1 , , 3 4 5", {1, 9, 3, 4, 5}, 1, 2, false},
      {"1 2 / 3 4 5", {1, 2, 9, 9, 9}, 0, 0, true},
      {"1 2*7 /", {1, 7, 7, 9, 9}, 0, 0, true},
      {"/", {9, 9, 9, 9, 9}, 0, 0, true},
      {"2*,3 4 5", {9, 9, 3, 4, 5}, 2, 1, false},
      {"5*0", {0, 0, 0, 0, 0}, 0, 0, false},
      {"1,\n2\n,,,5", {1, 2, 9, 9, 5}, 2, 3, false},  // line end and comma are one separator
  };
  for (const auto& c : casos) {
    std::vector<double> v(5, 9.0);
    auto r = ler_lista_texto(c.texto, v);
    EXPECT_TRUE(r.ok()) << c.texto;
    EXPECT_EQ(v, c.esperado) << c.texto;
    EXPECT_EQ(r.nulos, c.nulos) << c.texto;
    EXPECT_EQ(r.primeiro_nulo, c.primeiro_nulo) << c.texto;
    EXPECT_EQ(r.barra, c.barra) << c.texto;
  }
}

TEST(LeituraLista, RegistrosSobreLinhasDoArquivo) {
  Entrada e;
  e.abrir_texto("dados.txt", "cab\r\n1 2\r\n3 4 5 resto ignorado\r\n6 'x y'\r\n7 8 / 99\r\n\r\n");
  // zero targets skip one line (the header)
  EXPECT_TRUE(ler_registro(e).ok());
  std::vector<std::int32_t> q(4, 0);
  auto r = ler_registro(e, q);  // the record goes on over a second line; its rest is skipped
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(q, (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(r.linha, 3);
  std::int32_t seis = 0;
  std::string texto;
  r = ler_registro(e, seis, texto);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(seis, 6);
  EXPECT_EQ(texto, "x y");  // no CR left from the CRLF line end
  std::vector<std::int32_t> w(3, -1);
  r = ler_registro(e, w);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.barra);
  EXPECT_EQ(w, (std::vector<std::int32_t>{7, 8, -1}));
  // an empty last line and then the end: no record
  r = ler_registro(e, seis);
  EXPECT_EQ(r.estado, EstadoLeitura::FIM_ANTES_DO_REGISTRO);
  r = ler_registro(e, seis);
  EXPECT_EQ(r.estado, EstadoLeitura::FIM_ANTES_DO_REGISTRO);
}

TEST(LeituraLista, FimDoArquivoEErros) {
  {
    Entrada e;
    e.abrir_texto("d.txt", "");
    std::int32_t x = 0;
    EXPECT_EQ(ler_registro(e, x).estado, EstadoLeitura::FIM_ANTES_DO_REGISTRO);
  }
  {
    Entrada e;
    e.abrir_texto("d.txt", "1 2\n");
    std::vector<std::int32_t> v(3, 0);
    auto r = ler_registro(e, v);
    EXPECT_EQ(r.estado, EstadoLeitura::FIM_DENTRO_DO_REGISTRO);
    EXPECT_EQ(r.lidos, 2);
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2, 0}));  // used as far as it was read
  }
  {
    Entrada e;
    e.abrir_texto("d.txt", "cab\nC1 1.5\nC2 NA 3\n");
    std::string cab, cod;
    float y = 0, z = 0;
    ler_registro(e, cab);
    EXPECT_TRUE(ler_registro(e, cod, y).ok());
    auto r = ler_registro(e, cod, y, z);
    EXPECT_EQ(r.estado, EstadoLeitura::ERRO_CONVERSAO);
    EXPECT_EQ(r.linha, 3);
    EXPECT_EQ(r.campo, 2);
    EXPECT_EQ(r.valor, "NA");
    EXPECT_EQ(cod, "C2");
    EXPECT_EQ(y, 1.5f);  // the failed target keeps its value
    std::ostringstream erro;
    redirecionar_erro(&erro);
    try {
      exigir_leitura(r, e);
      ADD_FAILURE();
    } catch (const Parada& p) {
      EXPECT_EQ(p.status, 2);
    }
    redirecionar_erro(nullptr);
    EXPECT_NE(erro.str().find("d.txt"), std::string::npos);
    EXPECT_NE(erro.str().find("linha 3"), std::string::npos);
    EXPECT_NE(erro.str().find("campo 2"), std::string::npos);
    EXPECT_NE(erro.str().find("NA"), std::string::npos);
  }
  // integers: no fraction, range of the target
  std::int16_t h = 0;
  EXPECT_EQ(ler_lista_texto("40000", h).estado, EstadoLeitura::ERRO_CONVERSAO);
  std::int32_t i = 0;
  EXPECT_EQ(ler_lista_texto("1.5", i).estado, EstadoLeitura::ERRO_CONVERSAO);
  EXPECT_EQ(ler_lista_texto("0*3", i).estado, EstadoLeitura::ERRO_CONVERSAO);
  EXPECT_TRUE(ler_lista_texto("-2147483648", i).ok());
  EXPECT_EQ(i, -2147483647 - 1);
}

// A single-precision value is rounded once from the decimal text. The text below lies just above
// the midpoint between 1 and the next float; its nearest double is the midpoint itself, so a
// conversion through double would round the tie to 1.
TEST(LeituraLista, PrecisaoSimplesDiretoDoTexto) {
  const std::string texto = "1.0000000596046447753906251";
  const float pelo_double = static_cast<float>(std::strtod(texto.c_str(), nullptr));
  ASSERT_EQ(pelo_double, 1.0f);  // the double route loses the excess
  float f = 0.0f;
  ASSERT_TRUE(ler_lista_texto(texto, f).ok());
  EXPECT_EQ(f, 1.00000011920928955078125f);
  float g = 0.0f;
  EXPECT_EQ(ler_formatado(texto, "( e30.5 )", g), 0);
  EXPECT_EQ(g, 1.00000011920928955078125f);
}

TEST(Arquivos, CRLFNoDiscoECriacao) {
  const auto dir = teste_comum::nova_pasta("vn_plataforma_teste_");
  const std::string nome = (dir / "crlf.txt").string();
  {
    std::ofstream f(nome, std::ios::binary);
    f << "cab\r\nA 1\r\nB 2";  // last line without a line end
  }
  ASSERT_TRUE(arquivo_existe(nome));
  EXPECT_FALSE(arquivo_existe((dir / "nao_existe.txt").string()));
  Entrada e(nome);
  std::string cab, cod;
  std::int32_t n = 0;
  ler_linha_obrigatoria(e, cab);
  EXPECT_EQ(cab, "cab");
  EXPECT_TRUE(ler_registro(e, cod, n).ok());
  EXPECT_EQ(cod, "A");
  EXPECT_TRUE(ler_registro(e, cod, n).ok());
  EXPECT_EQ(cod, "B");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ler_registro(e, cod, n).estado, EstadoLeitura::FIM_ANTES_DO_REGISTRO);
  e.rebobinar();
  ler_linha_obrigatoria(e, cab);
  EXPECT_EQ(cab, "cab");
  EXPECT_EQ(e.linha_atual(), 1);

  // create/replace writes LF line ends
  {
    Saida s;
    s.criar((dir / "saida.txt").string());
    s.escrever_linha("um");
    s.escrever_linha("dois");
    s.fechar();
    s.escrever_linha("ignorado");
  }
  std::ifstream f((dir / "saida.txt").string(), std::ios::binary);
  std::string tudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(tudo, "um\ndois\n");

  std::ostringstream erro;
  redirecionar_erro(&erro);
  try {
    Entrada ausente((dir / "nao_existe.txt").string());
    ADD_FAILURE();
  } catch (const Parada& p) {
    EXPECT_EQ(p.status, 2);
  }
  EXPECT_NE(erro.str().find("nao_existe.txt"), std::string::npos);
  // a folder is not a readable file
  EXPECT_FALSE(arquivo_existe(dir.string()));
  try {
    Entrada pasta(dir.string());
    ADD_FAILURE();
  } catch (const Parada& p) {
    EXPECT_EQ(p.status, 2);
  }
  redirecionar_erro(nullptr);
  std::filesystem::remove_all(dir);
}

// A UTF-8 byte-order mark at the start of a file is dropped from its first line, once: a mark
// further on stays text, and reading the file again from the start drops it again. Files on disk
// and in-memory texts behave alike.
TEST(Arquivos, MarcaDeOrdemDeBytesNoInicio) {
  const std::string marca = "\xEF\xBB\xBF";
  const std::string texto = marca + "E01             13.4562\r\n" + marca + "E02 2\n";
  const auto dir = teste_comum::nova_pasta("vn_plataforma_bom_");
  const std::string nome = (dir / "bom.txt").string();
  std::ofstream(nome, std::ios::binary) << texto;
  for (bool disco : {true, false}) {
    SCOPED_TRACE(disco ? "disk" : "memory");
    Entrada e;
    if (disco) e.abrir(nome);
    else e.abrir_texto("bom.txt", texto);
    for (int vez = 0; vez < 2; ++vez) {
      std::string linha;
      ASSERT_TRUE(e.ler_linha(linha));
      EXPECT_EQ(linha, "E01             13.4562");
      ASSERT_TRUE(e.ler_linha(linha));
      EXPECT_EQ(linha, marca + "E02 2");
      EXPECT_FALSE(e.ler_linha(linha));
      e.rebobinar();
    }
    // A list-directed record of the first line gets the code without the mark.
    std::string codigo;
    double valor = 0.0;
    ASSERT_TRUE(ler_registro(e, texto_fixo(codigo, 15), valor).ok());
    EXPECT_EQ(codigo, "E01            ");
    EXPECT_EQ(valor, 13.4562);
  }
  std::filesystem::remove_all(dir);
}

// Strict targets: a text longer than its fixed length and a number that is not finite are refused
// with the field and the value, the target keeps its value, and the message names the file, the
// line and the field. Trailing blanks of a quoted text do not count; plain targets are unchanged.
TEST(LeituraLista, AlvosEstritos) {
  struct Caso {
    std::string texto;
    EstadoLeitura estado;
    int campo;
    std::string valor;
  };
  const std::vector<Caso> casos = {
      {"CLONE_TRIAL_202 1.5 2.5", EstadoLeitura::OK, 0, ""},  // exactly 15 characters
      {"'C1              ' 1.5 2.5", EstadoLeitura::OK, 0, ""},
      {"CLONE_TRIAL_2024_E01 1.5 2.5", EstadoLeitura::TEXTO_LONGO, 1, "CLONE_TRIAL_2024_E01"},
      {"C1 NaN 2.5", EstadoLeitura::VALOR_NAO_FINITO, 2, "NaN"},
      {"C1 1.5 -Infinity", EstadoLeitura::VALOR_NAO_FINITO, 3, "-Infinity"},
      {"C1 1.5 inf", EstadoLeitura::VALOR_NAO_FINITO, 3, "inf"},
      {"C1 1.5 x", EstadoLeitura::ERRO_CONVERSAO, 3, "x"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    std::string codigo = "antes";
    float f = -1.0f;
    double d = -2.0;
    const ResultadoLeitura r = ler_lista_texto(c.texto, estrito(texto_fixo(codigo, 15)), estrito(f), estrito(d));
    EXPECT_EQ(r.estado, c.estado);
    EXPECT_EQ(r.campo, c.campo);
    EXPECT_EQ(r.valor, c.valor);
    if (c.estado == EstadoLeitura::TEXTO_LONGO) {
      EXPECT_EQ(codigo, "antes");
    }
    if (c.campo == 2) {
      EXPECT_EQ(f, -1.0f);
    }
    if (c.campo == 3) {
      EXPECT_EQ(d, -2.0);
    }
    if (c.estado == EstadoLeitura::OK) continue;
    std::ostringstream erro;
    redirecionar_erro(&erro);
    try {
      exigir_leitura(r, "d.txt", 4);
      ADD_FAILURE();
    } catch (const Parada& p) {
      EXPECT_EQ(p.status, 2);
    }
    redirecionar_erro(nullptr);
    EXPECT_NE(erro.str().find("\"d.txt\", linha 4, campo " + std::to_string(c.campo) + ": "), std::string::npos) << erro.str();
    EXPECT_NE(erro.str().find("\"" + c.valor + "\""), std::string::npos) << erro.str();
  }
  // Elements of a range are strict one by one; plain targets still take what they are given.
  std::vector<double> linha(3, 0.0);
  const ResultadoLeitura r = ler_lista_texto("1 2 NaN", estrito(linha));
  EXPECT_EQ(r.estado, EstadoLeitura::VALOR_NAO_FINITO);
  EXPECT_EQ(r.campo, 3);
  EXPECT_EQ(linha, (std::vector<double>{1.0, 2.0, 0.0}));
  std::string cortado;
  double nan = 0.0;
  EXPECT_TRUE(ler_lista_texto("CLONE_TRIAL_2024_E01 NaN", texto_fixo(cortado, 15), nan).ok());
  EXPECT_EQ(cortado, "CLONE_TRIAL_202");
  EXPECT_TRUE(std::isnan(nan));
}

// A number target that takes NA as a missing value reads NA (capital letters, quoted or not) as NaN;
// "na" stays a conversion error there, and NA one in a target without the mark.
TEST(LeituraLista, NAComoValorAusente) {
  struct Caso {
    std::string texto;
    EstadoLeitura estado;
    int campo;
  };
  const std::vector<Caso> casos = {
      {"NA 'NA' 2.5", EstadoLeitura::OK, 0},
      {"1.5 na 2.5", EstadoLeitura::ERRO_CONVERSAO, 2},
      {"1.5 2.5 NA", EstadoLeitura::ERRO_CONVERSAO, 3},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    double d = 0.0;
    float f = 0.0f;
    double sem_marca = 0.0;
    const std::vector<AlvoLeitura> alvos{{AlvoLeitura::Tipo::DOUBLE, &d, 0, false, true},
                                         {AlvoLeitura::Tipo::FLOAT, &f, 0, false, true},
                                         {AlvoLeitura::Tipo::DOUBLE, &sem_marca, 0}};
    const ResultadoLeitura r = ler_texto_lista(c.texto, alvos);
    EXPECT_EQ(r.estado, c.estado);
    EXPECT_EQ(r.campo, c.campo);
    if (c.estado != EstadoLeitura::OK) continue;
    EXPECT_TRUE(std::isnan(d));
    EXPECT_TRUE(std::isnan(f));
    EXPECT_EQ(sem_marca, 2.5);
  }
}

// A huge bad token is quoted by its first 40 characters and its length, not whole.
TEST(LeituraLista, TokenLongoCitadoEmParte) {
  const std::string token = "x" + std::string(2000000, '9');
  Entrada e;
  e.abrir_texto("grande.txt", "cab\nA " + token + "\n");
  std::string cab, codigo;
  double valor = 0.0;
  ler_registro(e, cab);
  const ResultadoLeitura r = ler_registro(e, codigo, valor);
  ASSERT_EQ(r.estado, EstadoLeitura::ERRO_CONVERSAO);
  std::ostringstream erro;
  redirecionar_erro(&erro);
  try {
    exigir_leitura(r, e);
    ADD_FAILURE();
  } catch (const Parada& p) {
    EXPECT_EQ(p.status, 2);
  }
  redirecionar_erro(nullptr);
  EXPECT_EQ(erro.str(), "Erro no arquivo \"grande.txt\", linha 2, campo 2: valor \"x" + std::string(39, '9') +
                            "...\" (2000001 caracteres) inv\xE1lido para o campo\n");
  EXPECT_EQ(citar_valor("curto"), "\"curto\"");
  EXPECT_EQ(citar_valor(std::string(40, 'a')), "\"" + std::string(40, 'a') + "\"");
}

}  // namespace
