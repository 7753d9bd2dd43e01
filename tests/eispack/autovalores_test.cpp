// Eigen driver AUTOVALORESVETORES: results in descending order with one vector per row, zeros
// outside the leading block, the caller's matrix untouched, and the eigen file compared line by
// line (N = 1, 3 and 21, the last wrapping after 20 values).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eispack/auxiliar.h"
#include "eispack/eispack.h"
#include "platform/arranjos.h"
#include "platform/parada.h"

namespace {

using plataforma::Matriz;
using plataforma::Vetor;
using teste_eispack::PastaTemporaria;
using teste_eispack::ler_linhas;

// One "( 20f15.7 )" record written by hand: 15 columns, 7 decimals, 20 values to a line.
std::vector<std::string> registro(const std::vector<double>& valores) {
  std::vector<std::string> linhas;
  std::string linha;
  for (std::size_t k = 0; k < valores.size(); ++k) {
    char campo[64];
    std::snprintf(campo, sizeof campo, "%15.7f", valores[k]);
    linha += campo;
    if ((k + 1) % 20 == 0 || k + 1 == valores.size()) {
      linhas.push_back(linha);
      linha.clear();
    }
  }
  return linhas;
}

void juntar(std::vector<std::string>& a, const std::vector<std::string>& b) { a.insert(a.end(), b.begin(), b.end()); }

struct Saidas {
  Vetor<double> valores;
  Matriz<double> vetores;
  Saidas(int nm) : valores(nm), vetores(nm, nm) {
    valores.preencher(-123.0);  // must all be overwritten
    vetores.preencher(-456.0);
  }
};

TEST(AutovaloresVetores, ArquivoOrdemUm) {
  PastaTemporaria pasta("vn_eispack_autov1");
  Matriz<double> m(1, 1);
  m(1, 1) = -2.5;
  Saidas s(1);
  AUTOVALORESVETORES(1, 1, m, s.valores, s.vetores, pasta.arquivo("dados.txt"));
  EXPECT_EQ(s.valores(1), -2.5);
  EXPECT_EQ(s.vetores(1, 1), 1.0);
  const std::vector<std::string> esperado = {
      "           1", "     -2.5000000", "", "", "Autovalores", "     -2.5000000", "", "", "Autovetores",
      "      1.0000000"};
  EXPECT_EQ(ler_linhas(pasta.arquivo("dados.txt_Autov.Dad")), esperado);
}

TEST(AutovaloresVetores, ArquivoOrdemTresComTrianguloSuperiorDiferente) {
  // Lower triangle [[2, ., .], [-1, 2, .], [0, 0, -0.5]]: eigenvalues 3, 1 (vectors (1, -1, 0) and
  // (1, 1, 0) over sqrt 2, signs free) and -0.5 (vector (0, 0, 1), a one-row block, sign +).
  // The upper triangle holds other numbers: decomposed as the lower triangle, shown as given.
  PastaTemporaria pasta("vn_eispack_autov3");
  const int nm = 4;
  Matriz<double> m(nm, nm);
  const double valores[3][3] = {{2.0, 7.0, 0.0}, {-1.0, 2.0, 0.125}, {0.0, 0.0, -0.5}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = valores[i - 1][j - 1];
  m(4, 4) = 99.0;  // outside the order: never read
  const Matriz<double> original = m;
  Saidas s(nm);
  AUTOVALORESVETORES(nm, 3, m, s.valores, s.vetores, pasta.arquivo("ensaio.dat"));

  for (int k = 1; k <= nm * nm; ++k) EXPECT_EQ(m.dados()[k - 1], original.dados()[k - 1]);
  const std::vector<std::string> v1[2] = {{"      0.7071068     -0.7071068      0.0000000"},
                                          {"     -0.7071068      0.7071068      0.0000000"}};
  const std::vector<std::string> v2[2] = {{"      0.7071068      0.7071068      0.0000000"},
                                          {"     -0.7071068     -0.7071068      0.0000000"}};
  const int sinal1 = s.vetores(1, 1) > 0 ? 0 : 1;
  const int sinal2 = s.vetores(2, 1) > 0 ? 0 : 1;
  std::vector<std::string> esperado = {"           3",
                                       "      2.0000000      7.0000000      0.0000000",
                                       "     -1.0000000      2.0000000      0.1250000",
                                       "      0.0000000      0.0000000     -0.5000000",
                                       "",
                                       "",
                                       "Autovalores",
                                       "      3.0000000      1.0000000     -0.5000000",
                                       "",
                                       "",
                                       "Autovetores"};
  juntar(esperado, v1[sinal1]);
  juntar(esperado, v2[sinal2]);
  esperado.push_back("      0.0000000      0.0000000      1.0000000");
  EXPECT_EQ(ler_linhas(pasta.arquivo("ensaio.dat_Autov.Dad")), esperado);

  // Everything outside the leading 3 values and 3 x 3 block is zero.
  EXPECT_EQ(s.valores(4), 0.0);
  for (int i = 1; i <= nm; ++i) {
    EXPECT_EQ(s.vetores(i, 4), 0.0);
    EXPECT_EQ(s.vetores(4, i), 0.0);
  }
}

TEST(AutovaloresVetores, ArquivoOrdemVinteEUmQuebraAposVinteValores) {
  // Diagonal with the distinct values (7 i mod 22) - 10.5: eigenvalues are these values sorted
  // descending, row k of the vectors the unit vector of the row holding the k-th largest (+1).
  PastaTemporaria pasta("vn_eispack_autov21");
  const int n = 21, nm = 25;
  Matriz<double> m(nm, nm);
  std::vector<double> diag(n + 1);
  for (int i = 1; i <= n; ++i) m(i, i) = diag[i] = (7 * i) % 22 - 10.5;
  Saidas s(nm);
  AUTOVALORESVETORES(nm, n, m, s.valores, s.vetores, pasta.arquivo("campo.txt"));

  std::vector<int> linha_do_valor(n);
  for (int k = 0; k < n; ++k) linha_do_valor[k] = k + 1;
  std::sort(linha_do_valor.begin(), linha_do_valor.end(), [&](int a, int b) { return diag[a] > diag[b]; });

  std::vector<std::string> esperado = {"          21"};
  for (int i = 1; i <= n; ++i) {
    std::vector<double> linha(n, 0.0);
    linha[i - 1] = diag[i];
    juntar(esperado, registro(linha));
  }
  juntar(esperado, {"", "", "Autovalores"});
  std::vector<double> valores;
  for (int k = 0; k < n; ++k) valores.push_back(diag[linha_do_valor[k]]);
  juntar(esperado, registro(valores));
  juntar(esperado, {"", "", "Autovetores"});
  for (int k = 0; k < n; ++k) {
    std::vector<double> linha(n, 0.0);
    linha[linha_do_valor[k] - 1] = 1.0;
    juntar(esperado, registro(linha));
  }
  const auto lidas = ler_linhas(pasta.arquivo("campo.txt_Autov.Dad"));
  ASSERT_EQ(lidas.size(), esperado.size());
  for (std::size_t k = 0; k < lidas.size(); ++k) EXPECT_EQ(lidas[k], esperado[k]) << "linha " << k + 1;
  // Each matrix row and each vector row takes two lines, the second with one value.
  EXPECT_EQ(lidas[1].size(), 300u);
  EXPECT_EQ(lidas[2].size(), 15u);

  for (int k = 1; k <= n; ++k) EXPECT_EQ(s.valores(k), diag[linha_do_valor[k - 1]]);
  for (int k = n + 1; k <= nm; ++k) EXPECT_EQ(s.valores(k), 0.0);
}

TEST(AutovaloresVetores, DiagonalUmTresDoisECorrelacaoConstante) {
  PastaTemporaria pasta("vn_eispack_autovd");
  {
    Matriz<double> m(3, 3);
    m(1, 1) = 1.0;
    m(2, 2) = 3.0;
    m(3, 3) = 2.0;
    Saidas s(3);
    AUTOVALORESVETORES(3, 3, m, s.valores, s.vetores, pasta.arquivo("d"));
    const double valores[] = {3.0, 2.0, 1.0};
    const int posicao[] = {2, 3, 1};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(s.valores(i), valores[i - 1]);
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(s.vetores(i, j), j == posicao[i - 1] ? 1.0 : 0.0);
    }
  }
  // Off-diagonal elements all c: 1 + (n - 1) c first, then n - 1 values 1 - c; the first vector is
  // the constant vector; every row is a unit eigenvector, the rows orthonormal.
  for (int n : {2, 5, 9}) {
    const double c = 0.35;
    const int nm = 99;
    Matriz<double> m(nm, nm);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) m(i, j) = i == j ? 1.0 : c;
    Saidas s(nm);
    AUTOVALORESVETORES(nm, n, m, s.valores, s.vetores, pasta.arquivo("c"));
    EXPECT_NEAR(s.valores(1), 1.0 + (n - 1) * c, 1e-14);
    for (int k = 2; k <= n; ++k) EXPECT_NEAR(s.valores(k), 1.0 - c, 1e-14);
    for (int j = 1; j <= n; ++j) EXPECT_NEAR(std::fabs(s.vetores(1, j)), 1.0 / std::sqrt(n), 1e-14);
    for (int k = 1; k <= n; ++k) {
      for (int i = 1; i <= n; ++i) {
        double av = 0.0;
        for (int j = 1; j <= n; ++j) av += m(i, j) * s.vetores(k, j);
        EXPECT_NEAR(av, s.valores(k) * s.vetores(k, i), 1e-13);
      }
      for (int l = 1; l <= k; ++l) {
        double p = 0.0;
        for (int j = 1; j <= n; ++j) p += s.vetores(k, j) * s.vetores(l, j);
        EXPECT_NEAR(p, k == l ? 1.0 : 0.0, 1e-13);
      }
    }
  }
}

