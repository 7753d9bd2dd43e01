/*
 * Builds the clone-model test fixtures and their dense references. preparar releases the old data,
 * sets parameters and counts, calls DADOS::ALOCAR for the model, then writes codes, records and
 * genotypes into 1-based table slots, so it must run before any routine under test.
 * referencia_densa assembles and solves the mixed-model equations with inversa, and menos2logl
 * builds V and passes it to partes_reml for the REML terms. matriz_genomica, spd and quadrado
 * supply covariance matrices; campo_f, pasta_temporaria and linhas serve the output-file checks.
 */
#include "ensaio_teste.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>

#include "comum/pasta_temporaria.h"
#include "tables/armazenamento.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/dados.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace teste_clones {

void preparar(const Ensaio& e) {
  DADOS::LIBERAR();
  // Markers per clone come from the first clone; a trial without genotypes still gets 1, and
  // ensaio_desbalanceado gives 8.
  const int nmarcadores = e.genotipos.empty() ? 1 : static_cast<int>(e.genotipos[0].size());
  PARAMETROS::MODELO = e.modelo;
  PARAMETROS::H2A = e.h2a;
  PARAMETROS::H2G = e.h2g;
  PARAMETROS::C2PARCELA = e.c2parcela;
  PARAMETROS::C2FATOR4 = e.c2fator4;
  PARAMETROS::C2FATOR5 = e.c2fator5;
  PARAMETROS::C2EXTRA1 = 0.0;
  PARAMETROS::C2EXTRA2 = 0.0;
  PARAMETROS::OPCAOREML = e.reml;
  PARAMETROS::OPCAOCRITERIO = e.criterio;
  PARAMETROS::TOLERANCIA = e.tolerancia;
  PARAMETROS::VARFENOTIPICA = e.varfenotipica;
  PARAMETROS::FATORRELAXACAO = e.relaxacao;
  PARAMETROS::NMARCADORES = nmarcadores;
  PARAMETROS::VARIAVELANALISADA = 1;
  PARAMETROS::ARQNOME = e.arqnome;
  CONSTANTES::MAXMARCADORES = nmarcadores;

  FAMILIAS::NFAMILIAS = static_cast<std::int32_t>(e.clones.size());
  INDIVIDUOS::NINDIVIDUOS = static_cast<std::int32_t>(e.registros.size());
  BLOCOS::NBLOCOS = static_cast<std::int32_t>(e.blocos.size());
  PARCELAS::NPARCELAS = static_cast<std::int32_t>(e.parcelas.size());
  FATORES4::NFATORES4 = static_cast<std::int32_t>(e.fatores4.size());
  FATORES5::NFATORES5 = 0;
  DADOS::ALOCAR(e.modelo);

  for (const auto& c : e.clones) FAMILIAS::FAMILIAADICIONAR(c);
  for (const auto& b : e.blocos) BLOCOS::BLOCOADICIONAR(b);
  // PARCELAADICIONAR raises the count before storing, so the count is zeroed first; with 3 plots
  // and no reset, plot 1 would go to slot 4.
  PARCELAS::NPARCELAS = 0;
  for (const auto& p : e.parcelas) PARCELAS::PARCELAADICIONAR(p, 0, 0);
  FATORES4::NFATORES4 = 0;
  for (const auto& q : e.fatores4) FATORES4::FATOR4ADICIONAR(q, 0, 0, 0);
  // Records have no append routine, so each field goes straight into slot k + 1, with the
  // observation in INDIVIDUODIAMETRO.
  INDIVIDUOS::NINDIVIDUOS = static_cast<std::int32_t>(e.registros.size());
  for (std::size_t k = 0; k < e.registros.size(); ++k) {
    const auto& r = e.registros[k];
    const std::int32_t i = static_cast<std::int32_t>(k + 1);
    INDIVIDUOS::INDIVIDUOCODIGO(i) = r.codigo;
    INDIVIDUOS::INDIVIDUOFAMILIA(i) = r.clone;
    INDIVIDUOS::INDIVIDUOBLOCO(i) = r.bloco;
    INDIVIDUOS::INDIVIDUOPARCELA(i) = r.parcela;
    INDIVIDUOS::INDIVIDUOFATOR4(i) = r.fator4;
    INDIVIDUOS::INDIVIDUOARVORE(i) = r.arvore;
    INDIVIDUOS::INDIVIDUODIAMETRO(i) = r.y;
  }
  for (std::size_t f = 0; f < e.genotipos.size(); ++f)
    for (std::size_t m = 0; m < e.genotipos[f].size(); ++m)
      GENOTIPOS::MARCADOR(static_cast<std::int64_t>(f + 1), static_cast<std::int64_t>(m + 1)) = e.genotipos[f][m];

  RESULTADOSFAMILIA::RESULTADOSFAMILIAALOCAR();
  ESTADOREML::USAMATRIZES = true;
  ESTADOREML::USAMATRIZA1 = true;
  COMPONENTESVARIANCIA::DEVIANCE = 0.0;
}

