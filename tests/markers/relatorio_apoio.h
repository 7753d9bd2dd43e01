// Expected result-file lines of the marker models, built here from values that the tests compute
// with their own dense solutions (the layouts are those of the reports; the numbers are not taken
// from the code under test).
#pragma once

#include <string>
#include <vector>

#include "apoio.h"

namespace apoio {

inline const std::string SUBLINHADO(100, '_');

// Genomic values g(j) = sum over markers of a(k) m(j, k), added in marker order.
inline std::vector<double> valores_genomicos(const std::vector<Registro>& regs, const std::vector<double>& a) {
  std::vector<double> g;
  for (const auto& r : regs) {
    double s = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) s = a[k] * static_cast<double>(static_cast<float>(r.m[k])) + s;
    g.push_back(s);
  }
  return g;
}

inline void acrescentar(std::vector<std::string>& v, std::initializer_list<std::string> linhas) {
  v.insert(v.end(), linhas.begin(), linhas.end());
}

inline std::string linha_registro(int n, const std::string& codigo, double g, double ug) {
  return fmt("%7d %-9.9s %10.4f %10.4f", n, codigo.c_str(), g, ug);
}
inline std::string linha_registro(int n, const std::string& codigo, double g, double ug, double f) {
  return fmt("%7d %-9.9s %10.4f %10.4f %10.4f", n, codigo.c_str(), g, ug, f);
}

// The section of one group run without REML (h2 block), block "B1", general mean b.
inline std::vector<std::string> secao_grupo(int grupo, double h2a, double b, const std::vector<double>& a,
                                            const std::vector<Registro>& regs, const std::vector<std::int32_t>& grupos) {
  std::vector<std::string> l;
  if (grupo >= 1) acrescentar(l, {"", "", SUBLINHADO, fmt("Grupo %12d", grupo), SUBLINHADO, ""});
  acrescentar(l, {"", "", "1. Componentes de Vari\xE2ncia ( REML Individual )", ""});
  acrescentar(l, {fmt("   h2          = %15.6f", h2a), fmt("   M\xE9" "dia geral = %15.6f", b)});
  acrescentar(l, {"", "", "Ef. Fixo     Media", fmt(" %-7s %10.4f", "B1", b)});
  acrescentar(l, {"", "", "", "2. Componentes de M\xE9" "dia ( BLUP Individual ) "});
  acrescentar(l, {"", "", "", "Efeitos dos Marcadores Gen\xE9ticos"});
  acrescentar(l, {"", "", "  Ordem Marcador         e1     u + e1 "});
  int n = 0;
  for (std::size_t i : ordem_decrescente(a)) {
    l.push_back(fmt("%7d %9d %10.4f %10.4f", ++n, static_cast<int>(i + 1), a[i], a[i] + b));
  }
  const auto g = valores_genomicos(regs, a);
  const auto ordem = ordem_decrescente(g);
  const std::string cabecalho = "  Ordem Indiv\xED" "duo          g     u + g         f";
  acrescentar(l, {"", "", "", "Valores Gen\xE9ticos Gen\xF4micos", "", "", "", "Populacao de Validacao", "", "",
                  cabecalho});
  n = 0;
  for (std::size_t j : ordem) {
    const bool valida = grupo != 0 && !grupos.empty() && grupos[j] == grupo;
    if (valida) l.push_back(linha_registro(++n, regs[j].codigo, g[j], g[j] + b, regs[j].y));
  }
  acrescentar(l, {"", "", "", "Populacao de Estimacao", "", "", cabecalho});
  n = 0;
  for (std::size_t j : ordem) {
    const bool valida = grupo != 0 && !grupos.empty() && grupos[j] == grupo;
    if (!valida) l.push_back(linha_registro(++n, regs[j].codigo, g[j], g[j] + b, regs[j].y));
  }
  return l;
}

}  // namespace apoio
