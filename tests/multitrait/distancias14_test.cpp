// Model 14: distance matrices against direct computation, the singular correlation stop, the
// distance-matrix input and Tocher clustering on examples worked by hand.
#include "multitrait/apoio.h"
#include "multitrait/secoes.h"

namespace {

using teste::Ambiente;
using teste::f104;
using teste::largura;
using Matriz = std::vector<std::vector<double>>;

// Inverse by Gauss-Jordan with partial pivoting.
Matriz inversa(Matriz a) {
  const std::size_t n = a.size();
  Matriz b(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i) b[i][i] = 1;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t i = c + 1; i < n; ++i) {
      if (std::fabs(a[i][c]) > std::fabs(a[p][c])) p = i;
    }
    std::swap(a[c], a[p]);
    std::swap(b[c], b[p]);
    const double d = a[c][c];
    for (std::size_t j = 0; j < n; ++j) {
      a[c][j] /= d;
      b[c][j] /= d;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i == c) continue;
      const double f = a[i][c];
      for (std::size_t j = 0; j < n; ++j) {
        a[i][j] -= f * a[c][j];
        b[i][j] -= f * b[c][j];
      }
    }
  }
  return b;
}

// The N x N matrix of a distance section whose title is at line `titulo`, checking its header.
Matriz ler_secao(const std::vector<std::string>& linhas, int titulo, const std::vector<std::string>& codigos) {
  std::string cab = "  Genotipo";
  for (const auto& c : codigos) cab += largura(c, 15).substr(0, 10);
  EXPECT_EQ(linhas.at(static_cast<std::size_t>(titulo + 3)), largura(cab, 2500));
  EXPECT_EQ(linhas.at(static_cast<std::size_t>(titulo + 4)), "");
  Matriz m;
  for (std::size_t i = 0; i < codigos.size(); ++i) {
    const std::string& l = linhas.at(static_cast<std::size_t>(titulo + 5) + i);
    EXPECT_EQ(l.size(), 2500u);
    const std::string rotulo = teste::sem_finais(largura(codigos[i], 10));
    EXPECT_EQ(l.substr(0, rotulo.size()), rotulo);
    m.push_back(teste::campos(l, rotulo.size(), 10));
  }
  return m;
}

// The genotypes of a clustering listing (group lines and groups of one), each once.
std::multiset<std::string> listados(const std::vector<std::string>& linhas, int titulo) {
  std::multiset<std::string> s;
  std::size_t i = static_cast<std::size_t>(titulo) + 4;  // after the header and its empty line
  for (; i < linhas.size() && !linhas[i].empty(); ++i) {
    std::istringstream campos(linhas[i].substr(8));
    for (std::string c; campos >> c;) s.insert(c);
  }
  for (++i; i < linhas.size() && !linhas[i].empty(); ++i) s.insert(teste::sem_finais(linhas[i].substr(11)));
  return s;
}

