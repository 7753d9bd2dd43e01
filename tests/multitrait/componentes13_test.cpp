// Model 13: sections 1 to 4, eigen decomposition of the correlation matrix (A v = lambda v checked
// here), shares, scores and the component-score file, trait-component correlations, and the value
// table with the correlation file.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "multitrait/apoio.h"
#include "multitrait/secoes.h"

namespace {

using teste::Ambiente;
using teste::f104;
using teste::largura;

struct Autos {
  std::vector<double> valores;
  std::vector<std::vector<double>> vetores;  // vetores[k]: eigenvector of valores[k]
};

// Eigenvalues and eigenvectors (rows) from the eigen file, seven decimals.
Autos ler_autos(const std::string& nome, std::size_t n) {
  const auto l = teste::ler_linhas(nome);
  Autos a;
  EXPECT_EQ(std::stoi(l.at(0)), static_cast<int>(n));
  EXPECT_EQ(l.at(n + 3), "Autovalores");
  a.valores = teste::campos(l.at(n + 4), 0, 15);
  EXPECT_EQ(l.at(n + 7), "Autovetores");
  for (std::size_t k = 0; k < n; ++k) a.vetores.push_back(teste::campos(l.at(n + 8 + k), 0, 15));
  return a;
}

std::vector<std::vector<double>> correlacoes(const teste::Tabela& t) {
  const std::size_t n = t.variaveis.size();
  std::vector<std::vector<double>> r(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      r[i][k] = teste::covariancia(t.valor[i], t.valor[k]) /
                std::sqrt(teste::covariancia(t.valor[i], t.valor[i]) * teste::covariancia(t.valor[k], t.valor[k]));
    }
  }
  return r;
}

// Family files of traits 2, 5 and 7: whole lines of sections 1 to 4, the eigen pairs satisfy
// R v = lambda v, the shares and scores follow from them, the score file holds the first three
// scores and the section-8 values are the correlations of the traits with the scores.
TEST(Componentes13, ArquivosDeFamilia) {
  Ambiente amb("c13");
  teste::Tabela t;
  t.codigos = {"G1", "G2", "G3", "G4", "GENOTYPE-FIVE-X"};
  t.variaveis = {2, 5, 7};
  t.valor = {{10, 12, 9, 15, 11}, {3, 5, 2, 6, 4.5}, {7, 6, 9, 4, 8}};
  teste::escrever_familias(amb, t);
  const auto linhas = amb.executar(13);

  const auto esperado = teste::esperado_secoes(13, t);
  ASSERT_GT(linhas.size(), esperado.size());
  EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + static_cast<long>(esperado.size())), esperado);

  const std::size_t n = 3, N = 5;
  const auto R = correlacoes(t);
  const Autos a = ler_autos(amb.arqnome + "_Autov.Dad", n);
  ASSERT_EQ(a.valores.size(), n);
  double traco = 0;
  for (std::size_t k = 0; k < n; ++k) {
    traco += a.valores[k];
    if (k > 0) {
      EXPECT_GE(a.valores[k - 1], a.valores[k]);
    }
    double norma = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double rv = 0;
      for (std::size_t l = 0; l < n; ++l) rv += R[i][l] * a.vetores[k][l];
      EXPECT_NEAR(rv, a.valores[k] * a.vetores[k][i], 2e-6);
      norma += a.vetores[k][i] * a.vetores[k][i];
    }
    EXPECT_NEAR(norma, 1.0, 1e-6);
  }
  EXPECT_NEAR(traco, 3.0, 1e-6);

  std::size_t p = esperado.size();
  EXPECT_EQ(linhas[p + 3], "5. Autovalores e Autovetores");
  const auto autovalores = teste::campos(linhas[p + 5], 12, 10);
  ASSERT_EQ(autovalores.size(), n);
  for (std::size_t k = 0; k < n; ++k) EXPECT_NEAR(autovalores[k], a.valores[k], 6e-5);
  EXPECT_EQ(linhas[p + 8], largura("     Avet02     Avet05     Avet07", 255));
  for (std::size_t i = 0; i < n; ++i) {
    const auto fila = teste::campos(linhas[p + 10 + i], 0, 10);
    for (std::size_t k = 0; k < n; ++k) EXPECT_NEAR(fila[k], a.vetores[k][i], 6e-5);
  }
  p += 10 + n;
  EXPECT_EQ(linhas[p + 3], "6. Proporcao explicada pelos Autovalores");
  EXPECT_EQ(linhas[p + 6], "Componente     Prop. Expl.         Acumul");
  double acumulado = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::string& l = linhas[p + 8 + k];
    acumulado += a.valores[k] / 3;
    EXPECT_EQ(l.substr(0, 13), std::string(11, ' ') + teste::inteiro(t.variaveis[k], 2));
    EXPECT_NEAR(std::stod(l.substr(13, 15)), a.valores[k] / 3, 6e-5);
    EXPECT_NEAR(std::stod(l.substr(28, 15)), acumulado, 6e-5);
  }
  EXPECT_EQ(linhas[p + 8 + n - 1].substr(28), "         1.0000");
  p += 8 + n;
  EXPECT_EQ(linhas[p + 3], "7. Escores dos Componentes Principais ");
  EXPECT_EQ(linhas[p + 6], largura(" Genotipo     Esc02     Esc05     Esc07", 255));

  // Scores from the standardized values and the eigenvectors; the score file's lines.
  std::vector<std::vector<double>> escore(n, std::vector<double>(N));
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t j = 0; j < N; ++j) {
      for (std::size_t i = 0; i < n; ++i) escore[k][j] += static_cast<double>(teste::padronizado(t, i, j)) * a.vetores[k][i];
    }
  }
  const auto csv = teste::ler_linhas(amb.pasta / "ensaio_Disp.CSV");
  ASSERT_EQ(csv.size(), N);
  for (std::size_t j = 0; j < N; ++j) {
    const std::string& l = linhas[p + 8 + j];
    EXPECT_EQ(l.size(), 255u);
    const std::string rotulo = teste::sem_finais(t.codigos[j].substr(0, std::min<std::size_t>(10, t.codigos[j].size())));
    EXPECT_EQ(l.substr(0, rotulo.size()), rotulo);
    const auto valores = teste::campos(l, rotulo.size(), 10);
    ASSERT_EQ(valores.size(), n);
    std::string linha_csv = largura(t.codigos[j], 10).substr(0, 10) + ";";
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_NEAR(valores[k], escore[k][j], 2e-4);
      linha_csv += l.substr(rotulo.size() + 10 * k, 10) + ";";
    }
    EXPECT_EQ(csv[j], largura(linha_csv, 255));
  }
  double media1 = 0;
  for (std::size_t j = 0; j < N; ++j) media1 += escore[0][j] / N;
  EXPECT_NEAR(media1, 0.0, 1e-5);
  p += 8 + N;
  EXPECT_EQ(linhas[p + 3], "8. Correlacao entre Variaveis e Componentes Principais ");
  EXPECT_EQ(linhas[p + 6], largura("Componente     Var02     Var05     Var07", 255));
  // Row k, column c: the correlation of trait c with the scores on component k.
  for (std::size_t k = 0; k < n; ++k) {
    const std::string& l = linhas[p + 8 + k];
    EXPECT_EQ(l.substr(0, 10), teste::inteiro(t.variaveis[k], 10));
    const auto valores = teste::campos(l, 10, 10);
    for (std::size_t c = 0; c < n; ++c) {
      const double r = teste::covariancia(t.valor[c], escore[k]) /
                       std::sqrt(teste::covariancia(t.valor[c], t.valor[c]) * teste::covariancia(escore[k], escore[k]));
      EXPECT_NEAR(valores[c], r, 2e-4);
    }
  }
  EXPECT_EQ(linhas.size(), p + 8 + n);
}