TEST(AutovaloresVetores, MatrizAleatoriaEmOrdemDecrescente) {
  std::mt19937 gerador(77);
  PastaTemporaria pasta("vn_eispack_autovr");
  for (int n : {4, 12, 30}) {
    const int nm = 99;
    const auto a = teste_eispack::simetrica_aleatoria(nm, n, gerador);
    Matriz<double> m(nm, nm);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) m(i, j) = a(i, j);
    Saidas s(nm);
    AUTOVALORESVETORES(nm, n, m, s.valores, s.vetores, pasta.arquivo("r"));
    double traco = 0.0, soma = 0.0;
    for (int k = 1; k <= n; ++k) {
      traco += a(k, k);
      soma += s.valores(k);
      if (k > 1) {
        EXPECT_GE(s.valores(k - 1), s.valores(k));
      }
      EXPECT_LE(teste_eispack::residuo(a, n, s.valores(k), [&](int j) { return s.vetores(k, j); }), 1e-13 * n);
    }
    EXPECT_NEAR(soma, traco, 1e-13 * n);
  }
}

TEST(AutovaloresVetores, NomeDoArquivo) {
  PastaTemporaria pasta("vn_eispack_autovn");
  Matriz<double> m(1, 1);
  m(1, 1) = 1.0;
  Saidas s(1);
  // Trailing blanks are dropped, leading blanks stay.
  AUTOVALORESVETORES(1, 1, m, s.valores, s.vetores, pasta.arquivo(" lead.txt") + "    ");
  EXPECT_TRUE(std::filesystem::exists(pasta.arquivo(" lead.txt_Autov.Dad")));
  EXPECT_FALSE(std::filesystem::exists(pasta.arquivo(" lead.txt    _Autov.Dad")));

  // A name beyond 255 characters is used at its full length.
  std::string dir = pasta.arquivo(std::string(120, 'a')) + "/" + std::string(120, 'b');
  std::filesystem::create_directories(dir);
  const std::string nome = dir + "/dados_de_campo.txt";
  ASSERT_GT(nome.size(), 255u);
  AUTOVALORESVETORES(1, 1, m, s.valores, s.vetores, nome);
  EXPECT_EQ(ler_linhas(nome + "_Autov.Dad").size(), 10u);
}

