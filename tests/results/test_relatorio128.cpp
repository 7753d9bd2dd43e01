// Reports of codes 8 and 9 (third genetic effect): whole lines against values computed here from
// the storage the test fills: the variance block with the third effect's variance and share (and
// rgloc for code 9), the ten correlations by the two-pass formula, the ranking by g = A + D with
// its running means, and the columns P(j), P(j) + g and, for code 9, the tree number of the clone's
// record (one record per clone in the clone order).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "results/ambiente.h"
#include "results/solucao128.h"

namespace {

using teste::f104;
using teste::f156;
using teste::fx;
using teste::i7;

const double NAO_NUMERO = std::numeric_limits<double>::quiet_NaN();

struct CLONES3 {
  std::vector<double> A, D, P, Y;
  std::vector<int> ARVORE;
  std::vector<std::vector<float>> M;
};

// Five clones (g ties between clones 2 and 4), one record per clone with its tree number.
CLONES3 cinco_clones() {
  return {{0.4, -0.3, 0.9, -0.1, -0.6},
          {0.1, 0.2, -0.2, 0.0, 0.05},
          {0.25, -0.125, 0.5, 0.375, -0.75},
          {11.5, 10.25, 12.0, 9.75, 10.5},
          {3, 0, 12, 7, 1},
          {{2, 1, 0, 1}, {1, 1, 1, 0}, {0, 2, 2, 1}, {2, 2, 1, -1}, {1, 0, 0, 2}}};
}

struct VARIANCIAS {
  double Va, Vd, V5, Ve, u;
};

// Storage as the solver leaves it: ni records (record i of clone i), the components and the mean.
void carregar(const CLONES3& c, int ni, const VARIANCIAS& v, char reml) {
  const int nf = static_cast<int>(c.A.size()), nm = static_cast<int>(c.M[0].size());
  teste::preparar({.NI = ni, .NF = nf, .NM = nm, .NB = 1, .NP = 1, .NQ = 1});
  for (int f = 1; f <= nf; ++f) {
    SOLUCOES::A(f) = c.A[f - 1];
    SOLUCOES::D(f) = c.D[f - 1];
    SOLUCOES::P(f) = c.P[f - 1];
    for (int m = 1; m <= nm; ++m) GENOTIPOS::MARCADOR(f, m) = c.M[f - 1][m - 1];
  }
  for (int i = 1; i <= ni; ++i) {
    INDIVIDUOS::INDIVIDUODIAMETRO(i) = c.Y[i - 1];
    INDIVIDUOS::INDIVIDUOARVORE(i) = c.ARVORE[i - 1];
    INDIVIDUOS::INDIVIDUOFAMILIA(i) = i;
  }
  using namespace COMPONENTESVARIANCIA;
  VARADITIVA = v.Va;
  VARDOMINANCIA = v.Vd;
  VARFATOR5 = v.V5;
  VARRESIDUAL = v.Ve;
  MEDIAGERAL = v.u;
  PARAMETROS::OPCAOREML = reml;
  PARAMETROS::H2A = 0.25;
}

double heterozigose(const CLONES3& c, int f) {
  int n = 0;
  for (float x : c.M[f - 1]) n += (x == 1.0f);
  return static_cast<double>(n) / static_cast<double>(c.M[0].size());
}

// Expected report of code 8 or 9.
std::vector<std::string> esperado(int codigo, const CLONES3& c, int ni, const VARIANCIAS& v, bool reml) {
  const int nf = static_cast<int>(c.A.size());
  std::vector<std::string> e = {"", "", "1. Componentes de Vari\xE2ncia ( REML Individual )", ""};
  const double Vf = (v.Va + v.Vd + v.Ve) + v.V5;
  const double h2g = (v.Va + v.Vd) / Vf;
  if (reml) {
    const std::vector<std::string> bloco = {
        "   Va          = " + f156(v.Va),
        "   Vd          = " + f156(v.Vd),
        (codigo == 8 ? "   Vi          = " : "   Vint        = ") + f156(v.V5),
        "   Ve          = " + f156(v.Ve),
        "   Vf          = " + f156(Vf),
        "   h2a         = " + f156(v.Va / Vf),
        "   h2g         = " + f156(h2g) + " +- " + fx(std::sqrt(8.0 * h2g / ni), 7, 4),
        "   c2d         = " + f156(v.Vd / Vf),
        (codigo == 8 ? "   c2i         = " : "   c2int       = ") + f156(v.V5 / Vf)};
    e.insert(e.end(), bloco.begin(), bloco.end());
    if (codigo == 9) e.push_back("   rgloc       = " + f156(h2g / (v.V5 / Vf + h2g)));
  } else {
    e.push_back("   h2          = " + f156(0.25));
  }
  e.push_back("   M\xE9""dia geral = " + f156(v.u));

  // The correlations with f are taken over the clones that have a record (f <= ni), the others
  // over every clone.
  std::vector<double> F, A, D, G, H;
  for (int f = 1; f <= nf; ++f) {
    F.push_back(f <= ni ? c.Y[f - 1] : NAO_NUMERO);
    A.push_back(c.A[f - 1]);
    D.push_back(c.D[f - 1]);
    G.push_back(c.A[f - 1] + c.D[f - 1]);
    H.push_back(heterozigose(c, f));
  }
  const std::vector<std::string> correlacoes = teste::linhas_correlacoes(F, A, D, G, H);
  e.insert(e.end(), correlacoes.begin(), correlacoes.end());
  for (int vez = 0; vez < 2; ++vez) {
    e.insert(e.end(), {"", "", "", "Sele\xE7\xE3o de Clones"});
  }
  e.insert(e.end(), {"", ""});
  e.push_back(std::string(codigo == 8 ? "  Ordem   Clone" : "  Ordem   Clone   Local") +
              "          f          a          d          g" + "      u + g      Ganho Nova M\xE9""dia  Heterozigose" +
              (codigo == 8 ? "     iep         gt" : "      ge        gge"));

  // Ranking by g descending, ties in clone order.
  std::vector<int> ordem;
  std::vector<bool> usado(nf + 1, false);
  for (int k = 0; k < nf; ++k) {
    int melhor = 0;
    for (int f = 1; f <= nf; ++f)
      if (!usado[f] && (melhor == 0 || G[f - 1] > G[melhor - 1])) melhor = f;
    usado[melhor] = true;
    ordem.push_back(melhor);
  }
  // Nova Média: u plus the mean g of the best k clones; Ganho: its rise over that of all clones.
  double todos = 0.0;
  for (double g : G) todos += g;
  const double nova_todos = todos / nf + v.u;
  double soma = 0.0;
  for (int k = 1; k <= nf; ++k) {
    const int f = ordem[k - 1];
    const double g = G[f - 1];
    soma += g;
    const double nova = soma / k + v.u;
    std::string l = i7(k) + " " + ("C" + std::to_string(f) + "       ").substr(0, 7) + " ";
    if (codigo == 9) l += i7(f <= ni ? c.ARVORE[f - 1] : 0) + " ";
    const std::vector<double> valores = {f <= ni ? c.Y[f - 1] : NAO_NUMERO, c.A[f - 1], c.D[f - 1], g, g + v.u,
                                         nova - nova_todos, nova, H[f - 1], c.P[f - 1], c.P[f - 1] + g};
    for (std::size_t i = 0; i < valores.size(); ++i) l += (i ? " " : "") + f104(valores[i]);
    e.push_back(l);
  }
  return e;
}

std::vector<std::string> executar(void (*relatorio)(plataforma::Saida&), const std::string& nome) {
  const auto pasta = teste::pasta_temporaria(nome);
  plataforma::Saida res;
  res.criar((pasta / "resultado").string());
  relatorio(res);
  EXPECT_FALSE(res.aberta());
  return teste::ler_linhas(pasta / "resultado");
}

}  // namespace

