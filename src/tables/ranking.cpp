// Ranking lists through a link array, a head and a key array.
#include "tables/ranking.h"

#include "tables/individuos.h"

namespace CLASSIFICACAO {

void LISTALIMPAR(plataforma::Vetor<std::int32_t>& proximo, std::int32_t& inicio, std::int64_t primeiro,
                 std::int64_t ultimo) {
  if (primeiro < 1) primeiro = 1;
  if (ultimo > proximo.tamanho()) ultimo = proximo.tamanho();
  for (std::int64_t s = primeiro; s <= ultimo; ++s) proximo(s) = 0;
  inicio = 0;
}

// Walks from the head while the current key does not stop the walk: the descending form stops at
// the first key strictly smaller than the new one, the ascending form at the first strictly larger.
// A comparison with a NaN is false, so a NaN neither stops the walk nor is passed over by one.
void LISTAINSERIR(plataforma::Vetor<std::int32_t>& proximo, std::int32_t& inicio, std::span<const double> chave,
                  std::int32_t s, Ordem ordem) {
  const double v = chave[static_cast<std::size_t>(s - 1)];
  std::int32_t atual = inicio;
  std::int32_t anterior = 0;
  while (atual >= 1) {
    const double k = chave[static_cast<std::size_t>(atual - 1)];
    const bool para = (ordem == Ordem::DECRESCENTE) ? (k < v) : (k > v);
    if (para) break;
    anterior = atual;
    atual = proximo(atual);
  }
  if (anterior == 0) {
    proximo(s) = atual;
    inicio = s;
  } else {
    proximo(anterior) = s;
    proximo(s) = atual;
  }
}

std::vector<std::int32_t> LISTAPERCORRER(const plataforma::Vetor<std::int32_t>& proximo, std::int32_t inicio) {
  std::vector<std::int32_t> ordem;
  std::int32_t s = inicio;
  // A list never holds more slots than its link array; the bound guards a broken chain.
  while (s >= 1 && static_cast<std::int64_t>(ordem.size()) < proximo.tamanho()) {
    ordem.push_back(s);
    s = proximo(s);
  }
  return ordem;
}

void INDIVIDUOLISTALIMPAR(std::int64_t ultimo) {
  LISTALIMPAR(INDIVIDUOS::INDIVIDUOPROXIMO, INDIVIDUOS::INICIOLISTA, 1, ultimo);
}

void INDIVIDUOLISTAINSERIR(std::int32_t s, Ordem ordem) {
  LISTAINSERIR(INDIVIDUOS::INDIVIDUOPROXIMO, INDIVIDUOS::INICIOLISTA, INDIVIDUOS::INDIVIDUOVALOR, s, ordem);
}

}  // namespace CLASSIFICACAO
