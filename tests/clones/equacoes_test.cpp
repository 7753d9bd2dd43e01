// One solution pass of the clone model against a dense reference built from the design matrices:
// coefficient matrix, solutions, diagonal of the inverse, traces, EM updates and the likelihood.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "clones/solucao_g_126.h"
#include "ensaio_teste.h"
#include "platform/parada.h"
#include "sparse/matrizesparsa.h"
#include "sparse/fatoracao.h"
#include "sparse/solucao_estrutura.h"
#include "tables/constantes.h"
#include "tables/armazenamento.h"
#include "tables/familias.h"
#include "tables/individuos.h"

using namespace teste_clones;

namespace {

// A trial of 4 clones in 3 blocks, 3 plots and 2 factor-4 levels, unbalanced; clone 4 may be left
// without records (a genotyped clone that was not planted).
Ensaio ensaio_base(int modelo, bool clone_sem_registro) {
  Ensaio e;
  e.modelo = modelo;
  e.clones = {"C1", "C2", "C3", "C4"};
  e.blocos = {"B1", "B2", "B3"};
  e.parcelas = {"P1", "P2", "P3"};
  e.fatores4 = {"F1", "F2"};
  const int nclones = clone_sem_registro ? 3 : 4;
  const double valores[] = {10.25, 11.5, 9.75, 12.0, 10.5, 13.25, 8.5, 11.75, 12.5, 10.0, 9.25, 14.0, 11.0, 10.75};
  int k = 0;
  for (int i = 0; i < 14; ++i) {
    Registro r;
    r.codigo = "R" + std::to_string(i + 1);
    r.clone = 1 + (i * 5 + i / 4) % nclones;
    r.bloco = 1 + i % 3;
    r.parcela = 1 + (i / 2) % 3;
    r.fator4 = 1 + (i / 3) % 2;
    r.y = valores[k++];
    e.registros.push_back(r);
  }
  return e;
}

void escrever_inversa(plataforma::Matriz<double>& destino, const Densa& m, int n) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) destino(i, j) = m[(i - 1) * n + (j - 1)];
}

struct Caso {
  const char* nome;
  int modelo;
  double h2a, h2g, c2parcela, c2fator4;
  bool clone_sem_registro;
  double coefz;
};

}  // namespace

