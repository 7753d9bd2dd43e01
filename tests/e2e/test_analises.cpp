// End-to-end runs of every analysis path of the vornace executable on small fixtures, in a temporary
// folder: exit status, the files written, and numbers checked against dense solves of the model's
// equations written here (marker effects, genomic clone values, association F tests), against the
// rules of the marker filter, and against covariances and indices computed from the family files.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/apoio.h"

namespace fs = std::filesystem;

namespace {

using apoio::executar;
using apoio::Execucao;
using apoio::gravar;
using apoio::ler;
using apoio::linhas_de;

using Matriz = std::vector<std::vector<double>>;
using Vetor = std::vector<double>;

const fs::path FIXTURES = fs::path(VORNACE_FIXTURES) / "e2e" / "fixtures";

// ---------------------------------------------------------------------------------------------
// Dense linear algebra of the checks.

// Inverse by Gauss-Jordan with partial pivoting; empty when a pivot is negligible.
Matriz inversa(Matriz a) {
  const std::size_t n = a.size();
  Matriz r(n, Vetor(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) r[i][i] = 1.0;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t i = c + 1; i < n; ++i)
      if (std::fabs(a[i][c]) > std::fabs(a[p][c])) p = i;
    if (std::fabs(a[p][c]) < 1e-10) return {};
    std::swap(a[p], a[c]);
    std::swap(r[p], r[c]);
    const double piv = a[c][c];
    for (std::size_t j = 0; j < n; ++j) {
      a[c][j] /= piv;
      r[c][j] /= piv;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i == c || a[i][c] == 0.0) continue;
      const double f = a[i][c];
      for (std::size_t j = 0; j < n; ++j) {
        a[i][j] -= f * a[c][j];
        r[i][j] -= f * r[c][j];
      }
    }
  }
  return r;
}

// log |det a| of a symmetric positive definite matrix, by Cholesky; NaN when it is not.
double log_det(Matriz a) {
  const std::size_t n = a.size();
  double s = 0;
  for (std::size_t j = 0; j < n; ++j) {
    double d = a[j][j];
    for (std::size_t k = 0; k < j; ++k) d -= a[j][k] * a[j][k];
    if (!(d > 0)) return NAN;
    d = std::sqrt(d);
    a[j][j] = d;
    s += 2 * std::log(d);
    for (std::size_t i = j + 1; i < n; ++i) {
      double t = a[i][j];
      for (std::size_t k = 0; k < j; ++k) t -= a[i][k] * a[j][k];
      a[i][j] = t / d;
    }
  }
  return s;
}

Vetor vezes(const Matriz& m, const Vetor& v) {
  Vetor r(m.size(), 0.0);
  for (std::size_t i = 0; i < m.size(); ++i)
    for (std::size_t j = 0; j < v.size(); ++j) r[i] += m[i][j] * v[j];
  return r;
}

// ---------------------------------------------------------------------------------------------
// Text helpers.

std::vector<std::string> campos(const std::string& linha) {
  std::istringstream f(linha);
  std::vector<std::string> r;
  std::string t;
  while (f >> t) r.push_back(t);
  return r;
}

std::string fmt(const char* formato, double v) {
  char b[64];
  std::snprintf(b, sizeof b, formato, v);
  return b;
}

// Index of the first line equal to `texto` at or after `de`; -1 when there is none.
int achar(const std::vector<std::string>& linhas, const std::string& texto, int de = 0) {
  for (int i = std::max(de, 0); i < static_cast<int>(linhas.size()); ++i)
    if (linhas[i] == texto) return i;
  return -1;
}

// The rows right after line `cabecalho`: lines that start with a rank right-aligned in 7 columns.
std::vector<std::string> linhas_da_tabela(const std::vector<std::string>& linhas, int cabecalho) {
  std::vector<std::string> r;
  for (int i = cabecalho + 1; i < static_cast<int>(linhas.size()); ++i) {
    const std::string& l = linhas[i];
    if (l.size() < 8 || l[7] != ' ' || !std::isdigit(static_cast<unsigned char>(l[6]))) break;
    r.push_back(l);
  }
  return r;
}

// The number after the label of a "( a, f15.6 )" line.
double valor_rotulado(const std::vector<std::string>& linhas, const std::string& rotulo) {
  for (const auto& l : linhas)
    if (l.rfind(rotulo, 0) == 0) return std::stod(l.substr(rotulo.size(), 15));
  ADD_FAILURE() << "no line " << rotulo;
  return NAN;
}

// ---------------------------------------------------------------------------------------------
// A parameter file of 24 records, from defaults and the records changed by a case. The defaults: data
// file dados.txt, code 1, REML off, 4 markers, no validation groups, shrinkage factor 1, 2 traits of
// which the first is analysed, h2 = 0.4 (additive and total), phenotypic variance 2.

std::string parametros(const std::map<int, std::string>& trocas) {
  return apoio::registros({"dados.txt", "1",   "N",   "N",       "4",   "0",        "1.0",   "2",
                          "1",         "0.4", "0.0", "0.0",     "0.0", "0.0",      "0.0",   "0.0",
                          "0.4",       "0.0", "P1.0E-5", "2.0", "nada.txt", "N", "0.500", "nada.txt"},
                          trocas);
}

class Analises : public apoio::TesteEmPasta {
 protected:
  Analises() : TesteEmPasta("vornace_analises_") {}
  // A fresh subfolder holding a copy of the fixture folder `fixture` ("" = empty).
  fs::path nova_pasta(const std::string& nome, const std::string& fixture = "") {
    const fs::path p = pasta_ / nome;
    fs::remove_all(p);
    if (fixture.empty()) {
      fs::create_directories(p);
    } else {
      fs::copy(FIXTURES / fixture, p, fs::copy_options::recursive);
    }
    return p;
  }
};

// ---------------------------------------------------------------------------------------------
// Marker models (codes 1 to 5) on marcadores/dados.txt: 10 records, 4 markers, one block.

struct DadosGenomicos {
  std::vector<std::string> codigo;
  Vetor y;     // analysed trait, as read (double)
  Matriz z;    // record by marker
};

DadosGenomicos ler_dados_genomicos(const fs::path& arquivo, int nvar, int analisada) {
  DadosGenomicos d;
  const auto linhas = linhas_de(ler(arquivo));
  for (std::size_t i = 1; i < linhas.size(); ++i) {
    const auto c = campos(linhas[i]);
    if (c.empty()) continue;
    d.codigo.push_back(c[0]);
    d.y.push_back(std::stod(c[4 + analisada - 1]));
    Vetor z;
    for (std::size_t k = 4 + nvar; k < c.size(); ++k) z.push_back(std::stod(c[k]));
    d.z.push_back(z);
  }
  return d;
}

// Block mean and marker effects of [[n, 1'Z], [Z'1, Z'Z + diag(lambda)]] on the records `usar`,
// the observations taken in single precision as the program does.
struct Ajuste {
  double b = 0;
  Vetor a;
};

Ajuste ajustar_marcadores(const DadosGenomicos& d, const Vetor& lambda, const std::vector<bool>& usar) {
  const std::size_t m = lambda.size();
  Matriz c(m + 1, Vetor(m + 1, 0.0));
  Vetor r(m + 1, 0.0);
  for (std::size_t i = 0; i < d.y.size(); ++i) {
    if (!usar[i]) continue;
    const double y = static_cast<float>(d.y[i]);
    Vetor x(m + 1, 1.0);
    for (std::size_t j = 0; j < m; ++j) x[j + 1] = d.z[i][j];
    for (std::size_t j = 0; j <= m; ++j) {
      r[j] += x[j] * y;
      for (std::size_t k = 0; k <= m; ++k) c[j][k] += x[j] * x[k];
    }
  }
  for (std::size_t j = 0; j < m; ++j) c[j + 1][j + 1] += lambda[j];
  const Matriz ci = inversa(c);
  EXPECT_FALSE(ci.empty()) << "singular marker equations";
  if (ci.empty()) return {};
  const Vetor s = vezes(ci, r);
  Ajuste a;
  a.b = s[0];
  a.a.assign(s.begin() + 1, s.end());
  return a;
}

double valor_genomico(const DadosGenomicos& d, const Ajuste& a, std::size_t i) {
  double g = 0;
  for (std::size_t j = 0; j < a.a.size(); ++j) g += d.z[i][j] * a.a[j];
  return g;
}

// Order of the entries by value, descending, equal values in index order.
std::vector<std::size_t> ordem_decrescente(const Vetor& v) {
  std::vector<std::size_t> o(v.size());
  std::iota(o.begin(), o.end(), 0);
  std::stable_sort(o.begin(), o.end(), [&](std::size_t x, std::size_t y) { return v[x] > v[y]; });
  return o;
}

const std::string CAB_MARCADORES = "  Ordem Marcador         e1     u + e1 ";
const std::string CAB_INDIVIDUOS = "  Ordem Indiv\xED" "duo          g     u + g         f";

