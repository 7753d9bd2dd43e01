// The console: free-format lines on standard output, one-line answers from standard input, and the
// warnings of a run (console and error file). Tests redirect both streams.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/arquivos.h"
#include "platform/formato.h"
#include "platform/leitura.h"

namespace plataforma {

// Streams behind the console (standard output and input unless redirected).
std::ostream& console_saida();
std::istream& console_entrada();
// Redirects the console (nullptr restores the standard stream).
void redirecionar_console(std::istream* entrada, std::ostream* saida);

// Writes one free-format console line: one blank, then the items separated by blanks. The line
// reaches standard output at once, a terminal or not.
template <class... Itens>
void escrever_console(const Itens&... itens) {
  escrever_livre(Saida::console(), itens...);
}

// A warning of the run: the text as one free-format console line, and the same line in the
// registered error file (parada.h) when one is registered and open, written to the file at once.
void avisar(std::string_view texto);

// Flushes the console output, then reads one line of input without its line end;
// false at end of input.
bool ler_linha_console(std::string& linha);

// Reads a one-word answer as a free-format read does: blank lines are passed over until a word
// comes; the word goes to `palavra` (empty for a null value or a '/'). False at end of input.
bool ler_palavra_console(std::string& palavra);

// Free-format (list-directed) read from the console into the targets: blank lines are passed
// over until the values come; the status tells end of input (FIM_ANTES_DO_REGISTRO when nothing
// was typed before it) and conversion errors. A char target takes the first character of the word.
template <class... Alvos>
ResultadoLeitura ler_console(Alvos&&... alvos) {
  return ler_lista_de_linhas([](std::string& l) { return ler_linha_console(l); },
                             detalhe::montar_alvos(std::forward<Alvos>(alvos)...));
}

}  // namespace plataforma