// Value table and correlation file: the count line with words after it, a blank line between
// records, a code listed twice, a quoted code with a blank, values separated by commas, the table
// ended by an empty quoted code. Sections 1 to 4 come from the table, section 3 from the correlation file
// (all 0.5: eigenvalues 2, 0.5 and 0.5).
TEST(Componentes13, TabelaDeValoresEArquivoDeCorrelacoes) {
  Ambiente amb("c13_tabela");
  amb.arquivo("ensaio.txt",
              "3 traits follow\n"
              "A 1.0 2.0 3.0\n"
              "\n"
              "B 2.0 1.0 5.0\n"
              "A 3.0, 3.0, 1.0\n"
              "'C D' 4.0 0.5 2.0\n"
              "'' 0 0 0\n"
              "E 1 1 1\n");
  amb.arquivo("ensaio_Cor.Txt", "0.5 0.5\n0.5\n");
  const auto linhas = amb.executar(13);

  teste::Tabela t;
  t.codigos = {"A", "B", "A", "C D"};
  t.variaveis = {1, 2, 3};
  t.valor = {{1, 2, 3, 4}, {2, 1, 3, 0.5}, {3, 5, 1, 2}};
  const std::vector<std::vector<double>> r = {{1, 0.5, 0.5}, {0.5, 1, 0.5}, {0.5, 0.5, 1}};
  const auto esperado = teste::esperado_secoes(13, t, &r);
  ASSERT_GT(linhas.size(), esperado.size());
  EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + static_cast<long>(esperado.size())), esperado);
  EXPECT_EQ(FAMILIAS::NFAMILIAS, 4);

  const int p = teste::procurar(linhas, "Componente     Prop. Expl.         Acumul");
  ASSERT_GT(p, 0);
  const std::vector<std::string> proporcoes = {
      std::string(11, ' ') + " 1" + " " + teste::fx(2.0 / 3, 14, 4) + " " + teste::fx(2.0 / 3, 14, 4),
      std::string(11, ' ') + " 2" + " " + teste::fx(1.0 / 6, 14, 4) + " " + teste::fx(5.0 / 6, 14, 4),
      std::string(11, ' ') + " 3" + " " + teste::fx(1.0 / 6, 14, 4) + " " + teste::fx(1.0, 14, 4)};
  EXPECT_EQ(std::vector<std::string>(linhas.begin() + p + 2, linhas.begin() + p + 5), proporcoes);
  EXPECT_EQ(teste::ler_linhas(amb.pasta / "ensaio_Disp.CSV").size(), 4u);
  EXPECT_EQ(teste::ler_linhas(amb.pasta / "ensaio_Disp.CSV")[3].substr(0, 11), "C D       ;");
}

