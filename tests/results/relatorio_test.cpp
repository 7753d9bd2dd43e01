// Clone-selection reports of codes 6, 7 and 10: whole lines against values computed here from
// the fixture (two-pass correlations, running means of the ranked values, heterozygosity counted
// in the genotype matrix, inbreeding and effective sizes from the allele frequencies and the
// additive coding), the variance blocks with and without REML, small clone counts, records
// fewer than clones and the ranking capacity stop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/console.h"
#include "platform/parada.h"
#include "results/ambiente.h"
#include "results/solucao126.h"

namespace {

using teste::f104;
using teste::f156;
using teste::fx;
using teste::i7;

const double NAN_ = std::numeric_limits<double>::quiet_NaN();

const std::vector<std::string> TITULO = {"", "", "1. Componentes de Vari\xE2ncia ( REML Individual )", ""};
const std::vector<std::string> SELECAO = {"", "", "", "Sele\xE7\xE3o de Clones", "", "", "", "Sele\xE7\xE3o de Clones",
                                          "", ""};
const std::string CABECALHO_COMUM = "  Ordem   Clone          f          a          d          g";

// Whole-line comparison that names the first differing line.
void comparar(const std::vector<std::string>& linhas, const std::vector<std::string>& esperado) {
  EXPECT_EQ(linhas.size(), esperado.size());
  for (std::size_t i = 0; i < linhas.size() && i < esperado.size(); ++i) {
    EXPECT_EQ(linhas[i], esperado[i]) << "linha " << i + 1;
  }
}

void acrescentar(std::vector<std::string>& v, const std::vector<std::string>& w) { v.insert(v.end(), w.begin(), w.end()); }

// Clone f of the fixture: its genetic values, the trait value of record f and its genotypes.
struct CLONES {
  std::vector<double> A, D, Y;
  std::vector<std::vector<float>> M;
};

// Eight clones, one record per clone in clone order, four markers (one missing genotype).
// g = A + D ties between clones 3 and 6 (1.0): the ranking is 3, 6, 1, 7, 4, 2, 8, 5.
CLONES oito_clones() {
  return {{0.5, -0.25, 1.0, 0.125, -0.75, 0.75, 0.25, -0.5},
          {0.1, 0.05, 0.0, -0.2, 0.3, 0.25, 0.0, 0.15},
          {10.2, 9.1, 12.3, 9.8, 8.7, 11.9, 10.5, 9.4},
          {{2, 1, 0, 1}, {1, 1, 1, 0}, {0, 2, 2, 1}, {2, 2, 1, -1}, {1, 0, 0, 2}, {0, 1, 2, 2}, {1, 2, 1, 1}, {2, 0, 1, 0}}};
}

// Fills the storage with the first nf clones of `c` and `ni` records: record i carries Y[i] and
// belongs to clone i (one record per clone in the genotype file's order); a record past the clones
// belongs to none.
void carregar(const CLONES& c, int nf, int ni, int nb = 1, int np = 1, int nq = 1) {
  const int nm = static_cast<int>(c.M[0].size());
  teste::preparar({.NI = ni, .NF = nf, .NM = nm, .NB = nb, .NP = np, .NQ = nq});
  for (int f = 1; f <= nf; ++f) {
    SOLUCOES::A(f) = c.A[f - 1];
    SOLUCOES::D(f) = c.D[f - 1];
    for (int m = 1; m <= nm; ++m) GENOTIPOS::MARCADOR(f, m) = c.M[f - 1][m - 1];
  }
  for (int i = 1; i <= ni; ++i) {
    INDIVIDUOS::INDIVIDUODIAMETRO(i) = c.Y[i - 1];
    INDIVIDUOS::INDIVIDUOFAMILIA(i) = i <= nf ? i : 0;
  }
}

double heterozigose(const CLONES& c, int f) {
  int n = 0;
  for (float v : c.M[f - 1]) n += (v == 1.0f);
  return static_cast<double>(n) / static_cast<double>(c.M[0].size());
}

// Clone numbers in descending g = A + D, ties in clone order (a stable selection written here).
std::vector<int> ranking(const CLONES& c, int nf) {
  std::vector<int> ordem;
  std::vector<bool> usado(nf + 1, false);
  for (int k = 0; k < nf; ++k) {
    int melhor = 0;
    for (int f = 1; f <= nf; ++f) {
      if (usado[f]) continue;
      if (melhor == 0 || c.A[f - 1] + c.D[f - 1] > c.A[melhor - 1] + c.D[melhor - 1]) melhor = f;
    }
    usado[melhor] = true;
    ordem.push_back(melhor);
  }
  return ordem;
}

// The correlations with f over the clones that have a record (f <= ni), the others over every clone.
std::vector<std::string> correlacoes(const CLONES& c, int nf, int ni) {
  std::vector<double> F, A, D, G, H;
  for (int f = 1; f <= nf; ++f) {
    F.push_back(f <= ni ? c.Y[f - 1] : NAN_);
    A.push_back(c.A[f - 1]);
    D.push_back(c.D[f - 1]);
    G.push_back(c.A[f - 1] + c.D[f - 1]);
    H.push_back(heterozigose(c, f));
  }
  return teste::linhas_correlacoes(F, A, D, G, H);
}

std::vector<std::string> executar(void (*relatorio)(plataforma::Saida&), const std::string& nome) {
  const auto pasta = teste::pasta_temporaria(nome);
  plataforma::Saida res;
  res.criar((pasta / "resultado").string());
  relatorio(res);
  EXPECT_FALSE(res.aberta());
  return teste::ler_linhas(pasta / "resultado");
}

// The allele frequencies p = hom/N + (0.5 het)/N and the two sums of W W' / S2 (W = genotype - 1,
// 0 when missing; S2 = sum of 2p(1 - p)), stored as the matrix step of code 6 leaves them.
struct POPULACAO {
  std::vector<double> p;
  double somadiag = 0.0, somafora = 0.0;
};

POPULACAO populacao(const CLONES& c, int nf) {
  const int nm = static_cast<int>(c.M[0].size());
  POPULACAO pop;
  double S2 = 0.0;
  for (int m = 0; m < nm; ++m) {
    int het = 0, hom = 0;
    for (int f = 0; f < nf; ++f) {
      het += c.M[f][m] == 1.0f;
      hom += c.M[f][m] == 2.0f;
    }
    pop.p.push_back(static_cast<double>(hom) / nf + (0.5 * het) / nf);
    S2 += 2.0 * pop.p.back() * (1.0 - pop.p.back());
  }
  for (int j = 0; j < nf; ++j)
    for (int l = 0; l < nf; ++l) {
      double s = 0.0;
      for (int m = 0; m < nm; ++m) {
        const double wj = c.M[j][m] >= 0 ? c.M[j][m] - 1.0 : 0.0;
        const double wl = c.M[l][m] >= 0 ? c.M[l][m] - 1.0 : 0.0;
        s += wj * wl;
      }
      (j == l ? pop.somadiag : pop.somafora) += s / S2;
    }
  ESTATISTICASMARCADOR::SOMAGDIAGONAL = pop.somadiag;
  ESTATISTICASMARCADOR::SOMAGFORA = pop.somafora;
  for (int m = 1; m <= nm; ++m) ESTATISTICASMARCADOR::FREQUENCIA(m) = pop.p[m - 1];
  return pop;
}

// The common part of a row: rank, code (7 characters), f .. Ganho each followed by `sep1`, Nova
// Média and Heterozigose each followed by `sep2` (the last separator is left to the caller). Nova
// Média is u plus the mean g of the best k clones, Ganho its rise over that of all clones.
std::string linha_comum(int k, int f, double y, const CLONES& c, double u, double media_k, double media_todos,
                        const std::string& sep1, const std::string& sep2) {
  const double g = c.A[f - 1] + c.D[f - 1];
  const std::string codigo = ("C" + std::to_string(f) + "       ").substr(0, 7);
  return i7(k) + " " + codigo + " " + f104(y) + sep1 + f104(c.A[f - 1]) + sep1 + f104(c.D[f - 1]) + sep1 +
         f104(g) + sep1 + f104(g + u) + sep1 + f104((media_k + u) - (media_todos + u)) + sep1 + f104(media_k + u) +
         sep2 + f104(heterozigose(c, f));
}

// Mean g = A + D of the first nf clones of the fixture.
double media_g(const CLONES& c, int nf) {
  double s = 0.0;
  for (int f = 1; f <= nf; ++f) s += c.A[f - 1] + c.D[f - 1];
  return s / nf;
}

// Expected code-6 report of the first nf clones of the fixture.
std::vector<std::string> esperado_126(const CLONES& c, int nf, int ni, double u) {
  const double Va = 2.5, Vd = 0.8, Ve = 4.2, Vf = 7.5;
  std::vector<std::string> e = TITULO;
  const double h2g = (Va + Vd) / Vf;
  acrescentar(e, {"   Va          = " + f156(Va), "   Vd          = " + f156(Vd), "   Ve          = " + f156(Ve),
                  "   Vf          = " + f156(Vf), "   h2a         = " + f156(Va / Vf),
                  "   h2g         = " + f156(h2g) + " +- " + fx(std::sqrt(8.0 * h2g / ni), 7, 4),
                  "   c2d         = " + f156(Vd / Vf), "   M\xE9""dia geral = " + f156(u)});
  acrescentar(e, correlacoes(c, nf, ni));
  acrescentar(e, SELECAO);
  e.push_back(CABECALHO_COMUM + "      u + g     Ganho  Nova M\xE9""dia  Heterozigose" +
              "   Endogamia F       F Medio   Ne anterior");

  // Inbreeding from the mean allele frequency and the clones' heterozygosity.
  const POPULACAO pop = populacao(c, nf);
  double pm = 0.0;
  for (double p : pop.p) pm += p;
  pm /= static_cast<double>(pop.p.size());
  const double H0 = 2.0 * pm * (1.0 - pm);
  double somaF = 0.0;
  for (int f = 1; f <= nf; ++f) somaF += (H0 - heterozigose(c, f)) / H0;
  const double Fmedio = somaF / nf;
  const double r = pop.somafora / (static_cast<double>(nf) * (nf - 1));
  const double Ne = nf / (1.0 + (nf - 1) * r);

  const std::string q4 = "    ";
  double soma = 0.0;
  const auto ordem = ranking(c, nf);
  for (int k = 1; k <= nf; ++k) {
    const int f = ordem[k - 1];
    soma += c.A[f - 1] + c.D[f - 1];
    std::string l = linha_comum(k, f, f <= ni ? c.Y[f - 1] : NAN_, c, u, soma / k, media_g(c, nf), " ", q4) + q4 +
                    f104((H0 - heterozigose(c, f)) / H0);
    if (k == 1) l += q4 + f104(Fmedio) + q4 + f104(1.0 / (2.0 * Fmedio));
    if (k == 3) l += q4 + "      r             Ne";
    if (k == 4) l += q4 + f104(r) + q4 + f104(Ne);
    if (k == 6) l += q4 + "      F            Fst";
    if (k == 7) l += q4 + f104(1.0 / (2.0 * Ne)) + q4 + f104(pop.somadiag / nf - 1.0);
    e.push_back(l);
  }
  return e;
}

void variancias_126() {
  COMPONENTESVARIANCIA::VARADITIVA = 2.5;
  COMPONENTESVARIANCIA::VARDOMINANCIA = 0.8;
  COMPONENTESVARIANCIA::VARRESIDUAL = 4.2;
  COMPONENTESVARIANCIA::MEDIAGERAL = 10.0;
}

TEST(Correlac, ContraDuasPassagens) {
  // The one-pass sums lose digits to a large common offset: the tolerance grows with it.
  struct CASO {
    std::vector<double> x, y;
    double tolerancia;
  };
  const std::vector<CASO> casos = {
      {{1, 2, 3, 4, 5}, {2, 4.1, 5.9, 8.2, 9.7}, 1e-12},
      {{10.2, 9.1, 12.3, 9.8}, {0.6, -0.2, 1.0, -0.075}, 1e-12},
      {{1e3 + 0.1, 1e3 + 0.4, 1e3 + 0.2}, {-3, 5, 1}, 1e-7},
  };
  for (const auto& [x, y, tolerancia] : casos) {
    std::int32_t n = static_cast<std::int32_t>(x.size());
    plataforma::Vetor<double> vx(n), vy(n);
    for (int i = 1; i <= n; ++i) {
      vx(i) = x[i - 1];
      vy(i) = y[i - 1];
    }
    EXPECT_NEAR(SOLUCAO126::CORRELAC(n, vx, vy), teste::correlacao_duas_passagens(x, y), tolerancia);
  }
  // One value, or a constant list: no finite correlation.
  std::int32_t um = 1;
  plataforma::Vetor<double> a(1), b(1);
  a(1) = 2.0;
  b(1) = 3.0;
  EXPECT_FALSE(std::isfinite(SOLUCAO126::CORRELAC(um, a, b)));
}

TEST(Relatorio126, OitoClonesLinhasInteiras) {
  const CLONES c = oito_clones();
  carregar(c, 8, 8);
  variancias_126();
  const auto esperado = esperado_126(c, 8, 8, 10.0);
  const auto linhas = executar(SOLUCAO126::RESOLVER126, "r126_oito");
  comparar(linhas, esperado);
  // Heterozygosity counts exact 1.0 values only; the missing genotype counts in the divisor.
  EXPECT_EQ(heterozigose(c, 4), 0.25);
  // VALOR_1 keeps 1 - p per marker.
  ASSERT_GE(ESTATISTICASMARCADOR::VALOR_1.tamanho(), 4);
  EXPECT_DOUBLE_EQ(ESTATISTICASMARCADOR::VALOR_1(2), 1.0 - ESTATISTICASMARCADOR::FREQUENCIA(2));
}

// Fewer than seven clones: the heads of rows 3 and 6 stand with nothing below them.
TEST(Relatorio126, PoucosClones) {
  for (int nf : {3, 6}) {
    SCOPED_TRACE(nf);
    CLONES c = oito_clones();
    carregar(c, nf, 8);
    variancias_126();
    const auto esperado = esperado_126(c, nf, 8, 10.0);
    const auto linhas = executar(SOLUCAO126::RESOLVER126, "r126_poucos");
    comparar(linhas, esperado);
    const std::string fim = nf == 3 ? "      r             Ne" : "      F            Fst";
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(linhas.back().substr(linhas.back().size() - fim.size()), fim);
  }
}

// Codes 7 and 10: three clones, one record each in the clone order (a fourth record belongs to no
// clone), two blocks, plots and factor-4 levels: clone j's values are those of record j.
struct NIVEIS {
  std::vector<int> bloco, parcela, fator4;
};

void carregar_7(const CLONES& c, int nf, int ni, const NIVEIS& nv) {
  carregar(c, nf, ni, 2, 2, 2);
  for (int i = 1; i <= ni; ++i) {
    INDIVIDUOS::INDIVIDUOBLOCO(i) = nv.bloco[i - 1];
    INDIVIDUOS::INDIVIDUOPARCELA(i) = nv.parcela[i - 1];
    INDIVIDUOS::INDIVIDUOFATOR4(i) = nv.fator4[i - 1];
  }
  SOLUCOES::B(1) = 9.5;
  SOLUCOES::B(2) = 10.5;
  SOLUCOES::C(1) = 0.3;
  SOLUCOES::C(2) = -0.3;
  SOLUCOES::Q(1) = 0.2;
  SOLUCOES::Q(2) = -0.1;
  COMPONENTESVARIANCIA::VARADITIVA = 2.0;
  COMPONENTESVARIANCIA::VARDOMINANCIA = 0.5;
  COMPONENTESVARIANCIA::VARPARCELA = 0.75;
  COMPONENTESVARIANCIA::VARFATOR4 = 0.25;
  COMPONENTESVARIANCIA::VARRESIDUAL = 4.0;
  COMPONENTESVARIANCIA::MEDIAGERAL = 10.0;
}

std::vector<std::string> esperado_7_10(int codigo, const CLONES& c, int nf, int ni, const NIVEIS& nv, bool reml) {
  const double Va = 2.0, Vd = 0.5, Vp = 0.75, Vq = 0.25, Ve = 4.0, u = 10.0;
  const double Vf = (((Va + Vp) + Vd) + Vq) + Ve;
  const double B[] = {0, 9.5, 10.5}, C[] = {0, 0.3, -0.3}, Q[] = {0, 0.2, -0.1};
  std::vector<std::string> e = TITULO;
  if (reml) {
    const double h2g = (Va + Vd) / Vf;
    acrescentar(e, {"   Va          = " + f156(Va), "   Vd          = " + f156(Vd),
                    (codigo == 7 ? "   Vbloc       = " : "   Vperm       = ") + f156(Vp),
                    "   Vpedfam     = " + f156(Vq), "   Ve          = " + f156(Ve), "   Vf          = " + f156(Vf),
                    "   h2a         = " + f156(Va / Vf),
                    "   h2g         = " + f156(h2g) + " +- " + fx(std::sqrt(8.0 * h2g / ni), 7, 4),
                    "   c2d         = " + f156(Vd / Vf),
                    (codigo == 7 ? "   c2bloc      = " : "   c2perm      = ") + f156(Vp / Vf)});
    if (codigo == 10) e.push_back("   r           = " + f156(1.0 - Ve / Vf));
    acrescentar(e, {"   c2pedfam    = " + f156(Vq / Vf), "   M\xE9""dia geral = " + f156(u)});
  } else {
    acrescentar(e, {"   h2          = " + f156(0.35), "   M\xE9""dia geral = " + f156(u)});
  }
  acrescentar(e, correlacoes(c, nf, ni));
  acrescentar(e, SELECAO);
  e.push_back(CABECALHO_COMUM + "      u + g      Ganho Nova M\xE9""dia Heterozigose" +
              (codigo == 7 ? "   pedfam         gt        gtt" : "   pedfam         gt"));
  double soma = 0.0;
  const auto ordem = ranking(c, nf);
  for (int k = 1; k <= nf; ++k) {
    const int f = ordem[k - 1];
    const double a = c.A[f - 1], d = c.D[f - 1], g = a + d;
    soma += g;
    // Record f's levels; a clone above the records has no record: NaN phenotype and no level, so
    // pedfam, gt and gtt are NaN too.
    const bool tem = f <= ni;
    const double y = tem ? c.Y[f - 1] : NAN_;
    const double q = tem ? Q[nv.fator4[f - 1]] : NAN_;
    const double s = tem ? B[nv.bloco[f - 1]] + a + d + C[nv.parcela[f - 1]] + q : NAN_;
    std::string l =
        linha_comum(k, f, y, c, u, soma / k, media_g(c, nf), " ", " ") + " " + f104(q) + " " + f104(q + g);
    if (codigo == 7) l += " " + f104(q + g + (Vq / Ve) * (y - s));
    e.push_back(l);
  }
  return e;
}

TEST(Relatorio127e130, LinhasInteiras) {
  struct CASO {
    int codigo;
    void (*rotina)(plataforma::Saida&);
    bool reml;
    int ni;  // records (2: fewer than the clones)
  };
  const NIVEIS nv = {{2, 1, 2, 1}, {1, 2, 2, 1}, {2, 1, 1, 2}};
  const std::vector<CASO> casos = {
      {7, SOLUCAO127::RESOLVER127, true, 4},  {10, SOLUCAO130::RESOLVER130, true, 4},
      {7, SOLUCAO127::RESOLVER127, false, 4}, {10, SOLUCAO130::RESOLVER130, false, 4},
      {7, SOLUCAO127::RESOLVER127, true, 2},  {10, SOLUCAO130::RESOLVER130, true, 2},
  };
  CLONES c = oito_clones();
  c.Y = {10.2, 9.1, 12.3, 9.8};
  for (const CASO& caso : casos) {
    SCOPED_TRACE("codigo " + std::to_string(caso.codigo) + (caso.reml ? " REML" : " fixo") + " registros " +
                 std::to_string(caso.ni));
    carregar_7(c, 3, caso.ni, nv);
    PARAMETROS::OPCAOREML = caso.reml ? 'R' : 'r';
    PARAMETROS::H2A = 0.35;
    const auto linhas = executar(caso.rotina, "r127_130");
    comparar(linhas, esperado_7_10(caso.codigo, c, 3, caso.ni, nv, caso.reml));
  }
}

// Clones that do not fit after the records: the capacity message on the console, status 1,
// with the variance block already in the result file.
TEST(Relatorio126, CapacidadeDoRanking) {
  const CLONES c = oito_clones();
  carregar(c, 8, 8);
  variancias_126();
  CONSTANTES::MAXINDIVIDUOS = 15;
  std::ostringstream console;
  plataforma::redirecionar_console(nullptr, &console);
  const auto pasta = teste::pasta_temporaria("r126_capacidade");
  plataforma::Saida res;
  res.criar((pasta / "resultado").string());
  int status = 0;
  try {
    SOLUCAO126::RESOLVER126(res);
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  plataforma::redirecionar_console(nullptr, nullptr);
  res.fechar();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(console.str(),
            "\n\n\nN\xFAmero de Indiv\xED""duos (    8 ) + N\xFAmero de Fam\xEDlias (    8 ) maior que   15\n");
  const auto linhas = teste::ler_linhas(pasta / "resultado");
  ASSERT_EQ(linhas.size(), 12u);
  EXPECT_EQ(linhas.back(), "   M\xE9""dia geral = " + f156(10.0));
}

}  // namespace
