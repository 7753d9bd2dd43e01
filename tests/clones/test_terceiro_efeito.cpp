// Clone models with a third genetic effect (codes 8 and 9): one solve pass against a dense
// reference of the mixed-model equations, the effect and deviance files line by line, the REML
// optimum against a dense likelihood, code 9 with AA = G o G against code 8, the NaN stop, the
// guards, and a run of the program on a small fixture for both codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "clones/solucao_g_128.h"
#include "ensaio_teste.h"
#include "platform/console.h"
#include "platform/parada.h"
#include "sparse/matrizesparsa.h"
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

using namespace teste_clones;

namespace {

struct ConsoleDesviado {
  std::istringstream entrada;
  std::ostringstream saida;
  explicit ConsoleDesviado(const std::string& respostas) : entrada(respostas) {
    plataforma::redirecionar_console(&entrada, &saida);
  }
  ~ConsoleDesviado() { plataforma::redirecionar_console(nullptr, nullptr); }
};

// The trial into the tables, with the third-effect proportion set before the sizing (which
// creates ZZZ and the third-effect equations only when it is not 0).
void preparar3(const Ensaio& e, double c2fator5) {
  DADOS::LIBERAR();
  const int nmarcadores = e.genotipos.empty() ? 1 : static_cast<int>(e.genotipos[0].size());
  PARAMETROS::MODELO = e.modelo;
  PARAMETROS::H2A = e.h2a;
  PARAMETROS::H2G = e.h2g;
  PARAMETROS::C2PARCELA = e.c2parcela;
  PARAMETROS::C2FATOR4 = e.c2fator4;
  PARAMETROS::C2FATOR5 = c2fator5;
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
  PARCELAS::NPARCELAS = 1;
  FATORES4::NFATORES4 = 1;
  FATORES5::NFATORES5 = 0;
  DADOS::ALOCAR(e.modelo);
  for (const auto& c : e.clones) FAMILIAS::FAMILIAADICIONAR(c);
  for (const auto& b : e.blocos) BLOCOS::BLOCOADICIONAR(b);
  PARCELAS::NPARCELAS = 0;
  PARCELAS::PARCELAADICIONAR("Q1", 0, 0);
  FATORES4::NFATORES4 = 0;
  FATORES4::FATOR4ADICIONAR("F1", 0, 0, 0);
  INDIVIDUOS::NINDIVIDUOS = static_cast<std::int32_t>(e.registros.size());
  for (std::size_t k = 0; k < e.registros.size(); ++k) {
    const auto& r = e.registros[k];
    const auto i = static_cast<std::int32_t>(k + 1);
    INDIVIDUOS::INDIVIDUOCODIGO(i) = r.codigo;
    INDIVIDUOS::INDIVIDUOFAMILIA(i) = r.clone;
    INDIVIDUOS::INDIVIDUOBLOCO(i) = r.bloco;
    INDIVIDUOS::INDIVIDUOPARCELA(i) = 1;
    INDIVIDUOS::INDIVIDUOFATOR4(i) = 1;
    INDIVIDUOS::INDIVIDUOARVORE(i) = r.arvore;
    INDIVIDUOS::INDIVIDUODIAMETRO(i) = r.y;
  }
  for (std::size_t f = 0; f < e.genotipos.size(); ++f)
    for (std::size_t m = 0; m < e.genotipos[f].size(); ++m)
      GENOTIPOS::MARCADOR(static_cast<std::int64_t>(f + 1), static_cast<std::int64_t>(m + 1)) = e.genotipos[f][m];
  RESULTADOSFAMILIA::FAMDIAGC22.liberar();
  RESULTADOSFAMILIA::FAMDIAGC22.alocar(CONSTANTES::MAXFAMILIAS);
  RESULTADOSFAMILIA::VARFAM.liberar();
  RESULTADOSFAMILIA::H2FAM_I.liberar();
  ESTADOREML::USAMATRIZES = true;
  ESTADOREML::USAMATRIZA1 = true;
  COMPONENTESVARIANCIA::DEVIANCE = 0.0;
  SOLUCAO_126::AJUSTE_NAN = false;
}

// Six clones at twelve markers, two blocks, every clone with three or four records except
// clone 6 (one record); observations exact in single precision.
Ensaio ensaio_seis(const std::string& pasta) {
  Ensaio e;
  e.modelo = 8;
  e.clones = {"CL1", "CL2", "CL3", "CL4", "CL5", "CL6"};
  e.blocos = {"B1", "B2"};
  e.genotipos = {{0, 1, 2, 1, 0, 2, 1, 1, 2, 0, 1, 1}, {2, 1, 0, 1, 1, 2, 0, 1, 1, 1, 2, 0},
                 {1, 1, 1, 0, 2, 2, 1, 0, 0, 2, 1, 1}, {0, 2, 2, 1, 1, 0, 1, 2, 1, 1, 0, 2},
                 {2, 0, 1, 2, 1, 1, 2, 0, 1, 0, 1, 2}, {1, 2, 0, 0, 2, 1, 1, 1, 2, 1, 0, 1}};
  const int clones[] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 2, 3, 4, 1};
  const double efeito[] = {2.0, -1.5, 0.75, -2.25, 1.25, 0.5};
  const double bloco[] = {0.0, 1.0};
  const double ruido[] = {0.5,   -0.75, 0.25, 1.0,  -0.5,  -1.25, 0.75,  -0.125, 0.375, 0.625,
                          -0.25, 0.875, -1.0, 0.5,  -0.375, 0.25, -0.625, 1.125, -0.875, 0.125};
  for (int i = 0; i < 20; ++i) {
    Registro r;
    r.codigo = "R" + std::to_string(i + 1);
    r.clone = clones[i];
    r.bloco = 1 + (i / 3) % 2;
    r.arvore = i % 4;
    r.y = 20.0 + efeito[r.clone - 1] + bloco[r.bloco - 1] + ruido[i];
    e.registros.push_back(r);
  }
  e.h2a = 0.3;
  e.h2g = 0.45;
  e.arqnome = pasta + "/terceiro.txt";
  return e;
}