// Edge cases of the value table: a table ending inside a record (its last line short: the run
// stops, naming that line, before anything is written), and one trait (the correlation file must
// exist but nothing is read from it; share 1).
TEST(Componentes13, TabelaCurtaEUmaVariavel) {
  {
    Ambiente amb("c13_curta");
    amb.arquivo("ensaio.txt", "2\nA 1 2\nB 3 5\nC 4 4.5\nD 5\n");
    amb.arquivo("ensaio_Cor.Txt", "0.25\n");
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(13, linhas), 2);
    EXPECT_TRUE(linhas.empty());
    EXPECT_EQ(amb.erro.str().rfind("Erro no arquivo \"" + amb.arqnome + "\", linha 5: 1 valor depois do c\xF3" "digo", 0), 0u)
        << amb.erro.str();
  }
  {
    Ambiente amb("c13_uma");
    amb.arquivo("ensaio.txt", "1\nA 1\nB 2\nC 4\n");
    amb.arquivo("ensaio_Cor.Txt", "");
    const auto linhas = amb.executar(13);
    const int p = teste::procurar(linhas, "Componente     Prop. Expl.         Acumul");
    ASSERT_GT(p, 0);
    EXPECT_EQ(linhas[static_cast<std::size_t>(p + 2)],
              std::string(11, ' ') + " 1 " + teste::fx(1.0, 14, 4) + " " + teste::fx(1.0, 14, 4));
    const auto csv = teste::ler_linhas(amb.pasta / "ensaio_Disp.CSV");
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(teste::sem_finais(csv[0]).size(), 22u);  // one score per line
  }
}

// Failures of the direct inputs end the run in the file layer (status 2): a missing correlation
// file (after the title and header of section 3), an unreadable value, a count outside 1..99, an
// unreadable correlation, no value table at all.
TEST(Componentes13, EntradasDiretasQueFalham) {
  struct Caso {
    std::string tabela, correlacao, trecho;
    bool sem_tabela = false;
  };
  const std::vector<Caso> casos = {
      {"2\nA 1 2\nB 3 4\n", "", "ensaio_Cor.Txt"},
      {"2\nA 1 2\nB x 4\n", "0.5\n", "linha 3, campo 2"},
      {"0\nA 1\n", "", "fora do intervalo"},
      {"100\n", "", "fora do intervalo"},
      {"3\nA 1 2 3\nB 3 4 1\n", "0.5 abc\n0.1\n", "ensaio_Cor.Txt\", linha 1, campo 2"},
      {"3\nA 1 2 3\nB 3 4 1\n", "0.5 0.2\n", "ensaio_Cor.Txt"},
      {"", "", "ensaio.txt", true},
      {"2\nA 1 NaN\nB 3 4\n", "0.5\n", "ensaio.txt\", linha 2, campo 3: "},
      {"2\nA 1 2\nB -Infinity 4\n", "0.5\n", "ensaio.txt\", linha 3, campo 2: "},
      {"2\nCLONE_TRIAL_2024_E01 1 2\nCLONE_TRIAL_2024_E02 3 4\n", "0.5\n", "linha 2, campo 1: o c\xF3" "digo \"CLONE_TRIAL_2024_E01\""},
      {"2\nA 1 2\nB 3 4\n", "NaN\n", "ensaio_Cor.Txt\", linha 1, campo 1: "},
  };
  for (const auto& c : casos) {
    Ambiente amb("c13_falha");
    if (!c.sem_tabela) amb.arquivo("ensaio.txt", c.tabela);
    if (!c.correlacao.empty()) amb.arquivo("ensaio_Cor.Txt", c.correlacao);
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(13, linhas), 2) << c.tabela;
    EXPECT_NE(amb.erro.str().find(c.trecho), std::string::npos) << amb.erro.str();
    if (c.trecho == "ensaio_Cor.Txt") {  // the empty line after the header
      EXPECT_EQ(linhas.back(), "");
    }
  }
}

// A correlation file that ends before one of its rows names the line where that row was due: the
// line after the last one read, blank lines passed over included.
TEST(Componentes13, ArquivoDeCorrelacoesSemUmaLinha) {
  struct Caso {
    std::string tabela, correlacao;
    int linha;
  };
  const std::vector<Caso> casos = {
      {"3\nA 1 2 3\nB 3 4 1\n", "0.5 0.2\n", 2},
      {"3\nA 1 2 3\nB 3 4 1\n", "", 1},
      {"3\nA 1 2 3\nB 3 4 1\n", "0.5 0.2\n\n", 3},
      {"4\nA 1 2 3 4\nB 3 4 1 2\n", "0.1 0.2 0.3\n0.4 0.5\n", 3},
  };
  for (const auto& c : casos) {
    Ambiente amb("c13_sem_linha");
    amb.arquivo("ensaio.txt", c.tabela);
    amb.arquivo("ensaio_Cor.Txt", c.correlacao);
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(13, linhas), 2) << c.correlacao;
    EXPECT_EQ(amb.erro.str(), "Erro no arquivo \"" + (amb.pasta / "ensaio_Cor.Txt").string() + "\", linha " +
                                  std::to_string(c.linha) + ": fim do arquivo onde se esperava um registro\n")
        << c.correlacao;
  }
}

