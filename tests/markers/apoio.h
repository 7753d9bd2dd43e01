// Test support for the marker models: small genomic data sets read through the real reader, the
// parameter values of a run, capture of the result file and of the console, and dense linear
// algebra written here (Gaussian elimination, Gauss-Jordan inverse, LU log-determinant) against
// which the sparse fits are checked.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "comum/pasta_temporaria.h"
#include "input/entradadados.h"
#include "markers/solucao_marcadores.h"
#include "platform/console.h"
#include "tables/armazenamento.h"
#include "tables/dados.h"
#include "tables/execucao.h"
#include "tables/individuos.h"
#include "tables/marcadores.h"
#include "tables/parametros.h"

namespace apoio {

struct Registro {
  std::string codigo;
  double y;
  std::vector<double> m;  // genotype values, one per marker
};

using Matriz = std::vector<std::vector<double>>;

// printf-style text (only for building expected lines in the tests).
inline std::string fmt(const char* formato, ...) {
  char buffer[512];
  va_list args;
  va_start(args, formato);
  std::vsnprintf(buffer, sizeof buffer, formato, args);
  va_end(args);
  return buffer;
}

// A fresh folder for the files of one test, unique to the process: removed when the test passed,
// kept when it failed (teste_comum::nova_pasta).
inline std::filesystem::path pasta_teste(const std::string& nome) {
  return teste_comum::nova_pasta("vornace_markers_", nome);
}

// Parameter values of a run of the marker models; the tests change what they need.
inline void parametros_padrao(int modelo) {
  PARAMETROS::MODELO = modelo;
  PARAMETROS::OPCAOZEROS = 'S';
  PARAMETROS::OPCAOREML = 'N';
  PARAMETROS::NINDIVIDUOSGRUPO = 0;
  PARAMETROS::FATORLAMBDA = 1.0;
  PARAMETROS::NVARIAVEIS = 1;
  PARAMETROS::VARIAVELANALISADA = 1;
  PARAMETROS::H2A = 0.5;
  PARAMETROS::H2G = 0.5;
  PARAMETROS::C2PARCELA = PARAMETROS::C2FATOR4 = PARAMETROS::C2FATOR5 = 0.0;
  PARAMETROS::OPCAOCRITERIO = 'P';
  PARAMETROS::TOLERANCIA = 1.0e-5f;
  PARAMETROS::VARFENOTIPICA = 2.0;
  PARAMETROS::FATORRELAXACAO = 0.0;
  EXECUCAO::COEFZ = 1.0;
  EXECUCAO::COEFFAMILIA = 1.0;
  COMPONENTESVARIANCIA::DEVIANCE = 0.0;
  SOLUCAO::SOMENTEVALIDADOS = false;
}

// Writes the genomic data file of the records and reads it with the real reader (after the
// parameters are set); `grupos` injects the validation groups (entry n-1 for record n).
inline void carregar(const std::filesystem::path& pasta, const std::vector<Registro>& registros,
                     std::vector<std::int32_t> grupos = {}) {
  DADOS::LIBERAR();
  RESULTADOSFAMILIA::FAMDIAGC22.liberar();
  RESULTADOSFAMILIA::VARFAM.liberar();
  RESULTADOSFAMILIA::H2FAM_I.liberar();
  RESULTADOSFAMILIA::FAMAUX1.liberar();
  RESULTADOSFAMILIA::FAMAUX2.liberar();
  const auto nome = (pasta / "dados.txt").string();
  {
    std::ofstream f(nome);
    f << "codigo outro bloco n y marcadores\n";
    for (const auto& r : registros) {
      f << r.codigo << " X B1 0 " << fmt("%.17g", r.y);
      for (double m : r.m) f << ' ' << fmt("%.9g", m);
      f << '\n';
    }
  }
  PARAMETROS::NMARCADORES = registros.empty() ? 1 : static_cast<std::int32_t>(registros[0].m.size());
  PARAMETROS::ARQNOME = nome;
  ENTRADADADOS::FIXARGRUPOS(std::move(grupos));
  ENTRADADADOS::DADOSRARIRADU(PARAMETROS::MODELO, nome);
  ENTRADADADOS::FIXARGRUPOS({});
}

// Per-marker shrinkage values (what the marker list would give).
inline void lambdas(const std::vector<float>& valores) {
  for (std::size_t j = 0; j < valores.size(); ++j) MARCADORES::LAMBDAMARCADOR(static_cast<std::int64_t>(j + 1)) = valores[j];
  for (std::size_t j = 0; j < valores.size(); ++j) {
    MARCADORES::MARCADORCODIGO(static_cast<std::int64_t>(j + 1)) = fmt("M%-14zu", j + 1);
  }
}

inline std::vector<std::string> ler_linhas(const std::string& nome) {
  std::ifstream f(nome);
  std::vector<std::string> linhas;
  std::string l;
  while (std::getline(f, l)) linhas.push_back(l);
  return linhas;
}

inline std::vector<std::string> separar_linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::istringstream s(texto);
  std::string l;
  while (std::getline(s, l)) linhas.push_back(l);
  return linhas;
}