// Checks the marker-effect table and the estimation table of a group-0 section against a fit.
void conferir_secao(const std::vector<std::string>& res, const DadosGenomicos& d, const Ajuste& aj,
                    const std::string& caso) {
  SCOPED_TRACE(caso);
  EXPECT_NEAR(valor_rotulado(res, "   M\xE9" "dia geral = "), aj.b, 2e-6);
  const int cab = achar(res, CAB_MARCADORES);
  ASSERT_GE(cab, 0);
  const auto linhas = linhas_da_tabela(res, cab);
  ASSERT_EQ(linhas.size(), aj.a.size());
  const auto ordem = ordem_decrescente(aj.a);
  for (std::size_t k = 0; k < linhas.size(); ++k) {
    const auto c = campos(linhas[k]);
    ASSERT_EQ(c.size(), 4u) << linhas[k];
    EXPECT_EQ(std::stoi(c[0]), static_cast<int>(k + 1));
    EXPECT_EQ(std::stoi(c[1]), static_cast<int>(ordem[k] + 1)) << linhas[k];
    EXPECT_NEAR(std::stod(c[2]), aj.a[ordem[k]], 6e-5) << linhas[k];
    EXPECT_NEAR(std::stod(c[3]), aj.a[ordem[k]] + aj.b, 6e-5) << linhas[k];
  }
  const int est = achar(res, CAB_INDIVIDUOS, achar(res, "Populacao de Estimacao"));
  ASSERT_GE(est, 0);
  const auto rows = linhas_da_tabela(res, est);
  ASSERT_EQ(rows.size(), d.y.size());
  Vetor g(d.y.size());
  for (std::size_t i = 0; i < g.size(); ++i) g[i] = valor_genomico(d, aj, i);
  const auto og = ordem_decrescente(g);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::size_t i = og[k];
    const std::string esperado = fmt("%7.0f", static_cast<double>(k + 1)) + " " + d.codigo[i] +
                                 std::string(10 - d.codigo[i].size(), ' ');
    EXPECT_EQ(rows[k].substr(0, 18), esperado);
    const auto c = campos(rows[k]);
    ASSERT_EQ(c.size(), 5u) << rows[k];
    EXPECT_NEAR(std::stod(c[2]), g[i], 6e-5) << rows[k];
    EXPECT_NEAR(std::stod(c[3]), g[i] + aj.b, 6e-5) << rows[k];
    EXPECT_EQ(c[4], fmt("%.4f", d.y[i])) << rows[k];
  }
}

TEST_F(Analises, MarcadoresEfeitosContraSolucaoDensa) {
  // Codes 1, 2 and 5 without REML: the shrinkage is (1 - h2)/h2 for code 1, the marker list's values
  // for code 2 and none for code 5 (least squares).
  struct Caso {
    int modelo;
    std::string lista;
    Vetor lambda;
  };
  const std::vector<Caso> casos = {
      {1, "nada.txt", {1.5, 1.5, 1.5, 1.5}},
      {2, "lista.txt", {0.5, 2.0, 1.0, 4.0}},
      {5, "nada.txt", {0.0, 0.0, 0.0, 0.0}},
  };
  for (const auto& c : casos) {
    const std::string nome = "codigo" + std::to_string(c.modelo);
    const fs::path p = nova_pasta(nome, "marcadores");
    gravar(p / "p.par", parametros({{2, std::to_string(c.modelo)}, {21, c.lista}}));
    const Execucao e = executar(p, "p.par");
    ASSERT_EQ(e.status, 0) << nome << "\n" << e.erro;
    EXPECT_EQ(e.erro, "");
    EXPECT_EQ(ler(p / "dados.txt.Err"), "") << nome;
    EXPECT_EQ(e.saida.find("Grupo"), std::string::npos) << "no group lines without cross-validation";
    const auto res = linhas_de(ler(p / "dados_V000001.Res"));
    EXPECT_EQ(achar(res, "   h2          =        0.400000"), 24) << nome;
    const DadosGenomicos d = ler_dados_genomicos(p / "dados.txt", 2, 1);
    const Ajuste aj = ajustar_marcadores(d, c.lambda, std::vector<bool>(d.y.size(), true));
    conferir_secao(res, d, aj, nome);
    // The closing table of all records repeats g and u + g of the single fit.
    const int fim = achar(res, "Valores Gen\xE9ticos na Populacao de Estimacao");
    ASSERT_GT(fim, 0) << nome;
    EXPECT_EQ(res[fim + 3], "  Ordem Indiv\xED" "duo          g     u + g") << nome;
    EXPECT_EQ(static_cast<int>(res.size()), fim + 4 + static_cast<int>(d.y.size())) << nome;
  }
}

TEST_F(Analises, MarcadoresValidacaoCruzada) {
  // Code 1, groups of 5 among 10 records: two group fits, each checked against the dense fit without
  // the records that its validation table lists; the jackknife table holds every record once with
  // its own observed value as f.
  const fs::path p = nova_pasta("cv", "marcadores");
  gravar(p / "p.par", parametros({{6, "5"}}));
  const Execucao e = executar(p, "p.par");
  ASSERT_EQ(e.status, 0) << e.erro;
  const auto console = linhas_de(e.saida);
  std::vector<std::string> grupos;
  for (const auto& l : console)
    if (l.find("Grupo") != std::string::npos) grupos.push_back(l);
  EXPECT_EQ(grupos, (std::vector<std::string>{" Grupo 1", " Grupo 2"}));

  const auto res = linhas_de(ler(p / "dados_V000001.Res"));
  const DadosGenomicos d = ler_dados_genomicos(p / "dados.txt", 2, 1);
  const Vetor lambda(4, 1.5);
  std::map<std::string, std::size_t> indice;
  for (std::size_t i = 0; i < d.codigo.size(); ++i) indice[d.codigo[i]] = i;

  std::map<std::string, double> g_validacao, u_validacao;
  Vetor efeitos_medios(4, 0.0);
  double soma_medias = 0;
  for (int g = 1; g <= 2; ++g) {
    SCOPED_TRACE("grupo " + std::to_string(g));
    const int inicio = achar(res, "Grupo            " + std::to_string(g));
    ASSERT_GT(inicio, 0);
    const int val = achar(res, CAB_INDIVIDUOS, achar(res, "Populacao de Validacao", inicio));
    ASSERT_GT(val, 0);
    const auto rows = linhas_da_tabela(res, val);
    ASSERT_EQ(rows.size(), 5u);
    std::vector<bool> usar(d.y.size(), true);
    for (const auto& r : rows) {
      const auto c = campos(r);
      ASSERT_EQ(indice.count(c[1]), 1u) << r;
      ASSERT_TRUE(usar[indice[c[1]]]) << "a record in two groups: " << r;
      usar[indice[c[1]]] = false;
    }
    const Ajuste aj = ajustar_marcadores(d, lambda, usar);
    const int marc = achar(res, CAB_MARCADORES, inicio);
    for (const auto& r : linhas_da_tabela(res, marc)) {
      const auto c = campos(r);
      EXPECT_NEAR(std::stod(c[2]), aj.a[std::stoi(c[1]) - 1], 6e-5) << r;
    }
    for (const auto& r : rows) {
      const auto c = campos(r);
      const std::size_t i = indice[c[1]];
      EXPECT_NEAR(std::stod(c[2]), valor_genomico(d, aj, i), 6e-5) << r;
      g_validacao[c[1]] = valor_genomico(d, aj, i);
      u_validacao[c[1]] = valor_genomico(d, aj, i) + aj.b;
    }
    for (std::size_t j = 0; j < 4; ++j) efeitos_medios[j] += aj.a[j] / 2;
    soma_medias += aj.b / 2;
  }

  // Jackknife table: every record once, ranked by its validation value, f its observed value.
  const int jk = achar(res, CAB_INDIVIDUOS, achar(res, "Populacao de Validacao ( Jacknife )"));
  ASSERT_GT(jk, 0);
  const auto rows = linhas_da_tabela(res, jk);
  ASSERT_EQ(rows.size(), d.y.size());
  std::set<std::string> vistos;
  double anterior = INFINITY;
  Vetor x1, x2;
  for (const auto& r : rows) {
    const auto c = campos(r);
    ASSERT_EQ(c.size(), 5u) << r;
    vistos.insert(c[1]);
    EXPECT_NEAR(std::stod(c[2]), g_validacao[c[1]], 6e-5) << r;
    EXPECT_NEAR(std::stod(c[3]), u_validacao[c[1]], 6e-5) << r;
    EXPECT_EQ(c[4], fmt("%.4f", d.y[indice[c[1]]])) << r;
    EXPECT_LE(g_validacao[c[1]], anterior + 1e-12) << "ranked by g";
    anterior = g_validacao[c[1]];
    x1.push_back(u_validacao[c[1]]);
    x2.push_back(d.y[indice[c[1]]]);
  }
  EXPECT_EQ(vistos.size(), d.y.size());
  // rgf: the correlation of the "u + g" column with the observed values.
  const double n = static_cast<double>(x1.size());
  const double m1 = std::accumulate(x1.begin(), x1.end(), 0.0) / n, m2 = std::accumulate(x2.begin(), x2.end(), 0.0) / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x1.size(); ++i) {
    sxy += (x1[i] - m1) * (x2[i] - m2);
    sxx += (x1[i] - m1) * (x1[i] - m1);
    syy += (x2[i] - m2) * (x2[i] - m2);
  }
  EXPECT_EQ(res[jk + rows.size() + 1], "rgf = " + fmt("%11.4f", sxy / std::sqrt(sxx * syy)));
  EXPECT_EQ(res[jk + rows.size() + 5].substr(0, 6), "bfg = ");

  // Mean marker effects: the average of the two group fits.
  const int med = achar(res, "  Ordem Marcador     e1     ");
  ASSERT_GT(med, 0);
  const auto mr = linhas_da_tabela(res, med);
  ASSERT_EQ(mr.size(), 4u);
  for (const auto& r : mr) {
    const auto c = campos(r);
    EXPECT_NEAR(std::stod(c[2]), efeitos_medios[std::stoi(c[1]) - 1], 6e-5) << r;
  }
  // Last table: the genetic values of all records from the mean effects, plus the mean general mean.
  const int ult = achar(res, "  Ordem Indiv\xED" "duo          g     u + g", med);
  ASSERT_GT(ult, 0);
  const auto ur = linhas_da_tabela(res, ult);
  ASSERT_EQ(ur.size(), d.y.size());
  for (const auto& r : ur) {
    const auto c = campos(r);
    const std::size_t i = indice[c[1]];
    double g = 0;
    for (std::size_t j = 0; j < 4; ++j) g += d.z[i][j] * efeitos_medios[j];
    EXPECT_NEAR(std::stod(c[2]), g, 6e-5) << r;
    EXPECT_NEAR(std::stod(c[3]), g + soma_medias, 6e-5) << r;
  }
}

