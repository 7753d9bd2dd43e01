// Tocher clustering of the genotypes of model 14 from a matrix of distances.
#include <algorithm>

#include "multitrait/comum.h"
#include "multitrait/multitrait.h"
#include "platform/formato.h"
#include "platform/texto.h"
#include "tables/constantes.h"
#include "tables/familias.h"

namespace SOLUCAO104 {

using plataforma::escrever;

namespace {
// Start value of every minimum search: the single-precision 1.0E30.
constexpr double INICIALMINIMO = 1.0e30f;
}  // namespace

// Nearest genotype of each genotype; the threshold is the largest nearest distance. The first
// group starts from the genotype with the least nearest distance and grows by the free genotype
// with the least distance sum to its members (kept in pseudo rows N+1 onward) while the mean of
// that sum stays within the threshold; each further group starts from the closest free pair within
// the threshold. The genotypes left over are listed as groups of one.
void ANALISEAGRUPAMENTO(plataforma::Saida& UNIDADERES, plataforma::Matriz<double>& DISTANCIA) {
  using FAMILIAS::FAMILIACODIGO;
  const std::int32_t N = FAMILIAS::NFAMILIAS;

  // The pseudo rows need 2N rows; a smaller matrix is worked on through an enlarged copy, so the
  // rows below the genotype block are never written out of bounds.
  plataforma::Matriz<double> copia;
  plataforma::Matriz<double>* D = &DISTANCIA;
  if (DISTANCIA.linhas() < 2 * static_cast<std::int64_t>(N) || DISTANCIA.colunas() < N) {
    copia.alocar(2 * static_cast<std::int64_t>(N), N);
    for (std::int32_t j = 1; j <= N; ++j) {
      for (std::int32_t i = 1; i <= N; ++i) copia(i, j) = DISTANCIA(i, j);
    }
    D = &copia;
  }
  const std::int64_t capacidade = std::max<std::int64_t>(CONSTANTES::MAXFAMILIAS, 2 * static_cast<std::int64_t>(N));
  plataforma::Vetor<double> DISTMIN(capacidade);
  plataforma::Vetor<std::int32_t> DISTMINGENOT(capacidade), FAMILIAGRP(capacidade), NFAMILIASGRP(capacidade);

  std::int32_t grupos = 0;
  std::int32_t k = N;
  if (N >= 2) {
    // Step 1: nearest genotype (the lowest-numbered among equal distances).
    for (std::int32_t i = 1; i <= N; ++i) {
      const std::int32_t provisorio = (i == 1) ? 2 : 1;
      DISTMIN(i) = (*D)(i, provisorio);
      DISTMINGENOT(i) = provisorio;
      for (std::int32_t j = 2; j <= N; ++j) {
        if (j != i && (*D)(i, j) < DISTMIN(i)) {
          DISTMIN(i) = (*D)(i, j);
          DISTMINGENOT(i) = j;
        }
      }
    }
    // Step 2: threshold and seed.
    double limite = DISTMIN(1);
    std::int32_t a = 1;
    for (std::int32_t i = 2; i <= N; ++i) {
      if (DISTMIN(i) > limite) limite = DISTMIN(i);
      if (DISTMIN(i) < DISTMIN(a)) a = i;
    }
    double dmin = DISTMIN(a);
    std::int32_t b = DISTMINGENOT(a);

    // Step 3: the first group.
    grupos = 1;
    std::int32_t g = 1;
    FAMILIAGRP(a) = 1;
    NFAMILIASGRP(1) = 1;
    std::int32_t colocados = 1;
    k = N + 1;
    DISTMIN(k) = dmin;
    std::int32_t ancora = a;

    // Step 4: growth. A candidate 0 (no free genotype with a finite sum) fails the mean test.
    while (colocados <= N) {
      const double media = DISTMIN(k) / NFAMILIASGRP(g);
      if (b >= 1 && media <= limite) {
        FAMILIAGRP(b) = g;
        NFAMILIASGRP(g) = NFAMILIASGRP(g) + 1;
        colocados = colocados + 1;
        DISTMINGENOT(k) = 0;
        DISTMIN(k) = INICIALMINIMO;
        for (std::int32_t i = 1; i <= N; ++i) {
          if (FAMILIAGRP(i) != 0) continue;
          (*D)(k, i) = (*D)(ancora, i) + (*D)(b, i);
          if ((*D)(k, i) < DISTMIN(k)) {
            DISTMIN(k) = (*D)(k, i);
            DISTMINGENOT(k) = i;
          }
        }
        ancora = k;
        b = DISTMINGENOT(k);
        k = k + 1;
        DISTMIN(k) = DISTMIN(k - 1);
        continue;
      }
      // Closing group g: the closest free pair starts the next group when within the threshold.
      dmin = INICIALMINIMO;
      std::int32_t par_i = 0, par_j = 0;
      for (std::int32_t i = 1; i <= N; ++i) {
        if (FAMILIAGRP(i) != 0) continue;
        for (std::int32_t j = 1; j <= N; ++j) {
          if (j == i || FAMILIAGRP(j) != 0) continue;
          if ((*D)(i, j) < dmin) {
            dmin = (*D)(i, j);
            par_i = i;
            par_j = j;
          }
        }
      }
      if (par_i >= 1 && dmin <= limite) {
        grupos = grupos + 1;
        g = grupos;
        FAMILIAGRP(par_i) = g;
        NFAMILIASGRP(g) = 1;
        colocados = colocados + 1;
        k = k + 1;
        DISTMIN(k) = dmin;
        ancora = par_i;
        b = par_j;
      } else {
        k = k - 1;
        break;
      }
    }
  } else if (N == 1) {
    // A single genotype forms one group.
    grupos = 1;
    FAMILIAGRP(1) = 1;
  }

  // Step 5: the groups formed by growth, members in ascending genotype number.
  escrever(UNIDADERES, "( /, a )", "   Grupo  Genotipos");
  escrever(UNIDADERES, "( 1x )");
  MULTIVARIADA::Linha LINHA(2500);
  std::int32_t listados = 0;
  for (std::int32_t g = 1; g <= grupos; ++g) {
    LINHA.iniciar(plataforma::formatar("( i8, 4x, a )", g));
    for (std::int32_t i = 1; i <= N; ++i) {
      if (FAMILIAGRP(i) != g) continue;
      LINHA.anexar(" " + FAMILIACODIGO(i));
      listados = listados + 1;
    }
    escrever(UNIDADERES, "( a )", LINHA.texto());
  }
  escrever(UNIDADERES, "( 1x )");

  // Step 6: the genotypes in no group, by their distance sum to the last group (a genotype without
  // a usable sum is taken in ascending number, so that every genotype is listed).
  std::int32_t numero = grupos;
  while (listados < N) {
    double menor = INICIALMINIMO;
    std::int32_t escolhido = 0;
    for (std::int32_t i = 1; i <= N; ++i) {
      if (FAMILIAGRP(i) == 0 && (*D)(k, i) < menor) {
        menor = (*D)(k, i);
        escolhido = i;
      }
    }
    if (escolhido == 0) {
      for (std::int32_t i = N; i >= 1; --i) {
        if (FAMILIAGRP(i) == 0) escolhido = i;
      }
    }
    numero = numero + 1;
    escrever(UNIDADERES, "( i8, 3x, a )", numero, plataforma::sem_brancos_finais(FAMILIACODIGO(escolhido)));
    FAMILIAGRP(escolhido) = numero;
    listados = listados + 1;
  }
}

}  // namespace SOLUCAO104
