// Stop service.
#include "platform/parada.h"

#include <iostream>
#include <string>

#include "platform/arquivos.h"
#include "platform/arranjos.h"
#include "platform/texto.h"

namespace plataforma {

namespace {
std::ostream* fluxo_erro_redirecionado = nullptr;
Saida* arquivo_erro_registrado = nullptr;
bool copiando = false;

// Copies the message of a stop into the registered error file, unless that file is closed or its
// last line already holds the message (a caller that wrote it there first). A failure of the error
// file itself has its own message on the error stream and does not replace the stop under way.
void copiar_no_arquivo_erro(std::string_view texto) {
  Saida* err = arquivo_erro_registrado;
  if (err == nullptr || copiando || !err->aberta()) return;
  copiando = true;
  try {
    if (sem_brancos(err->ultima_linha()) != sem_brancos(texto)) err->escrever_linha(texto);
    err->descarregar();
  } catch (const Parada&) {
  }
  copiando = false;
}
}  // namespace

std::ostream& fluxo_erro() { return fluxo_erro_redirecionado ? *fluxo_erro_redirecionado : std::cerr; }

void redirecionar_erro(std::ostream* fluxo) { fluxo_erro_redirecionado = fluxo; }

void registrar_arquivo_erro(Saida* saida) {
  arquivo_erro_registrado = saida;
  if (saida != nullptr) saida->gravar_linha_a_linha();
}

Saida* arquivo_erro() { return arquivo_erro_registrado; }

void encerrar_arquivo_erro() {
  Saida* err = arquivo_erro_registrado;
  arquivo_erro_registrado = nullptr;
  if (err == nullptr) return;
  try {
    err->fechar();
  } catch (const Parada&) {
  }
}

void parar(int status) { throw Parada{status}; }

void parar(int status, std::string_view texto) {
  auto& erro = fluxo_erro();
  erro << texto << '\n';
  erro.flush();
  copiar_no_arquivo_erro(texto);
  throw Parada{status};
}

// One line naming the file, then the line and field when known, then what went wrong.
void falha_arquivo(std::string_view nome_arquivo, std::int64_t linha, int campo, std::string_view descricao) {
  std::string mensagem = "Erro no arquivo \"";
  mensagem += nome_arquivo;
  mensagem += '"';
  if (linha > 0) mensagem += ", linha " + std::to_string(linha);
  if (campo > 0) mensagem += ", campo " + std::to_string(campo);
  mensagem += ": ";
  mensagem += descricao;
  parar(2, mensagem);
}

void falha_alocacao(std::int64_t elementos, std::int64_t bytes_elemento) {
  std::string mensagem = "Mem\xF3ria insuficiente para criar um arranjo de ";
  if (elementos >= 0) {
    mensagem += std::to_string(elementos) + " elementos de " + std::to_string(bytes_elemento) + " bytes";
  } else {
    mensagem += "tamanho acima do endere\xE7\xE1vel";
  }
  parar(1, mensagem);
}

}  // namespace plataforma