TEST_F(Analises, MarcadoresTestesDeAssociacao) {
  // Codes 3 and 4 with the marker list: one row per marker after the 75-character heading; each
  // marker's effect and F come from its own two-equation fit with its shrinkage value, on the
  // observed values (code 4) or on the predicted values plus the mean of the full fit (code 3), all
  // its sums taken over the single-precision copies of those values.
  for (const int modelo : {3, 4}) {
    SCOPED_TRACE("codigo " + std::to_string(modelo));
    const fs::path p = nova_pasta("codigo" + std::to_string(modelo), "marcadores");
    gravar(p / "p.par", parametros({{2, std::to_string(modelo)}, {21, "lista.txt"}}));
    const Execucao e = executar(p, "p.par");
    ASSERT_EQ(e.status, 0) << e.erro;
    const auto res = linhas_de(ler(p / "dados_V000001.Res"));
    const std::string cab =
        "Marcador                Lambda           mEst              F  Significativo";
    const int t = achar(res, cab);
    ASSERT_GT(t, 0);
    EXPECT_EQ(res[t - 2], std::string(100, '_'));
    EXPECT_EQ(static_cast<int>(res.size()), t + 1 + 4) << "one row per marker, nothing after";
    // Code 4 has no genetic-value table of its own without cross-validation.
    EXPECT_EQ(achar(res, "Valores Gen\xE9ticos na Populacao de Estimacao") < 0, modelo == 4);

    const DadosGenomicos d = ler_dados_genomicos(p / "dados.txt", 2, 1);
    const Vetor lambda = {0.5, 2.0, 1.0, 4.0};
    const Ajuste cheio = ajustar_marcadores(d, lambda, std::vector<bool>(d.y.size(), true));
    Vetor y = d.y;
    if (modelo == 3)
      for (std::size_t i = 0; i < y.size(); ++i) y[i] = valor_genomico(d, cheio, i) + cheio.b;
    const char* nomes[] = {"M1", "M2", "M3", "M4"};
    for (std::size_t m = 0; m < 4; ++m) {
      double n = 0, sz = 0, szz = 0, sy = 0, szy = 0, syy = 0;
      for (std::size_t i = 0; i < y.size(); ++i) {
        const double yf = static_cast<float>(y[i]);
        n += 1;
        sz += d.z[i][m];
        szz += d.z[i][m] * d.z[i][m];
        sy += yf;
        szy += d.z[i][m] * yf;
        syy += yf * yf;
      }
      const Matriz ci = inversa({{n, sz}, {sz, szz + lambda[m]}});
      const double b = ci[0][0] * sy + ci[0][1] * szy, a = ci[1][0] * sy + ci[1][1] * szy;
      const double ssr = b * sy + a * szy;
      const double f = (ssr - sy * sy / n) / ((syy - ssr) / (n - 2));
      const std::string linha = res[t + 1 + m];
      ASSERT_EQ(linha.size(), 65u) << linha;
      EXPECT_EQ(linha.substr(0, 30), std::string(nomes[m]) + std::string(13, ' ') + fmt("%15.9f", lambda[m]));
      EXPECT_NEAR(std::stod(linha.substr(30, 15)), a, 1e-7) << linha;
      EXPECT_NEAR(std::stod(linha.substr(45, 15)), f, 1e-6 * std::max(1.0, std::fabs(f))) << linha;
      EXPECT_EQ(linha.substr(60), f > 3.84 ? "  Sim" : "  N\xE3o") << linha;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Genomic clone models (codes 6, 7 and 10) on ensaio/: 14 plants of 6 clones in 2 blocks, 12 plots
// and 3 factor-4 levels; 12 markers, clone C3 missing one genotype.

struct Ensaio {
  std::vector<std::string> clone_codigo;  // genotype-file order
  Matriz geno;                            // clone by marker; -1 missing
  std::vector<std::size_t> bloco, clone, parcela, fator4;  // per record, 0-based indices
  std::size_t nb = 0, np = 0, nq = 0;
  Vetor y;  // analysed trait per record
};

Ensaio ler_ensaio(const fs::path& pasta, int analisada) {
  Ensaio e;
  const auto g = linhas_de(ler(pasta / "genotipos.txt"));
  for (std::size_t i = 1; i < g.size(); ++i) {
    const auto c = campos(g[i]);
    if (c.empty()) continue;
    e.clone_codigo.push_back(c[0]);
    Vetor linha;
    for (std::size_t k = 1; k < c.size(); ++k) linha.push_back(c[k] == "NA" ? -1.0 : std::stod(c[k]));
    e.geno.push_back(linha);
  }
  std::map<std::string, std::size_t> blocos, parcelas, fatores;
  const auto nivel = [](std::map<std::string, std::size_t>& m, const std::string& k) {
    return m.emplace(k, m.size()).first->second;
  };
  const auto d = linhas_de(ler(pasta / "ensaio.txt"));
  for (std::size_t i = 1; i < d.size(); ++i) {
    const auto c = campos(d[i]);
    if (c.empty()) continue;
    e.clone.push_back(static_cast<std::size_t>(
        std::find(e.clone_codigo.begin(), e.clone_codigo.end(), c[1]) - e.clone_codigo.begin()));
    e.bloco.push_back(nivel(blocos, c[2]));
    e.parcela.push_back(nivel(parcelas, c[3]));
    e.fator4.push_back(nivel(fatores, c[4]));
    e.y.push_back(std::stod(c[5 + analisada]));
  }
  e.nb = blocos.size();
  e.np = parcelas.size();
  e.nq = fatores.size();
  return e;
}

// G = W W' / (mean diagonal of W W'), W the additive (x - 1, missing 0) or the dominance coding
// (heterozygote 0.5, homozygotes -0.5, missing 0) of the genotypes.
Matriz matriz_genomica(const Matriz& geno, bool dominancia) {
  const std::size_t n = geno.size();
  Matriz w = geno;
  for (auto& l : w)
    for (auto& x : l) x = x < 0 ? 0.0 : dominancia ? (x == 1.0 ? 0.5 : -0.5) : x - 1.0;
  Matriz g(n, Vetor(n, 0.0));
  double s = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < n; ++k) {
      for (std::size_t j = 0; j < w[i].size(); ++j) g[i][k] += w[i][j] * w[k][j];
      if (i == k) s += g[i][i];
    }
  s /= static_cast<double>(n);
  for (auto& l : g)
    for (auto& x : l) x /= s;
  return g;
}

// The proportions of a run without REML and what the model fitted.
struct Proporcoes {
  int modelo = 6;
  double h2a = 0.3, h2g = 0.3, c2p = 0.0, c2q = 0.0, vf = 2.0;
};

// Mixed-model equations of the clone model solved densely: blocks fixed; additive clone effects with
// covariance G; dominance clone effects with covariance D when h2g differs from h2a; plots and factor-4
// levels with identity covariances (codes 7 and 10). The additive and the dominance equation of a clone
// are joined by the clone's record count, as in Z'Z.
struct SolucaoClones {
  Vetor b, a;
  Vetor c22;  // diagonal of the inverse coefficient matrix at the additive equations
};

SolucaoClones resolver_clones(const Ensaio& e, const Proporcoes& pr) {
  const std::size_t nf = e.clone_codigo.size();
  const bool dom = pr.h2g != pr.h2a, par = pr.modelo != 6 && pr.c2p != 0, f4 = pr.modelo != 6 && pr.c2q != 0;
  const std::size_t oa = e.nb, od = oa + nf, op = od + (dom ? nf : 0), oq = op + (par ? e.np : 0);
  const std::size_t n = oq + (f4 ? e.nq : 0);
  Matriz c(n, Vetor(n, 0.0));
  Vetor r(n, 0.0);
  for (std::size_t i = 0; i < e.y.size(); ++i) {
    std::vector<std::size_t> cols = {e.bloco[i], oa + e.clone[i]};
    if (dom) cols.push_back(od + e.clone[i]);
    if (par) cols.push_back(op + e.parcela[i]);
    if (f4) cols.push_back(oq + e.fator4[i]);
    const double y = static_cast<float>(e.y[i]);
    for (std::size_t j : cols) {
      r[j] += y;
      for (std::size_t k : cols) c[j][k] += 1.0;
    }
  }
  const double s = pr.modelo == 6 ? 1.0 - pr.h2g : 1.0 - pr.h2g - pr.c2p - pr.c2q;
  const Matriz gi = inversa(matriz_genomica(e.geno, false));
  EXPECT_FALSE(gi.empty()) << "G singular";
  for (std::size_t f = 0; f < nf; ++f)
    for (std::size_t k = 0; k < nf; ++k) c[oa + f][oa + k] += gi[f][k] * s / pr.h2a;
  if (dom) {
    const Matriz di = inversa(matriz_genomica(e.geno, true));
    EXPECT_FALSE(di.empty()) << "D singular";
    for (std::size_t f = 0; f < nf; ++f) {
      for (std::size_t k = 0; k < nf; ++k) c[od + f][od + k] += di[f][k] * s / (pr.h2g - pr.h2a);
    }
  }
  if (par)
    for (std::size_t p = 0; p < e.np; ++p) c[op + p][op + p] += s / pr.c2p;
  if (f4)
    for (std::size_t q = 0; q < e.nq; ++q) c[oq + q][oq + q] += s / pr.c2q;
  const Matriz ci = inversa(c);
  EXPECT_FALSE(ci.empty()) << "singular clone equations";
  if (ci.empty()) return {};
  const Vetor x = vezes(ci, r);
  SolucaoClones sol;
  sol.b.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(e.nb));
  sol.a.assign(x.begin() + static_cast<std::ptrdiff_t>(oa), x.begin() + static_cast<std::ptrdiff_t>(od));
  for (std::size_t f = 0; f < nf; ++f) sol.c22.push_back(ci[oa + f][oa + f]);
  return sol;
}

// Checks the family file of a run without REML against the dense solution: the value list, then the
// ranked table with accuracy, confidence limits and phenotypic mean of every clone.
void conferir_familias(const fs::path& arquivo, const Ensaio& e, const Proporcoes& pr, const std::string& caso) {
  SCOPED_TRACE(caso);
  const SolucaoClones sol = resolver_clones(e, pr);
  ASSERT_FALSE(sol.a.empty());
  const std::size_t nf = e.clone_codigo.size();
  const double media = std::accumulate(sol.b.begin(), sol.b.end(), 0.0) / static_cast<double>(e.nb);
  const auto fam = linhas_de(ler(arquivo));
  ASSERT_EQ(fam.size(), 2 * nf + 3);
  for (std::size_t f = 0; f < nf; ++f) {
    const std::string& l = fam[f];
    ASSERT_EQ(l.size(), 26u) << l;
    EXPECT_EQ(l.substr(0, 16), e.clone_codigo[f] + std::string(16 - e.clone_codigo[f].size(), ' '));
    EXPECT_NEAR(std::stod(l.substr(16)), sol.a[f] + media, 6e-5) << l;
  }
  EXPECT_EQ(fam[nf], " ");
  EXPECT_EQ(fam[nf + 1], " ");
  EXPECT_EQ(fam[nf + 2], "  Ordem Genotipo         VG  Acuracia    LIIC      LSIC      Med Fenot ");
  const double va = pr.vf * pr.h2a;
  const double ve = (1.0 - (pr.h2g + (pr.modelo == 6 ? 0.0 : pr.c2p + pr.c2q))) * pr.vf;
  // Code 6 still counts the plot and factor-4 proportions in the residual when they are not 0.
  const double ve_fixo = pr.modelo == 6 ? (1.0 - (pr.h2g + pr.c2p + pr.c2q)) * pr.vf : ve;
  // The accuracy weighs the prediction error variance against the clone's own prior variance
  // G(f, f) Va; the limits are VG -/+ 1.96 sqrt(PEV).
  const Matriz g = matriz_genomica(e.geno, false);
  const auto ordem = ordem_decrescente(sol.a);
  for (std::size_t k = 0; k < nf; ++k) {
    const std::size_t f = ordem[k];
    const std::string& l = fam[nf + 3 + k];
    ASSERT_EQ(l.size(), 74u) << l;
    EXPECT_EQ(l.substr(0, 24), fmt("%7.0f", static_cast<double>(k + 1)) + " " + e.clone_codigo[f] +
                                   std::string(16 - e.clone_codigo[f].size(), ' '));
    const double pev = sol.c22[f] * ve_fixo;
    const double r2 = 1.0 - pev / (g[f][f] * va);
    ASSERT_GT(r2, 0.0);
    const double se = std::sqrt(pev);
    const double vg = sol.a[f] + media;
    double soma = 0, n = 0;
    for (std::size_t i = 0; i < e.y.size(); ++i)
      if (e.clone[i] == f) {
        soma += static_cast<float>(e.y[i]);
        n += 1;
      }
    const Vetor esperado = {vg, std::sqrt(r2), vg - 1.96f * se, vg + 1.96f * se, soma / n};
    for (std::size_t j = 0; j < esperado.size(); ++j)
      EXPECT_NEAR(std::stod(l.substr(24 + 10 * j, 10)), esperado[j], 6e-5) << l << " column " << j;
  }
}

TEST_F(Analises, ClonesValoresGeneticosContraSolucaoDensa) {
  // Runs without REML: the family file against the dense solve, the effect file's block solutions,
  // and the report headers of the code.
  struct Caso {
    std::string nome;
    Proporcoes pr;
    std::vector<std::string> cabecalho;  // header line of the clone table
    std::vector<std::string> blocos_efe;  // effect blocks, in order
  };
  const std::string comum = "  Ordem   Clone          f          a          d          g";
  const std::vector<Caso> casos = {
      {"codigo 6 aditivo", {6, 0.4, 0.4, 0.0, 0.0, 2.0},
       {comum + "      u + g     Ganho  Nova M\xE9" "dia  Heterozigose   Endogamia F       F Medio   Ne anterior"},
       {"aditivo", "blocos"}},
      {"codigo 6 dominancia", {6, 0.3, 0.5, 0.0, 0.0, 2.0}, {}, {"aditivo", "dominancia", "blocos"}},
      {"codigo 7", {7, 0.3, 0.4, 0.1, 0.15, 2.0},
       {comum + "      u + g      Ganho Nova M\xE9" "dia Heterozigose   pedfam         gt        gtt"},
       {"aditivo", "dominancia", "blocos", "parcelas", "fator4"}},
      {"codigo 10", {10, 0.35, 0.35, 0.2, 0.0, 3.0},
       {comum + "      u + g      Ganho Nova M\xE9" "dia Heterozigose   pedfam         gt"},
       {"aditivo", "blocos", "parcelas"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path p = nova_pasta("clones", "ensaio");
    const auto num = [](double v) { return fmt("%.4f", v); };
    gravar(p / "p.par", parametros({{1, "ensaio.txt"}, {2, std::to_string(c.pr.modelo)}, {5, "12"}, {10, num(c.pr.h2a)},
                                    {11, num(c.pr.c2p)}, {12, num(c.pr.c2q)}, {17, num(c.pr.h2g)},
                                    {20, num(c.pr.vf)}, {21, "genotipos.txt"}}));
    const Execucao e = executar(p, "p.par");
    ASSERT_EQ(e.status, 0) << e.erro;
    EXPECT_EQ(e.erro, "");
    EXPECT_EQ(e.saida.find("Continuar"), std::string::npos);
    for (const char* sufixo : {".Res", ".Fam", ".Efe", ".Dev"})
      EXPECT_TRUE(fs::exists(p / (std::string("ensaio_V000001") + sufixo))) << sufixo;
    const Ensaio en = ler_ensaio(p, 1);
    conferir_familias(p / "ensaio_V000001.Fam", en, c.pr, c.nome);

    // Effect file: one block per effect present, numbered from 1; the block solutions of the dense solve.
    const auto efe = linhas_de(ler(p / "ensaio_V000001.Efe"));
    const std::map<std::string, std::size_t> niveis = {{"aditivo", 6},  {"dominancia", 6}, {"blocos", en.nb},
                                                       {"parcelas", en.np}, {"fator4", en.nq}};
    std::size_t l = 0;
    for (std::size_t k = 0; k < c.blocos_efe.size(); ++k) {
      ASSERT_LT(l + 3, efe.size());
      EXPECT_EQ(efe[l], fmt("Efeito %2.0f", static_cast<double>(k + 1)));
      EXPECT_EQ(efe[l + 1], "Codigo      Efeito");
      if (c.blocos_efe[k] == "blocos") {
        const SolucaoClones sol = resolver_clones(en, c.pr);
        for (std::size_t b = 0; b < en.nb; ++b) EXPECT_NEAR(std::stod(efe[l + 3 + b].substr(16)), sol.b[b], 6e-5);
      }
      l += 4 + niveis.at(c.blocos_efe[k]);
    }
    EXPECT_EQ(l, efe.size());

    // Result file: the fixed-proportion variance block, the deviance block, the clone table header
    // and one row per clone after it.
    const auto res = linhas_de(ler(p / "ensaio_V000001.Res"));
    EXPECT_EQ(res[19], "Zeros significativos : Nao");
    EXPECT_EQ(res[20].substr(0, 23), "Deviance             : ");
    EXPECT_TRUE(std::isfinite(std::stod(res[20].substr(23))));
    EXPECT_EQ(res[21], "Valores Qui-Quadrado   ");
    EXPECT_EQ(res[26].substr(0, 7), "Data : ");
    EXPECT_GT(achar(res, "   h2          = " + fmt("%15.6f", c.pr.h2a)), 0);
    EXPECT_EQ(std::count(res.begin(), res.end(), "Sele\xE7\xE3o de Clones"), 2);
    if (!c.cabecalho.empty()) {
      const int t = achar(res, c.cabecalho[0]);
      ASSERT_GT(t, 0) << c.cabecalho[0];
      EXPECT_EQ(static_cast<int>(res.size()), t + 1 + 6);
    }
  }
}

TEST_F(Analises, ControleDeQualidadeDosMarcadores) {
  // Code 15 on qualidade/: 21 clones, 24 markers, among them a monomorphic marker, a marker with one
  // missing genotype (CALL exactly 0.95, kept and imputed), one with two (CALL 17/19, dropped), one
  // heterozygote among homozygotes 0 (MAF 1/42, dropped), and missing genotypes imputed to 2 and to 0.
  // The marker table and the filtered genotype file are rebuilt here from the genotype file.
  const fs::path p = nova_pasta("qc", "qualidade");
  gravar(p / "p.par", parametros({{1, "ensaio.txt"}, {2, "15"}, {5, "24"}, {8, "1"}, {21, "genotipos.txt"}}));
  const Execucao e = executar(p, "p.par");
  ASSERT_EQ(e.status, 0) << e.erro;
  EXPECT_EQ(e.erro, "");
  EXPECT_FALSE(fs::exists(p / "ensaio_V000001.Fam"));  // no model fitted, no family file
  EXPECT_FALSE(fs::exists(p / "ensaio_V000001.Efe"));
  EXPECT_FALSE(fs::exists(p / "ensaio_V000001.Dev"));

  std::vector<std::string> clones;
  Matriz geno;  // clone by marker, -1 missing
  const auto g = linhas_de(ler(p / "genotipos.txt"));
  for (std::size_t i = 1; i < g.size(); ++i) {
    const auto c = campos(g[i]);
    clones.push_back(c[0]);
    Vetor l;
    for (std::size_t k = 1; k < c.size(); ++k) l.push_back(c[k] == "NA" ? -1.0 : std::stod(c[k]));
    geno.push_back(l);
  }
  const std::size_t nf = clones.size(), nm = geno[0].size();
  std::vector<std::string> tabela = {
      "   Marca              p            1-p            2pq            MAF             NA           CALL"};
  std::vector<std::size_t> mantidos;
  Vetor freq(nm);
  for (std::size_t m = 0; m < nm; ++m) {
    double n1 = 0, n2 = 0;
    float na = 0;
    for (std::size_t f = 0; f < nf; ++f) {
      n1 += geno[f][m] == 1.0;
      n2 += geno[f][m] == 2.0;
      na += geno[f][m] < 0;
    }
    const double pm = n2 / nf + 0.5 * n1 / nf;
    const double maf = std::min(pm, 1.0 - pm);
    const float nff = static_cast<float>(nf);
    const double call = 1.0f - na / (nff - na);
    freq[m] = pm;
    char b[200];
    std::snprintf(b, sizeof b, "%8zu%15.7f%15.7f%15.7f%15.7f%15.7f%15.7f", m + 1, pm, 1.0 - pm, 2 * pm * (1.0 - pm), maf,
                  static_cast<double>(na), call);
    tabela.push_back(b);
    if (maf >= static_cast<double>(0.05f) && call >= static_cast<double>(0.95f)) mantidos.push_back(m);
  }
  const auto res = linhas_de(ler(p / "ensaio.Res"));
  ASSERT_EQ(res.size(), 22u + tabela.size() + 3);
  EXPECT_EQ(res[20].substr(0, 7), "Data : ");
  EXPECT_EQ(std::vector<std::string>(res.begin() + 22, res.begin() + 22 + static_cast<std::ptrdiff_t>(tabela.size())),
            tabela);
  EXPECT_EQ(res[22 + tabela.size()], "");
  EXPECT_EQ(res[23 + tabela.size()].substr(0, 8), "Soma    ");
  EXPECT_EQ(res[24 + tabela.size()].substr(0, 8), "Media   ");

  // The markers of the hand-made cases: 2, 4 and 5 are dropped, 3, 6 and 7 kept.
  for (const std::size_t m : {1, 3, 4}) EXPECT_EQ(std::count(mantidos.begin(), mantidos.end(), m), 0) << m + 1;
  for (const std::size_t m : {0, 2, 5, 6}) EXPECT_EQ(std::count(mantidos.begin(), mantidos.end(), m), 1) << m + 1;
  std::vector<std::string> filtrado(1, "    id");
  for (const std::size_t m : mantidos) filtrado[0] += fmt(" V%06.0f", static_cast<double>(m + 1));
  std::size_t imputados = 0;
  for (std::size_t f = 0; f < nf; ++f) {
    std::string l = clones[f] + std::string(15 - clones[f].size(), ' ');
    for (const std::size_t m : mantidos) {
      double x = geno[f][m];
      if (x == -1.0) {
        const double t = 2 * freq[m];
        x = t <= 0.5 ? 0.0 : t < 1.5 ? 1.0 : 2.0;
        ++imputados;
      }
      l += fmt("%15.6f", x);
    }
    filtrado.push_back(l);
  }
  EXPECT_EQ(imputados, 3u);
  EXPECT_EQ(linhas_de(ler(p / "genotipos.txt_Cor.txt")), filtrado);
}

// ---------------------------------------------------------------------------------------------
// Multi-trait analyses (codes 11 to 14) on the family files of two code-6 runs.

struct Familias {
  std::vector<std::string> codigo;
  Matriz v;  // trait by genotype
};

// The value lists of the family files of traits 1 and 2 (same clones, same order).
Familias ler_familias(const fs::path& pasta) {
  Familias f;
  for (const char* nome : {"ensaio_V000001.Fam", "ensaio_V000002.Fam"}) {
    Vetor v;
    std::vector<std::string> cod;
    for (const auto& l : linhas_de(ler(pasta / nome))) {
      if (l.size() < 26 || l.substr(0, 15) == std::string(15, ' ')) break;
      cod.push_back(campos(l.substr(0, 15))[0]);
      v.push_back(std::stod(l.substr(16, 10)));
    }
    f.codigo = cod;
    f.v.push_back(v);
  }
  return f;
}

std::string linha255(const std::string& s) { return s + std::string(255 - s.size(), ' '); }

TEST_F(Analises, MultiplasVariaveisDosArquivosDeFamilias) {
  const fs::path p = nova_pasta("mv", "ensaio");
  for (const int t : {1, 2}) {
    gravar(p / "p.par", parametros({{1, "ensaio.txt"}, {2, "6"}, {5, "12"}, {9, std::to_string(t)}, {21, "genotipos.txt"}}));
    const Execucao e = executar(p, "p.par");
    ASSERT_EQ(e.status, 0) << "trait " << t << "\n" << e.erro;
  }
  const Familias f = ler_familias(p);
  const std::size_t n = f.codigo.size();
  ASSERT_EQ(n, 6u);
  ASSERT_EQ(f.v[1].size(), n);
  // Trait statistics over the genotypes: means, sample variances and the covariance.
  Vetor media(2), var(2), dp(2);
  for (int t = 0; t < 2; ++t) {
    media[t] = std::accumulate(f.v[t].begin(), f.v[t].end(), 0.0) / n;
    for (double x : f.v[t]) var[t] += (x - media[t]) * (x - media[t]) / (n - 1);
    dp[t] = std::sqrt(var[t]);
  }
  double cov = 0;
  for (std::size_t j = 0; j < n; ++j) cov += (f.v[0][j] - media[0]) * (f.v[1][j] - media[1]) / (n - 1);
  const double r = cov / (dp[0] * dp[1]);
  const auto roda = [&](int modelo, const std::string& metodo, const std::string& entrada) {
    gravar(p / "p.par", parametros({{1, "ensaio.txt"}, {2, std::to_string(modelo)}, {3, metodo}, {21, "genotipos.txt"}}));
    return executar(p, "p.par", entrada);
  };
  const std::string cabecalho = linha255(" Variavel Var.    1 Var.    2");
  const std::string cab_genotipos = linha255(" Genotipo Var.    1 Var.    2");

  {  // Code 12: the covariance and correlation matrices, whole lines.
    SCOPED_TRACE("codigo 12");
    const Execucao e = roda(12, "N", "");
    ASSERT_EQ(e.status, 0) << e.erro;
    const auto res = linhas_de(ler(p / "ensaio.Res"));
    const int c = achar(res, "Matriz de Covariancia Genetica ");
    ASSERT_GT(c, 0);
    const auto linha = [](int i, double a, double b) {
      return linha255(fmt("%10.0f", i) + fmt("%10.4f", a) + fmt("%10.4f", b));
    };
    EXPECT_EQ(std::vector<std::string>(res.begin() + c + 3, res.begin() + c + 6),
              (std::vector<std::string>{cabecalho, linha(1, var[0], cov), linha(2, cov, var[1])}));
    const int k = achar(res, "Matriz de Correlacao Genetica ");
    ASSERT_GT(k, 0);
    EXPECT_EQ(std::vector<std::string>(res.begin() + k + 3, res.end()),
              (std::vector<std::string>{cabecalho, linha(1, 1.0, r), linha(2, r, 1.0)}));
  }

  {  // Code 11, weighted index: trait 1 "maior" with weight 1, trait 2 "menor" with weight 0.5.
    SCOPED_TRACE("codigo 11");
    const Execucao e = roda(11, "a", "maior 1.000\nmenor 0.500\n");
    ASSERT_EQ(e.status, 0) << e.erro;
    const auto console = linhas_de(e.saida);
    ASSERT_GE(console.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(console.end() - 4, console.end()),
              (std::vector<std::string>{" Vari\xE1vel 1: arquivo de fam\xEDlia ensaio_V000001.Fam",
                                        "Direcao ( maior, menor, nula ) e Peso da Variavel  1 : ",
                                        " Vari\xE1vel 2: arquivo de fam\xEDlia ensaio_V000002.Fam",
                                        "Direcao ( maior, menor, nula ) e Peso da Variavel  2 : "}));
    const auto res = linhas_de(ler(p / "ensaio.Res"));
    const int v = achar(res, cab_genotipos);
    ASSERT_GT(v, 0);
    // Each value is appended right after the last non-blank character, so short codes pull them left.
    for (std::size_t j = 0; j < n; ++j)
      EXPECT_EQ(res[v + 1 + j], linha255(f.codigo[j] + fmt("%10.4f", f.v[0][j]) + fmt("%10.4f", f.v[1][j])));
    const auto estat = [](const std::string& rotulo, double a, double b) {
      return linha255(std::string(10 - rotulo.size(), ' ') + rotulo + fmt("%10.4f", a) + fmt("%10.4f", b));
    };
    EXPECT_EQ(std::vector<std::string>(res.begin() + v + 2 + n, res.begin() + v + 5 + n),
              (std::vector<std::string>{estat("Media", media[0], media[1]), estat("Variancia", var[0], var[1]),
                                        estat("Desvio", dp[0], dp[1])}));
    Vetor indice(n);
    for (std::size_t j = 0; j < n; ++j) indice[j] = f.v[0][j] * 1.0 / dp[0] + f.v[1][j] * -0.5 / dp[1];
    const double media_indice = std::accumulate(indice.begin(), indice.end(), 0.0) / n;
    const int s = achar(res, "  Ordem Genitor             Indice   Ganho   Ganho %");
    ASSERT_GT(s, 0);
    ASSERT_EQ(res.size(), s + 1 + n);
    const auto ordem = ordem_decrescente(indice);
    double soma = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t j = ordem[k];
      soma += indice[j];
      const double ganho = soma / (k + 1);
      const std::string& l = res[s + 1 + k];
      EXPECT_EQ(l.substr(0, 24), fmt("%7.0f", k + 1.0) + " " + f.codigo[j] + std::string(16 - f.codigo[j].size(), ' '));
      const auto c = campos(l.substr(24));
      ASSERT_EQ(c.size(), 3u) << l;
      EXPECT_NEAR(std::stod(c[0]), indice[j], 1e-4) << l;
      EXPECT_NEAR(std::stod(c[1]), ganho, 1e-4) << l;
      EXPECT_NEAR(std::stod(c[2]), (ganho / media_indice - 1) * 100, 1e-4) << l;
    }
  }

  {  // Code 11, mean rank: trait 1 ranked largest first, trait 2 smallest first; smallest mean rank first.
    SCOPED_TRACE("codigo 11 rank medio");
    const Execucao e = roda(11, "r", "maior\nmenor\n");
    ASSERT_EQ(e.status, 0) << e.erro;
    Vetor rank_medio(n, 0.0);
    for (int t = 0; t < 2; ++t) {
      std::vector<std::size_t> o = ordem_decrescente(f.v[t]);
      if (t == 1) {
        std::iota(o.begin(), o.end(), 0);
        std::stable_sort(o.begin(), o.end(), [&](std::size_t x, std::size_t y) { return f.v[1][x] < f.v[1][y]; });
      }
      for (std::size_t k = 0; k < n; ++k) rank_medio[o[k]] += (k + 1.0) / 2;
    }
    const double media_geral = std::accumulate(rank_medio.begin(), rank_medio.end(), 0.0) / n;
    std::vector<std::size_t> ordem(n);
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t x, std::size_t y) { return rank_medio[x] < rank_medio[y]; });
    const auto res = linhas_de(ler(p / "ensaio.Res"));
    const int s = achar(res, "  Ordem Genitor         Rank-Medio       Ganho    Ganho %");
    ASSERT_GT(s, 0);
    ASSERT_EQ(res.size(), s + 1 + n);
    double soma = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t j = ordem[k];
      soma += rank_medio[j];
      const double ganho = soma / (k + 1);
      const std::string& l = res[s + 1 + k];
      EXPECT_EQ(l.substr(0, 24), fmt("%7.0f", k + 1.0) + " " + f.codigo[j] + std::string(16 - f.codigo[j].size(), ' '));
      const auto c = campos(l.substr(24));
      ASSERT_EQ(c.size(), 3u) << l;
      EXPECT_NEAR(std::stod(c[0]), rank_medio[j], 1e-9) << l;
      EXPECT_NEAR(std::stod(c[1]), ganho, 1e-4) << l;
      EXPECT_NEAR(std::stod(c[2]), (1 / (ganho / media_geral) - 1) * 100, 1e-4) << l;
    }
  }

  {  // Code 11 whose console input ends at the first question: the file layer stops the run.
    SCOPED_TRACE("codigo 11 sem resposta");
    const std::string anterior = ler(p / "ensaio.Res");
    const Execucao e = roda(11, "A", "");
    EXPECT_EQ(e.status, 2);
    EXPECT_NE(e.erro.find("fim da entrada"), std::string::npos) << e.erro;
    EXPECT_EQ(ler(p / "ensaio.Res"), anterior) << "the result file of the earlier run stays as it was";
  }

  {  // Code 13: eigenvalues 1 + r and 1 - r of the correlation matrix; scores of every genotype.
    SCOPED_TRACE("codigo 13");
    const Execucao e = roda(13, "N", "");
    ASSERT_EQ(e.status, 0) << e.erro;
    const auto res = linhas_de(ler(p / "ensaio.Res"));
    for (const char* titulo : {"1. Valores Geneticos ", "2. Matriz de Covariancia ", "3. Matriz de Correlacao ",
                               "4. Valores Geneticos Padronizados", "5. Autovalores e Autovetores",
                               "6. Proporcao explicada pelos Autovalores", "7. Escores dos Componentes Principais ",
                               "8. Correlacao entre Variaveis e Componentes Principais "})
      EXPECT_GT(achar(res, titulo), 0) << titulo;
    const int a = achar(res, "5. Autovalores e Autovetores");
    ASSERT_GT(a, 0);
    EXPECT_EQ(res[a + 2], linha255(" Autovalores" + fmt("%10.4f", 1 + r) + fmt("%10.4f", 1 - r)));
    EXPECT_TRUE(fs::exists(p / "ensaio.txt_Autov.Dad"));
    const auto escores = linhas_de(ler(p / "ensaio_Disp.CSV"));
    ASSERT_EQ(escores.size(), n);
    for (std::size_t j = 0; j < n; ++j) EXPECT_EQ(escores[j].substr(0, 10), f.codigo[j] + std::string(8, ' '));
  }

  {  // Code 14: squared Euclidean distances of the standardized values, and the three clusterings.
    SCOPED_TRACE("codigo 14");
    const Execucao e = roda(14, "N", "");
    ASSERT_EQ(e.status, 0) << e.erro;
    const auto res = linhas_de(ler(p / "ensaio.Res"));
    const int d = achar(res, "5. Matriz de Distancias Euclidianas Geneticas ( Quadrado )");
    ASSERT_GT(d, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const auto c = campos(res[d + 5 + i]);
      ASSERT_EQ(c.size(), n + 1) << res[d + 5 + i];
      EXPECT_EQ(c[0], f.codigo[i]);
      for (std::size_t j = 0; j < n; ++j) {
        double d2 = 0;
        for (int t = 0; t < 2; ++t) {
          const double dz = (f.v[t][i] - f.v[t][j]) / dp[t];
          d2 += dz * dz;
        }
        EXPECT_NEAR(std::stod(c[j + 1]), d2, 1e-4) << res[d + 5 + i];
      }
    }
    for (const char* titulo : {"7. Matriz de Distancias de Mahalanobis Geneticas",
                               "8. Agrupamento ( Tocher ) de Distancias Euclid. Quadradas Geneticas",
                               "10. Agrupamento ( Tocher ) de Distancias de Mahalanobis Geneticas"})
      EXPECT_GT(achar(res, titulo), 0) << titulo;
    EXPECT_EQ(std::count(res.begin(), res.end(), "   Grupo  Genotipos"), 3);
  }
}

