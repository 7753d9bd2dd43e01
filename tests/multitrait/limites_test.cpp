// Limits: reports over family files without genotypes or with a single one stop before writing, and
// lines with more traits than the nominal width are written whole.
#include "multitrait/apoio.h"

namespace {

using teste::Ambiente;

// A trait file without genotypes, or a single genotype (no variance, divisor n - 1 = 0): every
// report stops (status 1) before writing anything to its result file.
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
      std::vector<std::string> linhas;
      EXPECT_EQ(amb.executar_parada(modelo, linhas), 1) << modelo;
      EXPECT_TRUE(linhas.empty()) << modelo;
      const std::string nome = (amb.pasta / "ensaio_V000001.Fam").string();
      const std::string esperado =
          genotipos == 0 ? "O arquivo de fam\xEDlia " + nome + " (vari\xE1vel 1) n\xE3o tem nenhum gen\xF3tipo."
                         : "A vari\xE1vel 1 (arquivo de fam\xEDlia " + nome + ") n\xE3o varia entre os gen\xF3tipos";
      EXPECT_EQ(amb.erro.str().rfind(esperado, 0), 0u) << modelo << ": " << amb.erro.str();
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