// Gauss-Jordan on a copy: the pivot row is scaled to 1 and its column is cleared from every other
// row, turning a into the identity and inv into the inverse; m must be nonsingular. Example:
// diag(2, 3) gives diag(0.5, 1/3) and a log-determinant of ln 6.
Densa inversa(const Densa& m, int n, double* logdet) {
  Densa a = m;
  Densa inv(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) inv[i * n + i] = 1.0;
  double ld = 0.0;
  for (int k = 0; k < n; ++k) {
    int piv = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a[i * n + k]) > std::fabs(a[piv * n + k])) piv = i;
    if (piv != k) {
      for (int j = 0; j < n; ++j) {
        std::swap(a[k * n + j], a[piv * n + j]);
        std::swap(inv[k * n + j], inv[piv * n + j]);
      }
    }
    const double p = a[k * n + k];
    // The determinant is the product of the pivots up to sign, so summing ln|p| gives ln|det m|.
    ld += std::log(std::fabs(p));
    for (int j = 0; j < n; ++j) {
      a[k * n + j] /= p;
      inv[k * n + j] /= p;
    }
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      const double f = a[i * n + k];
      if (f == 0.0) continue;
      for (int j = 0; j < n; ++j) {
        a[i * n + j] -= f * a[k * n + j];
        inv[i * n + j] -= f * inv[k * n + j];
      }
    }
  }
  if (logdet) *logdet = ld;
  return inv;
}

