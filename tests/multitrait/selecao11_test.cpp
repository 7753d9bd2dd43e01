// Model 11: console exchange per trait, values table with statistics, index, ranking and gains,
// against hand computations.
#include "multitrait/apoio.h"

namespace {

using teste::Ambiente;
using teste::f104;
using teste::largura;

std::string linha_selecao(int k, const std::string& codigo, double indice, double ganho, double pct) {
  return teste::inteiro(k, 7) + " " + largura(codigo, 15) + " " + f104(indice) + " " + f104(ganho) + " " + f104(pct);
}

// The selection rows: code (columns 9 to 23) -> index (columns 25 to 34).
std::map<std::string, double> indices(const std::vector<std::string>& linhas) {
  std::map<std::string, double> m;
  const int inicio = teste::procurar(linhas, "Selecao de Genotipos ");
  for (std::size_t i = static_cast<std::size_t>(inicio) + 4; i < linhas.size(); ++i) {
    m[teste::sem_finais(linhas[i].substr(8, 15))] = std::stod(linhas[i].substr(24, 10));
  }
  return m;
}

// Weighted additive index: weight of trait 1 "maior 1.0", of trait 2 "menor 0.5"; the whole report.
TEST(Selecao11, IndiceAditivoPonderadoRelatorioCompleto) {
  Ambiente amb("s11_a");
  const std::vector<std::string> cod = {"GEN-A", "GEN-B", "GEN-C", "LONGCODE123456"};
  const std::vector<double> x = {10, 20, 30, 40}, y = {8, 6, 4, 2};
  amb.familia(1, {{cod[0], x[0]}, {cod[1], x[1]}, {cod[2], x[2]}, {cod[3], x[3]}});
  amb.familia(2, {{cod[0], y[0]}, {cod[1], y[1]}, {cod[2], y[2]}, {cod[3], y[3]}});
  amb.entrada.str("maior 1.0\nmenor 0.5\n");
  EXECUCAO::OPCAOSELECAO = 'A';
  const auto linhas = amb.executar(11);

  // Each question follows the line that names the trait's family file.
  const auto familia = [&](int V) {
    return " Vari\xE1vel " + std::to_string(V) + ": arquivo de fam\xEDlia " +
           (amb.pasta / ("ensaio_V00000" + std::to_string(V) + ".Fam")).string() + "\n";
  };
  EXPECT_EQ(amb.console.str(), familia(1) + "Direcao ( maior, menor, nula ) e Peso da Variavel  1 : \n" + familia(2) +
                                   "Direcao ( maior, menor, nula ) e Peso da Variavel  2 : \n");
  EXPECT_EQ(PARAMETROS::NVARIAVEIS, 2);
  const auto [mx, sx] = teste::media_desvio(x);
  const auto [my, sy] = teste::media_desvio(y);
  std::vector<double> ind(4);
  double media = 0;
  for (int j = 0; j < 4; ++j) {
    ind[static_cast<std::size_t>(j)] = x[static_cast<std::size_t>(j)] / sx - 0.5 * y[static_cast<std::size_t>(j)] / sy;
    media += ind[static_cast<std::size_t>(j)] / 4;
  }
  // Indices rise with the genotype number: the ranking is 4, 3, 2, 1.
  std::vector<std::string> esperado = {"", "", "", "", "Valores Geneticos ", "", "",
                                       largura(" Genotipo Var.    1 Var.    2", 255)};
  esperado.push_back(largura("GEN-A" + f104(10) + f104(8), 255));
  esperado.push_back(largura("GEN-B" + f104(20) + f104(6), 255));
  esperado.push_back(largura("GEN-C" + f104(30) + f104(4), 255));
  esperado.push_back(largura("LONGCODE12" + f104(40) + f104(2), 255));
  esperado.push_back("");
  esperado.push_back(largura("     Media" + f104(mx) + f104(my), 255));
  esperado.push_back(largura(" Variancia" + f104(sx * sx) + f104(sy * sy), 255));
  esperado.push_back(largura("    Desvio" + f104(sx) + f104(sy), 255));
  for (const char* s : {"", "", "", "Selecao de Genotipos ", "", ""}) esperado.push_back(s);
  esperado.push_back("  Ordem Genitor             Indice   Ganho   Ganho %");
  double soma = 0;
  for (int k = 1; k <= 4; ++k) {
    const std::size_t j = static_cast<std::size_t>(4 - k);
    soma += ind[j];
    esperado.push_back(linha_selecao(k, cod[j], ind[j], soma / k, (soma / k / media - 1) * 100));
  }
  EXPECT_EQ(linhas, esperado);
  // The last row gains nothing over the mean index.
  EXPECT_EQ(linhas.back().substr(46), f104(0.0));
}

const std::string SEM_PESO =
    "Nenhuma vari\xE1vel entra no \xEDndice: o peso de todas \xE9 0 (dire\xE7\xE3o \"nula\" ou peso 0). D\xEA a pelo "
    "menos uma vari\xE1vel a dire\xE7\xE3o \"maior\" ou \"menor\" e um peso diferente de 0.";

// The reply decides the weight: "menor" changes its sign, "nula" makes it 0, "maior" keeps it as
// typed, the three words in either case and with trailing blanks; a weight without a point has three
// implied decimals. A weight of 0 (an empty reply too) leaves this only trait out of the index, and
// the run stops (status 2) with nothing written.
TEST(Selecao11, RespostaDeDirecaoEPeso) {
  struct Caso {
    std::string resposta;
    double peso;
  };
  const std::vector<Caso> casos = {{"maior 1.0", 1.0},  {"menor -2.0", 2.0}, {"menor  1.5", -1.5},
                                   {"nula  5.0", 0.0},  {"", 0.0},           {"maior     2", 0.002},
                                   {"Maior 1.5", 1.5},  {"MAIOR 1.5", 1.5},  {"MENOR 1.000", -1.0},
                                   {"Menor-2.0", 2.0},  {"NULA  5.0", 0.0},  {"   ", 0.0},
                                   {"nula", 0.0},       {"maior 1.5   extra", 1.5}};
  const std::vector<double> v = {1, 2, 6};
  const double sd = teste::media_desvio(v).second;
  for (const auto& c : casos) {
    Ambiente amb("s11_peso");
    amb.familia(3, {{"A", v[0]}, {"B", v[1]}, {"C", v[2]}});
    amb.entrada.str(c.resposta + "\n");
    EXECUCAO::OPCAOSELECAO = 'A';
    if (c.peso == 0.0) {
      std::vector<std::string> linhas;
      EXPECT_EQ(amb.executar_parada(11, linhas), 2) << c.resposta;
      EXPECT_TRUE(linhas.empty()) << c.resposta;
      EXPECT_EQ(amb.erro.str(), SEM_PESO + "\n") << c.resposta;
      continue;
    }
    const auto m = indices(amb.executar(11));
    ASSERT_EQ(m.size(), 3u) << c.resposta;
    EXPECT_EQ(f104(m.at("A")), f104(1 * c.peso / sd)) << c.resposta;
    EXPECT_EQ(f104(m.at("C")), f104(6 * c.peso / sd)) << c.resposta;
  }
}

// Mean rank: ranks per trait (ties in registration order), a genotype listed only by the later
// trait is left out (warned before the questions), ascending mean rank, gains over the mean.
TEST(Selecao11, PostoMedio) {
  Ambiente amb("s11_r");
  amb.familia(1, {{"A", 5}, {"B", 7}, {"C", 7}});
  amb.familia(2, {{"A", 1}, {"B", 3}, {"C", 2}, {"D", 9}});
  amb.entrada.str("maior\nmaior\n");
  EXECUCAO::OPCAOSELECAO = 'R';
  const auto linhas = amb.executar(11);
  const auto familia = [&](int V) {
    return " Vari\xE1vel " + std::to_string(V) + ": arquivo de fam\xEDlia " +
           (amb.pasta / ("ensaio_V00000" + std::to_string(V) + ".Fam")).string() + "\n";
  };
  EXPECT_EQ(amb.console.str(), " Aviso: o arquivo de fam\xEDlia " + (amb.pasta / "ensaio_V000001.Fam").string() +
                                   " n\xE3o tem 1 dos 4 gen\xF3tipos (D); eles ficam fora da an\xE1lise, que usa s\xF3 "
                                   "os gen\xF3tipos presentes em todos os arquivos de fam\xEDlia.\n" +
                                   familia(1) + "Direcao ( maior, menor, nula )  1 : \n" + familia(2) +
                                   "Direcao ( maior, menor, nula )  2 : \n");
  // Trait 1: B 1, C 2, A 3.  Trait 2: B 1, C 2, A 3.
  std::vector<std::string> esperado = {"", "", "", "", "Valores Geneticos ", "", "",
                                       largura(" Genotipo Var.    1 Var.    2", 255)};
  esperado.push_back(largura("A" + f104(3) + f104(3), 255));
  esperado.push_back(largura("B" + f104(1) + f104(1), 255));
  esperado.push_back(largura("C" + f104(2) + f104(2), 255));
  for (const char* s : {"", "", "", "Selecao de Genotipos ", "", ""}) esperado.push_back(s);
  esperado.push_back("  Ordem Genitor         Rank-Medio       Ganho    Ganho %");
  esperado.push_back(linha_selecao(1, "B", 1.0, 1.0, 100));
  esperado.push_back(linha_selecao(2, "C", 2.0, 1.5, 100.0 / 3));
  esperado.push_back(linha_selecao(3, "A", 3.0, 2.0, 0));
  EXPECT_EQ(linhas, esperado);
}

// No trait in the index once the answers are read: every weight 0 ("A") or every trait answered
// "nula" ("R") stops the run (status 2) with its message on the error stream and in the error file,
// nothing in the result file. One trait left in suffices; "M" asks nothing and takes every trait.
TEST(Selecao11, NenhumaVariavelNoIndice) {
  const std::string SEM_NULA =
      "Nenhuma vari\xE1vel entra no rank m\xE9" "dio: todas foram respondidas \"nula\". Responda \"maior\" ou "
      "\"menor\" para pelo menos uma vari\xE1vel.";
  struct Caso {
    char opcao;
    std::string respostas, mensagem;  // empty: the report runs
  };
  const std::vector<Caso> casos = {
      {'A', "maior 0.000\nmaior 0.000\n", SEM_PESO},
      {'A', "nula  1.000\nmenor 0.000\n", SEM_PESO},
      {'A', "\n\n", SEM_PESO},
      {'A', "nula  1.000\nmenor 0.500\n", ""},
      {'R', "nula\nnula\n", SEM_NULA},
      {'R', "nula\nmenor\n", ""},
      {'M', "", ""},
  };
  int k = 0;
  for (const Caso& c : casos) {
    Ambiente amb("s11_sem_indice" + std::to_string(++k));
    teste::ArquivoErro err(amb);
    amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 4}});
    amb.familia(2, {{"A", 3}, {"B", 1}, {"C", 2}});
    amb.entrada.str(c.respostas);
    EXECUCAO::OPCAOSELECAO = c.opcao;
    std::vector<std::string> linhas;
    const int status = amb.executar_parada(11, linhas);
    if (c.mensagem.empty()) {
      EXPECT_EQ(status, -1) << k << amb.erro.str();
      ASSERT_FALSE(linhas.empty()) << k;
      EXPECT_EQ(linhas.back().substr(0, 8), "      3 ") << k;  // the last of the three selection rows
      continue;
    }
    EXPECT_EQ(status, 2) << k;
    EXPECT_TRUE(linhas.empty()) << k;
    EXPECT_EQ(amb.erro.str(), c.mensagem + "\n") << k;
    EXPECT_EQ(err.linhas(), std::vector<std::string>{c.mensagem}) << k;
  }
}