// ---------------------------------------------------------------------------------------------
// Real data and bad runs.

TEST_F(Analises, TrigoCodigo6ComREML) {
  // 599 wheat lines in 4 environments (2396 records), 1279 markers, REML from h2 = 0.3.
  const fs::path dados = fs::path(VORNACE_DATA) / "wheat";
  if (!fs::exists(dados / "wheat_code6.par")) GTEST_SKIP() << "no real data";
  const fs::path p = nova_pasta("trigo");
  for (const char* nome : {"wheat_code6.par", "wheat_ensaio.txt", "wheat_geno.txt"}) {
    fs::copy_file(dados / nome, p / nome);
    fs::permissions(p / nome, fs::perms::owner_write, fs::perm_options::add);
  }
  const Execucao e = executar(p, "wheat_code6.par");
  ASSERT_EQ(e.status, 0) << e.erro;
  EXPECT_EQ(e.erro, "");
  const auto res = linhas_de(ler(p / "wheat_ensaio_V000001.Res"));
  ASSERT_GT(res.size(), 40u);
  EXPECT_EQ(res[18], "N. Linhas Lidas      :   2396");
  ASSERT_EQ(res[20].substr(0, 23), "Deviance             : ");
  const double deviance = std::stod(res[20].substr(23));
  EXPECT_TRUE(std::isfinite(deviance)) << res[20];
  const double va = valor_rotulado(res, "   Va          = "), ve = valor_rotulado(res, "   Ve          = ");
  EXPECT_GT(va, 0);
  EXPECT_GT(ve, 0);
  EXPECT_NEAR(valor_rotulado(res, "   Vf          = "), va + ve + valor_rotulado(res, "   Vd          = "), 2e-6);
  EXPECT_NEAR(valor_rotulado(res, "   h2a         = "), va / (va + ve), 2e-6);
  // The deviance file carries the same deviance, and one residual line per record.
  const auto dev = linhas_de(ler(p / "wheat_ensaio_V000001.Dev"));
  ASSERT_EQ(dev.size(), 8u + 2396u);
  EXPECT_NEAR(std::stod(dev[4].substr(9)), deviance, 0.006) << dev[4];
  // The family file lists every line once in the value list and once in the ranked table.
  EXPECT_EQ(linhas_de(ler(p / "wheat_ensaio_V000001.Fam")).size(), 2u * 599u + 3u);
  // The console shows one line per REML iteration.
  EXPECT_GT(linhas_de(e.saida).size(), 14u + 2u);
}