Referencia referencia_densa(const Ensaio& e, double c, const Densa& A1, const Densa& D1, double la, double ld,
                            double lp, double lq) {
  Referencia r;
  const int NB = static_cast<int>(e.blocos.size()), NF = static_cast<int>(e.clones.size());
  const int NP = static_cast<int>(e.parcelas.size()), NQ = static_cast<int>(e.fatores4.size());
  // Dominance enters only when h2g differs from h2a; plots and factor-4 levels enter only in
  // models 7 and 10 with a nonzero ratio.
  r.dom = (e.h2g - e.h2a) != 0.0;
  r.parc = (e.modelo == 7 || e.modelo == 10) && e.c2parcela != 0.0;
  r.fat4 = (e.modelo == 7 || e.modelo == 10) && e.c2fator4 != 0.0;
  // Example for ensaio_base in model 7 with dominance and both ratios: 3 blocks, 4 clones, 3 plots
  // and 2 levels give oa 3, od 7, op 11, oq 14 and n 16.
  int n = NB;
  r.oa = n;
  n += NF;
  r.od = n;
  if (r.dom) n += NF;
  r.op = n;
  if (r.parc) n += NP;
  r.oq = n;
  if (r.fat4) n += NQ;
  r.n = n;
  r.C.assign(static_cast<std::size_t>(n) * n, 0.0);
  r.rhs.assign(n, 0.0);
  // Each record adds x x' to C and y x to rhs, with x equal to 1 on its block, plot and factor-4
  // columns and c on its clone's genetic columns; record codes are 1-based, columns 0-based.
  for (const auto& reg : e.registros) {
    std::vector<std::pair<int, double>> linha;  // (column, incidence) of the record
    linha.push_back({reg.bloco - 1, 1.0});
    linha.push_back({r.oa + reg.clone - 1, c});
    if (r.dom) linha.push_back({r.od + reg.clone - 1, c});
    if (r.parc) linha.push_back({r.op + reg.parcela - 1, 1.0});
    if (r.fat4) linha.push_back({r.oq + reg.fator4 - 1, 1.0});
    const double y = static_cast<double>(static_cast<float>(reg.y));
    for (auto [i, xi] : linha) {
      r.rhs[i] += xi * y;
      for (auto [j, xj] : linha) r.C[i * n + j] += xi * xj;
    }
  }
  // The genetic blocks take the ratio times the inverse covariance; the plot and factor-4 ratios
  // go on the diagonal only.
  for (int f = 0; f < NF; ++f)
    for (int k = 0; k < NF; ++k) {
      r.C[(r.oa + f) * n + r.oa + k] += la * A1[f * NF + k];
      if (r.dom) r.C[(r.od + f) * n + r.od + k] += ld * D1[f * NF + k];
    }
  if (r.parc)
    for (int p = 0; p < NP; ++p) r.C[(r.op + p) * n + r.op + p] += lp;
  if (r.fat4)
    for (int q = 0; q < NQ; ++q) r.C[(r.oq + q) * n + r.oq + q] += lq;
  r.Cinv = inversa(r.C, n, &r.logdet);
  r.sol.assign(n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r.sol[i] += r.Cinv[i * n + j] * r.rhs[j];
  return r;
}

Ensaio ensaio_desbalanceado(const std::string& arqnome, double deslocamento) {
  Ensaio e;
  e.modelo = 6;
  e.clones = {"A", "B", "C", "D", "E", "F"};
  e.blocos = {"B1", "B2", "B3"};
  e.genotipos = {{0, 1, 2, 1, 0, 2, 1, 1}, {2, 1, 0, 1, 1, 2, 0, 1}, {1, 1, 1, 0, 2, 2, 1, 0},
                 {0, 2, 2, 1, 1, 0, 1, 2}, {2, 0, 1, 2, 1, 1, 2, 0}, {1, 2, 0, 0, 2, 1, 1, 1}};
  const double efeito[] = {1.5, -0.75, 0.5, -1.25, 0.25, 0.0};
  const double bloco[] = {0.0, 0.5, -0.5};
  const int clones[] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 6, 2};
  const double ruido[] = {0.25, -0.5, 0.375, 0.125, -0.25, -0.375, 0.5, -0.125, 0.0, 0.25, -0.125, 0.375, -0.25, 0.125, -0.5, 0.0625};
  for (int i = 0; i < 16; ++i) {
    Registro r;
    r.codigo = "R" + std::to_string(i + 1);
    r.clone = clones[i];
    r.bloco = 1 + i % 3;
    // Example without a shift: i = 0 is clone 1 in block 1, y = 10 + 1.5 + 0 + 0.25 = 11.75; i =
    // 14 is clone 6, its only record, in block 3, y = 10 + 0 - 0.5 - 0.5 = 9.
    r.y = deslocamento + 10.0 + efeito[r.clone - 1] + bloco[r.bloco - 1] + ruido[i];
    e.registros.push_back(r);
  }
  e.h2a = 0.4;
  e.h2g = 0.4;
  e.arqnome = arqnome;
  return e;
}

Densa matriz_g(const Ensaio& e) { return matriz_genomica(e, false); }

Densa matriz_genomica(const Ensaio& e, bool dominancia) {
  const int n = static_cast<int>(e.genotipos.size()), m = static_cast<int>(e.genotipos[0].size());
  auto w = [&](int i, int k) {
    const double v = e.genotipos[i][k];
    // A negative genotype counts as missing and contributes 0; additive codes 0, 1, 2 become -1,
    // 0, 1.
    if (v < 0) return 0.0;
    if (dominancia) return v == 1.0 ? 0.5 : -0.5;
    return v - 1.0;
  };
  Densa g(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < m; ++k) g[i * n + j] += w(i, k) * w(j, k);
  // Dividing by the mean diagonal makes that mean 1, so it must be nonzero. Example: clone 1's
  // additive codes -1, 0, 1, 0, -1, 1, 0, 0 give a diagonal of 4 before scaling.
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += g[i * n + i];
  s /= n;
  for (auto& x : g) x /= s;
  return g;
}

