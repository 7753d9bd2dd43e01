// The REML deviance of the clone models against a dense -2 log L_R computed here from the design
// and the genotypes: every code, with each genomic covariance it fits (G, D, G o G, the AA matrix)
// and the plot and factor-4 levels; and runs that differ by an effect of negligible variance print
// the same deviance, so nested models compare.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "clones/solucao_g_126.h"
#include "clones/solucao_g_128.h"
#include "ensaio_teste.h"
#include "platform/arquivos.h"
#include "tables/armazenamento.h"

using namespace teste_clones;

namespace {

// Eight clones at sixteen markers drawn from a seed, 30 records in three blocks, six plots and four
// factor-4 levels; observations are multiples of 1/64 (exact in single precision).
Ensaio ensaio_oito(const std::string& pasta) {
  unsigned s = 17;
  auto proximo = [&s]() {
    s = s * 1103515245u + 12345u;
    return static_cast<int>((s >> 8) & 0xFFFF);
  };
  Ensaio e;
  e.blocos = {"B1", "B2", "B3"};
  e.parcelas = {"P1", "P2", "P3", "P4", "P5", "P6"};
  e.fatores4 = {"F1", "F2", "F3", "F4"};
  for (int f = 0; f < 8; ++f) {
    e.clones.push_back("K" + std::to_string(f + 1));
    std::vector<float> g;
    for (int m = 0; m < 16; ++m) g.push_back(static_cast<float>(proximo() % 3));
    e.genotipos.push_back(g);
  }
  for (int i = 0; i < 30; ++i) {
    Registro r;
    r.codigo = "R" + std::to_string(i + 1);
    r.clone = 1 + (i * 3 + i / 8) % 8;
    r.bloco = 1 + i % 3;
    r.parcela = 1 + (i / 5) % 6;
    r.fator4 = 1 + (i * 7 / 3) % 4;
    const int g = static_cast<int>(e.genotipos[r.clone - 1][0] + e.genotipos[r.clone - 1][5]) - 2;
    r.y = 20.0 + 0.75 * g + 0.5 * (r.bloco - 2) + 0.25 * (r.parcela % 3) + (proximo() % 129 - 64) / 64.0;
    e.registros.push_back(r);
  }
  e.reml = 'N';
  e.varfenotipica = 2.0;
  e.arqnome = pasta + "/verossimilhanca.txt";
  return e;
}

struct Caso {
  const char* nome;
  int modelo;
  double h2a, h2g, c2parcela, c2fator4, c2fator5;
  bool aninhado;  // an effect of variance 1e-6 Vf added to the first case's model
};

struct Ajuste {
  double densa;  // the dense -2 log L_R at the case's components
  double s2e;    // the residual variance of those components
};

// Gives the trial the components of case c, runs its code without REML (one pass) and returns the
// dense -2 log L_R of the records of `densos` (those of e unless given) at the same components.
Ajuste ajustar(Ensaio& e, const Caso& c, const Ensaio* densos = nullptr) {
  e.modelo = c.modelo;
  e.h2a = c.h2a;
  e.h2g = c.h2g;
  e.c2parcela = c.c2parcela;
  e.c2fator4 = c.c2fator4;
  e.c2fator5 = c.c2fator5;
  preparar(e);
  const int NF = 8;
  const Densa G = matriz_genomica(e, false), D = matriz_genomica(e, true), GG = quadrado(G), AA = spd(NF, 5);
  if (c.modelo == 9) {
    for (int i = 1; i <= NF; ++i)
      for (int j = 1; j <= NF; ++j) INVERSASRARIRADUS::AA1(i, j) = AA[(i - 1) * NF + (j - 1)];
  }

  ConsoleDesviado console("");
  double coefz = 1.0, coeffamilia = 1.0;
  if (c.modelo == 8) {
    SOLUCAO_128::PROBLEMASOLUCAO_128(coefz, coeffamilia, e.arqnome, 8, plataforma::Saida::console());
  } else if (c.modelo == 9) {
    SOLUCAO_129::PROBLEMASOLUCAO_129(coefz, coeffamilia, e.arqnome, 9, plataforma::Saida::console());
  } else {
    SOLUCAO_126::PROBLEMASOLUCAO_126(coefz, coeffamilia, e.arqnome, c.modelo);
  }

  const double Vf = e.varfenotipica;
  const bool parcelas = c.modelo == 7 || c.modelo == 10;
  const bool terceiro = c.modelo == 8 || c.modelo == 9;
  std::vector<EfeitoAleatorio> efeitos = {{Vf * c.h2a, &G, Nivel::CLONE}};
  if (c.h2g != c.h2a) efeitos.push_back({Vf * (c.h2g - c.h2a), &D, Nivel::CLONE});
  if (parcelas && c.c2parcela != 0.0) efeitos.push_back({Vf * c.c2parcela, nullptr, Nivel::PARCELA});
  if (parcelas && c.c2fator4 != 0.0) efeitos.push_back({Vf * c.c2fator4, nullptr, Nivel::FATOR4});
  if (terceiro && c.c2fator5 != 0.0) efeitos.push_back({Vf * c.c2fator5, c.modelo == 8 ? &GG : &AA, Nivel::CLONE});
  const double s2e = Vf * (1.0 - (c.h2g + c.c2parcela + c.c2fator4 + c.c2fator5));
  return {menos2logl(densos ? *densos : e, efeitos, s2e), s2e};
}

}  // namespace