// Console redirected for the life of the object.
struct ConsoleCapturado {
  std::istringstream entrada;
  std::ostringstream saida;
  explicit ConsoleCapturado(const std::string& respostas = "") : entrada(respostas) {
    plataforma::redirecionar_console(&entrada, &saida);
  }
  ~ConsoleCapturado() { plataforma::redirecionar_console(nullptr, nullptr); }
};

// Solution of M x = b by Gaussian elimination with partial pivoting.
inline std::vector<double> resolver(Matriz m, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t i = c + 1; i < n; ++i) {
      if (std::fabs(m[i][c]) > std::fabs(m[p][c])) p = i;
    }
    std::swap(m[c], m[p]);
    std::swap(b[c], b[p]);
    for (std::size_t i = c + 1; i < n; ++i) {
      const double f = m[i][c] / m[c][c];
      for (std::size_t j = c; j < n; ++j) m[i][j] -= f * m[c][j];
      b[i] -= f * b[c];
    }
  }
  std::vector<double> x(n);
  for (std::size_t i = n; i-- > 0;) {
    double s = b[i];
    for (std::size_t j = i + 1; j < n; ++j) s -= m[i][j] * x[j];
    x[i] = s / m[i][i];
  }
  return x;
}

// Inverse by Gauss-Jordan with partial pivoting.
inline Matriz inversa(Matriz m) {
  const std::size_t n = m.size();
  Matriz r(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) r[i][i] = 1.0;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t i = c + 1; i < n; ++i) {
      if (std::fabs(m[i][c]) > std::fabs(m[p][c])) p = i;
    }
    std::swap(m[c], m[p]);
    std::swap(r[c], r[p]);
    const double d = m[c][c];
    for (std::size_t j = 0; j < n; ++j) {
      m[c][j] /= d;
      r[c][j] /= d;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i == c) continue;
      const double f = m[i][c];
      for (std::size_t j = 0; j < n; ++j) {
        m[i][j] -= f * m[c][j];
        r[i][j] -= f * r[c][j];
      }
    }
  }
  return r;
}

// log |det M| by LU with partial pivoting.
inline double logdet(Matriz m) {
  const std::size_t n = m.size();
  double s = 0.0;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t i = c + 1; i < n; ++i) {
      if (std::fabs(m[i][c]) > std::fabs(m[p][c])) p = i;
    }
    std::swap(m[c], m[p]);
    s += std::log(std::fabs(m[c][c]));
    for (std::size_t i = c + 1; i < n; ++i) {
      const double f = m[i][c] / m[c][c];
      for (std::size_t j = c; j < n; ++j) m[i][j] -= f * m[c][j];
    }
  }
  return s;
}