// Mean rank with a "nula" trait (its row becomes 0 and the divisor drops by one), a capitalised
// "maior" (largest first, ties in registration order), "menor" (smallest first) in either case.
// Before, any word but the three in lower case ranked in reverse registration order.
TEST(Selecao11, PostoMedioNulaEPalavraEmMaiusculas) {
  struct Caso {
    std::string respostas;
    std::map<std::string, double> medias;
    int variaveis;
  };
  const std::vector<Caso> casos = {
      {"nula\nMaior\n", {{"A", 4}, {"B", 1}, {"C", 2}, {"D", 3}}, 1},
      {"NULA \nMAIOR   \n", {{"A", 4}, {"B", 1}, {"C", 2}, {"D", 3}}, 1},
      {"menor\nmenor\n", {{"A", 1}, {"B", 3}, {"C", 2.5}, {"D", 3.5}}, 2},
      {"MENOR\nMenor\n", {{"A", 1}, {"B", 3}, {"C", 2.5}, {"D", 3.5}}, 2},
      {"MAIOR\nMAIOR\n", {{"A", 4}, {"B", 1.5}, {"C", 2.5}, {"D", 2}}, 2},
  };
  for (const auto& c : casos) {
    Ambiente amb("s11_r2");
    amb.familia(1, {{"A", 5}, {"B", 7}, {"C", 7}, {"D", 8}});
    amb.familia(2, {{"A", 1}, {"B", 3}, {"C", 2}, {"D", 2}});
    amb.entrada.str(c.respostas);
    EXECUCAO::OPCAOSELECAO = 'R';
    const auto linhas = amb.executar(11);
    EXPECT_EQ(indices(linhas), c.medias) << c.respostas;
    EXPECT_EQ(PARAMETROS::NVARIAVEIS, c.variaveis);
    if (c.variaveis == 1) {
      EXPECT_EQ(linhas[8], largura("A" + f104(0) + f104(4), 255));
    }
  }
}

