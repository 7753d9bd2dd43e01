// Clone models with a third genetic effect (codes 8 and 9): one solve pass against a dense
// reference of the mixed-model equations, the effect and deviance files line by line, the REML
// optimum against a dense likelihood, code 9 with AA = G o G against code 8, the NaN stop, the
// guards, and a run of the program on a small fixture for both codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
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

// Ten clones at sixteen markers drawn from a fixed seed, four records each in two blocks;
// the observations carry a marker-additive signal, a marker-dominance signal and an independent
// clone effect, rounded to multiples of 1/64 (exact in single precision).
Ensaio ensaio_dez(const std::string& pasta, unsigned semente) {
  unsigned s = semente;
  auto proximo = [&s]() {
    s = s * 1103515245u + 12345u;
    return static_cast<double>((s >> 8) & 0xFFFF) / 65536.0;
  };
  Ensaio e;
  e.modelo = 8;
  e.blocos = {"B1", "B2"};
  const int NF = 10, NM = 16;
  std::vector<double> beta(NM), delta(NM);
  for (int m = 0; m < NM; ++m) {
    beta[m] = proximo() - 0.5;
    delta[m] = proximo() - 0.5;
  }
  for (int f = 0; f < NF; ++f) {
    e.clones.push_back("K" + std::to_string(f + 1));
    std::vector<float> g(NM);
    for (int m = 0; m < NM; ++m) g[m] = static_cast<float>(static_cast<int>(proximo() * 3.0));
    e.genotipos.push_back(g);
  }
  for (int f = 0; f < NF; ++f) {
    double sinal = 2.0 * (proximo() - 0.5);
    for (int m = 0; m < NM; ++m) {
      sinal += beta[m] * (e.genotipos[f][m] - 1.0);
      sinal += delta[m] * (e.genotipos[f][m] == 1.0f ? 0.5 : -0.5);
    }
    for (int k = 0; k < 4; ++k) {
      Registro r;
      r.codigo = "R" + std::to_string(4 * f + k + 1);
      r.clone = f + 1;
      r.bloco = 1 + (k + f) % 2;
      const double y = 20.0 + 0.5 * r.bloco + sinal + 1.5 * (proximo() - 0.5);
      r.y = std::round(y * 64.0) / 64.0;
      e.registros.push_back(r);
    }
  }
  e.h2a = 0.3;
  e.h2g = 0.45;
  e.arqnome = pasta + "/dez.txt";
  return e;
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
// ld holds ln|K| of the three covariance matrices (additive, dominance, third effect).
Atualizacao atualizacao(const Ensaio& e, const Referencia3& r, const Densa& A1, const Densa& D1, const Densa& AA1,
                        const double (&ld)[3]) {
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
  double L = u.desvios / u.s2e + r.logdet + NF * std::log(u.s2a) + ld[0];
  if (r.dom) {
    L += NF * std::log(u.s2d) + ld[1];
    k += NF;
  }
  if (r.ter) {
    L += NF * std::log(u.s2p) + ld[2];
    k += NF;
  }
  u.deviance = L + (N - k) * std::log(u.s2e);
  return u;
}

// Fixed-width E field as the files write it (0.dddddd E+xx); the F field is campo_f.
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
TEST(TerceiroUmaPassagem, ContraReferenciaDensa) {
  struct Caso {
    double h2g, c2fator5;
  };
  for (const Caso caso : {Caso{0.45, 0.15}, Caso{0.3, 0.15}, Caso{0.45, 0.0}}) {
    SCOPED_TRACE(std::to_string(caso.h2g) + " " + std::to_string(caso.c2fator5));
    Ensaio e = ensaio_seis(pasta_temporaria());
    e.h2g = caso.h2g;
    // Clone 6 keeps no record: its rows get only the relationship terms.
    e.registros.erase(e.registros.begin() + 10);
    preparar3(e, caso.c2fator5);
    const int NF = 6, NB = 2, N = static_cast<int>(e.registros.size());
    double ld[3] = {0.0, 0.0, 0.0};
    const Densa A1 = inversa(spd(NF, 11), NF, &ld[0]), D1 = inversa(spd(NF, 23), NF, &ld[1]),
                AA1 = inversa(spd(NF, 37), NF, &ld[2]);
    copiar_matriz(A1, NF, INVERSASRARIRADUS::A1);
    copiar_matriz(D1, NF, INVERSASRARIRADUS::D1);
    copiar_matriz(AA1, NF, INVERSASRARIRADUS::AA1);
    INVERSASRARIRADUS::LOGDETERMINANTEG = ld[0];
    INVERSASRARIRADUS::LOGDETERMINANTED = ld[1];
    INVERSASRARIRADUS::LOGDETERMINANTEAA = ld[2];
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
    const Atualizacao u = atualizacao(e, r, A1, D1, AA1, ld);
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

namespace {

double logdet(const Densa& m, int n) {
  double ld = 0.0;
  inversa(m, n, &ld);
  return ld;
}

}  // namespace

// Fixed proportions: one pass with the ratios of the parameter file on A1 = G^-1, D1 = D^-1 and
// AA1 = (G o G)^-1 built here from the genotypes; both files line by line against the dense
// equations; the components are the proportions times the phenotypic variance.
TEST(TerceiroArquivos, EfeitosEDesviosLinhaALinha) {
  const std::string pasta = pasta_temporaria();
  Ensaio e = ensaio_seis(pasta);
  e.reml = 'N';
  preparar3(e, 0.15);
  ConsoleDesviado console("");
  double coefz = 1.0, coeffamilia = 1.0;
  SOLUCAO_128::PROBLEMASOLUCAO_128(coefz, coeffamilia, e.arqnome, 8, plataforma::Saida::console());
  EXPECT_EQ(console.saida.str(), "");
  EXPECT_EQ(SOLUCAO_128::ITERACOESREALIZADAS, 1);

  const int NF = 6, NB = 2, N = 20;
  const Densa G = matriz_genomica(e, false), D = matriz_genomica(e, true);
  const Densa A1 = inversa(G, NF), D1 = inversa(D, NF), AA1 = inversa(quadrado(G), NF);
  const double S = (1.0 - 0.45) - 0.15;
  const Referencia3 r = referencia3(e, true, true, A1, D1, AA1, S / 0.3, S / (0.45 - 0.3), S / 0.15);
  using namespace COMPONENTESVARIANCIA;
  EXPECT_EQ(VARADITIVA, 0.3);
  EXPECT_EQ(VARDOMINANCIA, 0.45 - 0.3);
  EXPECT_EQ(VARFATOR5, 0.15);
  EXPECT_EQ(VARRESIDUAL, 1.0 - (0.45 + 0.15));
  EXPECT_EQ(PARAMETROS::C2FATOR5, 0.15);

  std::vector<std::string> efe;
  auto bloco_efe = [&](int numero, const std::vector<std::string>& codigos, int o) {
    efe.push_back("Efeito  " + std::to_string(numero));
    efe.push_back("Codigo      Efeito");
    efe.push_back(" ");
    for (std::size_t i = 0; i < codigos.size(); ++i) efe.push_back(codigo15(codigos[i]) + " " + campo_f(r.sol[o + i], 10, 4));
    efe.push_back(" ");
  };
  bloco_efe(1, e.clones, r.oa);
  bloco_efe(2, e.clones, r.od);
  bloco_efe(3, e.blocos, 0);
  bloco_efe(4, e.clones, r.op);
  EXPECT_EQ(linhas(pasta + "/terceiro_V000001.Efe"), efe);

  // Likelihood with the fixed components (with ln|G|, ln|D| and ln|G o G|); the residuals of the file
  // are the model's residuals, the observation less its block, additive, dominance and third effects.
  double desvios = 0.0;
  std::vector<double> residuo;
  for (const auto& reg : e.registros) {
    residuo.push_back(reg.y - r.sol[reg.bloco - 1] - r.sol[r.oa + reg.clone - 1] - r.sol[r.od + reg.clone - 1] -
                      r.sol[r.op + reg.clone - 1]);
    desvios += residuo.back() * reg.y;
  }
  const double s2e = 1.0 - (0.45 + 0.15);
  const double L = desvios / s2e + r.logdet + NF * (std::log(0.3) + std::log(0.45 - 0.3) + std::log(0.15)) +
                   logdet(G, NF) + logdet(D, NF) + logdet(quadrado(G), NF) + (N - NB - 3 * NF) * std::log(s2e);
  const double media = (r.sol[0] + r.sol[1]) / 2.0;
  const double sq = NF * ((r.sol[0] - media) * (r.sol[0] - media) + (r.sol[1] - media) * (r.sol[1] - media));
  std::vector<std::string> dev = {"Determinante;" + campo_e(std::exp(r.logdet), 15, 6),
                                  "Log Determinante;" + campo_f(r.logdet, 15, 6),
                                  "Log L;" + campo_f(-L / 2.0, 10, 4),
                                  "Desvios;" + campo_f(desvios, 10, 4),
                                  "Deviance;" + campo_f(L, 10, 4),
                                  "SQ Fixo;" + campo_f(sq, 10, 4),
                                  "QM Fixo;" + campo_f(sq / (NB - 1), 10, 4),
                                  "Residuos "};
  for (std::size_t k = 0; k < e.registros.size(); ++k) {
    const Registro& reg = e.registros[k];
    std::string rotulo = reg.codigo + ";" + e.clones[reg.clone - 1] + ";" + e.blocos[reg.bloco - 1];
    if (reg.arvore >= 1) rotulo += ";" + std::string(6, ' ') + std::to_string(reg.arvore);
    dev.push_back(rotulo + ";" + campo_f(residuo[k], 10, 4));
  }
  EXPECT_EQ(linhas(pasta + "/terceiro_V000001.Dev"), dev);
  EXPECT_NEAR(DEVIANCE, L, 1e-8);
  EXPECT_NEAR(MEDIAGERAL, media, 1e-10);
  std::filesystem::remove_all(pasta);
}

// Codes 8 and 9 build and invert the dominance matrix only for a model with dominance (H2G not
// H2A). On inbred clones (no heterozygote: a dominance matrix of rank 1) a run without dominance
// writes nothing to the error file and leaves D1 as it was; a run with dominance, on clones with
// heterozygotes, inverts the dominance matrix of the genotypes into D1 and fits the dominance effects.
TEST(TerceiroMatrizes, DominanciaSoQuandoAjustada) {
  struct Caso {
    const char* nome;
    int modelo;
    bool endogamicos;
    double h2g;
  };
  const std::vector<Caso> casos = {
      {"codigo 8 sem dominancia, clones endogamicos", 8, true, 0.3},
      {"codigo 9 sem dominancia, clones endogamicos", 9, true, 0.3},
      {"codigo 8 com dominancia", 8, false, 0.45},
      {"codigo 9 com dominancia", 9, false, 0.45},
  };
  const int NF = 6;
  const double SENTINELA = 1234.5;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string pasta = pasta_temporaria();
    Ensaio e = ensaio_seis(pasta);
    e.modelo = c.modelo;
    e.reml = 'N';
    e.h2g = c.h2g;
    if (c.endogamicos) {
      for (int f = 0; f < NF; ++f)
        for (std::size_t m = 0; m < e.genotipos[f].size(); ++m)
          if (e.genotipos[f][m] == 1.0f) e.genotipos[f][m] = (f + m) % 2 == 0 ? 2.0f : 0.0f;
    }
    preparar3(e, 0.15);
    if (c.modelo == 9) copiar_matriz(quadrado(matriz_genomica(e, false)), NF, INVERSASRARIRADUS::AA1);
    for (int i = 1; i <= NF; ++i)
      for (int j = 1; j <= NF; ++j) INVERSASRARIRADUS::D1(i, j) = SENTINELA;
    CONSTANTES::UNIDADEERR.criar(pasta + "/terceiro.txt.Err");
    {
      ConsoleDesviado console("");
      double coefz = 1.0, coeffamilia = 1.0;
      if (c.modelo == 8) {
        SOLUCAO_128::PROBLEMASOLUCAO_128(coefz, coeffamilia, e.arqnome, 8, plataforma::Saida::console());
      } else {
        SOLUCAO_129::PROBLEMASOLUCAO_129(coefz, coeffamilia, e.arqnome, 9, plataforma::Saida::console());
      }
      EXPECT_EQ(console.saida.str(), "");
    }
    CONSTANTES::UNIDADEERR.fechar();
    EXPECT_EQ(linhas(pasta + "/terceiro.txt.Err"), std::vector<std::string>{});

    int blocos_efe = 0;
    for (const std::string& l : linhas(pasta + "/terceiro_V000001.Efe")) blocos_efe += l.rfind("Efeito ", 0) == 0;
    const bool dominancia = c.h2g != e.h2a;
    EXPECT_EQ(blocos_efe, dominancia ? 4 : 3);
    EXPECT_EQ(COMPONENTESVARIANCIA::VARDOMINANCIA, c.h2g - e.h2a);
    const Densa D1 = inversa(matriz_genomica(e, true), NF);
    for (int i = 1; i <= NF; ++i)
      for (int j = 1; j <= NF; ++j) {
        if (dominancia) {
          EXPECT_NEAR(INVERSASRARIRADUS::D1(i, j), D1[(i - 1) * NF + (j - 1)], 1e-9) << i << "," << j;
        } else {
          EXPECT_EQ(INVERSASRARIRADUS::D1(i, j), SENTINELA) << i << "," << j;
        }
      }
    std::filesystem::remove_all(pasta);
  }
}

// REML at convergence: the estimates maximise the dense REML likelihood of the model with the
// additive, third and (second case) dominance covariances, and the deviance is that -2 log L.
// The proportions end at the shares of the components in their total.
TEST(TerceiroReml, OtimoDaVerossimilhancaDensa) {
  // A seed whose data put every component inside the parameter space in both cases.
  const unsigned SEMENTE = 6;
  struct Caso {
    double h2g;
    double relaxacao;
  };
  for (const Caso caso : {Caso{0.3, 0.5}, Caso{0.45, 0.0}}) {
    SCOPED_TRACE(caso.h2g);
    const std::string pasta = pasta_temporaria();
    Ensaio e = ensaio_dez(pasta, SEMENTE);
    e.h2g = caso.h2g;
    e.relaxacao = caso.relaxacao;
    e.tolerancia = 1.0e-12;
    preparar3(e, 0.15);
    ConsoleDesviado console("");
    double coefz = 1.0, coeffamilia = 1.0;
    SOLUCAO_128::PROBLEMASOLUCAO_128(coefz, coeffamilia, e.arqnome, 8, plataforma::Saida::console());
    ASSERT_LT(SOLUCAO_128::ITERACOESREALIZADAS, 5000);
    using namespace COMPONENTESVARIANCIA;
    const bool dom = caso.h2g != 0.3;
    const double s2a = VARADITIVA, s2d = VARDOMINANCIA, s2p = VARFATOR5, s2e = VARRESIDUAL;
    ASSERT_GT(s2a, 0.0);
    ASSERT_GT(s2p, 0.0);
    ASSERT_GT(s2e, 0.0);
    if (dom) {
      ASSERT_GT(s2d, 0.0);
    } else {
      EXPECT_EQ(s2d, 0.0);
    }
    const Densa G = matriz_genomica(e, false), D = matriz_genomica(e, true), GG = quadrado(G);
    auto m2l = [&](double a, double d, double p, double r) {
      std::vector<EfeitoAleatorio> ef = {{a, &G, Nivel::CLONE}, {p, &GG, Nivel::CLONE}};
      if (dom) ef.push_back({d, &D, Nivel::CLONE});
      return menos2logl(e, ef, r);
    };
    const double otimo = m2l(s2a, s2d, s2p, s2e);
    for (int k = 0; k < 4; ++k) {
      if (k == 1 && !dom) continue;
      for (double fator : {0.995, 1.005}) {
        double v[4] = {s2a, s2d, s2p, s2e};
        v[k] *= fator;
        EXPECT_GT(m2l(v[0], v[1], v[2], v[3]), otimo) << k << " " << fator;
      }
    }
    EXPECT_NEAR(DEVIANCE, otimo, 1e-7);
    const double V = s2a + s2d + s2p + s2e;
    EXPECT_NEAR(PARAMETROS::H2A, s2a / V, 1e-9);
    EXPECT_NEAR(PARAMETROS::H2G, (s2a + s2d) / V, 1e-9);
    EXPECT_NEAR(PARAMETROS::C2FATOR5, s2p / V, 1e-9);
    std::filesystem::remove_all(pasta);
  }
}

namespace {

// The values a run leaves for the family file and the reports.
struct Ajuste {
  std::vector<double> A, D, P, FAMDIAG;
  double Va, Vd, Vp, Ve, deviance, media;
  int iteracoes;
};
Ajuste ajuste(int NF, int iteracoes) {
  using namespace COMPONENTESVARIANCIA;
  Ajuste a{};
  for (int f = 1; f <= NF; ++f) {
    a.A.push_back(SOLUCOES::A(f));
    a.D.push_back(SOLUCOES::D(f));
    a.P.push_back(SOLUCOES::P(f));
    a.FAMDIAG.push_back(RESULTADOSFAMILIA::FAMDIAGC22(f));
  }
  a.Va = VARADITIVA;
  a.Vd = VARDOMINANCIA;
  a.Vp = VARFATOR5;
  a.Ve = VARRESIDUAL;
  a.deviance = DEVIANCE;
  a.media = MEDIAGERAL;
  a.iteracoes = iteracoes;
  return a;
}

}  // namespace

// Code 9 with the AA matrix equal to G o G (as the matrix reader leaves it in AA1) fits what code
// 8 fits, iteration for iteration; code 9 also leaves the within-clone variance of the residuals
// y - A - B of every clone and the ratio VARADITIVA / (VARADITIVA + that variance), the total
// variance V for a clone with a single record.
TEST(TerceiroCodigo9, ReproduzCodigo8) {
  const std::string pasta = pasta_temporaria();
  Ensaio e = ensaio_dez(pasta, 6);
  e.relaxacao = 0.5;
  e.tolerancia = 1.0e-9;
  e.registros.erase(e.registros.end() - 3, e.registros.end());  // clone 10 keeps one record
  const int NF = 10;
  double coefz = 1.0, coeffamilia = 1.0;
  ConsoleDesviado console("");

  preparar3(e, 0.15);
  SOLUCAO_128::PROBLEMASOLUCAO_128(coefz, coeffamilia, e.arqnome, 8, plataforma::Saida::console());
  const Ajuste oito = ajuste(NF, SOLUCAO_128::ITERACOESREALIZADAS);
  const auto efe8 = linhas(pasta + "/dez_V000001.Efe");
  const auto dev8 = linhas(pasta + "/dez_V000001.Dev");
  ASSERT_LT(oito.iteracoes, 5000);

  e.modelo = 9;
  preparar3(e, 0.15);
  copiar_matriz(quadrado(matriz_genomica(e, false)), NF, INVERSASRARIRADUS::AA1);
  SOLUCAO_129::PROBLEMASOLUCAO_129(coefz, coeffamilia, e.arqnome, 9, plataforma::Saida::console());
  const Ajuste nove = ajuste(NF, SOLUCAO_129::ITERACOESREALIZADAS);

  EXPECT_EQ(nove.iteracoes, oito.iteracoes);
  EXPECT_NEAR(nove.Va, oito.Va, 1e-8);
  EXPECT_NEAR(nove.Vd, oito.Vd, 1e-8);
  EXPECT_NEAR(nove.Vp, oito.Vp, 1e-8);
  EXPECT_NEAR(nove.Ve, oito.Ve, 1e-8);
  EXPECT_NEAR(nove.deviance, oito.deviance, 1e-7);
  EXPECT_NEAR(nove.media, oito.media, 1e-9);
  for (int f = 0; f < NF; ++f) {
    EXPECT_NEAR(nove.A[f], oito.A[f], 1e-8);
    EXPECT_NEAR(nove.D[f], oito.D[f], 1e-8);
    EXPECT_NEAR(nove.P[f], oito.P[f], 1e-8);
    EXPECT_NEAR(nove.FAMDIAG[f], oito.FAMDIAG[f], 1e-9);
  }
  EXPECT_EQ(linhas(pasta + "/dez_V000001.Efe"), efe8);
  EXPECT_EQ(linhas(pasta + "/dez_V000001.Dev"), dev8);

  using namespace COMPONENTESVARIANCIA;
  const double V = VARADITIVA + VARDOMINANCIA + VARFATOR5 + VARRESIDUAL;
  for (int f = 1; f <= NF; ++f) {
    std::vector<double> x;
    for (const auto& r : e.registros)
      if (r.clone == f) x.push_back(r.y - SOLUCOES::A(f) - SOLUCOES::B(r.bloco));
    if (x.size() == 1) {
      EXPECT_DOUBLE_EQ(RESULTADOSFAMILIA::VARFAM(f), V);
      EXPECT_DOUBLE_EQ(RESULTADOSFAMILIA::H2FAM_I(f), VARADITIVA / V);
      continue;
    }
    double m = 0.0, s = 0.0;
    for (double v : x) m += v / x.size();
    for (double v : x) s += (v - m) * (v - m);
    const double varfam = s / (x.size() - 1);
    EXPECT_NEAR(RESULTADOSFAMILIA::VARFAM(f), varfam, 1e-10);
    EXPECT_NEAR(RESULTADOSFAMILIA::H2FAM_I(f), VARADITIVA / (VARADITIVA + varfam), 1e-10);
  }
  std::filesystem::remove_all(pasta);
}

// A proportion that becomes NaN stops the run at once (status 1) with a message on the error stream
// naming its record, before any file is written; the end of input at the prompt counts as "n"
// (code 9).
TEST(TerceiroReml, NaNEFimDaEntradaNaPergunta) {
  const std::string pasta = pasta_temporaria();
  Ensaio e = ensaio_seis(pasta);
  e.c2fator4 = std::numeric_limits<double>::quiet_NaN();
  preparar3(e, 0.15);
  double coefz = 1.0, coeffamilia = 1.0;
  {
    ConsoleDesviado console("");
    std::ostringstream erro;
    plataforma::redirecionar_erro(&erro);
    int status = 0;
    try {
      SOLUCAO_128::PROBLEMASOLUCAO_128(coefz, coeffamilia, e.arqnome, 8, plataforma::Saida::console());
    } catch (const plataforma::Parada& p) {
      status = p.status;
    }
    plataforma::redirecionar_erro(nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(SOLUCAO_128::ITERACOESREALIZADAS, 1);
    EXPECT_EQ(erro.str(), "Propor\xE7\xE3o de vari\xE2ncia NaN na itera\xE7\xE3o 1: registro 12 (C2FATOR4) do arquivo "
                          "de par\xE2metros sem valor num\xE9rico finito\n");
    EXPECT_FALSE(std::filesystem::exists(pasta + "/terceiro_V000001.Efe"));
    EXPECT_FALSE(std::filesystem::exists(pasta + "/terceiro_V000001.Dev"));
  }
  e = ensaio_seis(pasta);
  e.modelo = 9;
  e.tolerancia = -1.0;
  preparar3(e, 0.15);
  copiar_matriz(quadrado(matriz_genomica(e, false)), 6, INVERSASRARIRADUS::AA1);
  {
    ConsoleDesviado console("");
    SOLUCAO_129::PROBLEMASOLUCAO_129(coefz, coeffamilia, e.arqnome, 9, plataforma::Saida::console());
    EXPECT_EQ(SOLUCAO_129::ITERACOESREALIZADAS, 5000);
    EXPECT_NE(console.saida.str().find("\n 5000 itera\xE7\xF5" "es ! Continuar ? \n 5000 "), std::string::npos);
  }
  std::filesystem::remove_all(pasta);
}

// No residual degree of freedom, or no clone: a message and exit status 1 before any matrix.
TEST(TerceiroReml, SemGrausDeLiberdadeOuSemClones) {
  const std::string pasta = pasta_temporaria();
  Ensaio poucos = ensaio_seis(pasta);
  poucos.registros.resize(2);
  Ensaio nenhum = ensaio_seis(pasta);
  nenhum.clones.clear();
  nenhum.genotipos.clear();
  for (auto& r : nenhum.registros) r.clone = 0;
  for (int modelo : {8, 9}) {
    for (Ensaio* e : {&poucos, &nenhum}) {
      e->modelo = modelo;
      preparar3(*e, 0.15);
      std::ostringstream erro;
      plataforma::redirecionar_erro(&erro);
      double coefz = 1.0, coeffamilia = 1.0;
      int status = 0;
      try {
        if (modelo == 8) {
          SOLUCAO_128::PROBLEMASOLUCAO_128(coefz, coeffamilia, e->arqnome, 8, plataforma::Saida::console());
        } else {
          SOLUCAO_129::PROBLEMASOLUCAO_129(coefz, coeffamilia, e->arqnome, 9, plataforma::Saida::console());
        }
      } catch (const plataforma::Parada& p) {
        status = p.status;
      }
      plataforma::redirecionar_erro(nullptr);
      EXPECT_EQ(status, 1);
      EXPECT_NE(erro.str().find("Modelo de clones"), std::string::npos) << erro.str();
      EXPECT_FALSE(std::filesystem::exists(pasta + "/terceiro_V000001.Efe"));
    }
  }
  std::filesystem::remove_all(pasta);
}

namespace {

// The parameter file of a run on the fixture (third-effect proportion 0.2, dominance present).
void escrever_parametros(const std::string& nome, int modelo, const std::string& arquivo_aa) {
  std::ofstream f(nome);
  f << "ensaio.txt\n" << modelo << "\nN\nR\n12\n0\n1.0\n1\n1\n0.3\n0.0\n0.0\n0.2\n0.0\n0.0\n0.0\n0.45\n0.0\n"
    << "P1.0E-8\n1.0\ngeno.txt\nN\n0.500\n" << arquivo_aa << "\n";
}

// Rows of a genotype file (header skipped): the tokens after the clone code, NA as -1.
std::vector<std::vector<float>> ler_genotipos(const std::string& nome) {
  std::vector<std::vector<float>> g;
  const auto l = linhas(nome);
  for (std::size_t i = 1; i < l.size(); ++i) {
    std::istringstream in(l[i]);
    std::string codigo, t;
    in >> codigo;
    std::vector<float> v;
    while (in >> t) v.push_back(t == "NA" ? -1.0f : std::stof(t));
    if (!v.empty()) g.push_back(v);
  }
  return g;
}

// Lines of the result file from the variance block on (the header carries the code and the clock).
std::vector<std::string> relatorio(const std::string& nome) {
  const auto l = linhas(nome);
  std::size_t i = 0;
  while (i < l.size() && l[i].find("1. Componentes") == std::string::npos) ++i;
  return std::vector<std::string>(l.begin() + static_cast<std::ptrdiff_t>(i), l.end());
}

}  // namespace

// The program on a small field trial: code 9 with an AA file holding G o G (written here from the
// genotype file) writes the effect, deviance and family files of code 8, and its report differs
// from the code-8 report only in the third-effect labels, the line rgloc, the header and the
// column Local (the tree number of record j for clone j).
TEST(TerceiroExecucao, Codigo9ComArquivoAAReproduzCodigo8) {
  if (!std::filesystem::exists(VORNACE_EXE)) GTEST_SKIP() << "program not built: " << VORNACE_EXE;
  // The second trial gives inverse matrices with an entry exactly 0 whose mirror is not: the
  // run must still end normally (it reaches the continuation prompt, answered by end of input).
  for (const std::string subpasta : {"", "assimetrica/"}) {
    SCOPED_TRACE(subpasta);
    const std::string pasta = pasta_temporaria();
    const std::string origem = std::string(VORNACE_FIXTURES) + "/clones/fixtures/terceiro/" + subpasta;
    for (const char* f : {"ensaio.txt", "geno.txt"}) std::filesystem::copy_file(origem + f, pasta + "/" + f);

    Ensaio g;
    g.genotipos = ler_genotipos(pasta + "/geno.txt");
    const int NF = static_cast<int>(g.genotipos.size());
    const Densa GG = quadrado(matriz_genomica(g, false));
    {
      std::ofstream aa(pasta + "/aa.txt");
      aa << "G o G\n";
      char buf[40];
      for (int i = 0; i < NF; ++i) {
        for (int j = 0; j < NF; ++j) {
          std::snprintf(buf, sizeof buf, "%.17g ", GG[i * NF + j]);
          aa << buf;
        }
        aa << "\n";
      }
    }
    std::vector<std::string> efe, dev, fam, res;
    for (int modelo : {8, 9}) {
      SCOPED_TRACE(modelo);
      const std::string par = "codigo" + std::to_string(modelo) + ".par";
      escrever_parametros(pasta + "/" + par, modelo, modelo == 9 ? "aa.txt" : "nada.txt");
      const std::string comando = "cd " + pasta + " && " + VORNACE_EXE + " " + par + " < /dev/null > console" +
                                  std::to_string(modelo) + ".txt 2>&1";
      const int status = std::system(comando.c_str());
      ASSERT_EQ(WEXITSTATUS(status), 0) << comando;
      const auto e = linhas(pasta + "/ensaio_V000001.Efe"), d = linhas(pasta + "/ensaio_V000001.Dev");
      const auto f = linhas(pasta + "/ensaio_V000001.Fam"), r = relatorio(pasta + "/ensaio_V000001.Res");
      ASSERT_FALSE(e.empty());
      ASSERT_FALSE(r.empty());
      if (modelo == 8) {
        efe = e;
        dev = d;
        fam = f;
        res = r;
        continue;
      }
      EXPECT_EQ(e, efe);
      EXPECT_EQ(d, dev);
      EXPECT_EQ(f, fam);
    }

    // Report of code 9 mapped back onto the report of code 8.
    const auto r9 = relatorio(pasta + "/ensaio_V000001.Res");
    const auto registros = linhas(pasta + "/ensaio.txt");
    std::vector<std::string> mapeado;
    double h2g = 0.0, c2int = 0.0, rgloc = 0.0;
    bool tabela = false;
    for (const std::string& l : r9) {
      const std::string rotulo = l.substr(0, 17);
      if (rotulo == "   rgloc       = ") {
        rgloc = std::stod(l.substr(17));
        continue;
      }
      if (rotulo == "   h2g         = ") h2g = std::stod(l.substr(17, 15));
      if (rotulo == "   c2int       = ") c2int = std::stod(l.substr(17));
      if (rotulo == "   Vint        = ") {
        mapeado.push_back("   Vi          = " + l.substr(17));
      } else if (rotulo == "   c2int       = ") {
        mapeado.push_back("   c2i         = " + l.substr(17));
      } else if (l.rfind("  Ordem   Clone   Local", 0) == 0) {
        const std::string quarto = "      ge        gge";
        ASSERT_EQ(l.substr(l.size() - quarto.size()), quarto);
        mapeado.push_back("  Ordem   Clone" + l.substr(23, l.size() - 23 - quarto.size()) + "     iep         gt");
        tabela = true;
      } else if (tabela) {
        // Local: the tree number of record j, j the clone's number in the genotype file.
        const std::string codigo = l.substr(8, 7);
        int j = 0;
        for (int f = 1; f <= NF; ++f)
          if (linhas(pasta + "/geno.txt")[f].substr(0, 7) == codigo) j = f;
        ASSERT_GT(j, 0) << l;
        std::istringstream in(registros[j]);
        std::string t[6];
        for (auto& x : t) in >> x;
        EXPECT_EQ(std::stoi(l.substr(16, 7)), std::stoi(t[5])) << l;
        mapeado.push_back(l.substr(0, 16) + l.substr(24));
      } else {
        mapeado.push_back(l);
      }
    }
    EXPECT_EQ(mapeado, res);
    EXPECT_NEAR(rgloc, h2g / (c2int + h2g), 2e-6);
    EXPECT_GT(c2int, 0.0);
    if (subpasta.empty()) {
      EXPECT_EQ(linhas(pasta + "/console9.txt").back().find(" 5000 "), std::string::npos);
    }
    std::filesystem::remove_all(pasta);
  }
}
