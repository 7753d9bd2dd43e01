// Inputs of codes 11 to 14 that would fill a report with no numbers: a trait whose value is the same
// for every genotype, a family file or a code-13 value table without genotypes, a correlation outside
// [-1, 1] or a matrix with a negative eigenvalue in code 13's correlation file, and a code-11 weight that is no finite number; also the family files named on
// the console and a weight typed without a decimal point.
#include "multitrait/apoio.h"
#include "multitrait/comum.h"

namespace {

using teste::Ambiente;
using teste::ArquivoErro;
using teste::linhas_de;

std::string nome_familia(const Ambiente& amb, int V) {
  char nome[32];
  std::snprintf(nome, sizeof nome, "ensaio_V%06d.Fam", V);
  return (amb.pasta / nome).string();
}

std::string sem_variancia(const Ambiente& amb, int V, int n, const std::string& valor) {
  return "A vari\xE1vel " + std::to_string(V) + " (arquivo de fam\xEDlia " + nome_familia(amb, V) +
         ") n\xE3o varia entre os gen\xF3tipos: todos os " + std::to_string(n) + " valores s\xE3o iguais a " + valor +
         ". Sem vari\xE2ncia, a vari\xE1vel n\xE3o entra nas an\xE1lises de v\xE1rias vari\xE1veis; retire o arquivo da "
         "pasta.";
}

// Trait 1 constant (A to E all 10.0), trait 2 not: every code stops with status 1 before writing a
// section, naming the trait and its file on the error stream and in the error file. Code 11 asks
// the weights of both traits first (the values are all read before the check).
TEST(SemVariancia, VariavelConstanteParaCodigos11a14) {
  for (int modelo : {11, 12, 13, 14}) {
    Ambiente amb("constante_" + std::to_string(modelo));
    ArquivoErro err(amb);
    amb.familia(1, {{"A", 10.0}, {"B", 10.0}, {"C", 10.0}, {"D", 10.0}, {"E", 10.0}});
    amb.familia(2, {{"A", 1.0}, {"B", 2.0}, {"C", 4.0}, {"D", 3.5}, {"E", 0.5}});
    amb.entrada.str("maior 1.000\nmaior 1.000\n");
    EXECUCAO::OPCAOSELECAO = 'A';
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(modelo, linhas), 1) << modelo;
    EXPECT_TRUE(linhas.empty()) << modelo;
    const std::string mensagem = sem_variancia(amb, 1, 5, "10.0000");
    EXPECT_EQ(linhas_de(amb.erro.str()), std::vector<std::string>{mensagem}) << modelo;
    EXPECT_EQ(err.linhas(), std::vector<std::string>{mensagem}) << modelo;
  }
}

// Code 13's value table (no family file): a column with one value for every genotype stops the
// run in the same way, naming the column and the data file.
TEST(SemVariancia, ColunaConstanteNaTabelaDoCodigo13) {
  Ambiente amb("c13_constante");
  ArquivoErro err(amb);
  amb.arquivo("ensaio.txt", "2\nA 1 5\nB 2 5\nC 4 5\n");
  amb.arquivo("ensaio_Cor.Txt", "0.5\n");
  std::vector<std::string> linhas;
  EXPECT_EQ(amb.executar_parada(13, linhas), 1);
  EXPECT_TRUE(linhas.empty());
  const std::string mensagem = "A vari\xE1vel 2 (tabela de valores " + amb.arqnome +
                               ") n\xE3o varia entre os gen\xF3tipos: todos os 3 valores s\xE3o iguais a 5.0000. Sem "
                               "vari\xE2ncia, a vari\xE1vel n\xE3o entra nas an\xE1lises de v\xE1rias vari\xE1veis; corrija "
                               "a tabela.";
  EXPECT_EQ(linhas_de(amb.erro.str()), std::vector<std::string>{mensagem});
  EXPECT_EQ(err.linhas(), std::vector<std::string>{mensagem});
}

