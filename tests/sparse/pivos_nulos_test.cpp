// Zero pivots of a factor measured against the diagonal of their equation: for Gram matrices
// M = W W' of integer matrices W their number is the order less the rank of W, computed here by an
// exact fraction-free elimination, on both paths of the factorization and whatever the scale of M
// (rounding residues of dependent rows that the absolute near-zero limit lets through count too).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sparse/auxiliar.h"

namespace {

using namespace teste_esparso;
using Inteira = std::vector<std::vector<std::int64_t>>;

Densa gram(const Inteira& w, double escala) {
  Densa m(static_cast<int>(w.size()));
  for (std::size_t i = 0; i < w.size(); ++i)
    for (std::size_t k = 0; k < w.size(); ++k) {
      double s = 0.0;
      for (std::size_t j = 0; j < w[i].size(); ++j) s += static_cast<double>(w[i][j] * w[k][j]);
      m(static_cast<int>(i + 1), static_cast<int>(k + 1)) = s * escala;
    }
  return m;
}

}  // namespace

TEST(PivosNulos, OrdemMenosOPostoDeGram) {
  const std::vector<Inteira> casos = {
      {{1, 0, -1, 1}, {0, 1, 1, -1}, {1, 1, 0, 0}, {-1, 0, 1, 1}},                       // regular
      {{1, 0, -1, 1}, {0, 1, 1, -1}, {1, 0, -1, 1}, {-1, 0, 1, 1}},                      // rows 1 and 3 equal
      {{1, -1, 0}, {0, 1, 1}, {1, 0, 1}, {2, -1, 1}, {-1, 1, 1}, {0, 0, 1}},             // 6 rows, 3 columns
      {{1, 2, -1, 3, 0}, {0, 0, 0, 0, 0}, {2, 1, 1, -1, 1}, {1, -1, 2, -4, 1}},          // a zero row, a difference
      {{3, 1, 4, 1, 5, 9, 2}, {2, 7, 1, 8, 2, 8, 1}, {5, 8, 5, 9, 7, 17, 3}, {1, 1, 1, 1, 1, 1, 1}},  // row 3 = 1 + 2
  };
  ArquivoErro erro;
  for (std::size_t c = 0; c < casos.size(); ++c) {
    const int n = static_cast<int>(casos[c].size());
    const int esperado = n - posto_exato(casos[c]);
    for (double escala : {1.0, 1.0e3, 1.0 / 3.0}) {
      for (bool simples : {false, true}) {
        FATORACAO::interno::TRANSCRICAO_SIMPLES = simples;
        montar(gram(casos[c], escala));
        FATORA();
        EXPECT_EQ(static_cast<int>(PIVOSNULOS().size()), esperado)
            << "caso " << c << " escala " << escala << (simples ? " simples" : " rapido");
      }
    }
  }
  FATORACAO::interno::TRANSCRICAO_SIMPLES = false;
}
