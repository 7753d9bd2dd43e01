// Test fixtures of the clone model: a small field trial put straight into the tables, and a dense
// reference of the mixed-model equations built from the design matrices (independent of the
// sparse assembly under test).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/arranjos.h"
#include "platform/console.h"

namespace teste_clones {

struct Registro {
  std::string codigo;
  int clone = 1, bloco = 1, parcela = 1, fator4 = 1, arvore = 0;
  double y = 0.0;
};

struct Ensaio {
  int modelo = 6;
  std::vector<std::string> clones, blocos, parcelas, fatores4;
  std::vector<Registro> registros;
  std::vector<std::vector<float>> genotipos;  // per clone, one value per marker
  double h2a = 0.3, h2g = 0.3, c2parcela = 0.0, c2fator4 = 0.0, c2fator5 = 0.0;
  char reml = 'R';
  char criterio = 'P';
  double tolerancia = 1.0e-5;
  double varfenotipica = 1.0;
  double relaxacao = 0.0;
  std::string arqnome;  // data-file name (outputs are named after it)
};

// Console redirected for the length of a test: the answers to read and what was written.
struct ConsoleDesviado {
  std::istringstream entrada;
  std::ostringstream saida;
  explicit ConsoleDesviado(const std::string& respostas) : entrada(respostas) {
    plataforma::redirecionar_console(&entrada, &saida);
  }
  ~ConsoleDesviado() { plataforma::redirecionar_console(nullptr, nullptr); }
};

// Puts the trial into the tables through the sizing routine and the table routines.
void preparar(const Ensaio& e);

// Dense symmetric matrices as row-major vectors.
using Densa = std::vector<double>;

// Inverse (Gauss-Jordan with partial pivoting) and natural log-determinant of an n x n matrix.
Densa inversa(const Densa& m, int n, double* logdet = nullptr);

// Mixed-model equations of the trial built from the design: blocks, c Z additive, c Z dominance,
// plots, factor-4 levels (each present block in that order), with the ratios times K on the
// genetic blocks. Observations are rounded to single precision as the model holds them.
struct Referencia {
  int n = 0;
  bool dom = false, parc = false, fat4 = false;
  int oa = 0, od = 0, op = 0, oq = 0;
  Densa C, rhs, Cinv, sol;
  double logdet = 0.0;
};
Referencia referencia_densa(const Ensaio& e, double c, const Densa& A1, const Densa& D1, double la, double ld,
                            double lp, double lq);

// Unbalanced code-6 trial of 6 clones in 3 blocks (clone 6 has a single record), genotypes at 8
// markers, h2 = 0.4, data file `arqnome`. Its values are multiples of 1/16, exact in single precision
// also after a shift `deslocamento` of 5000.
Ensaio ensaio_desbalanceado(const std::string& arqnome, double deslocamento = 0.0);

// G of the additive coding (genotype - 1) scaled by the mean of its diagonal: matriz_genomica(e, false).
Densa matriz_g(const Ensaio& e);

// Genomic matrix of the genotypes: additive coding genotype - 1 or dominance coding +0.5
// (heterozygote) / -0.5, 0 when missing; W W' over the mean of its diagonal.
Densa matriz_genomica(const Ensaio& e, bool dominancia);

// A random effect of the dense likelihood: its variance, the covariance K of its levels (nullptr:
// the identity) and the level of a record it takes (clone, plot or factor-4 level).
enum class Nivel { CLONE, PARCELA, FATOR4 };
struct EfeitoAleatorio {
  double s2;
  const Densa* K;
  Nivel nivel;
};

// The parts of the dense REML -2 log L of a covariance V of the records and observations y, blocks
// fixed (X the block incidence): ln|V|, ln|X'V^-1 X| and y'P y.
struct PartesReml {
  double ldv = 0.0, ldx = 0.0, ypy = 0.0;
};
PartesReml partes_reml(const Ensaio& e, const Densa& V, const std::vector<double>& y);

// Dense REML -2 log L without the constant (N - p) ln 2 pi: ln|V| + ln|X'V^-1 X| + y'P y, with
// V = sum over the effects of s2 Z K Z' + s2e I and X the block incidence.
double menos2logl(const Ensaio& e, const std::vector<EfeitoAleatorio>& efeitos, double s2e);

// Element-wise square of a dense matrix (G o G from G).
Densa quadrado(const Densa& m);

// A symmetric positive-definite matrix of order n from a deterministic seed.
Densa spd(int n, unsigned semente);

// Fixed-width F field as the files write it: rounded to d decimals, right-justified in w.
std::string campo_f(double x, int w, int d);

// A new temporary folder (no dots in its path) for the output files of a test, unique to the process:
// removed when the test passed, kept when it failed (teste_comum::nova_pasta).
std::string pasta_temporaria();

// Lines of a text file.
std::vector<std::string> linhas(const std::string& nome);

}  // namespace teste_clones