// Genomic matrix of the genotypes: additive coding genotype - 1 or dominance coding +0.5
// (heterozygote) / -0.5, 0 when missing; W W' over the mean of its diagonal.
Densa matriz_genomica(const Ensaio& e, bool dominancia) {
  const int n = static_cast<int>(e.genotipos.size()), m = static_cast<int>(e.genotipos[0].size());
  auto w = [&](int i, int k) {
    const double v = e.genotipos[i][k];
    if (v < 0) return 0.0;
    if (dominancia) return v == 1.0 ? 0.5 : -0.5;
    return v - 1.0;
  };
  Densa g(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < m; ++k) g[i * n + j] += w(i, k) * w(j, k);
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += g[i * n + i];
  s /= n;
  for (auto& x : g) x /= s;
  return g;
}

Densa quadrado(const Densa& g) {
  Densa r = g;
  for (auto& x : r) x *= x;
  return r;
}

// Dense mixed-model equations of the trial (blocks, c Z additive, c Z dominance, c Z third
// effect) with the ratios times the inverse matrices, built from the design record by record.
struct Referencia3 {
  int n = 0, oa = 0, od = 0, op = 0;
  bool dom = false, ter = false;
  Densa C, rhs, Cinv, sol;
  double logdet = 0.0;
};

Referencia3 referencia3(const Ensaio& e, bool dom, bool ter, const Densa& A1, const Densa& D1, const Densa& AA1,
                        double la, double ld, double lp) {
  Referencia3 r;
  const int NB = static_cast<int>(e.blocos.size()), NF = static_cast<int>(e.clones.size());
  r.dom = dom;
  r.ter = ter;
  r.oa = NB;
  r.od = NB + NF;
  r.op = NB + NF + (dom ? NF : 0);
  r.n = r.op + (ter ? NF : 0);
  const int n = r.n;
  r.C.assign(static_cast<std::size_t>(n) * n, 0.0);
  r.rhs.assign(n, 0.0);
  for (const auto& reg : e.registros) {
    std::vector<int> colunas = {reg.bloco - 1, r.oa + reg.clone - 1};
    if (dom) colunas.push_back(r.od + reg.clone - 1);
    if (ter) colunas.push_back(r.op + reg.clone - 1);
    const double y = static_cast<double>(static_cast<float>(reg.y));
    for (int i : colunas) {
      r.rhs[i] += y;
      for (int j : colunas) r.C[i * n + j] += 1.0;
    }
  }
  for (int f = 0; f < NF; ++f)
    for (int k = 0; k < NF; ++k) {
      r.C[(r.oa + f) * n + r.oa + k] += la * A1[f * NF + k];
      if (dom) r.C[(r.od + f) * n + r.od + k] += ld * D1[f * NF + k];
      if (ter) r.C[(r.op + f) * n + r.op + k] += lp * AA1[f * NF + k];
    }
  r.Cinv = inversa(r.C, n, &r.logdet);
  r.sol.assign(n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r.sol[i] += r.Cinv[i * n + j] * r.rhs[j];
  return r;
}

void copiar_matriz(const Densa& m, int n, plataforma::Matriz<double>& destino) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) destino(i + 1, j + 1) = m[i * n + j];
}

