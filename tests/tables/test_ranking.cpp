// Ranking lists: order, ties, NaN keys, both link sets.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/constantes.h"
#include "tables/familias.h"
#include "tables/individuos.h"
#include "tables/ranking.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Caso {
  std::string descricao;
  std::vector<double> chaves;  // key of slot 1, 2, ...
  CLASSIFICACAO::Ordem ordem;
  std::vector<std::int32_t> percurso;
};

// Worked by hand from the insertion rule: a new slot goes before the first entry whose key is
// strictly smaller (larger when ascending); comparisons with a NaN never stop the walk.
const std::vector<Caso>& casos() {
  using CLASSIFICACAO::Ordem;
  static const std::vector<Caso> lista = {
      {"vazia", {}, Ordem::DECRESCENTE, {}},
      {"uma", {4.0}, Ordem::DECRESCENTE, {1}},
      {"empates na ordem de insercao", {3, 5, 5, 1}, Ordem::DECRESCENTE, {2, 3, 1, 4}},
      {"NaN no meio", {2, NaN, 1, 3}, Ordem::DECRESCENTE, {4, 1, 2, 3}},
      {"NaN primeiro", {NaN, 1, 2}, Ordem::DECRESCENTE, {1, 3, 2}},
      {"dois NaN", {NaN, NaN, 5}, Ordem::DECRESCENTE, {1, 2, 3}},
      {"crescente com empates", {3, 1, 1, 2}, Ordem::CRESCENTE, {2, 3, 4, 1}},
      {"crescente com NaN", {2, NaN, 3, 1}, Ordem::CRESCENTE, {4, 1, 2, 3}},
      {"todas iguais", {7, 7, 7}, Ordem::DECRESCENTE, {1, 2, 3}},
      {"infinitos", {-INFINITY, INFINITY, 0}, Ordem::DECRESCENTE, {2, 3, 1}},
  };
  return lista;
}

}  // namespace

TEST(ListaOrdenada, ListaDosIndividuos) {
  // Four records and the pseudo-records of families above them share one list.
  INDIVIDUOS::INDIVIDUOLIBERAR();
  CONSTANTES::MAXINDIVIDUOS = 12;
  INDIVIDUOS::INDIVIDUOALOCAR();
  INDIVIDUOS::NINDIVIDUOS = 2;
  for (const auto& c : casos()) {
    SCOPED_TRACE(c.descricao);
    CLASSIFICACAO::INDIVIDUOLISTALIMPAR(CONSTANTES::MAXINDIVIDUOS);
    EXPECT_EQ(INDIVIDUOS::INICIOLISTA, 0);
    const auto n = static_cast<std::int32_t>(c.chaves.size());
    for (std::int32_t s = 1; s <= n; ++s) {
      INDIVIDUOS::INDIVIDUOVALOR(s) = c.chaves[static_cast<std::size_t>(s - 1)];
      CLASSIFICACAO::INDIVIDUOLISTAINSERIR(s, c.ordem);
    }
    EXPECT_EQ(CLASSIFICACAO::LISTAPERCORRER(INDIVIDUOS::INDIVIDUOPROXIMO, INDIVIDUOS::INICIOLISTA), c.percurso);
    // The last slot of the walk links to 0.
    if (!c.percurso.empty()) {
      EXPECT_EQ(INDIVIDUOS::INDIVIDUOPROXIMO(c.percurso.back()), 0);
    }
  }
}

TEST(ListaOrdenada, ListaDasFamiliasComCabecaPropria) {
  FAMILIAS::FAMILIALIBERAR();
  CONSTANTES::MAXFAMILIAS = 6;
  FAMILIAS::FAMILIAALOCAR();
  plataforma::Vetor<double> chave(6);
  for (const auto& c : casos()) {
    SCOPED_TRACE(c.descricao);
    // A record list left in place is not touched by the family list.
    INDIVIDUOS::INICIOLISTA = 99;
    CLASSIFICACAO::LISTALIMPAR(FAMILIAS::FAMILIAPROXIMO, FAMILIAS::INICIOLISTAFAMILIA, 1, 6);
    const auto n = static_cast<std::int32_t>(c.chaves.size());
    for (std::int32_t f = 1; f <= n; ++f) {
      chave(f) = c.chaves[static_cast<std::size_t>(f - 1)];
      CLASSIFICACAO::LISTAINSERIR(FAMILIAS::FAMILIAPROXIMO, FAMILIAS::INICIOLISTAFAMILIA, chave, f, c.ordem);
    }
    EXPECT_EQ(CLASSIFICACAO::LISTAPERCORRER(FAMILIAS::FAMILIAPROXIMO, FAMILIAS::INICIOLISTAFAMILIA), c.percurso);
    EXPECT_EQ(INDIVIDUOS::INICIOLISTA, 99);
  }
}

// Many random keys with ties: the walk is the stable descending sort of the slots.
TEST(ListaOrdenada, EquivaleAOrdenacaoEstavel) {
  plataforma::Vetor<double> chave(200);
  plataforma::Vetor<std::int32_t> proximo(200);
  std::int32_t inicio = 0;
  std::uint32_t semente = 12345;
  std::vector<std::int32_t> esperado;
  for (std::int32_t s = 1; s <= 200; ++s) {
    semente = semente * 1103515245u + 12345u;
    chave(s) = static_cast<double>((semente >> 16) % 17);
    esperado.push_back(s);
  }
  CLASSIFICACAO::LISTALIMPAR(proximo, inicio, 1, 200);
  for (std::int32_t s = 1; s <= 200; ++s) CLASSIFICACAO::LISTAINSERIR(proximo, inicio, chave, s);
  std::stable_sort(esperado.begin(), esperado.end(), [&](std::int32_t a, std::int32_t b) { return chave(a) > chave(b); });
  EXPECT_EQ(CLASSIFICACAO::LISTAPERCORRER(proximo, inicio), esperado);
}