// What counts as constant: the values of the genotypes that every file lists (C, missing from
// trait 1, is left out); the values as read, before code 11's mean-rank method replaces them by
// ranks.
TEST(SemVariancia, ValoresAusentesEPostos) {
  struct Caso {
    char opcao;
    std::vector<std::pair<int, teste::Genotipos>> arquivos;
    std::string mensagem;  // "V|n|value"; empty: the report runs
  };
  const std::vector<Caso> casos = {
      {'A', {{1, {{"A", 0.0}, {"B", 0.0}}}, {2, {{"A", 1}, {"B", 2}, {"C", 3}}}}, "1|2|0.0000"},
      {'A', {{1, {{"A", 5.0}, {"B", 5.0}}}, {2, {{"A", 1}, {"B", 2}, {"C", 3}}}}, "1|2|5.0000"},
      {'A', {{1, {{"A", 5.0}, {"B", 5.5}}}, {2, {{"A", 1}, {"B", 2}, {"C", 3}}}}, ""},
      {'R', {{1, {{"A", 1}, {"B", 2}, {"C", 3}}}, {3, {{"A", -2.5}, {"B", -2.5}, {"C", -2.5}}}}, "3|3|-2.5000"},
      {'R', {{1, {{"A", 1}, {"B", 2}, {"C", 3}}}, {3, {{"A", -2.5}, {"B", -2.5}, {"C", -2.4}}}}, ""},
  };
  int k = 0;
  for (const Caso& c : casos) {
    Ambiente amb("constante_caso" + std::to_string(++k));
    ArquivoErro err(amb);
    for (const auto& [V, g] : c.arquivos) amb.familia(V, g);
    amb.entrada.str("maior 1.0\nmaior 1.0\n");
    EXECUCAO::OPCAOSELECAO = c.opcao;
    std::vector<std::string> linhas;
    const int status = amb.executar_parada(11, linhas);
    if (c.mensagem.empty()) {
      EXPECT_EQ(status, -1) << k << amb.erro.str();
      EXPECT_FALSE(linhas.empty()) << k;
      continue;
    }
    const auto p1 = c.mensagem.find('|'), p2 = c.mensagem.rfind('|');
    const std::string mensagem = sem_variancia(amb, std::stoi(c.mensagem.substr(0, p1)),
                                               std::stoi(c.mensagem.substr(p1 + 1, p2 - p1 - 1)), c.mensagem.substr(p2 + 1));
    EXPECT_EQ(status, 1) << k;
    EXPECT_TRUE(linhas.empty()) << k;
    EXPECT_EQ(linhas_de(amb.erro.str()), std::vector<std::string>{mensagem}) << k;
  }
}

// A family file without a genotype stops the run before any question or warning, whatever comes
// after it.
TEST(SemVariancia, ArquivoDeFamiliaSemGenotipo) {
  for (int modelo : {11, 12, 13, 14}) {
    Ambiente amb("sem_genotipo_" + std::to_string(modelo));
    ArquivoErro err(amb);
    amb.familia(1, {{"A", 1.0}, {"B", 2.0}});
    amb.arquivo("ensaio_V000002.Fam", " \n \n  Ordem Genotipo\n");
    amb.familia(3, {{"A", 1.0}, {"B", 2.0}, {"C", 0.5}});
    amb.entrada.str("maior 1.0\nmaior 1.0\nmaior 1.0\n");
    EXECUCAO::OPCAOSELECAO = 'A';
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(modelo, linhas), 1) << modelo;
    EXPECT_TRUE(linhas.empty()) << modelo;
    EXPECT_EQ(amb.console.str(), "") << modelo;
    const std::string mensagem = "O arquivo de fam\xEDlia " + nome_familia(amb, 2) +
                                 " (vari\xE1vel 2) n\xE3o tem nenhum gen\xF3tipo. Rode de novo o modelo de clones dessa "
                                 "vari\xE1vel ou retire o arquivo da pasta.";
    EXPECT_EQ(linhas_de(amb.erro.str()), std::vector<std::string>{mensagem}) << modelo;
    EXPECT_EQ(err.linhas(), std::vector<std::string>{mensagem}) << modelo;
  }
}

// The console names every family file taken, with its trait number, in trait order: a missing trait
// or a stray one shows there, after the warning that names the files missing below the last one
// (a run of three or more as a range).
TEST(SemVariancia, ArquivosLidosNoConsole) {
  for (int modelo : {12, 13, 14}) {
    Ambiente amb("lidos_" + std::to_string(modelo));
    amb.familia(1, {{"A", 1.0}, {"B", 2.0}, {"C", 4.0}, {"D", 0.0}, {"E", 1.5}});
    amb.familia(3, {{"A", 3.0}, {"B", 1.0}, {"C", 2.0}, {"D", 2.0}, {"E", 0.5}});
    amb.familia(42, {{"A", 2.0}, {"B", 2.5}, {"C", 1.0}, {"D", 4.0}, {"E", 3.0}});
    amb.executar(modelo);
    EXPECT_EQ(amb.erro.str(), "") << modelo;
    EXPECT_EQ(linhas_de(amb.console.str()),
              (std::vector<std::string>{" Aviso: faltam os arquivos de fam\xEDlia das vari\xE1veis 2 e 4 a 41 (" +
                                            nome_familia(amb, 2) + " e " + nome_familia(amb, 4) + " a " +
                                            nome_familia(amb, 41) + "); as vari\xE1veis v\xE3o de 1 a 42 (a \xFAltima com "
                                            "arquivo de fam\xEDlia) e a an\xE1lise segue s\xF3 com as vari\xE1veis 1, 3 e 42.",
                                        " Vari\xE1vel 1: arquivo de fam\xEDlia " + nome_familia(amb, 1),
                                        " Vari\xE1vel 3: arquivo de fam\xEDlia " + nome_familia(amb, 3),
                                        " Vari\xE1vel 42: arquivo de fam\xEDlia " + nome_familia(amb, 42)}))
        << modelo;
  }
}