TEST(ClonePassoSolucao, IgualAReferenciaDensa) {
  const std::vector<Caso> casos = {
      {"aditivo", 6, 0.3, 0.3, 0.0, 0.0, false, 1.0},
      {"aditivo e dominancia", 6, 0.3, 0.45, 0.0, 0.0, false, 1.0},
      {"codigo 7 com parcelas e fator 4", 7, 0.3, 0.45, 0.1, 0.05, false, 1.5},
      {"codigo 7 so fator 4", 7, 0.3, 0.3, 0.0, 0.05, false, 1.0},
      {"clone genotipado sem registros", 6, 0.3, 0.45, 0.0, 0.0, true, 1.0},
      {"codigo 6 ignora parcelas", 6, 0.3, 0.3, 0.1, 0.05, false, 1.0},
  };
  const double la = 1.7, ld = 2.3, lp = 3.1, lq = 0.9;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Ensaio e = ensaio_base(caso.modelo, caso.clone_sem_registro);
    e.h2a = caso.h2a;
    e.h2g = caso.h2g;
    e.c2parcela = caso.c2parcela;
    e.c2fator4 = caso.c2fator4;
    preparar(e);
    const int NF = 4, NB = 3;
    const Densa G = spd(NF, 7), D = spd(NF, 11);
    double ldg = 0.0, ldd = 0.0;
    const Densa A1 = inversa(G, NF, &ldg), D1 = inversa(D, NF, &ldd);
    escrever_inversa(INVERSASRARIRADUS::A1, A1, NF);
    escrever_inversa(INVERSASRARIRADUS::D1, D1, NF);
    INVERSASRARIRADUS::LOGDETERMINANTEG = ldg;
    INVERSASRARIRADUS::LOGDETERMINANTED = ldd;

    SOLUCAO_126::MATRIZMONTAR_126(caso.modelo, caso.coefz);
    ESTADOREML::LAMBDAADITIVO = la;
    ESTADOREML::LAMBDADOMINANCIA = ld;
    ESTADOREML::LAMBDAPARCELA = lp;
    ESTADOREML::LAMBDAFATOR4 = lq;
    COMPONENTESVARIANCIA::VARPARCELA = -7.0;  // sentinels: untouched without their block
    COMPONENTESVARIANCIA::VARFATOR4 = -8.0;

    const Referencia r = referencia_densa(e, caso.coefz, A1, D1, la, ld, lp, lq);
    ASSERT_EQ(FATORACAO::NEQUACOES, r.n);

    // Two passes: a refresh starts from the assembled copy, so both give the same results.
    for (int passo = 0; passo < 2; ++passo) {
      SOLUCAO_126::MATRIZREMONTAR_126(caso.modelo);
      SOLUCAO_126::SISTEMASOLUCAO_126(caso.modelo);
    }

    const int n = r.n;
    auto perto = [](double a, double b) { EXPECT_NEAR(a, b, 1e-9 * (1.0 + std::fabs(b))); };
    for (int b = 1; b <= NB; ++b) perto(SOLUCOES::B(b), r.sol[b - 1]);
    for (int f = 1; f <= NF; ++f) {
      perto(SOLUCOES::A(f), r.sol[r.oa + f - 1]);
      perto(RESULTADOSFAMILIA::FAMDIAGC22(f), r.Cinv[(r.oa + f - 1) * n + r.oa + f - 1]);
      if (r.dom) perto(SOLUCOES::D(f), r.sol[r.od + f - 1]);
    }
    if (r.parc)
      for (int p = 1; p <= 3; ++p) perto(SOLUCOES::C(p), r.sol[r.op + p - 1]);
    if (r.fat4)
      for (int q = 1; q <= 2; ++q) perto(SOLUCOES::Q(q), r.sol[r.oq + q - 1]);

    // EM updates from the dense inverse.
    double s = 0.0;
    for (const auto& reg : e.registros) {
      const float y = static_cast<float>(reg.y);
      s += static_cast<double>(y * y);
    }
    for (int i = 0; i < n; ++i) s -= r.sol[i] * r.rhs[i];
    const double ve = s / static_cast<double>(e.registros.size() - NB);
    perto(COMPONENTESVARIANCIA::VARRESIDUAL, ve);
    auto componente = [&](int o, const Densa& K) {
      double traco = 0.0, quad = 0.0;
      for (int j = 0; j < NF; ++j)
        for (int k = 0; k < NF; ++k) {
          traco += K[j * NF + k] * r.Cinv[(o + k) * n + o + j];
          quad += r.sol[o + j] * K[j * NF + k] * r.sol[o + k];
        }
      return (traco * ve + quad) / NF;
    };
    perto(COMPONENTESVARIANCIA::VARADITIVA, componente(r.oa, A1));
    if (r.dom) {
      perto(COMPONENTESVARIANCIA::VARDOMINANCIA, componente(r.od, D1));
    } else {
      EXPECT_EQ(COMPONENTESVARIANCIA::VARDOMINANCIA, 0.0);
    }
    auto identidade = [&](int o, int q) {
      double traco = 0.0, quad = 0.0;
      for (int j = 0; j < q; ++j) {
        traco += r.Cinv[(o + j) * n + o + j];
        quad += r.sol[o + j] * r.sol[o + j];
      }
      return (traco * ve + quad) / q;
    };
    if (r.parc) {
      perto(COMPONENTESVARIANCIA::VARPARCELA, identidade(r.op, 3));
    } else {
      EXPECT_EQ(COMPONENTESVARIANCIA::VARPARCELA, -7.0);
    }
    if (r.fat4) {
      perto(COMPONENTESVARIANCIA::VARFATOR4, identidade(r.oq, 2));
    } else {
      EXPECT_EQ(COMPONENTESVARIANCIA::VARFATOR4, -8.0);
    }

    // Likelihood on the factor of the pass: residuals with every present effect removed from the
    // double-precision observation; ln|G| and ln|D| enter with their effects.
    double det = 0, logdet = 0, logl = 0, desvios = 0;
    SOLUCAO_126::CALCULADESVIOS_126(caso.modelo, caso.coefz, det, logdet, logl, desvios);
    double yte = 0.0;
    for (std::size_t k = 0; k < e.registros.size(); ++k) {
      const auto& reg = e.registros[k];
      double res = reg.y - caso.coefz * r.sol[r.oa + reg.clone - 1] - r.sol[reg.bloco - 1];
      if (r.dom) res -= caso.coefz * r.sol[r.od + reg.clone - 1];
      if (r.parc) res -= r.sol[r.op + reg.parcela - 1];
      if (r.fat4) res -= r.sol[r.oq + reg.fator4 - 1];
      perto(INDIVIDUOS::INDIVIDUOVALOR(static_cast<std::int64_t>(k + 1)), res);
      yte += res * reg.y;
    }
    perto(desvios, yte);
    perto(logdet, r.logdet);
    EXPECT_NEAR(det / std::exp(r.logdet), 1.0, 1e-9);
    int rr = NB;
    double L = yte / ve + r.logdet;
    const double va = COMPONENTESVARIANCIA::VARADITIVA, vd = COMPONENTESVARIANCIA::VARDOMINANCIA;
    if (va > 0) {
      L += NF * std::log(va) + ldg;
      rr += NF;
    }
    if (r.dom && vd > 0) {
      L += NF * std::log(vd) + ldd;
      rr += NF;
    }
    if (r.parc && COMPONENTESVARIANCIA::VARPARCELA > 0) {
      L += 3 * std::log(COMPONENTESVARIANCIA::VARPARCELA);
      rr += 3;
    }
    if (r.fat4 && COMPONENTESVARIANCIA::VARFATOR4 > 0) {
      L += 2 * std::log(COMPONENTESVARIANCIA::VARFATOR4);
      rr += 2;
    }
    L += (static_cast<int>(e.registros.size()) - rr) * std::log(ve);
    perto(COMPONENTESVARIANCIA::DEVIANCE, L);
    EXPECT_EQ(logl, -(COMPONENTESVARIANCIA::DEVIANCE * 0.5));
  }
}