TEST_F(Analises, ExecucoesInvalidas) {
  // Failures of the file layer end the run with status 2 and a message naming the file.
  struct Caso {
    std::string nome;
    std::string argumento;
    std::map<int, std::string> trocas;  // parameter records ("" = no parameter file)
    bool sem_parametros;
    std::string arquivo;                 // named in the message
  };
  const std::vector<Caso> casos = {
      {"arquivo de parametros ausente", "falta.par", {}, true, "falta.par"},
      {"dados ausentes, codigo 5", "p.par", {{1, "sumiu.txt"}, {2, "5"}}, false, "sumiu.txt"},
      {"dados ausentes, codigo 7", "p.par", {{1, "sumiu.txt"}, {2, "7"}, {21, "genotipos.txt"}}, false, "sumiu.txt"},
      {"lista de marcadores ausente", "p.par", {{2, "2"}, {21, "sumiu.txt"}}, false, "sumiu.txt"},
      {"genotipos ausentes, codigo 15", "p.par", {{1, "ensaio.txt"}, {2, "15"}, {21, "sumiu.txt"}}, false, "sumiu.txt"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path p = nova_pasta("caso", "ensaio");
    fs::copy_file(FIXTURES / "marcadores" / "dados.txt", p / "dados.txt");
    if (!c.sem_parametros) gravar(p / "p.par", parametros(c.trocas));
    const Execucao e = executar(p, c.argumento);
    EXPECT_EQ(e.status, 2) << e.erro;
    EXPECT_NE(e.erro.find(c.arquivo), std::string::npos) << e.erro;
    EXPECT_EQ(e.erro.find('\n'), e.erro.size() - 1) << "one line: " << e.erro;
    EXPECT_FALSE(fs::exists(p / "ensaio_V000001.Fam"));
  }
  // A parameter file cut short stops before the result file is created; the error file that record 1
  // names holds the message.
  const fs::path p = nova_pasta("curto", "ensaio");
  std::string texto = parametros({{1, "ensaio.txt"}, {2, "6"}});
  texto.resize(texto.find("P1.0E-5"));
  gravar(p / "p.par", texto);
  const Execucao e = executar(p, "p.par");
  EXPECT_EQ(e.status, 2);
  EXPECT_NE(e.erro.find("p.par"), std::string::npos) << e.erro;
  EXPECT_EQ(ler(p / "ensaio.txt.Err"), e.erro);
  EXPECT_FALSE(fs::exists(p / "ensaio_V000001.Res"));
}

// Input that the readers refuse ends the run with status 2 and one line naming the file, the line,
// the field and the bad value, before anything is fitted: a clone code longer than 15 characters (cut,
// it would merge with its sisters) and a genotype NaN. A parameter file saved with a UTF-8
// byte-order mark runs as one without it.
TEST_F(Analises, EntradasRecusadasEMarcaDeOrdemDeBytes) {
  const std::string par = parametros({{1, "ensaio.txt"}, {2, "6"}, {5, "12"}, {21, "genotipos.txt"}});
  struct Caso {
    std::string nome, arquivo, de, para, trecho;
  };
  const std::vector<Caso> casos = {
      {"clone longo", "ensaio.txt", "P01 C1 ", "P01 CLONE_TRIAL_2024_E01 ",
       "ensaio.txt\", linha 2, campo 2: o c\xF3" "digo \"CLONE_TRIAL_2024_E01\""},
      {"genotipo NaN", "genotipos.txt", "C2 1 2 0", "C2 1 NaN 0", "genotipos.txt\", linha 3, campo 3: o gen\xF3tipo \"NaN\""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path p = nova_pasta("recusa", "ensaio");
    std::string texto = ler(p / c.arquivo);
    ASSERT_NE(texto.find(c.de), std::string::npos);
    texto.replace(texto.find(c.de), c.de.size(), c.para);
    gravar(p / c.arquivo, texto);
    gravar(p / "p.par", par);
    const Execucao e = executar(p, "p.par");
    EXPECT_EQ(e.status, 2) << e.erro;
    EXPECT_NE(e.erro.find(c.trecho), std::string::npos) << e.erro;
    EXPECT_EQ(e.erro.find('\n'), e.erro.size() - 1) << "one line: " << e.erro;
    EXPECT_FALSE(fs::exists(p / "ensaio_V000001.Fam"));
  }
  const fs::path p = nova_pasta("marca", "ensaio");
  gravar(p / "p.par", "\xEF\xBB\xBF" + par);
  const Execucao e = executar(p, "p.par");
  EXPECT_EQ(e.status, 0) << e.erro;
  EXPECT_TRUE(fs::exists(p / "ensaio_V000001.Fam"));
}

TEST_F(Analises, ExemplosDistribuidos) {
  // The shipped examples of code 7 and of the multi-trait analyses run as their README tells.
  const fs::path exemplos = fs::path(VORNACE_FIXTURES) / ".." / "examples";
  {
    SCOPED_TRACE("codigo7");
    const fs::path p = pasta_ / "codigo7";
    apoio::copiar_exemplo(exemplos / "codigo7", p);
    const Execucao e = executar(p, "codigo7.par");
    ASSERT_EQ(e.status, 0) << e.erro;
    EXPECT_EQ(ler(p / "ensaio.txt.Err"), "");
    const auto res = linhas_de(ler(p / "ensaio_V000001.Res"));
    const int v = achar(res, "1. Componentes de Vari\xE2" "ncia ( REML Individual )");
    ASSERT_GT(v, 0);
    const std::vector<std::string> rotulos = {"   Va          = ", "   Vd          = ", "   Vbloc       = ",
                                              "   Vpedfam     = ", "   Ve          = ", "   Vf          = ",
                                              "   h2a         = ", "   h2g         = ", "   c2d         = ",
                                              "   c2bloc      = ", "   c2pedfam    = ", "   M\xE9" "dia geral = "};
    for (std::size_t k = 0; k < rotulos.size(); ++k) EXPECT_EQ(res[v + 2 + k].substr(0, 17), rotulos[k]);
    // REML moved the proportions away from the start and kept every component positive.
    for (const char* r : {"   Va          = ", "   Vbloc       = ", "   Vpedfam     = ", "   Ve          = "})
      EXPECT_GT(valor_rotulado(res, r), 0) << r;
    const double vf = valor_rotulado(res, "   Vf          = ");
    EXPECT_NEAR(valor_rotulado(res, "   c2bloc      = "), valor_rotulado(res, "   Vbloc       = ") / vf, 2e-6);
    const int t = achar(res, "  Ordem   Clone          f          a          d          g      u + g      Ganho Nova M\xE9"
                             "dia Heterozigose   pedfam         gt        gtt");
    ASSERT_GT(t, 0);
    EXPECT_EQ(res.size(), t + 1u + 20u);
    // The effect file holds the additive, block, plot and factor-4 blocks.
    const auto efe = linhas_de(ler(p / "ensaio_V000001.Efe"));
    EXPECT_EQ(std::count_if(efe.begin(), efe.end(), [](const std::string& l) { return l.rfind("Efeito ", 0) == 0; }), 4);
    EXPECT_EQ(efe.size(), 4u * 4u + 20u + 3u + 60u + 5u);

    // Code 10 fits the same model: its report repeats every number of code 7 under its own labels,
    // adds the line of r, and drops the column gtt.
    std::string par = ler(p / "codigo7.par");
    par.replace(par.find("\n7\n"), 3, "\n10\n");
    gravar(p / "codigo10.par", par);
    const Execucao e10 = executar(p, "codigo10.par");
    ASSERT_EQ(e10.status, 0) << e10.erro;
    auto res10 = linhas_de(ler(p / "ensaio_V000001.Res"));
    ASSERT_EQ(res10.size(), res.size() + 1);
    EXPECT_EQ(res10[15], "Modelo               :  10");
    const double r = valor_rotulado(res10, "   r           = ");
    const double soma = valor_rotulado(res, "   Va          = ") + valor_rotulado(res, "   Vd          = ") +
                        valor_rotulado(res, "   Vbloc       = ") + valor_rotulado(res, "   Vpedfam     = ");
    EXPECT_NEAR(r, soma / vf, 2e-6);
    const int r10 = achar(res10, "   r           = " + fmt("%15.6f", r));
    ASSERT_EQ(r10, v + 2 + 10);
    res10.erase(res10.begin() + r10);
    for (std::size_t i = 20; i < res.size(); ++i) {
      if (res[i].substr(0, 7) == "Hora : ") continue;
      std::string l10 = res10[i];
      if (l10.rfind("   Vperm       = ", 0) == 0) l10.replace(0, 17, "   Vbloc       = ");
      if (l10.rfind("   c2perm      = ", 0) == 0) l10.replace(0, 17, "   c2bloc      = ");
      if (static_cast<int>(i) == t) {
        EXPECT_EQ(l10 + "        gtt", res[i]);
      } else if (static_cast<int>(i) > t) {
        EXPECT_EQ(l10, res[i].substr(0, res[i].size() - 11)) << res[i];
      } else {
        EXPECT_EQ(l10, res[i]);
      }
    }
  }
  {
    SCOPED_TRACE("multivariado");
    const fs::path p = pasta_ / "multivariado";
    apoio::copiar_exemplo(exemplos / "multivariado", p);
    for (const char* par : {"variavel1.par", "variavel2.par", "codigo12.par"}) {
      const Execucao e = executar(p, par);
      ASSERT_EQ(e.status, 0) << par << "\n" << e.erro;
    }
    const Familias f = ler_familias(p);
    ASSERT_EQ(f.codigo.size(), 24u);
    const auto res = linhas_de(ler(p / "ensaio.Res"));
    const int c = achar(res, "Matriz de Correlacao Genetica ");
    ASSERT_GT(c, 0);
    Vetor m(2, 0.0);
    for (int t = 0; t < 2; ++t) m[t] = std::accumulate(f.v[t].begin(), f.v[t].end(), 0.0) / 24;
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t j = 0; j < 24; ++j) {
      sxy += (f.v[0][j] - m[0]) * (f.v[1][j] - m[1]);
      sxx += (f.v[0][j] - m[0]) * (f.v[0][j] - m[0]);
      syy += (f.v[1][j] - m[1]) * (f.v[1][j] - m[1]);
    }
    EXPECT_EQ(res[c + 4], linha255(fmt("%10.0f", 1) + fmt("%10.4f", 1.0) + fmt("%10.4f", sxy / std::sqrt(sxx * syy))));
    const Execucao e = executar(p, "codigo11.par", ler(p / "respostas.txt"));
    ASSERT_EQ(e.status, 0) << e.erro;
    const auto r11 = linhas_de(ler(p / "ensaio.Res"));
    const int s = achar(r11, "  Ordem Genitor             Indice   Ganho   Ganho %");
    ASSERT_GT(s, 0);
    EXPECT_EQ(r11.size(), s + 1u + 24u);
  }
}

// Maximum of the restricted likelihood of y = X b + u + e, V = s2 (h K + (1 - h) I), X the incidence of
// the records' blocks and the scale s2 profiled out, found by golden-section search over h; returns
// h and s2 at the maximum. The observations enter in single precision, as in the program.
std::pair<double, double> maximo_reml(const Matriz& k, const std::vector<std::size_t>& bloco, std::size_t nb,
                                      const Vetor& y_lido) {
  const std::size_t n = y_lido.size();
  Vetor y(n);
  for (std::size_t i = 0; i < n; ++i) y[i] = static_cast<float>(y_lido[i]);
  const auto verossimilhanca = [&](double h, double* s2) {
    Matriz v(n, Vetor(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) v[i][j] = h * k[i][j] + (i == j ? 1.0 - h : 0.0);
    const Matriz vi = inversa(v);
    Matriz xvx(nb, Vetor(nb, 0.0));
    Vetor xvy(nb, 0.0), vy(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        xvx[bloco[i]][bloco[j]] += vi[i][j];
        xvy[bloco[i]] += vi[i][j] * y[j];
        vy[i] += vi[i][j] * y[j];
      }
    const Vetor b = vezes(inversa(xvx), xvy);
    double ypy = 0;
    for (std::size_t i = 0; i < n; ++i) ypy += y[i] * vy[i];
    for (std::size_t j = 0; j < nb; ++j) ypy -= b[j] * xvy[j];
    const double gl = static_cast<double>(n - nb);
    if (s2) *s2 = ypy / gl;
    return -0.5 * (log_det(v) + log_det(xvx) + gl * std::log(ypy));
  };
  double a = 0.01, b = 0.99;
  const double r = (std::sqrt(5.0) - 1) / 2;
  double c = b - r * (b - a), d = a + r * (b - a), fc = verossimilhanca(c, nullptr), fd = verossimilhanca(d, nullptr);
  while (b - a > 1e-7) {
    if (fc > fd) {
      b = d, d = c, fd = fc, c = b - r * (b - a), fc = verossimilhanca(c, nullptr);
    } else {
      a = c, c = d, fc = fd, d = a + r * (b - a), fd = verossimilhanca(d, nullptr);
    }
  }
  const double h = (a + b) / 2;
  double s2 = 0;
  verossimilhanca(h, &s2);
  return {h, s2};
}

TEST_F(Analises, REMLNoMaximoDaVerossimilhanca) {
  // The shipped REML examples: the estimated share and the two variance components match the maximum
  // of the restricted likelihood evaluated here densely.
  const fs::path exemplos = fs::path(VORNACE_FIXTURES) / ".." / "examples";
  struct Caso {
    std::string exemplo, par, res, rotulo_va, rotulo_h;
  };
  const std::vector<Caso> casos = {
      // Code 1: 30 clones, 10 markers; K = Z Z' of the genotypes as read, h the marker share.
      {"codigo1", "codigo1.par", "dados_V000001.Res", "   V1          = ", "   c2e1        = "},
      // Code 6: 72 plants of 24 clones in 3 blocks, 60 SNPs; K = Z G Z'.
      {"codigo6", "codigo6.par", "ensaio_V000001.Res", "   Va          = ", "   h2a         = "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.exemplo);
    const fs::path p = pasta_ / c.exemplo;
    apoio::copiar_exemplo(exemplos / c.exemplo, p);
    const Execucao e = executar(p, c.par);
    ASSERT_EQ(e.status, 0) << e.erro;
    const auto res = linhas_de(ler(p / c.res));
    const double va = valor_rotulado(res, c.rotulo_va), ve = valor_rotulado(res, "   Ve          = ");
    const double h2 = valor_rotulado(res, c.rotulo_h);

    Matriz k;
    std::vector<std::size_t> bloco;
    std::size_t nb = 1;
    Vetor y;
    if (c.exemplo == "codigo1") {
      const DadosGenomicos d = ler_dados_genomicos(p / "dados.txt", 2, 1);
      k = Matriz(d.y.size(), Vetor(d.y.size(), 0.0));
      for (std::size_t i = 0; i < d.y.size(); ++i)
        for (std::size_t j = 0; j < d.y.size(); ++j)
          for (std::size_t m = 0; m < d.z[i].size(); ++m) k[i][j] += d.z[i][m] * d.z[j][m];
      bloco.assign(d.y.size(), 0);
      y = d.y;
    } else {
      const Ensaio en = ler_ensaio(p, 1);
      const Matriz g = matriz_genomica(en.geno, false);
      k = Matriz(en.y.size(), Vetor(en.y.size(), 0.0));
      for (std::size_t i = 0; i < en.y.size(); ++i)
        for (std::size_t j = 0; j < en.y.size(); ++j) k[i][j] = g[en.clone[i]][en.clone[j]];
      bloco = en.bloco;
      nb = en.nb;
      y = en.y;
    }
    const auto [h, s2] = maximo_reml(k, bloco, nb, y);
    ASSERT_GT(h, 0.02);
    ASSERT_LT(h, 0.98);
    EXPECT_NEAR(h2, h, 2e-4);
    EXPECT_NEAR(va, s2 * h, 2e-4 * s2);
    EXPECT_NEAR(ve, s2 * (1 - h), 2e-4 * s2);
  }
}

}  // namespace