// Code 13's correlation file: an entry outside [-1, 1] is an input error naming the file, the line,
// the entry and its value; the ends of the interval are valid.
TEST(SemVariancia, CorrelacaoForaDoIntervalo) {
  struct Caso {
    std::string correlacoes;
    std::string trecho;  // empty: the report runs
  };
  const std::vector<Caso> casos = {
      {"1.2 0.5\n0.1\n", "ensaio_Cor.Txt\", linha 1, campo 1: correla\xE7\xE3o 1.2 entre as vari\xE1veis 1 e 2 fora do intervalo de -1 a 1"},
      {"0.5 0.1\n-1.5\n", "ensaio_Cor.Txt\", linha 2, campo 1: correla\xE7\xE3o -1.5 entre as vari\xE1veis 2 e 3 fora do intervalo de -1 a 1"},
      {"0.5 1.0001\n0.1\n", "ensaio_Cor.Txt\", linha 1, campo 2: correla\xE7\xE3o 1.0001 entre as vari\xE1veis 1 e 3 fora do intervalo de -1 a 1"},
      {"1.0 -1.0\n-1\n", ""},
  };
  for (const Caso& c : casos) {
    Ambiente amb("c13_correlacao");
    amb.arquivo("ensaio.txt", "3\nA 1 2 3\nB 3 4 1\nC 2 2 5\n");
    amb.arquivo("ensaio_Cor.Txt", c.correlacoes);
    std::vector<std::string> linhas;
    const int status = amb.executar_parada(13, linhas);
    if (c.trecho.empty()) {
      EXPECT_EQ(status, -1) << amb.erro.str();
      continue;
    }
    EXPECT_EQ(status, 2) << c.correlacoes;
    EXPECT_TRUE(linhas.empty() || teste::procurar(linhas, "5. Autovalores e Autovetores") < 0);
    EXPECT_EQ(amb.erro.str(), "Erro no arquivo \"" + amb.pasta.string() + "/" + c.trecho + "\n");
  }
}

// Code 13's correlation file must hold a correlation matrix: one with a negative eigenvalue stops
// the run (status 2) naming the file and the smallest eigenvalue, before section 5 is written. The
// eigenvalues are known in closed form: with r12 = r23 = 0.9 and r13 = -0.9 the vector (1, -1, 1)
// gives 1 - 0.9 - 0.9 = -0.8; three equal correlations c give 1 + 2c (and 1 - c twice). Matrices
// that are singular within rounding (c = -0.5 gives 0; all correlations 1 give 0 twice) go on.
TEST(SemVariancia, CorrelacoesComAutovalorNegativo) {
  struct Caso {
    std::string correlacoes;
    std::string autovalor;  // empty: the report runs
  };
  const std::vector<Caso> casos = {
      {"0.9 -0.9\n0.9\n", "-0.8"},
      {"-0.6 -0.6\n-0.6\n", "-0.2"},
      {"-0.5 -0.5\n-0.5\n", ""},
      {"1 1\n1\n", ""},
  };
  for (const Caso& c : casos) {
    Ambiente amb("c13_autovalor_negativo");
    amb.arquivo("ensaio.txt", "3\nA 1 2 3\nB 3 4 1\nC 2 2 5\n");
    amb.arquivo("ensaio_Cor.Txt", c.correlacoes);
    std::vector<std::string> linhas;
    const int status = amb.executar_parada(13, linhas);
    if (c.autovalor.empty()) {
      EXPECT_EQ(status, -1) << c.correlacoes << amb.erro.str();
      continue;
    }
    EXPECT_EQ(status, 2) << c.correlacoes;
    EXPECT_EQ(teste::procurar(linhas, " Autovalores"), -1) << c.correlacoes;
    EXPECT_EQ(linhas_de(amb.erro.str()),
              std::vector<std::string>{"Erro no arquivo \"" + (amb.pasta / "ensaio_Cor.Txt").string() +
                                       "\": as correla\xE7\xF5" "es n\xE3o formam uma matriz de correla\xE7\xE3o: ela tem o "
                                       "autovalor " + c.autovalor + ", negativo (o de uma matriz de correla\xE7\xE3o \xE9 "
                                       "maior ou igual a 0); corrija as correla\xE7\xF5" "es"})
        << c.correlacoes;
  }
}

