// Sequential text files and the console as an output target.
#include "platform/arquivos.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/console.h"
#include "platform/parada.h"

namespace plataforma {

namespace {
constexpr std::string_view MARCA_UTF8 = "\xEF\xBB\xBF";
}  // namespace

Saida::~Saida() {
  if (arquivo_) arquivo_->flush();
}

Saida& Saida::console() {
  static Saida instancia;
  instancia.e_console_ = true;
  instancia.nome_ = "console";
  return instancia;
}

void Saida::criar(const std::string& nome) {
  fechar();
  auto arquivo = std::make_unique<std::ofstream>(nome, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!arquivo->is_open()) falha_arquivo(nome, 0, 0, "n\xE3o foi poss\xEDvel criar o arquivo");
  arquivo_ = std::move(arquivo);
  nome_ = nome;
  e_console_ = false;
}

void Saida::fechar() {
  if (arquivo_) {
    arquivo_->flush();
    arquivo_->close();
    arquivo_.reset();
  }
}

bool Saida::aberta() const { return e_console_ || arquivo_ != nullptr; }

std::ostream* Saida::fluxo() {
  if (e_console_) return &console_saida();
  return arquivo_.get();
}

void Saida::escrever_linha(std::string_view linha) {
  if (auto* f = fluxo()) {
    f->write(linha.data(), static_cast<std::streamsize>(linha.size()));
    f->put('\n');
  }
}

void Saida::escrever_texto(std::string_view texto) {
  if (auto* f = fluxo()) f->write(texto.data(), static_cast<std::streamsize>(texto.size()));
}

void Saida::descarregar() {
  if (auto* f = fluxo()) f->flush();
}

void Entrada::abrir(const std::string& nome) {
  fechar();
  std::error_code ec;
  if (std::filesystem::is_directory(nome, ec)) falha_arquivo(nome, 0, 0, "o nome indica uma pasta, n\xE3o um arquivo");
  auto arquivo = std::make_unique<std::ifstream>(nome, std::ios::in | std::ios::binary);
  if (!arquivo->is_open()) falha_arquivo(nome, 0, 0, "arquivo inexistente ou sem permiss\xE3o de leitura");
  fluxo_ = std::move(arquivo);
  nome_ = nome;
  linha_ = 0;
}

void Entrada::abrir_texto(const std::string& nome, std::string texto) {
  fechar();
  fluxo_ = std::make_unique<std::istringstream>(std::move(texto));
  nome_ = nome;
  linha_ = 0;
}

void Entrada::fechar() {
  fluxo_.reset();
  linha_ = 0;
}

void Entrada::rebobinar() {
  if (!fluxo_) return;
  fluxo_->clear();
  fluxo_->seekg(0);
  linha_ = 0;
}

bool Entrada::ler_linha(std::string& linha) {
  if (!fluxo_ || !std::getline(*fluxo_, linha)) {
    // A last line without LF is still a line; getline reports it as read, so this is true EOF.
    return false;
  }
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  // A UTF-8 byte-order mark that an editor put at the start of the file is not part of its text.
  if (linha_ == 0 && linha.starts_with(MARCA_UTF8)) linha.erase(0, MARCA_UTF8.size());
  ++linha_;
  return true;
}

bool arquivo_existe(const std::string& nome) {
  std::error_code ec;
  if (std::filesystem::is_directory(nome, ec)) return false;
  std::ifstream f(nome, std::ios::in | std::ios::binary);
  return f.is_open();
}

}  // namespace plataforma