// Correlation files on which the inverse iteration used to give a vector up and print it as zeros
// (the largest component of the three traits; the last of the three equal eigenvalues 1 - c of four
// traits with constant correlation c = 0.61): the run ends normally and every component has a unit
// eigenvector of the correlation matrix read, in the eigen file, in section 5 and behind the scores
// of the component-score file.
TEST(Componentes13, AutovetoresDeCorrelacoesLidasNuncaNulos) {
  struct Caso {
    std::string tabela, correlacao;
    teste::Tabela t;
    std::vector<std::vector<double>> R;
  };
  const double c = 0.61;
  const std::vector<Caso> casos = {
      {"3\nG1 1 2 3\nG2 2 1 4\nG3 3 5 1\nG4 4 3 2\n",
       "-0.8427 -0.4702\n0.8578\n",
       {{"G1", "G2", "G3", "G4"}, {1, 2, 3}, {{1, 2, 3, 4}, {2, 1, 5, 3}, {3, 4, 1, 2}}},
       {{1, -0.8427, -0.4702}, {-0.8427, 1, 0.8578}, {-0.4702, 0.8578, 1}}},
      {"4\nG1 1 2 3 4\nG2 2 1 4 3\nG3 3 5 1 2\nG4 4 3 2 5\n",
       "0.61 0.61 0.61\n0.61 0.61\n0.61\n",
       {{"G1", "G2", "G3", "G4"}, {1, 2, 3, 4}, {{1, 2, 3, 4}, {2, 1, 5, 3}, {3, 4, 1, 2}, {4, 3, 2, 5}}},
       {{1, c, c, c}, {c, 1, c, c}, {c, c, 1, c}, {c, c, c, 1}}},
  };
  for (const auto& caso : casos) {
    Ambiente amb("c13_autovetores");
    amb.arquivo("ensaio.txt", caso.tabela);
    amb.arquivo("ensaio_Cor.Txt", caso.correlacao);
    const auto linhas = amb.executar(13);
    const std::size_t n = caso.R.size(), N = caso.t.codigos.size();

    const Autos a = ler_autos(amb.arqnome + "_Autov.Dad", n);
    ASSERT_EQ(a.vetores.size(), n);
    for (std::size_t k = 0; k < n; ++k) {
      double norma = 0;
      for (std::size_t i = 0; i < n; ++i) {
        double rv = 0;
        for (std::size_t l = 0; l < n; ++l) rv += caso.R[i][l] * a.vetores[k][l];
        EXPECT_NEAR(rv, a.valores[k] * a.vetores[k][i], 2e-6) << caso.correlacao << " componente " << k + 1;
        norma += a.vetores[k][i] * a.vetores[k][i];
      }
      EXPECT_NEAR(norma, 1.0, 1e-6) << caso.correlacao << " componente " << k + 1;
      for (std::size_t m = 0; m < k; ++m) {
        double produto = 0;
        for (std::size_t i = 0; i < n; ++i) produto += a.vetores[k][i] * a.vetores[m][i];
        EXPECT_NEAR(produto, 0.0, 1e-6) << caso.correlacao << " componentes " << m + 1 << ", " << k + 1;
      }
    }

    // Section 5 shows the same vectors, one trait per row.
    const std::size_t p = teste::procurar(linhas, "5. Autovalores e Autovetores");
    for (std::size_t i = 0; i < n; ++i) {
      const auto fila = teste::campos(linhas.at(p + 7 + i), 0, 10);
      ASSERT_EQ(fila.size(), n);
      for (std::size_t k = 0; k < n; ++k) EXPECT_NEAR(fila[k], a.vetores[k][i], 6e-5);
    }
    // The component-score file: the scores on the first components from those vectors.
    const auto csv = teste::ler_linhas(amb.pasta / "ensaio_Disp.CSV");
    ASSERT_EQ(csv.size(), N);
    for (std::size_t j = 0; j < N; ++j) {
      std::string esperada = largura(caso.t.codigos[j], 10) + ";";
      for (std::size_t k = 0; k < std::min<std::size_t>(n, 3); ++k) {
        double escore = 0;
        for (std::size_t i = 0; i < n; ++i) {
          escore += static_cast<double>(teste::padronizado(caso.t, i, j)) * a.vetores[k][i];
        }
        const std::string campo = csv[j].substr(11 + 11 * k, 10);
        EXPECT_NEAR(std::stod(campo), escore, 2e-4) << caso.correlacao << " " << caso.t.codigos[j];
        esperada += campo + ";";
      }
      EXPECT_EQ(csv[j], largura(esperada, 255));
    }
  }
}

// A value table saved with a UTF-8 byte-order mark: the count of traits on its first line reads.
TEST(Componentes13, TabelaDeValoresComMarcaDeOrdemDeBytes) {
  Ambiente amb("c13_marca");
  amb.arquivo("ensaio.txt", "\xEF\xBB\xBF" "2\nA 1 2\nB 3 4\nC 2 0\n");
  amb.arquivo("ensaio_Cor.Txt", "\xEF\xBB\xBF" "0.5\n");
  std::vector<std::string> linhas;
  EXPECT_EQ(amb.executar_parada(13, linhas), -1) << amb.erro.str();
  EXPECT_EQ(FAMILIAS::NFAMILIAS, 3);
  EXPECT_EQ(FAMILIAS::FAMILIACODIGO(1), CONSTANTES::CODIGO15("A"));
}

// Code 13's direct inputs that stop the run at a line (the value table's, or the correlation
// file's), with the message's description.
struct ParadaDasEntradas {
  std::string tabela, correlacao;
  bool na_tabela;
  int linha;
  std::string descricao;  // empty: the run goes on
};