// An answer of method "A" written "MENOR" runs the selection the way "menor" does: the same report,
// line for line, and not that of "maior" (which it gave before).
TEST(Selecao11, MenorEmMaiusculasDaORelatorioDeMenor) {
  const auto relatorio = [](const std::string& respostas) {
    Ambiente amb("s11_maiusculas");
    amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 4}, {"D", 3}});
    amb.familia(2, {{"A", 3}, {"B", 1}, {"C", 2}, {"D", 5}});
    amb.entrada.str(respostas);
    EXECUCAO::OPCAOSELECAO = 'A';
    return amb.executar(11);
  };
  const auto maior = relatorio("maior 1.000\nmaior 1.000\n");
  const auto menor = relatorio("maior 1.000\nmenor 1.000\n");
  EXPECT_EQ(relatorio("maior 1.000\nMENOR 1.000\n"), menor);
  EXPECT_EQ(relatorio("MAIOR 1.000\nMenor 1.000   \n"), menor);
  EXPECT_NE(menor, maior);
  // Trait 1: 1, 2, 4, 3 (sd sqrt(5/3)); trait 2: 3, 1, 2, 5 (sd sqrt(35/12)): with "menor" on trait 2
  // C leads (4/sd1 - 2/sd2) and A (1/sd1 - 3/sd2) comes last.
  const double s1 = std::sqrt(5.0 / 3), s2 = std::sqrt(35.0 / 12);
  const int p = teste::procurar(menor, "  Ordem Genitor             Indice   Ganho   Ganho %");
  ASSERT_GT(p, 0);
  EXPECT_EQ(menor[static_cast<std::size_t>(p + 1)].substr(0, 34), "      1 C               " + f104(4 / s1 - 2 / s2));
  EXPECT_EQ(menor[static_cast<std::size_t>(p + 4)].substr(0, 34), "      4 A               " + f104(1 / s1 - 3 / s2));
}

