// Singular relationship matrices: the rank of the dense third-effect matrix, its zero pivots measured
// against the matrix's own diagonal, the clones whose rows are identical, and the stop that names
// them (or gives the rank when no two rows are identical).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "genomic/genomica_interna.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "tables/armazenamento.h"
#include "tables/familias.h"
#include "tables/parametros.h"

namespace GENOMICA {

namespace {

using plataforma::Matriz;

// Genotype value for the comparison of rows: a value that is not a number is a missing genotype.
float valor_genotipo(std::int32_t i, std::int32_t j) {
  const float x = GENOTIPOS::MARCADOR(i, j);
  return std::isnan(x) ? -1.0f : x;
}

// Groups (two clones or more, members ascending, groups by their first member) of the clones
// 1..n whose rows compare equal element by element under `menor`, a strict order on the rows.
template <class Menor>
std::vector<std::vector<std::int32_t>> grupos_de_linhas_iguais(std::int32_t n, Menor menor) {
  std::vector<std::int32_t> ordem(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) ordem[static_cast<std::size_t>(i - 1)] = i;
  std::stable_sort(ordem.begin(), ordem.end(), menor);
  std::vector<std::vector<std::int32_t>> grupos;
  std::size_t inicio = 0;
  while (inicio < ordem.size()) {
    std::size_t fim = inicio + 1;
    while (fim < ordem.size() && !menor(ordem[inicio], ordem[fim])) ++fim;
    if (fim - inicio >= 2) {
      std::vector<std::int32_t> grupo(ordem.begin() + static_cast<std::ptrdiff_t>(inicio),
                                      ordem.begin() + static_cast<std::ptrdiff_t>(fim));
      std::sort(grupo.begin(), grupo.end());
      grupos.push_back(std::move(grupo));
    }
    inicio = fim;
  }
  std::sort(grupos.begin(), grupos.end());
  return grupos;
}

// "A e B" or "A, B e C" from the trimmed codes of the clones.
std::string lista_clones(const std::vector<std::int32_t>& clones) {
  std::vector<std::string> codigos;
  for (std::int32_t c : clones) codigos.emplace_back(plataforma::sem_brancos_finais(FAMILIAS::FAMILIACODIGO(c)));
  return plataforma::enumerar(codigos);
}

}  // namespace

std::int32_t POSTO_DENSA(const Matriz<double>& M, std::int32_t n, double* LOGDET) {
  // Lower triangle packed by columns: element (i, k), i >= k, at k n - k (k - 1) / 2 + (i - k), 0-based.
  auto lugar = [n](std::int64_t i, std::int64_t k) {
    return static_cast<std::size_t>(k * n - k * (k - 1) / 2 + (i - k));
  };
  std::vector<double> a(static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2);
  for (std::int64_t k = 0; k < n; ++k)
    for (std::int64_t i = k; i < n; ++i) {
      a[lugar(i, k)] = M(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(k + 1));
    }

  std::int32_t posto = 0;
  double logdet = 0.0;
  if (LOGDET != nullptr) *LOGDET = 0.0;
  for (std::int64_t k = 0; k < n; ++k) {
    const double original = M(static_cast<std::int32_t>(k + 1), static_cast<std::int32_t>(k + 1));
    const double d = a[lugar(k, k)];
    if (original > 0.0 && d > LIMITE_PIVO_RELATIVO * original) {
      ++posto;
      logdet = logdet + std::log(d);
      for (std::int64_t j = k + 1; j < n; ++j) {
        const double l = a[lugar(j, k)] / d;
        if (l == 0.0) continue;
        for (std::int64_t i = j; i < n; ++i) a[lugar(i, j)] = a[lugar(i, j)] - l * a[lugar(i, k)];
      }
      continue;
    }
    // A zero pivot of a semi-definite matrix has a column of zeros below it (up to rounding):
    // |a(i, k)|^2 <= d(k) d(i). A clearly negative pivot, or a column that is not zero, is no
    // rounding residue: the matrix is not semi-definite.
    if (!(std::fabs(d) <= LIMITE_PIVO_RELATIVO * original)) return -1;
    for (std::int64_t i = k + 1; i < n; ++i) {
      const double outro = M(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(i + 1));
      if (!(std::fabs(a[lugar(i, k)]) <= std::sqrt(LIMITE_PIVO_RELATIVO * original * outro))) return -1;
    }
  }
  if (LOGDET != nullptr) *LOGDET = logdet;
  return posto;
}

std::vector<std::vector<std::int32_t>> CLONES_DE_GENOTIPOS_IDENTICOS() {
  const std::int32_t m = PARAMETROS::NMARCADORES;
  return grupos_de_linhas_iguais(FAMILIAS::NFAMILIAS, [m](std::int32_t a, std::int32_t b) {
    for (std::int32_t j = 1; j <= m; ++j) {
      const float x = valor_genotipo(a, j);
      const float y = valor_genotipo(b, j);
      if (x != y) return x < y;
    }
    return false;
  });
}

std::vector<std::vector<std::int32_t>> CLONES_DE_LINHAS_IDENTICAS(const Matriz<double>& M, std::int32_t n) {
  return grupos_de_linhas_iguais(n, [&M, n](std::int32_t a, std::int32_t b) {
    for (std::int32_t j = 1; j <= n; ++j) {
      const double x = M(a, j);
      const double y = M(b, j);
      if (x != y) return x < y;
    }
    return false;
  });
}

bool HA_HETEROZIGOTO() {
  for (std::int32_t j = 1; j <= PARAMETROS::NMARCADORES; ++j)
    for (std::int32_t i = 1; i <= FAMILIAS::NFAMILIAS; ++i)
      if (GENOTIPOS::MARCADOR(i, j) == 1.0f) return true;
  return false;
}

[[noreturn]] void PARAR_MATRIZ_SINGULAR(const std::string& matriz, std::int32_t posto, std::int32_t n,
                                        const std::vector<std::vector<std::int32_t>>& grupos,
                                        const char* linhas_iguais, const char* causa_posto) {
  std::string texto = matriz + " \xE9 singular";
  std::int32_t explicados = 0;
  if (!grupos.empty()) {
    texto += std::string(", clones de ") + linhas_iguais + ": ";
    for (std::size_t g = 0; g < grupos.size(); ++g) {
      if (g > 0) texto += "; ";
      texto += lista_clones(grupos[g]);
      explicados += static_cast<std::int32_t>(grupos[g].size()) - 1;
    }
  }
  // The rank, when the identical rows do not account for every dependent one.
  if (grupos.empty() || posto < n - explicados) {
    texto += ", posto " + std::to_string(posto) + " para " + std::to_string(n) + " clones";
    if (causa_posto != nullptr) texto += std::string(" (") + causa_posto + ")";
  }
  plataforma::parar(1, texto);
}

}  // namespace GENOMICA
