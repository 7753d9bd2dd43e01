// Fixed-width formatted output driven by edit-descriptor format strings such as
// "( a, 1x, f10.4 )": A/Aw text, Iw/Iw.m/I integers, Fw.d fixed point, Ew.d exponent form, nX blanks,
// / new line, quoted literals, repeat counts and parenthesised groups with reversion.
// Items are integers (int16, int32, int64), reals (float widened exactly, double), texts and
// sequences of these (std::vector, std::span, Vetor, ...), which expand into one item per element.
// One call writes one output statement: as many lines as the format and the items make.
//
// Rules worth knowing when calling it:
// - "a" writes the whole text, trailing blanks included; "aw" writes the first w characters of a
//   longer text and right-justifies a shorter one. A fixed-length code (15 characters) must be
//   passed blank-padded (texto.h: completar) for "a7" to give its first 7 characters.
// - "i" without a width uses 12 columns for a 4-byte integer and 7 for a 2-byte one, so pass the
//   integer in the type the layout expects (std::int16_t / std::int32_t).
// - A number too wide for its field is written as asterisks; a float is written from its exact
//   value widened to double; NaN and infinities print as NaN, Infinity, Inf.
// - The first asterisk field written to an output file (not the console or the error file) is
//   warned about once, on the console and in the error file, with its line and columns: a field of
//   the statement's own format, or one that formatar / formatar_linhas wrote into a text that a
//   later statement writes (a line built piece by piece and written with "( a )").
// - An integer item under F or E is written as its real value; any other mismatch between an
//   item and its descriptor (text under I/F/E, number under A, real under I) gives asterisks.
// - The statement ends at the first data descriptor for which no item is left; literals, "/" and
//   blanks before it are written, blanks only when something follows them on the line.
// - A malformed format string stops the run (status 1) with a message naming it.
#pragma once

#include <concepts>
#include <cstdint>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/arquivos.h"

namespace plataforma {

// One value handed to the formatter.
struct ItemFormato {
  enum class Tipo { INTEIRO, REAL, TEXTO };
  Tipo tipo = Tipo::INTEIRO;
  std::int64_t inteiro = 0;
  int largura_padrao = 12;  // width of "i" without a width: 7 for 2-byte, 12 for 4-byte integers
  double real = 0.0;
  bool simples = false;  // a single-precision value (only the free format uses it)
  std::string texto;
};
using ListaItens = std::vector<ItemFormato>;

// Formats the items with the format string; returns the lines written (without line ends).
// The format string is parsed once and kept by its text.
std::vector<std::string> formatar_lista(std::string_view formato, const ListaItens& itens);

// Free-format line: one leading blank, then the items separated by blanks (no blank is added next
// to a text that already begins or ends with one). Numbers are written in their shortest exact form.
std::string formatar_livre_lista(const ListaItens& itens);

namespace detalhe {
template <class T>
concept Textual = std::convertible_to<const T&, std::string_view>;

template <class T>
void acrescentar_item(ListaItens& lista, const T& valor) {
  using U = std::remove_cvref_t<T>;
  ItemFormato item;
  if constexpr (std::same_as<U, char>) {
    item.tipo = ItemFormato::Tipo::TEXTO;
    item.texto.assign(1, valor);
    lista.push_back(std::move(item));
  } else if constexpr (std::same_as<U, bool>) {
    static_assert(!std::same_as<U, bool>, "logical items are not supported by the formatter");
  } else if constexpr (std::integral<U>) {
    item.tipo = ItemFormato::Tipo::INTEIRO;
    item.inteiro = static_cast<std::int64_t>(valor);
    item.largura_padrao = sizeof(U) <= 1 ? 5 : sizeof(U) == 2 ? 7 : sizeof(U) == 4 ? 12 : 23;
    lista.push_back(std::move(item));
  } else if constexpr (std::floating_point<U>) {
    item.tipo = ItemFormato::Tipo::REAL;
    item.real = static_cast<double>(valor);
    item.simples = std::same_as<U, float>;
    lista.push_back(std::move(item));
  } else if constexpr (Textual<U>) {
    item.tipo = ItemFormato::Tipo::TEXTO;
    item.texto = std::string(std::string_view(valor));
    lista.push_back(std::move(item));
  } else if constexpr (std::ranges::range<const U>) {
    for (const auto& elemento : valor) detalhe::acrescentar_item(lista, elemento);
  } else {
    static_assert(std::ranges::range<const U>, "item type not supported by the formatter");
  }
}

template <class... Itens>
ListaItens montar_lista(const Itens&... itens) {
  ListaItens lista;
  (detalhe::acrescentar_item(lista, itens), ...);
  return lista;
}
}  // namespace detalhe

// Appends one item, or the elements of a sequence, to a list built step by step (for lines whose
// items depend on the case); write the list with escrever_lista.
template <class T>
void acrescentar_item(ListaItens& lista, const T& valor) {
  detalhe::acrescentar_item(lista, valor);
}

// The lines of one output statement.
template <class... Itens>
std::vector<std::string> formatar_linhas(std::string_view formato, const Itens&... itens) {
  return formatar_lista(formato, detalhe::montar_lista(itens...));
}

// The lines of one output statement joined with '\n' (no final line end).
template <class... Itens>
std::string formatar(std::string_view formato, const Itens&... itens) {
  std::string texto;
  bool primeira = true;
  for (const auto& linha : formatar_linhas(formato, itens...)) {
    if (!primeira) texto += '\n';
    texto += linha;
    primeira = false;
  }
  return texto;
}

// Writes the lines of one output statement to the target, each ended with LF.
void escrever_lista(Saida& saida, std::string_view formato, const ListaItens& itens);

template <class... Itens>
void escrever(Saida& saida, std::string_view formato, const Itens&... itens) {
  escrever_lista(saida, formato, detalhe::montar_lista(itens...));
}

// Free-format line (see formatar_livre_lista).
template <class... Itens>
std::string formatar_livre(const Itens&... itens) {
  return formatar_livre_lista(detalhe::montar_lista(itens...));
}

// Writes one free-format line to the target.
void escrever_livre_lista(Saida& saida, const ListaItens& itens);

template <class... Itens>
void escrever_livre(Saida& saida, const Itens&... itens) {
  escrever_livre_lista(saida, detalhe::montar_lista(itens...));
}

}  // namespace plataforma
