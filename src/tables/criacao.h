// Creation of the shared arrays of this component: an array is created once per run; creating one
// that exists already means that a provisional table was not released, and ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/arranjos.h"
#include "platform/parada.h"

namespace CONSTANTES::detalhe {

[[noreturn]] inline void ja_existe(std::string_view nome) {
  std::string texto = "Erro interno: a tabela ";
  texto += nome;
  texto += " j\xE1 foi criada nesta execu\xE7\xE3o";
  plataforma::parar(1, texto);
}

template <class T>
void criar(plataforma::Vetor<T>& v, std::int64_t n, std::string_view nome) {
  if (v.existe()) ja_existe(nome);
  v.alocar(n);
}

template <class T>
void criar(plataforma::Matriz<T>& m, std::int64_t n1, std::int64_t n2, std::string_view nome) {
  if (m.existe()) ja_existe(nome);
  m.alocar(n1, n2);
}

// First index 1..n whose code equals `codigo` after trailing blanks, or -1.
inline std::int32_t procurar(const plataforma::Vetor<std::string>& codigos, std::int32_t n, std::string_view codigo) {
  const std::string chave = std::string(codigo.substr(0, 15));
  const std::int64_t limite = n < codigos.tamanho() ? n : codigos.tamanho();
  std::size_t fim = chave.size();
  while (fim > 0 && chave[fim - 1] == ' ') --fim;
  const std::string_view k(chave.data(), fim);
  for (std::int64_t i = 1; i <= limite; ++i) {
    std::string_view c = codigos(i);
    while (!c.empty() && c.back() == ' ') c.remove_suffix(1);
    if (c == k) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace CONSTANTES::detalhe
