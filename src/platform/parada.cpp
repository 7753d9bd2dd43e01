// Stop service.
#include "platform/parada.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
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

// ---------------------------------------------------------------------------------------------
// Interruption. Everything the handler reads is static storage written outside it: a slot's text is
// complete before its flag says it is in use, and the flag goes down before the text may change.

namespace {

constexpr std::size_t MAXPROVISORIOS = 64;
constexpr std::size_t TAMANHOCAMINHO = 4096;

struct NomeGuardado {
  char texto[TAMANHOCAMINHO];
  volatile std::sig_atomic_t ocupado;
};
NomeGuardado provisorios[MAXPROVISORIOS];
// The error file: its provisional name (the flag of this slot tells whether there is one) and the name
// it takes.
NomeGuardado erro_provisorio;
NomeGuardado erro_nome;

// The three signals and their message line, built when the handler is installed.
constexpr int SINAIS[3] = {SIGINT, SIGTERM, SIGHUP};
constexpr const char* NOMES_SINAIS[3] = {"SIGINT", "SIGTERM", "SIGHUP"};
char mensagens_sinais[3][256];
std::size_t tamanhos_mensagens[3];

bool guardar(NomeGuardado& lugar, const std::string& nome) {
  if (nome.size() >= TAMANHOCAMINHO) return false;
  lugar.ocupado = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(lugar.texto, nome.c_str(), nome.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  lugar.ocupado = 1;
  return true;
}

void escrever_tudo(int descritor, const char* texto, std::size_t tamanho) {
  while (tamanho > 0) {
    const ssize_t escritos = ::write(descritor, texto, tamanho);
    if (escritos <= 0) return;
    texto += escritos;
    tamanho -= static_cast<std::size_t>(escritos);
  }
}

extern "C" void interromper(int sinal) {
  for (NomeGuardado& p : provisorios) {
    if (p.ocupado) ::unlink(p.texto);
  }
  int k = 0;
  while (k < 2 && SINAIS[k] != sinal) ++k;
  escrever_tudo(2, mensagens_sinais[k], tamanhos_mensagens[k]);
  if (erro_provisorio.ocupado) {
    const int descritor = ::open(erro_provisorio.texto, O_WRONLY | O_APPEND | O_NOFOLLOW);
    if (descritor >= 0) {
      escrever_tudo(descritor, mensagens_sinais[k], tamanhos_mensagens[k]);
      ::close(descritor);
    }
    ::rename(erro_provisorio.texto, erro_nome.texto);
  }
  ::_exit(128 + sinal);
}

}  // namespace

void instalar_interrupcao() {
  for (int k = 0; k < 3; ++k) {
    const std::string linha = "Execu\xE7\xE3o interrompida pelo sinal " + std::string(NOMES_SINAIS[k]) + " (" +
                              std::to_string(SINAIS[k]) +
                              "): os arquivos provis\xF3rios desta execu\xE7\xE3o foram apagados e os arquivos "
                              "de sa\xED" "da anteriores ficaram como estavam.\n";
    const std::size_t n = std::min(linha.size(), sizeof mensagens_sinais[k]);
    std::memcpy(mensagens_sinais[k], linha.data(), n);
    tamanhos_mensagens[k] = n;
  }
  struct sigaction acao {};
  acao.sa_handler = interromper;
  sigemptyset(&acao.sa_mask);
  for (int sinal : SINAIS) sigaddset(&acao.sa_mask, sinal);  // one interruption at a time
  for (int sinal : SINAIS) {
    struct sigaction anterior {};
    if (::sigaction(sinal, nullptr, &anterior) == 0 && anterior.sa_handler == SIG_IGN) continue;
    ::sigaction(sinal, &acao, nullptr);
  }
}

void anotar_provisorio(const std::string& nome) {
  NomeGuardado* livre = nullptr;
  for (NomeGuardado& p : provisorios) {
    if (p.ocupado && nome == p.texto) return;
    if (!p.ocupado && livre == nullptr) livre = &p;
  }
  if (livre != nullptr) guardar(*livre, nome);
}

void esquecer_provisorio(const std::string& nome) {
  for (NomeGuardado& p : provisorios) {
    if (p.ocupado && nome == p.texto) p.ocupado = 0;
  }
}

void anotar_arquivo_erro(const std::string& provisorio, const std::string& nome) {
  esquecer_arquivo_erro();
  if (provisorio.size() >= TAMANHOCAMINHO || !guardar(erro_nome, nome)) return;
  guardar(erro_provisorio, provisorio);
}

void esquecer_arquivo_erro() { erro_provisorio.ocupado = 0; }

InterrupcaoAdiada::InterrupcaoAdiada() {
  sigset_t sinais;
  sigemptyset(&sinais);
  for (int sinal : SINAIS) sigaddset(&sinais, sinal);
  ::sigprocmask(SIG_BLOCK, &sinais, &anterior_);
}

InterrupcaoAdiada::~InterrupcaoAdiada() { ::sigprocmask(SIG_SETMASK, &anterior_, nullptr); }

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