// A run of such inputs: status 2 and the message naming the file, the line and the description; a
// stop in the value table writes no section, one in the correlation file stops at section 3's title.
void conferir_parada(const ParadaDasEntradas& c, const Ambiente& amb, int status, const std::vector<std::string>& linhas) {
  EXPECT_EQ(status, 2) << c.tabela << c.correlacao;
  const std::string nome = c.na_tabela ? amb.arqnome : (amb.pasta / "ensaio_Cor.Txt").string();
  EXPECT_EQ(amb.erro.str(), "Erro no arquivo \"" + nome + "\", linha " + std::to_string(c.linha) + ": " + c.descricao + "\n")
      << c.tabela << c.correlacao;
  if (c.na_tabela) {
    EXPECT_TRUE(linhas.empty()) << c.tabela;
  } else {
    ASSERT_GE(linhas.size(), 5u);
    EXPECT_EQ(linhas[linhas.size() - 5], "3. Matriz de Correlacao ") << c.correlacao;
    EXPECT_EQ(linhas.back(), "");
  }
}

// A line of the value table or of the correlation file that holds fewer values than its record needs
// stops the run (status 2), naming that line, the values it holds and those its record needs: the
// table before anything is written, the correlation file after the title and header of section 3.
// Before, a short line took the missing values from the next line: with numeric codes the next
// genotype's code became a value and that genotype was lost without a word; otherwise the message
// named a later line, or the end of the file.
TEST(Componentes13, LinhaCurtaParaAExecucao) {
  const auto valores = [](int achados, int n) {
    const auto contar = [](int k, const std::string& um, const std::string& varios) {
      return std::to_string(k) + " " + (k == 1 ? um : varios);
    };
    return contar(achados, "valor", "valores") + " depois do c\xF3" "digo do gen\xF3tipo, mas a tabela tem " +
           contar(n, "vari\xE1vel", "vari\xE1veis") + " (primeira linha): cada gen\xF3tipo ocupa uma linha, com o "
           "c\xF3" "digo e " + contar(n, "valor", "valores") + "; a an\xE1lise n\xE3o aceita valor ausente (deixe fora "
           "da tabela o gen\xF3tipo a que falta um valor)";
  };
  const auto correlacoes = [](const std::string& achadas, int i, const std::string& esperadas, int n) {
    return achadas + " na linha, mas a linha da vari\xE1vel " + std::to_string(i) + " tem " + esperadas +
           " (o arquivo traz a matriz acima da diagonal, uma linha por vari\xE1vel, de 1 a " + std::to_string(n - 1) +
           "); nenhuma correla\xE7\xE3o pode faltar";
  };
  const std::string n3 = "3\nA 1 2 3\nB 3 4 1\nC 2 2 5\n";
  const std::string n4 = "4\nA 1 2 3 4\nB 3 4 1 2\nC 2 2 5 1\n";
  const std::vector<ParadaDasEntradas> casos = {
      // Numeric codes: genotype 2 would have taken 3 (the next code) as its second value.
      {"2\n1 1.5 2.5\n2 3.5\n3 4.5 1.0\n4 2.0 2.0\n", "0.5\n", true, 3, valores(1, 2)},
      {"2\nA 1 2\nB 3\nC 4 5\n", "0.5\n", true, 3, valores(1, 2)},
      {"2\nA 1 2\nB\n3 4\nC 1 1\n", "0.5\n", true, 3, valores(0, 2)},        // a code alone
      {"2\nA 1 2\nB 2.0\n 1.0\nC 1 1\n", "0.5\n", true, 3, valores(1, 2)},  // a record over two lines
      {"1\nA 1\n\nB\nC 3\n", "", true, 4, valores(0, 1)},                    // a blank line is no record
      {"2\nA 1\n", "0.5\n", true, 2, valores(1, 2)},                        // the only record, cut by the end
      {n3, "0.5\n0.2\n", false, 1, correlacoes("1 correla\xE7\xE3o", 1, "2 correla\xE7\xF5" "es com as vari\xE1veis 2 a 3", 3)},
      {n3, "0.5\n0.2\n0.1\n", false, 1, correlacoes("1 correla\xE7\xE3o", 1, "2 correla\xE7\xF5" "es com as vari\xE1veis 2 a 3", 3)},
      {n4, "0.1 0.2 0.3\n0.4\n0.5 0.6\n", false, 2,
       correlacoes("1 correla\xE7\xE3o", 2, "2 correla\xE7\xF5" "es com as vari\xE1veis 3 a 4", 4)},
      {n4, "\n0.1 0.2\n0.4 0.5\n0.6\n", false, 2,
       correlacoes("2 correla\xE7\xF5" "es", 1, "3 correla\xE7\xF5" "es com as vari\xE1veis 2 a 4", 4)},
  };
  for (const auto& c : casos) {
    Ambiente amb("c13_linha_curta");
    amb.arquivo("ensaio.txt", c.tabela);
    amb.arquivo("ensaio_Cor.Txt", c.correlacao);
    std::vector<std::string> linhas;
    conferir_parada(c, amb, amb.executar_parada(13, linhas), linhas);
  }
}

// Eigenvalues of the 3 x 3 correlation matrix with correlations a (1, 2), b (1, 3) and c (2, 3), in
// closed form, largest first: 1 + mu for the roots mu of mu^3 - (a^2 + b^2 + c^2) mu - 2abc = 0, by
// the trigonometric solution of a cubic with three real roots.
std::vector<double> autovalores3(double a, double b, double c) {
  const double p = a * a + b * b + c * c, q = 2 * a * b * c;
  const double r = 2 * std::sqrt(p / 3), angulo = std::acos(std::clamp(q / 2 * std::pow(3 / p, 1.5), -1.0, 1.0)) / 3;
  std::vector<double> l;
  for (int k = 0; k < 3; ++k) l.push_back(1 + r * std::cos(angulo - 2 * std::numbers::pi * k / 3));
  std::sort(l.begin(), l.end(), std::greater<>());
  return l;
}

