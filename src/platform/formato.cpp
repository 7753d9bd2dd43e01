// Fixed-width formatted output.
#include "platform/formato.h"

namespace plataforma {

std::vector<std::string> formatar_lista(std::string_view, const ListaItens&) { return {}; }

std::string formatar_livre_lista(const ListaItens&) { return " "; }

void escrever_lista(Saida& saida, std::string_view formato, const ListaItens& itens) {
  for (const auto& linha : formatar_lista(formato, itens)) saida.escrever_linha(linha);
}

}  // namespace plataforma