// An inverse computed column by column can hold an exact 0 whose mirror is not 0. The refresh gives
// the pair both elements (the zero side takes its mirror's value), so the two rows keep one pattern
// and the factorization goes through.
TEST(EquacoesClone, InversaComZeroDeUmLadoSoDaElementosAosDoisLados) {
  CONSTANTES::MAXEQUACOES = 3;
  CONSTANTES::MAXELEMENTOS = 9;
  FATORACAO::FATORACAOALOCAR();
  FATORACAO::INICIALIZAR_MATRIZESPARSA();
  FATORACAO::NEQUACOES = 3;
  FATORACAO::ADIAGONAL(1) = 1.0;
  SOLUCAO::MATRIZCOPIAR();
  const double d2 = FATORACAO::YDIAGONAL(2), d3 = FATORACAO::YDIAGONAL(3);
  plataforma::Matriz<double> K;
  K.alocar(2, 2);
  K(1, 1) = 2.0;
  K(2, 2) = 3.0;
  K(1, 2) = 0.0;
  K(2, 1) = 1.0e-17;
  SOLUCAO_126::ADICIONAR_INVERSA_Y(1, 2, K, 0.5);
  const std::int32_t e23 = SOLUCAO::YELEMENTOACHAR(2, 3);
  const std::int32_t e32 = SOLUCAO::YELEMENTOACHAR(3, 2);
  ASSERT_GE(e23, 1);
  ASSERT_GE(e32, 1);
  EXPECT_EQ(FATORACAO::YFORA(e23), 0.5e-17);
  EXPECT_EQ(FATORACAO::YFORA(e32), 0.5e-17);
  EXPECT_EQ(FATORACAO::YDIAGONAL(2), 2.0 * 0.5 + d2);
  EXPECT_EQ(FATORACAO::YDIAGONAL(3), 3.0 * 0.5 + d3);
  EXPECT_LT(SOLUCAO::YELEMENTOACHAR(1, 2), 1);
  // Both entries 0: no element at all.
  K(2, 1) = 0.0;
  SOLUCAO::MATRIZCOPIAR();
  SOLUCAO_126::ADICIONAR_INVERSA_Y(1, 2, K, 0.5);
  EXPECT_LT(SOLUCAO::YELEMENTOACHAR(2, 3), 1);
  EXPECT_LT(SOLUCAO::YELEMENTOACHAR(3, 2), 1);
}

// An assembly that runs out of elements of A stops with the text of A's insert, followed by the
// elements needed (more than the capacity) and the capacity, on the error stream and in the error
// file.
TEST(EquacoesClone, ElementosDeAEsgotadosNaMontagem) {
  preparar(ensaio_base(6, false));
  CONSTANTES::MAXELEMENTOS = 5;  // the trial's 3 blocks and 4 clones need more than 5 elements
  FATORACAO::FATORACAOALOCAR();
  const std::string pasta = pasta_temporaria();
  const std::string nome_err = pasta + "/montagem.Err";
  CONSTANTES::UNIDADEERR.criar(nome_err);
  plataforma::registrar_arquivo_erro(&CONSTANTES::UNIDADEERR);
  std::ostringstream erro;
  plataforma::redirecionar_erro(&erro);
  int status = -1;
  try {
    SOLUCAO_126::MATRIZMONTAR_126(6, 1.0);
  } catch (const plataforma::Parada& p) {
    status = p.status;
  }
  plataforma::redirecionar_erro(nullptr);
  plataforma::registrar_arquivo_erro(nullptr);
  CONSTANTES::UNIDADEERR.fechar();
  const std::string linha =
      "A_ELEMENTOINCLUIR - DIMENSAO DA AN INSUFICIENTE (elementos necess\xE1rios: mais de 5; capacidade: 5)";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(erro.str(), linha + "\n");
  EXPECT_EQ(linhas(nome_err), std::vector<std::string>{linha});
  std::filesystem::remove_all(pasta);
}