// Family files of three traits: whole lines of sections 1 to 4, the three distance matrices against
// the squared and mean Euclidean distances and d' R^-1 d computed here, and the three clusterings.
TEST(Distancias14, MatrizesDeDistanciaEAgrupamentos) {
  Ambiente amb("d14");
  teste::Tabela t;
  t.codigos = {"G1", "G2", "G3", "G4", "GENOTYPE-FIVE-X"};
  t.variaveis = {1, 2, 4};
  t.valor = {{10, 12, 9, 15, 11}, {3, 5, 2, 6, 4.5}, {7, 6, 9, 4, 8}};
  teste::escrever_familias(amb, t);
  const auto linhas = amb.executar(14);
  const auto esperado = teste::esperado_secoes(14, t);
  ASSERT_GT(linhas.size(), esperado.size());
  EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.begin() + static_cast<long>(esperado.size())), esperado);

  const std::size_t n = 3, N = 5;
  Matriz R(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      R[i][k] = teste::covariancia(t.valor[i], t.valor[k]) /
                std::sqrt(teste::covariancia(t.valor[i], t.valor[i]) * teste::covariancia(t.valor[k], t.valor[k]));
    }
  }
  const Matriz Ri = inversa(R);
  const int s5 = teste::procurar(linhas, "5. Matriz de Distancias Euclidianas Geneticas ( Quadrado )");
  const int s6 = teste::procurar(linhas, "6. Matriz de Distancias Euclidianas Geneticas ( Media )");
  const int s7 = teste::procurar(linhas, "7. Matriz de Distancias de Mahalanobis Geneticas");
  ASSERT_EQ(s5, static_cast<int>(esperado.size()) + 4);
  ASSERT_EQ(s6, s5 + 5 + static_cast<int>(N) + 4);
  ASSERT_EQ(s7, s6 + 5 + static_cast<int>(N) + 4);
  const Matriz q = ler_secao(linhas, s5, t.codigos), m = ler_secao(linhas, s6, t.codigos),
               h = ler_secao(linhas, s7, t.codigos);
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = 0; j < N; ++j) {
      std::vector<double> d(n);
      double d2 = 0;
      for (std::size_t k = 0; k < n; ++k) {
        d[k] = static_cast<double>(teste::padronizado(t, k, i)) - static_cast<double>(teste::padronizado(t, k, j));
        d2 += d[k] * d[k];
      }
      double mah = 0;
      for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t l = 0; l < n; ++l) mah += d[k] * Ri[k][l] * d[l];
      }
      EXPECT_NEAR(q[i][j], d2, 2e-4) << i << "," << j;
      EXPECT_NEAR(m[i][j], std::sqrt(d2 / 3), 2e-4) << i << "," << j;
      EXPECT_NEAR(h[i][j], mah, 5e-4) << i << "," << j;
      EXPECT_EQ(q[i][j], q[j][i]);
      EXPECT_EQ(h[i][j], h[j][i]);
    }
    EXPECT_EQ(f104(q[i][i]), f104(0.0));
    EXPECT_EQ(f104(h[i][i]), f104(0.0));
  }

  const std::vector<std::string> titulos = {
      "8. Agrupamento ( Tocher ) de Distancias Euclid. Quadradas Geneticas",
      "9. Agrupamento ( Tocher ) de Distancias Euclid. Medias Geneticas",
      "10. Agrupamento ( Tocher ) de Distancias de Mahalanobis Geneticas"};
  const std::multiset<std::string> todos = {"G1", "G2", "G3", "G4", "GENOTYPE-FIVE-X"};
  for (const auto& titulo : titulos) {
    const int s = teste::procurar(linhas, titulo);
    ASSERT_GT(s, s7) << titulo;
    EXPECT_EQ(linhas[static_cast<std::size_t>(s - 4)], "");
    EXPECT_EQ(linhas[static_cast<std::size_t>(s + 2)], "   Grupo  Genotipos");
    EXPECT_EQ(listados(linhas, s), todos) << titulo;
  }
}

// One trait: the Mahalanobis distance is the squared Euclidean distance.
TEST(Distancias14, UmaVariavel) {
  Ambiente amb("d14_uma");
  amb.familia(3, {{"A", 1}, {"B", 2}, {"C", 4}, {"D", 8}});
  const auto linhas = amb.executar(14);
  const std::vector<std::string> codigos = {"A", "B", "C", "D"};
  const int s5 = teste::procurar(linhas, "5. Matriz de Distancias Euclidianas Geneticas ( Quadrado )");
  const int s7 = teste::procurar(linhas, "7. Matriz de Distancias de Mahalanobis Geneticas");
  EXPECT_EQ(ler_secao(linhas, s5, codigos), ler_secao(linhas, s7, codigos));
}

// A singular correlation matrix ends the run after sections 5 and 6 with the message as the last
// line of the result file, status 1.
TEST(Distancias14, CorrelacaoSingular) {
  Ambiente amb("d14_singular");
  amb.familia(1, {{"A", 1}, {"B", 2}, {"C", 3}});
  amb.familia(2, {{"A", 1}, {"B", 2}, {"C", 3}});
  std::vector<std::string> linhas;
  EXPECT_EQ(amb.executar_parada(14, linhas), 1);
  ASSERT_GE(linhas.size(), 4u);
  EXPECT_EQ(linhas.back(), " **** Matriz de Correla\xE7\xE3o singular");
  EXPECT_EQ(linhas[linhas.size() - 2], "");
  EXPECT_GE(teste::procurar(linhas, "6. Matriz de Distancias Euclidianas Geneticas ( Media )"), 0);
  EXPECT_EQ(teste::procurar(linhas, "7. Matriz de Distancias de Mahalanobis Geneticas"), -1);
  EXPECT_NE(amb.erro.str().find(" **** Matriz de Correla\xE7\xE3o singular"), std::string::npos);
}