// u'K u and trace(K times the block of C^-1 after offset o), from the dense reference.
double forma(const Densa& K, const std::vector<double>& u, int NF) {
  double s = 0.0;
  for (int f = 0; f < NF; ++f)
    for (int k = 0; k < NF; ++k) s += u[f] * K[f * NF + k] * u[k];
  return s;
}
double traco(const Densa& K, const Referencia3& r, int o, int NF) {
  double s = 0.0;
  for (int f = 0; f < NF; ++f)
    for (int k = 0; k < NF; ++k) s += K[f * NF + k] * r.Cinv[(o + k) * r.n + o + f];
  return s;
}
std::vector<double> bloco(const Referencia3& r, int o, int n) {
  return std::vector<double>(r.sol.begin() + o, r.sol.begin() + o + n);
}

// EM updates, residuals and the deviance of one pass, as the reference gives them.
struct Atualizacao {
  double s2e, s2a, s2d, s2p, tracop, desvios, deviance;
  std::vector<double> residuo;
};
Atualizacao atualizacao(const Ensaio& e, const Referencia3& r, const Densa& A1, const Densa& D1, const Densa& AA1) {
  const int NB = static_cast<int>(e.blocos.size()), NF = static_cast<int>(e.clones.size());
  const int N = static_cast<int>(e.registros.size());
  Atualizacao u{};
  double s = 0.0;
  for (const auto& reg : e.registros) s += reg.y * reg.y;
  for (int i = 0; i < r.n; ++i) s -= r.sol[i] * r.rhs[i];
  u.s2e = s / (N - NB);
  u.s2a = (traco(A1, r, r.oa, NF) * u.s2e + forma(A1, bloco(r, r.oa, NF), NF)) / NF;
  u.s2d = r.dom ? (traco(D1, r, r.od, NF) * u.s2e + forma(D1, bloco(r, r.od, NF), NF)) / NF : 0.0;
  u.tracop = r.ter ? traco(AA1, r, r.op, NF) : 0.0;
  u.s2p = r.ter ? (u.tracop * u.s2e + forma(AA1, bloco(r, r.op, NF), NF)) / NF : 0.0;
  for (const auto& reg : e.registros) {
    double x = reg.y - r.sol[reg.bloco - 1] - r.sol[r.oa + reg.clone - 1];
    if (r.dom) x -= r.sol[r.od + reg.clone - 1];
    if (r.ter) x -= r.sol[r.op + reg.clone - 1];
    u.residuo.push_back(x);
    u.desvios += x * reg.y;
  }
  int k = NB + NF;
  double L = u.desvios / u.s2e + r.logdet + NF * std::log(u.s2a);
  if (r.dom) {
    L += NF * std::log(u.s2d);
    k += NF;
  }
  if (r.ter) {
    L += NF * std::log(u.s2p);
    k += NF;
  }
  u.deviance = L + (N - k) * std::log(u.s2e);
  return u;
}

// Fixed-width fields as the files write them (F: rounded, right-justified; E: 0.dddddd E+xx).
std::string campo_f(double x, int w, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", w, d, x);
  return buf;
}
std::string campo_e(double x, int w, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", d - 1, x);
  std::string s = buf;  // [-]d.dddddE[+-]xx
  const bool negativo = s[0] == '-';
  if (negativo) s.erase(0, 1);
  const std::size_t pe = s.find('E');
  const int expoente = std::atoi(s.c_str() + pe + 1) + (x == 0.0 ? 0 : 1);
  std::string digitos = s.substr(0, 1) + s.substr(2, pe - 2);
  std::snprintf(buf, sizeof buf, "%s0.%sE%c%02d", negativo ? "-" : "", digitos.c_str(), expoente < 0 ? '-' : '+',
                std::abs(expoente));
  std::string r = buf;
  return std::string(static_cast<std::size_t>(w) - r.size(), ' ') + r;
}
std::string codigo15(const std::string& c) { return c + std::string(15 - c.size(), ' '); }

}  // namespace