// The dense mixed-model equations [[n, 1'Z], [Z'1, Z'Z + diag(lambda)]] of the included records,
// solved here: solution (b, a1..aq) and the diagonal of the inverse for the marker equations.
struct AjusteDenso {
  double b = 0.0;
  std::vector<double> a;
  std::vector<double> diagonal;
};

inline AjusteDenso ajuste_denso(const std::vector<Registro>& regs, const std::vector<bool>& incluido,
                                const std::vector<double>& lambda) {
  const std::size_t q = lambda.size();
  Matriz m(q + 1, std::vector<double>(q + 1, 0.0));
  std::vector<double> rhs(q + 1, 0.0);
  for (std::size_t k = 0; k < regs.size(); ++k) {
    if (!incluido[k]) continue;
    std::vector<double> x(q + 1, 1.0);
    for (std::size_t j = 0; j < q; ++j) x[j + 1] = regs[k].m[j];
    for (std::size_t i = 0; i <= q; ++i) {
      rhs[i] += x[i] * regs[k].y;
      for (std::size_t j = 0; j <= q; ++j) m[i][j] += x[i] * x[j];
    }
  }
  for (std::size_t j = 0; j < q; ++j) m[j + 1][j + 1] += lambda[j];
  const auto sol = resolver(m, rhs);
  const auto inv = inversa(m);
  AjusteDenso r;
  r.b = sol[0];
  for (std::size_t j = 0; j < q; ++j) {
    r.a.push_back(sol[j + 1]);
    r.diagonal.push_back(inv[j + 1][j + 1]);
  }
  return r;
}

// Deterministic small data: integer genotypes 0..2 and dyadic trait values (exact in single
// precision, so the single-precision sums of the assembly are exact).
inline std::vector<Registro> dados_diadicos(int n, int q, const std::vector<double>& efeitos) {
  std::vector<Registro> regs;
  for (int k = 1; k <= n; ++k) {
    Registro r;
    r.codigo = fmt("IND%03d", k);
    double y = 10.0 + 0.125 * (((k * 5) % 7) - 3);
    for (int j = 1; j <= q; ++j) {
      const double m = static_cast<double>(((k * 37 + j * 101 + k * j * 53) % 97) % 3);
      r.m.push_back(m);
      y += efeitos[static_cast<std::size_t>(j - 1)] * m;
    }
    r.y = y;
    regs.push_back(r);
  }
  return regs;
}

// The same genotypes with trait values that are not dyadic (noise from a sine), each rounded to
// single precision so that the reader's double and the equations' single-precision copy agree;
// printed values then do not sit on rounding ties.
inline std::vector<Registro> dados_gerais(int n, int q, const std::vector<double>& efeitos) {
  auto regs = dados_diadicos(n, q, efeitos);
  for (std::size_t k = 0; k < regs.size(); ++k) {
    regs[k].y = static_cast<double>(static_cast<float>(regs[k].y + 0.37 * std::sin(1.7 * static_cast<double>(k + 1))));
  }
  return regs;
}

// Indices 0..n-1 ordered by decreasing value, equal values in index order (the ranking rule).
inline std::vector<std::size_t> ordem_decrescente(const std::vector<double>& v) {
  std::vector<std::size_t> idx(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) idx[i] = i;
  std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return v[a] > v[b]; });
  return idx;
}

}  // namespace apoio

namespace apoio {
// Line-by-line comparison that names the first differing line.
inline void comparar_linhas(const std::vector<std::string>& obtidas, const std::vector<std::string>& esperadas) {
  const std::size_t n = std::min(obtidas.size(), esperadas.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (obtidas[i] != esperadas[i]) {
      ADD_FAILURE() << "line " << i + 1 << "\n  got:      [" << obtidas[i] << "]\n  expected: [" << esperadas[i] << "]";
      return;
    }
  }
  EXPECT_EQ(obtidas.size(), esperadas.size());
}
}  // namespace apoio