// Correlation matrices that are singular up to rounding (two traits with equal values, a trait that
// is an affine function of another, a trait that is the sum of two others) end the run as the
// singular matrix does, instead of printing Mahalanobis distances of rounding noise; a matrix
// that is merely ill-conditioned (correlation 1 - 2.7e-5) is inverted and its distances are those
// computed here with an inverse by partial pivoting.
TEST(Distancias14, CorrelacaoSingularAMenosDeArredondamento) {
  const std::vector<double> x = {1.3, 2.7, 4.1, 3.3, 0.9};
  const std::vector<std::string> codigos = {"G1", "G2", "G3", "G4", "G5"};
  struct Caso {
    std::string nome;
    std::vector<std::vector<double>> valor;
    bool singular;
  };
  const std::vector<Caso> casos = {
      {"valores iguais", {x, x}, true},
      {"2x - 3", {x, {-0.4, 2.4, 5.2, 3.6, -1.2}}, true},
      {"soma de duas", {{51.2, 48.7, 50.3, 49.9, 52.4}, {20.1, 22.5, 19.8, 21.7, 20.6}, {71.3, 71.2, 70.1, 71.6, 73.0}},
       true},
      {"mal condicionada", {x, {1.31, 2.69, 4.1, 3.31, 0.89}}, false},
  };
  for (const auto& c : casos) {
    Ambiente amb("d14_arredondamento");
    teste::Tabela t;
    t.codigos = codigos;
    for (std::size_t i = 0; i < c.valor.size(); ++i) t.variaveis.push_back(static_cast<int>(i) + 1);
    t.valor = c.valor;
    teste::escrever_familias(amb, t);
    std::vector<std::string> linhas;
    const int status = amb.executar_parada(14, linhas);
    if (c.singular) {
      EXPECT_EQ(status, 1) << c.nome;
      ASSERT_GE(linhas.size(), 4u);
      EXPECT_EQ(linhas.back(), " **** Matriz de Correla\xE7\xE3o singular") << c.nome;
      EXPECT_GE(teste::procurar(linhas, "6. Matriz de Distancias Euclidianas Geneticas ( Media )"), 0) << c.nome;
      EXPECT_EQ(teste::procurar(linhas, "7. Matriz de Distancias de Mahalanobis Geneticas"), -1) << c.nome;
      EXPECT_NE(amb.erro.str().find(" **** Matriz de Correla\xE7\xE3o singular"), std::string::npos) << c.nome;
      continue;
    }
    EXPECT_EQ(status, -1) << c.nome;
    const std::size_t n = c.valor.size(), N = codigos.size();
    Matriz R(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < n; ++k) {
        R[i][k] = teste::covariancia(t.valor[i], t.valor[k]) /
                  std::sqrt(teste::covariancia(t.valor[i], t.valor[i]) * teste::covariancia(t.valor[k], t.valor[k]));
      }
    }
    const Matriz Ri = inversa(R);
    const int s7 = teste::procurar(linhas, "7. Matriz de Distancias de Mahalanobis Geneticas");
    ASSERT_GT(s7, 0) << c.nome;
    const Matriz h = ler_secao(linhas, s7, codigos);
    for (std::size_t i = 0; i < N; ++i) {
      for (std::size_t j = 0; j < N; ++j) {
        std::vector<double> d(n);
        for (std::size_t k = 0; k < n; ++k) {
          d[k] = static_cast<double>(teste::padronizado(t, k, i)) - static_cast<double>(teste::padronizado(t, k, j));
        }
        double mah = 0;
        for (std::size_t k = 0; k < n; ++k) {
          for (std::size_t l = 0; l < n; ++l) mah += d[k] * Ri[k][l] * d[l];
        }
        // The partial products are summed in single precision against inverse elements of 1e4.
        EXPECT_NEAR(h[i][j], mah, 2e-3 * std::max(1.0, mah)) << c.nome << " " << i << "," << j;
      }
    }
  }
}

