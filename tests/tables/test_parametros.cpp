// Parameter file records and output names.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auxiliar.h"
#include "tables/execucao.h"
#include "platform/texto.h"
#include "tables/parametros.h"

using namespace teste_tabelas;

// Each case checks the name builders directly and again through NOMEAR_ARQUIVOS, which stores both
// names in EXECUCAO. The error name appends ".Err" to the whole name less trailing blanks. For
// codes 1 to 10 the result name is the root plus "_V" and the variable number in six digits; codes
// 0, 11, 12, 15 and 16 put ".Res" on the root alone. Numbers outside 0 to 999999, such as -1 or
// 1234567, fill the six digits with asterisks.
TEST(NomesSaida, ErroEResultadoPorModelo) {
  struct Caso {
    std::string arqnome;
    int modelo;
    int variavel;
    std::string erro;
    std::string resultado;
  };
  // At 300 characters, any cut at 255 would show in every expected name.
  const std::string longo(300, 'x');
  const std::vector<Caso> casos = {
      {"dados.txt", 6, 1, "dados.txt.Err", "dados_V000001.Res"},
      {"dados.txt", 1, 1, "dados.txt.Err", "dados_V000001.Res"},
      {"dados.txt", 10, 1, "dados.txt.Err", "dados_V000001.Res"},
      {"dados.txt", 11, 1, "dados.txt.Err", "dados.Res"},
      {"dados.txt", 12, 1, "dados.txt.Err", "dados.Res"},
      {"dados.txt", 15, 1, "dados.txt.Err", "dados.Res"},
      {"dados.txt", 0, 1, "dados.txt.Err", "dados.Res"},
      {"dados.txt", 16, 1, "dados.txt.Err", "dados.Res"},
      {"C:\\ensaio.jun\\dados.txt", 1, 1, "C:\\ensaio.jun\\dados.txt.Err", "C:\\ensaio_V000001.Res"},
      {"dados", 3, 3, "dados.Err", "dados_V000003.Res"},
      {"dados   ", 3, 3, "dados.Err", "dados_V000003.Res"},
      {".dados", 1, 1, ".dados.Err", "_V000001.Res"},
      {"dados.txt", 2, 12, "dados.txt.Err", "dados_V000012.Res"},
      {"dados.txt", 2, 0, "dados.txt.Err", "dados_V000000.Res"},
      {"dados.txt", 2, -1, "dados.txt.Err", "dados_V******.Res"},
      {"dados.txt", 2, 1234567, "dados.txt.Err", "dados_V******.Res"},
      // Names are built at full length, never cut at 255 characters.
      {longo, 1, 1, longo + ".Err", longo + "_V000001.Res"},
      {longo + ".txt", 12, 1, longo + ".txt.Err", longo + ".Res"},
  };
  for (const auto& c : casos) {
    // Only the first 40 characters go into the trace, so the long-name cases stay readable.
    SCOPED_TRACE(c.arqnome.substr(0, 40) + " modelo " + std::to_string(c.modelo));
    EXPECT_EQ(PARAMETROS::NOMEARQERR(c.arqnome), c.erro);
    EXPECT_EQ(PARAMETROS::NOMEARQRES(c.arqnome, c.modelo, c.variavel), c.resultado);
    PARAMETROS::ARQNOME = c.arqnome;
    PARAMETROS::MODELO = c.modelo;
    PARAMETROS::VARIAVELANALISADA = c.variavel;
    PARAMETROS::NOMEAR_ARQUIVOS();
    EXPECT_EQ(EXECUCAO::ARQERRNOME, c.erro);
    EXPECT_EQ(EXECUCAO::ARQRESNOME, c.resultado);
  }
}

// The root drops trailing blanks and stops at the first "." ("dados.txt" gives "dados"); a leading
// "." leaves it empty. NOMESAIDA joins root, tag and suffix: "dados.txt", 3, ".Fam" gives "dados"
// + "_V000003" + ".Fam".
TEST(NomesSaida, RaizRotuloESufixos) {
  EXPECT_EQ(PARAMETROS::RAIZARQUIVO("C:\\ensaio.jun\\dados.txt"), "C:\\ensaio");
  EXPECT_EQ(PARAMETROS::RAIZARQUIVO("sem_ponto  "), "sem_ponto");
  EXPECT_EQ(PARAMETROS::RAIZARQUIVO(".oculto"), "");
  EXPECT_EQ(PARAMETROS::ROTULOVARIAVEL(3), "_V000003");
  EXPECT_EQ(PARAMETROS::NOMESAIDA("dados.txt", 3, ".Fam"), "dados_V000003.Fam");
  EXPECT_EQ(PARAMETROS::NOMESAIDA("dados.txt", 1, ".Efe"), "dados_V000001.Efe");
}

