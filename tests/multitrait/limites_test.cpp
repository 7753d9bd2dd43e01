// Limits: reports over family files without genotypes or with a single one run to their end, and
// lines with more traits than the nominal width are written whole.
#include "multitrait/apoio.h"

namespace {

using teste::Ambiente;

// A trait file without genotypes, or a single genotype (divisor n - 1 = 0): every report ends
// normally with its result file closed, whatever the statistics hold.
TEST(Limites, SemGenotiposOuUmGenotipo) {
  for (int genotipos : {0, 1}) {
    for (int modelo : {11, 12, 13, 14}) {
      Ambiente amb("limites_" + std::to_string(modelo));
      if (genotipos == 0) {
        amb.arquivo("ensaio_V000001.Fam", " \n \n");
      } else {
        amb.familia(1, {{"UNICO", 2.5}});
      }
      amb.entrada.str("maior 1.0\n");
      const auto linhas = amb.executar(modelo);
      EXPECT_FALSE(linhas.empty()) << modelo;
      if (modelo == 14) {
        const int s = teste::procurar(linhas, "   Grupo  Genotipos");
        ASSERT_GT(s, 0);
        if (genotipos == 1) {
          EXPECT_EQ(linhas[static_cast<std::size_t>(s + 2)], teste::largura("       1 UNICO", 2500));
        }
      }
    }
  }
}

// 26 traits in model 12: the header (9 + 10 per trait) and the rows (10 + 10 per trait) pass the
// 255-character buffer and are written whole.
TEST(Limites, LinhasComMaisDe24Variaveis) {
  Ambiente amb("limites_26");
  for (int V = 1; V <= 26; ++V) amb.familia(V, {{"A", 1.0 * V}, {"B", 2.0 * V + 1}, {"C", 0.5 * V}});
  const auto linhas = amb.executar(12);
  ASSERT_EQ(linhas.size(), 9u + 26 + 8 + 26);
  EXPECT_EQ(linhas[8].size(), 9u + 260);
  EXPECT_EQ(linhas[8].substr(249), " Var.   25 Var.   26");
  EXPECT_EQ(linhas[9].size(), 10u + 260);
}

}  // namespace
