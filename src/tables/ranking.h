// Ranking lists: slots kept in a singly linked list ordered by a double-precision key, descending
// (or ascending). A new slot goes before the first entry whose key is strictly smaller (larger in
// the ascending form), so equal keys keep insertion order and a NaN key goes to the end.
// The record list runs through INDIVIDUOS::INDIVIDUOPROXIMO from INDIVIDUOS::INICIOLISTA with the
// keys in INDIVIDUOS::INDIVIDUOVALOR; a family list runs through FAMILIAS::FAMILIAPROXIMO with a
// head and key array of its owner's (FAMILIAS::INICIOLISTAFAMILIA may serve as head).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/arranjos.h"

namespace CLASSIFICACAO {

enum class Ordem { DECRESCENTE, CRESCENTE };

// Sets the links of slots primeiro..ultimo to 0 and the head to 0.
void LISTALIMPAR(plataforma::Vetor<std::int32_t>& proximo, std::int32_t& inicio, std::int64_t primeiro,
                 std::int64_t ultimo);

// Inserts slot `s`, whose key chave[s - 1] is already stored, into the list.
void LISTAINSERIR(plataforma::Vetor<std::int32_t>& proximo, std::int32_t& inicio, std::span<const double> chave,
                  std::int32_t s, Ordem ordem = Ordem::DECRESCENTE);
inline void LISTAINSERIR(plataforma::Vetor<std::int32_t>& proximo, std::int32_t& inicio,
                         const plataforma::Vetor<double>& chave, std::int32_t s,
                         Ordem ordem = Ordem::DECRESCENTE) {
  LISTAINSERIR(proximo, inicio, chave.todos(), s, ordem);
}

// The slots of the list in walk order (the n-th element has rank n).
std::vector<std::int32_t> LISTAPERCORRER(const plataforma::Vetor<std::int32_t>& proximo, std::int32_t inicio);

// The record list: clear slots 1..ultimo, insert slot s by INDIVIDUOVALOR(s).
void INDIVIDUOLISTALIMPAR(std::int64_t ultimo);
void INDIVIDUOLISTAINSERIR(std::int32_t s, Ordem ordem = Ordem::DECRESCENTE);

}  // namespace CLASSIFICACAO