// Correlations typed with few decimals, of three traits of which the third is the sum of the other
// two (a singular matrix): a negative eigenvalue within (n - 1) x half a unit of the last decimal
// typed (the coarsest one in the file) is the rounding's: it is shown as 0, in sections 5, 6 and 8,
// after a warning on the console and in the error file that names it and the bound; the shares of
// section 6 are those of the matrix with that eigenvalue at 0, and add up to 1. One beyond
// stops the run as before (status 2, naming the eigenvalue). The bound is (n - 1) h, not h
// (-0.0065 with h = 0.005 goes on) nor n h (-0.0116 with 2 h = 0.01 stops).
TEST(Componentes13, AutovalorNegativoDoArredondamentoDasCorrelacoes) {
  struct Caso {
    std::string correlacao;
    double a, b, c;
    int casas;  // decimals of the coarsest correlation; 0: the run stops
  };
  const std::vector<Caso> casos = {
      {"0.25 0.90\n0.65\n", 0.25, 0.90, 0.65, 2},       // -0.0015
      {"0.25 0.90\n0.66\n", 0.25, 0.90, 0.66, 2},       // -0.0065
      {"0.25 0.9\n0.67\n", 0.25, 0.9, 0.67, 1},         // -0.0116 within 2 x 0.05
      {"0.25 0.90\n0.67\n", 0.25, 0.90, 0.67, 0},       // -0.0116 beyond 2 x 0.005
      {"0.250 0.900\n0.660\n", 0.25, 0.90, 0.66, 0},    // -0.0065 beyond 2 x 0.0005
      {"0.9 -0.9\n0.9\n", 0.9, -0.9, 0.9, 0},           // -0.8
  };
  const auto fixo = [](double x, int d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", d, x);
    return std::string(buf);
  };
  for (const auto& c : casos) {
    Ambiente amb("c13_arredondamento");
    teste::ArquivoErro err(amb);
    amb.arquivo("ensaio.txt", "3\nA 1 2 3\nB 3 4 7\nC 2 2 4\nD 5 1 6\n");
    amb.arquivo("ensaio_Cor.Txt", c.correlacao);
    const std::vector<double> l = autovalores3(c.a, c.b, c.c);
    ASSERT_LT(l[2], 0.0) << c.correlacao;
    const std::string nome = (amb.pasta / "ensaio_Cor.Txt").string();
    std::vector<std::string> linhas;
    const int status = amb.executar_parada(13, linhas);
    if (c.casas == 0) {
      EXPECT_EQ(status, 2) << c.correlacao;
      const std::string inicio = "Erro no arquivo \"" + nome + "\": as correla\xE7\xF5" "es n\xE3o formam uma matriz de "
                                 "correla\xE7\xE3o: ela tem o autovalor ";
      const std::string fim = ", negativo (o de uma matriz de correla\xE7\xE3o \xE9 maior ou igual a 0); corrija as "
                              "correla\xE7\xF5" "es\n";
      const std::string erro = amb.erro.str();
      ASSERT_EQ(erro.rfind(inicio, 0), 0u) << erro;
      ASSERT_GT(erro.size(), inicio.size() + fim.size());
      EXPECT_EQ(erro.substr(erro.size() - fim.size()), fim) << erro;
      EXPECT_NEAR(std::stod(erro.substr(inicio.size())), l[2], 1e-6) << erro;
      continue;
    }
    EXPECT_EQ(status, -1) << c.correlacao << amb.erro.str();
    const int d = c.casas + 2;
    const double h = 0.5 * std::pow(10.0, -c.casas);
    const std::string aviso = " Aviso: o autovalor " + fixo(l[2], d) + " da matriz de correla\xE7\xE3o do arquivo \"" + nome +
                              "\" \xE9 negativo, mas cabe no arredondamento das correla\xE7\xF5" "es digitadas: at\xE9 (3 - 1) x " +
                              fixo(h, d) + " = " + fixo(2 * h, d) + ", o n\xFAmero de vari\xE1veis menos 1 vezes meia unidade "
                              "da \xFAltima decimal digitada (a " + std::to_string(c.casas) + "\xAA); ele \xE9 tomado como 0.";
    const auto console = teste::linhas_de(amb.console.str());
    EXPECT_EQ(std::count(console.begin(), console.end(), aviso), 1) << amb.console.str();
    EXPECT_EQ(err.linhas(), std::vector<std::string>{aviso});

    const int a = teste::procurar(linhas, "5. Autovalores e Autovetores");
    ASSERT_GT(a, 0);
    EXPECT_EQ(linhas[static_cast<std::size_t>(a + 2)], largura(" Autovalores" + f104(l[0]) + f104(l[1]) + f104(0.0), 255));
    const int p = teste::procurar(linhas, "Componente     Prop. Expl.         Acumul");
    ASSERT_GT(p, 0);
    // The shares are those of the matrix with the eigenvalue at 0, whose trace is l[0] + l[1]: they
    // add up to 1.
    const double traco = l[0] + l[1];
    const std::vector<std::string> proporcoes = {
        std::string(11, ' ') + " 1 " + teste::fx(l[0] / traco, 14, 4) + " " + teste::fx(l[0] / traco, 14, 4),
        std::string(11, ' ') + " 2 " + teste::fx(l[1] / traco, 14, 4) + " " + teste::fx(1.0, 14, 4),
        std::string(11, ' ') + " 3 " + teste::fx(0.0, 14, 4) + " " + teste::fx(1.0, 14, 4)};
    EXPECT_EQ(std::vector<std::string>(linhas.begin() + p + 2, linhas.begin() + p + 5), proporcoes);
    for (const std::string& linha : linhas) EXPECT_EQ(linha.find("NaN"), std::string::npos) << linha;
  }
}

