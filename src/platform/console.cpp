// Console streams, line input and warnings.
#include "platform/console.h"

#include <iostream>

#include "platform/parada.h"

namespace plataforma {

namespace {
// Null means the standard stream; each console call reads these two pointers, so a redirection
// holds until it is undone.
std::istream* entrada_redirecionada = nullptr;
std::ostream* saida_redirecionada = nullptr;
}  // namespace

std::ostream& console_saida() { return saida_redirecionada ? *saida_redirecionada : std::cout; }
std::istream& console_entrada() { return entrada_redirecionada ? *entrada_redirecionada : std::cin; }

void redirecionar_console(std::istream* entrada, std::ostream* saida) {
  entrada_redirecionada = entrada;
  saida_redirecionada = saida;
}

void avisar(std::string_view texto) {
  escrever_console(texto);
  Saida* erro = arquivo_erro();
  if (erro == nullptr || !erro->aberta()) return;
  escrever_livre(*erro, texto);
  erro->descarregar();
}

bool ler_linha_console(std::string& linha) {
  // The flush makes a prompt written without a line end visible before input is awaited.
  console_saida().flush();
  if (!std::getline(console_entrada(), linha)) {
    linha.clear();
    return false;
  }
  // A line ending in "\r\n" loses its carriage return, so "sim\r" reads as "sim".
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  return true;
}

bool ler_palavra_console(std::string& palavra) {
  palavra.clear();
  // Only FIM_ANTES_DO_REGISTRO counts as failure; any other status returns true with whatever word
  // was read.
  return ler_console(palavra).estado != EstadoLeitura::FIM_ANTES_DO_REGISTRO;
}

}  // namespace plataforma