// Distance-matrix input and Tocher clustering, whole report, on examples worked by hand.
TEST(Distancias14, MatrizDeDistanciasEAgrupamentoDeTocher) {
  struct Caso {
    std::string nome, arquivo;
    std::vector<std::string> grupos, avulsos;
  };
  std::string doze = "12\n";
  std::string grupo_doze = "       1";
  for (int i = 1; i <= 11; ++i) {
    for (int j = i + 1; j <= 12; ++j) doze += "1 ";
    doze += "\n";
  }
  for (int i = 1; i <= 12; ++i) grupo_doze += " " + teste::inteiro(i, 4);
  const std::vector<Caso> casos = {
      // theta 1; the mean of 3 to {1, 2} is 1.5: 3 is left alone.
      {"abc", "3\n1 2\n1\n", {"       1    1    2"}, {"       2      3"}},
      // The same with words after the count on its line, which are ignored, and blank lines after
      // the last row.
      {"sobras", "3 extra\n1 2\n1\n\n  \n", {"       1    1    2"}, {"       2      3"}},
      // Pairs (1, 3) and (2, 4) at 1, every other pair at 10: two groups.
      {"pares", "4\n10 1 10\n10 1\n10\n", {"       1    1    3", "       2    2    4"}, {}},
      // Nearest 1-2 (2), 3-4 (4), 4-5 (3): theta 4; group {1, 2}, then the closest free pair (4, 5);
      // 3 (sums 11 to both groups) is left alone.
      {"cinco", "5\n2 6 10 9\n5 9 8\n4 7\n3\n", {"       1    1    2", "       2    4    5"}, {"       3      3"}},
      // A mean exactly at the threshold admits the candidate.
      {"limite", "3\n1 1\n0.5\n", {"       1    1    2    3"}, {}},
      {"zeros", "3\n0 0\n0\n", {"       1    1    2    3"}, {}},
      {"dois", "2\n 5.0\n", {"       1    1    2"}, {}},
      {"doze", doze, {grupo_doze}, {}},
  };
  for (const auto& c : casos) {
    Ambiente amb("d14_tocher_" + c.nome);
    amb.arquivo("ensaio.txt", c.arquivo);
    const auto linhas = amb.executar(14);
    std::vector<std::string> esperado = {"", "", "", "", "8. Agrupamento ( Tocher ) de Distancias", "",
                                         "   Grupo  Genotipos", ""};
    for (const auto& g : c.grupos) esperado.push_back(largura(g, 2500));
    esperado.push_back("");
    for (const auto& a : c.avulsos) esperado.push_back(a);
    EXPECT_EQ(linhas, esperado) << c.nome;
  }
}

// Bad distance-matrix files end the run in the file layer with only the result header written.
TEST(Distancias14, MatrizDeDistanciasQueFalha) {
  struct Caso {
    std::string arquivo, trecho;
  };
  const std::vector<Caso> casos = {{"3\n1 2 1\n", "ensaio.txt"},
                                   {"1\n", "menor que 2"},
                                   {"3\n1 x\n1\n", "linha 2, campo 2"},
                                   {"abc\n", "linha 1"},
                                   {"3\n1 Inf\n1\n", "linha 2, campo 2: "},
                                   {"3\n1 2\nNaN\n", "linha 3, campo 1: "}};
  for (const auto& c : casos) {
    Ambiente amb("d14_falha");
    amb.arquivo("ensaio.txt", c.arquivo);
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(14, linhas), 2) << c.arquivo;
    EXPECT_TRUE(linhas.empty());
    EXPECT_NE(amb.erro.str().find(c.trecho), std::string::npos) << amb.erro.str();
  }
}

// A distance-matrix file that stops the run at a line, with the message's description.
struct ParadaDaMatriz {
  std::string arquivo;
  int linha;
  std::string descricao;
};

// Runs code 14 on each file: status 2, only the result header written, and the message naming the
// file, the line and the description.
void conferir_paradas(const std::vector<ParadaDaMatriz>& casos, const std::string& rotulo) {
  for (const auto& c : casos) {
    Ambiente amb(rotulo);
    amb.arquivo("ensaio.txt", c.arquivo);
    std::vector<std::string> linhas;
    EXPECT_EQ(amb.executar_parada(14, linhas), 2) << c.arquivo;
    EXPECT_TRUE(linhas.empty());
    EXPECT_EQ(amb.erro.str(), "Erro no arquivo \"" + amb.arqnome + "\", linha " + std::to_string(c.linha) + ": " +
                                  c.descricao + "\n")
        << c.arquivo;
  }
}

// A row of the distance matrix is one line: a short line would take its missing distances from the
// next line, and with numbered genotypes and a line to spare the matrix would read without a word.
// It stops the run naming the line, the distances found and those its row needs.
TEST(Distancias14, LinhaCurtaParaAExecucao) {
  const auto mensagem = [](const std::string& achadas, int i, const std::string& esperadas, int n) {
    return achadas + " na linha, mas a linha do gen\xF3tipo " + std::to_string(i) + " tem " + esperadas +
           " (o arquivo traz o n\xFAmero de gen\xF3tipos e a matriz acima da diagonal, uma linha por gen\xF3tipo, de 1 a " +
           std::to_string(n - 1) + "); nenhuma dist\xE2ncia pode faltar";
  };
  const std::vector<ParadaDaMatriz> casos = {
      {"4\n1 2\n4 5\n6\n7\n", 2, mensagem("2 dist\xE2ncias", 1, "3 dist\xE2ncias com os gen\xF3tipos 2 a 4", 4)},
      {"4\n1 2 3\n4\n5 6\n", 3, mensagem("1 dist\xE2ncia", 2, "2 dist\xE2ncias com os gen\xF3tipos 3 a 4", 4)},
      {"3\n\n1\n2\n1\n", 3, mensagem("1 dist\xE2ncia", 1, "2 dist\xE2ncias com os gen\xF3tipos 2 a 3", 3)},  // a blank line is no row
  };
  conferir_paradas(casos, "d14_linha_curta");
}

