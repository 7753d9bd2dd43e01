// Sizing of the tables and shared work arrays, once per run.
#include "tables/dados.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/formato.h"
#include "platform/memoria.h"
#include "platform/parada.h"
#include "platform/texto.h"
#include "sparse/fatoracao.h"
#include "tables/armazenamento.h"
#include "tables/arvores.h"
#include "tables/blocos.h"
#include "tables/constantes.h"
#include "tables/criacao.h"
#include "tables/familias.h"
#include "tables/fatores4.h"
#include "tables/fatores5.h"
#include "tables/individuos.h"
#include "tables/marcadores.h"
#include "tables/parametros.h"
#include "tables/parcelas.h"

namespace DADOS {

using namespace CONSTANTES;
using CONSTANTES::detalhe::criar;

namespace {

// A proportion (or a difference of two) adds its levels unless it compares equal to 0: a NaN or a
// negative value counts as not zero.
bool nao_zero(double valor) { return !(valor == 0.0); }

// A capacity must fit the 32-bit counts of the tables; a run whose data would need more stops.
std::int32_t capacidade(std::int64_t valor, const char* nome) {
  if (valor > std::numeric_limits<std::int32_t>::max()) {
    plataforma::parar(1, std::string("Dados grandes demais: a capacidade ") + nome +
                             " passaria do limite de um inteiro de 32 bits (" +
                             std::to_string(valor) + ")");
  }
  return static_cast<std::int32_t>(valor);
}

bool dispensa_inversas(int modelo) {
  return (modelo >= 1 && modelo <= 5) || (modelo >= 11 && modelo <= 14) || (modelo >= 101 && modelo <= 104);
}

bool dispensa_sistema(int modelo) { return (modelo >= 11 && modelo <= 14) || (modelo >= 101 && modelo <= 104); }

// Memory of a sparse system: 48 bytes an equation, 40 an element.
std::int64_t bytes_do_sistema(std::int64_t equacoes, std::int64_t elementos) { return 48 * equacoes + 40 * elementos; }

// Bytes that ALOCAR is about to create (capacities already set), counted in 64-bit integers, plus
// what the genomic matrix builders of the clone models create per family and marker. The sparse
// system counts both copies: per equation a head, a count, an order entry and a diagonal, and the
// solution vector; per element a column, a link and a value (16 bytes a copy), and 8 bytes more for
// the compact copy of the factor that the solves read (at most half the elements, 16 bytes each).
std::int64_t bytes_necessarios(int modelo, bool sistema) {
  const std::int64_t ind = MAXINDIVIDUOS, fam = MAXFAMILIAS, blo = MAXBLOCOS, par = MAXPARCELAS, fa4 = MAXFATORES4;
  const std::int64_t fa5 = MAXFATORES5, mar = std::max<std::int64_t>(MAXMARCADORES, 0);
  const std::int64_t texto = sizeof(std::string);
  std::int64_t total = 0;
  total += ind * (texto + 7 * 4 + 3 * 8) + ind * 4;                      // records, trees
  total += blo * texto + fam * (texto + 4) + par * (texto + 12) + fa4 * (texto + 16) + fa5 * (texto + 4);
  total += mar * (texto + 8);                                             // markers
  total += ind * mar * 4;                                                 // MARCADOR
  total += ind * (5 * 8 + 4) + ind * 4;                                   // accumulators, Y
  total += 4 * (blo + par + fa4) + 4 * fam * fam;                         // XX, WW, QQ, ZZ
  total += 4 * (blo * fam + blo * par + blo * fa4 + par * fam + par * fa4 + fam * fa4);
  // AA1, A1, D1; the genotype coding and the products W W' (one triangle) of the matrix builders.
  if (!dispensa_inversas(modelo)) total += 3 * 8 * fam * fam + 8 * fam * mar + 4 * fam * (fam + 1);
  total += 8 * (2 * blo + 4 * fam + 2 * par + 2 * fa4 + fa5) + 4 * fam;   // right-hand sides, solutions
  if (sistema) total += bytes_do_sistema(MAXEQUACOES, MAXELEMENTOS);
  return total;
}

// The element count of the sparse system is a 32-bit integer: a system that needs more elements stops,
// naming its equations, its elements and the memory they would take.
[[noreturn]] void excesso_de_elementos(std::int64_t equacoes, std::int64_t elementos) {
  plataforma::parar(1, "Dados grandes demais: o sistema de " + std::to_string(equacoes) + " equa\xE7\xF5" "es precisaria de " +
                           std::to_string(elementos) + " elementos e de " +
                           plataforma::texto_de_memoria(bytes_do_sistema(equacoes, elementos)) + " de mem\xF3ria; o programa conta os elementos em 32 bits, at\xE9 " +
                           std::to_string(std::numeric_limits<std::int32_t>::max()) +
                           " (cerca de 46.000 equa\xE7\xF5" "es densas).");
}

// Stops the run when the storage of this run exceeds the memory it may take (the machine's, or a
// smaller limit of its control group or of the process, named in the message), naming the order of
// the sparse system and its element capacity (when the run has one) and both amounts (megabytes below
// 1 GB, gigabytes from there); the message goes to the error file (when open) and to the error stream.
void verificar_memoria(std::int64_t necessarios, bool sistema) {
  const plataforma::MemoriaDaExecucao memoria = plataforma::memoria_da_execucao();
  if (memoria.bytes < 0 || necessarios <= memoria.bytes) return;
  std::string texto = "Mem\xF3ria insuficiente: ";
  if (sistema) {
    texto += "o sistema de " + std::string(plataforma::sem_brancos(plataforma::formatar("( i12 )", MAXEQUACOES))) +
             " equa\xE7\xF5" "es precisa de " +
             std::string(plataforma::sem_brancos(plataforma::formatar("( i12 )", MAXELEMENTOS))) + " elementos; ";
  }
  texto += "esta execu\xE7\xE3o precisa de " + plataforma::texto_de_memoria(necessarios);
  if (memoria.origem.empty()) {
    texto += " e a m\xE1quina tem " + plataforma::texto_de_memoria(memoria.bytes) + ".";
  } else {
    texto += " e o limite desta execu\xE7\xE3o \xE9 de " + plataforma::texto_de_memoria(memoria.bytes) + " (" +
             memoria.origem + ").";
  }
  plataforma::parar(1, texto);
}

}  // namespace

std::int64_t NIVEISEXTRAS(int MODELO, std::int64_t familias, std::int64_t parcelas, std::int64_t fatores4) {
  const double dominancia = PARAMETROS::H2G - PARAMETROS::H2A;
  std::int64_t extras = 0;
  if (MODELO == 6 || MODELO == 15) {
    if (nao_zero(dominancia)) extras += familias;
  } else if (MODELO == 7 || MODELO == 10) {
    if (nao_zero(dominancia)) extras += familias;
    if (nao_zero(PARAMETROS::C2PARCELA)) extras += parcelas;
    if (nao_zero(PARAMETROS::C2FATOR4)) extras += fatores4;
  } else if (MODELO == 8 || MODELO == 9) {
    if (nao_zero(dominancia)) extras += familias;
    if (nao_zero(PARAMETROS::C2FATOR5)) extras += familias;
  }
  return extras;
}

// Elements of the sparse system. Both copies share one numbering, so the store must hold the
// largest pattern the working copy reaches: the assembled incidences, the relationship inverses
// added at every refresh and the fill-in of the factorization, plus the scratch copy of a pivot's row.
// A block of k equations that is dense, or that the factorization fills, takes k(k - 1) elements
// and its scratch copy fewer than k, so k * k cover it:
// - codes 1 to 5: markers and blocks, one dense block (the marker cross-products);
// - code 15: only the additive genomic matrix of the families is factored;
// - codes 6, 8, 9: blocks and the genetic effects (additive, dominance, third), dense through the
//   relationship inverses and coupled to each other and to the blocks, so the whole system;
// - codes 7 and 10: that dense part, plus the plot and factor-4 equations. Their incidences are at
//   most one pair per record and partner effect (and at most their levels times the partners'), in
//   both triangles; as they are eliminated first (few elements a row), their fill-in stays among
//   their partners, for which three times as many elements again are kept. Never more than the
//   square of the whole order.
// Multi-trait numbers create no system; the square of the order is only recorded.
std::int64_t CAPACIDADEELEMENTOS(int MODELO, std::int64_t familias, std::int64_t blocos, std::int64_t individuos,
                                 std::int64_t parcelas, std::int64_t fatores4) {
  const bool dominancia = nao_zero(PARAMETROS::H2G - PARAMETROS::H2A);
  if (MODELO == 15) return familias * familias;
  if (MODELO == 7 || MODELO == 10) {
    const std::int64_t geneticos = dominancia ? 2 : 1;
    const std::int64_t denso = blocos + geneticos * familias;
    const std::int64_t nparcelas = nao_zero(PARAMETROS::C2PARCELA) ? parcelas : 0;
    const std::int64_t nfatores4 = nao_zero(PARAMETROS::C2FATOR4) ? fatores4 : 0;
    const std::int64_t esparso = nparcelas + nfatores4;
    if (esparso == 0) return denso * denso;
    // Pairs of a plot with its blocks, genetic effects and factor-4 levels; of a factor-4 level with
    // its blocks and genetic effects.
    std::int64_t pares = 0;
    if (nparcelas > 0) {
      const std::int64_t parceiros = 1 + geneticos + (nfatores4 > 0 ? 1 : 0);
      pares += std::min(individuos * parceiros, nparcelas * (denso + nfatores4));
    }
    if (nfatores4 > 0) pares += std::min(individuos * (1 + geneticos), nfatores4 * denso);
    return denso * denso + std::min(esparso * (2 * denso + esparso), 8 * pares);
  }
  std::int64_t equacoes = familias + blocos + NIVEISEXTRAS(MODELO, familias, parcelas, fatores4);
  return equacoes * equacoes;
}

// Capacities from the counts, the seven tables, the shared arrays, the empty record, family and
// block tables, the equation capacities, the sparse system, and last the marker table.
void ALOCAR(int MODELO) {
  const std::int64_t nfamilias = FAMILIAS::NFAMILIAS;
  const std::int64_t nindividuos = INDIVIDUOS::NINDIVIDUOS;
  const std::int64_t nblocos = BLOCOS::NBLOCOS;

  // Step 1: records, one place per equation level (the reports rank families above the records).
  const std::int64_t maxindividuos =
      nfamilias + nindividuos + nblocos + NIVEISEXTRAS(MODELO, nfamilias, PARCELAS::NPARCELAS, FATORES4::NFATORES4);

  // Step 6 is worked out here too, so that an impossible size stops the run before any creation.
  const std::int64_t maxequacoes =
      nfamilias + nblocos + NIVEISEXTRAS(MODELO, nfamilias, PARCELAS::NPARCELAS, FATORES4::NFATORES4);

  // Step 2.
  MAXINDIVIDUOS = capacidade(maxindividuos, "MAXINDIVIDUOS");
  MAXFAMILIAS = capacidade(nfamilias, "MAXFAMILIAS");
  MAXBLOCOS = capacidade(nblocos, "MAXBLOCOS");
  MAXPARCELAS = PARCELAS::NPARCELAS;
  MAXFATORES4 = FATORES4::NFATORES4;
  MAXFATORES5 = (MODELO == 8 || MODELO == 9) ? MAXFAMILIAS : FATORES5::NFATORES5;
  MAXEQUACOES = capacidade(maxequacoes, "MAXEQUACOES");
  const std::int64_t maxelementos =
      CAPACIDADEELEMENTOS(MODELO, nfamilias, nblocos, nindividuos, PARCELAS::NPARCELAS, FATORES4::NFATORES4);
  // The multi-trait analyses create no sparse system: there the element capacity is only recorded,
  // held at the largest 32-bit count when the square passes it.
  if (dispensa_sistema(MODELO)) {
    MAXELEMENTOS = static_cast<std::int32_t>(std::min<std::int64_t>(maxelementos, std::numeric_limits<std::int32_t>::max()));
  } else {
    if (maxelementos > std::numeric_limits<std::int32_t>::max()) excesso_de_elementos(maxequacoes, maxelementos);
    MAXELEMENTOS = static_cast<std::int32_t>(maxelementos);
  }

  // A request that the machine cannot meet ends the run here, before anything is created.
  verificar_memoria(bytes_necessarios(MODELO, !dispensa_sistema(MODELO)), !dispensa_sistema(MODELO));

  // Step 3.
  INDIVIDUOS::INDIVIDUOALOCAR();
  ARVORES::ARVOREALOCAR();
  BLOCOS::BLOCOALOCAR();
  FAMILIAS::FAMILIAALOCAR();
  PARCELAS::PARCELAALOCAR();
  FATORES4::FATOR4ALOCAR();
  FATORES5::FATOR5ALOCAR();

  // Step 4. The dense inverses are created only where a clone model reads them, and the third
  // effect's incidence only as the diagonal that is ever used.
  criar(GENOTIPOS::MARCADOR, MAXINDIVIDUOS, MAXMARCADORES, "MARCADOR");
  criar(ACUMULADORESVALIDACAO::SOMAMARCADORES, MAXINDIVIDUOS, "SOMAMARCADORES");
  criar(ACUMULADORESVALIDACAO::SOMAVALIDACAO, MAXINDIVIDUOS, "SOMAVALIDACAO");
  criar(ACUMULADORESVALIDACAO::NVALIDACOES, MAXINDIVIDUOS, "NVALIDACOES");
  criar(ACUMULADORESVALIDACAO::SOMAVALORES, MAXINDIVIDUOS, "SOMAVALORES");
  criar(ACUMULADORESVALIDACAO::VALOR_BMEDIO, MAXINDIVIDUOS, "VALOR_BMEDIO");
  criar(ACUMULADORESVALIDACAO::VALOR_Y_CORRIG, MAXINDIVIDUOS, "VALOR_Y_CORRIG");
  criar(PRODUTOSCRUZADOS::XX, MAXBLOCOS, "XX");
  criar(PRODUTOSCRUZADOS::ZZ, MAXFAMILIAS, MAXFAMILIAS, "ZZ");
  if ((MODELO == 8 || MODELO == 9) && nao_zero(PARAMETROS::C2FATOR5)) {
    criar(PRODUTOSCRUZADOS::ZZZ, MAXFAMILIAS, "ZZZ");
  }
  criar(PRODUTOSCRUZADOS::WW, MAXPARCELAS, "WW");
  criar(PRODUTOSCRUZADOS::QQ, MAXFATORES4, "QQ");
  criar(PRODUTOSCRUZADOS::XZ, MAXBLOCOS, MAXFAMILIAS, "XZ");
  criar(PRODUTOSCRUZADOS::XW, MAXBLOCOS, MAXPARCELAS, "XW");
  criar(PRODUTOSCRUZADOS::XQ, MAXBLOCOS, MAXFATORES4, "XQ");
  criar(PRODUTOSCRUZADOS::WZ, MAXPARCELAS, MAXFAMILIAS, "WZ");
  criar(PRODUTOSCRUZADOS::WQ, MAXPARCELAS, MAXFATORES4, "WQ");
  criar(PRODUTOSCRUZADOS::ZQ, MAXFAMILIAS, MAXFATORES4, "ZQ");
  if (!dispensa_inversas(MODELO)) {
    criar(INVERSASRARIRADUS::AA1, MAXFAMILIAS, MAXFAMILIAS, "AA1");
    criar(INVERSASRARIRADUS::A1, MAXFAMILIAS, MAXFAMILIAS, "A1");
    criar(INVERSASRARIRADUS::D1, MAXFAMILIAS, MAXFAMILIAS, "D1");
  }
  criar(PRODUTOSCRUZADOS::Y, MAXINDIVIDUOS, "Y");
  criar(PRODUTOSCRUZADOS::XY, MAXBLOCOS, "XY");
  criar(PRODUTOSCRUZADOS::ZY, MAXFAMILIAS, "ZY");
  criar(PRODUTOSCRUZADOS::WY, MAXPARCELAS, "WY");
  criar(PRODUTOSCRUZADOS::QY, MAXFATORES4, "QY");
  criar(SOLUCOES::A, MAXFAMILIAS, "A");
  criar(SOLUCOES::B, MAXBLOCOS, "B");
  criar(SOLUCOES::C, MAXPARCELAS, "C");
  criar(SOLUCOES::D, MAXFAMILIAS, "D");
  criar(SOLUCOES::Q, MAXFATORES4, "Q");
  criar(SOLUCOES::P, MAXFATORES5, "P");
  criar(SOLUCOES::AAUX, MAXFAMILIAS, "AAUX");

  // Step 5.
  INDIVIDUOS::NINDIVIDUOS = 0;
  FAMILIAS::NFAMILIAS = 0;
  BLOCOS::NBLOCOS = 0;

  // Steps 7 and 8 (the capacities were set above). The multi-trait analyses solve no sparse system.
  if (!dispensa_sistema(MODELO)) FATORACAO::FATORACAOALOCAR();
  MARCADORES::MARCADORALOCAR();
}

void LIBERAR() {
  INDIVIDUOS::INDIVIDUOLIBERAR();
  ARVORES::ARVORELIBERAR();
  BLOCOS::BLOCOLIBERAR();
  FAMILIAS::FAMILIALIBERAR();
  PARCELAS::PARCELALIBERAR();
  FATORES4::FATOR4LIBERAR();
  FATORES5::FATOR5LIBERAR();
  MARCADORES::MARCADORLIBERAR();
  GENOTIPOS::MARCADOR.liberar();
  ACUMULADORESVALIDACAO::SOMAMARCADORES.liberar();
  ACUMULADORESVALIDACAO::SOMAVALIDACAO.liberar();
  ACUMULADORESVALIDACAO::NVALIDACOES.liberar();
  ACUMULADORESVALIDACAO::SOMAVALORES.liberar();
  ACUMULADORESVALIDACAO::VALOR_BMEDIO.liberar();
  ACUMULADORESVALIDACAO::VALOR_Y_CORRIG.liberar();
  PRODUTOSCRUZADOS::XX.liberar();
  PRODUTOSCRUZADOS::ZZ.liberar();
  PRODUTOSCRUZADOS::ZZZ.liberar();
  PRODUTOSCRUZADOS::WW.liberar();
  PRODUTOSCRUZADOS::QQ.liberar();
  PRODUTOSCRUZADOS::XZ.liberar();
  PRODUTOSCRUZADOS::XW.liberar();
  PRODUTOSCRUZADOS::XQ.liberar();
  PRODUTOSCRUZADOS::WZ.liberar();
  PRODUTOSCRUZADOS::WQ.liberar();
  PRODUTOSCRUZADOS::ZQ.liberar();
  INVERSASRARIRADUS::AA1.liberar();
  INVERSASRARIRADUS::A1.liberar();
  INVERSASRARIRADUS::D1.liberar();
  PRODUTOSCRUZADOS::Y.liberar();
  PRODUTOSCRUZADOS::XY.liberar();
  PRODUTOSCRUZADOS::ZY.liberar();
  PRODUTOSCRUZADOS::WY.liberar();
  PRODUTOSCRUZADOS::QY.liberar();
  SOLUCOES::A.liberar();
  SOLUCOES::B.liberar();
  SOLUCOES::C.liberar();
  SOLUCOES::D.liberar();
  SOLUCOES::Q.liberar();
  SOLUCOES::P.liberar();
  SOLUCOES::AAUX.liberar();
  RESULTADOSFAMILIA::FAMDIAGC22.liberar();
  RESULTADOSFAMILIA::VARFAM.liberar();
  RESULTADOSFAMILIA::H2FAM_I.liberar();
  RESULTADOSFAMILIA::FAMAUX1.liberar();
  RESULTADOSFAMILIA::FAMAUX2.liberar();
}

}  // namespace DADOS