// The root keeps the directory part whole and cuts the file's own name at its first "."; the error
// file keeps the whole name. Result names of code 1 (tag) and code 12 (none) follow the root.
TEST(NomesSaida, RaizComPastaDoArquivoDeDados) {
  struct Caso {
    std::string nome, raiz;
  };
  // The dotted directories ("d.v2/", "dir.d/") show that the first "." is searched only in the
  // file's own name; "d.v2/.x" keeps the directory with its slash and an empty file part.
  const std::vector<Caso> casos = {
      {"x.txt", "x"},
      {"x", "x"},
      {".x", ""},
      {"a.b.c", "a"},
      {"../a/x.txt", "../a/x"},
      {"d.v2/x.txt", "d.v2/x"},
      {"/abs/dir.d/x.y.z", "/abs/dir.d/x"},
      {"d.v2/.x", "d.v2/"},
      {"d.v2/x  ", "d.v2/x"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(PARAMETROS::RAIZARQUIVO(c.nome), c.raiz);
    EXPECT_EQ(PARAMETROS::NOMEARQRES(c.nome, 1, 1), c.raiz + "_V000001.Res");
    EXPECT_EQ(PARAMETROS::NOMEARQRES(c.nome, 12, 1), c.raiz + ".Res");
    EXPECT_EQ(PARAMETROS::NOMESAIDA(c.nome, 2, ".Fam"), c.raiz + "_V000002.Fam");
    // The expected error name uses the platform's own trimming, so both sides agree on what a
    // trailing blank is.
    EXPECT_EQ(PARAMETROS::NOMEARQERR(c.nome), std::string(plataforma::sem_brancos_finais(c.nome)) + ".Err");
  }
}

// The parameter file counts among the inputs that no output of the run may replace.
TEST(VerificarNomesSaida, ArquivoDeParametrosEntreAsEntradas) {
  struct Caso {
    std::string parametros;
    int modelo;
    // Whether the check must stop the run.
    bool para;
  };
  // The parameter file collides only with a name this code writes: result, error, ".Fam" for code
  // 7, ".Dev" for code 10, ".Res" without tag for code 12, "dados.txt_Autov.Dad" for code 13. Code
  // 15 writes no ".Fam", and code 12 writes no tagged result, so those pass.
  const std::vector<Caso> casos = {
      {"dados_V000001.Res", 6, true}, {"dados.txt.Err", 1, true},  {"dados_V000001.Fam", 7, true},
      {"dados_V000001.Dev", 10, true}, {"dados.Res", 12, true},     {"dados_V000001.Fam", 15, false},
      {"dados_V000001.Res", 12, false}, {"p.par", 6, false},        {"dados.txt_Autov.Dad", 13, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.parametros + " " + std::to_string(c.modelo));
    PARAMETROS::ARQNOME = "dados.txt";
    PARAMETROS::MODELO = c.modelo;
    PARAMETROS::VARIAVELANALISADA = 1;
    PARAMETROS::ARQMARCADORNOME = "g.txt";
    PARAMETROS::ARQMATRIZAANOME = "";
    PARAMETROS::NOMEAR_ARQUIVOS();
    std::string texto;
    // status_da_parada gives -1 when the call returns without stopping; a name collision stops
    // with 1. The lambda captures by reference to pass this case's parameter file name.
    const int status = status_da_parada([&] { PARAMETROS::VERIFICAR_NOMES_SAIDA(c.parametros); }, &texto);
    EXPECT_EQ(status, c.para ? 1 : -1) << texto;
    if (c.para) {
      // The message names the colliding file twice, once as the output and once as the input.
      EXPECT_EQ(texto, "O arquivo de sa\xED" "da " + c.parametros + " seria gravado sobre o arquivo de entrada " +
                           c.parametros + "; d\xEA outro nome ao arquivo de entrada.\n");
    }
  }
}

TEST(LerParametros, ArquivoCompleto) {
  // The fixture fills every record, so each kind of field is checked at once: letters for options,
  // integers, reals and file names.
  PARAMETROS::LER_PARAMETROS(std::string(VORNACE_FIXTURES) + "/tables/fixtures/parametros_completo.txt");
  EXPECT_EQ(PARAMETROS::ARQNOME, "dados.txt");
  EXPECT_EQ(PARAMETROS::MODELO, 7);
  EXPECT_EQ(PARAMETROS::OPCAOZEROS, 'S');
  EXPECT_EQ(PARAMETROS::OPCAOREML, 'R');
  EXPECT_EQ(PARAMETROS::NMARCADORES, 1500);
  EXPECT_EQ(PARAMETROS::NINDIVIDUOSGRUPO, 10);
  EXPECT_DOUBLE_EQ(PARAMETROS::FATORLAMBDA, 2.5);
  EXPECT_EQ(PARAMETROS::NVARIAVEIS, 3);
  EXPECT_EQ(PARAMETROS::VARIAVELANALISADA, 2);
  EXPECT_DOUBLE_EQ(PARAMETROS::H2A, 0.3);
  EXPECT_DOUBLE_EQ(PARAMETROS::C2PARCELA, 0.1);
  EXPECT_DOUBLE_EQ(PARAMETROS::C2FATOR4, 0.05);
  EXPECT_DOUBLE_EQ(PARAMETROS::C2FATOR5, 0.02);
  EXPECT_DOUBLE_EQ(PARAMETROS::C2EXTRA1, 0.01);
  EXPECT_DOUBLE_EQ(PARAMETROS::C2EXTRA2, 0.005);
  EXPECT_DOUBLE_EQ(PARAMETROS::PARAMETRO16, 9.0);
  EXPECT_DOUBLE_EQ(PARAMETROS::H2G, 0.45);
  EXPECT_DOUBLE_EQ(PARAMETROS::PARAMETRO18, 8.0);
  EXPECT_EQ(PARAMETROS::OPCAOCRITERIO, 'D');
  EXPECT_DOUBLE_EQ(PARAMETROS::TOLERANCIA, 1.0e-4);
  EXPECT_DOUBLE_EQ(PARAMETROS::VARFENOTIPICA, 12.5);
  EXPECT_EQ(PARAMETROS::ARQMARCADORNOME, "genotipos.txt");
  EXPECT_EQ(PARAMETROS::PARAMETRO22, 'x');
  EXPECT_DOUBLE_EQ(PARAMETROS::FATORRELAXACAO, 1.5);
  EXPECT_EQ(PARAMETROS::ARQMATRIZAANOME, "matrizAA.txt");
}

// Each case starts from a valid file, replaces one record and reads it back. Reals without a
// decimal point take implied decimals that differ by record: "25" in record 10 gives 0.000025, "5"
// in record 23 gives 0.005. An explicit point or exponent wins, empty fields read as 0, and text
// after the number is ignored.
TEST(LerParametros, FormatosDosRegistros) {
  DiretorioTemporario dir;
  struct Caso {
    int registro;  // 1-based
    std::string texto;
    std::function<void()> verificar;
  };
  // Record 19 puts the first character in OPCAOCRITERIO, raised to upper case, and reads the
  // tolerance after a letter; a leading digit, as in "0.001", becomes the option while the number
  // is still read whole. Record 4 is raised to upper case, record 3 is not. Blanks inside an
  // integer are skipped ("  2 000" gives 2000).
  const std::vector<Caso> casos = {
      {10, "0.25", [] { EXPECT_DOUBLE_EQ(PARAMETROS::H2A, 0.25); }},
      {10, "25", [] { EXPECT_DOUBLE_EQ(PARAMETROS::H2A, 0.000025); }},
      {10, "", [] { EXPECT_EQ(PARAMETROS::H2A, 0.0); }},
      {10, "0.25       texto", [] { EXPECT_DOUBLE_EQ(PARAMETROS::H2A, 0.25); }},
      {10, " 2.5E-01", [] { EXPECT_DOUBLE_EQ(PARAMETROS::H2A, 0.25); }},
      {10, "-0.5", [] { EXPECT_DOUBLE_EQ(PARAMETROS::H2A, -0.5); }},
      {19, "D0.0001", [] {
         EXPECT_EQ(PARAMETROS::OPCAOCRITERIO, 'D');
         EXPECT_DOUBLE_EQ(PARAMETROS::TOLERANCIA, 0.0001);
       }},
      {19, "d1.0E-6", [] {
         EXPECT_EQ(PARAMETROS::OPCAOCRITERIO, 'D');
         EXPECT_DOUBLE_EQ(PARAMETROS::TOLERANCIA, 1.0e-6);
       }},
      {19, "0.001", [] {
         EXPECT_EQ(PARAMETROS::OPCAOCRITERIO, '0');
         EXPECT_DOUBLE_EQ(PARAMETROS::TOLERANCIA, 0.001);
       }},
      {19, "", [] {
         EXPECT_EQ(PARAMETROS::OPCAOCRITERIO, ' ');
         EXPECT_EQ(PARAMETROS::TOLERANCIA, 0.0);
       }},
      {23, "5", [] { EXPECT_DOUBLE_EQ(PARAMETROS::FATORRELAXACAO, 0.005); }},
      {23, "1.25   ignorado", [] { EXPECT_DOUBLE_EQ(PARAMETROS::FATORRELAXACAO, 1.25); }},
      {2, "  12", [] { EXPECT_EQ(PARAMETROS::MODELO, 12); }},
      {2, "", [] { EXPECT_EQ(PARAMETROS::MODELO, 0); }},
      {5, "  2 000", [] { EXPECT_EQ(PARAMETROS::NMARCADORES, 2000); }},
      {3, "s", [] { EXPECT_EQ(PARAMETROS::OPCAOZEROS, 's'); }},
      {4, "r", [] { EXPECT_EQ(PARAMETROS::OPCAOREML, 'R'); }},
      {4, "", [] { EXPECT_EQ(PARAMETROS::OPCAOREML, ' '); }},
      {1, "dados.txt   ", [] { EXPECT_EQ(PARAMETROS::ARQNOME, "dados.txt"); }},
      {1, "\xEF\xBB\xBF" "dados.txt", [] { EXPECT_EQ(PARAMETROS::ARQNOME, "dados.txt"); }},  // a byte-order mark
      {1, std::string(254, 'a') + "bcd", [] { EXPECT_EQ(PARAMETROS::ARQNOME, std::string(254, 'a') + "b"); }},
      {21, "  com brancos.txt", [] { EXPECT_EQ(PARAMETROS::ARQMARCADORNOME, "  com brancos.txt"); }},
      // Tabs after a name count as blanks; one inside it stays.
      {1, "ensaio.txt\t", [] {
         EXPECT_EQ(PARAMETROS::ARQNOME, "ensaio.txt");
         EXPECT_EQ(PARAMETROS::NOMEARQERR(PARAMETROS::ARQNOME), "ensaio.txt.Err");
       }},
      {21, "geno\t1.txt \t\t ", [] { EXPECT_EQ(PARAMETROS::ARQMARCADORNOME, "geno\t1.txt"); }},
      {24, "aa.txt\t", [] { EXPECT_EQ(PARAMETROS::ARQMATRIZAANOME, "aa.txt"); }},
  };
  // A separate file per case means no case can read a file left by an earlier one.
  for (std::size_t k = 0; k < casos.size(); ++k) {
    const auto& c = casos[k];
    SCOPED_TRACE("registro " + std::to_string(c.registro) + ": '" + c.texto + "'");
    // registros_base gives all 24 records of a valid file.
    auto registros = registros_base();
    // Records are 1-based in the cases and 0-based in the vector.
    registros[static_cast<std::size_t>(c.registro - 1)] = c.texto;
    const std::string nome = dir.arquivo("p" + std::to_string(k) + ".txt");
    gravar_arquivo(nome, juntar(registros));
    // File names drop trailing blanks and tabs but keep leading blanks and inner tabs, a
    // byte-order mark is stripped from record 1, and a name is cut at 255 characters (254 'a' plus
    // "b").
    PARAMETROS::LER_PARAMETROS(nome);
    c.verificar();
  }
}

// Every failure while reading stops with status 2, apart from the status 1 of name collisions.
TEST(LerParametros, FalhasNaCamadaDeArquivos) {
  DiretorioTemporario dir;
  std::string texto;
  // Missing file.
  EXPECT_EQ(status_da_parada([&] { PARAMETROS::LER_PARAMETROS(dir.arquivo("nao_existe.txt")); }), 2);

  // Only 23 records.
  auto registros = registros_base();
  // Dropping the last record leaves 23, one short; the message must still name the file.
  registros.pop_back();
  gravar_arquivo(dir.arquivo("curto.txt"), juntar(registros));
  EXPECT_EQ(status_da_parada([&] { PARAMETROS::LER_PARAMETROS(dir.arquivo("curto.txt")); }, &texto), 2);
  EXPECT_NE(texto.find("curto.txt"), std::string::npos) << texto;

  // A letter in the integer field of record 5: the message names the file and line 5.
  registros = registros_base();
  // Index 4 is record 5, an integer field.
  registros[4] = "  abc";
  gravar_arquivo(dir.arquivo("letra.txt"), juntar(registros));
  EXPECT_EQ(status_da_parada([&] { PARAMETROS::LER_PARAMETROS(dir.arquivo("letra.txt")); }, &texto), 2);
  EXPECT_NE(texto.find("letra.txt"), std::string::npos) << texto;
  EXPECT_NE(texto.find("linha 5"), std::string::npos) << texto;

  // A model code beyond a 2-byte integer.
  registros = registros_base();
  // 70000 is above 32767, the largest 2-byte signed integer, so reading stops rather than
  // wrapping.
  registros[1] = "  70000";
  gravar_arquivo(dir.arquivo("grande.txt"), juntar(registros));
  EXPECT_EQ(status_da_parada([&] { PARAMETROS::LER_PARAMETROS(dir.arquivo("grande.txt")); }), 2);
}

// Without an argument, the check compares the run's own inputs (data, genotype and AA matrix
// files) with its output names, and only the inputs this code reads: code 1 reads no genotype list
// and code 8 no AA matrix, so names there cannot collide.
TEST(VerificarNomesSaida, SaidaSobreEntradaParaAExecucao) {
  DiretorioTemporario dir;
  struct Caso {
    std::string arqnome;
    int modelo;
    std::string marcadores;
    std::string matriz;
    bool para;
  };
  const std::vector<Caso> casos = {
      {"dados.txt", 6, "genotipos.txt", "aa.txt", false},
      {"dados.Res", 12, "", "", true},                  // root "dados" + ".Res"
      {"dados.Res", 6, "g.txt", "", false},             // codes 1 to 10 add the tag
      {"dados.txt", 6, "dados_V000001.Fam", "", true},  // family file over the genotype file
      {"dados.txt", 7, "dados_V000001.Efe", "", true},
      {"dados.txt", 2, "dados_V000001.Res", "", true},
      {"dados.txt", 1, "dados_V000001.Res", "", false},  // code 1 reads no marker list
      {"dados.txt", 9, "g.txt", "dados_V000001.Dev", true},
      {"dados.txt", 8, "g.txt", "dados_V000001.Dev", false},  // code 8 reads no AA matrix file
      {"g.txt_Cor.txt", 15, "g.txt", "", true},          // filtered genotype file over the data file
      {"x_Disp.CSV", 13, "", "", false},
      {"dados.txt", 6, "dados.txt.Err", "", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arqnome + " " + std::to_string(c.modelo) + " " + c.marcadores + " " + c.matriz);
    PARAMETROS::ARQNOME = c.arqnome;
    PARAMETROS::MODELO = c.modelo;
    PARAMETROS::VARIAVELANALISADA = 1;
    PARAMETROS::ARQMARCADORNOME = c.marcadores;
    PARAMETROS::ARQMATRIZAANOME = c.matriz;
    PARAMETROS::NOMEAR_ARQUIVOS();
    std::string texto;
    // Stop is 1 on a collision and -1 when none.
    const int status = status_da_parada([] { PARAMETROS::VERIFICAR_NOMES_SAIDA(); }, &texto);
    EXPECT_EQ(status, c.para ? 1 : -1) << texto;
  }

  // Two spellings of one existing file are the same file: the genotype file written with a double
  // slash is the family file of the run.
  gravar_arquivo(dir.arquivo("dados_V000001.Fam"), "x\n");
  // Here the genotype file exists on disk, so a collision must be found by what the path resolves
  // to, not by its spelling.
  PARAMETROS::ARQNOME = dir.arquivo("dados.txt");
  PARAMETROS::MODELO = 6;
  // dir.arquivo("") followed by "/" gives a double slash before the file name.
  PARAMETROS::ARQMARCADORNOME = dir.arquivo("") + "/dados_V000001.Fam";
  PARAMETROS::NOMEAR_ARQUIVOS();
  // This assertion shows the two spellings differ as text, so the stop below can only come from
  // resolving both to the same file.
  ASSERT_NE(PARAMETROS::ARQMARCADORNOME, PARAMETROS::NOMESAIDA(PARAMETROS::ARQNOME, 1, ".Fam"));
  EXPECT_EQ(status_da_parada([] { PARAMETROS::VERIFICAR_NOMES_SAIDA(); }), 1);
}

// Heritabilities and variance proportions by model code: each case sets the code and some of
// records 10 to 17 (the others as in a valid file: H2A 0.3, H2G 0.3, the rest 0) and gives the
// stop expected (-1: none) with its record and the text after "campo 1: ".
TEST(VerificarProporcoes, FaixaResidualEDominanciaPorModelo) {
  struct Caso {
    int modelo;
    std::vector<std::pair<int, double>> registros;
    // The record the stop names.
    int registro;  // 0: no stop
    std::string texto;
  };
  // Suffix shared by every out-of-range message.
  const std::string faixa = ": uma propor\xE7\xE3o deve estar entre 0 e 1";
  // Codes 1 to 5 check only records 10 and 17 for [0, 1]; codes 11 to 14 check nothing. Codes 6 to
  // 10 and 15 also require H2G at least H2A. The residual takes H2G and, by code: plots and factor
  // 4 for 7 and 10, factor 5 for 8 and 9 (plots excluded from 8), e.g. 1 - 0.8 - 0.25 - 0 = -0.05
  // stops. Range values print in shortest form ("2", "1.5"), residuals with six decimals.
  const std::vector<Caso> casos = {
      // Values at the ends of [0, 1] and zero proportions are valid.
      {1, {{10, 0.0}, {17, 0.0}}, 0, ""},
      {6, {{10, 1.0}, {17, 1.0}}, 0, ""},
      {15, {{10, 0.0}, {17, 0.0}}, 0, ""},
      {7, {{17, 0.6}, {11, 0.3}, {12, 0.1}}, 0, ""},        // residual exactly 0 after rounding
      {10, {{17, 0.7}, {11, 0.2}, {12, 0.1}}, 0, ""},
      {8, {{10, 0.2}, {17, 0.9}, {13, 0.1}}, 0, ""},
      {9, {{17, 0.5}, {13, 0.5}}, 0, ""},
      {6, {{11, 0.9}, {13, 0.9}}, 0, ""},                   // not in the residual of code 6
      // Outside [0, 1].
      {1, {{10, 1.5}}, 10, "registro 10 (H2A) igual a 1.5" + faixa},
      {3, {{10, -0.5}}, 10, "registro 10 (H2A) igual a -0.5" + faixa},
      {5, {{17, 2.0}}, 17, "registro 17 (H2G) igual a 2" + faixa},
      {6, {{10, -0.25}}, 10, "registro 10 (H2A) igual a -0.25" + faixa},
      {7, {{11, 1.25}}, 11, "registro 11 (C2PARCELA) igual a 1.25" + faixa},
      {10, {{12, -0.001}}, 12, "registro 12 (C2FATOR4) igual a -0.001" + faixa},
      {8, {{13, 1.5}}, 13, "registro 13 (C2FATOR5) igual a 1.5" + faixa},
      {9, {{14, -1.0}}, 14, "registro 14 (C2EXTRA1) igual a -1" + faixa},
      {15, {{15, 3.0}}, 15, "registro 15 (C2EXTRA2) igual a 3" + faixa},
      {6, {{10, 0.3}, {17, 1.5}}, 17, "registro 17 (H2G) igual a 1.5" + faixa},
      // Dominance share below 0 (codes 6 to 10 and 15 only).
      {6, {{10, 0.5}, {17, 0.3}}, 17,
       "registro 17 (H2G) igual a 0.3 menor que o registro 10 (H2A) igual a 0.5: a propor\xE7\xE3o de "
       "domin\xE2ncia H2G - H2A seria negativa"},
      {15, {{10, 0.4}, {17, 0.0}}, 17,
       "registro 17 (H2G) igual a 0 menor que o registro 10 (H2A) igual a 0.4: a propor\xE7\xE3o de "
       "domin\xE2ncia H2G - H2A seria negativa"},
      {2, {{10, 0.5}, {17, 0.3}}, 0, ""},
      // Residual share below 0.
      {7, {{17, 0.8}, {11, 0.25}, {12, 0.0}}, 17,
       "registro 17 (H2G) igual a 0.8, registro 11 (C2PARCELA) igual a 0.25, registro 12 (C2FATOR4) igual a 0: "
       "a parte residual 1 - H2G - C2PARCELA - C2FATOR4 = -0.050000 seria negativa"},
      {10, {{17, 0.5}, {11, 0.25}, {12, 0.5}}, 17,
       "registro 17 (H2G) igual a 0.5, registro 11 (C2PARCELA) igual a 0.25, registro 12 (C2FATOR4) igual a 0.5: "
       "a parte residual 1 - H2G - C2PARCELA - C2FATOR4 = -0.250000 seria negativa"},
      {9, {{17, 0.75}, {13, 0.5}}, 17,
       "registro 17 (H2G) igual a 0.75, registro 13 (C2FATOR5) igual a 0.5: a parte residual 1 - H2G - C2FATOR5 = "
       "-0.250000 seria negativa"},
      {8, {{17, 0.5}, {13, 0.5}, {11, 0.5}}, 0, ""},        // plots are not in the residual of code 8
      // Codes 11 to 14 do not check these records; codes 1 to 5 check only records 10 and 17.
      {11, {{10, 1.5}, {17, -1.0}}, 0, ""},
      {14, {{11, 2.0}}, 0, ""},
      {1, {{11, 2.0}, {13, -1.0}}, 0, ""},
  };
  for (const auto& c : casos) {
    std::string rotulo = "modelo " + std::to_string(c.modelo);
    for (const auto& [r, v] : c.registros) rotulo += " r" + std::to_string(r) + "=" + std::to_string(v);
    SCOPED_TRACE(rotulo);
    PARAMETROS::MODELO = c.modelo;
    PARAMETROS::H2A = 0.3;
    PARAMETROS::H2G = 0.3;
    PARAMETROS::C2PARCELA = PARAMETROS::C2FATOR4 = PARAMETROS::C2FATOR5 = 0.0;
    PARAMETROS::C2EXTRA1 = PARAMETROS::C2EXTRA2 = 0.0;
    PARAMETROS::PARAMETRO16 = -5.0;  // read and not used: never checked
    for (const auto& [r, v] : c.registros) {
      // Indexed by record minus 10: record 10 is H2A, 11 to 15 the proportions, 17 H2G; record 16
      // is null and no case sets it.
      double* campo[] = {&PARAMETROS::H2A,      &PARAMETROS::C2PARCELA, &PARAMETROS::C2FATOR4, &PARAMETROS::C2FATOR5,
                         &PARAMETROS::C2EXTRA1, &PARAMETROS::C2EXTRA2,  nullptr,               &PARAMETROS::H2G};
      *campo[r - 10] = v;
    }
    std::string texto;
    // Bad proportions stop with 2, like read errors, and name the file, the record as the line,
    // and field 1.
    const int status = status_da_parada([] { PARAMETROS::VERIFICAR_PROPORCOES("ensaio.par"); }, &texto);
    if (c.registro == 0) {
      EXPECT_EQ(status, -1) << texto;
    } else {
      EXPECT_EQ(status, 2);
      EXPECT_EQ(texto, "Erro no arquivo \"ensaio.par\", linha " + std::to_string(c.registro) + ", campo 1: " +
                           c.texto + "\n");
    }
  }
}

// The fields as the file gives them: every record 10 to 17 of the complete fixture (code 7) passes.
TEST(VerificarProporcoes, ArquivoCompletoPassa) {
  PARAMETROS::LER_PARAMETROS(std::string(VORNACE_FIXTURES) + "/tables/fixtures/parametros_completo.txt");
  // The fixture, code 7, passes every range, dominance and residual check as read.
  EXPECT_EQ(status_da_parada([] { PARAMETROS::VERIFICAR_PROPORCOES("parametros_completo.txt"); }), -1);
}
