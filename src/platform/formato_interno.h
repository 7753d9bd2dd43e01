// Parsed edit-descriptor formats, shared by the formatted writer and the fixed-format reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma::interno {

struct Elemento {
  enum class Tipo { A, I, F, E, X, BARRA, LITERAL, GRUPO };
  Tipo tipo = Tipo::LITERAL;
  int repeticao = 1;
  int largura = -1;  // -1: no width given
  int decimais = -1; // F/E digits, I minimum digits (-1: none)
  std::string literal;
  std::vector<Elemento> filhos;  // GRUPO
};

struct Formato {
  std::vector<Elemento> elementos;
  std::size_t reversao = 0;  // top-level index where reversion starts
  bool tem_dado = false;     // holds at least one data descriptor
};

// The parsed format of a string, parsed on first use and kept; an invalid format stops the run
// (status 1) with a message naming it.
const Formato& formato_de(std::string_view texto);

}  // namespace plataforma::interno