// Without REML the run makes one pass with the components of the parameter file: its deviance is
// the dense -2 log L_R at those components (up to (N - p) ln 2 pi), -2 times its log-likelihood,
// both as the deviance file prints them; a run whose extra effect has a variance of 1e-6 Vf
// prints the deviance of the run without it.
TEST(CloneDeviance, MenosDuasVezesLogVerossimilhancaRestrita) {
  const std::vector<Caso> casos = {
      {"6 aditivo", 6, 0.3, 0.3, 0.0, 0.0, 0.0, false},
      {"6 dominancia", 6, 0.3, 0.45, 0.0, 0.0, 0.0, false},
      {"7 parcelas e fator 4", 7, 0.3, 0.3, 0.1, 0.15, 0.0, false},
      {"10 dominancia, parcelas e fator 4", 10, 0.3, 0.4, 0.1, 0.15, 0.0, false},
      {"8 dominancia e G o G", 8, 0.3, 0.45, 0.0, 0.0, 0.15, false},
      {"9 matriz AA", 9, 0.3, 0.3, 0.0, 0.0, 0.15, false},
      {"6 dominancia minima", 6, 0.3, 0.300001, 0.0, 0.0, 0.0, true},
      {"7 parcelas e fator 4 minimos", 7, 0.3, 0.3, 0.000001, 0.000001, 0.0, true},
      {"8 G o G minimo", 8, 0.3, 0.3, 0.0, 0.0, 0.000001, true},
      {"9 AA minimo", 9, 0.3, 0.3, 0.0, 0.0, 0.000001, true},
  };
  double deviance_base = 0.0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string pasta = pasta_temporaria();
    Ensaio e = ensaio_oito(pasta);
    const double densa = ajustar(e, c).densa;

    EXPECT_NEAR(COMPONENTESVARIANCIA::DEVIANCE, densa, 1e-8 * std::fabs(densa));
    const auto dev = linhas(pasta + "/verossimilhanca_V000001.Dev");
    ASSERT_GE(dev.size(), 5u);
    EXPECT_EQ(dev[2], "Log L;" + campo_f(-densa / 2.0, 10, 4));
    EXPECT_EQ(dev[4], "Deviance;" + campo_f(densa, 10, 4));
    if (!c.aninhado) {
      if (deviance_base == 0.0) deviance_base = COMPONENTESVARIANCIA::DEVIANCE;
    } else {
      EXPECT_NEAR(COMPONENTESVARIANCIA::DEVIANCE, deviance_base, 0.05);
    }
    std::filesystem::remove_all(pasta);
  }
}

// The deviance does not follow the trait's mean. The eight-clone trial with values that single
// precision does not hold exactly, shifted by up to 100000, gives with every code the dense
// -2 log L_R of the unshifted values (the blocks absorb a shift, so the dense likelihood is that of
// the values without it). The equations hold the single-precision copies of the values, which
// differ from them by d; that moves the likelihood of the solution by at most d'd / s2e, the bound
// of each comparison.
TEST(CloneDeviance, NaoDependeDaMediaDaVariavel) {
  const std::vector<Caso> casos = {
      {"6 dominancia", 6, 0.3, 0.45, 0.0, 0.0, 0.0, false},
      {"7 parcelas e fator 4", 7, 0.3, 0.3, 0.1, 0.15, 0.0, false},
      {"8 dominancia e G o G", 8, 0.3, 0.45, 0.0, 0.0, 0.15, false},
      {"9 matriz AA", 9, 0.3, 0.3, 0.0, 0.0, 0.15, false},
  };
  for (const Caso& c : casos) {
    for (const double deslocamento : {0.0, 5000.0, 20000.0, 100000.0}) {
      SCOPED_TRACE(std::string(c.nome) + ", deslocamento " + std::to_string(deslocamento));
      const std::string pasta = pasta_temporaria();
      Ensaio e = ensaio_oito(pasta);
      for (std::size_t i = 0; i < e.registros.size(); ++i) e.registros[i].y += 0.01 * static_cast<double>((i * 5) % 7);
      const Ensaio sem_deslocamento = e;
      for (Registro& r : e.registros) r.y += deslocamento;
      const auto [densa, s2e] = ajustar(e, c, &sem_deslocamento);

      double dd = 0.0;
      for (const Registro& r : e.registros) {
        const double d = static_cast<double>(static_cast<float>(r.y)) - r.y;
        dd += d * d;
      }
      EXPECT_NEAR(COMPONENTESVARIANCIA::DEVIANCE, densa, dd / s2e + 1e-8 * std::fabs(densa));
      const auto dev = linhas(pasta + "/verossimilhanca_V000001.Dev");
      ASSERT_GE(dev.size(), 5u);
      EXPECT_NEAR(std::stod(dev[4].substr(9)), densa, dd / s2e + 5e-5);
      std::filesystem::remove_all(pasta);
    }
  }
}