// A line with more distances than its row holds (the full matrix typed with its diagonal, the whole
// triangle on one line), or a line that holds anything after the last row, stops the run naming the
// line, the values found and those expected, and the layout, with only the result header written.
// Before, the values over were ignored: the full matrix clustered distances nobody typed.
TEST(Distancias14, LinhaLongaOuAMaisParaAExecucao) {
  const auto longa = [](int achadas, int i, const std::string& esperadas, int n) {
    return std::to_string(achadas) + " dist\xE2ncias na linha, mas a linha do gen\xF3tipo " + std::to_string(i) + " tem " +
           esperadas + " (o arquivo traz o n\xFAmero de gen\xF3tipos e a matriz acima da diagonal, uma linha por "
           "gen\xF3tipo, de 1 a " + std::to_string(n - 1) + "); a diagonal e o que fica abaixo dela n\xE3o se escrevem";
  };
  const auto a_mais = [](const std::string& valores, int n) {
    return "uma linha a mais, com " + valores + ": o arquivo traz o n\xFAmero de gen\xF3tipos e a matriz acima da "
           "diagonal, uma linha por gen\xF3tipo, de 1 a " + std::to_string(n - 1) + " (" + std::to_string(n) +
           " gen\xF3tipos, na primeira linha), e nada depois da linha do gen\xF3tipo " + std::to_string(n - 1);
  };
  const std::vector<ParadaDaMatriz> casos = {
      {"3\n0 1 2\n1 0 1\n2 1 0\n", 2, longa(3, 1, "2 dist\xE2ncias com os gen\xF3tipos 2 a 3", 3)},
      {"3\n1 2 99\n1 7\n", 2, longa(3, 1, "2 dist\xE2ncias com os gen\xF3tipos 2 a 3", 3)},
      {"4\n1 2 3 4 5 6\n", 2, longa(6, 1, "3 dist\xE2ncias com os gen\xF3tipos 2 a 4", 4)},
      {"3\n1 2\n1 7\n", 3, longa(2, 2, "1 dist\xE2ncia, com o gen\xF3tipo 3", 3)},
      {"3\n1 2\n1\n2\n", 4, a_mais("1 valor", 3)},
      {"2\n5.0\n\n3.0 4.0\n", 4, a_mais("2 valores", 2)},
  };
  conferir_paradas(casos, "d14_linha_longa");
}

// The clustering writes only below the genotype block, and works the same on a matrix without room
// for its working rows.
TEST(Distancias14, AgrupamentoNaoAlteraOBlocoDosGenotipos) {
  Ambiente amb("d14_bloco");
  const std::vector<std::vector<double>> d = {
      {0, 2, 6, 10, 9}, {2, 0, 5, 9, 8}, {6, 5, 0, 4, 7}, {10, 9, 4, 0, 3}, {9, 8, 7, 3, 0}};
  CONSTANTES::MAXFAMILIAS = 10;
  FAMILIAS::FAMILIAALOCAR();
  FAMILIAS::NFAMILIAS = 0;
  for (const char* c : {"a", "b", "c", "d", "e"}) FAMILIAS::FAMILIAADICIONAR(c);
  std::vector<std::vector<std::string>> listagens;
  for (std::int64_t linhas_matriz : {10, 5}) {
    plataforma::Matriz<double> D(linhas_matriz, linhas_matriz);
    for (int i = 1; i <= 5; ++i) {
      for (int j = 1; j <= 5; ++j) D(i, j) = d[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    }
    const std::string nome = (amb.pasta / "grupos.txt").string();
    {
      plataforma::Saida res;
      res.criar(nome);
      SOLUCAO104::ANALISEAGRUPAMENTO(res, D);
    }
    for (int i = 1; i <= 5; ++i) {
      for (int j = 1; j <= 5; ++j) EXPECT_EQ(D(i, j), d[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
    }
    listagens.push_back(teste::ler_linhas(nome));
  }
  EXPECT_EQ(listagens[0], listagens[1]);
  ASSERT_EQ(listagens[0].size(), 7u);
  EXPECT_EQ(listagens[0][6], "       3   c");
}

}  // namespace