// Both codes, with and without REML, with the third effect absent (rgloc 1), and with fewer records
// than clones (no trait value and no tree number for the clones past the records).
TEST(Relatorio128e129, LinhasInteiras) {
  struct CASO {
    int codigo;
    void (*rotina)(plataforma::Saida&);
    bool reml;
    int ni;
    VARIANCIAS v;
  };
  const VARIANCIAS com = {1.5, 0.4, 0.6, 2.5, 10.0}, sem = {1.5, 0.4, 0.0, 2.5, 10.0};
  const std::vector<CASO> casos = {
      {8, SOLUCAO128::RESOLVER128, true, 5, com},  {9, SOLUCAO129::RESOLVER129, true, 5, com},
      {8, SOLUCAO128::RESOLVER128, false, 5, com}, {9, SOLUCAO129::RESOLVER129, false, 5, com},
      {9, SOLUCAO129::RESOLVER129, true, 5, sem},  {9, SOLUCAO129::RESOLVER129, true, 3, com},
  };
  const CLONES3 c = cinco_clones();
  for (const CASO& caso : casos) {
    SCOPED_TRACE("codigo " + std::to_string(caso.codigo) + (caso.reml ? " REML" : " fixo") + " registros " +
                 std::to_string(caso.ni) + " V5 " + std::to_string(caso.v.V5));
    carregar(c, caso.ni, caso.v, caso.reml ? 'R' : 'N');
    const auto linhas = executar(caso.rotina, "r128");
    const auto e = esperado(caso.codigo, c, caso.ni, caso.v, caso.reml);
    EXPECT_EQ(linhas.size(), e.size());
    for (std::size_t i = 0; i < linhas.size() && i < e.size(); ++i) EXPECT_EQ(linhas[i], e[i]) << "linha " << i + 1;
    if (caso.codigo == 9 && caso.reml && caso.v.V5 == 0.0) {
      EXPECT_EQ(linhas[12], "   c2int       =        0.000000");
      EXPECT_EQ(linhas[13], "   rgloc       =        1.000000");
    }
  }
}