// Correlations 0.90 (1, 2), 0.90 (1, 3) and 0.61 (2, 3), typed with two decimals: the matrix has the
// eigenvalue 1 - 0.61 = 0.39 of (0, 1, -1) / sqrt(2) and, in the plane of e1 and (e2 + e3) / sqrt(2),
// those of [[1, 0.9 sqrt(2)], [0.9 sqrt(2), 1.61]]: (2.61 +- sqrt(0.61^2 + 4 x 1.62)) / 2, that is
// 2.6138 and -0.0038, within 2 x 0.005 and taken as 0. The correlations of section 8 are those of
// the matrix with that eigenvalue at 0 brought back to a unit diagonal: trait 1 lies wholly on
// component 1 (correlation +-1, 0 with the others), and for traits 2 and 3, with d = (b^2 / 2) l1 +
// 0.39 / 2 their variance before the scaling, (b / sqrt(2)) sqrt(l1 / d) on component 1 and
// +-sqrt(0.39 / (2 d)) on component 2, where (a, b) is the unit eigenvector of l1 in that plane. Each
// trait's squared correlations add up to 1, and the shares to 1. Before, trait 1 showed -1.0012 and
// the shares added up to 1.0013.
TEST(Componentes13, AutovalorTomadoComoZeroDeixaAsCorrelacoesEmMenosUmAUm) {
  Ambiente amb("c13_ajuste");
  amb.arquivo("ensaio.txt", "3\nA 1 2 3\nB 3 4 7\nC 2 2 4\nD 5 1 6\n");
  amb.arquivo("ensaio_Cor.Txt", "0.90 0.90\n0.61\n");
  const auto linhas = amb.executar(13);

  const double q = 0.9 * std::sqrt(2.0), raiz = std::sqrt(0.61 * 0.61 + 4 * q * q);
  const double l1 = (2.61 + raiz) / 2, l2 = 0.39, l3 = (2.61 - raiz) / 2;
  ASSERT_LT(l3, -0.0038);
  ASSERT_GT(l3, -0.0039);
  const double norma = std::hypot(q, l1 - 1), a = q / norma, b = (l1 - 1) / norma;
  const double d = b * b / 2 * l1 + l2 / 2;

  // The signs of the eigenvectors are the decomposition's: taken from section 5 (row i, column k:
  // the coefficient of trait i in component k).
  const int p5 = teste::procurar(linhas, "5. Autovalores e Autovetores");
  ASSERT_GT(p5, 0);
  EXPECT_EQ(linhas[static_cast<std::size_t>(p5 + 2)], largura(" Autovalores" + f104(l1) + f104(l2) + f104(0.0), 255));
  std::vector<std::vector<double>> v(3);  // v[i][k]
  for (std::size_t i = 0; i < 3; ++i) v[i] = teste::campos(linhas.at(static_cast<std::size_t>(p5) + 7 + i), 0, 10);
  const auto sinal = [&](std::size_t i, std::size_t k) { return v[i][k] < 0 ? -1.0 : 1.0; };
  EXPECT_NEAR(std::fabs(v[0][0]), a, 6e-5);
  EXPECT_NEAR(std::fabs(v[1][0]), b / std::sqrt(2.0), 6e-5);
  EXPECT_NEAR(std::fabs(v[1][1]), 1 / std::sqrt(2.0), 6e-5);

  const int p6 = teste::procurar(linhas, "Componente     Prop. Expl.         Acumul");
  ASSERT_GT(p6, 0);
  const std::vector<std::string> proporcoes = {
      std::string(11, ' ') + " 1 " + teste::fx(l1 / (l1 + l2), 14, 4) + " " + teste::fx(l1 / (l1 + l2), 14, 4),
      std::string(11, ' ') + " 2 " + teste::fx(l2 / (l1 + l2), 14, 4) + " " + teste::fx(1.0, 14, 4),
      std::string(11, ' ') + " 3 " + teste::fx(0.0, 14, 4) + " " + teste::fx(1.0, 14, 4)};
  EXPECT_EQ(std::vector<std::string>(linhas.begin() + p6 + 2, linhas.begin() + p6 + 5), proporcoes);

  // A correlation that is 0 may come out of the rounding with either sign.
  const auto sem_sinal_no_zero = [](std::string l) {
    for (std::size_t k = l.find("-0.0000 "); k != std::string::npos; k = l.find("-0.0000 ", k)) l[k] = ' ';
    return l;
  };
  const double c12 = b / std::sqrt(2.0) * std::sqrt(l1 / d), c22 = std::sqrt(l2 / (2 * d));
  EXPECT_NEAR(c12 * c12 + c22 * c22, 1.0, 1e-12);
  const std::vector<std::string> esperadas = {
      largura(teste::inteiro(1, 10) + f104(sinal(0, 0)) + f104(sinal(1, 0) * c12) + f104(sinal(2, 0) * c12), 255),
      largura(teste::inteiro(2, 10) + f104(0.0) + f104(sinal(1, 1) * c22) + f104(sinal(2, 1) * c22), 255),
      largura(teste::inteiro(3, 10) + f104(0.0) + f104(0.0) + f104(0.0), 255)};
  const int p8 = teste::procurar(linhas, largura("Componente     Var01     Var02     Var03", 255));
  ASSERT_GT(p8, 0);
  ASSERT_EQ(linhas.size(), static_cast<std::size_t>(p8) + 5);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(sem_sinal_no_zero(linhas[static_cast<std::size_t>(p8) + 2 + k]), esperadas[k]) << k + 1;
  }
}