// Code 13's value table without a single genotype (only the count line, a blank code first) stops
// the run as a family file without genotypes does. (A first record cut by the end of the file is a
// short line, which stops the run as an input error.)
TEST(SemVariancia, TabelaDoCodigo13SemGenotipo) {
  for (const std::string tabela : {"3\n", "2\n'' 1 2\nA 1 2\n"}) {
    Ambiente amb("c13_sem_genotipo");
    ArquivoErro err(amb);
    amb.arquivo("ensaio.txt", tabela);
    amb.arquivo("ensaio_Cor.Txt", "0.5 0.5\n0.5\n");
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(13, linhas), 1) << tabela;
    EXPECT_TRUE(linhas.empty()) << tabela;
    const std::string mensagem = "A tabela de valores " + amb.arqnome +
                                 " n\xE3o tem nenhum gen\xF3tipo. Escreva, depois da primeira linha, uma linha por "
                                 "gen\xF3tipo com o seu c\xF3" "digo e os seus valores.";
    EXPECT_EQ(linhas_de(amb.erro.str()), std::vector<std::string>{mensagem}) << tabela;
    EXPECT_EQ(err.linhas(), std::vector<std::string>{mensagem}) << tabela;
  }
}

// Code 11's weights: a weight that is no finite number is refused (status 2, before any section);
// one typed without a decimal point keeps its three implied decimals ("1500" is 1.5) and is named
// on the console and in the error file.
TEST(SemVariancia, PesosDoCodigo11) {
  {
    Ambiente amb("peso_nan");
    ArquivoErro err(amb);
    amb.familia(1, {{"A", 1.0}, {"B", 2.0}, {"C", 4.0}});
    amb.familia(2, {{"A", 3.0}, {"B", 1.0}, {"C", 2.0}});
    amb.entrada.str("maior 1.0\nmaior NaN\n");
    EXECUCAO::OPCAOSELECAO = 'A';
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(11, linhas), 2);
    EXPECT_TRUE(linhas.empty());
    const std::string mensagem = "Erro no arquivo \"(entrada padr\xE3o)\", campo 2: peso da vari\xE1vel 2 nas colunas 6 "
                                 "a 11 n\xE3o \xE9 um n\xFAmero finito: \"NaN\"";
    EXPECT_EQ(linhas_de(amb.erro.str()), std::vector<std::string>{mensagem});
  }
  // Weights 1.5 and 0.5 typed as "1500" and "0.5": the same indices as "1.5" and "0.5".
  std::map<std::string, double> indices[2];
  for (int k = 0; k < 2; ++k) {
    Ambiente amb("peso_sem_ponto_" + std::to_string(k));
    ArquivoErro err(amb);
    amb.familia(1, {{"A", 1.0}, {"B", 2.0}, {"C", 4.0}});
    amb.familia(2, {{"A", 3.0}, {"B", 1.0}, {"C", 2.0}});
    amb.entrada.str(k == 0 ? "maior 1500\nmenor 0.5\n" : "maior 1.5\nmenor 0.5\n");
    EXECUCAO::OPCAOSELECAO = 'A';
    const auto linhas = amb.executar(11);
    const int s = teste::procurar(linhas, "  Ordem Genitor             Indice   Ganho   Ganho %");
    ASSERT_GT(s, 0);
    for (std::size_t i = static_cast<std::size_t>(s) + 2; i < linhas.size(); ++i) {
      indices[k][teste::sem_finais(linhas[i].substr(8, 15))] = std::stod(linhas[i].substr(24, 10));
    }
    const std::string aviso =
        " Aviso: o peso da vari\xE1vel 1 (\"1500\") n\xE3o tem ponto decimal e foi lido como 1.5 (3 decimais "
        "impl\xED" "citos do formato).";
    const auto avisos = err.linhas();
    if (k == 0) {
      EXPECT_EQ(avisos, std::vector<std::string>{aviso});
      EXPECT_NE(amb.console.str().find(aviso + "\n"), std::string::npos) << amb.console.str();
    } else {
      EXPECT_TRUE(avisos.empty());
    }
  }
  // Hand computation: sd of trait 1 (1, 2, 4) is sqrt(7/3), of trait 2 (3, 1, 2) is 1.
  const double s1 = std::sqrt(7.0 / 3.0);
  EXPECT_NEAR(indices[0]["A"], 1.5 * 1.0 / s1 - 0.5 * 3.0, 1e-4);
  EXPECT_EQ(indices[0], indices[1]);
}

}  // namespace