// A reply whose direction is not "maior", "menor" or "nula" (in either case, from column 1) stops the
// run (status 2) at that trait, before the report: one line on the error stream and in the error
// file naming the trait, the reply, the three words and the layout of the reply. An empty reply is a
// weight of 0 with "A", but no direction with "R". Before, "xyz 1.000" took the weight ".000" (0),
// " maior 1.0" and "nulas 3.0" counted as "maior", and any of them ranked in reverse order with "R".
TEST(Selecao11, RespostaDesconhecidaParaAExecucao) {
  const std::string com_peso =
      ": a dire\xE7\xE3o \xE9 maior, menor ou nula, em mai\xFAsculas ou min\xFAsculas, escrita a partir da coluna 1 "
      "(colunas 1 a 5), e o peso vem nas colunas 6 a 11 (por exemplo \"menor 1.000\").";
  const std::string sem_peso =
      ": a dire\xE7\xE3o \xE9 maior, menor ou nula, em mai\xFAsculas ou min\xFAsculas, escrita a partir da coluna 1 "
      "(colunas 1 a 5) (por exemplo \"menor\").";
  struct Caso {
    char opcao;
    std::string respostas, mensagem;
    std::size_t perguntas;  // questions asked before the stop
  };
  const std::vector<Caso> casos = {
      {'A', "xyz 1.000\n", "Resposta da vari\xE1vel 1 igual a \"xyz 1.000\"" + com_peso, 1},
      {'A', "maior 1.000\n maior 1.000\n", "Resposta da vari\xE1vel 2 igual a \" maior 1.000\"" + com_peso, 2},
      {'A', "nulas 3.0\n", "Resposta da vari\xE1vel 1 igual a \"nulas 3.0\"" + com_peso, 1},
      {'A', "maior1.000\nnula1.000\n", "Resposta da vari\xE1vel 2 igual a \"nula1.000\"" + com_peso, 2},
      {'A', "      1.000\n", "Resposta da vari\xE1vel 1 igual a \"      1.000\"" + com_peso, 1},
      {'A', "sim\n", "Resposta da vari\xE1vel 1 igual a \"sim\"" + com_peso, 1},
      {'R', "maior\n\n", "Resposta da vari\xE1vel 2 em branco" + sem_peso, 2},
      {'R', "   \n", "Resposta da vari\xE1vel 1 em branco" + sem_peso, 1},
      {'R', "xyz\n", "Resposta da vari\xE1vel 1 igual a \"xyz\"" + sem_peso, 1},
      {'R', " menor\n", "Resposta da vari\xE1vel 1 igual a \" menor\"" + sem_peso, 1},
      {'R', "nulo\n", "Resposta da vari\xE1vel 1 igual a \"nulo\"" + sem_peso, 1},
  };
  int k = 0;
  for (const Caso& c : casos) {
    Ambiente amb("s11_resposta" + std::to_string(++k));
    teste::ArquivoErro err(amb);
    amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 4}});
    amb.familia(2, {{"A", 3}, {"B", 1}, {"C", 2}});
    amb.entrada.str(c.respostas);
    EXECUCAO::OPCAOSELECAO = c.opcao;
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(11, linhas), 2) << k;
    EXPECT_TRUE(linhas.empty()) << k;
    EXPECT_EQ(amb.erro.str(), c.mensagem + "\n") << k;
    EXPECT_EQ(err.linhas(), std::vector<std::string>{c.mensagem}) << k;
    std::size_t perguntas = 0;
    for (std::size_t p = amb.console.str().find("Direcao"); p != std::string::npos;
         p = amb.console.str().find("Direcao", p + 1)) {
      ++perguntas;
    }
    EXPECT_EQ(perguntas, c.perguntas) << k;
  }
}