// A line of the correlation file with more correlations than its row holds (the full matrix typed
// with its diagonal, a row of the lower triangle after the upper one), or a line that holds anything
// after the last row, stops the run (status 2) after the title and header of section 3, naming the
// line, the values found and those expected, and the layout; so does a genotype line of the value
// table with more values than its traits, before anything is written. Blank lines after the last row
// are nothing. Before, the full matrix ran with r12 = 1 and r23 = 0.8, and the values over went
// unread.
TEST(Componentes13, LinhaLongaOuAMaisParaAExecucao) {
  const std::string n3 = "3\nA 1 2 3\nB 3 4 1\nC 2 2 5\n";
  const std::string arranjo2 = " (o arquivo traz a matriz acima da diagonal, uma linha por vari\xE1vel, de 1 a 2)";
  const std::string sem_diagonal = "; a diagonal e o que fica abaixo dela n\xE3o se escrevem";
  const std::string a_mais = "uma linha a mais, com ";
  const std::string depois = ": o arquivo traz a matriz acima da diagonal, uma linha por vari\xE1vel, de 1 a 2 (3 "
                             "vari\xE1veis na tabela de valores), e nada depois da linha da vari\xE1vel 2";
  const auto tabela = [](int achados, int n) {
    return std::to_string(achados) + " valores depois do c\xF3" "digo do gen\xF3tipo, mas a tabela tem " +
           std::to_string(n) + " vari\xE1veis (primeira linha): cada gen\xF3tipo ocupa uma linha, com o c\xF3" "digo e " +
           std::to_string(n) + " valores; confira o n\xFAmero de vari\xE1veis da primeira linha";
  };
  const std::vector<ParadaDasEntradas> casos = {
      {n3, "1 0.8 0.5\n0.8 1 0.1\n0.5 0.1 1\n", false, 1,
       "3 correla\xE7\xF5" "es na linha, mas a linha da vari\xE1vel 1 tem 2 correla\xE7\xF5" "es com as vari\xE1veis 2 a 3" +
           arranjo2 + sem_diagonal},
      {n3, "0.8 0.5\n0.8 0.1\n", false, 2,
       "2 correla\xE7\xF5" "es na linha, mas a linha da vari\xE1vel 2 tem 1 correla\xE7\xE3o, com a vari\xE1vel 3" + arranjo2 +
           sem_diagonal},
      {n3, "0.8 0.5\n0.1\n0.8 0.5 0.1\n", false, 3, a_mais + "3 valores" + depois},
      {n3, "0.8 0.5\n0.1\n\n  \nfim\n", false, 5, a_mais + "1 valor" + depois},
      {n3, "0.8 0.5 % r12 r13\n0.1\n", false, 1,
       "5 correla\xE7\xF5" "es na linha, mas a linha da vari\xE1vel 1 tem 2 correla\xE7\xF5" "es com as vari\xE1veis 2 a 3" +
           arranjo2 + sem_diagonal},
      {"2\nA 1 2\nB 3 4\nC 2 2\n", "0,5\n", false, 1,
       "2 correla\xE7\xF5" "es na linha, mas a linha da vari\xE1vel 1 tem 1 correla\xE7\xE3o, com a vari\xE1vel 2 (o arquivo "
       "traz a matriz acima da diagonal, uma linha por vari\xE1vel, de 1 a 1)" + sem_diagonal +
           "; o separador decimal \xE9 o ponto: \"0,5\" foi lido como dois valores"},
      {"1\nA 1\nB 2\nC 4\n", "1\n", false, 1,
       a_mais + "1 valor: com 1 vari\xE1vel na tabela de valores n\xE3o h\xE1 correla\xE7\xE3o, e o arquivo fica vazio"},
      {"2\nA 1 2\nB 3 4 5\nC 2 2\n", "0.5\n", true, 3, tabela(3, 2)},
      {"3\nA 1.0 2.0 3.0\nA 3.0, 3.0, 1.0 99 extra\nB 2 1 5\n", "0.5 0.5\n0.5\n", true, 3, tabela(5, 3)},
      {n3, "0.8 0.5\n0.1\n\n   \n", false, 0, ""},
  };
  for (const auto& c : casos) {
    Ambiente amb("c13_linha_longa");
    amb.arquivo("ensaio.txt", c.tabela);
    amb.arquivo("ensaio_Cor.Txt", c.correlacao);
    std::vector<std::string> linhas;
    const int status = amb.executar_parada(13, linhas);
    if (c.descricao.empty()) {
      EXPECT_EQ(status, -1) << c.correlacao << amb.erro.str();
      continue;
    }
    conferir_parada(c, amb, status, linhas);
  }
}

}  // namespace