TEST(AutovaloresVetores, EntradaNaNTermina) {
  // A NaN in the last diagonal element stays out of the reflections (the reduction carries it
  // only into the last diagonal element of the tridiagonal matrix), but the implicit QL step
  // spreads it to every value and fails on the first eigenvalue. Its failure stays invisible (the
  // driver does not look at it) and, with the integer work array zeroed, no eigenvalue carries a
  // submatrix number: no vector is computed and every row of the vectors is zero.
  // A NaN in the first element enters the reflections themselves, and the back-transformation
  // turns the zero columns into NaN except in row N, which no reflection reaches. Both runs end
  // and write the whole file.
  PastaTemporaria pasta("vn_eispack_autovnan");
  const int n = 4;
  for (int posicao : {n, 1}) {
    Matriz<double> m(n, n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) m(i, j) = i == j ? 2.0 : 0.5;
    m(posicao, posicao) = std::numeric_limits<double>::quiet_NaN();
    Saidas s(n);
    AUTOVALORESVETORES(n, n, m, s.valores, s.vetores, pasta.arquivo("nan"));
    for (int i = 1; i <= n; ++i) {
      EXPECT_TRUE(std::isnan(s.valores(i))) << posicao;
      for (int j = 1; j <= n; ++j) {
        if (posicao == n || j == n) {
          EXPECT_EQ(s.vetores(i, j), 0.0);
        } else {
          EXPECT_TRUE(std::isnan(s.vetores(i, j)));
        }
      }
    }
    const auto lidas = ler_linhas(pasta.arquivo("nan_Autov.Dad"));
    ASSERT_EQ(lidas.size(), 1u + n + 3 + 1 + 3 + n) << posicao;
    if (posicao == n) {
      EXPECT_EQ(lidas.back(), "      0.0000000      0.0000000      0.0000000      0.0000000");
    }
  }
}

TEST(AutovaloresVetores, FalhasParamORun) {
  // An order outside 0..NM (a caller's fault) stops with status 1 and a message naming the
  // routine, before any file is created; an eigen file that cannot be created stops in the file
  // layer (status 2).
  PastaTemporaria pasta("vn_eispack_autovf");
  Matriz<double> m(3, 3);
  Saidas s(3);
  std::ostringstream erro;
  plataforma::redirecionar_erro(&erro);
  for (int n : {4, -1}) {
    try {
      AUTOVALORESVETORES(3, n, m, s.valores, s.vetores, pasta.arquivo("nao_cria"));
      ADD_FAILURE() << "sem parada para N = " << n;
    } catch (const plataforma::Parada& p) {
      EXPECT_EQ(p.status, 1);
    }
  }
  EXPECT_NE(erro.str().find("AUTOVALORESVETORES"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(pasta.arquivo("nao_cria_Autov.Dad")));
  try {
    AUTOVALORESVETORES(3, 2, m, s.valores, s.vetores, pasta.arquivo("sem_pasta/dados"));
    ADD_FAILURE() << "sem parada para a pasta inexistente";
  } catch (const plataforma::Parada& p) {
    EXPECT_EQ(p.status, 2);
  }
  plataforma::redirecionar_erro(nullptr);
}

}  // namespace
