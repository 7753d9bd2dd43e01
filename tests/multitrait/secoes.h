// Expected lines of sections 1 to 4 of models 13 and 14, built from the values with the two-pass
// statistics of the test environment.
#pragma once

#include "multitrait/apoio.h"

namespace teste {

// valor holds one row per trait (same order as variaveis) and one column per genotype (same order
// as codigos), so every row needs codigos.size() entries.
struct Tabela {
  std::vector<std::string> codigos;
  std::vector<int> variaveis;              // trait numbers (titles and labels)
  std::vector<std::vector<double>> valor;  // valor[t][j]
};

// The standardized value as the report keeps it (single precision).
inline float padronizado(const Tabela& t, std::size_t i, std::size_t j) {
  // Mean and deviation come from the whole row on each call; the quotient is narrowed to float, so
  // the expected text carries the report's single-precision rounding.
  const auto [m, s] = media_desvio(t.valor[i]);
  return static_cast<float>((t.valor[i][j] - m) / s);
}

// Sections 1 to 4; `correlacao` replaces the computed correlations when given (value-table mode).
inline std::vector<std::string> esperado_secoes(int modelo, const Tabela& t,
                                                const std::vector<std::vector<double>>* correlacao = nullptr) {
  // Model 14 pads every non-blank line to 2500 characters; the others pad to 255.
  const std::size_t w = modelo == 14 ? 2500 : 255;
  const std::size_t n = t.variaveis.size(), N = t.codigos.size();
  // Each trait adds a 10-character title: trait 3 gives "     Var03", trait 12 gives "     Var12".
  auto titulos = [&](std::string inicio) {
    for (int v : t.variaveis) inicio += "     Var" + std::string(v < 10 ? "0" : "") + std::to_string(v);
    return largura(inicio, w);
  };
  // Only the first 10 characters of a code are kept, e.g. "LONGCODE123456" becomes "LONGCODE12",
  // then trailing blanks are dropped.
  auto rotulo = [](const std::string& c) { return sem_finais(c.substr(0, std::min<std::size_t>(10, c.size()))); };
  std::vector<std::string> e = {"", "", "", "", "1. Valores Geneticos ", "", "", titulos("  Genotipo"), ""};
  for (std::size_t j = 0; j < N; ++j) {
    std::string l = rotulo(t.codigos[j]);
    for (std::size_t i = 0; i < n; ++i) l += f104(t.valor[i][j]);
    e.push_back(largura(l, w));
  }
  e.push_back("");
  std::string m = "     Media", v = " Variancia", d = "    Desvio";
  for (std::size_t i = 0; i < n; ++i) {
    const auto [mi, si] = media_desvio(t.valor[i]);
    m += f104(mi);
    v += f104(si * si);
    d += f104(si);
  }
  e.push_back(largura(m, w));
  e.push_back(largura(v, w));
  e.push_back(largura(d, w));
  for (const char* s : {"", "", "", "", "2. Matriz de Covariancia "}) e.push_back(s);
  if (modelo == 14) e.push_back("");
  e.push_back("");
  e.push_back("");
  e.push_back(titulos(" Variavel"));
  if (modelo != 14) e.push_back("");
  for (std::size_t i = 0; i < n; ++i) {
    std::string l = inteiro(t.variaveis[i], 10);
    for (std::size_t k = 0; k < n; ++k) l += f104(covariancia(t.valor[i], t.valor[k]));
    e.push_back(largura(l, w));
  }
  for (const char* s : {"", "", "", "", "3. Matriz de Correlacao ", "", ""}) e.push_back(s);
  e.push_back(titulos(" Variavel"));
  e.push_back("");
  for (std::size_t i = 0; i < n; ++i) {
    std::string l = inteiro(t.variaveis[i], 10);
    for (std::size_t k = 0; k < n; ++k) {
      // The given correlations are used as they stand; otherwise r is covariance over the root of
      // the two variances, so the diagonal gives 1.
      const double r = correlacao ? (*correlacao)[i][k]
                                  : covariancia(t.valor[i], t.valor[k]) /
                                        std::sqrt(covariancia(t.valor[i], t.valor[i]) * covariancia(t.valor[k], t.valor[k]));
      l += f104(r);
    }
    e.push_back(largura(l, w));
  }
  for (const char* s : {"", "", "", "4. Valores Geneticos Padronizados", "", ""}) e.push_back(s);
  e.push_back(titulos(" Genotipo"));
  e.push_back("");
  for (std::size_t j = 0; j < N; ++j) {
    std::string l = rotulo(t.codigos[j]);
    // The float is widened back to double only for formatting, so its rounding survives into the
    // text.
    for (std::size_t i = 0; i < n; ++i) l += f104(static_cast<double>(padronizado(t, i, j)));
    e.push_back(largura(l, w));
  }
  return e;
}

// Writes the family files of the table (one per trait).
inline void escrever_familias(Ambiente& amb, const Tabela& t) {
  // One family file per trait, with the genotypes in the order of codigos.
  for (std::size_t i = 0; i < t.variaveis.size(); ++i) {
    Genotipos g;
    for (std::size_t j = 0; j < t.codigos.size(); ++j) g.push_back({t.codigos[j], t.valor[i][j]});
    amb.familia(t.variaveis[i], g);
  }
}

}  // namespace teste