PartesReml partes_reml(const Ensaio& e, const Densa& V, const std::vector<double>& y) {
  const int N = static_cast<int>(e.registros.size()), NB = static_cast<int>(e.blocos.size());
  PartesReml p;
  const Densa Vi = inversa(V, N, &p.ldv);
  // With X the block incidence, row b of X'V^-1 sums the rows of V^-1 for the records in block b,
  // and X'V^-1X then sums its columns by block.
  Densa XtVi(static_cast<std::size_t>(NB) * N, 0.0);  // X'V^-1
  for (int b = 0; b < NB; ++b)
    for (int j = 0; j < N; ++j)
      for (int i = 0; i < N; ++i)
        if (e.registros[i].bloco - 1 == b) XtVi[b * N + j] += Vi[i * N + j];
  Densa XtViX(static_cast<std::size_t>(NB) * NB, 0.0);
  for (int b = 0; b < NB; ++b)
    for (int c = 0; c < NB; ++c)
      for (int j = 0; j < N; ++j)
        if (e.registros[j].bloco - 1 == c) XtViX[b * NB + c] += XtVi[b * N + j];
  const Densa XtViXi = inversa(XtViX, NB, &p.ldx);
  std::vector<double> Xtviy(NB, 0.0);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) p.ypy += y[i] * Vi[i * N + j] * y[j];
  for (int b = 0; b < NB; ++b)
    for (int j = 0; j < N; ++j) Xtviy[b] += XtVi[b * N + j] * y[j];
  for (int b = 0; b < NB; ++b)
    for (int c = 0; c < NB; ++c) p.ypy -= Xtviy[b] * XtViXi[b * NB + c] * Xtviy[c];
  return p;
}

double menos2logl(const Ensaio& e, const std::vector<EfeitoAleatorio>& efeitos, double s2e) {
  const int N = static_cast<int>(e.registros.size());
  auto nivel = [](const Registro& r, Nivel n) {
    return n == Nivel::CLONE ? r.clone : n == Nivel::PARCELA ? r.parcela : r.fator4;
  };
  auto niveis = [&e](Nivel n) {
    return static_cast<int>(n == Nivel::CLONE ? e.clones.size() : n == Nivel::PARCELA ? e.parcelas.size()
                                                                                         : e.fatores4.size());
  };
  Densa V(static_cast<std::size_t>(N) * N, 0.0);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      for (const EfeitoAleatorio& ef : efeitos) {
        // Levels are 1-based in the records; K is indexed by level pair, with the effect's level
        // count as row length, and without K two records share an effect only on the same level.
        const int a = nivel(e.registros[i], ef.nivel) - 1, b = nivel(e.registros[j], ef.nivel) - 1;
        const double k = ef.K != nullptr ? (*ef.K)[a * niveis(ef.nivel) + b] : (a == b ? 1.0 : 0.0);
        V[i * N + j] += ef.s2 * k;
      }
      if (i == j) V[i * N + j] += s2e;
    }
  std::vector<double> y;
  for (const Registro& r : e.registros) y.push_back(r.y);
  const PartesReml p = partes_reml(e, V, y);
  return p.ldv + p.ldx + p.ypy;
}

Densa quadrado(const Densa& m) {
  Densa q = m;
  for (double& x : q) x *= x;
  return q;
}

Densa spd(int n, unsigned semente) {
  unsigned s = semente;
  // A linear congruential step with unsigned wraparound; bits 8 to 23 give values in [-0.5, 0.5),
  // the same sequence for the same seed.
  auto proximo = [&s]() {
    s = s * 1103515245u + 12345u;
    return static_cast<double>((s >> 8) & 0xFFFF) / 65536.0 - 0.5;
  };
  Densa b(static_cast<std::size_t>(n) * n);
  for (auto& x : b) x = proximo();
  // B B' is positive semidefinite, so adding 0.5 to the diagonal lifts every eigenvalue to at
  // least 0.5.
  Densa g(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) g[i * n + j] += b[i * n + k] * b[j * n + k];
      if (i == j) g[i * n + j] += 0.5;
    }
  return g;
}

std::string campo_f(double x, int w, int d) {
  char buf[64];
  // A number longer than w widens the field instead of being cut. Example: campo_f(3.14159, 8, 2)
  // is four blanks then 3.14.
  std::snprintf(buf, sizeof buf, "%*.*f", w, d, x);
  return buf;
}

std::string pasta_temporaria() { return teste_comum::nova_pasta("vornace_clones_").string(); }

// A file that cannot be opened gives an empty vector; getline drops the line ends.
std::vector<std::string> linhas(const std::string& nome) {
  std::ifstream f(nome);
  std::vector<std::string> r;
  std::string l;
  while (std::getline(f, l)) r.push_back(l);
  return r;
}

}  // namespace teste_clones