// One refresh and solve pass of code 8 with arbitrary relationship inverses and ratios: the
// solutions, the diagonal of the inverse for the additive equations, the traces, the EM updates
// and the deviance against the dense equations; the links between the genetic equations of a
// clone carry its record count (c^2 Z'Z), present blocks follow each other.
TEST(UmaPassagem, ContraReferenciaDensa) {
  struct Caso {
    double h2g, c2fator5;
  };
  for (const Caso caso : {Caso{0.45, 0.15}, Caso{0.3, 0.15}, Caso{0.45, 0.0}}) {
    SCOPED_TRACE(std::to_string(caso.h2g) + " " + std::to_string(caso.c2fator5));
    Ensaio e = ensaio_seis("/tmp");
    e.h2g = caso.h2g;
    // Clone 6 keeps no record: its rows get only the relationship terms.
    e.registros.erase(e.registros.begin() + 10);
    preparar3(e, caso.c2fator5);
    const int NF = 6, NB = 2, N = static_cast<int>(e.registros.size());
    const Densa A1 = inversa(spd(NF, 11), NF), D1 = inversa(spd(NF, 23), NF), AA1 = inversa(spd(NF, 37), NF);
    copiar_matriz(A1, NF, INVERSASRARIRADUS::A1);
    copiar_matriz(D1, NF, INVERSASRARIRADUS::D1);
    copiar_matriz(AA1, NF, INVERSASRARIRADUS::AA1);
    ESTADOREML::LAMBDAADITIVO = 2.0;
    ESTADOREML::LAMBDADOMINANCIA = 3.5;
    ESTADOREML::LAMBDAFATOR5 = 5.0;
    const bool dom = caso.h2g != 0.3, ter = caso.c2fator5 != 0.0;

    SOLUCAO_128::MATRIZMONTAR_128(8, 1.0);
    const Referencia3 r = referencia3(e, dom, ter, A1, D1, AA1, 2.0, 3.5, 5.0);
    ASSERT_EQ(FATORACAO::NEQUACOES, r.n);
    EXPECT_EQ(SOLUCAO_128::ESQUEMA.INICIOFATOR5, r.op);
    if (ter) {
      // Clone 1 has four records: the additive-third link holds 4.
      double ligacao = 0.0;
      for (int k = FATORACAO::APCOL(r.oa + 1); k >= 1; k = FATORACAO::APROX(k))
        if (FATORACAO::AFILA(k) == r.op + 1) ligacao = FATORACAO::AFORA(k);
      EXPECT_EQ(ligacao, 4.0);
      EXPECT_EQ(PRODUTOSCRUZADOS::ZZZ(1), 4.0f);
    }
    SOLUCAO_128::MATRIZREMONTAR_128(8);
    SOLUCAO_128::SISTEMASOLUCAO_128(8);
    double det = 0.0, logdet = 0.0, logl = 0.0, desvios = 0.0;
    SOLUCAO_128::CALCULADESVIOS_128(8, 1.0, det, logdet, logl, desvios);

    for (int b = 1; b <= NB; ++b) EXPECT_NEAR(SOLUCOES::B(b), r.sol[b - 1], 1e-10);
    for (int f = 1; f <= NF; ++f) {
      EXPECT_NEAR(SOLUCOES::A(f), r.sol[r.oa + f - 1], 1e-10);
      if (dom) {
        EXPECT_NEAR(SOLUCOES::D(f), r.sol[r.od + f - 1], 1e-10);
      }
      if (ter) {
        EXPECT_NEAR(SOLUCOES::P(f), r.sol[r.op + f - 1], 1e-10);
      }
      EXPECT_NEAR(RESULTADOSFAMILIA::FAMDIAGC22(f), r.Cinv[(r.oa + f - 1) * r.n + r.oa + f - 1], 1e-12);
    }
    const Atualizacao u = atualizacao(e, r, A1, D1, AA1);
    using namespace COMPONENTESVARIANCIA;
    EXPECT_NEAR(VARRESIDUAL, u.s2e, 1e-10);
    EXPECT_NEAR(VARADITIVA, u.s2a, 1e-10);
    EXPECT_NEAR(VARDOMINANCIA, u.s2d, 1e-10);
    EXPECT_NEAR(VARFATOR5, u.s2p, 1e-10);
    EXPECT_NEAR(ESTADOREML::TRACOFATOR5, u.tracop, 1e-10);
    if (!dom) {
      EXPECT_EQ(ESTADOREML::TRACO, 0.0);
    }
    for (int i = 1; i <= N; ++i) EXPECT_NEAR(INDIVIDUOS::INDIVIDUOVALOR(i), u.residuo[i - 1], 1e-10);
    EXPECT_NEAR(desvios, u.desvios, 1e-9);
    EXPECT_NEAR(logdet, r.logdet, 1e-9);
    EXPECT_NEAR(det, std::exp(r.logdet), 1e-9 * std::exp(r.logdet));
    EXPECT_NEAR(DEVIANCE, u.deviance, 1e-8);
    EXPECT_DOUBLE_EQ(logl, -0.5 * DEVIANCE);
    // Two refreshes with the same ratios give the same system.
    SOLUCAO_128::MATRIZREMONTAR_128(8);
    SOLUCAO_128::SISTEMASOLUCAO_128(8);
    EXPECT_NEAR(SOLUCOES::A(1), r.sol[r.oa], 1e-10);
  }
}