// "M": the product of the values, largest first, with statistics lines and no console question;
// any other letter: the mean of the values, smallest first, no statistics.
TEST(Selecao11, ProdutoEMediaDosValores) {
  struct Caso {
    char opcao;
    std::vector<std::string> ordem;
    std::map<std::string, double> indice;
    bool estatisticas;
  };
  const std::vector<Caso> casos = {
      {'M', {"B", "C", "A"}, {{"A", 0.0}, {"B", 12.0}, {"C", 7.5}}, true},
      {'S', {"A", "C", "B"}, {{"A", 1.0}, {"B", 3.5}, {"C", 2.75}}, false},
  };
  for (const auto& c : casos) {
    Ambiente amb("s11_m");
    amb.familia(1, {{"A", 2}, {"B", 3}, {"C", 2.5}});
    amb.familia(2, {{"A", 0}, {"B", 4}, {"C", 3}});
    EXECUCAO::OPCAOSELECAO = c.opcao;
    const auto linhas = amb.executar(11);
    EXPECT_EQ(amb.console.str(), " Vari\xE1vel 1: arquivo de fam\xEDlia " + (amb.pasta / "ensaio_V000001.Fam").string() +
                                     "\n Vari\xE1vel 2: arquivo de fam\xEDlia " +
                                     (amb.pasta / "ensaio_V000002.Fam").string() + "\n");
    EXPECT_EQ(indices(linhas), c.indice);
    const int inicio = teste::procurar(linhas, "Selecao de Genotipos ");
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(teste::sem_finais(linhas[static_cast<std::size_t>(inicio + 4 + k)].substr(8, 15)),
                c.ordem[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(teste::procurar(linhas, largura("     Media" + f104(2.5) + f104(7.0 / 3), 255)) >= 0, c.estatisticas);
  }
}

// The end of the console input at a question, or a weight that is not a number, ends the run in the
// file layer (status 2) with nothing written to the result file.
TEST(Selecao11, EntradaDoConsoleQueFalha) {
  struct Caso {
    char opcao;
    std::string entrada, trecho;
  };
  const std::vector<Caso> casos = {{'A', "", "fim da entrada"},
                                   {'A', "maior 1.0\n", "fim da entrada antes da resposta da vari\xE1vel 2"},
                                   {'A', "maior abc\n", "campo 2"},
                                   {'R', "maior\n", "fim da entrada"}};
  for (const auto& c : casos) {
    Ambiente amb("s11_fim");
    amb.familia(1, {{"A", 1}, {"B", 2}});
    amb.familia(2, {{"A", 1}, {"B", 2}});
    amb.entrada.str(c.entrada);
    EXECUCAO::OPCAOSELECAO = c.opcao;
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(11, linhas), 2) << c.entrada;
    EXPECT_TRUE(linhas.empty());
    EXPECT_NE(amb.erro.str().find(c.trecho), std::string::npos) << amb.erro.str();
    EXPECT_NE(amb.erro.str().find("entrada padr\xE3o"), std::string::npos);
  }
}

// No family file: the run stops before the report writes anything and asks nothing.
TEST(Selecao11, SemArquivoDeFamilia) {
  Ambiente amb("s11_vazio");
  EXECUCAO::OPCAOSELECAO = 'A';
  std::vector<std::string> linhas;
  EXPECT_EQ(amb.executar_parada(11, linhas), 1);
  EXPECT_TRUE(linhas.empty());
  EXPECT_EQ(amb.console.str(), "");
}

}  // namespace
