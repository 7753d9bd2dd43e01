// Test environment of the clone results: shared storage filled directly (as a solver would leave
// it), a temporary folder for the output files, line readers and an independent fixed-point
// formatting of expected numbers.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comum/pasta_temporaria.h"
#include "platform/arquivos.h"
#include "tables/armazenamento.h"
#include "tables/constantes.h"
#include "tables/dados.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/parametros.h"

namespace teste {

struct TAMANHOS {
  int NI = 0;   // records
  int NF = 0;   // clones
  int NM = 0;   // markers
  int NB = 1;   // blocks
  int NP = 1;   // plots
  int NQ = 1;   // factor-4 levels
};

// Sizes every table and vector the reports read, zero-filled, and resets the scalars.
inline void preparar(const TAMANHOS& t) {
  using namespace CONSTANTES;
  DADOS::LIBERAR();
  MAXINDIVIDUOS = t.NI + t.NF + t.NB;
  MAXFAMILIAS = t.NF;
  MAXMARCADORES = t.NM;
  MAXBLOCOS = t.NB;
  MAXPARCELAS = t.NP;
  MAXFATORES4 = t.NQ;
  MAXFATORES5 = t.NF;
  INDIVIDUOS::INDIVIDUOALOCAR();
  FAMILIAS::FAMILIAALOCAR();
  INDIVIDUOS::NINDIVIDUOS = t.NI;
  FAMILIAS::NFAMILIAS = t.NF;
  PARAMETROS::NMARCADORES = t.NM;
  PARAMETROS::VARIAVELANALISADA = 3;
  PARAMETROS::OPCAOREML = 'R';
  PARAMETROS::H2A = 0.0;
  GENOTIPOS::MARCADOR.alocar(MAXINDIVIDUOS, t.NM);
  GENOTIPOS::MARCADOR.preencher(-1.0f);
  SOLUCOES::A.alocar(t.NF);
  SOLUCOES::D.alocar(t.NF);
  SOLUCOES::P.alocar(t.NF);
  SOLUCOES::B.alocar(t.NB);
  SOLUCOES::C.alocar(t.NP);
  SOLUCOES::Q.alocar(t.NQ);
  PRODUTOSCRUZADOS::ZY.alocar(t.NF);
  PRODUTOSCRUZADOS::ZZ.alocar(t.NF, t.NF);
  RESULTADOSFAMILIA::FAMDIAGC22.alocar(t.NF);
  ESTATISTICASMARCADOR::FREQUENCIA.alocar(t.NM);
  ESTATISTICASMARCADOR::VALOR_1.liberar();
  ESTATISTICASMARCADOR::SOMAGDIAGONAL = 0.0;
  ESTATISTICASMARCADOR::SOMAGFORA = 0.0;
  using namespace COMPONENTESVARIANCIA;
  VARADITIVA = VARDOMINANCIA = VARPARCELA = VARFATOR4 = VARFATOR5 = VARRESIDUAL = MEDIAGERAL = 0.0;
  for (int f = 1; f <= t.NF; ++f) FAMILIAS::FAMILIACODIGO(f) = CONSTANTES::CODIGO15("C" + std::to_string(f));
  for (int i = 1; i <= t.NI; ++i) {
    INDIVIDUOS::INDIVIDUOCODIGO(i) = CONSTANTES::CODIGO15("P" + std::to_string(i));
    INDIVIDUOS::INDIVIDUOBLOCO(i) = 1;
    INDIVIDUOS::INDIVIDUOPARCELA(i) = 1;
    INDIVIDUOS::INDIVIDUOFATOR4(i) = 1;
    INDIVIDUOS::INDIVIDUOFAMILIA(i) = 1;
  }
}

// A fresh folder for the output files of one test (no "." in its path below the temp folder), unique
// to the process: removed when the test passed, kept when it failed (teste_comum::nova_pasta).
inline std::filesystem::path pasta_temporaria(const std::string& nome) {
  return teste_comum::nova_pasta("vornace_results_", nome);
}

inline std::vector<std::string> ler_linhas(const std::filesystem::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::vector<std::string> linhas;
  std::string linha;
  while (std::getline(in, linha)) linhas.push_back(linha);
  return linhas;
}

// Fixed-point field of width w with d decimals, as a report writes it: NaN and infinities
// right-aligned, asterisks when the number does not fit.
inline std::string fx(double x, int w, int d) {
  if (std::isnan(x)) return std::string(static_cast<std::size_t>(w - 3), ' ') + "NaN";
  if (std::isinf(x)) {
    const std::string s = x < 0 ? "-Infinity" : "Infinity";
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", w, d, x);
  std::string s = buf;
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return s;
}

inline std::string f104(double x) { return fx(x, 10, 4); }
inline std::string f156(double x) { return fx(x, 15, 6); }

inline std::string i7(long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%7ld", v);
  return buf;
}

// Pearson correlation by the two-pass formula (means first, then centred sums).
inline double correlacao_duas_passagens(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= n;
  my /= n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

// The ten correlation lines of a clone report from the per-clone values (F NaN for a clone without
// records): those with f over the clones that have records, the others over every clone.
inline std::vector<std::string> linhas_correlacoes(const std::vector<double>& F, const std::vector<double>& A,
                                                   const std::vector<double>& D, const std::vector<double>& G,
                                                   const std::vector<double>& H) {
  std::vector<double> FR, AR, DR, GR, HR;
  for (std::size_t f = 0; f < F.size(); ++f) {
    if (std::isnan(F[f])) continue;
    FR.push_back(F[f]);
    AR.push_back(A[f]);
    DR.push_back(D[f]);
    GR.push_back(G[f]);
    HR.push_back(H[f]);
  }
  const auto r = [](const char* rotulo, const std::vector<double>& x, const std::vector<double>& y) {
    return rotulo + f156(correlacao_duas_passagens(x, y));
  };
  return {r("   raf         = ", AR, FR), r("   rdf         = ", DR, FR), r("   rgf         = ", GR, FR),
          r("   rhf         = ", HR, FR), r("   rad         = ", A, D),   r("   rag         = ", A, G),
          r("   rah         = ", A, H),   r("   rdg         = ", D, G),   r("   rdh         = ", D, H),
          r("   rgh         = ", G, H)};
}

// The correlation block of a report: the line of "raf" and the nine after it (empty without one).
inline std::vector<std::string> bloco_correlacoes(const std::vector<std::string>& linhas) {
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (linhas[i].rfind("   raf ", 0) == 0 && i + 10 <= linhas.size()) {
      return std::vector<std::string>(linhas.begin() + static_cast<std::ptrdiff_t>(i),
                                      linhas.begin() + static_cast<std::ptrdiff_t>(i + 10));
    }
  }
  return {};
}

}  // namespace teste
